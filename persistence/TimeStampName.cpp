#include "persistence/TimeStampName.h"

QString FormatTimeStampName(const QDateTime& Time)
{
    return Time.toString(QStringLiteral("yyyyMMddHHmmsszzz"));
}

QString NextFreeTimeStampName(const QDateTime& Now, const std::function<bool(const QString&)>& Taken)
{
    QDateTime time = Now;
    QString name = FormatTimeStampName(time);
    while (Taken && Taken(name)) {
        time = time.addMSecs(1);
        name = FormatTimeStampName(time);
    }
    return name;
}
