#include "controls/OwedSaves.h"

#include "controls/SaveFailure.h"
#include "persistence/FileState.h"
#include "persistence/RegularFileRead.h"
#include "persistence/LockWait.h"
#include "persistence/TextFile.h"
#include "persistence/UnreadableFile.h"
#include "platform/DebugOutput.h"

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

// What became of a whole-file save: written (Written set), kept beside the
// file (KeptAs set), or nothing of the file came by. Older: kept beside
// because the file holds a later change of this program's own.
struct TWrite
{
    QByteArray Written;
    QString KeptAs;
    bool Older = false;
};

// What the ledger knows of the file a document written whole saves to: the
// state of the file its change was made on (what this program last read or
// wrote there; empty when not known), and the copy kept beside the file
// while another program's change stands there, with what was written to it.
struct TWholeFile
{
    QByteArray Base;
    QString KeptAs;
    QByteArray KeptState;

    // Takes in what Write did; true when it kept a copy under a new name
    // (which the user is told of).
    bool Take(const TWrite& Write)
    {
        if (Write.Written.isEmpty())
            return false;
        if (Write.KeptAs.isEmpty()) {
            Base = Write.Written;
            KeptAs.clear();
            return false;
        }
        const bool moved = Write.KeptAs != KeptAs;
        KeptAs = Write.KeptAs;
        KeptState = Write.Written;
        return moved;
    }
};

struct TEntry
{
    QString File;
    // The window that owes it; null once that window ended (or for a save
    // made without a window).
    QPointer<QWidget> Window;
    bool Windowed = false;
    // The live document while its window holds it (null once let go).
    const void* Token = nullptr;
    std::function<void()> Save;
    std::function<TOwedCopy()> Copy;
    std::function<bool(const std::any&)> Restore;
    std::function<bool()> Alive;
    // The ledger's own copy, made when a save failed (and again at each
    // later failure and when the window let go of the document).
    TOwedCopy Kept;
    TOwedNotice Notice = TOwedNotice::Message;
    // What the user reads of the last failure: the file and the reason.
    QString ShownFile;
    QString Reason;
    // Waiting for another program's lock.
    bool Busy = false;
    // The user's step whose change the entry holds (GStep's order).
    quint64 Step = 0;
    // The document's save writes the file whole, and what is known of it.
    bool WholeFile = false;
    TWholeFile Whole;
    // What the user knows the file as.
    QString Subject;
    // Made by a window's opening and not changed since (TOwedOpeningSaves):
    // nothing of the user's is in it.
    bool Unasked = false;
};

// What the ledger knows of a live document's file: the state it last read
// or wrote there, and where its saves go while another program's change
// stands in the file.
struct TDocument
{
    QString File;
    TWholeFile Whole;
    std::function<bool()> Alive;
    QPointer<QWidget> Window;
};

// Where a window hears of its failures: the reasons it has shown, the
// failures and notices of the step waiting for its message, its status mark.
class TBoard : public QObject
{
public:
    explicit TBoard(QWidget* Window) : QObject(Window), FWindow(Window) {}

    QPointer<QWidget> FWindow;
    std::function<void(const QString&)> Mark;
    QString ShownMark;
    QList<QPair<QString, QString>> Pending; // file, reason
    QStringList Notices;
    QSet<QString> Shown;
    bool Queued = false;
};

