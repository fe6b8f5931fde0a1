#include "persistence/TextFile.h"

#include "persistence/FileState.h"
#include "persistence/RegularFileRead.h"
#include "persistence/RenameNoReplace.h"
#include "persistence/UnreadableFile.h"
#include "persistence/WriteFailure.h"
#include "platform/RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

QString TrimControls(const QString& Text)
{
    const QStringView trimmed = TrimmedControls(Text);
    // A text without anything to remove is shared, not copied.
    return trimmed.size() == Text.size() ? Text : trimmed.toString();
}

namespace {

// Calls Line(start, length) for each line of Text.
template <class Fn>
void ForEachTextLine(QStringView Text, Fn&& Line)
{
    const char16_t* const begin = Text.utf16();
    const char16_t* const end = begin + Text.size();
    const char16_t* start = begin;
    for (const char16_t* p = begin; p < end; ++p) {
        // One comparison passes over almost every character.
        if (*p > u'\r' || (*p != u'\r' && *p != u'\n'))
            continue;
        Line(start - begin, p - start);
        if (*p == u'\r' && p + 1 < end && p[1] == u'\n')
            ++p;
        start = p + 1;
    }
    if (start < end)
        Line(start - begin, end - start);
}

} // namespace

QStringList SplitTextLines(const QString& Text)
{
    QStringList lines;
    ForEachTextLine(Text, [&](qsizetype start, qsizetype length) { lines.append(Text.mid(start, length)); });
    return lines;
}

QList<QStringView> SplitTextLineViews(QStringView Text)
{
    QList<QStringView> lines;
    ForEachTextLine(Text, [&](qsizetype start, qsizetype length) { lines.append(Text.sliced(start, length)); });
    return lines;
}

QList<QStringView> LineViews(const QStringList& Lines)
{
    QList<QStringView> views;
    views.reserve(Lines.size());
    for (const QString& line : Lines)
        views.append(line);
    return views;
}

QString JoinTextLines(const QStringList& Lines)
{
    // Reserved in one step: growing a long text line by line would copy it
    // again and again.
    qsizetype size = 0;
    for (const QString& line : Lines)
        size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString& line : Lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}

void RaiseCreateFileError(const QString& FileName, const QString& Reason)
{
    RaiseWriteError(FileName, Reason, WriteFailureReason(Reason));
}

void RaiseWriteError(const QString& FileName, const QString& Reason, const QString& UserReason)
{
    throw EFWriteError(WriteErrorMessage(FileName, Reason), FileName, UserReason);
}

std::string WriteErrorMessage(const QString& FileName, const QString& Reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, Reason).toStdString();
}

namespace {

QString SystemReason(int SystemError)
{
    return QString::fromStdString(std::generic_category().message(SystemError));
}

} // namespace

QString WriteFailureReason(int SystemError)
{
    switch (SystemError) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("ディスクの空き容量が足りません");
    case EACCES:
    case EPERM: return QStringLiteral("書き込む権限がありません");
    case EROFS: return QStringLiteral("読み取り専用のディスクです");
    case ENOENT: return QStringLiteral("保存先のフォルダが見つかりません");
    default: return WriteFailureReason(SystemReason(SystemError));
    }
}

QString WriteFailureReason(const QString& SystemText)
{
    return QStringLiteral("書き込めませんでした: ") + SystemText;
}

QString LockFileFailureReason(int SystemError)
{
    switch (SystemError) {
    case ELOOP: // a symbolic link, which the lock never follows
    case EINVAL: // a pipe, a device or a socket
    case EISDIR:
        return QStringLiteral("その名前のものがファイルではありません（リンク、パイプまたはフォルダ）");
    default: return WriteFailureReason(SystemError);
    }
}

void RaiseWriteError(const QString& FileName, int SystemError)
{
    RaiseWriteError(FileName, SystemReason(SystemError), WriteFailureReason(SystemError));
}

namespace {

std::mutex GInjectedLock;
int GInjectedError = 0;
QString GInjectedFolder;

} // namespace

int InjectedWriteFailure(const QString& FileName)
{
    const std::lock_guard lock(GInjectedLock);
    if (GInjectedError == 0)
        return 0;
    const QString folder = QDir::cleanPath(GInjectedFolder) + u'/';
    return QDir::cleanPath(QFileInfo(FileName).absoluteFilePath()).startsWith(folder) ? GInjectedError : 0;
}

void SetWriteFailureForTests(int SystemError, const QString& Folder)
{
    const std::lock_guard lock(GInjectedLock);
    GInjectedError = SystemError;
    GInjectedFolder = Folder;
}

namespace {

// The system's reason for a failed write when the file's own says nothing
// ("Unknown error"): "No space left on device" is what the user needs to hear.
QString WriteFailure(const QFileDevice& File, int SystemError)
{
    QString reason = File.errorString();
    if ((reason.isEmpty() || reason == QLatin1String("Unknown error")) && SystemError != 0)
        reason = SystemReason(SystemError);
    return reason;
}

// The user's words for it: the system error's when there is one.
QString UserWriteFailure(const QString& Reason, int SystemError)
{
    return SystemError != 0 ? WriteFailureReason(SystemError) : WriteFailureReason(Reason);
}

} // namespace

