#pragma once
// The two strips of the lyric-telop sync page's preview window, painted into
// pictures: above, the song's notes as a piano roll (beat lines, octave
// lines, key labels); below, the telop lines, the word groups with their
// characters, the ruby and each group's sync scale, the selected group in
// red. Both follow one telop layout (time to pixels, key rows).
#include <QFont>
#include <QImage>
#include <QString>

class TMusicLyricTelop;
class TMusicLyricTelopGroupItem;
class TMusicLyricTelopGroupListEx;
class TMusicLyricTelopLayout;
class TSongData;

// The label of key Key in the piano-roll strip: "%d C" (octave Key div 12 - 1)
// for a C, two spaces and the note name for the other keys, empty outside
// 0..127.
QString LyricTelopPreviewKeyLabel(int Key);

// What the piano-roll strip shows; nothing is owned.
struct TLyricTelopPianoStrip
{
    const TMusicLyricTelopLayout* Layout = nullptr;
    const TSongData* SongData = nullptr;
    // The position of the shown track in the song's track list: notes are
    // drawn only while it names a track.
    int TrackIndex = -1;
    // The font of the labels (its pixel size is set per label).
    QFont Font;
};
// Fills Image black, then (with a layout) draws the beat lines with their
// numbers, a line at every C, and the song's notes in their track colours
// with their key labels.
void PaintLyricTelopPianoStrip(QImage& Image, const TLyricTelopPianoStrip& Strip);

// What the lyric strip shows; nothing is owned.
struct TLyricTelopLyricStrip
{
    const TMusicLyricTelopLayout* Layout = nullptr;
    const TSongData* SongData = nullptr;
    // The document's flat group list.
    const TMusicLyricTelopGroupListEx* Syncs = nullptr;
    const TMusicLyricTelop* LyricTelop = nullptr;
    // Drawn in red.
    const TMusicLyricTelopGroupItem* SelectGroup = nullptr;
    QFont Font;
};
// The height of one of the lyric strip's three bands: max(6, key height).
int LyricTelopStripBandHeight(const TMusicLyricTelopLayout* Layout);
// Fills Image black, then (with a layout) draws the beat lines and, with a
// group list, three bands from the top: the ruby characters; the time each
// line is on screen with the groups and their lyric characters over it; the
// sync scales.
void PaintLyricTelopLyricStrip(QImage& Image, const TLyricTelopLyricStrip& Strip);