std::map<quint64, TEntry> GEntries; // in the order of their last failure
quint64 GNextEntry = 1;
std::map<const void*, TDocument> GDocuments;
QList<QPointer<TBoard>> GBoards;
// The board of failures without a window (a window that ended meanwhile).
TBoard* GLooseBoard = nullptr;
QTimer* GRetryTimer = nullptr;
// The windows with an owner (TOwedSavesOwner), in the order they were made.
std::vector<QWidget*> GOwners;
// The windows whose life ended, with the files their end named.
QHash<const QWidget*, QSet<QString>> GEnded;
// The program is ending: windows' failures wait for the end's one message.
bool GEnding = false;
// What the end kept beside files another program changed, for its message.
QStringList GEndKept;
// What the user knows files and folders as (SetOwedSaveSubject).
QHash<QString, QString> GSubjects;
// The process ends without an event loop (WriteOwedSavesQuietly): nothing
// is told nor waited for.
bool GQuiet = false;
// Called after each failed save (SetOwedSavesStepHook).
std::function<void()> GOwedStepHook;
// While a window's end writes what it owes: the copies kept beside files
// then, for the end's own message.
QStringList* GKeptCapture = nullptr;
// The order of the user's steps: every save a step makes (and the folder
// watch's) takes the next number, and an owed change keeps the number of the
// step that made it, so that changes two windows owe to one file can be told
// apart by age whichever pays first.
quint64 GStep = 0;
// What this program's compared saves last wrote to each file (by its
// FileStateKey): the state written and the step whose change it was. A
// change of an earlier step never replaces it.
struct TWrittenChange
{
    QByteArray State;
    quint64 Step = 0;
};
QHash<QString, TWrittenChange> GWrittenChanges;

// Path as a box or a mark names it: a file below a folder that a window
// gave a subject (a song's or a project's folder, whose own name is the
// program's) after that subject, as its window names it; any other path as
// it stands.
QString KnownAs(const QString& Path)
{
    if (GSubjects.isEmpty() || Path.isEmpty())
        return Path;
    const QString key = FileStateKey(Path);
    for (QString folder = QFileInfo(key).path(); !folder.isEmpty();) {
        if (const auto it = GSubjects.constFind(folder); it != GSubjects.cend())
            return QStringLiteral("%1の「%2」").arg(it.value(), QDir(folder).relativeFilePath(key));
        const QString up = QFileInfo(folder).path();
        if (up == folder)
            break;
        folder = up;
    }
    return Path;
}
// While windows open (TOwedOpeningSaves).
int GOpening = 0;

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
                text += u'\n' + KnownAs(file);
        text += u'\n' + reason;
    }
    return text;
}

// What the user reads when a file was left as it was and the change went
// beside it: what the file is to the user, why, where the change went, what
// to do. Older: the file holds a later change made in this program, which
// an earlier one does not replace; else another program changed it.
QString KeptText(const QString& File, const QString& Kept, const QString& Subject, bool Older)
{
    const QFileInfo file(File);
    const QString name = QStringLiteral("「%1」").arg(file.fileName());
    const QString what = Subject.isEmpty() ? name : Subject + QStringLiteral("の") + name;
    const QString why = Older ? QStringLiteral("%1には、このプログラムで後からした変更を保存してあるため、"
                                               "それより前の変更では上書きしませんでした。\n"
                                               "前の変更は、同じフォルダに「%2」として保存しました。\n")
                              : QStringLiteral("%1は、ほかのプログラムが変更していたため、上書きしませんでした。\n"
                                               "保存しようとした変更は、同じフォルダに「%2」として保存しました。\n");
    return (why + QStringLiteral("二つのファイルを見比べて、残したい変更を元のファイルに手で写してください。\n"
                                 "フォルダ: %3"))
        .arg(what, QFileInfo(Kept).fileName(), QDir::toNativeSeparators(file.absolutePath()));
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
    QStringList parts;
    if (!Board->Pending.isEmpty())
        parts << FailureText(Board->Pending);
    parts << Board->Notices;
    Board->Pending.clear();
    Board->Notices.clear();
    if (!parts.isEmpty())
        ShowWarningBox(Board->FWindow, parts.join(QStringLiteral("\n\n")));
}

void Queue(TBoard* Board)
{
    if (!std::exchange(Board->Queued, true))
        QMetaObject::invokeMethod(Board, [Board] { Flush(Board); }, Qt::QueuedConnection);
}

bool Live(const TEntry& Entry)
{
    if (!Entry.Token)
        return false;
    if (Entry.Alive)
        return Entry.Alive();
    return Entry.Windowed && Entry.Window;
}

bool Owes(const QWidget* Window)
{
    for (const auto& [id, entry] : GEntries)
        if (entry.Windowed && entry.Window == Window)
            return true;
    return false;
}

// Forgets what the ledger knows of documents that are gone.
void ForgetGoneDocuments()
{
    for (auto it = GDocuments.begin(); it != GDocuments.end();) {
        if (it->second.Alive && !it->second.Alive())
            it = GDocuments.erase(it);
        else
            ++it;
    }
}

