#pragma once
// TTabControlEdit: a row of striped, trapezoid button tabs whose captions the
// user renames in place. A double-click lays an edit box over the selected
// tab and Enter stores its text; leaving the box, choosing another tab,
// resizing, scrolling the tab row or removing a tab drops the rename. The
// wheel steps the selection. A tab chosen by the user raises OnTabClick, a
// tab reached by the wheel OnTabSelect. The owner keeps the captions in its
// own model, told through OnEditOk.
#include "controls/ListViewEx.h"
#include "controls/StripeColors.h"
#include "platform/SystemColors.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTabBar>

#include <functional>

// Colours of the tab strip; the striped list boxes use the same scheme.
// A rename starts; the handler may change the text offered for editing.
using TTabControlEditEditStart = std::function<void(QObject* Sender, QString& EditStr)>;
// A rename was committed with EditStr.
using TTabControlEditEditOk = std::function<void(QObject* Sender, QString EditStr)>;

class TTabControlEdit : public QTabBar
{
    Q_OBJECT
public:
    explicit TTabControlEdit(QWidget* AOwner = nullptr);
    ~TTabControlEdit() override;

    // Starts renaming the selected tab (nothing when no tab is selected).
    void EditStart();
    // True from EditStart until the rename is committed or dropped.
    bool Editing() const { return FEditing; }
    // The control's event handling: the platform's first, then a resize
    // drops a running rename.
    bool WMProc(QEvent* Msg);

    int TabIndex() const { return currentIndex(); }
    void SetTabIndex(int Value) { setCurrentIndex(Value); }
    QMenu* PopupMenu() const { return FControlPopupMenu; }
    void SetPopupMenu(QMenu* Value) { FControlPopupMenu = Value; }
    // The in-place editor (hidden while no rename runs).
    QLineEdit* Edit() const { return FEdit; }

    TTabControlEditEditOk OnEditOk;
    TNotifyEvent OnEditNg;
    TTabControlEditEditStart OnEditStart;
    TNotifyEvent OnTabClick;
    TNotifyEvent OnTabSelect;

protected:
    virtual void DoEditStart(QString& Text);
    virtual void DoEditOk(const QString& Text);
    virtual void DoEditNg();
    virtual void DoTabClick();
    virtual void DoTabSelect();
    // Draws tab Index over Rect.
    virtual void DrawTab(QPainter* Canvas, int Index, const QRect& Rect, bool Active);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private:
    void CommitEdit();
    void CancelEdit();
    // Ends a rename: hides the edit box and gives the popup menu back.
    void EndEdit();
    void CurrentChanged(int Index);
    // Tabs came or went: the layout around the strip asks its size again.
    void TabsChanged();

    QLineEdit* FEdit;
    QPointer<QMenu> FPopMenu;  // put aside while a rename runs
    QPointer<QMenu> FControlPopupMenu;
    bool FEditing = false;
    // The tab being renamed, followed when tabs are inserted before it.
    int FEditIndex = -1;
    // Set while the user's own mouse or key input may change the selection.
    bool FUserSelecting = false;
    bool FEnding = false;
};
