/*
 * Implements the file pane of the explorer window: a tool bar, a view of one folder's files built
 * for the folder's style, and a grid below it for editing the selected file's settings. It keeps
 * an index of known folders, read from Folders.ini in the explorer data folder and written back
 * through the owed-save helpers, and takes each folder's item from it before a view is built.
 * ShowList is the entry point: it records folder and style, replaces the view, sets up the grid
 * rows and wires the view's events. Clicks load a file into the grid, and grid edits make the view
 * save; requests, zooms, clicks and changes go out through the frame's events.
 */
#include "explorer/FrameExplorerListView.h"

#include "controls/FillLayout.h"
#include "explorer/ExplorerListViewPicture.h"

#include "controls/FrameToolBarAction.h"
#include "controls/OwedSaves.h"
#include "platform/DebugOutput.h"

#include <QFile>
#include <QListView>
#include <QVBoxLayout>

using platform::clBtnFace;
using platform::clMoneyGreen;
using platform::clSkyBlue;

namespace {

// The colour of the fade and rotation rows in the grid.
constexpr platform::TColor clFade = 0xCBC0FF;
// Editor ids of the grid: text, Boolean drop-down, drop-down by index.
constexpr int EditText = 2;
constexpr int EditBool = 3;
constexpr int EditIndex = 5;

} // namespace

TFrameExplorerListView::TFrameExplorerListView(QWidget* AOwner)
    : QFrame(AOwner), FFolders(std::make_unique<TExplorerFolderList>())
{
    resize(411, 480);
    auto* outer = NoMargins(new QVBoxLayout(this));
    PanelBase = new QFrame(this);
    PanelBase->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelBase->setLineWidth(2);
    outer->addWidget(PanelBase);
    auto* layout = new QVBoxLayout(PanelBase);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);

    ImageList1 = new TImageList(this);
    ToolBar1 = NewPictureToolBar(PanelBase, ImageList1);
    using K = TToolBarActionKind;
    tbParent = AddToolBarActionButton(ToolBar1, K::taParent, QStringLiteral("親へ"),
                                      QStringLiteral("ひとつ上のフォルダを開く"), [this] { tbParentClick(); });
    ToolBar1->AddSeparator(8);
    tbUp = AddToolBarActionButton(ToolBar1, K::taUp, QStringLiteral("上へ"), QStringLiteral("上へ移動"),
                                  [this] { tbUpClick(); });
    tbDown = AddToolBarActionButton(ToolBar1, K::taDown, QStringLiteral("下へ"), QStringLiteral("下へ移動"),
                                    [this] { tbDownClick(); });
    tbZoomIn = AddToolBarActionButton(ToolBar1, K::taZoomIn, QStringLiteral("拡大"), QString(), [this] { tbZoomInClick(); });
    tbZoomOut =
        AddToolBarActionButton(ToolBar1, K::taZoomOut, QStringLiteral("縮小"), QString(), [this] { tbZoomOutClick(); });
    ToolBar1->AddSeparator(8);
    tbPaste = AddToolBarActionButton(ToolBar1, K::taPaste, QStringLiteral("貼付"),
                                     QStringLiteral("クリップボードから貼り付け"), [this] { tbPasteClick(); });
    layout->addWidget(ToolBar1);

    Splitter1 = new QSplitter(Qt::Vertical, PanelBase);
    Splitter1->setHandleWidth(5);
    Splitter1->setChildrenCollapsible(false);
    PanelExplorer = new QWidget(Splitter1);
    NoMargins(new QVBoxLayout(PanelExplorer));
    LabelReadFail = new QLabel(PanelExplorer);
    LabelReadFail->setWordWrap(true);
    LabelReadFail->hide();
    PanelExplorer->layout()->addWidget(LabelReadFail);
    PanelConfig = new QWidget(Splitter1);
    auto* configLayout = NoMargins(new QVBoxLayout(PanelConfig));
    Splitter1->addWidget(PanelExplorer);
    Splitter1->addWidget(PanelConfig);
    // When the frame grows, the view takes the extra height and the grid keeps its size.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    // 480 - 54 - 92 - 5 = 329 pixels go to the view and 92 to the grid; the 5 matches the handle
    // width set above.
    Splitter1->setSizes({480 - 54 - 92 - 5, 92});
    layout->addWidget(Splitter1, 1);

    const QString folder = ExplorerDataFolder();
    // Without a data folder the index file name stays empty.
    const QString folders = folder.isEmpty() ? QString() : folder + QStringLiteral("Folders.ini");
    // An index a closed window still owes comes back with what it owes.
    ReadOwed(this, folders, *FFolders, [&] {
        FFolders->SetFilename(folders);
        FFolders->LoadFromFile();
    });

    FListViewConfig = new TListViewRTTI(PanelConfig);
    configLayout->addWidget(FListViewConfig);
    FListViewConfig->SetItemHeight(24);
    // Every edit in the grid goes to ConfigDataChange.
    FListViewConfig->OnDataChange = [this](QObject*) { ConfigDataChange(); };
    // The grid stays hidden until a file of a style with settings is selected.
    PanelConfig->hide();
}

