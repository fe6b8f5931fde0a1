#pragma once
// The list views of the explorer's file pane: one item per row of a folder's
// row list, row i and item i standing for the same file in the same order.
// A view shows one folder (ShowList), keeps the rows in the folder's list
// file and follows the files created, rewritten and deleted while it is shown
// through its own folder watch. Dragging an item out offers the file itself
// (normal and alias views) or an object file built from the row (sound and
// picture views). A double click or Enter on a folder row, and Backspace or
// Alt+Up anywhere, ask for another folder through OnFolderOpen: the pane
// around the view decides how it is shown.
#include "controls/ListViewThumbnail.h"
#include "controls/RowPressSelect.h"
#include "controls/ShortcutAction.h"
#include "controls/OwedSaves.h"
#include "persistence/FileState.h"
#include "explorer/ExplorerFileItem.h"
#include "explorer/ExplorerFolderRead.h"
#include "explorer/ExplorerFolderList.h"
#include "controls/DragAgent.h"
#include "persistence/FolderList.h"
#include "persistence/FolderWatch.h"
#include "persistence/TextFile.h"
#include "platform/DebugOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

using TExplorerListViewZoomChangeEvent = std::function<void(QObject* Sender, int ZoomIndex)>;
using TExplorerListViewFolderOpenEvent = std::function<void(QObject* Sender, const QString& Folder)>;

// The folder that holds Folder (with or without its trailing "/"), without a
// trailing "/" except for the root; empty for the root itself and for an
// empty text.
QString ExplorerParentFolder(const QString& Folder);
// Folder entries as a user looks for them: folders first, then files; within
// each, names in natural order (digit runs compared as numbers, so "2" comes
// before "10"), letters without regard to case, ties broken exactly.
void SortExplorerEntries(QList<TFolderEntry>& Entries);
bool ExplorerNaturalLess(const QString& A, const QString& B);
// The desktop's icon of Path at Size x Size: the folder icon for a folder,
// else the icon of the file's kind. Kept per kind, so a long folder asks the
// desktop once per extension.
QImage ExplorerEntryIcon(const QString& Path, int Size);
// Gives the kept icons back (the explorer module registers it with the
// tools' give-back); the next paint asks the desktop again.
void FreeExplorerEntryIcons();
// The pixel bytes of the kept icons.
qint64 ExplorerEntryIconBytes();

// A folder that is not short (ExplorerShortFolderEntries), or whose list
// file is larger than this, is read off the user-interface thread and its
// rows are put in the view in steps; a short one is shown at once.
constexpr qint64 ExplorerShortListFileBytes = 256 * 1024;
// The most rows one step of a view's fill puts in before the window handles
// its input again (bench/ExplorerFolderFill.cpp measures the pause).
constexpr int ExplorerFillStepRows = 2000;

// Makes a view's drag source: attached to View, its requests answered by
// View's Handler. The drag starts from the display the user sees: the report
// and, in the icon styles, the icon display laid over it. The drag asks for
// the files when the button goes down, before the view itself handles the
// press: the pressed row is selected first, so that the drag carries it and
// not the row selected before.
template <class V>
TDragShellFile* AttachExplorerDrag(V* View, void (V::*Handler)(QStringList&))
{
    auto* drag = new TDragShellFile(View);
    drag->Attach(View);
    drag->AttachAlso(View->IconView());
    SelectRowOnPress(View);
    SelectRowOnPress(View->IconView());
    drag->OnDragRequest = [View, Handler](QObject*, QStringList& FileNames) { (View->*Handler)(FileNames); };
    return drag;
}

class TExplorerListViewBase : public TListViewThumbnail
{
    Q_OBJECT
public:
    explicit TExplorerListViewBase(QWidget* AOwner = nullptr) : TListViewThumbnail(AOwner) {}

    // The zoom step (write only).
    virtual void SetZoomIndex(int Value) = 0;
    TExplorerListViewZoomChangeEvent OnZoomChange;

    QString FileNames(int Index) { return GetFileNames(Index); }

