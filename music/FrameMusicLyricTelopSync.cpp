/*
 * Fits the telop to a song: the owner hands over the layout, the document and the song, then calls
 * ShowLyric, and PreviewShow opens the piano-roll and picture windows. Keys typed in either list
 * go to one shortcut table, which runs the key commands here. Each command changes the document,
 * moves or redraws the windows through SelectGroup, ViewPreview and ViewPiano, and restarts
 * TimerDelay; its timeout saves the file once. The chosen group is kept both as FWordIndex and as
 * a pointer, and the pointers are checked against the document before use.
 */
#include "music/FrameMusicLyricTelopSync.h"

#include "controls/FillLayout.h"
#include "controls/OwedSaves.h"
#include "music/LyricTelopSamplePreview.h"
#include "music/render/MusicLyricTelop.h"
#include "music/render/MusicLyricTelopLayout.h"
#include "platform/Numeric.h"
#include "music/song/SongData.h"
#include "platform/DebugOutput.h"
#include "platform/KeyCodes.h"

#include <QHBoxLayout>

#include <algorithm>

namespace {

// The step of a length change and of a line move, in seconds.
constexpr double LineStepSec = 0.1;
// The step of a group's characters moved on their own, in seconds.
constexpr double WordStepSec = 1.0;

} // namespace

// Builds a track row, a toolbar with two buttons, and the line and word panels. It then wires the
// list callbacks, the timer, the combo box and the panel manager to this page. The timer and combo
// handlers go through platform::Guarded, each with its own label.
TFrameMusicLyricTelopSync::TFrameMusicLyricTelopSync(QWidget* AOwner)
    : QFrame(AOwner),
      FShortcuts(std::make_unique<TShortcutAction>()),
      FTBarManager(std::make_unique<TToolBarPanelManager>()),
      FTelopNote(std::make_unique<TMusicLyricTelopNote>()),
      FRender(std::make_unique<TMusicLyricTelopRender>())
{
    QVBoxLayout* layout = FillLayout(this);

    PanelTrack = new QWidget(this);
    auto* track = FillLayout<QHBoxLayout>(PanelTrack);
    LabelTrack = new QLabel(QStringLiteral("トラック"), PanelTrack);
    LabelTrack->setAlignment(Qt::AlignCenter);
    LabelTrack->setFixedWidth(73);
    track->addWidget(LabelTrack);
    cBoxTrack = new QComboBox(PanelTrack);
    cBoxTrack->setObjectName(QStringLiteral("cBoxTrack"));
    track->addWidget(cBoxTrack, 1);
    layout->addWidget(PanelTrack);

    ToolBar1 = new TToolBar(this);
    ToolBar1->SetShowCaptions(true);
    ToolBar1->SetButtonWidth(33);
    ToolBar1->SetButtonHeight(23);
    ToolBar1->SetAutoSize(true);
    tbNormal = new TToolButton(ToolBar1);
    tbNormal->SetCaption(QStringLiteral("標準"));
    tbNormal->SetToolBar(ToolBar1, 1);
    tbDetail = new TToolButton(ToolBar1);
    tbDetail->SetCaption(QStringLiteral("詳細"));
    // tbDetail is placed one pixel past tbNormal's width, so the two buttons sit side by side.
    tbDetail->SetToolBar(ToolBar1, tbNormal->width() + 1);
    layout->addWidget(ToolBar1);

    PanelLine = new QWidget(this);
    PanelLine->setObjectName(QStringLiteral("PanelLine"));
    FillLayout(PanelLine)->addWidget(FFrameLine = new TFrameMusicLyricTelopSyncLine(PanelLine));
    layout->addWidget(PanelLine, 1);
    PanelWord = new QWidget(this);
    PanelWord->setObjectName(QStringLiteral("PanelWord"));
    FillLayout(PanelWord)->addWidget(FFrameWord = new TFrameMusicLyricTelopSyncWord(PanelWord));
    // The word panel starts hidden, so only the line list shows until ShowLyric hands both panels
    // to the manager.
    PanelWord->hide();
    layout->addWidget(PanelWord, 1);

    TimerDelay = new QTimer(this);
    // The interval is only the delay: RestartTimer restarts the count on each change.
    TimerDelay->setInterval(SaveDelayMs);
    connect(TimerDelay, &QTimer::timeout, this,
            [this] { platform::Guarded("telop sync save", [this] { TimerDelayTimer(); }); });
    connect(cBoxTrack, &QComboBox::activated, this,
            [this] { platform::Guarded("telop sync track", [this] { cBoxTrackChange(); }); });

    // Both lists share one key table, so a key typed in either list runs the same command.
    FFrameLine->SetShortcuts(FShortcuts.get());
    FFrameWord->SetShortcuts(FShortcuts.get());
    FFrameLine->OnListClick = [this](QObject*) { FrameLineListClick(); };
    FFrameLine->OnConfigChange = [this](QObject*) { ConfigChange(); };
    // Only the line list reports data changes (its track menu). Those are saved after the delay
    // without a redraw.
    FFrameLine->OnDataChange = [this](QObject*) { RestartTimer(); };
    FFrameWord->OnListClick = [this](QObject*) { FrameWordListClick(); };
    FFrameWord->OnConfigChange = [this](QObject*) { ConfigChange(); };
    // Manager index 0 is the line panel and index 1 the word panel, matching the order of AddPanel
    // in ShowLyric.
    FTBarManager->OnChange = [this](QObject*, qint32 Index) {
        platform::Guarded("telop sync view", [&] { TBarManagerChange(Index); });
    };
    BuildShortcuts();
}

