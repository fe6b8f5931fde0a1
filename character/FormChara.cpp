#include "character/FormChara.h"

#include "host/ToolTitles.h"

bool CharaOpen = false;

TFormChara::TFormChara(QObject* AOwner)
    : TToolForm(AOwner, std::make_unique<TFormCharaBound>(), QStringLiteral("Dress"),
                QStringLiteral("DressWindow.ini"), CharaOpen)
{
    setWindowTitle(CharaWindowTitle);
    // A sizeable tool window that stays on top.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    resize(448, 478);
}

TFormChara::~TFormChara() = default;