    virtual QString GetFileNames(int Index) = 0;
    virtual void SetFileNames(int Index, const QString& Value) = 0;
    virtual void DoZoomChange(int ZoomIndex);
    virtual void ItemUp() = 0;
    virtual void ItemDown() = 0;
    virtual void ItemPaste() = 0;
    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;
    // Saves the rows to the folder's list file, for a step of the user's: a
    // failure stays owed to the list file and is shown once over the window
    // (controls/OwedSaves.h); the next save, leaving the folder, the
    // window's close or the tool's end writes it. Nothing while a long
    // folder's rows are still being read or when the folder could not be
    // listed.
    virtual void Save() = 0;

    // True from ShowList until the last row of its folder is in the view.
    bool Filling() const { return FFilling; }
    // Fired once the last row of a ShowList is in the view (within ShowList
    // for a short folder; a ShowList that gives an empty view fires nothing).
    TNotifyEvent OnFilled;
    // True when the shown folder could not be listed (gone, unmounted, not
    // readable): the view shows no row, and its list file is neither read
    // into the view nor written. OnReadFail told it, with the folder.
    bool ReadFailed() const { return FReadFailed; }
    TExplorerListViewFolderOpenEvent OnReadFail;

    // Asked for another folder: a sub-folder opened or the folder above.
    TExplorerListViewFolderOpenEvent OnFolderOpen;
    virtual void DoFolderOpen(const QString& Folder);
    // Opens the selected row when it is a folder; false otherwise.
    virtual bool OpenSelectedFolder() = 0;
    // Asks for the folder above the shown one; false at the root or when no
    // folder is shown.
    virtual bool OpenParentFolder() = 0;
    // The picture in front of row Index in the report styles, null when the
    // row draws none.
    virtual QImage RowIcon(int Index) = 0;

protected:
    bool FFilling = false;
    bool FReadFailed = false;
};

template <class T>
class TExplorerListView : public TExplorerListViewBase
{
public:
    // The view class creates its row list (SetFiles), sets its thumbnail size
    // and attaches its drag source.
    explicit TExplorerListView(QWidget* AOwner = nullptr)
        : TExplorerListViewBase(AOwner), FWatch(std::make_unique<TFolderWatch>()),
          FShortcuts(std::make_unique<TShortcutAction>())
    {
        SetViewStyle(TViewStyle::vsReport);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        FShortcuts->Add(platform::vkUp, Qt::ControlModifier, [this] { ItemUp(); });
        FShortcuts->Add(platform::vkDown, Qt::ControlModifier, [this] { ItemDown(); });
        FShortcuts->Add(quint16(platform::vkA + ('V' - 'A')), Qt::ControlModifier, [this] { ItemPaste(); });
        FWatch->OnFileAdd = [this](QObject*, const QStringList& Files) { WatchFileAdd(Files); };
        FWatch->OnFileUpdate = [this](QObject*, const QStringList& Files) { WatchFileUpdate(Files); };
        FWatch->OnFileDelete = [this](QObject*, const QStringList& Files) { WatchFileDelete(Files); };
        // The icon styles show the items in a display of their own: its keys
        // and double clicks open folders as the report's do.
        IconView()->installEventFilter(this);
        IconView()->viewport()->installEventFilter(this);
        FFillTimer.setSingleShot(true);
        FFillTimer.setInterval(0);
        QObject::connect(&FFillTimer, &QTimer::timeout, this, [this] { FillStep(false); });
    }

    ~TExplorerListView() override
    {
        CancelFill();
        // The rows leave their folder: what they still owe is written now, or
        // kept owed to the list file.
        if (FFiles)
            LeaveOwedDocument(FFiles.get());
        FShortcuts.reset();
        FWatch->Stop();
        FWatch->OnFileAdd = nullptr;
        FWatch->OnFileUpdate = nullptr;
        FWatch->OnFileDelete = nullptr;
        FWatch.reset();
        StopThread();
    }

    TExplorerFileList<T>* Files() const { return FFiles.get(); }
    T* Files(int Index) const { return FFiles->Files(Index); }
    // The shown folder, with a trailing "/".
    const QString& Folder() const { return FFolder; }
    TFolderWatch* Watch() const { return FWatch.get(); }
    TShortcutAction* Shortcuts() const { return FShortcuts.get(); }

