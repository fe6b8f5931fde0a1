#include "controls/ConfigPanel.h"

#include <QVBoxLayout>

TConfigPanel::TConfigPanel(QWidget* AOwner) : QFrame(AOwner)
{
    FListView = new TListViewRTTI(this);
    FListView->SetItemHeight(24);
    FListView->OnDataChange = [this](QObject*) { DoChange(); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FListView);
}

TConfigPanel::~TConfigPanel()
{
    delete FListView;
}

void TConfigPanel::ShowConfig(TRTTIPersistentIni* Config)
{
    FConfig = Config;
    FListView->LoadFromObject(Config);
    FListView->resize(FListView->width(), FListView->GetViewHeight());
    // Fixed, so that the page's layout gives the panel just that height.
    setFixedHeight(FListView->height());
    FListView->SetFixedWidth(100);
}

void TConfigPanel::View()
{
    FListView->Refresh();
}

void TConfigPanel::DoChange()
{
    if (OnChange)
        OnChange(this);
}
