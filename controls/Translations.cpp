#include "controls/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {

// Owned by the application object: it goes with it, and a new application
// object (the plug-in may make one again) gets its own.
QPointer<QTranslator> GTranslator;

} // namespace

QString JapaneseTranslationsFile()
{
    return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(QStringLiteral("qtbase_ja.qm"));
}

bool InstallJapaneseTranslations()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    if (GTranslator && GTranslator->parent() == app)
        return true;
    auto* translator = new QTranslator(app);
    if (!translator->load(JapaneseTranslationsFile()) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    GTranslator = translator;
    return true;
}
