/*
 * Implements the cell editors' shared base and their registry. An editor fires OnEdited or
 * OnEditCancel through DoEdited and DoEditCancel, each counted by a call guard so that Busy()
 * tells whether the editor is inside a callback. ClearInstance uses that count: a busy editor is
 * detached and deleted later with deleteLater, and any other editor is deleted at once. Exit
 * watches hang on the application's focusChanged signal, which is connected on the first watch.
 * The registry's BeginEdit frees the live instances, creates a new one of the requested class,
 * gives it the parent and callbacks, and then lets it open its control.
 */
#include "controls/ListViewEditPlugin.h"

#include <QApplication>
#include <QPainter>

#include <stdexcept>

// Null until it is set, and the dialog editors' start-up registers nothing while it is still null.
TListViewEditPluginList* GEditPluginList = nullptr;

// Each id stays -1 until its RegisterPlugin call stores the entry's position, and positions are
// handed out in registration order from 0.
int GEditIdEdit = -1;
int GEditIdReadOnly = -1;
int GEditIdEdit2 = -1;
int GEditIdBool = -1;
int GEditIdComboBoxStr = -1;
int GEditIdComboBox = -1;
int GEditIdComboBoxObject = -1;
int GEditIdComboBoxColor = -1;
int GEditIdColorDialog = -1;
int GEditIdFontDialog = -1;
int GEditIdOpenFileDialog = -1;
int GEditIdOpenFolderDialog = -1;
int GEditIdFolderDlg2 = -1;

namespace {

// Whether W is Control or lies inside it, pop-up windows of Control's
// children included.
bool IsInside(const QWidget* Control, const QWidget* W)
{
    // Walks W's parent chain, so any descendant of Control counts, including a separate top-level
    // pop-up whose parent chain still reaches Control.
    for (const QWidget* p = W; p; p = p->parentWidget())
        if (p == Control)
            return true;
    return false;
}

// Counts a callback under way, so that the registry does not free an editor
// from inside its own callback.
class TCallGuard
{
public:
    // Depth is held by reference, so nested callbacks stack: two nested DoEdited calls raise it to
    // 2, and Busy stays true until both have returned.
    explicit TCallGuard(int& Depth) : FDepth(Depth) { ++FDepth; }
    ~TCallGuard() { --FDepth; }

private:
    int& FDepth;
};

} // namespace

// TListViewEditPlugin ---------------------------------------------------------

TListViewEditPlugin::TListViewEditPlugin() = default;

TListViewEditPlugin::~TListViewEditPlugin()
{
    // Nothing may call back into a view while the controls go away.
    OnEdited = nullptr;
    OnEditCancel = nullptr;
    FExitWatches.clear();
    QObject::disconnect(FFocusConnection);
    // QPointer skips controls that were already deleted elsewhere, because deleting a null pointer
    // does nothing.
    for (const QPointer<QWidget>& c : std::as_const(FControls))
        delete c.data();
}

void TListViewEditPlugin::Draw(QPainter* Canvas, const QRect& Rect, TListViewRowItem* dr)
{
    DoDraw(Canvas, Rect, dr);
}

void TListViewEditPlugin::DoDraw(QPainter* Canvas, QRect Rect, TListViewRowItem* Row)
{
    if (!Canvas || !Row)
        return;
    // Offsets the text 2 pixels in from the cell's top-left corner, so a cell at (10, 20) is
    // written at (12, 22).
    CanvasTextOut(Canvas, Rect, Rect.left() + 2, Rect.top() + 2, Row->Value());
}

void TListViewEditPlugin::DoEdited(const QString& EditStr)
{
    // The guard keeps Busy() true while OnEdited runs, so a handler that frees this editor through
    // the registry only schedules its deletion.
    TCallGuard guard(FCallDepth);
    if (OnEdited)
        OnEdited(this, EditStr);
}

void TListViewEditPlugin::DoEditCancel()
{
    TCallGuard guard(FCallDepth);
    if (OnEditCancel)
        OnEditCancel(this);
}

// Unlike the destructor, this only hides and unparents the controls; they stay in FControls and
// are deleted when the deferred deletion runs the destructor.
void TListViewEditPlugin::Detach()
{
    OnEdited = nullptr;
    OnEditCancel = nullptr;
    FExitWatches.clear();
    QObject::disconnect(FFocusConnection);
    for (const QPointer<QWidget>& c : std::as_const(FControls))
        if (c) {
            c->hide();
            c->setParent(nullptr);
        }
}

void TListViewEditPlugin::WatchExit(QWidget* Control, std::function<void()> OnExit)
{
    // Walks backwards so that removeAt does not skip entries, and it also drops watches whose
    // control has already been deleted.
    for (int i = int(FExitWatches.size()) - 1; i >= 0; --i)
        if (!FExitWatches.at(i).Control || FExitWatches.at(i).Control == Control)
            FExitWatches.removeAt(i);
    if (Control && OnExit)
        FExitWatches.append(TExitWatch{Control, std::move(OnExit)});
    // The connection is made once and kept for the editor's life, even when no watches are left;
    // FocusChanged then finds nothing to do.
    if (!FFocusConnection && qApp)
        FFocusConnection = connect(qApp, &QApplication::focusChanged, this, &TListViewEditPlugin::FocusChanged);
}