TFrameExplorerListView::~TFrameExplorerListView()
{
    // The grid's handler is cleared before the grid is deleted; the current view is deleted too.
    FListViewConfig->OnDataChange = nullptr;
    delete FListViewConfig;
    FListViewConfig = nullptr;
    delete FExplorer;
    FExplorer = nullptr;
}

void TFrameExplorerListView::ShowList(TExplorerHistItem* Hist)
{
    if (!Hist)
        return;
    // Folders are stored and compared in the form ExplorerWithTrailingDelimiter gives, the same
    // form DeleteHistItem looks them up in.
    const QString folder = ExplorerWithTrailingDelimiter(Hist->FFolderName);
    const int style = Hist->FStyle;
    // The same folder and style with a view already built rebuild nothing, so a repeated click
    // keeps selection and scroll position.
    if (FExplorer && folder == FFolder && style == FStyle)
        return;
    FFolder = folder;
    FStyle = style;
    TExplorerFolderItem* item = nullptr;
    platform::Guarded("ShowList", [&] {
        // The list file is read before FolderItemOf so that a change of list file can be noticed
        // below.
        const int known = FFolders->IndexOfFolderName(FFolder);
        const QString listFile = known >= 0 ? FFolders->Folders(known)->FFileName : QString();
        item = FFolders->FolderItemOf(FFolder);
        // The index is written when the folder is new to it or got a new
        // list file, or when it still owes an earlier change; a failure
        // stays owed and is shown once, and the folder is shown either way.
        if (item->FFileName != listFile || IsSaveOwed(FFolders->Filename()))
            SaveOrOwe(this, FFolders->Filename(), *FFolders);
    });
    // Without a folder item the current view is kept.
    if (!item)
        return;
    // The old view goes before the new one is made; the normal view also serves any style not
    // listed.
    delete FExplorer;
    FExplorer = nullptr;
    switch (FStyle) {
    case ExplorerStylePicture: {
        auto* view = new TExplorerListViewPicture(PanelExplorer);
        // Only the picture view reports zoom changes, passed on as OnZoomChange.
        view->OnZoomChange = [this](QObject*, int ZoomIndex) { ExplorerZoomChange(ZoomIndex); };
        FExplorer = view;
        break;
    }
    case ExplorerStyleSound:
        FExplorer = new TExplorerListViewSound(PanelExplorer);
        break;
    case ExplorerStyleAlias:
        FExplorer = new TExplorerListViewAlias(PanelExplorer);
        break;
    default:
        FExplorer = new TExplorerListViewNormal(PanelExplorer);
        break;
    }
    // The view is placed under LabelReadFail in PanelExplorer.
    PanelExplorer->layout()->addWidget(FExplorer);
    FExplorer->show();
    PanelConfig->hide();
    // The rows of the folder's style are set up even for an empty folder, so
    // a file that arrives later is edited with them.
    ShowConfigRows(FStyle);
    // A long folder fills after ShowList has returned: its first row is
    // selected then, unless the user has chosen one meanwhile.
    FExplorer->OnFilled = [this](QObject*) { SelectFirstRow(); };
    // A message from an earlier folder is hidden; the new view's handler shows one with the
    // failing folder.
    LabelReadFail->hide();
    FExplorer->OnReadFail = [this](QObject*, const QString& Folder) {
        LabelReadFail->setText(QStringLiteral("フォルダを読み込めませんでした。\n") + Folder);
        LabelReadFail->show();
    };
    // ShowList belongs to the templated view, so the view is tried against each of the four row
    // types and only the match is called.
    if (auto* v = dynamic_cast<TExplorerListView<TExplorerFileNormalItem>*>(FExplorer))
        v->ShowList(item);
    else if (auto* v = dynamic_cast<TExplorerListView<TExplorerFilePicturelItem>*>(FExplorer))
        v->ShowList(item);
    else if (auto* v = dynamic_cast<TExplorerListView<TExplorerFileSoundItem>*>(FExplorer))
        v->ShowList(item);
    else if (auto* v = dynamic_cast<TExplorerListView<TExplorerFileAliasItem>*>(FExplorer))
        v->ShowList(item);
    // The view that asks is replaced by the folder it asks for: the request
    // is carried out once the view's own handler has returned.
    FExplorer->OnFolderOpen = [this](QObject*, const QString& Folder) {
        QMetaObject::invokeMethod(this, [this, Folder] { DoFolderOpen(Folder); }, Qt::QueuedConnection);
    };
    // Clicks on the list and on its icon view both load the clicked file into the grid.
    connect(FExplorer, &QAbstractItemView::clicked, this, [this] { ExplorerClick(); });
    connect(FExplorer->IconView(), &QAbstractItemView::clicked, this, [this] { ExplorerClick(); });

    // Zoom is off for every style but pictures; a picture view starts at FPictureZoomIndex.
    tbZoomIn->setEnabled(false);
    tbZoomOut->setEnabled(false);
    if (FStyle == ExplorerStylePicture) {
        tbZoomIn->setEnabled(true);
        tbZoomOut->setEnabled(true);
        FExplorer->SetZoomIndex(FPictureZoomIndex);
    }
    // A folder shown anew starts at its first row, whatever the zoom step
    // or the selection did to the scroll position.
    FExplorer->scrollToTop();
    FExplorer->IconView()->scrollToTop();
}

