/*
 * Lists and stats folder entries by the raw bytes of their names, so names that are not valid
 * UTF-8 can still be reached. ForEachRawName walks a folder with opendir and readdir.
 * ListRawFolderEntries decodes each name, as UTF-8 or else by the ANSI code page with Undecodable
 * set, and fills its kind and time with lstat and stat. RawPathOf goes the other way: it uses Qt's
 * encoding of a path when something exists there, and otherwise lists the parent, itself resolved
 * recursively, for an entry whose decoded name matches. A symbolic link is reported as a link with
 * its target's kind and time, or as dangling when its target is missing.
 */
#include "persistence/FolderList.h"

#include "platform/AnsiCodePage.h"

#include <QFile>
#include <QStringDecoder>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

QString DecodeName(const QByteArray& raw, bool* undecodable)
{
    // Most names are plain ASCII: they need no decoder.
    if (std::all_of(raw.cbegin(), raw.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        *undecodable = false;
        return QString::fromLatin1(raw);
    }
    // A name is text of its own: a leading byte-order mark is part of it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString name = utf8.decode(raw);
    *undecodable = utf8.hasError();
    // Invalid UTF-8, such as a lone 0xE9 byte, falls back to the ANSI code page; Undecodable stays
    // true so callers know the name came from the fallback.
    if (*undecodable)
        name = platform::DecodeAnsiCodePage(raw);
    return name;
}

QByteArray JoinRaw(QByteArray folder, const QByteArray& name)
{
    // "a" and "name" give "a/name"; "/" and "name" give "/name", with no doubled slash.
    if (!folder.endsWith('/'))
        folder += '/';
    return folder + name;
}

QDateTime ModifiedTime(const struct stat& st)
{
    // Truncated to milliseconds: 5 s and 999999999 ns give 5999 ms.
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
}

// Fills the kind and time of Entry from what stands at Path; false when
// nothing does.
bool StatRaw(const QByteArray& Path, TFolderEntry& Entry)
{
    struct stat st {};
    // lstat does not follow a link, so the link itself is seen here.
    if (lstat(Path.constData(), &st) != 0)
        return false;
    Entry.IsLink = S_ISLNK(st.st_mode);
    Entry.IsDangling = false;
    if (Entry.IsLink) {
        struct stat target {};
        // stat follows the link, so a link to a folder counts as a folder.
        if (stat(Path.constData(), &target) == 0) {
            Entry.IsDir = S_ISDIR(target.st_mode);
            Entry.LastModified = ModifiedTime(target);
        } else {
            Entry.IsDir = false;
            Entry.IsDangling = true;
            Entry.LastModified = QDateTime();
        }
    } else {
        Entry.IsDir = S_ISDIR(st.st_mode);
        Entry.LastModified = ModifiedTime(st);
    }
    return true;
}

bool RawExists(const QByteArray& Path)
{
    struct stat st {};
    return lstat(Path.constData(), &st) == 0;
}

} // namespace

QByteArray TFolderEntry::RawPath(const QString& Folder) const
{
    return JoinRaw(RawPathOf(Folder), RawName);
}

QString TFolderEntry::Path(const QString& Folder) const
{
    return Folder.endsWith(u'/') ? Folder + Name : Folder + u'/' + Name;
}

namespace {

// Calls Each with the bytes of every name in RawFolder ("." and ".." left
// out) until it answers false. False when the folder cannot be read.
bool ForEachRawName(const QByteArray& RawFolder, const std::function<bool(const char*)>& Each)
{
    // An empty folder is refused rather than opened as the current directory.
    DIR* dir = RawFolder.isEmpty() ? nullptr : opendir(RawFolder.constData());
    if (!dir)
        return false;
    while (const dirent* d = readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0)
            continue;
        // Returning false stops the walk early; the result is still true because the folder was
        // read.
        if (!Each(d->d_name))
            break;
    }
    closedir(dir);
    return true;
}

} // namespace