void TListViewEditPlugin::FocusChanged(QWidget* Old, QWidget* Now)
{
    // A change to or from no widget at all never counts as an exit.
    if (!Old || !Now)
        return;
    // Iterates over a copy because an OnExit handler may add or remove watches or free this editor
    // outright; self turns null once the editor is deleted.
    const QList<TExitWatch> watches = FExitWatches;
    QPointer<TListViewEditPlugin> self(this);
    for (const TExitWatch& w : watches) {
        if (!self)
            return;
        QWidget* c = w.Control;
        // Fires only when the focus leaves Control's subtree for a widget outside it in the same
        // window; focus moving from the frame to a dialog it opened is skipped, because the dialog
        // is another window.
        if (!c || !IsInside(c, Old) || IsInside(c, Now) || Now->window() != c->window())
            continue;
        // The watch may have been replaced or ended by an earlier handler.
        bool current = false;
        for (const TExitWatch& live : std::as_const(FExitWatches))
            current = current || (live.Control == c);
        if (current)
            w.OnExit();
    }
}

// TListViewEditPluginItem -------------------------------------------------------

void TListViewEditPluginItem::ClearInstance()
{
    TListViewEditPlugin* p = FInstance;
    if (!p)
        return;
    // The entry forgets the instance before it is destroyed, so nothing reached during that
    // destruction finds the entry pointing at it.
    FInstance = nullptr;
    if (p->Busy()) {
        // Freed from inside its own callback: it goes once the callback has
        // returned, and meanwhile it is cut off from its view.
        p->Detach();
        p->deleteLater();
    } else {
        delete p;
    }
}

// TListViewEditPluginList -------------------------------------------------------

TListViewEditPluginList::~TListViewEditPluginList()
{
    Clear();
}

TListViewEditPluginItem* TListViewEditPluginList::Items(int ID) const
{
    // Out-of-range ids yield null instead of throwing; with 4 entries, ids 0 to 3 are valid.
    return ID >= 0 && ID < Count() ? FItems[size_t(ID)].get() : nullptr;
}

int TListViewEditPluginList::RegisterPlugin(TListViewEditPluginClass AClass)
{
    auto item = std::make_unique<TListViewEditPluginItem>(AClass);
    // The id is the entry's index, so the first registration returns 0 and the next returns 1.
    // Entries are only removed by Clear, which keeps the ids stable until then.
    item->FId = Count();
    FItems.push_back(std::move(item));
    return FItems.back()->FId;
}

TListViewEditPluginItem* TListViewEditPluginList::CreateInstance(int ID)
{
    TListViewEditPluginItem* item = Items(ID);
    if (!item)
        throw std::out_of_range("Argument out of range");
    TListViewEditPlugin* instance = item->FPluginClass();
    item->FInstance = instance;
    instance->SetId(item->FId);
    return item;
}

void TListViewEditPluginList::ClearInstances()
{
    for (auto& item : FItems)
        item->ClearInstance();
}

void TListViewEditPluginList::Clear()
{
    // Entries go one by one from the end, so that an editor's destruction
    // never sees a half-cleared registry.
    while (!FItems.empty()) {
        // The entry leaves FItems before it is destroyed at the end of the loop body, so Count()
        // and Items() already exclude it while it frees its instance.
        std::unique_ptr<TListViewEditPluginItem> item = std::move(FItems.back());
        FItems.pop_back();
    }
}

void TListViewEditPluginList::BeginEdit(QWidget* Parent, QWidget*& Component, int EditId, const QRect& Rect,
                                        TListViewRowItem* dr, TListViewEditPluginChanged AOnEdited,
                                        TNotifyEvent AOnEditCancel)
{
    if (EditId < 0 || EditId >= Count())
        return;
    // Freeing happens before the new instance exists; an editor still inside its own callback is
    // only detached here and deleted later.
    ClearInstances();
    TListViewEditPlugin* instance = CreateInstance(EditId)->Instance();
    instance->SetParent(Parent);
    // OnSettingInstance sees the instance after its parent is set, but before its callbacks are
    // attached and before its control is opened.
    DoSettingInstance(instance);
    instance->OnEdited = std::move(AOnEdited);
    instance->OnEditCancel = std::move(AOnEditCancel);
    instance->OpenEditor(Parent, Component, Rect, dr);
}

void TListViewEditPluginList::ReleaseParent(QWidget* Parent)
{
    if (!Parent)
        return;
    for (auto& item : FItems) {
        TListViewEditPlugin* p = item->Instance();
        // Only instances whose recorded parent is exactly Parent are freed; an instance whose
        // parent pointer has already turned null is not matched.
        if (p && p->Parent() == Parent)
            item->ClearInstance();
    }
}

void TListViewEditPluginList::DoSettingInstance(QObject* Sender)
{
    if (OnSettingInstance)
        OnSettingInstance(Sender);
}
