#include "character/FormChara.h"

#include "host/ToolTitles.h"
#include "platform/DebugOutput.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

bool CharaOpen = false;

TFormChara::TFormChara(QObject* AOwner)
    : TFormCharaBase(AOwner, std::make_unique<TFormCharaBound>(), QStringLiteral("Dress"),
                     QStringLiteral("DressWindow.ini"), CharaOpen)
{
    setWindowTitle(CharaWindowTitle);
    // A sizeable tool window that stays on top.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    resize(448, 478);
    // Narrower, the costume bar wraps into more rows than leave the costume
    // list three rows of its pictures.
    SetSmallestSize(QSize(424, 478));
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
    CreateModels();

    QBoxLayout* layout = NewWindowLayout();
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
    FTBarManager = std::make_unique<TToolBarPanelManager>();
    for (QFrame* page : {PanelPSD, PanelFace, PanelEmpty}) {
        pageLayout->addWidget(page, 1);
        FTBarManager->AddPanel(page);
    }
    // A page left in edit mode would keep its preview window while the
    // other page changes the shared picture.
    FTBarManager->OnChange = [this](QObject*, qint32) {
        platform::Guarded("TFormChara.PageChange", [this] {
            FFramePSD->ViewChange(false);
            FFrameFace->ViewChange(false);
        });
    };

    CreateFrames();
    FFrameList->OnElementReLoad = [this](QObject*) { FTBarManager->Activate(cpFace); };
    FFramePSD = new TFrameListViewCharaPSD(PanelPSD);
    PanelPSD->layout()->addWidget(FFramePSD);
    FFramePSD->SetPsdImage(FPsdImage.get());
    FFramePSD->SetOnZoomChange([this](QObject*, int ZoomIndex) { FormBound().SetPSDZoomIndex(ZoomIndex); });
    AttachDrop();
}

void TFormChara::FormDestroy()
{
    FDrop.reset();
    // The pages show the lists and the picture: they go first, told nothing
    // more by the window nor telling it anything.
    FTBarManager->OnChange = nullptr;
    FFramePSD->SetOnZoomChange(nullptr);
    delete FFramePSD;
    FFramePSD = nullptr;
    FreeCharaParts();
    FTBarManager.reset();
}

void TFormChara::FormShow()
{
    // Binding the page buttons opens the first page, "立ち絵".
    FTBarManager->Attach(ToolBar1);
    TFormCharaBase::FormShow();
}

void TFormChara::ShowPages(const QString& FileName, bool Opened)
{
    FFramePSD->SetZoomIndex(FormBound().PSDZoomIndex());
    FFramePSD->ShowList(FileName, Opened ? FCharaPSDs.get() : nullptr, Opened ? FElements.get() : nullptr);
    FFramePSD->setEnabled(Opened);
    TFormCharaBase::ShowPages(FileName, Opened);
}
