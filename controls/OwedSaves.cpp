// The ledger of owed saves: its entries and what they owe, their payments,
// the lock wait and the ends of windows and of the tool. What the user is
// told of it is OwedSavesNotice.cpp's.
#include "controls/OwedSaves_p.h"

#include "persistence/FileState.h"
#include "persistence/LockWait.h"
#include "persistence/RegularFileRead.h"
#include "persistence/TextFile.h"
#include "platform/DebugOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace owed_saves {

namespace {

TLedger GLedger;

} // namespace

TLedger& Ledger()
{
    return GLedger;
}

void ForgetGoneDocuments()
{
    for (auto it = GLedger.Documents.begin(); it != GLedger.Documents.end();) {
        if (it->second.Alive && !it->second.Alive())
            it = GLedger.Documents.erase(it);
        else
            ++it;
    }
}

namespace {

bool Live(const TEntry& Entry)
{
    if (!Entry.Token)
        return false;
    if (Entry.Alive)
        return Entry.Alive();
    return Entry.Windowed && Entry.Window;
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
    DescribeWaiting(Entry, Error);
    if (!GLedger.Quiet)
        StartRetries();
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
        const auto written = GLedger.WrittenChanges.constFind(FileStateKey(File));
        if (written != GLedger.WrittenChanges.cend() && Now == written->State && Step < written->Step) {
            *Older = true;
            return false;
        }
        return Base.isEmpty() || Now == Base || Now == LastWrittenFileState(File);
    };
}