    void SetZoomIndex(int Value) override { ApplyZoomIndex(Value); }
    virtual void ApplyZoomIndex(int) {}
    virtual bool IsItemPaste() { return false; }

    QString GetFileNames(int Index) override { return FFiles->Files(Index)->FFileName; }
    void SetFileNames(int Index, const QString& Value) override { FFiles->Files(Index)->FFileName = Value; }

    // Shows the folder of Item: its rows from its list file, brought in line
    // with the folder's entries, saved back, and watched from then on. A
    // folder that does not exist gives an empty view and writes nothing.
    //
    // A short folder is shown before ShowList returns. A long one is read
    // (list file, listing, order) on a pooled thread and its rows are put in
    // the view in steps of ExplorerFillStepRows, so the window goes on
    // answering; the list file is saved and the watch started once the last
    // row is in (Filling, OnFilled). The watch starts from the listing the
    // rows were made from, so a file that came or went meanwhile is added or
    // removed then. Another ShowList, or the view's end, cancels a fill
    // under way: nothing of it reaches the view. A folder that cannot be
    // listed writes nothing and reports itself (ReadFailed, OnReadFail).
    void ShowList(TExplorerFolderItem* Item)
    {
        CancelFill();
        // The pictures of the folder shown before are not made any more.
        DropThumbnailJobs();
        // A stored list-file name that is not one plain name is never read
        // or written.
        const QString listFile = ExplorerListFilePath(Item->FFileName);
        // What the rows still owe the folder shown before is written, or kept
        // owed to its list file; rows still owed to this folder's list file
        // (it could not be written) come back in place of the file.
        FOwedRows.reset();
        FPasted.clear();
        // A change kept beside the list file is told as this folder's.
        SetOwedSaveSubject(listFile, QStringLiteral("フォルダ「%1」").arg(QDir::toNativeSeparators(Item->FFolderName)));
        // The list file is read once, below (for a long folder on a pooled
        // thread), and what that read found is what the rows' saves compare
        // the file with; until it is told, no save replaces the file.
        ReadOwedDocument(this, listFile, OwedRows(), [&] {
            FFiles->Clear();
            FFiles->SetFilename(listFile);
            TFileReadWatch::NoteState(listFile, ReadLaterFileState);
        });
        const QStringList* owed = FOwedRows ? &*FOwedRows : nullptr;
        FFolder = ExplorerWithTrailingDelimiter(Item->FFolderName);
        FReadFailed = false;
        FListed.clear();
        FWatch->Stop();
        Clear();
        ClearColumns();
        AddColumn(QString());
        AutoAdjustColumnWidth(0);
        scrollToTop();
        IconView()->scrollToTop();
        if (FFolder.isEmpty() || !QFileInfo(FFolder).isDir()) {
            // The rows stay as read; the view shows none of them and the
            // list file is left as it is.
            if (!owed && !listFile.isEmpty()) {
                const TFileReadWatch watch(listFile);
                FFiles->LoadFromFile();
                NoteOwedDocumentRead(FFiles.get(), listFile, watch.State());
            }
            return;
        }
        FFilling = true;
        if (!FolderHasMoreEntriesThan(FFolder, ExplorerShortFolderEntries) &&
            QFileInfo(listFile).size() <= ExplorerShortListFileBytes) {
            bool listed = false;
            QByteArray read;
            platform::Guarded("ShowList", [&] { listed = ReadRows(*FFiles, FFolder, nullptr, &FListed, owed, &read); });
            NoteOwedDocumentRead(FFiles.get(), listFile, read);
            if (listed)
                FillStep(true);
            else
                ReadFail();
            return;
        }
        struct TReadResult
        {
            TExplorerFileList<T> Rows;
            TFolderSnapshot Listed;
            QByteArray Read;
            bool Ok = false;
        };
        auto result = std::make_shared<TReadResult>();
        result->Rows.SetFilename(listFile);
        QThread* home = thread();
        FRead = TExplorerFolderRead::Start(
            this,
            [result, folder = FFolder, home, owedRows = FOwedRows](const std::atomic<bool>& Cancelled) {
                result->Ok = ReadRows(result->Rows, folder, &Cancelled, &result->Listed,
                                      owedRows ? &*owedRows : nullptr, &result->Read);
                // The rows were made here; they live on with the view.
                for (T* row : result->Rows)
                    row->moveToThread(home);
            },
            [this, result] {
                FRead.reset();
                if (!result->Ok) {
                    ReadFail();
                    return;
                }
                TakeRows(result->Rows);
                NoteOwedDocumentRead(FFiles.get(), FFiles->Filename(), result->Read);
                FListed = std::move(result->Listed);
                // Every step comes from the event loop, one per pass.
                FFillTimer.start();
            });
    }

