#include "explorer/ExplorerFileItem.h"

QString ExplorerLastPathPart(const QString& Path)
{
    QString path = Path;
    if (path.endsWith(u'/'))
        path.chop(1);
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString ExplorerRowNameOf(const QString& Path)
{
    QString name = ExplorerLastPathPart(Path);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return name;
}
