#pragma once
// Names built from the local time, "yyyymmddhhnnsszzz" (17 digits), as the
// program names new project folders, cache files and saved objects.
#include <QDateTime>
#include <QString>

#include <functional>

QString FormatTimeStampName(const QDateTime& Time);

// The time stamp of Now, or of the next millisecond after it for which Taken
// answers false, so two names made within one millisecond still differ.
QString NextFreeTimeStampName(const QDateTime& Now, const std::function<bool(const QString&)>& Taken);
// The same with the stamp in another form (a QDateTime format).
QString NextFreeTimeStampName(const QDateTime& Now, const QString& Format,
                              const std::function<bool(const QString&)>& Taken);
