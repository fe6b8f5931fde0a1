#include "plugin/QtApplication.h"

#include "controls/Translations.h"
#include "platform/Fonts.h"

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
    } else if (!qobject_cast<QApplication*>(app)) {
        throw std::runtime_error("the host's application object cannot show windows");
    }
    // The modules started when the library was loaded, before there was an
    // application object: its windows get the same fonts and Japanese
    // dialogs as the desktop program's.
    platform::SubstituteWindowsFonts();
    InstallJapaneseTranslations();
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