// Stops the pending save before anything is freed. It then unhooks every list callback and key
// table pointer, so nothing the children raise while going away reaches this page.
TFrameMusicLyricTelopSync::~TFrameMusicLyricTelopSync()
{
    TimerDelay->stop();
    FFrameLine->OnListClick = nullptr;
    FFrameLine->OnConfigChange = nullptr;
    FFrameLine->OnDataChange = nullptr;
    FFrameWord->OnListClick = nullptr;
    FFrameWord->OnConfigChange = nullptr;
    FFrameLine->SetShortcuts(nullptr);
    FFrameWord->SetShortcuts(nullptr);
    // The panel manager goes before the panels it was handed.
    FTBarManager.reset();
    // The page forgets each window before freeing it.
    TFormMusicLyricTelopPreview* piano = FFormPiano;
    FFormPiano = nullptr;
    delete piano;
    TFormMusicPreview* preview = FFormPreview;
    FFormPreview = nullptr;
    delete preview;
    delete FFrameWord;
    FFrameWord = nullptr;
    // The settings grids must not outlive the key table or the document.
    delete FFrameLine;
    FFrameLine = nullptr;
    FShortcuts.reset();
    FTelopNote.reset();
    FRender.reset();
}

// Left and Right walk the groups, Ctrl with them changes scale or length, and Shift with them
// moves time. vkF1 + 4 resets. The digits '1' to '5' set rows 0 to 4: '1' + row gives '3' for row
// 2.
void TFrameMusicLyricTelopSync::BuildShortcuts()
{
    FShortcuts->Add(platform::vkLeft, TShiftState(), [this] { WordPrev(); });
    FShortcuts->Add(platform::vkRight, TShiftState(), [this] { WordNext(); });
    FShortcuts->Add(platform::vkLeft, Qt::ControlModifier, [this] { ScaleOrLength(-1); });
    FShortcuts->Add(platform::vkRight, Qt::ControlModifier, [this] { ScaleOrLength(1); });
    FShortcuts->Add(platform::vkLeft, Qt::ShiftModifier, [this] { MoveTime(-1); });
    FShortcuts->Add(platform::vkRight, Qt::ShiftModifier, [this] { MoveTime(1); });
    FShortcuts->Add(platform::vkF1 + 4, TShiftState(), [this] { LyricReset(); });
    for (int row = 0; row < 5; ++row)
        FShortcuts->Add(QChar(u'1' + row), [this, row] { SetRow(row); });
}

void TFrameMusicLyricTelopSync::SetLyricTelop(TMusicLyricTelop* Value)
{
    // The page, the synchroniser and the renderer must all hold the same document.
    FLyricTelop = Value;
    FTelopNote->SetLyricTelop(Value);
    FRender->SetLyricTelop(Value);
}

void TFrameMusicLyricTelopSync::SetSongData(TSongData* Value)
{
    FSongData = Value;
    FTelopNote->SetSongData(Value);
    FFrameLine->SetSongData(Value);
    // A song handed over is a project shown anew: the track chosen for the
    // previous song means nothing here. The choice must stand before the
    // owner's first update, which synchronises and saves.
    FTrackChoice = DefaultTrack();
    // FTrackChoice is a position in the song's track list, while the synchroniser takes that
    // track's own TrackIndex. Without tracks it gets 0.
    FTelopNote->SetTrackIndex(FTrackChoice >= 0 ? FSongData->Tracks()->GetTracks(FTrackChoice)->TrackIndex() : 0);
}

