#include "explorer/AliasFolderText.h"

#include "persistence/AppFolder.h"
#include "persistence/TextFile.h"
#include "persistence/TimeStampName.h"

#include <QDateTime>
#include <QFileInfo>

void SaveObjectTextToAliasFolder(const QString& Text)
{
    // Two copies within one millisecond get names of their own.
    // An empty path (no data folder) is refused by the writer.
    const auto aliasFile = [](const QString& n) { return GetAppFilePath(QStringLiteral("Alias"), n + QStringLiteral(".object")); };
    const QString fileName = aliasFile(NextFreeTimeStampName(
        QDateTime::currentDateTime(), [&aliasFile](const QString& n) { return QFileInfo::exists(aliasFile(n)); }));
    SaveStringsUtf8(SplitTextLines(Text), fileName);
}
