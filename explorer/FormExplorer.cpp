#include "explorer/FormExplorer.h"

#include "controls/FillLayout.h"
#include "controls/OwedSaveMarkLine.h"
#include "controls/OwedSaves.h"
#include "explorer/ExplorerFolderList.h"
#include "explorer/ExplorerListView.h"
#include "host/ToolTitles.h"
#include "persistence/AppFolder.h"
#include "platform/DebugOutput.h"
#include "platform/KnownFolders.h"

#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>

bool ExplorerOpen = false;

TFormExplorer::TFormExplorer(QObject* AOwner)
    : TToolForm(AOwner, std::make_unique<TFormExplorerBound>(), QStringLiteral("Explorer"),
                QStringLiteral("ExplorerWindow.ini"), ExplorerOpen),
      FBound(static_cast<TFormExplorerBound*>(&TToolForm::Bound()))
{
    setWindowTitle(ExplorerWindowTitle);
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    SetDesignFont(QStringLiteral("Segoe UI"), 12);
    resize(399, 441);
    FormCreate();
    // The history keeps its height: its tool bar stays in one row, since a
    // second row would lie under the history list.
    SetSmallestSize(QSize(std::max(260, FFrameHist->ToolBar1->sizeHint().width()), 240));
}

void TFormExplorer::FormCreate()
{
    // The window base has fixed the data folder and named the bounds' file.
    const QString folder = ExplorerDataFolder();
    FHists = std::make_unique<TExplorerHistList>();
    const QString hists = folder.isEmpty() ? QString() : folder + QStringLiteral("ExplorerHist.Ini");
    // A history a closed window still owes comes back with what it owes.
    ReadOwed(this, hists, *FHists, [&] {
        FHists->SetFilename(hists);
        platform::Guarded("FormCreate", [this] { FHists->LoadFromFile(); });
    });

    auto* layout = FillLayout(this);
    PanelHist = new QFrame(this);
    PanelHist->setFrameStyle(QFrame::NoFrame);
    PanelHist->setFixedHeight(129);
    auto* histLayout = NoMargins(new QVBoxLayout(PanelHist));
    layout->addWidget(PanelHist);

    FFrameHist = new TFrameExplorerHist(PanelHist);
    histLayout->addWidget(FFrameHist);
    // The window's own icon: the folder of the history's open button.
    setWindowIcon(QIcon(QPixmap::fromImage(FFrameHist->ImageList1->Image(0))));
    FFrameHist->OnListClick = [this](QObject* Sender, const QString& FolderName) { HistListClick(Sender, FolderName); };
    FFrameHist->OnStyleChange = [this](QObject* Sender, const QString& FolderName, int Style) {
        HistStyleChange(Sender, FolderName, Style);
    };
    FFrameHist->OnListDelete = [this](QObject* Sender, const QString& FolderName) { HistListDelete(Sender, FolderName); };
    FFrameHist->OnFolderOpen = [this](QObject* Sender, const QString& Folder) { ExplorerFolderOpen(Sender, Folder); };

    FFrameExplorer = new TFrameExplorerListView(this);
    layout->addWidget(FFrameExplorer, 1);
    LabelStatus = NewOwedSaveMarkLine(this);
    layout->addWidget(LabelStatus);
    // Clicks and edits of the pane's rows need nothing of the window.
    FFrameExplorer->OnListClick = nullptr;
    FFrameExplorer->OnDataChange = nullptr;
    FFrameExplorer->OnStyleChange = [this](QObject* Sender) { ExplorerStyleChange(Sender); };
    FFrameExplorer->OnZoomChange = [this](QObject* Sender, int ZoomIndex) { ExplorerZoomChange(Sender, ZoomIndex); };
    FFrameExplorer->OnFolderOpen = [this](QObject* Sender, const QString& Folder) { ExplorerFolderOpen(Sender, Folder); };

    TimerDandD = new QTimer(this);
    TimerDandD->setSingleShot(false);
    TimerDandD->setInterval(DropPauseMs);
    connect(TimerDandD, &QTimer::timeout, this, [this] { platform::Guarded("TimerDandDTimer", [this] { TimerDandDTimer(); }); });

    FDrop = std::make_unique<TDropFile>();
    FDrop->OnDropReceived = [this](QObject* Sender, QWidget* Control, const QStringList& FileNames) {
        platform::Guarded("DropReceived", [&] { DropReceived(Sender, Control, FileNames); });
    };
    FDrop->Attach(this);
}

TFormExplorer::~TFormExplorer()
{
    // The frames hold the history: they go first, the history after them.
    FDrop.reset();
    delete FFrameHist;
    FFrameHist = nullptr;
    delete FFrameExplorer;
    FFrameExplorer = nullptr;
    FHists.reset();
}

