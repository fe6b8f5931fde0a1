#include "controls/OwedSaves.h"

#include "controls/SaveFailure.h"
#include "persistence/ListMerge.h"
#include "persistence/LockWait.h"
#include "persistence/RegularFileRead.h"
#include "persistence/TextFile.h"
#include "persistence/UnreadableFile.h"
#include "platform/DebugOutput.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <map>
#include <vector>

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
// The windows with an owner (TOwedSavesOwner), in the order they were made.
std::vector<QWidget*> GOwners;
// The program is ending: windows' failures wait for the end's one message.
bool GEnding = false;
// What windows that went could no longer write (file, reason), for the
// end's message.
QList<QPair<QString, QString>> GLost;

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

void OwedSavesStepped();

void UpdateMarks()
{
    OwedSavesStepped();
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
    // While the program ends, the end's one message names what is owed.
    if (GEnding)
        return;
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
    // Raises (EFCreateError naming the kept name) when it cannot be written:
    // the entry then stays owed.
    const QString kept = FreeNameBeside(Entry.File, QStringLiteral("not-saved"));
    SaveBytesToFile(bytes, kept);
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

void ForgetShownWhenPaid(QWidget* Window);

// Writes what other documents owe to File (quietly: they stay owed). A
// window that owes nothing more once they are written shows its next failure
// again, as after any other save that paid what it owed.
void PayOthers(const QString& File, const void* Token)
{
    QList<QPointer<QWidget>> paidFor;
    for (auto it = GEntries.begin(); it != GEntries.end();) {
        if (it->second.File == File && (!Token || it->second.Token != Token) && Pay(it->second) == TPaid::Written) {
            paidFor.append(it->second.Window);
            it = GEntries.erase(it);
        } else {
            ++it;
        }
    }
    for (const QPointer<QWidget>& window : paidFor)
        ForgetShownWhenPaid(window);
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
        // last wrote of it. Not when its folder cannot be reached (the data
        // folder away, its disk unmounted): what stands there then is
        // unknown, and the file found once the folder is back is no other
        // program's change.
        if (Document.WholeFile && QFileInfo(File).absoluteDir().exists())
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

// What a window's end could not write yet: the failed saves and those
// waiting for another program's lock (file, reason).
struct TUnsaved
{
    QList<QPair<QString, QString>> Failed;
    QList<QPair<QString, QString>> Waiting;
};

// Writes what Window owes, keeps copies of the rest, and answers what it
// could not write; the entries no longer belong to Window.
TUnsaved LetGo(QWidget* Window)
{
    TUnsaved unsaved;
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
            unsaved.Failed.append({entry.ShownFile, entry.Reason});
        } else {
            // A lock still held is waited for from the event loop after the
            // window is gone; a give-up is told without the window.
            unsaved.Waiting.append({entry.ShownFile, entry.Reason});
        }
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

// The message of a window's end: what is not saved, and what waits for a
// lock and is written once it comes free.
QString EndText(const TUnsaved& Unsaved)
{
    QStringList parts;
    if (!Unsaved.Failed.isEmpty())
        parts << FailureText(Unsaved.Failed) + QStringLiteral("\n閉じたウィンドウの変更は保存されていません。");
    if (!Unsaved.Waiting.isEmpty()) {
        QString text = FailureText(Unsaved.Waiting);
        text.replace(0, int(QStringLiteral("保存できませんでした。").size()), QStringLiteral("まだ保存できていません。"));
        parts << text + QStringLiteral("\n閉じたウィンドウの変更は、書き込めるようになりしだい保存します。");
    }
    return parts.join(QStringLiteral("\n\n"));
}

// Window's life ends; Over is the window to show the message over (null:
// posted without one).
void End(QWidget* Window, QWidget* Over)
{
    const TUnsaved unsaved = LetGo(Window);
    if (unsaved.Failed.isEmpty() && unsaved.Waiting.isEmpty())
        return;
    // While the program ends, the end's message names what is still owed
    // (every entry left stays owed until FinishOwedSaves).
    if (GEnding)
        return;
    const QString text = EndText(unsaved);
    platform::OutputDebugString(text);
    if (Over) {
        ShowWarningBox(Over, text);
        return;
    }
    // A window freed without a close: its message is shown once control is
    // back in the event loop (the loose board goes with the tool's end,
    // whose message names what is still owed then).
    QMetaObject::invokeMethod(BoardOf(nullptr), [text] { ShowWarningBox(nullptr, text); }, Qt::QueuedConnection);
}

} // namespace

void CloseOwedSaves(QWidget* Window)
{
    if (Window)
        End(Window->window(), Window);
}

void EndOwedSaves(QWidget* Window)
{
    if (Window)
        End(Window->window(), nullptr);
}

TOwedSavesOwner::TOwedSavesOwner(QWidget* Window) : FWindow(Window)
{
    if (FWindow)
        GOwners.push_back(FWindow);
}

TOwedSavesOwner::~TOwedSavesOwner()
{
    if (!FWindow)
        return;
    GOwners.erase(std::remove(GOwners.begin(), GOwners.end(), FWindow), GOwners.end());
    // What is still bound to one of the window's documents here was not let
    // go before the window freed them: it cannot be written any more, and
    // is named as not saved.
    QList<QPair<QString, QString>> lost;
    for (auto it = GEntries.begin(); it != GEntries.end();) {
        TEntry& entry = it->second;
        if (!entry.Windowed || entry.Window != FWindow) {
            ++it;
            continue;
        }
        const QString file = entry.ShownFile.isEmpty() ? entry.File : entry.ShownFile;
        lost.append({file, entry.Reason.isEmpty() ? QStringLiteral("ウィンドウと一緒に失われました") : entry.Reason});
        platform::OutputDebugString(QStringLiteral("owed save of %1 lost with its window").arg(entry.File));
        it = GEntries.erase(it);
    }
    // What the window owed to files apart from its documents (kept copies)
    // takes the window's end as always.
    End(FWindow, nullptr);
    if (lost.isEmpty())
        return;
    if (GEnding) {
        GLost.append(lost);
        return;
    }
    const QString text = EndText({lost, {}});
    QMetaObject::invokeMethod(BoardOf(nullptr), [text] { ShowWarningBox(nullptr, text); }, Qt::QueuedConnection);
}

void BeginOwedSavesEnd()
{
    if (GEnding)
        return;
    GEnding = true;
    // The windows end in the order they were made; a window's end may
    // free another window, so each is looked up again.
    const std::vector<QWidget*> owners = GOwners;
    for (QWidget* window : owners)
        if (std::find(GOwners.begin(), GOwners.end(), window) != GOwners.end())
            LetGo(window);
}

void FinishOwedSaves()
{
    if (GRetryTimer)
        GRetryTimer->stop();
    // Nothing waits for a lock here: the windows are gone, and the user would
    // see a program that hangs. A lock still held is named as not saved.
    QList<QPair<QString, QString>> unsaved = GLost;
    for (auto& [id, entry] : GEntries) {
        if (Dangling(entry)) {
            unsaved.append({entry.ShownFile.isEmpty() ? entry.File : entry.ShownFile, entry.Reason});
            continue;
        }
        try {
            const TNoLockWait noWait;
            SaveEntry(entry);
            continue;
        } catch (const EFLockBusy& e) {
            entry.ShownFile = e.FileName().isEmpty() ? entry.File : e.FileName();
            entry.Reason = e.UserReason();
        } catch (const std::exception& e) {
            Describe(entry, e);
        } catch (...) {
            Describe(entry, std::runtime_error("unknown error"));
        }
        unsaved.append({entry.ShownFile, entry.Reason});
    }
    ForgetOwedSaves();
    if (unsaved.isEmpty())
        return;
    const QString text = FailureText(unsaved) + QStringLiteral("\n終了するため、これらの変更は保存されていません。");
    platform::OutputDebugString(QStringLiteral("not saved at the end: ") + text);
    ShowWarningBox(nullptr, text);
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
    GLost.clear();
    GEnding = false;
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

void WriteOwedSavesQuietly()
{
    for (auto it = GEntries.begin(); it != GEntries.end();) {
        bool written = false;
        // A document gone with its window has nothing left to write.
        if (!Dangling(it->second)) {
            try {
                const TNoLockWait noWait;
                SaveEntry(it->second);
                written = true;
            } catch (...) {
            }
        }
        if (written)
            it = GEntries.erase(it);
        else
            ++it;
    }
}

namespace {

std::function<void()> GOwedStepHook;

// Every step ends by bringing the marks up to date (UpdateMarks).
void OwedSavesStepped()
{
    if (GOwedStepHook && !GEntries.empty())
        platform::Guarded("owed saves step hook", [] { GOwedStepHook(); });
}

} // namespace

void SetOwedSavesStepHook(std::function<void()> Hook)
{
    GOwedStepHook = std::move(Hook);
}
