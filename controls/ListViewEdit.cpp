/*
 * Edits the cells of a report list view through editors from the shared registry GEditPluginList.
 * EditBegin picks the cell, lets OnChanging adjust the text and loads it into the row setting for
 * that cell. It then asks the registry to open an editor over the cell. The editor ends the edit
 * through the commit or cancel callback, and both close it via EndEdit before anything else runs.
 * While an editor is open the popup menu is put aside, and scrolling by wheel or scroll bar
 * cancels the edit. The row settings are also what DrawItem paints from and where the pointer hint
 * comes from.
 */
#include "controls/ListViewEdit.h"

#include "controls/ListViewEditPlugin.h"
#include "platform/DebugOutput.h"

#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <exception>

using platform::ColorToQColor;

namespace {

// Writes "where: message" to the debug output, so exceptions from event handlers are logged
// instead of propagating.
void ReportFailure(const char* where, const std::exception& e)
{
    platform::OutputDebugString(QStringLiteral("%1: %2").arg(QLatin1String(where), QString::fromUtf8(e.what())));
}

} // namespace

TListViewEdit::TListViewEdit(QWidget* AOwner)
    : TListViewEx(AOwner),
      FRowSettings(std::make_unique<TListViewRowList>()),
      FVisibleIndexes(std::make_unique<TListViewRowListEx>())
{
    // Captions are not edited in place by the list view itself.
    OnEditing = [](QObject*, TListItem*, bool& AllowEdit) { AllowEdit = false; };
    SetOwnerDraw(true);
    // Scrolling by the scroll bars abandons an open edit, as the wheel does.
    auto cancel = [this](int) { CancelEdit(this); };
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, cancel);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, cancel);
}

TListViewEdit::~TListViewEdit()
{
    FEdited = false;
    // The control's destroyed signal must no longer reach this view while it is being destroyed.
    QObject::disconnect(FComponentWatch);
    // An editor still hosted here goes first, so that the registry never
    // holds an editor whose control died with this view.
    if (GEditPluginList)
        GEditPluginList->ReleaseParent(viewport());
}

TListViewRowItem* TListViewEdit::GetSettings(int Index)
{
    // Settings grow on demand: with 2 entries, Index 4 appends three new ones so every index up to
    // 4 has an entry.
    while (FRowSettings->Count() <= Index)
        FRowSettings->AddNew();
    return FRowSettings->GetRows(Index);
}

TListViewRowItem* TListViewEdit::GetRowSetting(int aCol, int aRow)
{
    // In the horizontal style settings belong to columns, otherwise to rows. When FVisibleIndexes
    // has entries, the position is first mapped through it to the settings index; the horizontal
    // branch also grows the settings to cover aCol itself.
    if (FFixedStyle == TListViewEditFixedStyle::fsHorizontal) {
        if (FVisibleIndexes->IsEmpty())
            return GetSettings(aCol);
        GetSettings(aCol);
        return GetSettings(FVisibleIndexes->GetRows(aCol));
    }
    if (FVisibleIndexes->IsEmpty())
        return GetSettings(aRow);
    return GetSettings(FVisibleIndexes->GetRows(aRow));
}

int TListViewEdit::ColumnAt(int X) const
{
    // Walks the section widths from the scrolled-off left edge. Sizes 100 and 80 with scroll 30
    // give right edges 70 and 150, so X = 90 is column 1 and X = 160 gives -1.
    int right = -horizontalScrollBar()->value();
    for (int i = 0; i < ColumnCount(); ++i) {
        right += header()->sectionSize(i);
        if (right > X)
            return i;
    }
    return -1;
}

int TListViewEdit::Column() const
{
    return ColumnAt(viewport()->mapFromGlobal(QCursor::pos()).x());
}