namespace {

// The temporary file a save writes before it takes the file's name: the
// name hidden behind a dot, then this mark and six random letters or
// digits. No other file is named so, which lets a later save tell the
// temporary files that a program ended in the middle of a save left behind.
const QString kSaveTempMark = QStringLiteral(".save-");
constexpr int kSaveTempRandom = 6;

bool IsSaveTempOf(const QString& Entry, const QString& Name)
{
    const QString prefix = u'.' + Name + kSaveTempMark;
    if (Entry.size() != prefix.size() + kSaveTempRandom || !Entry.startsWith(prefix))
        return false;
    for (const QChar c : QStringView(Entry).sliced(prefix.size()))
        if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    return true;
}

// Removes what ended saves of Name left in Folder. A temporary file is
// written and renamed within a moment: one older than kStaleSaveTempSeconds
// belongs to no save that is still going on in another program.
void RemoveStaleSaveTemps(const QString& Folder, const QString& Name)
{
    const QDateTime stale = QDateTime::currentDateTimeUtc().addSecs(-kStaleSaveTempSeconds);
    const QFileInfoList entries =
        QDir(Folder).entryInfoList({u'.' + Name + kSaveTempMark + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& info : entries)
        if (!info.isSymLink() && IsSaveTempOf(info.fileName(), Name) && info.lastModified().toUTC() < stale)
            QFile::remove(info.filePath());
}

bool WriteAll(int Fd, const QByteArray& Bytes)
{
    const char* p = Bytes.constData();
    qint64 left = Bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(Fd, p, size_t(std::min<qint64>(left, 1 << 20)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// What every write checks first: a name given, and no failure a test asked
// for below its folder.
void CheckWriteName(const QString& FileName)
{
    if (FileName.isEmpty())
        RaiseWriteError(FileName, QStringLiteral("No file name was given."),
                        QStringLiteral("保存先のファイル名が決まっていません"));
    if (const int injected = InjectedWriteFailure(FileName))
        RaiseWriteError(FileName, injected);
}

} // namespace

// A folder that could not be made where the permission or a read-only disk
// refused it (the data folder read-only, a tool's folder in it never made)
// fails for that cause, which is what the user can act on. Only the folder
// itself is looked at: one further down a missing path (a disk unmounted,
// its mount point left read-only) is away, not refused.
int MissingFolderCause(const QString& Folder, int SystemError)
{
    const QFileInfo folder(Folder);
    if (SystemError != ENOENT || folder.exists())
        return SystemError;
    const QString above = folder.absolutePath();
    if (!QFileInfo(above).isDir())
        return SystemError;
    if (::access(QFile::encodeName(above).constData(), W_OK | X_OK) != 0 && (errno == EACCES || errno == EROFS))
        return errno;
    return SystemError;
}

namespace {

// A temporary file in Folder beside Name with Bytes in it, on the disk (its
// permissions those of the file at Target when that is a regular file);
// raises naming FileName when it cannot be written.
QByteArray WriteSyncedTemp(const QByteArray& Bytes, const QString& FileName, const QString& Folder,
                           const QString& Name, const QString& Target)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        QString random;
        for (int i = 0; i < kSaveTempRandom; ++i)
            random += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
        temp = QFile::encodeName(Folder + QStringLiteral("/.") + Name + kSaveTempMark + random);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        RaiseWriteError(FileName, MissingFolderCause(Folder, errno));
    struct stat old{};
    const QByteArray encodedTarget = QFile::encodeName(Target);
    bool ok = WriteAll(fd, Bytes);
    if (ok && !Target.isEmpty() && ::stat(encodedTarget.constData(), &old) == 0 && S_ISREG(old.st_mode))
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    if (ok)
        ok = ::fsync(fd) == 0;
    int systemError = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        systemError = errno;
    }
    if (!ok) {
        ::unlink(temp.constData());
        RaiseWriteError(FileName, systemError);
    }
    return temp;
}

// "<FileName>.<Kind>-<date-time>", then "-2", "-3", ...
QString NameBeside(const QString& FileName, const QString& Kind, const QString& Stamp, qint64 Number)
{
    const QString stem = FileName + u'.' + Kind + u'-' + Stamp;
    return Number == 1 ? stem : stem + u'-' + QString::number(Number);
}

// WriteSyncedTemp for a new file at FileName (no permissions to keep).
QByteArray WriteSyncedTempFor(const QByteArray& Bytes, const QString& FileName)
{
    const QFileInfo info(FileName);
    return WriteSyncedTemp(Bytes, FileName, info.absolutePath(), info.fileName(), QString());
}

// Gives the synced temporary file Temp the first free name beside FileName
// (never one that stands: each is taken exclusively) and answers it.
QString PlaceBeside(const QByteArray& Temp, const QString& FileName, const QString& Kind)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString temp = QFile::decodeName(Temp);
    // Each name that is taken is one more entry of the folder, so the
    // numbers end; any other refusal ends the search at once.
    for (qint64 n = 1;; ++n) {
        const QString kept = NameBeside(FileName, Kind, stamp, n);
        if (RenameNoReplace(temp, kept))
            return kept;
        if (errno != EEXIST && errno != ENOTEMPTY) {
            const int systemError = errno;
            ::unlink(Temp.constData());
            RaiseWriteError(kept, systemError);
        }
    }
}

// Writes Bytes to a temporary file beside FileName, puts it on the disk and
// renames it over FileName, then puts the folder's new entry on the disk. A
// link at FileName is followed: the file it names is replaced. The file
// keeps the permissions it had; a new one gets the usual ones (the umask).
// Under a TReplaceCheck of FileName the file is replaced only when the check
// accepts what stands there just before the rename; else the bytes are kept
// beside it.
void SaveDurably(const QByteArray& Bytes, const QString& FileName)
{
    QString target = FileName;
    const QFileInfo given(FileName);
    if (given.isSymLink()) {
        const QString canonical = given.canonicalFilePath();
        if (!canonical.isEmpty())
            target = canonical;
    }
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    const QString name = info.fileName();
    RemoveStaleSaveTemps(folder, name);

    const QByteArray temp = WriteSyncedTemp(Bytes, FileName, folder, name, target);
    const QByteArray written = FileStateOfBytes(Bytes);
    TReplaceCheck* check = TReplaceCheck::For(FileName);
    // What stands at the file is looked at as late as can be: a write of
    // another program between this look and the rename below is the one
    // change that is still replaced.
    const QByteArray found = check ? CurrentFileState(FileName) : QByteArray();
    // A folder at the name is nothing the rename could replace: its refusal
    // below is the honest answer (a failed save, tried again later).
    if (check && !check->MayReplace(found) && !QFileInfo(target).isDir()) {
        QString kept;
        if (!check->Previous().isEmpty() && CurrentFileState(check->Previous()) == check->PreviousState()
            && ::rename(temp.constData(), QFile::encodeName(check->Previous()).constData()) == 0)
            kept = check->Previous();
        else
            kept = PlaceBeside(temp, FileName, QStringLiteral("not-saved"));
        platform::SyncToDisk(folder);
        check->Done(written, kept, found);
        return;
    }
    if (::rename(temp.constData(), QFile::encodeName(target).constData()) != 0) {
        const int systemError = errno;
        ::unlink(temp.constData());
        RaiseWriteError(FileName, systemError);
    }
    platform::SyncToDisk(folder);
    NoteFileWritten(FileName, written);
    if (check)
        check->Done(written, QString(), found);
}

} // namespace

void SaveBytesToFile(const QByteArray& Bytes, const QString& FileName, TFileDurability Durability)
{
    CheckWriteName(FileName);
    if (SaveOverUnreadableRefused(FileName))
        RaiseWriteError(FileName, QStringLiteral("It could not be read and could not be kept aside, so it is not saved over."),
                        QStringLiteral("読み込めなかったファイルがあり、別の名前で残せなかったため上書きしません"));
    if (Durability == TFileDurability::Cached) {
        QFile file(FileName);
        // Created new (O_EXCL): a file of that name is left as it is.
        errno = 0;
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            const int systemError = errno;
            const QString reason = WriteFailure(file, systemError);
            RaiseWriteError(FileName, reason, UserWriteFailure(reason, systemError));
        }
        errno = 0;
        const bool ok = file.write(Bytes) == Bytes.size() && file.flush();
        const int systemError = errno;
        if (!ok) {
            const QString reason = WriteFailure(file, systemError);
            file.close();
            // A cut-off picture would stand where a later reader looks; the
            // file is the one this write created.
            file.remove();
            RaiseWriteError(FileName, reason, UserWriteFailure(reason, systemError));
        }
        return;
    }
    SaveDurably(Bytes, FileName);
}

