#include "platform/Fonts.h"

#include <QFont>

#include <mutex>

namespace platform {

QStringList WindowsFontNames()
{
    return {QStringLiteral("MS Gothic"), QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS UI Gothic"),
            QStringLiteral("Segoe UI"),  QStringLiteral("Meiryo"),        QStringLiteral("Yu Gothic")};
}

void SubstituteWindowsFonts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const QString& name : WindowsFontNames())
            QFont::insertSubstitution(name, JapaneseFontFamily);
    });
}

} // namespace platform
