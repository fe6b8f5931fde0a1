#include "character/FormChara.h"

#include "character/CharaWindowOpen.h"
#include "host/ToolTitles.h"
#include "persistence/AppFolder.h"
#include "platform/DebugOutput.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

bool CharaOpen = false;

namespace {

// A frame without a border whose contents fill it, laid out by Layout.
QFrame* NewPanel(QWidget* Parent, const char* Name, QBoxLayout* Layout)
{
    auto* panel = new QFrame(Parent);
    panel->setObjectName(QLatin1String(Name));
    panel->setFrameStyle(QFrame::NoFrame);
    panel->setLayout(Layout);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    return panel;
}

} // namespace

TFormChara::TFormChara(QObject* AOwner)
    : TToolForm(AOwner, std::make_unique<TFormCharaBound>(), QStringLiteral("Dress"),
                QStringLiteral("DressWindow.ini"), CharaOpen)
{
    setWindowTitle(CharaWindowTitle);
    // A sizeable tool window that stays on top.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    resize(448, 478);
    FormCreate();
}

TFormChara::~TFormChara()
{
    FormDestroy();
}

TFormCharaBound& TFormChara::FormBound() const
{
    return static_cast<TFormCharaBound&>(Bound());
}

void TFormChara::FormCreate()
{
    // The window base has fixed the data folder and named the bounds' file.
    FCharaPSDs = std::make_unique<TCharaPSDList>();
    FFaces = std::make_unique<TCharaFaceList>();
    FElements = std::make_unique<TPSDElementList>();
    FPsdImage = std::make_unique<TPSDImageAviUtl2>();
    FCharas = std::make_unique<TCharaList>();
    FCharas->SetFilename(GetAppFilePath(QStringLiteral("PSD"), QStringLiteral("PSDList.Ini")));
    platform::Guarded("TFormChara.FormCreate", [this] { FCharas->LoadFromFile(); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The window takes any size the user or its window file gives it.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    PanelSelect = NewPanel(this, "PanelSelect", new QVBoxLayout);
    PanelSelect->setFixedWidth(129);
    layout->addWidget(PanelSelect);
    auto* pageLayout = new QVBoxLayout;
    PanelPage = NewPanel(this, "PanelPage", pageLayout);
    layout->addWidget(PanelPage, 1);

    PanelToolBar = NewPanel(PanelPage, "PanelToolBar", new QHBoxLayout);
    ToolBar1 = new TToolBar(PanelToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->SetButtonWidth(43);
    ToolBar1->SetButtonHeight(23);
    ToolBar1->SetShowCaptions(true);
    ToolBar1->SetAutoSize(true);
    PanelToolBar->layout()->addWidget(ToolBar1);
    pageLayout->addWidget(PanelToolBar);
    ToolButton1 = new TToolButton(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->SetCaption(QStringLiteral("立ち絵"));
    ToolButton1->SetToolBar(ToolBar1, 1 << 24);
    ToolButton2 = new TToolButton(ToolBar1);
    ToolButton2->setObjectName(QStringLiteral("ToolButton2"));
    ToolButton2->SetCaption(QStringLiteral("表情"));
    ToolButton2->SetToolBar(ToolBar1, 1 << 24);

    PanelPSD = NewPanel(PanelPage, "PanelPSD", new QVBoxLayout);
    PanelFace = NewPanel(PanelPage, "PanelFace", new QVBoxLayout);
    PanelEmpty = NewPanel(PanelPage, "PanelEmpty", new QVBoxLayout);
    for (QFrame* page : {PanelPSD, PanelFace, PanelEmpty})
        pageLayout->addWidget(page, 1);

    FTBarManager = std::make_unique<TToolBarPanelManager>();
    for (QFrame* page : {PanelPSD, PanelFace, PanelEmpty})
        FTBarManager->AddPanel(page);
    // A page left in edit mode would keep its preview window and its
    // remembered layers while another page changes the shared picture.
    FTBarManager->OnChange = [this](QObject*, qint32) {
        platform::Guarded("TFormChara.PageChange", [this] {
            FFramePSD->ViewChange(false);
            FFrameFace->ViewChange(false);
        });
    };

    FFrameList = new TFrameListViewChara(PanelSelect);
    PanelSelect->layout()->addWidget(FFrameList);
    FFrameList->SetThumbnailSize(64, 64);
    FFrameList->SetPSDImage(FPsdImage.get());
    FFrameList->OnListClick = [this](QObject* Sender, TCharaItem* Chara) { OpenChara(Sender, Chara); };
    FFrameList->OnElementReLoad = [this](QObject*) { FTBarManager->Activate(cpFace); };

    FFramePSD = new TFrameListViewCharaPSD(PanelPSD);
    PanelPSD->layout()->addWidget(FFramePSD);
    FFramePSD->SetPsdImage(FPsdImage.get());
    FFramePSD->SetOnZoomChange([this](QObject*, int ZoomIndex) { FormBound().SetPSDZoomIndex(ZoomIndex); });

    FFrameFace = new TFrameListViewFace(PanelFace);
    PanelFace->layout()->addWidget(FFrameFace);
    FFrameFace->SetPsdImage(FPsdImage.get());
    FFrameFace->SetOnZoomChange([this](QObject*, int ZoomIndex) { FormBound().SetFaceZoomIndex(ZoomIndex); });
    FFrameFace->OnChange = [](QObject*) {};

    FDrop = std::make_unique<TDropFile>();
    FDrop->OnDropReceived = [this](QObject* Sender, QWidget* Control, const QStringList& FileNames) {
        DropReceived(Sender, Control, FileNames);
    };
    FDrop->Attach(this);
}

void TFormChara::FormDestroy()
{
    FDrop.reset();
    // The frames show the lists and the picture: they go first, told
    // nothing more by the window nor telling it anything.
    FTBarManager->OnChange = nullptr;
    FFrameList->OnListClick = nullptr;
    FFrameList->OnElementReLoad = nullptr;
    FFramePSD->SetOnZoomChange(nullptr);
    FFrameFace->SetOnZoomChange(nullptr);
    FFrameFace->OnChange = nullptr;
    delete FFrameList;
    FFrameList = nullptr;
    delete FFramePSD;
    FFramePSD = nullptr;
    delete FFrameFace;
    FFrameFace = nullptr;
    FElements.reset();
    FFaces.reset();
    FCharaPSDs.reset();
    FPsdImage.reset();
    FCharas.reset();
    FTBarManager.reset();
}

void TFormChara::FormShow()
{
    TToolForm::FormShow();
    // Binding the page buttons opens the first page, "立ち絵".
    FTBarManager->Attach(ToolBar1);
    FFrameList->ShowList(FCharas.get());
    if (FCharas->Count() > 0) {
        FFrameList->SetItemIndex(0);
        OpenChara(this, FCharas->PSDs(0));
    }
}

void TFormChara::FormClose(TCloseAction& Action)
{
    TToolForm::FormClose(Action);
}

void TFormChara::DropReceived(QObject*, QWidget*, const QStringList& FileNames)
{
    platform::Guarded("TFormChara.DropReceived", [&] {
        if (!FFrameList->DropANMFiles(FileNames) || FCharas->Count() == 0)
            return;
        FFrameList->SetItemIndex(0);
        OpenChara(this, FCharas->PSDs(0));
    });
}

void TFormChara::OpenChara(QObject*, TCharaItem* Chara)
{
    platform::Guarded("TFormChara.OpenChara", [&] {
        if (!Chara)
            return;
        const QString failure =
            LoadCharaModels(*Chara, {FPsdImage.get(), FCharaPSDs.get(), FFaces.get(), FElements.get()});
        FFrameList->ShowStatus(failure);
        const bool opened = failure.isEmpty();
        const QString fileName = opened ? Chara->FileName() : QString();
        FFramePSD->SetZoomIndex(FormBound().PSDZoomIndex());
        FFramePSD->ShowList(fileName, opened ? FCharaPSDs.get() : nullptr, opened ? FElements.get() : nullptr);
        FFrameFace->SetZoomIndex(FormBound().FaceZoomIndex());
        FFrameFace->ShowList(fileName, opened ? FFaces.get() : nullptr);
        FFramePSD->setEnabled(opened);
        FFrameFace->setEnabled(opened);
    });
}