    bool OpenSelectedFolder() override { return OpenFolderRow(ItemIndex()); }

    bool OpenParentFolder() override
    {
        const QString parent = ExplorerParentFolder(FFolder);
        if (parent.isEmpty())
            return false;
        DoFolderOpen(parent);
        return true;
    }

    QImage RowIcon(int Index) override
    {
        if (DrawThumbnail() || Index < 0 || Index >= FFiles->Count())
            return QImage();
        return ExplorerEntryIcon(FFiles->Files(Index)->FFileName, RowIconSize);
    }

    // While a long folder's rows are still being read, or when the folder
    // could not be listed, there is nothing to save: the list file is what
    // the rows are read from.
    void Save() override
    {
        if (!FRead && !FReadFailed)
            SaveOrOweDocument(this, FFiles->Filename(), OwedRows());
    }

    // Moves the selected row one up (list and view), saves, and keeps it
    // selected and in view; nothing on the first row.
    void ItemUp() override { MoveSelected(-1); }
    void ItemDown() override { MoveSelected(1); }
    void ItemPaste() override {}
    void ZoomIn() override {}
    void ZoomOut() override {}

    // The watch's reports (also called directly by tests and benchmarks).

    // New files go to the top, the last reported one first, named with their
    // extension; the list is saved, quietly unless a reported file is one the
    // user pasted here (FPasted): that save is the paste's own, told once
    // and owed when it fails.
    void WatchFileAdd(const QStringList& FileNames)
    {
        platform::Guarded("OnFileAdd", [&] {
            BeginFill(0);
            QSet<QString> present;
            present.reserve(FFiles->Count() + FileNames.size());
            for (T* row : *FFiles)
                present.insert(row->FFileName);
            for (const QString& path : FileNames) {
                if (present.contains(path))
                    continue;
                T* row = FFiles->InsertNew(0);
                row->FFileName = path;
                row->FName = ExplorerLastPathPart(path);
                AddFile(path, 0);
                present.insert(path);
            }
            EndFill();
            if (!FPasted.isEmpty() && FileNames.contains(FPasted)) {
                FPasted.clear();
                Save();
            } else {
                SaveQuietly();
            }
        });
    }

    // Rewritten files are drawn again; no row comes or goes; saved.
    virtual void WatchFileUpdate(const QStringList& FileNames)
    {
        platform::Guarded("OnFileUpdate", [&] {
            const QHash<QString, int> last = LastRowOfFileNames();
            for (const QString& path : FileNames) {
                const auto it = last.constFind(path);
                if (it != last.cend())
                    ReLoadThumbnail(it.value());
            }
            SaveQuietly();
        });
    }

    // Rows (and items) of deleted files go; saved.
    void WatchFileDelete(const QStringList& FileNames)
    {
        platform::Guarded("OnFileDelete", [&] {
            BeginFill(0);
            // Each path removes the last row of its name, as a search from
            // the end would find it one path after the other.
            QHash<QString, std::vector<int>> rows;
            for (int i = 0; i < FFiles->Count(); ++i)
                rows[FFiles->Files(i)->FFileName].push_back(i);
            std::vector<int> doomed;
            for (const QString& path : FileNames) {
                auto it = rows.find(path);
                if (it == rows.end() || it->empty())
                    continue;
                doomed.push_back(it->back());
                it->pop_back();
            }
            std::sort(doomed.begin(), doomed.end(), std::greater<int>());
            for (int i : doomed) {
                FFiles->Delete(i);
                Items()->Delete(i);
            }
            EndFill();
            SaveQuietly();
        });
    }

protected:
    void SetFiles(std::unique_ptr<TExplorerFileList<T>> Value) { FFiles = std::move(Value); }

