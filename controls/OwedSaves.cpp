#include "controls/OwedSaves.h"

#include "controls/SaveFailure.h"
#include "persistence/ListMerge.h"
#include "persistence/LockWait.h"
#include "persistence/RegularFileRead.h"
#include "persistence/TextFile.h"
#include "persistence/UnreadableFile.h"
#include "platform/DebugOutput.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <map>
#include <optional>

namespace {

struct TEntry
{
    QString File;
    // The window that owes it; null once that window closed (or for a save
    // made without a window).
    QPointer<QWidget> Window;
    bool Windowed = false;
    // The document while its window holds it; null once a copy is kept.
    const void* Token = nullptr;
    std::function<void()> Save;
    std::function<TOwedCopy()> Copy;
    std::function<bool(const std::any&)> Restore;
    std::any Kept;
    TOwedNotice Notice = TOwedNotice::Message;
    // What the user reads of the last failure: the file and the reason.
    QString ShownFile;
    QString Reason;
    // Waiting for another program's lock, and how often tried since.
    bool Busy = false;
    int Tries = 0;
    // The document's save writes the file whole; the file as it was when
    // that save first failed (FileState), which is what this program read
    // or last wrote of it.
    bool WholeFile = false;
    QByteArray Found;
};

// Where a window hears of its failures: the reasons it has shown, the
// failures of the step waiting for its message, its status mark.
class TBoard : public QObject
{
public:
    explicit TBoard(QWidget* Window) : QObject(Window), FWindow(Window) {}