QString MarkOf(const QWidget* Window)
{
    const TEntry* failed = nullptr;
    const TEntry* waiting = nullptr;
    const TDocument* kept = nullptr;
    int count = 0;
    for (const auto& [id, entry] : GEntries) {
        if (!entry.Windowed || entry.Window != Window)
            continue;
        ++count;
        (entry.Busy ? waiting : failed) = &entry;
    }
    for (const auto& [token, document] : GDocuments) {
        if (document.Whole.KeptAs.isEmpty() || document.Window != Window || (document.Alive && !document.Alive()))
            continue;
        ++count;
        kept = &document;
    }
    if (count == 0)
        return QString();
    const QString more = count > 1 ? QStringLiteral("（ほか%1件）").arg(count - 1) : QString();
    if (failed)
        return QStringLiteral("保存できませんでした: %1（%2）").arg(KnownAs(failed->ShownFile), failed->Reason) + more;
    if (waiting)
        return QStringLiteral("保存を待っています: %1（%2）").arg(KnownAs(waiting->ShownFile), waiting->Reason) + more;
    return QStringLiteral("上書きしていません: %1（ほかのプログラムが変更したため、変更は「%2」に保存しています）")
               .arg(KnownAs(kept->File), QFileInfo(kept->Whole.KeptAs).fileName())
           + more;
}

void UpdateMarks()
{
    ForgetGoneDocuments();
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
    Queue(board);
}

void StartRetries()
{
    QTimer* timer = OwedSaveRetryTimer();
    if (!timer->isActive())
        timer->start();
}

void Waiting(TEntry& Entry, const EFLockBusy& Error)
{
    Entry.Busy = true;
    Entry.ShownFile = Error.FileName().isEmpty() ? Entry.File : Error.FileName();
    Entry.Reason = Error.UserReason();
    if (!GQuiet)
        StartRetries();
}

// What the user knows File as: the subject given for it or the nearest
// folder above it.
QString SubjectOf(const QString& File)
{
    if (GSubjects.isEmpty())
        return QString();
    for (QString path = FileStateKey(File); !path.isEmpty();) {
        if (const auto it = GSubjects.constFind(path); it != GSubjects.cend())
            return it.value();
        const QString up = QFileInfo(path).path();
        if (up == path)
            break;
        path = up;
    }
    return QString();
}

// Tells that the bytes for File went beside it as Kept (Older: see
// KeptText): in the message of the step over Window (without one, over no
// window), or in the end's.
void TellKept(QWidget* Window, const QString& File, const QString& Kept, const QString& Subject, bool Older = false)
{
    const QString known = SubjectOf(File);
    const QString text = KeptText(File, Kept, known.isEmpty() ? Subject : known, Older);
    platform::OutputDebugString(QStringLiteral("save of %1 kept as %2: %3")
                                    .arg(File, Kept,
                                         Older ? QStringLiteral("the file holds a later change of this program")
                                               : QStringLiteral("another program changed the file")));
    if (GQuiet)
        return;
    if (GKeptCapture) {
        GKeptCapture->append(text);
        return;
    }
    if (GEnding) {
        GEndKept.append(text);
        return;
    }
    TBoard* board = BoardOf(Window);
    board->Notices.append(text);
    Queue(board);
}

// Whether a whole-file save of the change of step Step, made on Base, may
// replace what stands at File: nothing stands there, or what this program
// last read or wrote there - unless that is a change of a later step of this
// program's (two windows of this program owing one file: the newest change
// stays, whichever pays first). Older is set when that is why not.
std::function<bool(const QByteArray&)> MayReplace(const QString& File, const QByteArray& Base, quint64 Step,
                                                  const std::shared_ptr<bool>& Older)
{
    return [File, Base, Step, Older](const QByteArray& Now) {
        if (Now == NoFileState)
            return true;
        const auto written = GWrittenChanges.constFind(FileStateKey(File));
        if (written != GWrittenChanges.cend() && Now == written->State && Step < written->Step) {
            *Older = true;
            return false;
        }
        return Base.isEmpty() || Now == Base || Now == LastWrittenFileState(File);
    };
}

