#pragma once
// Files and folders whose names are given as bytes, for names that are not
// UTF-8 (a Windows archive unpacked here leaves code page 932 bytes such as
// 82 A0 for "あ"). Qt cannot make them: it encodes every name as UTF-8.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// "あ" and "日本" in code page 932.
inline const QByteArray RawHiraganaA = QByteArray("\x82\xA0");
inline const QByteArray RawNihon = QByteArray("\x93\xFA\x96\x7B");

// Folder (a path Qt can encode) + "/" + RawName.
inline QByteArray RawJoin(const QString& Folder, const QByteArray& RawName)
{
    return QFile::encodeName(Folder) + '/' + RawName;
}

// Creates (or replaces) the file at the byte path with Bytes.
inline void WriteRawFile(const QByteArray& Path, const QByteArray& Bytes)
{
    const int fd = ::open(Path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << "cannot create " << Path.toHex().constData();
    ASSERT_EQ(::write(fd, Bytes.constData(), size_t(Bytes.size())), Bytes.size());
    ::close(fd);
}

inline void MakeRawFolder(const QByteArray& Path)
{
    ASSERT_EQ(::mkdir(Path.constData(), 0755), 0) << "cannot create " << Path.toHex().constData();
}

// The bytes of the file at the byte path; null when it cannot be read.
inline QByteArray ReadRawFile(const QByteArray& Path)
{
    const int fd = ::open(Path.constData(), O_RDONLY);
    if (fd < 0)
        return {};
    QByteArray bytes(0, '\0');
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    ::close(fd);
    return bytes;
}

inline bool RawExists(const QByteArray& Path)
{
    struct stat st {};
    return ::lstat(Path.constData(), &st) == 0;
}
