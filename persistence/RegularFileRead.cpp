/*
 * Reads outside files only where platform::FileKindOf finds a regular file and
 * platform::OpenRegularFileForReading then opens it. OpenRegularFile turns every other kind, and
 * every failed open, into EFileNotFoundException, EDirectoryNotFoundException, EFileRefused or
 * EInOutError, each with a Japanese message. ReadRegularFileBytes and ReadRegularFileHead hold the
 * descriptor in a TFd, read through a QFile that does not own it, and bound what they read.
 * ReadSettingsFileBytes and CurrentFileState catch those exceptions and turn them into a recorded
 * or returned file state.
 */
#include "persistence/RegularFileRead.h"

#include "persistence/FileState.h"

#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <unistd.h>

namespace {

[[noreturn]] void RaiseMissing(const QString& FileName)
{
    // The parent folder is looked at so that "a/b.ini" with no folder "a" raises
    // EDirectoryNotFoundException rather than EFileNotFoundException.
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

[[noreturn]] void RaiseUnreadable(const QString& FileName, int Error)
{
    throw EInOutError(ReadFailureText(FileName, Error).toStdString());
}

// A read through File failed: the system's error is still in errno.
[[noreturn]] void RaiseReadError(const QString& FileName)
{
    // Relies on errno still holding the error of the failed read through the QFile.
    RaiseUnreadable(FileName, errno);
}

// Closes the descriptor on every way out.
struct TFd
{
    int Fd;
    // QFile is opened with DontCloseHandle, so this destructor is what closes the descriptor, also
    // when a Raise function throws.
    ~TFd() { ::close(Fd); }
};

} // namespace

bool ReadSettingsFileBytes(const QString& FileName, QByteArray& Bytes, QString& Error)
{
    // Cleared first, so false with an empty Error means only that nothing stands at the name.
    Error.clear();
    try {
        ReadRegularFileBytes(FileName, MaxSettingsFileBytes, Bytes);
        TFileReadWatch::NoteBytes(FileName, Bytes);
        return true;
    } catch (const EFileNotFoundException&) {
        // Missing file or folder: recorded as NoFileState, Error stays empty. These are caught
        // before std::exception, so they are never treated as unreadable.
        TFileReadWatch::NoteState(FileName, NoFileState);
    } catch (const EDirectoryNotFoundException&) {
        TFileReadWatch::NoteState(FileName, NoFileState);
    } catch (const std::exception& e) {
        Error = QString::fromUtf8(e.what());
        TFileReadWatch::NoteState(FileName, UnreadableFileState);
    }
    return false;
}

QByteArray ReadRegularFileBytes(const QString& FileName, qint64 MaxBytes)
{
    QByteArray bytes;
    ReadRegularFileBytes(FileName, MaxBytes, bytes);
    return bytes;
}

int OpenRegularFile(const QString& FileName)
{
    const platform::TFileKind kind = platform::FileKindOf(FileName);
    // Each raiser is [[noreturn]], so the cases never fall through; only Regular goes on to the
    // open.
    switch (kind) {
    case platform::TFileKind::Missing:
        RaiseMissing(FileName);
    case platform::TFileKind::NotRegular:
    case platform::TFileKind::LinkLoop:
        RaiseRefused(FileName, kind);
    case platform::TFileKind::Unreadable:
        // errno here is the one left by FileKindOf's failed look.
        RaiseUnreadable(FileName, errno);
    case platform::TFileKind::Regular:
        break;
    }
    const int fd = platform::OpenRegularFileForReading(FileName);
    if (fd < 0) {
        // Saved at once, before the raisers make calls that could change errno.
        const int error = errno;
        // Replaced between the look and the open.
        if (error == EISDIR)
            RaiseRefused(FileName, platform::TFileKind::NotRegular);
        if (error == ENOENT)
            RaiseMissing(FileName);
        RaiseUnreadable(FileName, error);
    }
    return fd;
}

QString ReadFailureReason(int SystemError)
{
    switch (SystemError) {
    case EACCES:
    case EPERM: return QStringLiteral("読み込む権限がありません");
    case ENOENT: return QStringLiteral("ファイルが見つかりません");
    case EIO: return QStringLiteral("ディスクから読み取れませんでした（読み取りエラー）");
    default: return QStringLiteral("思わぬエラーで読み込めませんでした");
    }
}

QString ReadFailureText(const QString& FileName, int SystemError)
{
    return QStringLiteral("「%1」を読み込めません。%2。").arg(FileName, ReadFailureReason(SystemError));
}

QString FileSizeText(qint64 Bytes, bool RoundUp)
{
    constexpr qint64 MiB = qint64(1) << 20;
    // Below 1 MiB the exact byte count is shown.
    if (Bytes < MiB)
        return QStringLiteral("%1 バイト").arg(Bytes);
    // In tenths of a MiB, without any sum that could overflow.
    const qint64 whole = Bytes / MiB, rest = Bytes % MiB;
    // Example: 1572865 bytes gives whole 1, rest 524289 and tenths 15. With RoundUp the remainder
    // 10 is not zero, so tenths becomes 16, "1.6 MiB"; without it the text is "1.5 MiB". Since
    // rest < MiB, rest*10 stays small.
    qint64 tenths = whole * 10 + rest * 10 / MiB;
    if (RoundUp && rest * 10 % MiB != 0)
        ++tenths;
    // A whole number of MiB drops the decimal: 64 MiB gives tenths 640, shown as "64 MiB".
    if (tenths % 10 == 0)
        return QStringLiteral("%1 MiB").arg(tenths / 10);
    return QStringLiteral("%1.%2 MiB").arg(tenths / 10).arg(tenths % 10);
}

void RaiseFileTooLarge(const QString& FileName, qint64 Size, qint64 MaxBytes)
{
    // The size is rounded up and the bound rounded down, so a file just over 64 MiB never reads as
    // "64 MiB, limit 64 MiB".
    throw EFileRefused(QStringLiteral("「%1」は大きすぎます（%2、上限 %3）。読み込みません。")
                           .arg(FileName, FileSizeText(Size, true), FileSizeText(MaxBytes, false))
                           .toStdString());
}

QByteArray ReadRegularFileHead(const QString& FileName, qint64 Count)
{
    const TFd guard{OpenRegularFile(FileName)};
    QFile file;
    // QFile only borrows the descriptor; a failure to take it is reported as EIO.
    if (!file.open(guard.Fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        RaiseUnreadable(FileName, EIO);
    // A negative Count reads nothing instead of being passed to read.
    const QByteArray head = file.read(std::max<qint64>(Count, 0));
    if (file.error() != QFileDevice::NoError)
        RaiseReadError(FileName);
    return head;
}

void ReadRegularFileBytes(const QString& FileName, qint64 MaxBytes, QByteArray& Bytes)
{
    // resize(0) empties Bytes but keeps its memory for reuse, which clear() would release.
    Bytes.resize(0);
    const TFd guard{OpenRegularFile(FileName)};
    // A negative MaxBytes means no bound beyond what a QByteArray can index.
    const qint64 limit = MaxBytes < 0 ? std::numeric_limits<qsizetype>::max() - 1 : MaxBytes;
    QFile file;
    if (!file.open(guard.Fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        RaiseUnreadable(FileName, EIO);
    // The size the file says is checked on the opened file before any memory
    // is taken; the read itself never goes past the bound either (a file that
    // grows meanwhile), nor trusts the size (a file whose size says 0 may
    // still hold bytes).
    const qint64 size = file.size();
    if (size > limit)
        RaiseFileTooLarge(FileName, size, limit);
    if (size > 0) {
        Bytes.resize(qsizetype(size));
        // got may be less than size if the file shrank; the resize below trims Bytes to what was
        // read.
        const qint64 got = file.read(Bytes.data(), size);
        if (got < 0)
            RaiseReadError(FileName);
        Bytes.resize(qsizetype(got));
    }
    // Reads on past the stated size until end of file, for example a file whose size says 0 but
    // still holds bytes, or one that grew after the size check.
    char chunk[65536];
    for (;;) {
        const qint64 got = file.read(chunk, sizeof chunk);
        if (got < 0)
            RaiseReadError(FileName);
        if (got == 0)
            break;
        // The bound is checked before appending, so Bytes never holds more than limit bytes.
        if (Bytes.size() + got > limit)
            RaiseFileTooLarge(FileName, Bytes.size() + got, limit);
        Bytes.append(chunk, qsizetype(got));
    }
}

QByteArray CurrentFileState(const QString& File)
{
    // A refused, over-large or unreadable file gives UnreadableFileState; only a missing file or
    // folder reaches the link check below.
    try {
        return FileStateOfBytes(ReadRegularFileBytes(File, MaxSettingsFileBytes));
    } catch (const EFileNotFoundException&) {
    } catch (const EDirectoryNotFoundException&) {
    } catch (...) {
        return UnreadableFileState;
    }
    // A dangling link still stands there: it is something, not nothing.
    return QFileInfo(File).isSymLink() ? QByteArray(UnreadableFileState) : QByteArray(NoFileState);
}
