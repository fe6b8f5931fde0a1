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
    case ENAMETOOLONG: return QStringLiteral("ファイル名が長すぎます");
    case EIO: return QStringLiteral("ディスクに書き込めませんでした（書き込みエラー）");
    case EFBIG: return QStringLiteral("ファイルが大きすぎて書き込めません");
    case ENOTDIR: return QStringLiteral("保存先のフォルダの途中に、フォルダでないものがあります");
    case EISDIR: return QStringLiteral("その名前のフォルダがあります");
    case ELOOP: return QStringLiteral("保存先のリンクがたどれません（自分自身を指しています）");
    case EEXIST:
    case ENOTEMPTY: return QStringLiteral("その名前のものがすでにあります");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("ほかのプログラムが使用中です");
    case EMFILE:
    case ENFILE: return QStringLiteral("開いているファイルが多すぎます");
    case ENOMEM: return QStringLiteral("メモリが足りません");
    case EINVAL:
    case ENOSYS:
    case EOPNOTSUPP: return QStringLiteral("このディスクではこの書き込みができません");
    case ESTALE:
    case ENOTCONN:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case ENETDOWN:
    case ENETUNREACH: return QStringLiteral("保存先のディスクとの接続が切れています");
    default: return QStringLiteral("思わぬエラーで書き込めませんでした（エラー番号 %1）").arg(SystemError);
    }
}

QString WriteFailureReason(const QString& SystemText)
{
    // The system's own text speaks the system's language: it goes to the
    // debugger output with the error's message, not to the user.
    Q_UNUSED(SystemText);
    return QStringLiteral("思わぬエラーで書き込めませんでした");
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
// A name too long for that (the file system's limit on a name) is shortened
// first (FittedFileName), the same way at every save of that file.
const QString kSaveTempMark = QStringLiteral(".save-");
constexpr int kSaveTempRandom = 6;

// "." + Name + kSaveTempMark, fitted with the random letters to Folder's
// limit on a name.
QString SaveTempPrefix(const QString& Folder, const QString& Name)
{
    const qsizetype extra = 1 + kSaveTempMark.size() + kSaveTempRandom;
    return u'.' + FittedFileName(Name, extra, FileNameMaxOf(Folder)) + kSaveTempMark;
}

bool IsSaveTempOf(const QString& Entry, const QString& Prefix)
{
    if (Entry.size() != Prefix.size() + kSaveTempRandom || !Entry.startsWith(Prefix))
        return false;
    for (const QChar c : QStringView(Entry).sliced(Prefix.size()))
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
    const QString prefix = SaveTempPrefix(Folder, Name);
    const QFileInfoList entries = QDir(Folder).entryInfoList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& info : entries)
        if (!info.isSymLink() && IsSaveTempOf(info.fileName(), prefix) && info.lastModified().toUTC() < stale)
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
    const QString prefix = Folder + u'/' + SaveTempPrefix(Folder, Name);
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        QString random;
        for (int i = 0; i < kSaveTempRandom; ++i)
            random += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
        temp = QFile::encodeName(prefix + random);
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

// WriteSyncedTemp for a new file at FileName (no permissions to keep).
QByteArray WriteSyncedTempFor(const QByteArray& Bytes, const QString& FileName)
{
    const QFileInfo info(FileName);
    return WriteSyncedTemp(Bytes, FileName, info.absolutePath(), info.fileName(), QString());
}

// Gives the synced temporary file Temp a name beside FileName (KeepBeside)
// and answers it; raises naming FileName, the file the user knows, when no
// copy could be made (the temporary file then goes).
QString KeepTempBeside(const QByteArray& Temp, const QString& FileName, const QString& Kind,
                       const QString& Previous = QString(), const QByteArray& PreviousState = QByteArray())
{
    const QString kept = KeepBeside(QFile::decodeName(Temp), FileName, Kind, Previous, PreviousState);
    if (kept.isEmpty()) {
        const int systemError = errno;
        ::unlink(Temp.constData());
        RaiseWriteError(FileName, systemError);
    }
    return kept;
}

// Writes Bytes to a temporary file beside FileName, puts it on the disk and
// renames it over FileName, then puts the folder's new entry on the disk. A
// link at FileName is followed: the file it names is replaced. The file
// keeps the permissions it had; a new one gets the usual ones (the umask).
// Given a Check that covers FileName, the file is replaced only when the
// check accepts what stands there just before the rename; else the bytes
// are kept beside it.
void SaveDurably(const QByteArray& Bytes, const QString& FileName, TReplaceCheck* Check)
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
    TReplaceCheck* check = Check && Check->Covers(FileName) ? Check : nullptr;
    // The state of the bytes is taken only where something compares with
    // it: this save's check, or a later save of a document written whole.
    const QByteArray written = check || FileWritesNoted(FileName) ? FileStateOfBytes(Bytes) : QByteArray();
    // What stands at the file is looked at as late as can be: a write of
    // another program between this look and the rename below is the one
    // change that is still replaced.
    const QByteArray found = check ? CurrentFileState(FileName) : QByteArray();
    // A folder at the name is nothing the rename could replace: its refusal
    // below is the honest answer (a failed save, tried again later). A file
    // that holds these very bytes loses nothing when they replace it.
    if (check && found != written && !check->MayReplace(found) && !QFileInfo(target).isDir()) {
        const QString kept =
            KeepTempBeside(temp, FileName, QStringLiteral("not-saved"), check->Previous(), check->PreviousState());
        check->Done(written, kept, found);
        return;
    }
    if (::rename(temp.constData(), QFile::encodeName(target).constData()) != 0) {
        const int systemError = errno;
        ::unlink(temp.constData());
        RaiseWriteError(FileName, systemError);
    }
    platform::SyncToDisk(folder);
    if (!written.isEmpty())
        NoteFileWritten(FileName, written);
    if (check)
        check->Done(written, QString(), found);
}

// What every save checks before it writes.
void CheckSaveName(const QString& FileName)
{
    CheckWriteName(FileName);
    if (SaveOverUnreadableRefused(FileName))
        RaiseWriteError(FileName, QStringLiteral("It could not be read and could not be kept aside, so it is not saved over."),
                        QStringLiteral("読み込めなかったファイルがあり、別の名前で残せなかったため上書きしません"));
}

} // namespace

void SaveBytesToFile(const QByteArray& Bytes, const QString& FileName, TFileDurability Durability)
{
    CheckSaveName(FileName);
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
    SaveDurably(Bytes, FileName, nullptr);
}

void SaveBytesToFile(const QByteArray& Bytes, const QString& FileName, TReplaceCheck* Check)
{
    CheckSaveName(FileName);
    SaveDurably(Bytes, FileName, Check);
}

void SaveStringsUtf8(const QStringList& Lines, const QString& FileName, TReplaceCheck* Check)
{
    SaveBytesToFile(JoinTextLines(Lines).toUtf8(), FileName, Check);
}

void SaveStringsUtf8Bom(const QStringList& Lines, const QString& FileName, TReplaceCheck* Check)
{
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += JoinTextLines(Lines).toUtf8();
    SaveBytesToFile(bytes, FileName, Check);
}

QString WriteBesideFile(const QByteArray& Bytes, const QString& FileName, const QString& Kind)
{
    CheckWriteName(FileName);
    return KeepTempBeside(WriteSyncedTempFor(Bytes, FileName), FileName, Kind);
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
