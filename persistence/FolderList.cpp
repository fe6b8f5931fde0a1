#include "persistence/FolderList.h"

#include "platform/AnsiCodePage.h"

#include <QFile>
#include <QStringDecoder>

#include <dirent.h>
#include <sys/stat.h>

namespace {

QString DecodeName(const QByteArray& raw, bool* undecodable)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = utf8.decode(raw);
    *undecodable = utf8.hasError();
    if (*undecodable)
        name = platform::DecodeAnsiCodePage(raw);
    return name;
}

} // namespace

QByteArray TFolderEntry::RawPath(const QString& Folder) const
{
    QByteArray path = QFile::encodeName(Folder);
    if (!path.endsWith('/'))
        path += '/';
    return path + RawName;
}

QList<TFolderEntry> ListFolderEntries(const QString& Folder, bool* Ok)
{
    QList<TFolderEntry> entries;
    const QByteArray folder = QFile::encodeName(Folder);
    DIR* dir = folder.isEmpty() ? nullptr : opendir(folder.constData());
    if (Ok)
        *Ok = dir != nullptr;
    if (!dir)
        return entries;
    while (const dirent* d = readdir(dir)) {
        const QByteArray raw(d->d_name);
        if (raw == "." || raw == "..")
            continue;
        TFolderEntry entry;
        entry.RawName = raw;
        entry.Name = DecodeName(raw, &entry.Undecodable);
        const QByteArray path = entry.RawPath(Folder);
        struct stat st {};
        if (lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
            entry.IsLink = true;
            struct stat target {};
            if (stat(path.constData(), &target) == 0)
                entry.IsDir = S_ISDIR(target.st_mode);
            else
                entry.IsDangling = true;
        } else {
            entry.IsDir = S_ISDIR(st.st_mode);
        }
        entries.append(entry);
    }
    closedir(dir);
    return entries;
}