// Runs Save for File, a document written whole of which Whole is known,
// holding the change of step Step.
TWrite WriteWhole(const QString& File, const std::function<void()>& Save, const TWholeFile& Whole, quint64 Step)
{
    const auto older = std::make_shared<bool>(false);
    const TReplaceCheck check(File, MayReplace(File, Whole.Base, Step, older), Whole.KeptAs, Whole.KeptState);
    Save();
    const TWrite write{check.Written(), check.KeptAs(), *older};
    if (!write.Written.isEmpty() && write.KeptAs.isEmpty()) {
        // The same bytes written again by an earlier change leave the
        // later one's step standing.
        TWrittenChange& last = GWrittenChanges[FileStateKey(File)];
        if (last.State != write.Written || last.Step < Step)
            last.Step = Step;
        last.State = write.Written;
    }
    return write;
}

enum class TPaid { Written, Kept, Waiting, Failed };

// Writes what Entry owes (the live document while it lives, else the copy);
// Failure takes the error of a failed write. A copy kept beside the file
// is told.
TPaid Pay(TEntry& Entry, std::exception_ptr* Failure = nullptr)
{
    const bool live = Live(Entry);
    const std::function<void()>& save = live ? Entry.Save : Entry.Kept.Save;
    if (!save)
        return TPaid::Written; // nothing of it is left to write
    try {
        const TNoLockWait noWait;
        if (!Entry.WholeFile) {
            save();
            return TPaid::Written;
        }
        const TWrite write = WriteWhole(Entry.File, save, Entry.Whole, Entry.Step);
        // The live document saves on from what this wrote; the entry is
        // paid either way. A change kept beside a later one of this
        // program's leaves the document as it was: its next change is the
        // later save, written over that.
        if (const auto document = live ? GDocuments.find(Entry.Token) : GDocuments.end();
            document != GDocuments.end() && !write.Older)
            document->second.Whole.Take(write);
        if (Entry.Whole.Take(write))
            TellKept(Entry.Windowed ? Entry.Window.data() : nullptr, Entry.File, write.KeptAs, Entry.Subject,
                     write.Older);
        return write.KeptAs.isEmpty() ? TPaid::Written : TPaid::Kept;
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

bool Paid(TPaid Paid)
{
    return Paid == TPaid::Written || Paid == TPaid::Kept;
}

// The document is let go of: the ledger's copy is made again from it while
// it lives (it may hold more than at its last failure), and the entry no
// longer points to it.
void Unbind(TEntry& Entry, bool CopyFirst)
{
    if (CopyFirst && Live(Entry) && Entry.Copy)
        platform::Guarded("owed save copy", [&] { Entry.Kept = Entry.Copy(); });
    Entry.Token = nullptr;
    Entry.Save = nullptr;
    Entry.Copy = nullptr;
    Entry.Restore = nullptr;
    Entry.Alive = nullptr;
}

TEntry* Find(const void* Token)
{
    // A copy that was let go of has no document: no document's token finds
    // it.
    if (!Token)
        return nullptr;
    for (auto& [id, entry] : GEntries)
        if (entry.Token == Token)
            return &entry;
    return nullptr;
}

// Entry, moved to the end of the order (its change is now the newest).
TEntry& Newest(quint64 Id)
{
    auto node = GEntries.extract(Id);
    node.key() = GNextEntry++;
    return GEntries.insert(std::move(node)).position->second;
}

void Bind(TEntry& Entry, QWidget* Window, const TOwedDocument& Document)
{
    Entry.Window = Window;
    Entry.Windowed = Window != nullptr;
    Entry.Token = Document.Token;
    Entry.Save = Document.Save;
    Entry.Copy = Document.Copy;
    Entry.Restore = Document.Restore;
    Entry.Alive = Document.Alive;
    Entry.WholeFile = Document.WholeFile;
    // Known now, while what the file belongs to is open.
    if (const QString subject = SubjectOf(Entry.File); !subject.isEmpty())
        Entry.Subject = subject;
}

void ForgetShownWhenPaid(QWidget* Window);

// Writes what other documents owe to File (quietly: they stay owed). A
// window that owes nothing more once they are written shows its next failure
// again, as after any other save that paid what it owed.
void PayOthers(const QString& File, const void* Token)
{
    QList<QPointer<QWidget>> paidFor;
    for (auto it = GEntries.begin(); it != GEntries.end();) {
        if (it->second.File == File && (!Token || it->second.Token != Token) && Paid(Pay(it->second))) {
            paidFor.append(it->second.Window);
            it = GEntries.erase(it);
        } else {
            ++it;
        }
    }
    for (const QPointer<QWidget>& window : paidFor)
        ForgetShownWhenPaid(window);
}

// A save succeeded, so the disk is evidently back: everything owed is tried
// again, quietly (what still fails stays owed, as it was told).
void PayAll()
{
    std::vector<quint64> ids;
    for (const auto& [id, entry] : GEntries)
        ids.push_back(id);
    QList<QPointer<QWidget>> paidFor;
    for (const quint64 id : ids) {
        const auto it = GEntries.find(id);
        if (it == GEntries.end() || it->second.Busy)
            continue;
        if (Paid(Pay(it->second))) {
            paidFor.append(it->second.Window);
            GEntries.erase(it);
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
        const TPaid paid = PayOrTell(entry);
        if (Paid(paid)) {
            QPointer<QWidget> window = entry.Window;
            it = GEntries.erase(it);
            ForgetShownWhenPaid(window);
            continue;
        }
        // A lock still held is tried again at the next tick, as long as the
        // program runs: the user was told it waits, and nothing else.
        if (paid == TPaid::Waiting)
            waiting = true;
        ++it;
    }
    if (!waiting && GRetryTimer)
        GRetryTimer->stop();
    UpdateMarks();
}

// Window, or null when its life has ended (a save made for it after its
// end); Named then takes the files its end named.
QWidget* WindowForSave(QWidget* Where, QSet<QString>* Named)
{
    QWidget* window = Where ? Where->window() : nullptr;
    if (window && GEnded.contains(window)) {
        *Named = GEnded.value(window);
        return nullptr;
    }
    return window;
}

TDocument& DocumentOf(const void* Token, const QString& File, const TOwedDocument& Document, QWidget* Window)
{
    auto [it, made] = GDocuments.try_emplace(Token);
    TDocument& document = it->second;
    // A document the ledger never saw read: what it was made on is not
    // known (until its first save writes the file).
    if (made || document.File != File) {
        document = TDocument{};
        document.File = File;
    }
    document.Alive = Document.Alive;
    if (Window)
        document.Window = Window;
    return document;
}

} // namespace

bool SaveOrOweDocument(QWidget* Where, const QString& File, const TOwedDocument& Document, TOwedNotice Notice)
{
    // This save holds the newest change: what is owed to the file from
    // earlier steps is written first, and none of it replaces this one.
    const quint64 step = ++GStep;
    QSet<QString> named;
    QWidget* window = WindowForSave(Where, &named);
    ForgetGoneDocuments();
    if (TEntry* own = Find(Document.Token); own && own->File != File) {
        // The document was given another file without letting go: the
        // ledger's copy stays owed to the file it was made for.
        platform::OutputDebugString(QStringLiteral("owed save of %1 kept apart: its document moved to %2").arg(own->File, File));
        Unbind(*own, false);
    }
    PayOthers(File, Document.Token);
    TDocument* document = Document.WholeFile ? &DocumentOf(Document.Token, File, Document, window) : nullptr;
    std::exception_ptr failure;
    TWrite write;
    try {
        const TNoLockWait noWait;
        if (document)
            write = WriteWhole(File, Document.Save, document->Whole, step);
        else
            Document.Save();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        QString subject;
        for (auto it = GEntries.begin(); it != GEntries.end(); ++it)
            if (it->second.Token == Document.Token) {
                subject = it->second.Subject;
                GEntries.erase(it);
                break;
            }
        if (document && document->Whole.Take(write))
            TellKept(window, File, write.KeptAs, subject);
        PayAll();
        ForgetShownWhenPaid(window);
        UpdateMarks();
        return true;
    }
    quint64 id = 0;
    for (const auto& [key, entry] : GEntries)
        if (Document.Token && entry.Token == Document.Token)
            id = key;
    const bool fresh = id == 0;
    if (fresh) {
        id = GNextEntry;
        TEntry& made = GEntries[GNextEntry++];
        made.File = File;
        if (Document.WholeFile) {
            // Not known from a read: the file as it stands now, while its
            // folder is there, is still what this program left there - for
            // the document's own later saves as for the ledger's copy.
            if (document->Whole.Base.isEmpty() && QFileInfo(File).absoluteDir().exists())
                document->Whole.Base = CurrentFileState(File);
            made.Whole = document->Whole;
        }
    }
    TEntry& entry = Newest(id);
    // A save made after the opening holds what the user did; one made as
    // the window opens adds nothing of the user's to what was owed before.
    if (GOpening == 0)
        entry.Unasked = false;
    else if (fresh)
        entry.Unasked = true;
    Bind(entry, window, Document);
    entry.Notice = Notice;
    entry.Step = step;
    // From this moment the ledger holds the change itself.
    if (Document.Copy)
        platform::Guarded("owed save copy", [&] { entry.Kept = Document.Copy(); });
    try {
        std::rethrow_exception(failure);
    } catch (const EFLockBusy& e) {
        Waiting(entry, e);
    } catch (...) {
        Describe(entry, failure);
        // A page saving as its window goes: its end named the file already.
        if (!(named.contains(entry.ShownFile) || named.contains(File)))
            Failed(entry);
    }
    UpdateMarks();
    if (GOwedStepHook)
        platform::Guarded("owed saves step hook", [] { GOwedStepHook(); });
    return false;
}

void SaveQuietly(QWidget* Where, const QString& File, const TOwedDocument& Document)
{
    if (IsSaveOwed(File) || !Document.WholeFile) {
        if (IsSaveOwed(File))
            SaveOrOweDocument(Where, File, Document, TOwedNotice::StatusLine);
        else
            Document.Save();
        return;
    }
    QSet<QString> named;
    QWidget* window = WindowForSave(Where, &named);
    ForgetGoneDocuments();
    TDocument& document = DocumentOf(Document.Token, File, Document, window);
    // The rows as they are now: the newest change there is.
    const TWrite write = WriteWhole(File, Document.Save, document.Whole, ++GStep);
    if (write.Written.isEmpty())
        return;
    if (document.Whole.Take(write))
        TellKept(window, File, write.KeptAs, QString());
    UpdateMarks();
}

void NoteOwedDocumentRead(const void* Token, const QString& File, const QByteArray& State)
{
    const auto it = GDocuments.find(Token);
    if (it == GDocuments.end() || it->second.File != File || State.isEmpty())
        return;
    it->second.Whole.Base = State;
}

void ReadOwedDocument(QWidget* Window, const QString& File, const TOwedDocument& Document,
                      const std::function<void()>& Read)
{
    QWidget* window = Window ? Window->window() : nullptr;
    LeaveOwedDocument(Document.Token);
    if (!File.isEmpty())
        PayOthers(File, nullptr);
    QByteArray state;
    {
        const TFileReadWatch watch(Document.WholeFile ? File : QString());
        Read();
        if (watch.Seen())
            state = watch.State();
    }
    if (File.isEmpty()) {
        GDocuments.erase(Document.Token);
        UpdateMarks();
        return;
    }
    // What a document written whole was read from: its saves compare the
    // file with it.
    TDocument scratch;
    TDocument& document = Document.WholeFile ? GDocuments[Document.Token] : scratch;
    document = TDocument{};
    document.File = File;
    document.Whole.Base = !Document.WholeFile ? QByteArray() : state.isEmpty() ? CurrentFileState(File) : state;
    document.Alive = Document.Alive;
    document.Window = window;
    // The newest copy still owed to the file comes back into the document,
    // with the state of the file it was made on.
    TEntry* kept = nullptr;
    for (auto& [id, entry] : GEntries)
        if (entry.File == File && !entry.Token && entry.Kept.Document.has_value())
            kept = &entry;
    // A copy the document cannot take (made by a document of another kind
    // for the same file) stays owed on its own rather than being lost.
    if (kept && Document.Restore(kept->Kept.Document)) {
        Bind(*kept, window, Document);
        if (kept->WholeFile)
            document.Whole = kept->Whole;
    } else if (kept) {
        platform::OutputDebugString(QStringLiteral("owed copy of %1 kept apart: the document reading it takes no such copy").arg(File));
    }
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
        // A copy whose window has ended was named in that end's message: a
        // page letting go of it as it is freed tells nothing more.
        TPaid paid;
        if (it->second.Windowed) {
            paid = PayOrTell(it->second);
        } else {
            std::exception_ptr failure;
            paid = Pay(it->second, &failure);
            if (paid == TPaid::Failed)
                Describe(it->second, failure);
        }
        if (Paid(paid)) {
            QPointer<QWidget> window = it->second.Window;
            GEntries.erase(it);
            ForgetShownWhenPaid(window);
        } else {
            // The document is still there: the copy takes what it holds now.
            Unbind(it->second, true);
        }
        break;
    }
    GDocuments.erase(Token);
    UpdateMarks();
}

namespace {

// What a window's end could not write yet: the failed saves and those
// waiting for another program's lock (file, reason), and the copies kept
// beside files another program changed.
struct TUnsaved
{
    QList<QPair<QString, QString>> Failed;
    QList<QPair<QString, QString>> Waiting;
    QStringList Kept;
};

// Writes what Window owes and answers what it could not write; the entries
// no longer belong to Window, and stay owed on the ledger's copies.
TUnsaved LetGo(QWidget* Window)
{
    TUnsaved unsaved;
    TBoard* board = Window ? BoardOf(Window, false) : nullptr;
    // What the window's last step still had to say goes into the end's
    // message instead.
    if (board) {
        unsaved.Kept = board->Notices;
        board->Notices.clear();
    }
    QStringList* const outerCapture = std::exchange(GKeptCapture, &unsaved.Kept);
    for (auto it = GEntries.begin(); it != GEntries.end();) {
        TEntry& entry = it->second;
        if (!entry.Windowed || entry.Window != Window) {
            ++it;
            continue;
        }
        std::exception_ptr failure;
        const TPaid paid = Pay(entry, &failure);
        if (Paid(paid)) {
            it = GEntries.erase(it);
            continue;
        }
        // What only the opening wrote was told then, and the next opening
        // makes it again: it goes with the window, not told again.
        if (paid == TPaid::Failed && entry.Unasked) {
            platform::OutputDebugString(QStringLiteral("owed save of %1 dropped: the window's opening made it").arg(entry.File));
            it = GEntries.erase(it);
            continue;
        }
        // The document may still be there: the copy takes what it holds now.
        Unbind(entry, true);
        if (paid == TPaid::Failed) {
            Describe(entry, failure);
            entry.Busy = false;
            unsaved.Failed.append({entry.ShownFile, entry.Reason});
        } else {
            // A lock still held is waited for from the event loop after the
            // window is gone, until it is written.
            unsaved.Waiting.append({entry.ShownFile, entry.Reason});
        }
        entry.Window = nullptr;
        entry.Windowed = false;
        ++it;
    }
    GKeptCapture = outerCapture;
    for (auto& [token, document] : GDocuments)
        if (document.Window == Window)
            document.Window = nullptr;
    if (board) {
        board->Pending.clear();
        board->Notices.clear();
        board->Shown.clear();
        board->Mark = nullptr;
        board->ShownMark.clear();
    }
    UpdateMarks();
    return unsaved;
}

// The message of a window's end: what is not saved, what waits for a lock
// and is written once it comes free, and what was kept beside its file.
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
    parts << Unsaved.Kept;
    return parts.join(QStringLiteral("\n\n"));
}

// Window's life ends; Over is the window to show the message over (null:
// posted without one).
void End(QWidget* Window, QWidget* Over)
{
    if (!Window)
        return;
    const TUnsaved unsaved = LetGo(Window);
    // A save made for the window after this (a page that saves as it is
    // freed) names only what this message did not.
    if (!GEnded.contains(Window))
        QObject::connect(Window, &QObject::destroyed, [Window] { GEnded.remove(Window); });
    QSet<QString>& named = GEnded[Window];
    for (const auto& [file, reason] : unsaved.Failed + unsaved.Waiting)
        named.insert(file);
    if (unsaved.Failed.isEmpty() && unsaved.Waiting.isEmpty() && unsaved.Kept.isEmpty())
        return;
    // While the program ends, the end's message names what is still owed
    // (every entry left stays owed until FinishOwedSaves).
    if (GEnding) {
        GEndKept << unsaved.Kept;
        return;
    }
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

TOwedOpeningSaves::TOwedOpeningSaves()
{
    ++GOpening;
}

TOwedOpeningSaves::~TOwedOpeningSaves()
{
    --GOpening;
}

void CloseOwedSaves(QWidget* Window)
{
    if (Window)
        End(Window->window(), Window);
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
    // Documents that cannot tell whether they still live went with the
    // window's own members: only their copies are written from here on.
    for (auto& [id, entry] : GEntries)
        if (entry.Windowed && entry.Window == FWindow && !entry.Alive)
            Unbind(entry, false);
    End(FWindow, nullptr);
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
            End(window, nullptr);
}

void FinishOwedSaves()
{
    if (GRetryTimer)
        GRetryTimer->stop();
    // Kept copies told from here go into this message.
    GEnding = true;
    // Nothing waits for a lock here: the windows are gone, and the user would
    // see a program that hangs. A lock still held is named as not saved.
    QList<QPair<QString, QString>> unsaved;
    for (auto& [id, entry] : GEntries) {
        std::exception_ptr failure;
        const TPaid paid = Pay(entry, &failure);
        // What only an opening wrote was told then (above).
        if (Paid(paid) || (paid == TPaid::Failed && entry.Unasked))
            continue;
        if (paid == TPaid::Failed)
            Describe(entry, failure);
        unsaved.append({entry.ShownFile.isEmpty() ? entry.File : entry.ShownFile, entry.Reason});
    }
    QStringList parts;
    if (!unsaved.isEmpty())
        parts << FailureText(unsaved) + QStringLiteral("\n終了するため、これらの変更は保存されていません。");
    // Copies kept beside files by a step whose message has not shown yet
    // (a retry, a window's save just before the end): the boards are
    // forgotten below, so they are told here.
    const auto pending = [&parts](TBoard* Board) {
        if (Board)
            parts << std::exchange(Board->Notices, QStringList());
    };
    pending(GLooseBoard);
    for (const QPointer<TBoard>& board : std::as_const(GBoards))
        pending(board);
    parts << GEndKept;
    // Problems with files that no window is left to show.
    parts << TakeFileProblems();
    ForgetOwedSaves();
    if (parts.isEmpty())
        return;
    const QString text = parts.join(QStringLiteral("\n\n"));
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

QString OwedSaveFileText(const QString& Path)
{
    return KnownAs(Path);
}

void SetOwedSaveSubject(const QString& Path, const QString& Subject)
{
    const QString key = FileStateKey(Path);
    if (key.isEmpty())
        return;
    if (Subject.isEmpty())
        GSubjects.remove(key);
    else
        GSubjects.insert(key, Subject);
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
    GDocuments.clear();
    GWrittenChanges.clear();
    GSubjects.clear();
    GEndKept.clear();
    GEnding = false;
    delete GRetryTimer;
    GRetryTimer = nullptr;
    delete GLooseBoard;
    GLooseBoard = nullptr;
    GBoards.removeAll(nullptr);
    for (const QPointer<TBoard>& board : std::as_const(GBoards)) {
        board->Pending.clear();
        board->Notices.clear();
        board->Shown.clear();
        board->ShownMark.clear();
        if (board->Mark)
            platform::Guarded("owed save mark", [&] { board->Mark(QString()); });
    }
}

void WriteOwedSavesQuietly()
{
    // No event loop is left: nothing is told, and no timer started.
    const bool quiet = std::exchange(GQuiet, true);
    for (auto it = GEntries.begin(); it != GEntries.end();) {
        if (Paid(Pay(it->second)))
            it = GEntries.erase(it);
        else
            ++it;
    }
    GQuiet = quiet;
}

void SetOwedSavesStepHook(std::function<void()> Hook)
{
    GOwedStepHook = std::move(Hook);
}