void TListViewEdit::EnsureEditingColumnVisible(int AColLeft, int AColRight)
{
    QScrollBar* bar = horizontalScrollBar();
    const int p = bar->value();
    const int w = viewport()->width();
    // Column edges are in content coordinates. The left edge is brought to the viewport's left
    // when it lies left of the view, otherwise the right edge to the viewport's right. Example: a
    // view 300 wide at 0 and a column spanning 250..400 give value 100.
    if (AColLeft < p)
        bar->setValue(p + (AColLeft - p));
    else if (AColRight > p + w)
        bar->setValue(p + (AColRight - p - w));
}

void TListViewEdit::ScrollToColumn(int AColumn)
{
    // s sums the widths of the columns before AColumn, so the bar ends at AColumn's left edge.
    int s = 0;
    for (int i = 0; i < AColumn && i < ColumnCount(); ++i)
        if (header()->sectionSize(i) > 0)
            s += header()->sectionSize(i);
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(bar->value() + (s - bar->value()));
}

QRect TListViewEdit::GetCellEditRect(int aCol, int aRow)
{
    if (aCol < 0 || aCol >= ColumnCount() || aRow < 0 || aRow >= Items()->Count())
        return QRect();
    const QRect item = ItemRect(aRow);
    if (item.isNull())
        return QRect();
    // Viewport coordinates: the column's content left minus the scroll offset, with the item row's
    // top and height.
    const int left = ColumnLeft(aCol) - horizontalScrollBar()->value();
    return QRect(left, item.top(), ColumnWidth(aCol), item.height());
}

bool TListViewEdit::EditBegin(int EditColumn)
{
    FEditColumn = EditColumn == -1 ? Column() : EditColumn;
    FEditIndex = ItemIndex();
    // -1 takes the column under the mouse pointer. A point right of all columns, or the fixed
    // first column in fsVerticalFixedColumn, opens nothing.
    if (FEditColumn < 0 || (FFixedStyle == TListViewEditFixedStyle::fsVerticalFixedColumn && FEditColumn == 0))
        return false;
    if (ViewStyle() == TViewStyle::vsReport && FEditColumn < ColumnCount())
        EnsureEditingColumnVisible(ColumnLeft(FEditColumn), ColumnRight(FEditColumn));
    // Taken after the scroll above so that the editor sits where the column now is.
    const QRect rect = GetCellEditRect(FEditColumn, FEditIndex);
    if (FEditIndex < 0)
        return false;

    // A new edit replaces one still open here.
    if (FEdited)
        EndEdit(false);
    FEdited = true;

    // OnChanging may rewrite the text before it goes into the setting along with the row's data
    // pointer.
    QString text = GetCells(FEditColumn, FEditIndex);
    DoChanging(text, FEditColumn, FEditIndex);
    TListViewRowItem* setting = GetRowSetting(FEditColumn, FEditIndex);
    setting->SetValue(text);
    TListItem* item = Items()->Item(FEditIndex);
    setting->SetData(item ? item->Data() : nullptr);

    QWidget* control = nullptr;
    if (GEditPluginList) {
        // The settings hook exists only during the BeginEdit call. The scope clears it on exit,
        // also when an exception passes through.
        struct THookScope
        {
            explicit THookScope(TListViewEdit* v)
            {
                GEditPluginList->OnSettingInstance = [v](QObject* Sender) { v->DoSettingInstance(Sender); };
            }
            ~THookScope()
            {
                if (GEditPluginList)
                    GEditPluginList->OnSettingInstance = nullptr;
            }
        } hook(this);
        // control stays nullptr unless BeginEdit fills it in. The two callbacks route the editor's
        // result back to CommitEdit or CancelEdit.
        GEditPluginList->BeginEdit(
            viewport(), control, setting->EditType(), rect, setting,
            [this](QObject* Sender, const QString& EditStr) { CommitEdit(Sender, EditStr); },
            [this](QObject* Sender) { CancelEdit(Sender); });
    }

    if (!FEdited)
        return false; // the editor already ended the edit while opening
    if (!control) {
        // Nothing opened (a read-only editor, an unknown id): no edit is
        // under way and the popup menu stays where it is.
        FEdited = false;
        return false;
    }
    WatchComponent(control);
    // The flag stops a second edit from saving the nullptr left by the first as the menu to give
    // back.
    if (!FPopMenuAside) {
        FPopMenu = PopupMenu();
        SetPopupMenu(nullptr);
        FPopMenuAside = true;
    }
    return false;
}

