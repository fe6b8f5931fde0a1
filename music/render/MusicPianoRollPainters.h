#pragma once
// The painters of the piano-roll picture, one per layer of the picture and
// per style: beats and lanes, the keyboard, the notes, and the key strikes.
// Each is a plain object that keeps the inputs of its current call and owns
// nothing. All geometry is logical (see TMusicPianoRollConfig) and mapped to
// pixels just before drawing; the picture is drawn without anti-aliasing.
//
// Shapes that lie wholly outside the picture are skipped before any drawing
// call (a song holds thousands of notes, of which a picture shows a few
// hundred); SetCulling(false) draws them anyway, so that a test can show the
// picture is the same either way.
#include "music/render/MusicPianoRoll.h"
#include "music/render/MusicPianoRollKeys.h"

#include <QImage>

class TMusicPianoRollPainter
{
public:
    bool Culling() const { return FCulling; }
    void SetCulling(bool Value) { FCulling = Value; }

protected:
    bool FCulling = true;
};

// Where the notes meet the keyboard: vertical a y (KeyBottomMargin above the
// view's bottom edge, moved down by NoteOffset), horizontal an x
// (KeyBottomMargin right of the view's left edge, moved right by NoteOffset).
qint64 MusicPianoRollBaseLineV(const TMusicPianoRollConfig& Config);
qint64 MusicPianoRollBaseLineH(const TMusicPianoRollConfig& Config);

// The logical rectangle of a note at Sec on a key, edges in drawing order
// (start edge first, so a sounding note's rectangle is inverted until it is
// drawn); false when the note is already past. A note never closed
// (EndSec < 0) lasts 0.2 s.
bool MusicPianoRollNoteRectV(const TMusicPianoRollConfig& Config, const TMusicPianoRollNoteItem& Note,
                             const TMusicPianoRollVKeyItem& Key, double Sec, TRect& Rect);
bool MusicPianoRollNoteRectH(const TMusicPianoRollConfig& Config, const TMusicPianoRollNoteItem& Note,
                             const TMusicPianoRollHKeyItem& Key, double Sec, TRect& Rect);

// Lanes behind the notes (when LaneView), then a line per beat point (when
// BeatView).
class TMusicPianoRollRenderVBeat : public TMusicPianoRollPainter
{
public:
    void Render(QImage* Bitmap, TMusicPianoRoll* Data, TMusicPianoRollVKeyList* Keys, double Sec);

private:
    QImage* FBitmap = nullptr;
    TMusicPianoRoll* FData = nullptr;
    TMusicPianoRollConfig* FConfig = nullptr;
    TMusicPianoRollVKeyList* FVKeys = nullptr;
    double FSec = 0;
};

class TMusicPianoRollRenderHBeat : public TMusicPianoRollPainter
{
public:
    void Render(QImage* Bitmap, TMusicPianoRoll* Data, TMusicPianoRollHKeyList* Keys, double Sec);

private:
    QImage* FBitmap = nullptr;
    TMusicPianoRoll* FData = nullptr;
    TMusicPianoRollConfig* FConfig = nullptr;
    TMusicPianoRollHKeyList* FHKeys = nullptr;
    double FSec = 0;
};

// White keys (when PianoWhiteKeyView), then black keys (when
// PianoBlackKeyView; vertical ones on a dark frame).
class TMusicPianoRollRenderVPiano : public TMusicPianoRollPainter
{
public:
    void Render(QImage* Bitmap, TMusicPianoRoll* Data, TMusicPianoRollVKeyList* Keys);

private:
    QImage* FBitmap = nullptr;
    TMusicPianoRoll* FData = nullptr;
    TMusicPianoRollConfig* FConfig = nullptr;
    TMusicPianoRollVKeyList* FVKeys = nullptr;
};

class TMusicPianoRollRenderHPiano : public TMusicPianoRollPainter
{
public:
    void Render(QImage* Bitmap, TMusicPianoRoll* Data, TMusicPianoRollHKeyList* Keys);

private:
    QImage* FBitmap = nullptr;
    TMusicPianoRoll* FData = nullptr;
    TMusicPianoRollConfig* FConfig = nullptr;
    TMusicPianoRollHKeyList* FHKeys = nullptr;
};

// Every note on a key of the layout that is not yet past (when NoteView).
class TMusicPianoRollRenderVNote : public TMusicPianoRollPainter
{
public:
    void Render(QImage* Bitmap, TMusicPianoRoll* Data, TMusicPianoRollVKeyList* Keys, double Sec);

private:
    QImage* FBitmap = nullptr;
    TMusicPianoRoll* FData = nullptr;
    TMusicPianoRollConfig* FConfig = nullptr;
    TMusicPianoRollVKeyList* FVKeys = nullptr;
    double FSec = 0;
};

class TMusicPianoRollRenderHNote : public TMusicPianoRollPainter
{
public:
    void Render(QImage* Bitmap, TMusicPianoRoll* Data, TMusicPianoRollHKeyList* Keys, double Sec);

private:
    QImage* FBitmap = nullptr;
    TMusicPianoRoll* FData = nullptr;
    TMusicPianoRollConfig* FConfig = nullptr;
    TMusicPianoRollHKeyList* FHKeys = nullptr;
    double FSec = 0;
};

// For every note sounding at Sec (StartSec <= Sec < EndSec): a mark on its
// key (when StrikeMarkView), then the key repainted (when StrikeKeyView),
// covering the mark. With several notes on one key the last one's colour
// shows.
class TMusicPianoRollRenderVKeyStrike : public TMusicPianoRollPainter
{
public:
    void Render(QImage* Bitmap, TMusicPianoRoll* PianoRoll, TMusicPianoRollVKeyList* Keys, double Sec);

private:
    QImage* FBitmap = nullptr;
    TMusicPianoRoll* FPianoRoll = nullptr;
    TMusicPianoRollConfig* FConfig = nullptr;
    TMusicPianoRollVKeyList* FVKeys = nullptr;
    double FSec = 0;
};

class TMusicPianoRollRenderHKeyStrike : public TMusicPianoRollPainter
{
public:
    void Render(QImage* Bitmap, TMusicPianoRoll* PianoRoll, TMusicPianoRollHKeyList* Keys, double Sec);

private:
    QImage* FBitmap = nullptr;
    TMusicPianoRoll* FPianoRoll = nullptr;
    TMusicPianoRollConfig* FConfig = nullptr;
    TMusicPianoRollHKeyList* FHKeys = nullptr;
    double FSec = 0;
};
