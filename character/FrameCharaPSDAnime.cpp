/*
 * Assembles the animation page: a tool bar whose two buttons switch, through a
 * TToolBarPanelManager, between the part picker panel and the pattern panel. ShowConfig stores the
 * costume and elements and registers the bar and both panels with the manager again. The manager's
 * change event then fills whichever sub-page opened. Change and click events of the sub-frames are
 * forwarded as this frame's own.
 */
#include "character/FrameCharaPSDAnime.h"

#include "controls/FillLayout.h"

#include <QVBoxLayout>

namespace {

// Makes a named panel with a margin-free vertical layout, stores it in Panel and returns it;
// callers add their frame to that layout.
QWidget* NewPage(QWidget* Parent, const char* Name, QWidget*& Panel)
{
    Panel = new QWidget(Parent);
    Panel->setObjectName(QString::fromLatin1(Name));
    NoMargins(new QVBoxLayout(Panel));
    return Panel;
}

} // namespace

TFrameCharaPSDAnime::TFrameCharaPSDAnime(QWidget* AOwner)
    : QFrame(AOwner), FTBarManager(std::make_unique<TToolBarPanelManager>())
{
    resize(520, 480);
    auto* layout = FillLayout(this);

    ToolBar1 = new TToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->SetButtonHeight(23);
    ToolBar1->SetButtonWidth(48);
    ToolBar1->SetShowCaptions(true);
    ToolBar1->SetAutoSize(true);
    tbParts = new TToolButton(ToolBar1);
    tbParts->SetCaption(QStringLiteral("表情"));
    tbParts->SetToolBar(ToolBar1, 1);
    tbPattern = new TToolButton(ToolBar1);
    tbPattern->SetCaption(QStringLiteral("パターン"));
    tbPattern->SetToolBar(ToolBar1, tbParts->width() + 1);
    layout->addWidget(ToolBar1);

    NewPage(this, "PanelParts", PanelParts);
    FFrameParts = new TFrameCharaPSDAnimeParts(PanelParts);
    PanelParts->layout()->addWidget(FFrameParts);
    layout->addWidget(PanelParts, 1);
    NewPage(this, "PanelPattern", PanelPattern);
    FFramePattern = new TFrameCharaPSDAnimePattern(PanelPattern);
    PanelPattern->layout()->addWidget(FFramePattern);
    layout->addWidget(PanelPattern, 1);

    FFrameParts->OnPartsListClick = [this](QObject*) { DoListClick(); };
    FFrameParts->OnChange = [this](QObject*) { DoChange(); };
    FFramePattern->OnChange = [this](QObject*) { DoChange(); };
    FTBarManager->OnChange = [this](QObject*, qint32 Index) { TBarManagerChange(Index); };
}

TFrameCharaPSDAnime::~TFrameCharaPSDAnime()
{
    // Callbacks that capture this are cleared first, so none can run into the frame while it is
    // torn down.
    FTBarManager->OnChange = nullptr;
    FFrameParts->OnPartsListClick = nullptr;
    FFrameParts->OnChange = nullptr;
    FFramePattern->OnChange = nullptr;
    // The manager unbinds the buttons of the tool bar: it goes first.
    FTBarManager.reset();
}

void TFrameCharaPSDAnime::ShowConfig(TCharaPSDItem* Config, TPSDElementList* Elements)
{
    FConfig = Config;
    FElements = Elements;
    // The pattern page is filled when it opens; until then it lets go of
    // the animations of the costume before, which may be freed.
    FFramePattern->ShowList(nullptr, nullptr);
    // ShowConfig runs on every opening of the page, so the manager is cleared before the bar and
    // panels are registered again.
    FTBarManager->Clear();
    FTBarManager->Attach(ToolBar1);
    FTBarManager->AddPanel(PanelParts);
    FTBarManager->AddPanel(PanelPattern);
}

void TFrameCharaPSDAnime::SetViewing(TPSDPartViewing* Value)
{
    FViewing = Value;
    FFrameParts->SetViewing(Value);
}

void TFrameCharaPSDAnime::TBarManagerChange(qint32 Index)
{
    // Index follows the order the panels were added in ShowConfig: 0 is PanelParts, 1 is
    // PanelPattern.
    switch (Index) {
    case 0: FFrameParts->ShowConfig(FConfig, FElements); break;
    // With no costume the pattern page gets a null list, which shows nothing.
    case 1: FFramePattern->ShowList(FConfig ? FConfig->Animes() : nullptr, FElements); break;
    default: break;
    }
}

void TFrameCharaPSDAnime::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TFrameCharaPSDAnime::DoPSDChange()
{
    if (OnPSDChange)
        OnPSDChange(this);
}

void TFrameCharaPSDAnime::DoListClick()
{
    if (OnListClick)
        OnListClick(this);
}
