#include "character/FrameCharaPSDEdit.h"

#include "character/PSDImageAviUtl2.h"
#include "controls/FillLayout.h"
#include "platform/DebugOutput.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {

template <class TPage>
TPage* AddPage(QVBoxLayout* Layout, QWidget*& Panel, const char* Name)
{
    // A page taller than the room the window leaves it scrolls, so that no
    // control ends up below the window's edge; with room to spare it fills
    // the panel.
    auto* scroller = new QScrollArea(Layout->parentWidget());
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    Panel = scroller;
    Panel->setObjectName(QString::fromLatin1(Name));
    Panel->hide();
    auto* page = new TPage(Panel);
    scroller->setWidget(page);
    Layout->addWidget(Panel, 1);
    return page;
}

} // namespace

TFrameCharaPSDEdit::TFrameCharaPSDEdit(QWidget* AOwner) : QFrame(AOwner)
{
    resize(640, 480);
    QVBoxLayout* layout = FillLayout(this);

    PanelToolBar = new QWidget(this);
    PanelToolBar->setObjectName(QStringLiteral("PanelToolBar"));
    ToolBar1 = new TToolBar(PanelToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->SetAutoSize(true);
    ToolBar1->SetButtonHeight(23);
    ToolBar1->SetButtonWidth(81);
    ToolBar1->SetShowCaptions(true);
    ToolButton1 = ToolBar1->AddButton(QStringLiteral("服装"));
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton3 = ToolBar1->AddButton(QStringLiteral("目パチ・口パク"));
    ToolButton3->setObjectName(QStringLiteral("ToolButton3"));
    tbAnime = ToolBar1->AddButton(QStringLiteral("アニメーション"));
    tbAnime->setObjectName(QStringLiteral("tbAnime"));
    ToolButton4 = ToolBar1->AddButton(QStringLiteral("設定"));
    ToolButton4->setObjectName(QStringLiteral("ToolButton4"));
    FillLayout(PanelToolBar)->addWidget(ToolBar1);
    layout->addWidget(PanelToolBar);

    FTBarManager = std::make_unique<TToolBarPanelManager>();
    FTBarManager->OnChange = [this](QObject*, qint32 Index) {
        platform::Guarded("costume editor page", [&] { TBarManagerChange(Index); });
    };

    FFrameDress = AddPage<TFrameCharaPSDDress>(layout, PanelDress, "PanelDress");
    FFrameLipTalk = AddPage<TFrameCharaPSDLipTalk>(layout, PanelLipTalk, "PanelLipTalk");
    FFrameAnime = AddPage<TFrameCharaPSDAnime>(layout, PanelAnime, "PanelAnime");
    FFrameConfig = AddPage<TFrameCharaPSDConfig>(layout, PanelConfig, "PanelConfig");

    FFrameDress->OnChange = [this](QObject*) { PageChange(); };
    FFrameConfig->OnChange = [this](QObject*) { PageChange(); };
    FFrameLipTalk->OnChange = [this](QObject*) { DoDataChange(); };
    FFrameAnime->OnChange = [this](QObject*) { DoDataChange(); };
    FFrameLipTalk->OnListClick = [this](QObject*) { PageListClick(); };
    FFrameAnime->OnListClick = [this](QObject*) { PageListClick(); };
    FFrameLipTalk->SetViewing(&FViewing);
    FFrameAnime->SetViewing(&FViewing);
    // Qt paints every widget through a back buffer already: nothing to turn
    // on for flicker-free drawing.
}

TFrameCharaPSDEdit::~TFrameCharaPSDEdit()
{
    // The owner may be partly freed already: nobody is told of anything.
    // The picture was never changed for viewing, so nothing is put back.
    OnChange = nullptr;
    OnDataChange = nullptr;
    OnPreview = nullptr;
    OnEditCancel = nullptr;
    FTBarManager->OnChange = nullptr;

    FFrameDress->OnChange = nullptr;
    FFrameConfig->OnChange = nullptr;
    FFrameLipTalk->OnChange = nullptr;
    FFrameAnime->OnChange = nullptr;
    FFrameLipTalk->OnListClick = nullptr;
    FFrameAnime->OnListClick = nullptr;
    delete FFrameConfig;
    FFrameConfig = nullptr;
    delete FFrameAnime;
    FFrameAnime = nullptr;
    delete FFrameLipTalk;
    FFrameLipTalk = nullptr;
    delete FFrameDress;
    FFrameDress = nullptr;
    FTBarManager.reset();
}

void TFrameCharaPSDEdit::ShowPSD(TCharaPSDItem* Psd, TPSDElementList* Elements)
{
    FConfig = Psd;
    FElements = Elements;
    FViewing.End();

    // Adding the first panel opens page 0; with no viewing under way that
    // reports nothing.
    FTBarManager->Clear();
    FTBarManager->Attach(ToolBar1);
    for (QWidget* panel : {PanelDress, PanelLipTalk, PanelAnime, PanelConfig})
        FTBarManager->AddPanel(panel);

    View();
    // The animation page is filled when it opens; until then it lets go of
    // the costume and elements before, which may be freed.
    FFrameAnime->ShowConfig(nullptr, nullptr);
}

void TFrameCharaPSDEdit::View()
{
    FFrameDress->ShowDress(FConfig);
    FFrameLipTalk->ShowConfig(FConfig, FElements);
    FFrameConfig->ShowItem(FConfig);
}

void TFrameCharaPSDEdit::SetPsdImage(TPSDImageAviUtl2* Value)
{
    FPsdImage = Value;
    FViewing.SetPicture(Value);
    FFrameDress->SetPsdImage(Value);
}

void TFrameCharaPSDEdit::TBarManagerChange(int Index)
{
    if (Index == 1 || Index == 2) {
        // Between the two viewing pages the viewing goes on: what one page
        // showed, the other shows too.
        FViewing.Begin();
    } else if (FViewing.Shown()) {
        // The costume is shown again; it never changed, so nothing is put
        // back and nothing is stored.
        FViewing.End();
        DoPreview();
    }
    if (Index == 2)
        FFrameAnime->ShowConfig(FConfig, FElements);
}

void TFrameCharaPSDEdit::PageChange()
{
    if (FPsdImage && FConfig)
        FPsdImage->ApplyFlip(FConfig->Base()->Inversion());
    DoChange();
}

void TFrameCharaPSDEdit::PageListClick()
{
    DoPreview();
}

void TFrameCharaPSDEdit::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TFrameCharaPSDEdit::DoPreview()
{
    if (OnPreview)
        OnPreview(this);
}

void TFrameCharaPSDEdit::DoEditCancel()
{
    if (OnEditCancel)
        OnEditCancel(this);
}

void TFrameCharaPSDEdit::DoDataChange()
{
    if (OnDataChange)
        OnDataChange(this);
}
