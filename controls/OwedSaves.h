#pragma once
// Owed saves: a change whose save failed stays owed to its file until it is
// written, and a failure reaches the user once.
//
// A window saves each document through SaveOrOwe. When the save fails, the
// document is owed to its file: from that moment the ledger holds a copy of
// it (the document's AssignWithBase: the items, the file name and a merged
// list's base), made again at each later failure, so that nothing owed
// depends on the window or the document living on. It is written:
// - at the next save of that file (a save of the file by another document
//   writes it first, so that the later save merges with it), and at the
//   next save of any file that succeeds (the disk is evidently back);
// - when the window lets go of the document for another file (LeaveOwed,
//   ReadOwed) - a switch of character, project or folder;
// - when the window's life ends, the same way whether it closes, is freed
//   or goes with the program's end or the plug-in's unload (CloseOwedSaves,
//   TOwedSavesOwner), and when the tool ends (FinishOwedSaves).
// While the document lives and its window holds it, the document itself is
// written (it has everything the copy has, and a merged list's save moves
// its own base on); once it is gone, the copy.
//
// A document whose save writes its file whole (every one but the merged
// lists, whose save merges with the file as it is, and a window's place
// file, which each program writes as its own) never writes over a file
// another program changed: every save of it, whichever road it takes,
// compares what stands in the file, just before the new bytes take its
// name, with the state this document last read or wrote there (known from
// the read, so also when the folder was away when a save failed; for a
// document never seen read, the file as it stood when its save failed) and
// with what this program last wrote there (two windows of this program on
// one file are no other program). Changed by another program: the file is
// left as it is, the document's bytes are written beside it as
// "<file>.not-saved-<date-time>" (a name taken exclusively: "-2", "-3", ...
// when taken), and the user is told once, in the step's message over the
// window the change came from; the document's later saves go to that same
// copy, quietly, until the window reads the file again. A write of another
// program between that last look and the rename is the one change still
// replaced. A file that already holds the very bytes is no change to keep.
//
// Two windows of this program owing one file: every change keeps the order
// of the user's step that made it, and the ledger knows which step's change
// it last wrote to each file. An owed change never replaces a later change
// of this program's, whichever window pays first: the same bytes there, it
// is simply done; else it goes beside the file as above, told once as an
// earlier change that the later one stands over. A window's new change is
// the later one, written over what another window wrote before it.
//
// One failure, one message: the failures of one user step are shown in one
// box over the window once control is back in the event loop. A reason the
// window has shown is not shown again while anything stays owed there; once
// everything the window owed is written, a new failure is shown again.
// While anything is owed, the window's status mark (SetOwedSaveMark) says
// so. What the user reads is Japanese: the file writer's reason
// (EFWriteError), else words of our own, never the exception's text.
//
// A save that finds its list lock held by another running program does not
// wait on the window's thread (persistence/LockWait.h): it stays owed,
// marked as waiting, and is tried again from the event loop
// (OwedSaveRetryTimer) while the program runs, also after its window
// closed, until it is written; no clock decides anything the user reads. A
// window's end names it as waiting; the tool's end, which never waits for a
// lock, as not saved.
//
// Everything here runs on the application's thread.
#include <QString>
#include <QStringList>

#include <QObject>
#include <QPointer>

#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class QTimer;
class QWidget;
class TReplaceCheck;

// How a failure is shown beside the status mark: in the step's message box
// (the default), or only by the mark, for a list whose status line is where
// its failures are read.
enum class TOwedNotice { Message, StatusLine };

// The save of a document or of a copy kept for its file: writes it, and
// raises (EFWriteError) when it cannot. A save of a document written whole
// asks for the compare: the ledger calls it with the check its write of the
// file goes through (persistence/FileState.h), and the save hands that on to
// the file writer (SaveBytesToFile). Called without one, it writes the file
// as it is.
class TOwedSave
{
public:
    TOwedSave() = default;
    TOwedSave(std::nullptr_t) {}
    template <class F>
        requires std::is_invocable_v<const F&, TReplaceCheck*>
    TOwedSave(F Save) : FSave(std::move(Save))
    {
    }

    void operator()(TReplaceCheck* Check = nullptr) const { FSave(Check); }
    explicit operator bool() const { return bool(FSave); }

private:
    std::function<void(TReplaceCheck*)> FSave;
};

// A copy of a document kept for its file, and its save.
struct TOwedCopy
{
    TOwedSave Save;
    std::any Document;
};

// A document as the owed saves see it (OwedDocumentOf makes one).
struct TOwedDocument
{
    // The document object: one owed save per document.
    const void* Token = nullptr;
    // Writes the document to its file (TOwedSave).
    TOwedSave Save;
    // A copy as the document is now, with everything its next save needs.
    std::function<TOwedCopy()> Copy;
    // Takes a copy made by Copy back into the document; false (the
    // document unchanged) for a copy it cannot take, which then stays owed
    // on its own.
    std::function<bool(const std::any&)> Restore;
    // Save writes the file whole, over whatever stands there: its saves
    // then never write over another program's change (above). False for a
    // document whose save merges with the file as it is now, and for one
    // whose file each program writes as its own (a window's place).
    bool WholeFile = false;
    // Whether the document still lives (OwedDocumentLife); none: while its
    // window does.
    std::function<bool()> Alive;
};

