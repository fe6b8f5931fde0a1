// A widget call planted into a reader library: linked with Qt Core and Gui
// only, the program that reaches it must fail to link.
#include <QWidget>

void PlantedWidgetCall()
{
    QWidget w;
    w.setWindowTitle(QStringLiteral("planted"));
}
