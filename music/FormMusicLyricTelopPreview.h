#pragma once
// The preview window of the lyric-telop sync page: an upper strip with the
// song's notes as a piano roll (beat lines, octave lines, key labels) and a
// lower strip with the telop lines, the word groups with their characters,
// the ruby and each group's sync scale, the selected group in red. Both
// strips share one telop layout, which the window's scroll bars and zoom
// buttons drive. Closing the window hides it (its place is saved); the page
// that made it frees it.
#include "music/MusicLyricTelopPreviewPaintBoxes.h"
#include "music/MusicPreviewForm.h"

#include <QPushButton>
#include <QScrollBar>
#include <QWidget>


class TMusicLyricTelop;
class TMusicLyricTelopGroupItem;
class TMusicLyricTelopGroupListEx;
class TMusicLyricTelopLayout;
class TSongData;

class TFormMusicLyricTelopPreview : public TMusicPreviewForm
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

    TSongData* SongData() const { return FSongData; }
    int TrackIndex() const { return FTrackIndex; }
    TMusicLyricTelop* LyricTelop() const { return FLyricTelop; }
    TMusicLyricTelopLayout* Layout() const { return FLayout; }
    TMusicLyricTelopPianoRollPreviewPaintBox* PaintPianoRoll() const { return FPaintPianoRoll; }
    TMusicLyricTelopLyricPreviewPaintBox* PaintLyric() const { return FPaintLyric; }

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
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FormCreate();
    void FormDestroy();
    // The key scroll bar's range after a key zoom or a new size.
    void UpdateKeyRange();
    void RepaintStrips();

    TSongData* FSongData = nullptr;
    int FTrackIndex = 0;
    TMusicLyricTelop* FLyricTelop = nullptr;
    TMusicLyricTelopLayout* FLayout = nullptr;
    TMusicLyricTelopPianoRollPreviewPaintBox* FPaintPianoRoll = nullptr;
    TMusicLyricTelopLyricPreviewPaintBox* FPaintLyric = nullptr;
    TMusicLyricTelopGroupItem* FSelectGroup = nullptr;
};
