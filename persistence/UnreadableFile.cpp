#include "persistence/UnreadableFile.h"

#include "platform/DebugOutput.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

QString KeepUnreadableFile(const QString& FileName)
{
    const QFileInfo info(FileName);
    if (FileName.isEmpty() || (!info.exists() && !info.isSymLink()) || info.isDir())
        return QString();
    const QString stem =
        FileName + QStringLiteral(".unreadable-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n <= 100; ++n) {
        const QString kept = n == 1 ? stem : stem + u'-' + QString::number(n);
        // QFile::rename never replaces what stands at the new name.
        if (QFile::rename(FileName, kept)) {
            platform::OutputDebugString(QStringLiteral("unreadable file %1 kept as %2").arg(FileName, kept));
            return kept;
        }
        if (!QFileInfo(kept).exists() && !QFileInfo(kept).isSymLink())
            break;
    }
    platform::OutputDebugString(QStringLiteral("unreadable file %1 could not be kept aside").arg(FileName));
    return QString();
}