void TFrameExplorerListView::SelectFirstRow()
{
    // Nothing happens without a view, for an empty folder, or when a row is already selected, so
    // the user's choice is never replaced.
    if (!FExplorer || FExplorer->Items()->Count() == 0 || FExplorer->ItemIndex() >= 0)
        return;
    FExplorer->SelectClear();
    FExplorer->Items()->Item(0)->SetSelected(true);
    FExplorer->Items()->Item(0)->SetFocused(true);
    // Only the styles above ExplorerStyleNormal up to ExplorerStyleAlias have grid rows, so only
    // they show the grid.
    if (FStyle > ExplorerStyleNormal && FStyle <= ExplorerStyleAlias) {
        TExplorerFileItem* row = GetFileItem(FStyle, 0);
        FListViewConfig->LoadFromObject(row);
        FListViewConfig->LoadFromObject(row);
        PanelConfig->show();
    }
}

void TFrameExplorerListView::ShowConfigRows(int Style)
{
    // The grid is emptied first; the normal style and any unknown one get no rows, and the width
    // is set for every style.
    FListViewConfig->Clear();
    switch (Style) {
    case ExplorerStyleSound:
        ShowSoundItemConfig();
        break;
    case ExplorerStylePicture:
        ShowPictureItemConfig();
        break;
    case ExplorerStyleAlias:
        ShowAliasItemConfig();
        break;
    default:
        break;
    }
    FListViewConfig->SetFixedWidth(100);
}

