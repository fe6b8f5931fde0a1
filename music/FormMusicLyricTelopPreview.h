#pragma once
// The preview window of the lyric-telop sync page: an upper strip with the
// song's notes as a piano roll (beat lines, octave lines, key labels) and a
// lower strip with the telop lines, the word groups with their characters,
// the ruby and each group's sync scale, the selected group in red. Both
// strips share one telop layout, which the window's scroll bars and zoom
// buttons drive. Closing the window hides it (its place is saved); the page
// that made it frees it.
#include "host/Form.h"
#include "controls/RTTIFormPosition.h"

#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

#include <memory>

class TMusicLyricTelop;
class TMusicLyricTelopGroupItem;
class TMusicLyricTelopGroupListEx;
class TMusicLyricTelopLayout;
class TSongData;

// The label of key Key in the piano-roll strip: "%d C" (octave Key div 12 - 1)
// for a C, two spaces and the note name for the other keys, empty outside
// 0..127.
QString LyricTelopPreviewKeyLabel(int Key);

// The upper strip: the notes of every track in their track colours.
class TMusicLyricTelopPianoRollPreviewPaintBox : public QWidget
{
    Q_OBJECT
public:
    explicit TMusicLyricTelopPianoRollPreviewPaintBox(QWidget* AOwner = nullptr);
    ~TMusicLyricTelopPianoRollPreviewPaintBox() override;

    // The song (not owned).
    void SetSongData(TSongData* Value) { FSongData = Value; }
    // The position of the shown track in the song's track list; a different
    // index repaints. Notes are drawn only while it names a track.
    void SetTrackIndex(int Value);
    int TrackIndex() const { return FTrackIndex; }
    // The shared layout (not owned).
    void SetLayout(TMusicLyricTelopLayout* Value) { FLayout = Value; }

    // Brings the buffer to the client size and draws the strip into it.
    void PaintBuffer();
    // The 24-bit drawing buffer as last painted.
    const QImage& Buffer() const { return FBuffer; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    TSongData* FSongData = nullptr;
    int FTrackIndex = -1;
    TMusicLyricTelopLayout* FLayout = nullptr;
    QImage FBuffer;
};

// The lower strip: three bands of max(6, key height) pixels, from the top
// the ruby characters, the lines and groups, the sync scales.
class TMusicLyricTelopLyricPreviewPaintBox : public QWidget
{
    Q_OBJECT
public:
    explicit TMusicLyricTelopLyricPreviewPaintBox(QWidget* AOwner = nullptr);
    ~TMusicLyricTelopLyricPreviewPaintBox() override;

    // None of these is owned.
    void SetLayout(TMusicLyricTelopLayout* Value) { FLayout = Value; }
    // The document's flat group list.
    void SetSyncs(TMusicLyricTelopGroupListEx* Value) { FSyncs = Value; }
    void SetLyricTelop(TMusicLyricTelop* Value) { FLyricTelop = Value; }
    void SetSongData(TSongData* Value) { FSongData = Value; }
    // The group drawn in red; setting it does not repaint.
    TMusicLyricTelopGroupItem* SelectGroup() const { return FSelectGroup; }
    void SetSelectGroup(TMusicLyricTelopGroupItem* Value) { FSelectGroup = Value; }

    // The height of one band.
    int BandHeight() const;

    void PaintBuffer();
    const QImage& Buffer() const { return FBuffer; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QImage FBuffer;
    TMusicLyricTelopLayout* FLayout = nullptr;
    TMusicLyricTelopGroupListEx* FSyncs = nullptr;
    TSongData* FSongData = nullptr;
    TMusicLyricTelopGroupItem* FSelectGroup = nullptr;
    TMusicLyricTelop* FLyricTelop = nullptr;
};

class TFormMusicLyricTelopPreview : public TForm
{
    Q_OBJECT
public:
    explicit TFormMusicLyricTelopPreview(QObject* AOwner = nullptr);
    ~TFormMusicLyricTelopPreview() override;

    // The song (not owned): given to the layout and both strips.
    void SetSongData(TSongData* Value);
    // The shown track: given to the layout and the upper strip; when it
    // names a track of the song that has notes, the time scroll bar reaches
    // to its last note's end.
    void SetTrackIndex(int Value);
    // The document (not owned): the lower strip draws its groups.
    void SetLyricTelop(TMusicLyricTelop* Value);
    // The shared layout (not owned).
    void SetLayout(TMusicLyricTelopLayout* Value);
    // Moves the time scroll bar (which follows with the view when it moved).
    void SetTickPosition(int Value);
    // The group drawn in red (not owned); shown at the next repaint.
    TMusicLyricTelopGroupItem* SelectGroup() const { return FSelectGroup; }
    void SetSelectGroup(TMusicLyricTelopGroupItem* Value);

    // Takes the time from the scroll bar, lets the key scroll follow the
    // notes in view, and repaints both strips.
    void View();
    // Saves the window's place now.
    void PositionSave();

    TSongData* SongData() const { return FSongData; }
    int TrackIndex() const { return FTrackIndex; }
    TMusicLyricTelop* LyricTelop() const { return FLyricTelop; }
    TMusicLyricTelopLayout* Layout() const { return FLayout; }
    TMusicLyricTelopPianoRollPreviewPaintBox* PaintPianoRoll() const { return FPaintPianoRoll; }
    TMusicLyricTelopLyricPreviewPaintBox* PaintLyric() const { return FPaintLyric; }
    TRTTIFormBounds& Bound() const { return *FBound; }

    // Handlers of the window's parts, public so that the owner and the tests
    // can drive them as the controls do.
    void FormResize();
    void scrKeyChange();
    void ScrTimeChange();
    void btnKeyZoomInClick();
    void btnKeyZoomOutClick();
    void btnTimeZoomInClick();
    void btnTimeZoomOutClick();

    QWidget* Panel3;
    QScrollBar* scrKey;
    QPushButton* btnKeyZoomIn;
    QPushButton* btnKeyZoomOut;
    QWidget* Panel4;
    QWidget* Panel5;
    QWidget* PanelPianoRoll;
    QWidget* Panel8;
    QScrollBar* ScrTime;
    QPushButton* btnTimeZoomOut;
    QPushButton* btnTimeZoomIn;
    QWidget* PanelLyric;

protected:
    // Restores the place, shows track 0 and brings its notes into view.
    void FormShow() override;
    // Saves the place and hides the window (the owner frees it).
    void FormClose(TCloseAction& Action) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FormCreate();
    void FormDestroy();
    // The key scroll bar's range after a key zoom or a new size.
    void UpdateKeyRange();
    void RepaintStrips();

    std::unique_ptr<TRTTIFormBounds> FBound;
    TSongData* FSongData = nullptr;
    int FTrackIndex = 0;
    TMusicLyricTelop* FLyricTelop = nullptr;
    TMusicLyricTelopLayout* FLayout = nullptr;
    TMusicLyricTelopPianoRollPreviewPaintBox* FPaintPianoRoll = nullptr;
    TMusicLyricTelopLyricPreviewPaintBox* FPaintLyric = nullptr;
    TMusicLyricTelopGroupItem* FSelectGroup = nullptr;
};
