#include "plugin/QtApplication.h"

#include <QApplication>

#include <stdexcept>

namespace {

QApplication* GOwnApplication = nullptr;

// The application object keeps a reference to its arguments for its whole
// life.
int GArgc = 1;
char GArg0[] = "Quillmar_Extension";
char* GArgv[] = {GArg0, nullptr};

} // namespace

void EnsureQtApplication()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        GOwnApplication = new QApplication(GArgc, GArgv);
        return;
    }
    if (!qobject_cast<QApplication*>(app))
        throw std::runtime_error("the host's application object cannot show windows");
}

void FreeOwnQtApplication()
{
    delete GOwnApplication;
    GOwnApplication = nullptr;
}

bool OwnsQtApplication()
{
    return GOwnApplication != nullptr;
}