// Whether Document still lives: a list's life token, a settings object's
// QObject life.
template <class T>
std::function<bool()> OwedDocumentLife(const T& Document)
{
    if constexpr (requires { Document.LifeToken(); }) {
        return [life = Document.LifeToken()] { return !life.expired(); };
    } else if constexpr (std::is_base_of_v<QObject, T>) {
        return [life = QPointer<const QObject>(&Document)] { return !life.isNull(); };
    } else {
        return nullptr;
    }
}

// Whether T's save merges with its file as it is now (the merged lists say
// so with a MergesOnSave member) rather than writing it whole.
template <class T>
constexpr bool OwedSaveMerges()
{
    if constexpr (requires { T::MergesOnSave; })
        return T::MergesOnSave;
    else
        return false;
}

// Whether T's save is compared with what stands in its file (above): every
// document written whole, but one that says ComparedOnSave false (a
// window's place, which each program writes as its own windows had it).
template <class T>
constexpr bool OwedSaveCompared()
{
    if constexpr (requires { T::ComparedOnSave; })
        return T::ComparedOnSave && !OwedSaveMerges<T>();
    else
        return !OwedSaveMerges<T>();
}

// Saves Document by its SaveToFile: a document whose saves are compared
// takes the check (SaveToFile(TReplaceCheck*)), any other is written as it
// is.
template <class T>
void SaveOwedDocument(T& Document, TReplaceCheck* Check)
{
    if constexpr (OwedSaveCompared<T>())
        Document.SaveToFile(Check);
    else
        Document.SaveToFile();
}

// Document saved by its SaveToFile and copied by its AssignWithBase.
template <class T>
TOwedDocument OwedDocumentOf(T& Document)
{
    return {&Document, [&Document](TReplaceCheck* Check) { SaveOwedDocument(Document, Check); },
            [&Document] {
                auto copy = std::make_shared<T>();
                copy->AssignWithBase(std::as_const(Document));
                return TOwedCopy{[copy](TReplaceCheck* Check) { SaveOwedDocument(*copy, Check); }, std::any(copy)};
            },
            [&Document](const std::any& Kept) {
                const auto* copy = std::any_cast<std::shared_ptr<T>>(&Kept);
                if (copy)
                    Document.AssignWithBase(std::as_const(**copy));
                return copy != nullptr;
            },
            OwedSaveCompared<T>(), OwedDocumentLife(Document)};
}

// Saves Document, whose file is File, on behalf of the window of Where (the
// widget the user acted on). Another document's owed save of File is
// written first. On success what Document owed is paid; on failure Document
// is owed to File and the failure is shown as above. Never raises; answers
// whether the file was written.
bool SaveOrOweDocument(QWidget* Where, const QString& File, const TOwedDocument& Document,
                       TOwedNotice Notice = TOwedNotice::Message);
template <class T>
bool SaveOrOwe(QWidget* Where, const QString& File, T& Document, TOwedNotice Notice = TOwedNotice::Message)
{
    return SaveOrOweDocument(Where, File, OwedDocumentOf(Document), Notice);
}

// A save the user did not ask for (a folder's listing refreshed by the
// folder watch): written as SaveOrOweDocument writes it (what others owe to
// File first; a file another program changed is never written over, the
// document's bytes go beside it and the user is told), but a failure raises
// to the caller, which keeps it quiet, and leaves nothing owed. A document
// that still owes its file takes SaveOrOweDocument's road instead.
void SaveQuietly(QWidget* Where, const QString& File, const TOwedDocument& Document);

// While it lives, a window opens: what its saves write then (a first
// project, a history's first entries) is the program's own, not a change of
// the user's. A failure is told once, at the opening, as any other; what
// stays owed of it and the window's end still cannot write goes with the
// window, not told again (the next opening makes it again). A later save of
// the same document holds the user's change and is owed as any other.
class TOwedOpeningSaves
{
public:
    TOwedOpeningSaves();
    ~TOwedOpeningSaves();
    TOwedOpeningSaves(const TOwedOpeningSaves&) = delete;
    TOwedOpeningSaves& operator=(const TOwedOpeningSaves&) = delete;
};

// Document is about to hold File (a switch of character, project, folder;
// a window opening): what Document owed for the file it held is written or
// kept as a copy, what is owed to File is written, then Read reads the file
// into Document. When a copy is still owed to File (it could not be
// written), Document takes it instead of what Read read, and owes it.
void ReadOwedDocument(QWidget* Window, const QString& File, const TOwedDocument& Document,
                      const std::function<void()>& Read);
