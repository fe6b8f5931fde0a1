// The main of every link-check program (see LinkCheck.h).
#include "LinkCheck.h"

#include <QGuiApplication>

#ifdef QM_PLANT_WIDGET_CALL
void PlantedWidgetCall();
#endif

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
#ifdef QM_PLANT_WIDGET_CALL
    PlantedWidgetCall();
#endif
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    return RunLinkCheck(dir);
}
