#pragma once
// TListViewEdit: a report-style TListViewEx whose cells are edited in place.
// Each row (or, in the horizontal style, each column) has a row setting that
// names the cell editor; a double click or Enter opens the editor of the
// selected row in the column under the mouse, the editor's result is written
// into the cell and reported through OnChange. Scrolling abandons an edit.
#include "controls/ListViewEx.h"
#include "controls/ListViewRTTIList.h"

#include <QPointer>

#include <functional>
#include <memory>

enum class TListViewEditFixedStyle { fsEditOnly, fsVertical, fsHorizontal, fsVerticalFixedColumn };

using TListViewEditChange =
    std::function<void(QObject* Sender, const QString& EditStr, const int aColumn, const int aIndex)>;
using TListViewEditChanging =
    std::function<void(QObject* Sender, QString& EditStr, const int aColumn, const int aIndex)>;

class TListViewEdit : public TListViewEx
{
    Q_OBJECT
public:
    explicit TListViewEdit(QWidget* AOwner = nullptr);
    ~TListViewEdit() override;

    // Opens the editor of the selected row in column EditColumn, or, for -1,
    // in the column under the mouse cursor. Always False.
    virtual bool EditBegin(int EditColumn);

    // Appends row settings until entry Index exists, then returns it.
    TListViewRowItem* GetSettings(int Index);
    TListViewRowItem* Settings(int Index) { return GetSettings(Index); }
    // The row setting that applies to a cell, by the fixed style.
    TListViewRowItem* GetRowSetting(int aCol, int aRow);
    TListViewRowList* RowSettings() const { return FRowSettings.get(); }
    // When not empty: view position -> index into the row settings.
    TListViewRowListEx* VisibleIndexes() const { return FVisibleIndexes.get(); }

    // The column under the mouse cursor, or -1.
    int Column() const;
    // The column at x (viewport coordinates), or -1 right of the last one.
    int ColumnAt(int X) const;
    TListViewEditFixedStyle FixedStyle() const { return FFixedStyle; }
    void SetFixedStyle(TListViewEditFixedStyle Value) { FFixedStyle = Value; }
    void EnsureEditingColumnVisible(int AColLeft, int AColRight);
    void ScrollToColumn(int AColumn);
    // The rectangle of a cell in viewport coordinates; empty when there is
    // no such cell.
    QRect GetCellEditRect(int aCol, int aRow);

    bool Edited() const { return FEdited; }
    int EditIndex() const { return FEditIndex; }
    int EditColumn() const { return FEditColumn; }
    QWidget* ComponentEdit() const { return FComponentEdit; }

    TListViewEditChange OnChange;
    TListViewEditChanging OnChanging;
    TNotifyEvent OnSettingInstance;

protected:
    virtual void DoChanging(QString& EditStr, int aColumn, int aIndex);
    virtual void DoChange(const QString& EditStr, int aColumn, int aIndex);
    virtual void DoSettingInstance(QObject* Sender);
    void DrawItem(QPainter* Canvas, TListItem* Item, const QRect& Rect, TOwnerDrawState State) override;

    // The editor's commit and cancel callbacks.
    void CommitEdit(QObject* Sender, const QString& EditStr);
    void CancelEdit(QObject* Sender);

    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Ends the edit under way without writing anything.
    void EndEdit(bool TakeFocus);
    void GiveBackPopupMenu();
    void WatchComponent(QWidget* Control);
    void ComponentGone();

    int FEditIndex = -1;
    int FEditColumn = -1;
    TListViewEditFixedStyle FFixedStyle = TListViewEditFixedStyle::fsEditOnly;
    bool FEdited = false;
    std::unique_ptr<TListViewRowList> FRowSettings;
    std::unique_ptr<TListViewRowListEx> FVisibleIndexes;
    QPointer<QMenu> FPopMenu;
    bool FPopMenuAside = false;
    // The control of the open editor; only a control that the current edit's
    // editor showed, and null once the registry has freed it.
    QPointer<QWidget> FComponentEdit;
    QMetaObject::Connection FComponentWatch;
};