template <class T>
void ReadOwed(QWidget* Window, const QString& File, T& Document, const std::function<void()>& Read)
{
    ReadOwedDocument(Window, File, OwedDocumentOf(Document), Read);
}

// Document was read from File after ReadOwed (a read of its own, on
// another thread): State (persistence/FileState.h) is what it read, which
// its saves compare the file with.
void NoteOwedDocumentRead(const void* Token, const QString& File, const QByteArray& State);

// The window lets go of Document (a switch): what it owes is written now,
// else a copy of it stays owed.
void LeaveOwedDocument(const void* Token);
template <class T>
void LeaveOwed(T& Document)
{
    LeaveOwedDocument(&Document);
}

// The end of a window's life, whichever way it ends: everything the window
// owes is written, else stays owed on the ledger's copies; a save waiting
// for another program's lock is tried again from the event loop after the
// window is gone. The files that still could not be written, and those
// waiting for a lock, are named in one message: over the window at its
// close (CloseOwedSaves, called by every tool window's close handler,
// host/Form.cpp); posted, for a window freed without a close (its
// TOwedSavesOwner ends it); gathered into the end's one message while the
// program ends (BeginOwedSavesEnd). A save made for the window after its
// end (a page that saves as it is freed) names only a file that message did
// not name. The window's status mark is let go.
void CloseOwedSaves(QWidget* Window);

// The owner of a window's owed saves: held by the window (TToolForm holds
// one), it registers the window, so that the program's end ends the
// window's life while its documents still live; at the window's
// destruction it ends the window's life too. It only ends the window's
// entries: what they owe stays owed on the ledger's copies.
class TOwedSavesOwner
{
public:
    explicit TOwedSavesOwner(QWidget* Window);
    ~TOwedSavesOwner();
    TOwedSavesOwner(const TOwedSavesOwner&) = delete;
    TOwedSavesOwner& operator=(const TOwedSavesOwner&) = delete;

private:
    QWidget* FWindow;
};

// The program ends (the desktop program's main window closed or its message
// loop ended; the plug-in unloaded): every window with an owner ends its
// life now, before any is freed, and from now on what windows cannot
// write is gathered for the end's one message instead of shown.
void BeginOwedSavesEnd();
// The tool ends (the control kit's shut-down, after the windows went): every
// owed save is tried once more without waiting for a lock, and one message
// names what still cannot be written (a lock another program holds
// included: "終了するため、これらの変更は保存されていません。"), the copies
// kept beside files another program changed, and the file problems no
// window was left to show; it is written to the debugger output too. Then
// all is forgotten.
void FinishOwedSaves();

// The window's status mark: Show is called with a one-line text while the
// window owes anything ("保存できませんでした: <file>（<reason>）"), and with an
// empty text once everything is written.
void SetOwedSaveMark(QWidget* Window, std::function<void(const QString& Mark)> Show);

// What the user knows a file as, for the messages and marks that name it:
// Subject names the song, character, project or folder that Path (a file,
// or a folder for every file below it) belongs to, as the windows show it
// ("曲「夏祭り」"); an empty Subject forgets it. A window says so when it
// opens what the files belong to, and again when the user renames it.
void SetOwedSaveSubject(const QString& Path, const QString& Subject);
// Path as the owed saves' boxes and marks name it: a file below a folder
// given a subject as "<subject>の「<its path below the folder>」" (曲「夏祭り」の
// 「LipSync.ini」), so that a folder the program named (a time stamp) is never
// what the user reads of it; any other path as it stands.
QString OwedSaveFileText(const QString& Path);

// File is deleted on purpose: what is owed to it is forgotten, so that no
// later save makes it again.
void DropOwedSaves(const QString& File);

// Whether anything is owed to File; every file something is owed to.
bool IsSaveOwed(const QString& File);
QStringList OwedSaveFiles();

// The event-loop timer that tries again the saves waiting for another
// program's lock, every OwedSaveRetryMs, while any waits. Tests fire it with
// QMetaObject::invokeMethod(OwedSaveRetryTimer(), "timeout").
inline constexpr int OwedSaveRetryMs = 250;
QTimer* OwedSaveRetryTimer();

// Forgets everything owed and shown without writing it (tests).
void ForgetOwedSaves();

// The process ends without the tool's end (a host that exits without
// unloading the plug-in): every owed save is written that can be, at once
// and without a word - no lock is waited for, no message is shown, no
// timer started (there is no event loop any more, and nothing may block).
// What is written is forgotten; the rest stays owed as it was.
void WriteOwedSavesQuietly();

// Hook is called after every save that failed and is owed (the saves the
// user's steps make, not the event loop's retries); nil takes it away.
// The plug-in registers its exit-time write (WriteOwedSavesQuietly) again
// there: an exit handler runs before whatever was made before its
// registration goes, so the one registered last finds alive everything the
// saves have used so far.
void SetOwedSavesStepHook(std::function<void()> Hook);
