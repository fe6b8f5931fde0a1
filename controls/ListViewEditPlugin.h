#pragma once
// Cell editors and their one registry. An editor knows how to paint a value
// into a rectangle and how to put a control over a cell, let the user change
// the value and report the new text. Editor classes are registered once, at
// start-up; registration hands out the editor id (the position in the
// registry) that row settings name in EditType. Opening an editor frees
// every live editor instance first, so at most one editor is open in the
// whole program.
#include "controls/ListViewEx.h"
#include "controls/ListViewRTTIList.h"
#include "persistence/Persistent.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

class TListViewEditPlugin;

// An editor reports the edited text through this event.
using TListViewEditPluginChanged = std::function<void(QObject* Sender, const QString& EditStr)>;
// The registered thing: the virtual constructor of an editor class.
using TListViewEditPluginClass = TListViewEditPlugin* (*)();

template <class T>
TListViewEditPluginClass EditPluginClass()
{
    return +[]() -> TListViewEditPlugin* { return new T(); };
}

class TListViewEditPlugin : public TPersistent
{
    Q_OBJECT
public:
    TListViewEditPlugin();
    ~TListViewEditPlugin() override;

    int Id() const { return FId; }
    void SetId(int Value) { FId = Value; }
    // The control that hosts the editor's control while editing.
    QWidget* Parent() const { return FParent; }
    void SetParent(QWidget* Value) { FParent = Value; }

    // Paints the row's value into Rect (with a copy of Rect).
    void Draw(QPainter* Canvas, const QRect& Rect, TListViewRowItem* dr);

    // Paints the row's value; the base writes Value at (left + 2, top + 2),
    // clipped to Rect, with the canvas as it is set.
    virtual void DoDraw(QPainter* Canvas, QRect Rect, TListViewRowItem* Row);
    // Puts the editor's control into Parent over Rect, stores it in
    // EditControl, fills it from the row and gives it the focus. An editor
    // that shows nothing leaves EditControl alone.
    virtual void OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect, TListViewRowItem* Row) = 0;
    // Commit and abandon; fire OnEdited / OnEditCancel.
    virtual void DoEdited(const QString& EditStr);
    virtual void DoEditCancel();

    // True while the editor is inside one of its callbacks.
    bool Busy() const { return FCallDepth > 0; }
    // Cuts the editor off from its view: callbacks dropped, controls hidden
    // and taken out of the view, exit watches ended.
    void Detach();

    TListViewEditPluginChanged OnEdited;
    TNotifyEvent OnEditCancel;

protected:
    // Makes Control one of the editor's own controls: it is deleted with the
    // editor, unless something deleted it first.
    template <class W>
    W* OwnControl(W* Control)
    {
        FControls.append(QPointer<QWidget>(Control));
        return Control;
    }

    // Runs OnExit when the focus moves from Control (or anything inside it,
    // its pop-up lists included) to another widget of the same window. The
    // focus going to another window (a dialog opened from the editor, a
    // drop-down list) or to no widget is no exit. A second watch of the same
    // control replaces the first; an empty OnExit ends the watch.
    void WatchExit(QWidget* Control, std::function<void()> OnExit);

private:
    void FocusChanged(QWidget* Old, QWidget* Now);

    int FId = -1;
    QPointer<QWidget> FParent;
    int FCallDepth = 0;
    QList<QPointer<QWidget>> FControls;
    struct TExitWatch
    {
        QPointer<QWidget> Control;
        std::function<void()> OnExit;
    };
    QList<TExitWatch> FExitWatches;
    QMetaObject::Connection FFocusConnection;
};

// One registry entry: the class and its live instance.
class TListViewEditPluginItem
{
public:
    explicit TListViewEditPluginItem(TListViewEditPluginClass AClass) : FPluginClass(AClass) {}
    ~TListViewEditPluginItem() { ClearInstance(); }
    TListViewEditPluginItem(const TListViewEditPluginItem&) = delete;
    TListViewEditPluginItem& operator=(const TListViewEditPluginItem&) = delete;

    int Id() const { return FId; }
    TListViewEditPluginClass PluginClass() const { return FPluginClass; }
    TListViewEditPlugin* Instance() const { return FInstance; }
    // Frees the instance when there is one.
    void ClearInstance();

private:
    friend class TListViewEditPluginList;
    int FId = -1;
    TListViewEditPluginClass FPluginClass;
    TListViewEditPlugin* FInstance = nullptr;
};

class TListViewEditPluginList
{
public:
    TListViewEditPluginList() = default;
    virtual ~TListViewEditPluginList();
    TListViewEditPluginList(const TListViewEditPluginList&) = delete;
    TListViewEditPluginList& operator=(const TListViewEditPluginList&) = delete;

    int Count() const { return int(FItems.size()); }
    // Entry ID, or nil outside the registry.
    TListViewEditPluginItem* Items(int ID) const;

    // Appends an entry for AClass and returns its id.
    int RegisterPlugin(TListViewEditPluginClass AClass);
    // Creates a new instance of entry ID's class and returns the entry; an
    // instance the entry already has is not freed. std::out_of_range outside
    // the registry.
    TListViewEditPluginItem* CreateInstance(int ID);
    void ClearInstances();
    void Clear();
    // Opens editor EditId over a cell of Parent; nothing for an unknown id.
    void BeginEdit(QWidget* Parent, QWidget*& Component, int EditId, const QRect& Rect, TListViewRowItem* dr,
                   TListViewEditPluginChanged AOnEdited, TNotifyEvent AOnEditCancel);
    // Frees the live instances hosted by Parent, so that no editor outlives
    // the view its control sits in.
    void ReleaseParent(QWidget* Parent);

    TNotifyEvent OnSettingInstance;

protected:
    virtual void DoSettingInstance(QObject* Sender);

private:
    std::vector<std::unique_ptr<TListViewEditPluginItem>> FItems;
};

// The registry, from the start-up of the built-in editors to their
// shut-down.
extern TListViewEditPluginList* GEditPluginList;

// Editor ids, set as the editors are registered (-1 before).
extern int GEditIdEdit;
extern int GEditIdReadOnly;
extern int GEditIdEdit2;
extern int GEditIdBool;
extern int GEditIdComboBoxStr;
extern int GEditIdComboBox;
extern int GEditIdComboBoxObject;
extern int GEditIdComboBoxColor;
extern int GEditIdColorDialog;
extern int GEditIdFontDialog;
extern int GEditIdOpenFileDialog;
extern int GEditIdOpenFolderDialog;
extern int GEditIdFolderDlg2;