    // Rows reads the list file named by its Filename (or Owed, the list text
    // of rows still owed to it) and is brought in line with Folder's
    // entries: rows new to the list come in the order a user looks for them;
    // rows already there keep the order the user gave them. Listed gets the
    // files of the listing, which the folder watch starts from by its own
    // rules: files it ignores (".tmp", ...) keep their rows. False, and Rows
    // as the list file gave them, when the folder cannot be listed. Runs on
    // any thread; touches nothing but Rows and Listed. A cancelled read stops
    // between its parts.
    // Read gets the state of the list file as it was read (persistence/
    // FileState.h), which the rows' later saves compare the file with.
    static bool ReadRows(TExplorerFileList<T>& Rows, const QString& Folder, const std::atomic<bool>* Cancelled,
                         TFolderSnapshot* Listed, const QStringList* Owed = nullptr, QByteArray* Read = nullptr)
    {
        const auto cancelled = [Cancelled] { return Cancelled && Cancelled->load(); };
        if (Owed) {
            Rows.LoadFromStrings(*Owed);
        } else if (!Rows.Filename().isEmpty()) {
            const TFileReadWatch watch(Rows.Filename());
            Rows.LoadFromFile();
            if (Read)
                *Read = watch.State();
        }
        if (cancelled())
            return false;
        bool ok = false;
        QList<TFolderEntry> entries = ListFolderEntries(Folder, &ok);
        if (!ok || cancelled())
            return false;
        *Listed = FolderSnapshotOf(Folder, entries, QStringList());
        SortExplorerEntries(entries);
        if (cancelled())
            return false;
        QStringList listing;
        listing.reserve(entries.size());
        for (const TFolderEntry& entry : entries)
            listing.append(Folder + entry.Name);
        Rows.AddFiles(listing);
        return true;
    }

    // The rows read on the pooled thread become the view's rows.
    void TakeRows(TExplorerFileList<T>& Rows)
    {
        FFiles->Clear();
        Rows.SetOwnsObjects(false);
        for (T* row : Rows)
            FFiles->Add(row);
        Rows.Clear();
    }

    // Puts the next rows in the view: all of them when All, else at most
    // ExplorerFillStepRows, and comes back for the rest once the window has
    // handled its input. After the last row the list is saved and the folder
    // watched from the listing the rows were made from.
    void FillStep(bool All)
    {
        const int count = FFiles->Count();
        int next = Items()->Count();
        const int last = All ? count : std::min(count, next + ExplorerFillStepRows);
        BeginFill(-1);
        for (; next < last; ++next)
            AddFile(FFiles->Files(next)->FName, -1);
        EndFill();
        if (next < count) {
            FFillTimer.start();
            return;
        }
        FFilling = false;
        // The rows stay as they are when the list file cannot be written: the
        // user hears of it, and the rows stay owed to it.
        Save();
        FWatch->SetFolderPath(FFolder);
        FWatch->SetFirstScanDone(true);
        FWatch->SetFirstSnapshot(std::move(FListed));
        FListed.clear();
        FWatch->Start();
        if (OnFilled)
            OnFilled(this);
    }

