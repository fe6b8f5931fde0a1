#include "persistence/RegularFileRead.h"

#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace {

[[noreturn]] void RaiseMissing(const QString& FileName)
{
    if (!QFileInfo(QFileInfo(FileName).absolutePath()).isDir())
        throw EDirectoryNotFoundException(
            QStringLiteral("「%1」のフォルダが見つかりません。").arg(FileName).toStdString());
    throw EFileNotFoundException(QStringLiteral("「%1」が見つかりません。").arg(FileName).toStdString());
}

[[noreturn]] void RaiseRefused(const QString& FileName, platform::TFileKind Kind)
{
    if (Kind == platform::TFileKind::LinkLoop)
        throw EFileRefused(QStringLiteral("「%1」は自分自身を指すリンクです。読み込みません。").arg(FileName).toStdString());
    throw EFileRefused(QStringLiteral("「%1」は普通のファイルではありません（フォルダ、パイプ、デバイスなど）。読み込みません。")
                           .arg(FileName)
                           .toStdString());
}

[[noreturn]] void RaiseTooLarge(const QString& FileName, qint64 Size, qint64 MaxBytes)
{
    throw EFileRefused(QStringLiteral("「%1」は大きすぎます（%2 バイト、上限 %3 バイト）。読み込みません。")
                           .arg(FileName)
                           .arg(Size)
                           .arg(MaxBytes)
                           .toStdString());
}

[[noreturn]] void RaiseUnreadable(const QString& FileName, int Error)
{
    throw EInOutError(QStringLiteral("「%1」を読み込めません。%2")
                          .arg(FileName, QString::fromLocal8Bit(std::strerror(Error)))
                          .toStdString());
}

[[noreturn]] void RaiseReadError(const QString& FileName, const QFile& File)
{
    throw EInOutError(QStringLiteral("「%1」を読み込めません。%2").arg(FileName, File.errorString()).toStdString());
}

// Closes the descriptor on every way out.
struct TFd
{
    int Fd;
    ~TFd() { ::close(Fd); }
};

} // namespace

bool ReadSettingsFileBytes(const QString& FileName, QByteArray& Bytes, QString& Error)
{
    Error.clear();
    try {
        ReadRegularFileBytes(FileName, MaxSettingsFileBytes, Bytes);
        return true;
    } catch (const EFileNotFoundException&) {
    } catch (const EDirectoryNotFoundException&) {
    } catch (const std::exception& e) {
        Error = QString::fromUtf8(e.what());
    }
    return false;
}

QByteArray ReadRegularFileBytes(const QString& FileName, qint64 MaxBytes)
{
    QByteArray bytes;
    ReadRegularFileBytes(FileName, MaxBytes, bytes);
    return bytes;
}

void ReadRegularFileBytes(const QString& FileName, qint64 MaxBytes, QByteArray& Bytes)
{
    Bytes.resize(0);
    const platform::TFileKind kind = platform::FileKindOf(FileName);
    switch (kind) {
    case platform::TFileKind::Missing:
        RaiseMissing(FileName);
    case platform::TFileKind::NotRegular:
    case platform::TFileKind::LinkLoop:
        RaiseRefused(FileName, kind);
    case platform::TFileKind::Unreadable:
        RaiseUnreadable(FileName, errno);
    case platform::TFileKind::Regular:
        break;
    }
    const int fd = platform::OpenRegularFileForReading(FileName);
    if (fd < 0) {
        const int error = errno;
        // Replaced between the look and the open.
        if (error == EISDIR)
            RaiseRefused(FileName, platform::TFileKind::NotRegular);
        if (error == ENOENT)
            RaiseMissing(FileName);
        RaiseUnreadable(FileName, error);
    }
    const TFd guard{fd};
    const qint64 limit = MaxBytes < 0 ? std::numeric_limits<qsizetype>::max() - 1 : MaxBytes;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        RaiseUnreadable(FileName, EIO);
    // The size the file says is checked before any memory is taken; the read
    // itself never goes past the bound either (a file that grows meanwhile),
    // nor trusts the size (a file whose size says 0 may still hold bytes).
    const qint64 size = file.size();
    if (size > limit)
        RaiseTooLarge(FileName, size, limit);
    if (size > 0) {
        Bytes.resize(qsizetype(size));
        const qint64 got = file.read(Bytes.data(), size);
        if (got < 0)
            RaiseReadError(FileName, file);
        Bytes.resize(qsizetype(got));
    }
    char chunk[65536];
    for (;;) {
        const qint64 got = file.read(chunk, sizeof chunk);
        if (got < 0)
            RaiseReadError(FileName, file);
        if (got == 0)
            break;
        if (Bytes.size() + got > limit)
            RaiseTooLarge(FileName, Bytes.size() + got, limit);
        Bytes.append(chunk, qsizetype(got));
    }
}
