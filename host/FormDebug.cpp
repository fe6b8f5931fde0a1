#include "host/FormDebug.h"

#include "host/ToolTitles.h"

#include <QPalette>
#include <QPushButton>

TFormDebug::TFormDebug(QObject* AOwner) : TForm(AOwner)
{
    setWindowTitle(DebugWindowTitle);
    SetDesignFont(QStringLiteral("Segoe UI"), 12);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setAutoFillBackground(true);
    resize(624, 441);
    Button1 = new QPushButton(QStringLiteral("Button1"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(8, 24, 75, 25);
}

void TFormDebug::FormClose(TCloseAction& Action)
{
    // Like every tool window it goes away when closed; a window that only hid
    // would keep the launcher waiting for it forever.
    Action = caFree;
}