void SaveStringsUtf8(const QStringList& Lines, const QString& FileName)
{
    SaveBytesToFile(JoinTextLines(Lines).toUtf8(), FileName);
}

void SaveStringsUtf8Bom(const QStringList& Lines, const QString& FileName)
{
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += JoinTextLines(Lines).toUtf8();
    SaveBytesToFile(bytes, FileName);
}

QString WriteBesideFile(const QByteArray& Bytes, const QString& FileName, const QString& Kind)
{
    CheckWriteName(FileName);
    const QFileInfo info(FileName);
    const QByteArray temp = WriteSyncedTempFor(Bytes, FileName);
    const QString name = PlaceBeside(temp, FileName, Kind);
    platform::SyncToDisk(info.absolutePath());
    return name;
}

bool SaveBytesAsNewFile(const QByteArray& Bytes, const QString& FileName)
{
    CheckWriteName(FileName);
    const QFileInfo info(FileName);
    const QByteArray temp = WriteSyncedTempFor(Bytes, FileName);
    if (!RenameNoReplace(QFile::decodeName(temp), FileName)) {
        const int systemError = errno;
        ::unlink(temp.constData());
        if (systemError == EEXIST || systemError == ENOTEMPTY)
            return false;
        RaiseWriteError(FileName, systemError);
    }
    platform::SyncToDisk(info.absolutePath());
    return true;
}