// Returns the first track holding a note with velocity above 0. For tracks [words only, melody]
// that is 1.
int TFrameMusicLyricTelopSync::DefaultTrack() const
{
    if (!FSongData || FSongData->Tracks()->IsEmpty())
        return -1;
    // A track of lyric or text events alone (karaoke files keep the words
    // apart from the melody) lists entries that never sounded: nothing to
    // sync to.
    for (int i = 0; i < FSongData->Tracks()->Count(); ++i)
        for (const TSongNoteItem* note : *FSongData->Tracks()->GetTracks(i)->Notes())
            if (note->Velocity() > 0)
                return i;
    return 0;
}

// Precondition: a song is set and Index lies inside its track list, which the callers check. The
// piano window takes the list position; the synchroniser takes the track's TrackIndex.
void TFrameMusicLyricTelopSync::ChooseTrack(int Index)
{
    FTrackChoice = Index;
    FTelopNote->SetTrackIndex(FSongData->Tracks()->GetTracks(Index)->TrackIndex());
    if (FFormPiano)
        FFormPiano->SetTrackIndex(Index);
}

// Index is a position in the document's group sequence, the same count FWordIndex keeps.
TMusicLyricTelopGroupItem* TFrameMusicLyricTelopSync::GroupAt(int Index) const
{
    if (!FLyricTelop || Index < 0 || Index >= FLyricTelop->Syncs()->Count())
        return nullptr;
    return FLyricTelop->Syncs()->GetGroups(Index);
}

TMusicLyricTelopGroupItem* TFrameMusicLyricTelopSync::SelectedGroup() const
{
    // The document may have been rebuilt since the group was chosen.
    if (!FSelectGroup || !FLyricTelop || FLyricTelop->Syncs()->IndexOfGroup(FSelectGroup) < 0)
        return nullptr;
    return FSelectGroup;
}

TMusicLyricTelopItem* TFrameMusicLyricTelopSync::SelectedLine() const
{
    if (!FSelectLine || !FLyricTelop || FLyricTelop->Lines()->IndexOf(FSelectLine) < 0)
        return nullptr;
    return FSelectLine;
}

// Interfaces --------------------------------------------------------------------------------

void TFrameMusicLyricTelopSync::ShowLyric()
{
    // The document may have been rebuilt since the last visit.
    FSelectGroup = nullptr;
    FSelectLine = nullptr;
    FWordIndex = 0;
    if (FFormPiano)
        FFormPiano->SetSelectGroup(nullptr);
    // The manager is rebuilt on each call with the line panel at 0 and the word panel at 1.
    // Activate(0) starts on the line list.
    FTBarManager->Clear();
    FTBarManager->Attach(ToolBar1);
    FTBarManager->AddPanel(PanelLine);
    FTBarManager->AddPanel(PanelWord);
    FTBarManager->Activate(0);

    // The combo entries follow the track list's order, so a combo index can be passed straight to
    // ChooseTrack.
    cBoxTrack->clear();
    if (!FSongData)
        return;
    for (const TSongTrackItem* track : *FSongData->Tracks())
        cBoxTrack->addItem(track->Caption());
    // Without tracks there is nothing to choose or synchronise.
    if (FSongData->Tracks()->IsEmpty())
        return;
    // The track the owner's update has just synchronised with (and saved):
    // choosing another one here would leave the file behind what is shown.
    if (FTrackChoice < 0 || FTrackChoice >= FSongData->Tracks()->Count())
        FTrackChoice = DefaultTrack();
    // setCurrentIndex does not raise QComboBox::activated, so the track is applied by the explicit
    // call below.
    cBoxTrack->setCurrentIndex(FTrackChoice);
    ChooseTrack(FTrackChoice);
    MakeLyricSync();
}