void TListViewEdit::WatchComponent(QWidget* Control)
{
    // Only one control is watched at a time.
    QObject::disconnect(FComponentWatch);
    FComponentEdit = Control;
    // Another view's edit frees this one's editor: the edit is over then.
    FComponentWatch = connect(Control, &QObject::destroyed, this, [this]() { ComponentGone(); });
}

void TListViewEdit::ComponentGone()
{
    // The control is being destroyed: it must not be touched any more.
    FComponentEdit = nullptr;
    if (FEdited)
        EndEdit(false);
}

void TListViewEdit::GiveBackPopupMenu()
{
    if (!FPopMenuAside)
        return;
    SetPopupMenu(FPopMenu);
    FPopMenu = nullptr;
    FPopMenuAside = false;
}

void TListViewEdit::EndEdit(bool TakeFocus)
{
    // The flag drops and the watch is cut before hiding, so anything reacting to the hide finds
    // the edit closed and the control's destruction no longer calls back.
    FEdited = false;
    QObject::disconnect(FComponentWatch);
    QPointer<QWidget> control = FComponentEdit;
    FComponentEdit = nullptr;
    if (control)
        control->hide();
    GiveBackPopupMenu();
    if (TakeFocus)
        setFocus();
}

void TListViewEdit::CommitEdit(QObject* /*Sender*/, const QString& EditStr)
{
    if (!FEdited)
        return;
    // The cell is copied before EndEdit because a handler may open a new edit, which overwrites
    // FEditColumn and FEditIndex.
    const int column = FEditColumn;
    const int row = FEditIndex;
    // The edit is over before anything is told of it, so that hiding the
    // editor (which moves the focus) or a handler that starts the next edit
    // meets a closed one.
    EndEdit(false);
    SetCells(column, row, EditStr);
    DoChange(EditStr, column, row);
    // The view takes the focus only if OnChange did not start a new edit.
    if (!FEdited)
        setFocus();
    viewport()->update();
}

void TListViewEdit::CancelEdit(QObject* /*Sender*/)
{
    if (!FEdited)
        return;
    EndEdit(true);
}

void TListViewEdit::DoChanging(QString& EditStr, int aColumn, int aIndex)
{
    if (OnChanging)
        OnChanging(this, EditStr, aColumn, aIndex);
}

void TListViewEdit::DoChange(const QString& EditStr, int aColumn, int aIndex)
{
    if (OnChange)
        OnChange(this, EditStr, aColumn, aIndex);
}

void TListViewEdit::DoSettingInstance(QObject* Sender)
{
    if (OnSettingInstance)
        OnSettingInstance(Sender);
}

