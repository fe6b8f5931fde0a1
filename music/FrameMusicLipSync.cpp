#include "music/FrameMusicLipSync.h"

#include "controls/FillLayout.h"
#include "controls/FrameToolBarAction.h"
#include "controls/GuideText.h"
#include "controls/RowPressSelect.h"
#include "controls/OwedSaves.h"
#include "host/AliasManager.h"
#include "music/MusicConfigRows.h"
#include "music/song/SongData.h"
#include "platform/DebugOutput.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QString DefaultLipSyncCaption() { return QStringLiteral("新しい同期データ"); }

// The list box of the page: every edit of the list (a new item, a copy, a
// rename, a move, a delete) saves it as a change of the settings does, owed
// to its file when it cannot be written.
class TListBoxMusicLipSync : public TListBoxRTTIEditColor<TMusicLipSyncItem>
{
public:
    using TListBoxRTTIEditColor::TListBoxRTTIEditColor;

protected:
    void ListSaveToFile() override
    {
        // The page binds its TMusicLipSyncList only.
        if (auto* list = static_cast<TMusicLipSyncList*>(List()))
            SaveOrOwe(this, list->Filename(), *list);
    }
    // A new item, a rename and a move report a change and save nothing
    // themselves.
    void DoDataChange() override
    {
        ListSaveToFile();
        TListBoxRTTIEditColor::DoDataChange();
    }
};

} // namespace

// TFrameListViewMusicLipSync ------------------------------------------------------------------

TFrameListViewMusicLipSync::TFrameListViewMusicLipSync(QWidget* AOwner) : QFrame(AOwner)
{
    resize(320, 145);
    auto* layout = FillLayout(this);

    PanelTool = new QWidget(this);
    PanelTool->hide();
    layout->addWidget(PanelTool);

    ImageList1 = new TImageList(this);
    ToolBar1 = NewPictureToolBar(this, ImageList1);
    using K = TToolBarActionKind;
    tnNew = AddToolBarActionButton(ToolBar1, K::taAdd, QStringLiteral("新規"), QString(), [this] { tnNewClick(); });
    tbCopy = AddToolBarActionButton(ToolBar1, K::taCopy, QStringLiteral("コピー"), QString(), [this] { tbCopyClick(); });
    tbDelete = AddToolBarActionButton(ToolBar1, K::taDelete, QStringLiteral("削除"), QStringLiteral("削除する"),
                                      [this] { tbDeleteClick(); });
    ToolButton1 = ToolBar1->AddSeparator(8);
    tbUp = AddToolBarActionButton(ToolBar1, K::taUp, QStringLiteral("上へ"), QStringLiteral("上へ移動"), [this] { tbUpClick(); });
    tbDown = AddToolBarActionButton(ToolBar1, K::taDown, QStringLiteral("下へ"), QStringLiteral("下へ移動"),
                                    [this] { tbDownClick(); });
    layout->addWidget(ToolBar1);

    FListBox = new TListBoxMusicLipSync(this);
    FListBox->SetMultiSelect(true);
    FListBox->SetItemHeight(24);
    FListBox->SetMinItemCount(1);
    FListBox->SetDefaultCaption(QStringLiteral("新しい口パク（トーク）"));
    FListBox->OnClick = [this](QObject*) { ListBoxClick(); };
    layout->addWidget(FListBox, 1);

    FDrag = new TDragShellFile(this);
    FDrag->Attach(FListBox);
    SelectRowOnPress(FListBox);
    FDrag->OnDragRequest = [this](QObject*, QStringList& FileNames) { DragRequest(FileNames); };
}

TFrameListViewMusicLipSync::~TFrameListViewMusicLipSync()
{
    FDrag->OnDragRequest = nullptr;
    FListBox->OnClick = nullptr;
}

void TFrameListViewMusicLipSync::ShowList(TMusicLipSyncList* LipSyncs)
{
    FLipSyncs = LipSyncs;
    FListBox->ShowList(LipSyncs);
    if (FLipSyncs && FLipSyncs->Count() > 0) {
        SetItemIndex(0);
        DoListClick(FLipSyncs->GetLipSyncs(0));
    }
}

void TFrameListViewMusicLipSync::ShowAddItem(TMusicLipSyncItem* LipSync, const int Index)
{
    if (!LipSync)
        return;
    if (Index < 0 || Index >= FListBox->Count())
        FListBox->AddItem(LipSync->Caption(), LipSync);
    else
        FListBox->InsertItem(Index, LipSync->Caption(), LipSync);
}

int TFrameListViewMusicLipSync::ItemIndex() const
{
    return FListBox->ItemIndex();
}

void TFrameListViewMusicLipSync::SetItemIndex(int Value)
{
    // With several lines selectable, the chosen line alone is selected.
    for (int i = 0; i < FListBox->Count(); ++i)
        if (i != Value && FListBox->Selected(i))
            FListBox->SetSelected(i, false);
    FListBox->SetItemIndex(Value);
    if (Value >= 0 && Value < FListBox->Count())
        FListBox->SetSelected(Value, true);
}

void TFrameListViewMusicLipSync::tnNewClick() { FListBox->ItemNew(); }
void TFrameListViewMusicLipSync::tbCopyClick() { FListBox->ItemCopy(); }
void TFrameListViewMusicLipSync::tbDeleteClick()
{
    FListBox->ItemDelete();
    // The deleted items are gone: the owner shows the line selected now.
    ListBoxClick();
}
void TFrameListViewMusicLipSync::tbUpClick() { FListBox->ItemUp(); }
void TFrameListViewMusicLipSync::tbDownClick() { FListBox->ItemDown(); }

