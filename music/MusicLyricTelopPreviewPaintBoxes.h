#pragma once
// The two strips of the lyric-telop sync page's preview window as widgets:
// each paints its picture with its strip painter (music/render).
#include "music/MusicPreviewForm.h"
#include "music/render/MusicLyricTelopStripPainters.h"

class TMusicLyricTelop;
class TMusicLyricTelopGroupItem;
class TMusicLyricTelopGroupListEx;
class TMusicLyricTelopLayout;
class TSongData;

// The upper strip: the notes of every track in their track colours.
class TMusicLyricTelopPianoRollPreviewPaintBox : public TPreviewPaintBox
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

protected:
    void DrawBuffer(QImage& Buffer) override;

private:
    TSongData* FSongData = nullptr;
    int FTrackIndex = -1;
    TMusicLyricTelopLayout* FLayout = nullptr;
};

// The lower strip: three bands of max(6, key height) pixels, from the top
// the ruby characters, the lines and groups, the sync scales.
class TMusicLyricTelopLyricPreviewPaintBox : public TPreviewPaintBox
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

protected:
    void DrawBuffer(QImage& Buffer) override;

private:
    TMusicLyricTelopLayout* FLayout = nullptr;
    TMusicLyricTelopGroupListEx* FSyncs = nullptr;
    TSongData* FSongData = nullptr;
    TMusicLyricTelopGroupItem* FSelectGroup = nullptr;
    TMusicLyricTelop* FLyricTelop = nullptr;
};