    QPointer<QWidget> FWindow;
    std::function<void(const QString&)> Mark;
    QString ShownMark;
    QList<QPair<QString, QString>> Pending; // file, reason
    QSet<QString> Shown;
    bool Queued = false;
};

std::map<quint64, TEntry> GEntries; // in the order they were first owed
quint64 GNextEntry = 1;
QList<QPointer<TBoard>> GBoards;
// The board of failures without a window (a window that closed meanwhile).
TBoard* GLooseBoard = nullptr;
QTimer* GRetryTimer = nullptr;

// The failures of one step: per reason, its files, each once.
QString FailureText(const QList<QPair<QString, QString>>& Failures)
{
    QStringList reasons;
    QHash<QString, QStringList> files;
    for (const auto& [file, reason] : Failures) {
        if (!reasons.contains(reason))
            reasons.append(reason);
        if (!files[reason].contains(file))
            files[reason].append(file);
    }
    QString text = QStringLiteral("保存できませんでした。");
    for (const QString& reason : std::as_const(reasons)) {
        for (const QString& file : std::as_const(files[reason]))
            if (!file.isEmpty())
                text += u'\n' + file;
        text += u'\n' + reason;
    }
    return text;
}

// Window's board, made when it has none and Make is true (else null then).
TBoard* BoardOf(QWidget* Window, bool Make = true)
{
    if (!Window) {
        if (!GLooseBoard)
            GLooseBoard = new TBoard(nullptr);
        return GLooseBoard;
    }
    for (const QPointer<TBoard>& board : std::as_const(GBoards))
        if (board && board->FWindow == Window)
            return board;
    if (!Make)
        return nullptr;
    auto* board = new TBoard(Window);
    GBoards.removeAll(nullptr);
    GBoards.append(board);
    return board;
}

void Flush(TBoard* Board)
{
    Board->Queued = false;
    if (Board->Pending.isEmpty())
        return;
    const QString text = FailureText(Board->Pending);
    Board->Pending.clear();
    ShowWarningBox(Board->FWindow, text);
}

bool Owes(const QWidget* Window)
{
    for (const auto& [id, entry] : GEntries)
        if (entry.Windowed && entry.Window == Window)
            return true;
    return false;
}

QString MarkOf(const QWidget* Window)
{
    const TEntry* failed = nullptr;
    const TEntry* waiting = nullptr;
    int count = 0;
    for (const auto& [id, entry] : GEntries) {
        if (!entry.Windowed || entry.Window != Window)
            continue;
        ++count;
        (entry.Busy ? waiting : failed) = &entry;
    }
    if (count == 0)
        return QString();
    const QString more = count > 1 ? QStringLiteral("（ほか%1件）").arg(count - 1) : QString();
    if (failed)
        return QStringLiteral("保存できませんでした: %1（%2）").arg(failed->ShownFile, failed->Reason) + more;
    return QStringLiteral("保存を待っています: %1（%2）").arg(waiting->ShownFile, waiting->Reason) + more;
}

void UpdateMarks()
{
    GBoards.removeAll(nullptr);
    for (const QPointer<TBoard>& board : std::as_const(GBoards)) {
        if (!board->Mark || !board->FWindow)
            continue;
        const QString mark = MarkOf(board->FWindow);
        if (mark == board->ShownMark)
            continue;
        board->ShownMark = mark;
        platform::Guarded("owed save mark", [&] { board->Mark(mark); });
    }
}

// What the user reads of a failure of Entry's save: the file the writer
// names (a lock's list, say) and the reason in the user's words.
void Describe(TEntry& Entry, const std::exception& Error)
{
    const auto* write = dynamic_cast<const EFWriteError*>(&Error);
    Entry.ShownFile = write && !write->FileName().isEmpty() ? write->FileName() : Entry.File;
    Entry.Reason = SaveFailureReason(Error);
    platform::OutputDebugString(QStringLiteral("save of %1 owed: %2").arg(Entry.File, QString::fromUtf8(Error.what())));
}

// Describes the failure held by Failure.
void Describe(TEntry& Entry, const std::exception_ptr& Failure)
{
    try {
        std::rethrow_exception(Failure);
    } catch (const std::exception& e) {
        Describe(Entry, e);
    } catch (...) {
        Describe(Entry, std::runtime_error("unknown error"));
    }
}

// A failure of Entry's save: described, and the step's message unless the
// window has shown that reason already.
void Failed(TEntry& Entry)
{
    Entry.Busy = false;
    TBoard* board = BoardOf(Entry.Window);
    // A reason of this step's message is said with every file it touches.
    const bool inThisStep = std::any_of(board->Pending.cbegin(), board->Pending.cend(),
                                        [&](const auto& Failure) { return Failure.second == Entry.Reason; });
    if (board->Shown.contains(Entry.Reason) && !inThisStep)
        return;
    board->Shown.insert(Entry.Reason);
    if (Entry.Notice == TOwedNotice::StatusLine)
        return;
    board->Pending.append({Entry.ShownFile, Entry.Reason});
    if (!std::exchange(board->Queued, true))
        QMetaObject::invokeMethod(board, [board] { Flush(board); }, Qt::QueuedConnection);
}

void StartRetries()
{
    QTimer* timer = OwedSaveRetryTimer();
    if (!timer->isActive())
        timer->start();
}

void Waiting(TEntry& Entry, const EFLockBusy& Error)
{
    if (!Entry.Busy)
        Entry.Tries = 0;
    Entry.Busy = true;
    Entry.ShownFile = Error.FileName().isEmpty() ? Entry.File : Error.FileName();
    Entry.Reason = Error.UserReason();
    StartRetries();
}

// What stands at File, to tell whether another program changed it: its
// bytes' digest, "none" or "unreadable".
QByteArray FileState(const QString& File)
{
    const QFileInfo info(File);
    if (!info.exists() && !info.isSymLink())
        return QByteArrayLiteral("none");
    try {
        return "sha256:" + QCryptographicHash::hash(ReadRegularFileBytes(File, MaxSettingsFileBytes),
                                                    QCryptographicHash::Sha256);
    } catch (...) {
        return QByteArrayLiteral("unreadable");
    }
}

// Writes what Entry owes. A document written whole whose file another
// program changed since its save first failed (a file since removed is
// nobody's change to keep) writes nothing over it: what it owes is written
// beside it, and the user told.
void SaveEntry(TEntry& Entry)
{
    if (!Entry.WholeFile || Entry.Found.isEmpty()) {
        Entry.Save();
        return;
    }
    const QByteArray now = FileState(Entry.File);
    if (now == Entry.Found || now == "none") {
        Entry.Save();
        return;
    }
    QByteArray bytes;
    {
        const TSaveCapture capture(Entry.File);
        Entry.Save();
        if (!capture.Captured())
            return; // nothing of the file to write
        bytes = capture.Bytes();
    }
    const QString kept = WriteBesideFile(Entry.File, QStringLiteral("not-saved"), bytes);
    platform::OutputDebugString(QStringLiteral("owed save of %1 kept as %2: another program changed the file").arg(Entry.File, kept));
    ReportFileProblem(QStringLiteral("「%1」は、読み込んだ後にほかのプログラムが変更していたため、上書きしませんでした。\n"
                                     "保存されていなかった変更は「%2」として残しました。")
                          .arg(Entry.File, QFileInfo(kept).fileName()));
}

// The live document of an entry whose window was freed without letting go:
// it is gone with its window, and nothing of it can be written.
bool Dangling(const TEntry& Entry)
{
    return Entry.Token && Entry.Windowed && !Entry.Window;
}

enum class TPaid { Written, Waiting, Failed };

// Writes what Entry owes; Failure takes the error of a failed write.
TPaid Pay(TEntry& Entry, std::exception_ptr* Failure = nullptr)
{
    if (Dangling(Entry))
        return TPaid::Written; // nothing left to write; forgotten
    try {
        const TNoLockWait noWait;
        SaveEntry(Entry);
        return TPaid::Written;
    } catch (const EFLockBusy& e) {
        Waiting(Entry, e);
        return TPaid::Waiting;
    } catch (...) {
        if (Failure)
            *Failure = std::current_exception();
        return TPaid::Failed;
    }
}

// Pays Entry; a failure other than a held lock is shown as a failed save.
TPaid PayOrTell(TEntry& Entry)
{
    std::exception_ptr failure;
    const TPaid paid = Pay(Entry, &failure);
    if (paid == TPaid::Failed) {
        Describe(Entry, failure);
        Failed(Entry);
    }
    return paid;
}

void KeepCopy(TEntry& Entry)
{
    if (!Entry.Token)
        return;
    TOwedCopy copy = Entry.Copy();
    Entry.Save = std::move(copy.Save);
    Entry.Kept = std::move(copy.Document);
    Entry.Token = nullptr;
    Entry.Copy = nullptr;
    Entry.Restore = nullptr;
}

TEntry* Find(const void* Token)
{
    // A kept copy has no document: no document's token finds it.
    if (!Token)
        return nullptr;
    for (auto& [id, entry] : GEntries)
        if (entry.Token == Token)
            return &entry;
    return nullptr;
}

void Bind(TEntry& Entry, QWidget* Window, const TOwedDocument& Document)
{
    Entry.Window = Window;
    Entry.Windowed = Window != nullptr;
    Entry.Token = Document.Token;
    Entry.Save = Document.Save;
    Entry.Copy = Document.Copy;
    Entry.Restore = Document.Restore;
    Entry.Kept.reset();
    Entry.WholeFile = Document.WholeFile;
}

// Writes what other documents owe to File (quietly: they stay owed).
void PayOthers(const QString& File, const void* Token)
{
    for (auto it = GEntries.begin(); it != GEntries.end();) {
        if (it->second.File == File && (!Token || it->second.Token != Token) && Pay(it->second) == TPaid::Written)
            it = GEntries.erase(it);
        else
            ++it;
    }
}

// Forgets the reasons Window has shown once it owes nothing any more.
void ForgetShownWhenPaid(QWidget* Window)
{
    if (TBoard* board = BoardOf(Window, false); board && !Owes(Window))
        board->Shown.clear();
}

void RetryWaiting()
{
    bool waiting = false;
    for (auto it = GEntries.begin(); it != GEntries.end();) {
        TEntry& entry = it->second;
        if (!entry.Busy) {
            ++it;
            continue;
        }
        ++entry.Tries;
        const TPaid paid = PayOrTell(entry);
        if (paid == TPaid::Written) {
            QPointer<QWidget> window = entry.Window;
            it = GEntries.erase(it);
            ForgetShownWhenPaid(window);
            continue;
        }
        if (paid == TPaid::Waiting) {
            if (entry.Tries >= OwedSaveRetries()) {
                // The wait gives up: shown as any failed save, and tried
                // again at the next save, switch, close or end.
                Failed(entry);
            } else {
                waiting = true;
            }
        }
        ++it;
    }
    if (!waiting && GRetryTimer)
        GRetryTimer->stop();
    UpdateMarks();
}

} // namespace

