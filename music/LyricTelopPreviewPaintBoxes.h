#pragma once
// The two strips of the lyric-telop sync page's preview window as widgets:
// each keeps a picture of its client size and paints it with its strip
// painter (music/render) whenever the widget is painted.
#include "music/render/MusicLyricTelopStripPainters.h"

#include <QImage>
#include <QWidget>

class TMusicLyricTelop;
class TMusicLyricTelopGroupItem;
class TMusicLyricTelopGroupListEx;
class TMusicLyricTelopLayout;
class TSongData;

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