void TFrameExplorerListView::ShowSoundItemConfig()
{
    TListViewRTTI* g = FListViewConfig;
    // FileName and Name get edit type 0, unlike the EditText, EditBool and EditIndex ids of the
    // rows added below.
    g->GetRTTINames(QStringLiteral("FileName"))->SetEditType(0);
    g->GetRTTINames(QStringLiteral("Name"))->SetEditType(0);
    g->AddCaption(QStringLiteral("Volume"), QStringLiteral("音量"), QStringLiteral("音声ファイルの音量を設定"), clSkyBlue, EditText);
    g->AddCaption(QStringLiteral("Pan"), QStringLiteral("位置"), QStringLiteral("再生位置（左右バランス）を設定"), clMoneyGreen,
                  EditText);
    g->AddCaption(QStringLiteral("PlaySpeed"), QStringLiteral("早さ"), QStringLiteral("音声の再生速度"), clBtnFace, EditText);
    TListViewRowItem* loop =
        g->AddCaption(QStringLiteral("PlayLoop"), QStringLiteral("ループ"), QStringLiteral("音声のループ設定"), clBtnFace, EditBool);
    loop->Strings().Add(QStringLiteral("しない"));
    loop->Strings().Add(QStringLiteral("する"));
    g->AddCaption(QStringLiteral("Track"), QStringLiteral("トラック"), QString(), clBtnFace, EditText);
    // The four fade choices are added in order, so with EditIndex the stored value is the choice's
    // position, 0 to 3.
    TListViewRowItem* fade = g->AddCaption(QStringLiteral("FadeMode"), QStringLiteral("フェード種類"),
                                           QStringLiteral("フェードインフェードアウトを設定"), clFade, EditIndex);
    for (const char* text : {"しない", "フェードイン", "フェードアウト", "フェードインアウト"})
        fade->Strings().Add(QString::fromUtf8(text));
    g->AddCaption(QStringLiteral("FadeIn"), QStringLiteral("フェードイン(秒)"), QStringLiteral("フェードイン時間を設定"), clFade,
                  EditText);
    g->AddCaption(QStringLiteral("FadeOut"), QStringLiteral("フェードアウト(秒)"), QStringLiteral("フェードアウト時間を設定"),
                  clFade, EditText);
}

void TFrameExplorerListView::ShowPictureItemConfig()
{
    TListViewRTTI* g = FListViewConfig;
    for (const char* name : {"FileName", "Name", "Group"})
        g->GetRTTINames(QString::fromLatin1(name))->SetEditType(0);
    // Each entry becomes a text row with no hint, in the order listed.
    struct TRow { const char* Name; const char* Caption; platform::TColor Color; };
    const TRow rows[] = {
        {"X", "X", clSkyBlue},
        {"Y", "Y", clSkyBlue},
        {"Z", "Z", clSkyBlue},
        {"CenterX", "中心X", clMoneyGreen},
        {"CenterY", "中心Y", clMoneyGreen},
        {"CenterZ", "中心Z", clMoneyGreen},
        {"RotateX", "X軸回転", clFade},
        {"RotateY", "Y軸回転", clFade},
        {"RotateZ", "Z軸回転", clFade},
        {"Scale", "拡大率", clSkyBlue},
        {"AspectRatio", "縦横比", clSkyBlue},
        {"Transparent", "透明度", clSkyBlue},
        {"BlendMode", "合成モード", clBtnFace},
    };
    for (const TRow& r : rows)
        g->AddCaption(QString::fromLatin1(r.Name), QString::fromUtf8(r.Caption), QString(), r.Color, EditText);
}

void TFrameExplorerListView::ShowAliasItemConfig()
{
    TListViewRTTI* g = FListViewConfig;
    g->GetRTTINames(QStringLiteral("FileName"))->SetEditType(0);
    g->GetRTTINames(QStringLiteral("Name"))->SetEditType(0);
    // The alias row has no Text property: the row shows no value and keeps
    // nothing typed into it.
    g->AddCaption(QStringLiteral("Text"), QStringLiteral("テキスト"), QStringLiteral("オブジェクトのテキスト設定"), clSkyBlue,
                  EditText);
}

void TFrameExplorerListView::DeleteHistItem(const QString& HistFolderName)
{
    platform::Guarded("DeleteHistItem", [&] {
        // An unknown folder leaves the index and the files untouched.
        const int i = FFolders->IndexOfFolderName(ExplorerWithTrailingDelimiter(HistFolderName));
        if (i < 0)
            return;
        const QString listFile = ExplorerListFilePath(FFolders->Folders(i)->FFileName);
        // Forgotten on purpose: rows still owed to it are never written.
        if (!listFile.isEmpty())
            DropOwedSaves(listFile);
        // The list file is removed only when it exists; then the folder leaves the index and the
        // index is saved or owed.
        if (!listFile.isEmpty() && QFile::exists(listFile))
            QFile::remove(listFile);
        FFolders->Delete(i);
        SaveOrOwe(this, FFolders->Filename(), *FFolders);
    });
}

