/*
 * Turns a local time into a name in the 17-digit stamp form, and steps the time one millisecond at
 * a time until the Taken test accepts the name.
 */
#include "persistence/TimeStampName.h"

namespace {
const QString kStampFormat = QStringLiteral("yyyyMMddHHmmsszzz");
} // namespace

QString FormatTimeStampName(const QDateTime& Time)
{
    return Time.toString(kStampFormat);
}

QString NextFreeTimeStampName(const QDateTime& Now, const std::function<bool(const QString&)>& Taken)
{
    return NextFreeTimeStampName(Now, kStampFormat, Taken);
}

QString NextFreeTimeStampName(const QDateTime& Now, const QString& Format,
                              const std::function<bool(const QString&)>& Taken)
{
    QDateTime time = Now;
    QString name = time.toString(Format);
    // An empty Taken accepts the first name; the loop has no bound, so Taken must answer false at
    // some point.
    while (Taken && Taken(name)) {
        time = time.addMSecs(1);
        name = time.toString(Format);
    }
    return name;
}