    // The rows as an owed save sees them: their save, and a copy of what the
    // list file would hold, as its text, so that a view of another style over
    // the same list file takes it back.
    TOwedDocument OwedRows()
    {
        TExplorerFileList<T>* rows = FFiles.get();
        return {rows, [rows](TReplaceCheck* Check) { rows->SaveToFile(Check); },
                [rows] {
                    QStringList lines;
                    rows->SaveToStrings(lines, rows->StoredCount());
                    const QString file = rows->Filename();
                    return TOwedCopy{[file, lines](TReplaceCheck* Check) {
                                         if (!file.isEmpty())
                                             SaveStringsUtf8Bom(lines, file, Check);
                                     },
                                     std::any(lines)};
                },
                [this, rows](const std::any& Kept) {
                    const auto* lines = std::any_cast<QStringList>(&Kept);
                    if (lines) {
                        rows->LoadFromStrings(*lines);
                        FOwedRows = *lines;
                    }
                    return lines != nullptr;
                },
                // The list file is written whole: another program's change
                // to it is never written over.
                true, OwedDocumentLife(*rows)};
    }

    // A save the user did not ask for (the folder watch) keeps quiet, unless
    // the list file still owes a change: then it is that change's next save.
    // Another program's change to the list file is never written over.
    void SaveQuietly() { ::SaveQuietly(this, FFiles->Filename(), OwedRows()); }

    // The shown folder could not be listed: the fill ends with no row.
    void ReadFail()
    {
        FFilling = false;
        FReadFailed = true;
        if (OnReadFail)
            OnReadFail(this, FFolder);
    }

    void CancelFill()
    {
        if (FRead)
            FRead->Cancel();
        FRead.reset();
        FFillTimer.stop();
        FFilling = false;
    }

    // Path -> index of the last row of that path.
    QHash<QString, int> LastRowOfFileNames() const
    {
        QHash<QString, int> last;
        last.reserve(FFiles->Count());
        for (int i = 0; i < FFiles->Count(); ++i)
            last.insert(FFiles->Files(i)->FFileName, i);
        return last;
    }

    // The icons are drawn at twice the row's picture height, reduced when
    // painted, so they stay sharp on scaled screens.
    static constexpr int RowIconSize = 48;

    bool OpenFolderRow(int Index)
    {
        if (Index < 0 || Index >= FFiles->Count())
            return false;
        const QString path = FFiles->Files(Index)->FFileName;
        if (!QFileInfo(path).isDir())
            return false;
        DoFolderOpen(path);
        return true;
    }