TExplorerFileItem* TFrameExplorerListView::GetFileItem(int Style, int Index) const
{
    // The view must be of the row type that matches Style; otherwise the result is nullptr.
    switch (Style) {
    case ExplorerStylePicture:
        if (auto* v = dynamic_cast<TExplorerListView<TExplorerFilePicturelItem>*>(FExplorer))
            return v->Files(Index);
        break;
    case ExplorerStyleSound:
        if (auto* v = dynamic_cast<TExplorerListView<TExplorerFileSoundItem>*>(FExplorer))
            return v->Files(Index);
        break;
    case ExplorerStyleAlias:
        if (auto* v = dynamic_cast<TExplorerListView<TExplorerFileAliasItem>*>(FExplorer))
            return v->Files(Index);
        break;
    default:
        if (auto* v = dynamic_cast<TExplorerListView<TExplorerFileNormalItem>*>(FExplorer))
            return v->Files(Index);
        break;
    }
    return nullptr;
}

void TFrameExplorerListView::tbParentClick()
{
    // Each tool-bar button does nothing while no view is built.
    if (FExplorer)
        FExplorer->OpenParentFolder();
}

void TFrameExplorerListView::tbUpClick()
{
    if (FExplorer)
        FExplorer->ItemUp();
}

void TFrameExplorerListView::tbDownClick()
{
    if (FExplorer)
        FExplorer->ItemDown();
}

void TFrameExplorerListView::tbZoomInClick()
{
    if (FExplorer)
        FExplorer->ZoomIn();
}

void TFrameExplorerListView::tbZoomOutClick()
{
    if (FExplorer)
        FExplorer->ZoomOut();
}

void TFrameExplorerListView::tbPasteClick()
{
    if (FExplorer)
        FExplorer->ItemPaste();
}

void TFrameExplorerListView::ExplorerClick()
{
    if (!FExplorer)
        return;
    const int i = FExplorer->ItemIndex();
    TExplorerFileItem* row = nullptr;
    // With no row selected (-1) there is no file, and neither the grid nor OnListClick reacts.
    platform::Guarded("ExplorerClick", [&] { row = i < 0 ? nullptr : GetFileItem(FStyle, i); });
    if (!row)
        return;
    FListViewConfig->LoadFromObject(row);
    // The grid is loaded for any style but shown only for styles with settings.
    if (FStyle > ExplorerStyleNormal && FStyle <= ExplorerStyleAlias)
        PanelConfig->show();
    DoListClick(row);
}

void TFrameExplorerListView::ConfigDataChange()
{
    // The view saves first, then OnDataChange fires.
    if (FExplorer)
        FExplorer->Save();
    DoDataChange();
}

void TFrameExplorerListView::ExplorerZoomChange(int ZoomIndex)
{
    if (OnZoomChange)
        OnZoomChange(this, ZoomIndex);
}

void TFrameExplorerListView::AlignColumns()
{
    // The view aligns its column 0 and the grid its column 1; this reruns on every resize.
    if (FExplorer)
        FExplorer->ColumnAlign(0);
    FListViewConfig->ColumnAlign(1);
}

void TFrameExplorerListView::resizeEvent(QResizeEvent* event)
{
    // The base handles the resize before the columns are aligned to the new size.
    QFrame::resizeEvent(event);
    AlignColumns();
}

void TFrameExplorerListView::DoListClick(TExplorerFileItem* Item)
{
    if (OnListClick)
        OnListClick(this, Item);
}

void TFrameExplorerListView::DoFolderOpen(const QString& AFolder)
{
    if (OnFolderOpen)
        OnFolderOpen(this, AFolder);
}

void TFrameExplorerListView::DoStyleChange()
{
    if (OnStyleChange)
        OnStyleChange(this);
}

void TFrameExplorerListView::DoDataChange()
{
    if (OnDataChange)
        OnDataChange(this);
}