void TFrameListViewMusicLipSync::ListBoxClick()
{
    const int i = ItemIndex();
    if (i < 0 || !FLipSyncs || i >= FLipSyncs->Count())
        return;
    DoListClick(FLipSyncs->GetLipSyncs(i));
}

void TFrameListViewMusicLipSync::DoListClick(TMusicLipSyncItem* LipSync)
{
    if (OnListClick)
        OnListClick(this, LipSync);
}

void TFrameListViewMusicLipSync::DragRequest(QStringList& FileNames)
{
    const int i = ItemIndex();
    if (i < 0 || !FLipSyncs || i >= FLipSyncs->Count() || !AliasManager)
        return;
    AliasManager->Clear();
    TAliasManagerScriptSong* song = AliasManager->AddSong();
    song->SetFileName(FMusicFileName);
    song->SetLipSync(FLipSyncs->GetLipSyncs(i));
    AliasManager->SaveToAlias();
    FileNames.append(AliasManager->FileName());
}

// TFrameMusicLipSync --------------------------------------------------------------------------

TFrameMusicLipSync::TFrameMusicLipSync(QWidget* AOwner)
    : QFrame(AOwner), FLipSyncs(std::make_unique<TMusicLipSyncList>())
{
    resize(400, 480);
    auto* layout = FillLayout(this);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setHandleWidth(6);
    Splitter1->setChildrenCollapsible(false);
    PanelList = new QWidget(Splitter1);
    auto* listLayout = NoMargins(new QVBoxLayout(PanelList));
    FFrameList = new TFrameListViewMusicLipSync(PanelList);
    listLayout->addWidget(FFrameList);
    auto* rest = new QWidget(Splitter1);
    auto* restLayout = NoMargins(new QVBoxLayout(rest));
    FPaneConfig = new TConfigPanel(rest);
    restLayout->addWidget(FPaneConfig);
    // The room below the settings says how the list is used.
    auto* blank = new QWidget(rest);
    restLayout->addWidget(blank, 1);
    new TGuideText(blank, QStringLiteral("トラックを選び、上の一覧の口パクをAviUtl2のタイムラインへドラッグしてください"));
    Splitter1->addWidget(PanelList);
    Splitter1->addWidget(rest);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({145, 480 - 145 - 6 - 41});
    layout->addWidget(Splitter1, 1);

    PanelLyric = new QWidget(this);
    PanelLyric->setFixedHeight(41);
    auto* lyricLayout = new QHBoxLayout(PanelLyric);
    lyricLayout->setContentsMargins(4, 4, 4, 4);
    EditLyric = new QLineEdit(PanelLyric);
    EditLyric->setReadOnly(true);
    lyricLayout->addWidget(EditLyric);
    layout->addWidget(PanelLyric);

    FFrameList->OnListClick = [this](QObject*, TMusicLipSyncItem* LipSync) { ShowItem(LipSync); };
    FPaneConfig->OnChange = [this](QObject*) { ConfigChange(); };
}

TFrameMusicLipSync::~TFrameMusicLipSync()
{
    FFrameList->OnListClick = nullptr;
    FPaneConfig->OnChange = nullptr;
    // The grid and the list box must not outlive the items they show.
    delete FFrameList;
    FFrameList = nullptr;
    delete FPaneConfig;
    FPaneConfig = nullptr;
}

void TFrameMusicLipSync::ShowList(const QString& ProjectFolder, TMusicProjectItem* Project, TSongData* SongData)
{
    FSongData = SongData;
    FPaneConfig->ShowConfig(nullptr);
    // Each project starts from its own file alone: a project without one
    // must not show (and on the next save take over) the items of the
    // project shown before. What the list still owes the project shown
    // before is written or kept for it, and a change still owed to this
    // project's file comes back.
    const QString file = MusicProjectPageFile(ProjectFolder, Project, QStringLiteral("LipSync.Ini"));
    ReadOwed(this, file, *FLipSyncs, [&] {
        FLipSyncs->Clear();
        FLipSyncs->SetFilename(file);
        if (!file.isEmpty())
            FLipSyncs->LoadFromFile();
    });
    if (FLipSyncs->Count() == 0)
        FLipSyncs->AddNew()->SetCaption(DefaultLipSyncCaption());

    TListViewRTTI* grid = FPaneConfig->ListView();
    grid->Clear();
    AddMusicTrackRow(grid);

    FFrameList->SetMusicFileName(Project ? Project->MusicIniFile() : QString());
    FFrameList->ShowList(FLipSyncs.get());
    if (FLipSyncs->Count() > 0) {
        FFrameList->SetItemIndex(0);
        ShowItem(FLipSyncs->GetLipSyncs(0));
    }
}

void TFrameMusicLipSync::ShowItem(TMusicLipSyncItem* LipSync)
{
    if (!LipSync)
        return;
    FPaneConfig->ShowConfig(LipSync);
    EditLyric->clear();
    if (!FSongData)
        return;
    const int t = FSongData->Tracks()->IndexOfTrack(LipSync->TrackIndex());
    if (t < 0)
        return;
    QString lyric;
    for (const TSongNoteItem* note : *FSongData->Tracks()->GetTracks(t)->Notes())
        lyric += note->Lyric();
    EditLyric->setText(lyric);
}

void TFrameMusicLipSync::ConfigChange()
{
    // Runs inside the grid's commit: a file that cannot be written stays
    // owed and is shown, never thrown into the event loop.
    SaveOrOwe(this, FLipSyncs->Filename(), *FLipSyncs);
    platform::Guarded("lip-sync settings", [this] {
        const int i = FFrameList->ItemIndex();
        if (i >= 0 && i < FLipSyncs->Count())
            ShowItem(FLipSyncs->GetLipSyncs(i));
    });
}
