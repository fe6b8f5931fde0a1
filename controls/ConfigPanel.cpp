#include "controls/ConfigPanel.h"

#include "controls/FillLayout.h"

#include <QVBoxLayout>

TConfigPanel::TConfigPanel(QWidget* AOwner) : QFrame(AOwner)
{
    FListView = new TListViewRTTI(this);
    FListView->SetItemHeight(24);
    FListView->OnDataChange = [this](QObject*) { DoChange(); };
    auto* layout = FillLayout(this);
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
    // As high as the rows need where the page has room, never higher; in a
    // shorter page the panel gives way and its grid scrolls, so that no row
    // ends up below the page's edge.
    FRowsHeight = FListView->GetViewHeight();
    setMaximumHeight(FRowsHeight);
    updateGeometry();
    FListView->SetFixedWidth(100);
}

QSize TConfigPanel::sizeHint() const
{
    return QSize(QFrame::sizeHint().width(), FRowsHeight > 0 ? FRowsHeight : QFrame::sizeHint().height());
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