// Runs Save for File, a document written whole of which Whole is known,
// holding the change of step Step: its write of File asks for the compare.
TWrite WriteWhole(const QString& File, const TOwedSave& Save, const TWholeFile& Whole, quint64 Step)
{
    const auto older = std::make_shared<bool>(false);
    TReplaceCheck check(File, MayReplace(File, Whole.Base, Step, older), Whole.KeptAs, Whole.KeptState);
    Save(&check);
    const TWrite write{check.Written(), check.KeptAs(), *older};
    if (!write.Written.isEmpty() && write.KeptAs.isEmpty()) {
        // The same bytes written again by an earlier change leave the
        // later one's step standing.
        TWrittenChange& last = GLedger.WrittenChanges[FileStateKey(File)];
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
    const TOwedSave& save = live ? Entry.Save : Entry.Kept.Save;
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
        if (const auto document = live ? GLedger.Documents.find(Entry.Token) : GLedger.Documents.end();
            document != GLedger.Documents.end() && !write.Older)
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
    for (auto& [id, entry] : GLedger.Entries)
        if (entry.Token == Token)
            return &entry;
    return nullptr;
}

// Entry, moved to the end of the order (its change is now the newest).
TEntry& Newest(quint64 Id)
{
    auto node = GLedger.Entries.extract(Id);
    node.key() = GLedger.NextEntry++;
    return GLedger.Entries.insert(std::move(node)).position->second;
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

// Writes what other documents owe to File (quietly: they stay owed). A
// window that owes nothing more once they are written shows its next failure
// again, as after any other save that paid what it owed.
void PayOthers(const QString& File, const void* Token)
{
    QList<QPointer<QWidget>> paidFor;
    for (auto it = GLedger.Entries.begin(); it != GLedger.Entries.end();) {
        if (it->second.File == File && (!Token || it->second.Token != Token) && Paid(Pay(it->second))) {
            paidFor.append(it->second.Window);
            it = GLedger.Entries.erase(it);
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
    for (const auto& [id, entry] : GLedger.Entries)
        ids.push_back(id);
    QList<QPointer<QWidget>> paidFor;
    for (const quint64 id : ids) {
        const auto it = GLedger.Entries.find(id);
        if (it == GLedger.Entries.end() || it->second.Busy)
            continue;
        if (Paid(Pay(it->second))) {
            paidFor.append(it->second.Window);
            GLedger.Entries.erase(it);
        }
    }
    for (const QPointer<QWidget>& window : paidFor)
        ForgetShownWhenPaid(window);
}

void RetryWaiting()
{
    bool waiting = false;
    for (auto it = GLedger.Entries.begin(); it != GLedger.Entries.end();) {
        TEntry& entry = it->second;
        if (!entry.Busy) {
            ++it;
            continue;
        }
        const TPaid paid = PayOrTell(entry);
        if (Paid(paid)) {
            QPointer<QWidget> window = entry.Window;
            it = GLedger.Entries.erase(it);
            ForgetShownWhenPaid(window);
            continue;
        }
        // A lock still held is tried again at the next tick, as long as the
        // program runs: the user was told it waits, and nothing else.
        if (paid == TPaid::Waiting)
            waiting = true;
        ++it;
    }
    if (!waiting && GLedger.RetryTimer)
        GLedger.RetryTimer->stop();
    UpdateMarks();
}

// Window, or null when its life has ended (a save made for it after its
// end); Named then takes the files its end named.
QWidget* WindowForSave(QWidget* Where, QSet<QString>* Named)
{
    QWidget* window = Where ? Where->window() : nullptr;
    if (window && GLedger.Ended.contains(window)) {
        *Named = GLedger.Ended.value(window);
        return nullptr;
    }
    return window;
}

TDocument& DocumentOf(const void* Token, const QString& File, const TOwedDocument& Document, QWidget* Window)
{
    auto [it, made] = GLedger.Documents.try_emplace(Token);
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

} // namespace owed_saves

using namespace owed_saves;

bool SaveOrOweDocument(QWidget* Where, const QString& File, const TOwedDocument& Document, TOwedNotice Notice)
{
    // This save holds the newest change: what is owed to the file from
    // earlier steps is written first, and none of it replaces this one.
    const quint64 step = ++GLedger.Step;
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
        for (auto it = GLedger.Entries.begin(); it != GLedger.Entries.end(); ++it)
            if (it->second.Token == Document.Token) {
                subject = it->second.Subject;
                GLedger.Entries.erase(it);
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
    for (const auto& [key, entry] : GLedger.Entries)
        if (Document.Token && entry.Token == Document.Token)
            id = key;
    const bool fresh = id == 0;
    if (fresh) {
        id = GLedger.NextEntry;
        TEntry& made = GLedger.Entries[GLedger.NextEntry++];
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
    if (GLedger.Opening == 0)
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
    if (GLedger.StepHook)
        platform::Guarded("owed saves step hook", [] { GLedger.StepHook(); });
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
    const TWrite write = WriteWhole(File, Document.Save, document.Whole, ++GLedger.Step);
    if (write.Written.isEmpty())
        return;
    if (document.Whole.Take(write))
        TellKept(window, File, write.KeptAs, QString());
    UpdateMarks();
}

void NoteOwedDocumentRead(const void* Token, const QString& File, const QByteArray& State)
{
    const auto it = GLedger.Documents.find(Token);
    if (it == GLedger.Documents.end() || it->second.File != File || State.isEmpty())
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
        GLedger.Documents.erase(Document.Token);
        UpdateMarks();
        return;
    }
    // What a document written whole was read from: its saves compare the
    // file with it.
    TDocument scratch;
    TDocument& document = Document.WholeFile ? GLedger.Documents[Document.Token] : scratch;
    document = TDocument{};
    document.File = File;
    document.Whole.Base = !Document.WholeFile ? QByteArray() : state.isEmpty() ? CurrentFileState(File) : state;
    document.Alive = Document.Alive;
    document.Window = window;
    // The newest copy still owed to the file comes back into the document,
    // with the state of the file it was made on.
    TEntry* kept = nullptr;
    for (auto& [id, entry] : GLedger.Entries)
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
    for (auto it = GLedger.Entries.begin(); it != GLedger.Entries.end(); ++it) {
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
            GLedger.Entries.erase(it);
            ForgetShownWhenPaid(window);
        } else {
            // The document is still there: the copy takes what it holds now.
            Unbind(it->second, true);
        }
        break;
    }
    GLedger.Documents.erase(Token);
    UpdateMarks();
}

namespace {

// Writes what Window owes and answers what it could not write; the entries
// no longer belong to Window, and stay owed on the ledger's copies.
TUnsaved LetGo(QWidget* Window)
{
    TUnsaved unsaved;
    QStringList* const outerCapture = BeginKeptCapture(Window, &unsaved.Kept);
    for (auto it = GLedger.Entries.begin(); it != GLedger.Entries.end();) {
        TEntry& entry = it->second;
        if (!entry.Windowed || entry.Window != Window) {
            ++it;
            continue;
        }
        std::exception_ptr failure;
        const TPaid paid = Pay(entry, &failure);
        if (Paid(paid)) {
            it = GLedger.Entries.erase(it);
            continue;
        }
        // What only the opening wrote was told then, and the next opening
        // makes it again: it goes with the window, not told again.
        if (paid == TPaid::Failed && entry.Unasked) {
            platform::OutputDebugString(QStringLiteral("owed save of %1 dropped: the window's opening made it").arg(entry.File));
            it = GLedger.Entries.erase(it);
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
    EndKeptCapture(outerCapture);
    for (auto& [token, document] : GLedger.Documents)
        if (document.Window == Window)
            document.Window = nullptr;
    ForgetBoard(Window);
    UpdateMarks();
    return unsaved;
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
    if (!GLedger.Ended.contains(Window))
        QObject::connect(Window, &QObject::destroyed, [Window] { GLedger.Ended.remove(Window); });
    QSet<QString>& named = GLedger.Ended[Window];
    for (const auto& [file, reason] : unsaved.Failed + unsaved.Waiting)
        named.insert(file);
    TellEnd(unsaved, Over);
}

} // namespace

TOwedOpeningSaves::TOwedOpeningSaves()
{
    ++GLedger.Opening;
}

TOwedOpeningSaves::~TOwedOpeningSaves()
{
    --GLedger.Opening;
}

void CloseOwedSaves(QWidget* Window)
{
    if (Window)
        End(Window->window(), Window);
}

TOwedSavesOwner::TOwedSavesOwner(QWidget* Window) : FWindow(Window)
{
    if (FWindow)
        GLedger.Owners.push_back(FWindow);
}

TOwedSavesOwner::~TOwedSavesOwner()
{
    if (!FWindow)
        return;
    GLedger.Owners.erase(std::remove(GLedger.Owners.begin(), GLedger.Owners.end(), FWindow), GLedger.Owners.end());
    // Documents that cannot tell whether they still live went with the
    // window's own members: only their copies are written from here on.
    for (auto& [id, entry] : GLedger.Entries)
        if (entry.Windowed && entry.Window == FWindow && !entry.Alive)
            Unbind(entry, false);
    End(FWindow, nullptr);
}

void BeginOwedSavesEnd()
{
    if (GLedger.Ending)
        return;
    GLedger.Ending = true;
    // The windows end in the order they were made; a window's end may
    // free another window, so each is looked up again.
    const std::vector<QWidget*> owners = GLedger.Owners;
    for (QWidget* window : owners)
        if (std::find(GLedger.Owners.begin(), GLedger.Owners.end(), window) != GLedger.Owners.end())
            End(window, nullptr);
}

void FinishOwedSaves()
{
    if (GLedger.RetryTimer)
        GLedger.RetryTimer->stop();
    // Kept copies told from here go into this message.
    GLedger.Ending = true;
    // Nothing waits for a lock here: the windows are gone, and the user would
    // see a program that hangs. A lock still held is named as not saved.
    QList<QPair<QString, QString>> unsaved;
    for (auto& [id, entry] : GLedger.Entries) {
        std::exception_ptr failure;
        const TPaid paid = Pay(entry, &failure);
        // What only an opening wrote was told then (above).
        if (Paid(paid) || (paid == TPaid::Failed && entry.Unasked))
            continue;
        if (paid == TPaid::Failed)
            Describe(entry, failure);
        unsaved.append({entry.ShownFile.isEmpty() ? entry.File : entry.ShownFile, entry.Reason});
    }
    const QStringList parts = ToolEndParts(unsaved);
    ForgetOwedSaves();
    TellToolEnd(parts);
}

void DropOwedSaves(const QString& File)
{
    for (auto it = GLedger.Entries.begin(); it != GLedger.Entries.end();) {
        if (it->second.File == File)
            it = GLedger.Entries.erase(it);
        else
            ++it;
    }
    UpdateMarks();
}

bool IsSaveOwed(const QString& File)
{
    for (const auto& [id, entry] : GLedger.Entries)
        if (entry.File == File)
            return true;
    return false;
}

QStringList OwedSaveFiles()
{
    QStringList files;
    for (const auto& [id, entry] : GLedger.Entries)
        if (!files.contains(entry.File))
            files.append(entry.File);
    return files;
}

QTimer* OwedSaveRetryTimer()
{
    if (!GLedger.RetryTimer) {
        GLedger.RetryTimer = new QTimer;
        GLedger.RetryTimer->setInterval(OwedSaveRetryMs);
        QObject::connect(GLedger.RetryTimer, &QTimer::timeout, [] { RetryWaiting(); });
    }
    return GLedger.RetryTimer;
}

void ForgetOwedSaves()
{
    GLedger.Entries.clear();
    GLedger.Documents.clear();
    GLedger.WrittenChanges.clear();
    GLedger.Ending = false;
    delete GLedger.RetryTimer;
    GLedger.RetryTimer = nullptr;
    ForgetNotices();
}

void WriteOwedSavesQuietly()
{
    // No event loop is left: nothing is told, and no timer started.
    const bool quiet = std::exchange(GLedger.Quiet, true);
    for (auto it = GLedger.Entries.begin(); it != GLedger.Entries.end();) {
        if (Paid(Pay(it->second)))
            it = GLedger.Entries.erase(it);
        else
            ++it;
    }
    GLedger.Quiet = quiet;
}

void SetOwedSavesStepHook(std::function<void()> Hook)
{
    GLedger.StepHook = std::move(Hook);
}
