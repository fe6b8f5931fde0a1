/*
 * Answers the user's folders from Qt's standard locations, the shared data folder as empty, and
 * the temporary folder with links resolved.
 */
#include "platform/KnownFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

QString DocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString LocalAppDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString PicturesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

QString CommonAppDataFolder()
{
    return QString();
}

QString TempFolder()
{
    const QString temp = QDir::tempPath();
    // canonicalFilePath is empty for a path that does not exist, so the raw path is kept then.
    const QString canonical = QFileInfo(temp).canonicalFilePath();
    return canonical.isEmpty() ? temp : canonical;
}

} // namespace platform
