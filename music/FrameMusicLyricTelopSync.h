#pragma once
// The sync sub-page of the lyric-telop page: fits the telop to the song.
// The user picks the track whose notes time the word groups, walks through
// the groups with the arrow keys while the piano-roll window and the
// picture preview follow, changes how many notes a group takes, moves or
// lengthens lines shown without motion, and picks a line's row slot. Every
// change is saved once, a second after the last one.
#include "controls/ShortcutAction.h"
#include "controls/ToolBar.h"
#include "controls/ToolBarPanelManager.h"
#include "music/FormMusicLyricTelopPreview.h"
#include "music/FormMusicPreview.h"
#include "music/FrameMusicLyricTelopSyncLine.h"
#include "music/FrameMusicLyricTelopSyncWord.h"
#include "music/render/MusicLyricTelopNote.h"
#include "music/render/MusicLyricTelopRender.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class TMusicLyricTelop;
class TMusicLyricTelopGroupItem;
class TMusicLyricTelopItem;
class TMusicLyricTelopLayout;
class TSongData;

using TFrameMusicLyricTelopSyncSecChange = std::function<void(QObject* Sender, double Sec)>;

class TFrameMusicLyricTelopSync : public QFrame
{
    Q_OBJECT
public:
    // The delay between the last change and the save.
    static constexpr int SaveDelayMs = 1000;

    explicit TFrameMusicLyricTelopSync(QWidget* AOwner = nullptr);
    // Frees the preview windows, the lists, the panel manager, the key
    // table, the synchroniser and the renderer.
    ~TFrameMusicLyricTelopSync() override;

    // The view geometry of the piano-roll window (not owned).
    void SetLayout(TMusicLyricTelopLayout* Value) { FLayout = Value; }
    // The document (not owned); also handed to the synchroniser and the
    // renderer.
    void SetLyricTelop(TMusicLyricTelop* Value);
    // The song (not owned); also handed to the synchroniser and the line
    // list's track menu. Chooses the song's first track with sounded notes.
    void SetSongData(TSongData* Value);
    // Saves the document now when a change waits for the delayed save.
    void FlushSave();

    // Forgets the chosen group and line, shows the line list, lists the
    // song's tracks and synchronises with the chosen one.
    void ShowLyric();
    // Makes the two preview windows when missing, hands them the document,
    // the song and the layout, synchronises and shows both.
    void PreviewShow();
    // Saves the place of each preview window and hides it.
    void PreviewHide();
    // Times the groups from the chosen track's notes.
    void MakeLyricSync();

    // Raised by the reset key; the owner empties the document.
    TNotifyEvent OnLyricReset;
    // Time changes; never raised by this page.
    TFrameMusicLyricTelopSyncSecChange OnSecChange;

    // Handlers of the page's controls, public so that the owner and the
    // tests can drive them as the controls do.
    void cBoxTrackChange();
    void TimerDelayTimer();

    TMusicLyricTelopLayout* Layout() const { return FLayout; }
    TMusicLyricTelop* LyricTelop() const { return FLyricTelop; }
    TSongData* SongData() const { return FSongData; }
    // The windows; null before the first PreviewShow.
    TFormMusicPreview* FormPreview() const { return FFormPreview; }
    TFormMusicLyricTelopPreview* FormPiano() const { return FFormPiano; }
    TShortcutAction* Shortcuts() const { return FShortcuts.get(); }
    TToolBarPanelManager* TBarManager() const { return FTBarManager.get(); }
    TMusicLyricTelopRender* Render() const { return FRender.get(); }
    // Position of the chosen track in the song's track list; -1 without
    // tracks.
    int TrackChoice() const { return FTrackChoice; }
    // Position of the chosen group in the document's group sequence.
    int WordIndex() const { return FWordIndex; }
    // The chosen group and line, when the document still holds them.
    TMusicLyricTelopGroupItem* SelectedGroup() const;
    TMusicLyricTelopItem* SelectedLine() const;

    QWidget* PanelTrack;
    QLabel* LabelTrack;
    QComboBox* cBoxTrack;
    TToolBar* ToolBar1;
    TToolButton* tbNormal;
    TToolButton* tbDetail;
    QWidget* PanelLine;
    QWidget* PanelWord;
    QTimer* TimerDelay;
    TFrameMusicLyricTelopSyncLine* FFrameLine;
    TFrameMusicLyricTelopSyncWord* FFrameWord;

private:
    void BuildShortcuts();
    // The first track with a sounded note; the first track when none has
    // one; -1 without tracks.
    int DefaultTrack() const;
    // Makes the track at Index of the song's track list the one that times
    // the groups and the one the piano-roll window shows.
    void ChooseTrack(int Index);
    void TBarManagerChange(int Index);
    void FrameLineListClick();
    void FrameWordListClick();
    void ConfigChange();
    // Remembers Group, hands it to the piano-roll window, scrolls that
    // window to a second before the group and the picture to its start.
    void SelectGroup(TMusicLyricTelopGroupItem* Group);
    // The group at Index of the document's group sequence, or null.
    TMusicLyricTelopGroupItem* GroupAt(int Index) const;
    void ViewPreview();
    void ViewPiano();
    void RestartTimer();

    // The key commands.
    void WordPrev();
    void WordNext();
    void ScaleOrLength(int Step);
    void MoveTime(int Step);
    void LyricReset();
    void SetRow(int Row);

    QPointer<TFormMusicPreview> FFormPreview;
    QPointer<TFormMusicLyricTelopPreview> FFormPiano;
    TMusicLyricTelopLayout* FLayout = nullptr;
    TMusicLyricTelop* FLyricTelop = nullptr;
    TSongData* FSongData = nullptr;
    std::unique_ptr<TShortcutAction> FShortcuts;
    std::unique_ptr<TToolBarPanelManager> FTBarManager;
    std::unique_ptr<TMusicLyricTelopNote> FTelopNote;
    std::unique_ptr<TMusicLyricTelopRender> FRender;
    int FWordIndex = 0;
    int FTrackChoice = -1;
    TMusicLyricTelopGroupItem* FSelectGroup = nullptr;
    TMusicLyricTelopItem* FSelectLine = nullptr;
};