void TFormExplorer::SaveHists()
{
    SaveOrOwe(this, FHists->Filename(), *FHists);
}

void TFormExplorer::FormShow()
{
    // Nothing the window writes as it opens is the user's change.
    const TOwedOpeningSaves opening;
    TToolForm::FormShow();
    platform::Guarded("FormShow", [this] {
        if (FHists->Count() == 0) {
            const QString pictures = platform::PicturesFolder();
            // Kept as an alias folder, so that the "Alias" folder is not
            // added beside it.
            if (TExplorerHistItem* item = pictures.isEmpty() ? nullptr : FHists->AddHist(pictures))
                item->FStyle = ExplorerStyleAlias;
            SaveHists();
        }
        if (FHists->IndexOfStyle(ExplorerStyleAlias) == -1) {
            // The folder of copied objects enters as an alias folder whatever
            // it holds: a guess from its names would make an empty one a
            // normal folder, added at the top again at every show.
            if (TExplorerHistItem* item = FHists->AddHist(GetAppSubFolder(QStringLiteral("Alias"))))
                item->FStyle = ExplorerStyleAlias;
            SaveHists();
        }
    });
    FFrameHist->ShowList(FHists.get());
    FFrameExplorer->SetPictureZoomIndex(FBound->PictureZoomIndex());
    if (FHists->Count() > 0)
        FFrameExplorer->ShowList(FHists->Hists(0));
}

void TFormExplorer::FormClose(TCloseAction& Action)
{
    // Clears the open flag, stores the bounds with the zoom step and frees
    // the window.
    TToolForm::FormClose(Action);
}

void TFormExplorer::PauseDrops()
{
    TimerDandD->stop();
    TimerDandD->start();
    FDandDDisable = true;
}

void TFormExplorer::HistListClick(QObject*, const QString& FolderName)
{
    PauseDrops();
    const int i = FHists->IndexOfFolderName(FolderName);
    if (i >= 0)
        FFrameExplorer->ShowList(FHists->Hists(i));
}

void TFormExplorer::HistStyleChange(QObject*, const QString& FolderName, int Style)
{
    PauseDrops();
    const int i = FHists->IndexOfFolderName(FolderName);
    if (i < 0)
        return;
    TExplorerHistItem* entry = FHists->Hists(i);
    entry->FStyle = Style;
    SaveHists();
    FFrameHist->ViewList();
    FFrameExplorer->ShowList(entry);
}

void TFormExplorer::HistListDelete(QObject*, const QString& FolderName)
{
    FFrameExplorer->DeleteHistItem(FolderName);
}

void TFormExplorer::ExplorerFolderOpen(QObject*, const QString& Folder)
{
    OpenFolder(Folder);
}

void TFormExplorer::ExplorerZoomChange(QObject*, int ZoomIndex)
{
    FBound->SetPictureZoomIndex(ZoomIndex);
}

void TFormExplorer::ExplorerStyleChange(QObject*)
{
    SaveHists();
}

void TFormExplorer::TimerDandDTimer()
{
    TimerDandD->stop();
    FDandDDisable = false;
}

void TFormExplorer::DropReceived(QObject*, QWidget*, const QStringList& FileNames)
{
    if (FDandDDisable)
        return;
    const QString name = FileNames.isEmpty() ? QString() : FileNames.first();
    const QString fileName = name.mid(name.lastIndexOf(u'/') + 1);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot >= 0 && fileName.mid(dot) == QStringLiteral(".object"))
        return;
    const QFileInfo info(name);
    QString folder;
    if (!name.isEmpty() && info.isDir())
        folder = name;
    else if (!name.isEmpty() && info.exists()) {
        // The file's folder as the name gives it, with its trailing "/".
        const qsizetype slash = name.lastIndexOf(u'/');
        folder = slash >= 0 ? name.left(slash + 1) : ExplorerWithTrailingDelimiter(info.absolutePath());
    }
    OpenFolder(folder);
}

void TFormExplorer::OpenFolder(const QString& Folder)
{
    if (Folder.isEmpty())
        return;
    const int known = FHists->IndexOfFolderName(Folder);
    if (known >= 0) {
        TExplorerHistItem* entry = FHists->Hists(known);
        FFrameHist->SetSelectFolder(entry->FFolderName);
        FFrameExplorer->ShowList(entry);
        return;
    }
    FHists->AddHist(Folder);
    SaveHists();
    FFrameHist->ShowList(FHists.get());
    const int i = FHists->IndexOfFolderName(Folder);
    if (i >= 0)
        FFrameExplorer->ShowList(FHists->Hists(i));
}
