#pragma once
// The view geometry the telop preview shares between its piano-roll strip
// and its lyric strip: which key rows and which stretch of time are in view,
// at which zoom, and how seconds, layout ticks and pixels convert. A layout
// tick is a tenth of a second, unrelated to the ticks of a MIDI file.
#include "persistence/Persistent.h"

#include <functional>

class TSongData;

class TMusicLyricTelopLayout : public TPersistent
{
    Q_OBJECT
public:
    explicit TMusicLyricTelopLayout(QObject* parent = nullptr) : TPersistent(parent) {}

    // Key rows above the top of the view, counted down from key 127; writes
    // are clamped to 0..127.
    int KeyPosition() const { return FKeyPosition; }
    void SetKeyPosition(int Value);
    // The layout tick at the left edge. A negative value stores 0; a value
    // that differs from the position before fires OnTickPositionChange.
    int TickPosition() const { return FTickPosition; }
    void SetTickPosition(int Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value) { FWidth = Value; }
    int Height() const { return FHeight; }
    void SetHeight(int Value) { FHeight = Value; }
    // The song (not owned).
    void SetSongData(TSongData* Value) { FSongData = Value; }
    // The position of a track in the song's track list.
    void SetTrackIndex(int Value) { FTrackIndex = Value; }
    int ZoomIndex() const { return FZoomIndex; }
    int TickZoomIndex() const { return FTickZoomIndex; }

    std::function<void(QObject* Sender)> OnTickPositionChange;

    // The key row height of the key zoom step, and how many rows fit.
    int KeyHeight() const;
    int KeyCount() const;
    // The pixels of one layout tick at the time zoom step, and how many
    // ticks fit across the width.
    int TickWidth() const;
    int VisibleTickCount() const;

    // One zoom step in or out, within the five steps.
    void KeyZoomIn();
    void KeyZoomOut();
    void TickZoomIn();
    void TickZoomOut();
    // Brings key row Key to the middle of the view.
    void SetCenterKey(int Key);
    void SetTickTop(int Tick) { SetTickPosition(Tick); }

    // Seconds to ticks, rounded (halves to the even tick); saturates at the
    // 32-bit range.
    int SecToTick(double Sec) const;
    double TickToSec(int Tick) const;
    int TickToPixel(int Tick) const;
    // Rounded as SecToTick and saturating the same way.
    int SecToPixel(double Sec) const;
    int PixelToTick(int X) const;

    // The key position that brings the notes of the chosen track visible in
    // the time window into view: the key halfway between the lowest and
    // highest of those within 12 keys of their middle goes to the middle
    // row. The current KeyPosition when no better one is found. Does not
    // set KeyPosition.
    int GetAutoKeyTopFromVisibleNotes() const;

    static constexpr double TickPerSec = 10.0;

protected:
    virtual void DoTickPositionChange();

private:
    int FKeyPosition = 0;
    int FZoomIndex = 2;
    int FHeight = 0;
    int FTickPosition = 0;
    int FTickZoomIndex = 2;
    double FTickPerSec = TickPerSec;
    int FWidth = 0;
    TSongData* FSongData = nullptr;
    int FTrackIndex = 0;
};