bool SaveOrOweDocument(QWidget* Where, const QString& File, const TOwedDocument& Document, TOwedNotice Notice)
{
    QWidget* window = Where ? Where->window() : nullptr;
    if (TEntry* own = Find(Document.Token); own && own->File != File) {
        // The document was given another file without letting go: what it
        // owed has been replaced in it already.
        platform::OutputDebugString(QStringLiteral("owed save of %1 lost: its document moved to %2").arg(own->File, File));
        own->Token = nullptr;
        own->Save = [] {};
    }
    PayOthers(File, Document.Token);
    std::exception_ptr failure;
    try {
        const TNoLockWait noWait;
        Document.Save();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        for (auto it = GEntries.begin(); it != GEntries.end(); ++it)
            if (it->second.Token == Document.Token) {
                GEntries.erase(it);
                break;
            }
        ForgetShownWhenPaid(window);
        UpdateMarks();
        return true;
    }
    TEntry* entry = Find(Document.Token);
    if (!entry) {
        entry = &GEntries[GNextEntry++];
        entry->File = File;
        // The save failed: the file is still what this program read or
        // last wrote of it.
        if (Document.WholeFile)
            entry->Found = FileState(File);
    }
    Bind(*entry, window, Document);
    entry->Notice = Notice;
    try {
        std::rethrow_exception(failure);
    } catch (const EFLockBusy& e) {
        Waiting(*entry, e);
    } catch (...) {
        Describe(*entry, failure);
        Failed(*entry);
    }
    UpdateMarks();
    return false;
}