// The windows are parented to this page and made only once; later calls reuse them. Data goes to
// both windows before MakeLyricSync, so the first View already draws the synchronised groups.
void TFrameMusicLyricTelopSync::PreviewShow()
{
    if (!FFormPiano) {
        FFormPiano = new TFormMusicLyricTelopPreview(this);
        FFormPiano->setWindowTitle(LyricTelopSyncPreviewTitle);
    }
    if (!FFormPreview) {
        FFormPreview = new TFormMusicPreview(this);
        FFormPreview->setWindowTitle(LyricTelopPreviewTitle);
        FFormPreview->SetBoundFileName(LyricTelopSyncPreviewBoundFile);
    }
    FFormPiano->SetLayout(FLayout);
    FFormPiano->SetLyricTelop(FLyricTelop);
    FFormPiano->SetSongData(FSongData);
    FFormPreview->SetRender(FRender.get());
    FFormPreview->SetSongData(FSongData);
    // Without a song the preview's length is 0.
    FFormPreview->SetMaxSec(FSongData ? FSongData->LengthSec() : 0);
    MakeLyricSync();
    ViewPreview();
    FFrameLine->ShowLyric(FLyricTelop);
    FFormPiano->show();
    FFormPiano->View();
    FFormPreview->show();
}

// The windows are kept, only hidden, and the next PreviewShow shows them again.
void TFrameMusicLyricTelopSync::PreviewHide()
{
    if (FFormPiano) {
        FFormPiano->PositionSave();
        FFormPiano->hide();
    }
    if (FFormPreview) {
        FFormPreview->PositionSave();
        FFormPreview->hide();
    }
}

void TFrameMusicLyricTelopSync::MakeLyricSync()
{
    FTelopNote->MakeLyricSync();
}

// Controls ----------------------------------------------------------------------------------

void TFrameMusicLyricTelopSync::TBarManagerChange(int Index)
{
    if (Index == 0)
        FFrameLine->ShowLyric(FLyricTelop);
    else if (Index == 1)
        FFrameWord->ShowLyric(FLyricTelop);
}

// Reads the combo's index and ignores one outside the song's track list. It then re-times the
// groups, redraws the piano window and schedules a save.
void TFrameMusicLyricTelopSync::cBoxTrackChange()
{
    const int index = cBoxTrack->currentIndex();
    if (!FSongData || index < 0 || index >= FSongData->Tracks()->Count())
        return;
    ChooseTrack(index);
    MakeLyricSync();
    ViewPiano();
    RestartTimer();
}

// Stops the timer first, so each burst of changes saves once. A document without a file name is
// not saved.
void TFrameMusicLyricTelopSync::TimerDelayTimer()
{
    TimerDelay->stop();
    if (FLyricTelop && !FLyricTelop->Filename().isEmpty())
        SaveOrOwe(this, FLyricTelop->Filename(), *FLyricTelop);
}

// Saves only while a save is waiting, that is while the timer runs.
void TFrameMusicLyricTelopSync::FlushSave()
{
    if (TimerDelay->isActive())
        TimerDelayTimer();
}

// The delay counts from the last change. Three changes 0.5 s apart save once, 1 s after the third.
void TFrameMusicLyricTelopSync::RestartTimer()
{
    TimerDelay->stop();
    TimerDelay->start();
}

void TFrameMusicLyricTelopSync::ViewPreview()
{
    if (FFormPreview)
        FFormPreview->View();
}

void TFrameMusicLyricTelopSync::ViewPiano()
{
    if (FFormPiano)
        FFormPiano->View();
}

// A settings change redraws only the picture, not the piano roll.
void TFrameMusicLyricTelopSync::ConfigChange()
{
    ViewPreview();
    RestartTimer();
}

// Group must not be null. A start before 0 is clamped to 0. For a group at 0.4 s, the piano
// scrolls to the tick of -0.6 s and the picture goes to 0.4 s.
void TFrameMusicLyricTelopSync::SelectGroup(TMusicLyricTelopGroupItem* Group)
{
    FSelectGroup = Group;
    const double start = std::max(Group->StartSec(), 0.0);
    if (FFormPiano) {
        FFormPiano->SetSelectGroup(Group);
        // The piano-roll window shows a second of lead-in before the group.
        if (FLayout)
            FFormPiano->SetTickPosition(FLayout->SecToTick(start - 1));
        FFormPiano->View();
    }
    ViewPreview();
    if (FFormPreview)
        FFormPreview->SetPositionSec(start);
}

// The line is remembered even when it has no groups. Otherwise selection jumps to its first group,
// and FWordIndex takes that group's position in the whole sequence, so the arrow keys walk on from
// there.
void TFrameMusicLyricTelopSync::FrameLineListClick()
{
    TMusicLyricTelopItem* line = FFrameLine->LineAt(FFrameLine->ItemIndex());
    if (!line)
        return;
    FSelectLine = line;
    if (line->Groups()->IsEmpty())
        return;
    const int index = FLyricTelop->Syncs()->IndexOfGroup(line->Groups()->First());
    if (index < 0)
        return;
    FWordIndex = index;
    SelectGroup(line->Groups()->First());
}

