#pragma once
// Folder listing that never skips an entry. A name on disk need not be valid
// UTF-8 (unpacking a Windows archive leaves code page 932 bytes): such a name is
// shown decoded from code page 932 and keeps its bytes, so a file operation
// reaches the very entry that was listed.
#include <QByteArray>
#include <QList>
#include <QString>

struct TFolderEntry
{
    QString Name;            // the name as shown (UTF-8, else code page 932)
    QByteArray RawName;      // the name's bytes on disk
    bool IsDir = false;      // a folder (a link is followed to decide)
    bool IsLink = false;     // a symbolic link, dangling or not
    bool IsDangling = false; // a link whose target does not exist
    bool Undecodable = false; // the bytes are not valid UTF-8

    // Folder + "/" + the raw bytes, for open, stat, rename and delete.
    QByteArray RawPath(const QString& Folder) const;
};

// Every entry of Folder, hidden ones included, "." and ".." left out, in the
// order the file system gives them. An empty list when Folder cannot be read
// (Ok, when given, says which).
QList<TFolderEntry> ListFolderEntries(const QString& Folder, bool* Ok = nullptr);