QList<TFolderEntry> ListRawFolderEntries(const QByteArray& RawFolder, bool* Ok)
{
    QList<TFolderEntry> entries;
    const bool ok = ForEachRawName(RawFolder, [&](const char* Name) {
        const QByteArray raw(Name);
        TFolderEntry entry;
        entry.RawName = raw;
        entry.Name = DecodeName(raw, &entry.Undecodable);
        // An entry removed since readdir saw it is still listed, as what
        // it was last: neither folder nor link.
        StatRaw(JoinRaw(RawFolder, raw), entry);
        entries.append(entry);
        return true;
    });
    if (Ok)
        *Ok = ok;
    return entries;
}

QStringList ListFolderNames(const QString& Folder)
{
    QStringList names;
    ForEachRawName(Folder.isEmpty() ? QByteArray() : RawPathOf(Folder), [&](const char* Name) {
        bool undecodable = false;
        names.append(DecodeName(QByteArray(Name), &undecodable));
        return true;
    });
    return names;
}

QList<TFolderEntry> ListFolderEntries(const QString& Folder, bool* Ok)
{
    if (Folder.isEmpty()) {
        if (Ok)
            *Ok = false;
        return {};
    }
    return ListRawFolderEntries(RawPathOf(Folder), Ok);
}

bool FolderHasMoreEntriesThan(const QString& Folder, qsizetype Limit)
{
    qsizetype count = 0;
    // The walk stops at Limit + 1 names: with Limit 2 and five names it stops at the third, and 3
    // > 2 gives true. An unreadable folder counts 0.
    ForEachRawName(Folder.isEmpty() ? QByteArray() : RawPathOf(Folder), [&](const char*) { return ++count <= Limit; });
    return count > Limit;
}

QByteArray RawPathOf(const QString& Path)
{
    const QByteArray encoded = QFile::encodeName(Path);
    // When something stands at Qt's encoding of the path, or the path is empty, those bytes are
    // the answer.
    if (Path.isEmpty() || RawExists(encoded))
        return encoded;
    QString path = Path;
    // Trailing slashes are dropped to find the last component; "/" alone is kept.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString name = path.mid(slash + 1);
    // An empty, "." or ".." last component cannot be matched by listing its parent.
    if (name.isEmpty() || name == u"." || name == u"..")
        return encoded;
    QByteArray parent;
    // A slash at 0 means the parent is the root; no slash at all means the current folder, listed
    // as ".", and the raw name is returned bare.
    if (slash == 0)
        parent = "/";
    else if (slash > 0)
        parent = RawPathOf(path.left(slash));
    const QByteArray listed = parent.isEmpty() ? QByteArray(".") : parent;
    // The first entry whose decoded name is equal wins; when two raw names decode to the same
    // text, readdir's order decides.
    for (const TFolderEntry& entry : ListRawFolderEntries(listed)) {
        if (entry.Name != name)
            continue;
        QByteArray raw = parent.isEmpty() ? entry.RawName : JoinRaw(parent, entry.RawName);
        // Puts back one trailing slash when the input had any.
        if (path.size() < Path.size())
            raw += '/';
        return raw;
    }
    // With no match, Qt's encoding is returned, which names nothing that exists.
    return encoded;
}

bool StatFolderEntry(const QString& Path, TFolderEntry& Entry)
{
    if (Path.isEmpty())
        return false;
    const QByteArray raw = RawPathOf(Path);
    if (!StatRaw(raw, Entry))
        return false;
    QByteArray trimmed = raw;
    // Trailing slashes are trimmed so RawName is the last component: "a/b/" gives "b", and "/"
    // gives an empty name.
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    Entry.RawName = trimmed.mid(trimmed.lastIndexOf('/') + 1);
    Entry.Name = DecodeName(Entry.RawName, &Entry.Undecodable);
    return true;
}