void TFrameMusicLyricTelopSync::FrameWordListClick()
{
    // Choosing from the word list drops the line, so MoveTime and ScaleOrLength act on the group
    // alone.
    FSelectLine = nullptr;
    TMusicLyricTelopGroupItem* group = FFrameWord->SelectGroup();
    if (!group)
        return;
    const int index = FLyricTelop->Syncs()->IndexOfGroup(group);
    if (index < 0)
        return;
    FWordIndex = index;
    SelectGroup(group);
}

// Key commands ------------------------------------------------------------------------------

void TFrameMusicLyricTelopSync::WordPrev()
{
    TMusicLyricTelopGroupItem* group = GroupAt(FWordIndex - 1);
    // Stops at the first group; nothing changes there.
    if (FWordIndex <= 0 || !group)
        return;
    --FWordIndex;
    SelectGroup(group);
}

void TFrameMusicLyricTelopSync::WordNext()
{
    TMusicLyricTelopGroupItem* group = GroupAt(FWordIndex + 1);
    // Stops at the last group.
    if (!group)
        return;
    ++FWordIndex;
    SelectGroup(group);
}

// Needs a selected group even when a line is changed. For a selected line off the notes (track
// -1), the line's length changes by 0.1 s a step. Otherwise the group's sync scale changes by one,
// saturated to int, and the groups are re-timed.
void TFrameMusicLyricTelopSync::ScaleOrLength(int Step)
{
    TMusicLyricTelopGroupItem* group = SelectedGroup();
    if (!group)
        return;
    TMusicLyricTelopItem* line = SelectedLine();
    if (line && line->TrackIndex() == -1) {
        // A line without motion: its groups share one span.
        line->SetLen(line->Len() + Step * LineStepSec);
        // A length driven below 0 becomes one step. A length of 0.05 with step -1 gives -0.05,
        // then 0.1.
        if (Step < 0 && line->Len() < 0)
            line->SetLen(LineStepSec);
    } else {
        group->SetSyncScale(platform::SaturateToInt(qint64(group->SyncScale()) + Step));
        MakeLyricSync();
    }
    ViewPiano();
    RestartTimer();
}

// With a line selected, the whole line moves 0.1 s a step. Otherwise each word of the group moves
// 1 s and keeps its length, taking 1 s when the length is 0. A word at 0.5 to 0.5 with step -1
// ends at 0 to 1.0.
void TFrameMusicLyricTelopSync::MoveTime(int Step)
{
    TMusicLyricTelopGroupItem* group = SelectedGroup();
    if (!group)
        return;
    TMusicLyricTelopItem* line = SelectedLine();
    if (line) {
        line->MoveSec(Step * LineStepSec);
    } else {
        for (TMusicLyricTelopWordItem* word : *group->Lyrics()) {
            const double len = word->Len() == 0 ? WordStepSec : word->Len();
            double start = word->StartSec() + Step * WordStepSec;
            if (Step < 0)
                start = std::max(start, 0.0);
            word->SetStartSec(start);
            word->SetEndSec(start + len);
        }
    }
    // Reselecting scrolls both windows to the group's new start.
    SelectGroup(group);
    FFrameWord->ViewLyric();
    RestartTimer();
}

// The owner empties the document, so the selection and both lists are dropped with it.
void TFrameMusicLyricTelopSync::LyricReset()
{
    if (OnLyricReset)
        OnLyricReset(this);
    FSelectGroup = nullptr;
    FSelectLine = nullptr;
    FWordIndex = 0;
    if (FFormPiano)
        FFormPiano->SetSelectGroup(nullptr);
    // The rows carried the lines and groups the reset freed.
    FFrameLine->ShowLyric(FLyricTelop);
    FFrameWord->ShowLyric(FLyricTelop);
    // The emptied document is a change like any other: saved after the
    // delay, not left for the page's next switch or the window's close.
    RestartTimer();
}

// Acts on the line list's current entry, not on the remembered line. Row is 0 to 4 from the digit
// keys.
void TFrameMusicLyricTelopSync::SetRow(int Row)
{
    TMusicLyricTelopItem* line = FFrameLine->LineAt(FFrameLine->ItemIndex());
    if (!line)
        return;
    line->SetRow(Row);
    line->SetMakedBitmap(false);
    ViewPreview();
    ViewPiano();
    RestartTimer();
}
