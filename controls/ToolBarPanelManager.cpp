/*
 * Binds a tool bar's buttons to a list of panels so that clicking button i shows panel i and hides
 * the rest. Attach turns each button into an ungrouped check button whose click goes to
 * ButtonClick, which activates the panel at the button's index. Activate then sets the panels'
 * visibility, pushes the down states back onto the buttons and reports the change.
 */
#include "controls/ToolBarPanelManager.h"

TToolBarPanelManager::TToolBarPanelManager() = default;

TToolBarPanelManager::~TToolBarPanelManager()
{
    Clear();
    // Clears the clicks bound in Attach, so a bar that outlives the manager no longer calls back
    // into it; buttons already deleted are skipped by their null guard.
    for (const QPointer<TToolButton>& b : FBoundButtons)
        if (b)
            b->OnClick = nullptr;
}

void TToolBarPanelManager::Attach(TToolBar* AToolBar)
{
    if (FAttached)
        return;
    FToolBar = AToolBar;
    if (!AToolBar)
        return;
    AToolBar->SetShowCaptions(true);
    AToolBar->SetFlat(true);
    for (int i = 0; i < AToolBar->ButtonCount(); ++i) {
        TToolButton* b = AToolBar->Buttons(i);
        // Grouping is turned off, so the manager alone decides which button is down, through
        // SyncButtons.
        b->SetStyle(TToolButtonStyle::tbsCheck);
        b->SetAllowAllUp(false);
        b->SetGrouped(false);
        b->SetDown(false);
        b->OnClick = [this](QObject* Sender) { ButtonClick(Sender); };
        FBoundButtons.append(b);
    }
    FAttached = true;
    // Pages added before attaching make the first one show now; otherwise the buttons only mirror
    // the current page.
    if (FActiveIndex < 0 && !FPanels.isEmpty())
        Activate(0);
    else
        SyncButtons();
}

void TToolBarPanelManager::AddPanel(QWidget* Panel)
{
    if (!Panel)
        return;
    Panel->hide();
    FPanels.append(Panel);
    if (FAttached && FActiveIndex < 0)
        Activate(0);
}

void TToolBarPanelManager::Activate(qint32 Index)
{
    if (Index < 0 || Index >= FPanels.size())
        return;
    FActiveIndex = Index;
    for (int i = 0; i < FPanels.size(); ++i)
        if (QWidget* panel = FPanels[i])
            panel->setVisible(i == FActiveIndex);
    SyncButtons();
    DoChange(FActiveIndex);
}

void TToolBarPanelManager::Clear()
{
    FPanels.clear();
    FActiveIndex = -1;
}

void TToolBarPanelManager::SyncButtons()
{
    if (!FToolBar)
        return;
    for (int i = 0; i < FToolBar->ButtonCount(); ++i)
        FToolBar->Buttons(i)->SetDown(i == FActiveIndex);
}

void TToolBarPanelManager::DoChange(qint32 Index)
{
    if (OnChange)
        OnChange(this, Index);
}

void TToolBarPanelManager::ButtonClick(QObject* Sender)
{
    if (auto* b = qobject_cast<TToolButton*>(Sender))
        Activate(b->Index());
}
