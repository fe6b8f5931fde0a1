#include "character/FormChara.h"

bool CharaOpen = false;

TFormChara::TFormChara(QObject* AOwner)
    : TToolForm(AOwner, std::make_unique<TFormCharaBound>(), QStringLiteral("Dress"),
                QStringLiteral("DressWindow.ini"), CharaOpen)
{
    setWindowTitle(QStringLiteral("服装と表情"));
    // A sizeable tool window that stays on top.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    resize(448, 478);
}

TFormChara::~TFormChara() = default;
