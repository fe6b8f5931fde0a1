#include "explorer/FormExplorer.h"

#include "host/ToolTitles.h"

bool ExplorerOpen = false;

TFormExplorer::TFormExplorer(QObject* AOwner)
    : TToolForm(AOwner, std::make_unique<TFormExplorerBound>(), QStringLiteral("Explorer"),
                QStringLiteral("ExplorerWindow.ini"), ExplorerOpen)
{
    setWindowTitle(ExplorerWindowTitle);
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    SetDesignFont(QStringLiteral("Segoe UI"), 12);
    resize(399, 441);
}

TFormExplorer::~TFormExplorer() = default;
