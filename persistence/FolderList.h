#pragma once
// Folder listing that never skips an entry. A name on disk need not be valid
// UTF-8 (unpacking a Windows archive leaves code page 932 bytes): such a name is
// shown decoded from code page 932 and keeps its bytes, so a file operation
// reaches the very entry that was listed.
//
// A path built from shown names (Path, or a path the user picked from a
// list) reaches the file through RawPathOf, which finds the bytes on disk of
// each name that does not encode back to them.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct TFolderEntry
{
    QString Name;            // the name as shown (UTF-8, else code page 932)
    QByteArray RawName;      // the name's bytes on disk
    bool IsDir = false;      // a folder (a link is followed to decide)
    bool IsLink = false;     // a symbolic link, dangling or not
    bool IsDangling = false; // a link whose target does not exist
    bool Undecodable = false; // the bytes are not valid UTF-8
    QDateTime LastModified;  // last write (of a link's target); invalid when dangling

    // Folder + "/" + the raw bytes, for open, stat, rename and delete.
    QByteArray RawPath(const QString& Folder) const;
    // Folder + "/" + Name: the path as shown.
    QString Path(const QString& Folder) const;
};

// Every entry of Folder, hidden ones included, "." and ".." left out, in the
// order the file system gives them. An empty list when Folder cannot be read
// (Ok, when given, says which).
QList<TFolderEntry> ListFolderEntries(const QString& Folder, bool* Ok = nullptr);
// The same for a folder given by its bytes on disk.
QList<TFolderEntry> ListRawFolderEntries(const QByteArray& RawFolder, bool* Ok = nullptr);

// The names (as shown) of every entry of Folder, "." and ".." left out, in
// the order the file system gives them: a listing that looks at no entry.
QStringList ListFolderNames(const QString& Folder);
// True when Folder holds more than Limit entries ("." and ".." left out).
// Only the names are read, up to Limit + 1 of them, so a caller learns
// cheaply whether a folder is too long to be read where it must not wait.
// False when Folder cannot be read.
bool FolderHasMoreEntriesThan(const QString& Folder, qsizetype Limit);

// The bytes on disk of Path. A path whose encoding stands on disk is that
// encoding; otherwise each name that does not stand there is looked up among
// the shown names of its folder. A path that leads nowhere gives its plain
// encoding (so a file operation on it fails as it would have).
QByteArray RawPathOf(const QString& Path);

// What stands at Path (a shown path, see RawPathOf), the last link not
// followed except to fill IsDir, IsDangling and LastModified. False when
// nothing stands there.
bool StatFolderEntry(const QString& Path, TFolderEntry& Entry);