void TListViewEdit::DrawItem(QPainter* Canvas, TListItem* Item, const QRect& Rect, TOwnerDrawState State)
{
    const int p = horizontalScrollBar()->value();
    const int inset = 5;
    Canvas->setBrush(Qt::NoBrush);

    int imageOffset = 0;
    TImageList* images = SmallImages();
    if (images && Item->ImageIndex() >= 0 && Item->ImageIndex() < images->Count()) {
        // The icon box is one image-list width at column 0, shrunk by 6 pixels on each side. A
        // width of 32 on a 32-high row gives a 20 x 20 icon and moves column 0's text right by 24.
        const QRect icon =
            QRect(ColumnLeft(0) - p, Rect.top(), images->Width(), Rect.height()).adjusted(6, 6, -6, -6);
        Canvas->drawImage(icon, images->Image(Item->ImageIndex()));
        imageOffset = icon.width() + 4;
        if (State & odSelected) {
            Canvas->setPen(QPen(ColorToQColor(platform::clRed), 4));
            Canvas->drawRect(icon);
        } else if (State & odHot) {
            Canvas->setPen(QPen(ColorToQColor(platform::TColor(0xF0CAA6)), 2));
            Canvas->drawRect(icon);
        }
    }

    const int row = Item->Index();
    for (int i = 0; i < ColumnCount(); ++i) {
        TListViewRowItem* setting = GetRowSetting(i, row);
        // Each cell's setting is refreshed with the cell text before drawing, so the settings hold
        // what is shown.
        setting->SetValue(GetCells(i, row));
        const int left = ColumnLeft(i) - p + (i == 0 ? imageOffset : 0);
        // 8 pixels are kept free at the right end of each cell.
        const int right = ColumnRight(i) - p - 8;
        const QRect cell(left, Rect.top(), right - left, Rect.height());
        // The fixed column is drawn as a label with no background. It uses the setting's font
        // colour and its caption, or the item's caption when that is empty.
        if (FFixedStyle == TListViewEditFixedStyle::fsVerticalFixedColumn && i == 0) {
            Canvas->setPen(ColorToQColor(setting->ColorFont()));
            const QString text = setting->Caption().isEmpty() ? Item->Caption() : setting->Caption();
            CanvasTextOut(Canvas, cell, cell.left() + inset, cell.top() + 2, text);
            continue;
        }
        platform::TColor back = platform::clWhite;
        if (State & odSelected)
            back = platform::clGradientActiveCaption;
        else if (State & odHot)
            back = platform::clGradientInactiveCaption;
        // The background is white, or a selected or hot colour. A cell of zero or negative width
        // is not filled.
        if (cell.width() > 0)
            Canvas->fillRect(cell, ColorToQColor(back));
        Canvas->setPen(ColorToQColor(platform::clBlack));
        const QRect textRect = cell.adjusted(inset, 0, 0, 0);
        if (textRect.width() > 0) {
            // Text wider than the cell is cut with an ellipsis at the right.
            const QString text = Canvas->fontMetrics().elidedText(GetCells(i, row), Qt::ElideRight, textRect.width());
            Canvas->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        }
    }
}

void TListViewEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A failing EditBegin is logged and swallowed so the base double-click handling still runs.
    try {
        EditBegin(ColumnAt(event->position().toPoint().x()));
    } catch (const std::exception& e) {
        ReportFailure("EditBegin", e);
    }
    TListViewEx::mouseDoubleClickEvent(event);
}

void TListViewEdit::keyPressEvent(QKeyEvent* event)
{
    // Enter on a selected row opens an editor on the column under the mouse pointer, and the key
    // is not passed to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && ItemIndex() >= 0) {
        event->accept();
        try {
            EditBegin(-1);
        } catch (const std::exception& e) {
            ReportFailure("EditBegin", e);
        }
        return;
    }
    TListViewEx::keyPressEvent(event);
}

void TListViewEdit::mouseMoveEvent(QMouseEvent* event)
{
    TListViewEx::mouseMoveEvent(event);
    // The hint is switched off first, so it stays hidden outside items and over cells without a
    // hint.
    SetShowHint(false);
    const QPoint pos = event->position().toPoint();
    TListItem* item = GetItemAt(pos.x(), pos.y());
    const int column = ColumnAt(pos.x());
    if (item && column != -1) {
        try {
            SetHint(GetRowSetting(column, item->Index())->Hint());
        } catch (const std::exception& e) {
            ReportFailure("Hint", e);
            SetHint(QString());
        }
        if (!Hint().isEmpty())
            SetShowHint(true);
    }
}

void TListViewEdit::wheelEvent(QWheelEvent* event)
{
    // The view scrolls first; any open edit is then cancelled, as for the scroll bars.
    TListViewEx::wheelEvent(event);
    CancelEdit(this);
}
