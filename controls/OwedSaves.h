#pragma once
// Owed saves: a change whose save failed stays owed to its file until it is
// written, and a failure reaches the user once.
//
// A window saves each document through SaveOrOwe. When the save fails, the
// document is owed to its file, and written again:
// - at the next save of that file (a save of the file by another document
//   writes it first, so that the later save merges with it);
// - when the window lets go of the document for another file (LeaveOwed,
//   ReadOwed) - a switch of character, project or folder;
// - when the window's life ends, the same way whether it closes, is freed
//   without a close or goes with the program's end or the plug-in's unload
//   (CloseOwedSaves, EndOwedSaves, TOwedSavesOwner), and when the tool ends
//   (FinishOwedSaves).
// A document whose save writes its file whole (every one but the merged
// lists, whose save merges with the file as it is) never has an owed save
// write over a file that another program changed after this program's save
// of it first failed: the file is kept, what was owed is written beside it
// as "<file>.not-saved-<date-time>" ("-2", "-3", ... when taken), and the
// user is told once (ReportFileProblem, shown by FileProblemNotice), naming
// both.
// While the window holds the document, what is owed is the document's own
// save. When the window lets go of it and it still cannot be written, a copy
// made then (the document's AssignWithBase) is kept instead, and a window
// that reads the file again (ReadOwed) takes that copy back: the change
// shows and stays owed. Nothing is dropped silently: a window's end that
// still cannot write what the window owes says once which files are not
// saved, or wait for another program's lock; the tool's end says once
// which files it could not write.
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
// wait on the window's thread (persistence/LockWait.h): it stays owed and is
// tried again from the event loop (OwedSaveRetryTimer), and is shown as a
// failed save only after OwedSaveRetries tries. It is owed like any other:
// a window's end names it as waiting, and the tool's end, which never waits
// for a lock, as not saved.
//
// Everything here runs on the application's thread.
#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <memory>
#include <utility>

class QTimer;
class QWidget;

// How a failure is shown beside the status mark: in the step's message box
// (the default), or only by the mark, for a list whose status line is where
// its failures are read.
enum class TOwedNotice { Message, StatusLine };

// A copy of a document kept for its file, and its save.
struct TOwedCopy
{
    std::function<void()> Save;
    std::any Document;
};

// A document as the owed saves see it (OwedDocumentOf makes one).
struct TOwedDocument
{
    // The document object: one owed save per document.
    const void* Token = nullptr;
    // Writes the document to its file; raises (EFWriteError) when it cannot.
    std::function<void()> Save;
    // A copy as the document is now, with everything its next save needs.
    std::function<TOwedCopy()> Copy;
    // Takes a copy made by Copy back into the document; false (the
    // document unchanged) for a copy it cannot take, which then stays owed
    // on its own.
    std::function<bool(const std::any&)> Restore;
    // Save writes the file whole, over whatever stands there: an owed save
    // then never writes over another program's change (above). False for a
    // document whose save merges with the file as it is now.
    bool WholeFile = false;
};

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

// Document saved by its SaveToFile and copied by its AssignWithBase. Document
// must live until its window lets go of it (LeaveOwed, ReadOwed,
// CloseOwedSaves or EndOwedSaves).
template <class T>
TOwedDocument OwedDocumentOf(T& Document)
{
    return {&Document, [&Document] { Document.SaveToFile(); },
            [&Document] {
                auto copy = std::make_shared<T>();
                copy->AssignWithBase(std::as_const(Document));
                return TOwedCopy{[copy] { copy->SaveToFile(); }, std::any(copy)};
            },
            [&Document](const std::any& Kept) {
                const auto* copy = std::any_cast<std::shared_ptr<T>>(&Kept);
                if (copy)
                    Document.AssignWithBase(std::as_const(**copy));
                return copy != nullptr;
            },
            !OwedSaveMerges<T>()};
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

// The window lets go of Document (a switch): what it owes is written now,
// else a copy of it stays owed.
void LeaveOwedDocument(const void* Token);
template <class T>
void LeaveOwed(T& Document)
{
    LeaveOwedDocument(&Document);
}

// The end of a window's life, whichever way it ends: everything the window
// owes is written, else kept as copies; a save waiting for another
// program's lock stays owed and is tried again from the event loop after
// the window is gone. The files that still could not be written, and those
// waiting for a lock, are named in one message: over the window at its
// close (CloseOwedSaves, called by every tool window's close handler,
// host/Form.cpp); posted, for a window freed without a close
// (EndOwedSaves); gathered into the end's one message while the program
// ends (BeginOwedSavesEnd). The window's status mark is let go.
void CloseOwedSaves(QWidget* Window);
void EndOwedSaves(QWidget* Window);

// The owner of a window's owed saves: held by the window (TToolForm holds
// one), it registers the window, so that the program's end ends the
// window's life while its documents still live; at the window's
// destruction it ends it too. A window whose destruction frees the
// documents it saves calls EndOwedSaves first: what is still bound to a
// document when the owner goes cannot be written any more and is named as
// not saved, never dropped silently.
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
// owed save is tried once more without waiting for a lock, and
// what still cannot be written (a lock another program holds included) is
// named in one message, "終了するため、これらの変更は保存されていません。",
// and written to the debugger output; then all is forgotten.
void FinishOwedSaves();

// The window's status mark: Show is called with a one-line text while the
// window owes anything ("保存できませんでした: <file>（<reason>）"), and with an
// empty text once everything is written.
void SetOwedSaveMark(QWidget* Window, std::function<void(const QString& Mark)> Show);

// File is deleted on purpose: what is owed to it is forgotten, so that no
// later save makes it again.
void DropOwedSaves(const QString& File);

// Whether anything is owed to File; every file something is owed to.
bool IsSaveOwed(const QString& File);
QStringList OwedSaveFiles();

// The event-loop timer that tries again the saves waiting for another
// program's lock, every OwedSaveRetryMs; after OwedSaveRetries() tries
// (the list lock's wait) such a save is shown as failed. Tests fire it with
// QMetaObject::invokeMethod(OwedSaveRetryTimer(), "timeout").
inline constexpr int OwedSaveRetryMs = 250;
int OwedSaveRetries();
QTimer* OwedSaveRetryTimer();

// Forgets everything owed and shown without writing it (tests).
void ForgetOwedSaves();

// The process ends without the tool's end (a host that exits without
// unloading the plug-in): every owed save is written that can be, at once
// and without a word - no lock is waited for, no message is shown, no
// timer started (there is no event loop any more, and nothing may block).
// What is written is forgotten; the rest stays owed as it was.
void WriteOwedSavesQuietly();

// Hook is called at the end of every step of the owed saves (a save, a
// switch, a close, a retry) while anything stays owed; nil takes it away.
// The plug-in registers its exit-time write (WriteOwedSavesQuietly) again
// there: an exit handler runs before whatever was made before its
// registration goes, so the one registered last finds alive everything the
// saves have used so far.
void SetOwedSavesStepHook(std::function<void()> Hook);
