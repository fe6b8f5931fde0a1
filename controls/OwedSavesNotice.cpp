// What the user is told of the owed saves: the step's one box over its
// window, the end's messages, the status marks and what files are known as.
#include "controls/OwedSaves_p.h"

#include "controls/SaveFailure.h"
#include "persistence/FileState.h"
#include "persistence/LockWait.h"
#include "persistence/TextFile.h"
#include "persistence/UnreadableFile.h"
#include "platform/DebugOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>
#include <utility>

namespace owed_saves {

namespace {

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

// What is being told and what files are known as.
struct TNotices
{
    QList<QPointer<TBoard>> Boards;
    // The board of failures without a window (a window that ended
    // meanwhile).
    TBoard* LooseBoard = nullptr;
    // What the user knows files and folders as (SetOwedSaveSubject).
    QHash<QString, QString> Subjects;
    // What the end kept beside files another program changed, for its
    // message.
    QStringList EndKept;
    // While a window's end writes what it owes: the copies kept beside files
    // then, for the end's own message.
    QStringList* KeptCapture = nullptr;
};

TNotices GNotices;

// Path as a box or a mark names it: a file below a folder that a window
// gave a subject (a song's or a project's folder, whose own name is the
// program's) after that subject, as its window names it; any other path as
// it stands.
QString KnownAs(const QString& Path)
{
    if (GNotices.Subjects.isEmpty() || Path.isEmpty())
        return Path;
    const QString key = FileStateKey(Path);
    for (QString folder = QFileInfo(key).path(); !folder.isEmpty();) {
        if (const auto it = GNotices.Subjects.constFind(folder); it != GNotices.Subjects.cend())
            return QStringLiteral("%1の「%2」").arg(it.value(), QDir(folder).relativeFilePath(key));
        const QString up = QFileInfo(folder).path();
        if (up == folder)
            break;
        folder = up;
    }
    return Path;
}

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

// Window's board, made when it has none and Make is true (else null then).
TBoard* BoardOf(QWidget* Window, bool Make = true)
{
    if (!Window) {
        if (!GNotices.LooseBoard)
            GNotices.LooseBoard = new TBoard(nullptr);
        return GNotices.LooseBoard;
    }
    for (const QPointer<TBoard>& board : std::as_const(GNotices.Boards))
        if (board && board->FWindow == Window)
            return board;
    if (!Make)
        return nullptr;
    auto* board = new TBoard(Window);
    GNotices.Boards.removeAll(nullptr);
    GNotices.Boards.append(board);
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

bool Owes(const QWidget* Window)
{
    for (const auto& [id, entry] : Ledger().Entries)
        if (entry.Windowed && entry.Window == Window)
            return true;
    return false;
}

QString MarkOf(const QWidget* Window)
{
    const TEntry* failed = nullptr;
    const TEntry* waiting = nullptr;
    const TDocument* kept = nullptr;
    int count = 0;
    for (const auto& [id, entry] : Ledger().Entries) {
        if (!entry.Windowed || entry.Window != Window)
            continue;
        ++count;
        (entry.Busy ? waiting : failed) = &entry;
    }
    for (const auto& [token, document] : Ledger().Documents) {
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

// What the user reads of a failure of Entry's save.
void Describe(TEntry& Entry, const std::exception& Error)
{
    const auto* write = dynamic_cast<const EFWriteError*>(&Error);
    Entry.ShownFile = write && !write->FileName().isEmpty() ? write->FileName() : Entry.File;
    Entry.Reason = SaveFailureReason(Error);
    platform::OutputDebugString(QStringLiteral("save of %1 owed: %2").arg(Entry.File, QString::fromUtf8(Error.what())));
}

} // namespace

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

void Failed(TEntry& Entry)
{
    Entry.Busy = false;
    // While the program ends, the end's one message names what is owed.
    if (Ledger().Ending)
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

void DescribeWaiting(TEntry& Entry, const EFLockBusy& Error)
{
    Entry.ShownFile = Error.FileName().isEmpty() ? Entry.File : Error.FileName();
    Entry.Reason = Error.UserReason();
}

QString SubjectOf(const QString& File)
{
    if (GNotices.Subjects.isEmpty())
        return QString();
    for (QString path = FileStateKey(File); !path.isEmpty();) {
        if (const auto it = GNotices.Subjects.constFind(path); it != GNotices.Subjects.cend())
            return it.value();
        const QString up = QFileInfo(path).path();
        if (up == path)
            break;
        path = up;
    }
    return QString();
}

void TellKept(QWidget* Window, const QString& File, const QString& Kept, const QString& Subject, bool Older)
{
    const QString known = SubjectOf(File);
    const QString text = KeptText(File, Kept, known.isEmpty() ? Subject : known, Older);
    platform::OutputDebugString(QStringLiteral("save of %1 kept as %2: %3")
                                    .arg(File, Kept,
                                         Older ? QStringLiteral("the file holds a later change of this program")
                                               : QStringLiteral("another program changed the file")));
    if (Ledger().Quiet)
        return;
    if (GNotices.KeptCapture) {
        GNotices.KeptCapture->append(text);
        return;
    }
    if (Ledger().Ending) {
        GNotices.EndKept.append(text);
        return;
    }
    TBoard* board = BoardOf(Window);
    board->Notices.append(text);
    Queue(board);
}

void UpdateMarks()
{
    ForgetGoneDocuments();
    GNotices.Boards.removeAll(nullptr);
    for (const QPointer<TBoard>& board : std::as_const(GNotices.Boards)) {
        if (!board->Mark || !board->FWindow)
            continue;
        const QString mark = MarkOf(board->FWindow);
        if (mark == board->ShownMark)
            continue;
        board->ShownMark = mark;
        platform::Guarded("owed save mark", [&] { board->Mark(mark); });
    }
}

void ForgetShownWhenPaid(QWidget* Window)
{
    if (TBoard* board = BoardOf(Window, false); board && !Owes(Window))
        board->Shown.clear();
}

QStringList* BeginKeptCapture(QWidget* Window, QStringList* Into)
{
    // What the window's last step still had to say goes into the end's
    // message instead.
    if (TBoard* board = Window ? BoardOf(Window, false) : nullptr) {
        *Into = board->Notices;
        board->Notices.clear();
    }
    return std::exchange(GNotices.KeptCapture, Into);
}

void EndKeptCapture(QStringList* Outer)
{
    GNotices.KeptCapture = Outer;
}

void ForgetBoard(QWidget* Window)
{
    TBoard* board = Window ? BoardOf(Window, false) : nullptr;
    if (!board)
        return;
    board->Pending.clear();
    board->Notices.clear();
    board->Shown.clear();
    board->Mark = nullptr;
    board->ShownMark.clear();
}

void TellEnd(const TUnsaved& Unsaved, QWidget* Over)
{
    if (Unsaved.Failed.isEmpty() && Unsaved.Waiting.isEmpty() && Unsaved.Kept.isEmpty())
        return;
    // While the program ends, the end's message names what is still owed
    // (every entry left stays owed until FinishOwedSaves).
    if (Ledger().Ending) {
        GNotices.EndKept << Unsaved.Kept;
        return;
    }
    const QString text = EndText(Unsaved);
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

QStringList ToolEndParts(const QList<QPair<QString, QString>>& Unsaved)
{
    QStringList parts;
    if (!Unsaved.isEmpty())
        parts << FailureText(Unsaved) + QStringLiteral("\n終了するため、これらの変更は保存されていません。");
    // Copies kept beside files by a step whose message has not shown yet
    // (a retry, a window's save just before the end): the boards are
    // forgotten next, so they are told here.
    const auto pending = [&parts](TBoard* Board) {
        if (Board)
            parts << std::exchange(Board->Notices, QStringList());
    };
    pending(GNotices.LooseBoard);
    for (const QPointer<TBoard>& board : std::as_const(GNotices.Boards))
        pending(board);
    parts << GNotices.EndKept;
    // Problems with files that no window is left to show.
    parts << TakeFileProblems();
    return parts;
}

void TellToolEnd(const QStringList& Parts)
{
    if (Parts.isEmpty())
        return;
    const QString text = Parts.join(QStringLiteral("\n\n"));
    platform::OutputDebugString(QStringLiteral("not saved at the end: ") + text);
    ShowWarningBox(nullptr, text);
}

void ForgetNotices()
{
    GNotices.Subjects.clear();
    GNotices.EndKept.clear();
    delete GNotices.LooseBoard;
    GNotices.LooseBoard = nullptr;
    GNotices.Boards.removeAll(nullptr);
    for (const QPointer<TBoard>& board : std::as_const(GNotices.Boards)) {
        board->Pending.clear();
        board->Notices.clear();
        board->Shown.clear();
        board->ShownMark.clear();
        if (board->Mark)
            platform::Guarded("owed save mark", [&] { board->Mark(QString()); });
    }
}

} // namespace owed_saves

using namespace owed_saves;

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
        GNotices.Subjects.remove(key);
    else
        GNotices.Subjects.insert(key, Subject);
}