void ReadOwedDocument(QWidget* Window, const QString& File, const TOwedDocument& Document,
                      const std::function<void()>& Read)
{
    QWidget* window = Window ? Window->window() : nullptr;
    LeaveOwedDocument(Document.Token);
    if (!File.isEmpty())
        PayOthers(File, nullptr);
    Read();
    if (File.isEmpty()) {
        UpdateMarks();
        return;
    }
    // The newest copy still owed to the file comes back into the document.
    TEntry* kept = nullptr;
    for (auto& [id, entry] : GEntries)
        if (entry.File == File && !entry.Token && entry.Kept.has_value())
            kept = &entry;
    // A copy the document cannot take (made by a document of another kind
    // for the same file) stays owed on its own rather than being lost.
    if (kept && Document.Restore(kept->Kept))
        Bind(*kept, window, Document);
    else if (kept)
        platform::OutputDebugString(QStringLiteral("owed copy of %1 kept apart: the document reading it takes no such copy").arg(File));
    UpdateMarks();
}

void LeaveOwedDocument(const void* Token)
{
    if (!Token) {
        UpdateMarks();
        return;
    }
    for (auto it = GEntries.begin(); it != GEntries.end(); ++it) {
        if (it->second.Token != Token)
            continue;
        if (PayOrTell(it->second) == TPaid::Written) {
            QPointer<QWidget> window = it->second.Window;
            GEntries.erase(it);
            ForgetShownWhenPaid(window);
        } else {
            KeepCopy(it->second);
        }
        break;
    }
    UpdateMarks();
}

namespace {

// Writes what Window owes, keeps copies of the rest, and answers the
// failures to tell (file, reason); the entries no longer belong to Window.
QList<QPair<QString, QString>> LetGo(QWidget* Window)
{
    QList<QPair<QString, QString>> unsaved;
    for (auto it = GEntries.begin(); it != GEntries.end();) {
        TEntry& entry = it->second;
        if (!entry.Windowed || entry.Window != Window) {
            ++it;
            continue;
        }
        std::exception_ptr failure;
        const TPaid paid = Pay(entry, &failure);
        if (paid == TPaid::Written) {
            it = GEntries.erase(it);
            continue;
        }
        KeepCopy(entry);
        if (paid == TPaid::Failed) {
            Describe(entry, failure);
            entry.Busy = false;
            unsaved.append({entry.ShownFile, entry.Reason});
        }
        // A lock still held is waited for from the event loop; a give-up is
        // told without the window.
        entry.Window = nullptr;
        entry.Windowed = false;
        ++it;
    }
    if (TBoard* board = Window ? BoardOf(Window, false) : nullptr) {
        board->Pending.clear();
        board->Shown.clear();
        board->Mark = nullptr;
        board->ShownMark.clear();
    }
    UpdateMarks();
    return unsaved;
}

} // namespace