    // Enter on a folder row opens it; Backspace and Alt+Up go up. False when
    // the key is not one of them or has nothing to do.
    bool FolderKey(QKeyEvent* event)
    {
        const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier)
            return OpenSelectedFolder();
        if ((event->key() == Qt::Key_Backspace && mods == Qt::NoModifier) ||
            (event->key() == Qt::Key_Up && mods == Qt::AltModifier))
            return OpenParentFolder();
        return false;
    }

    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched == IconView() && Event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(Event);
            if (FolderKey(key))
                return true;
            // The icon display offers no rename: F2 would open the report's
            // editor beneath it, out of the user's sight.
            if (key->key() == Qt::Key_F2)
                return true;
        }
        if (Watched == IconView()->viewport() && Event->type() == QEvent::MouseButtonDblClick) {
            auto* mouse = static_cast<QMouseEvent*>(Event);
            if (mouse->button() == Qt::LeftButton) {
                const QModelIndex at = IconView()->indexAt(mouse->position().toPoint());
                if (at.isValid())
                    OpenFolderRow(at.row());
                return true;
            }
        }
        return TExplorerListViewBase::eventFilter(Watched, Event);
    }

    // The row's icon goes into the square the base leaves in front of the
    // caption.
    void DrawItem(QPainter* Canvas, TListItem* Item, const QRect& Rect, TOwnerDrawState State) override
    {
        TExplorerListViewBase::DrawItem(Canvas, Item, Rect, State);
        if (!Item)
            return;
        const QImage icon = RowIcon(Item->Index());
        if (icon.isNull())
            return;
        const int side = qMax(Rect.height() - 4, 1);
        Canvas->save();
        Canvas->setRenderHint(QPainter::SmoothPixmapTransform, true);
        Canvas->drawImage(QRect(Rect.left() + 2, Rect.top() + (Rect.height() - side) / 2, side, side), icon);
        Canvas->restore();
    }

    void MoveSelected(int Step)
    {
        const int i = ItemIndex();
        const int j = i + Step;
        if (i < 0 || j < 0 || j >= FFiles->Count() || j >= Items()->Count())
            return;
        FFiles->Exchange(i, j);
        Exchange(i, j);
        Save();
        SelectClear();
        if (TListItem* item = Items()->Item(j)) {
            item->SetSelected(true);
            item->SetFocused(true);
        }
        SetTopIndex(j);
    }

    // The shortcut table answers first; a key it takes goes no further.
    void keyPressEvent(QKeyEvent* event) override
    {
        quint16 key = platform::VirtualKeyFromKeyEvent(event);
        if (key != 0 && FShortcuts->KeyDown(key, platform::ShiftStateFromModifiers(event->modifiers()))) {
            event->accept();
            return;
        }
        if (FolderKey(event)) {
            event->accept();
            return;
        }
        TExplorerListViewBase::keyPressEvent(event);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        TExplorerListViewBase::resizeEvent(event);
        if (ColumnCount() > 0)
            SetColumnWidth(0, viewport()->width());
    }

    // A left double click opens a folder row and does nothing else: it
    // starts no caption edit.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            event->accept();
            const QModelIndex at = indexAt(event->position().toPoint());
            if (at.isValid())
                OpenFolderRow(at.row());
            return;
        }
        TExplorerListViewBase::mouseDoubleClickEvent(event);
    }

    // A confirmed caption edit becomes the row's Name and is saved; a
    // cancelled one changes nothing.
    void DoCaptionEdited(TListItem* Item, const QString& NewCaption, bool& Accept) override
    {
        TExplorerListViewBase::DoCaptionEdited(Item, NewCaption, Accept);
        if (!Accept || !Item || Item->Index() < 0 || Item->Index() >= FFiles->Count())
            return;
        FFiles->Files(Item->Index())->FName = NewCaption;
        Save();
    }

    std::unique_ptr<TFolderWatch> FWatch;
    std::unique_ptr<TShortcutAction> FShortcuts;
    QString FFolder;
    std::unique_ptr<TExplorerFileList<T>> FFiles;
    int FZoomIndex = 0;
    // The reading of a long folder's rows, until they are taken.
    std::shared_ptr<TExplorerFolderRead> FRead;
    // The files of the listing the rows were made from, until the watch
    // starts from it.
    TFolderSnapshot FListed;
    // Brings the next step of a long folder's fill.
    QTimer FFillTimer;
    // The list text of rows still owed to the shown folder's list file, which
    // the rows were read from instead of the file.
    std::optional<QStringList> FOwedRows;
    // The file last pasted into the shown folder, until the watch brings its
    // row.
    QString FPasted;
};

// Folders of any files: report style, no pictures; a drag offers the file.
class TExplorerListViewNormal : public TExplorerListView<TExplorerFileNormalItem>
{
    Q_OBJECT
public:
    explicit TExplorerListViewNormal(QWidget* AOwner = nullptr);
    ~TExplorerListViewNormal() override;
    TDragShellFile* Drag() const { return FDrag; }

protected:
    void DragRequest(QStringList& FileNames);
    TDragShellFile* FDrag;
};

// Sound folders: report style, no pictures; a drag offers the sound object
// built from the row.
class TExplorerListViewSound : public TExplorerListView<TExplorerFileSoundItem>
{
    Q_OBJECT
public:
    explicit TExplorerListViewSound(QWidget* AOwner = nullptr);
    ~TExplorerListViewSound() override;
    TDragShellFile* Drag() const { return FDrag; }

protected:
    void DragRequest(QStringList& FileNames);
    TDragShellFile* FDrag;
};

// Folders of saved objects: report style, no pictures; a drag offers the file.
class TExplorerListViewAlias : public TExplorerListView<TExplorerFileAliasItem>
{
    Q_OBJECT
public:
    explicit TExplorerListViewAlias(QWidget* AOwner = nullptr);
    ~TExplorerListViewAlias() override;
    TDragShellFile* Drag() const { return FDrag; }

protected:
    void DragRequest(QStringList& FileNames);
    TDragShellFile* FDrag;
};
