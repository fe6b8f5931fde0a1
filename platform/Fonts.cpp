#include "platform/Fonts.h"

#include <QFont>

namespace platform {

QStringList WindowsFontNames()
{
    return {QStringLiteral("MS Gothic"), QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS UI Gothic"),
            QStringLiteral("Segoe UI"),  QStringLiteral("Meiryo"),        QStringLiteral("Yu Gothic")};
}

void SubstituteWindowsFonts()
{
    // Qt adds a substitute only when a name does not have it yet, so a
    // second call (the plug-in calls again once it has made its application
    // object) changes nothing where the first one held.
    for (const QString& name : WindowsFontNames())
        QFont::insertSubstitution(name, JapaneseFontFamily);
}

} // namespace platform