void CloseOwedSaves(QWidget* Window)
{
    if (!Window)
        return;
    const QList<QPair<QString, QString>> unsaved = LetGo(Window->window());
    if (unsaved.isEmpty())
        return;
    QString text = FailureText(unsaved);
    text += QStringLiteral("\n閉じたウィンドウの変更は保存されていません。");
    platform::OutputDebugString(text);
    ShowWarningBox(Window, text);
}

void LetGoOwedSaves(QWidget* Window)
{
    if (Window)
        LetGo(Window->window());
}

void FinishOwedSaves()
{
    if (GRetryTimer)
        GRetryTimer->stop();
    // A lock another program holds is waited for once; after one such wait
    // the rest are tried without.
    bool wait = true;
    for (auto& [id, entry] : GEntries) {
        if (Dangling(entry))
            continue;
        try {
            std::optional<TNoLockWait> noWait;
            if (!wait)
                noWait.emplace();
            SaveEntry(entry);
        } catch (const EFLockBusy& e) {
            wait = false;
            platform::OutputDebugString(QStringLiteral("not saved at the end: %1").arg(QString::fromUtf8(e.what())));
        } catch (const std::exception& e) {
            platform::OutputDebugString(QStringLiteral("not saved at the end: %1").arg(QString::fromUtf8(e.what())));
        } catch (...) {
            platform::OutputDebugString(QStringLiteral("not saved at the end: %1").arg(entry.File));
        }
    }
    ForgetOwedSaves();
}

void SetOwedSaveMark(QWidget* Window, std::function<void(const QString& Mark)> Show)
{
    if (!Window)
        return;
    // Taking a mark away from a window that never had one makes no board.
    TBoard* board = BoardOf(Window->window(), bool(Show));
    if (!board)
        return;
    board->Mark = std::move(Show);
    board->ShownMark.clear();
    if (board->Mark) {
        board->ShownMark = MarkOf(board->FWindow);
        platform::Guarded("owed save mark", [&] { board->Mark(board->ShownMark); });
    }
}

void DropOwedSaves(const QString& File)
{
    for (auto it = GEntries.begin(); it != GEntries.end();) {
        if (it->second.File == File)
            it = GEntries.erase(it);
        else
            ++it;
    }
    UpdateMarks();
}

bool IsSaveOwed(const QString& File)
{
    for (const auto& [id, entry] : GEntries)
        if (entry.File == File)
            return true;
    return false;
}

QStringList OwedSaveFiles()
{
    QStringList files;
    for (const auto& [id, entry] : GEntries)
        if (!files.contains(entry.File))
            files.append(entry.File);
    return files;
}

int OwedSaveRetries()
{
    return std::max(1, TListSaveLock::WaitMs / OwedSaveRetryMs);
}

QTimer* OwedSaveRetryTimer()
{
    if (!GRetryTimer) {
        GRetryTimer = new QTimer;
        GRetryTimer->setInterval(OwedSaveRetryMs);
        QObject::connect(GRetryTimer, &QTimer::timeout, [] { RetryWaiting(); });
    }
    return GRetryTimer;
}

void ForgetOwedSaves()
{
    GEntries.clear();
    delete GRetryTimer;
    GRetryTimer = nullptr;
    delete GLooseBoard;
    GLooseBoard = nullptr;
    GBoards.removeAll(nullptr);
    for (const QPointer<TBoard>& board : std::as_const(GBoards)) {
        board->Pending.clear();
        board->Shown.clear();
        board->ShownMark.clear();
        if (board->Mark)
            platform::Guarded("owed save mark", [&] { board->Mark(QString()); });
    }
}
