/*
 * Drives TListBoxEx through one hidden edit box parented to the viewport. EditStart lays it over
 * the selected row and puts the popup menu aside. The text then leaves only through CommitEdit,
 * which goes to OnEditOk, or through CancelEdit, which goes to OnEditNg; both hide the box and
 * give the menu back. Each accepted list click starts a short block timer and cancels a running
 * edit before OnListClick is raised. TListBoxExColor only installs a striped owner-draw painter.
 */
#include "controls/ListBoxEx.h"

#include <utility>

namespace {
// Milliseconds after an accepted list click during which further clicks are dropped.
constexpr int kClickBlockMs = 10;
}

TListBoxEx::TListBoxEx(QWidget* AOwner) : TListBox(AOwner)
{
    FTimer = new QTimer(this);
    FTimer->setInterval(kClickBlockMs);
    connect(FTimer, &QTimer::timeout, this, &TListBoxEx::ClickBlockTimer);

    FEdit = new TListBoxInPlaceEdit(viewport());
    FEdit->hide();

    SetItemHeight(24);
    OnClick = [this](QObject* Sender) { ListClick(Sender); };
    OnDblClick = [this](QObject* Sender) { ListDblClick(Sender); };
    BindEditHandlers(true);
}

// The edit is cancelled while the box and the timer still exist. The box's handlers capture this,
// so they are cleared before the box is deleted.
TListBoxEx::~TListBoxEx()
{
    CancelEdit();
    FTimer->stop();
    disconnect(FTimer, nullptr, this, nullptr);
    delete FTimer;
    FTimer = nullptr;
    BindEditHandlers(false);
    FEdit->hide();
    delete FEdit;
    FEdit = nullptr;
}

void TListBoxEx::BindEditHandlers(bool Bind)
{
    if (Bind) {
        FEdit->OnExit = [this](QObject* Sender) { EditExit(Sender); };
        FEdit->OnKeyPress = [this](QObject* Sender, QChar& Key) { EditKeyPress(Sender, Key); };
    } else {
        FEdit->OnExit = nullptr;
        FEdit->OnKeyPress = nullptr;
    }
}

void TListBoxEx::SetEditDisabled(bool Value)
{
    FEditDisabled = Value;
    BindEditHandlers(!Value);
    if (Value)
        OnDblClick = nullptr;
    else
        OnDblClick = [this](QObject* Sender) { ListDblClick(Sender); };
}

void TListBoxEx::EditStart()
{
    // Committing first also gives the popup menu back, so FPopMenu below takes the real menu
    // rather than the nullptr left by the running edit.
    if (!FEdit->isHidden())
        CommitEdit();

    QString text;
    DoEditStart(text);

    FPopMenu = PopupMenu();
    SetPopupMenu(nullptr);

    const int index = ItemIndex();
    const int columns = Columns();
    // Example: 3 columns of width 100 put index 7 at left 100 in layout row 2; with TopIndex 0 and
    // ItemHeight 24 its top is 49. Without columns the row is the index and the box spans the
    // whole width.
    const int left = columns == 0 ? 0 : (index % columns) * ColumnWidth();
    const int row = columns == 0 ? index : index / columns;
    const int top = (row - TopIndex()) * ItemHeight() + 1;
    const int width = columns == 0 ? this->width() : this->width() / columns;

    FEdit->setText(text);
    FEdit->setFrame(false);
    // The box takes the height its font asks for.
    FEdit->setGeometry(left, top, width, FEdit->sizeHint().height());
    FEdit->selectAll();
    FEdit->show();
    FEdit->setFocus(Qt::OtherFocusReason);
}

void TListBoxEx::CommitEdit()
{
    const QString text = FEdit->text();
    DoEditOk(text);
    FEdit->hide();
    SetPopupMenu(FPopMenu);
    setFocus(Qt::OtherFocusReason);
}

void TListBoxEx::CancelEdit()
{
    // Nothing is reported when the list is not shown or no edit runs, which keeps the destructor's
    // call quiet in those cases.
    if (!isVisible() || FEdit->isHidden())
        return;
    FEdit->hide();
    SetPopupMenu(FPopMenu);
    DoEditNg();
    setFocus(Qt::OtherFocusReason);
}

void TListBoxEx::ListClick(QObject*)
{
    // While the flag is set (within the block time) clicks are ignored; the timer's timeout clears
    // it.
    if (FEnabled)
        return;
    FEnabled = true;
    FTimer->start();
    CancelEdit();
    DoListClick();
}

void TListBoxEx::ClickBlockTimer()
{
    FTimer->stop();
    FEnabled = false;
}

void TListBoxEx::ListDblClick(QObject*)
{
    // A double click starts an edit only when an owner supplies the text, no edit is open and a
    // row is selected.
    if (OnEditStart && FEdit->isHidden() && ItemIndex() >= 0)
        EditStart();
}

void TListBoxEx::EditExit(QObject*)
{
    CancelEdit();
}

void TListBoxEx::EditKeyPress(QObject*, QChar& Key)
{
    // Carriage return commits and Escape (27) cancels. Setting the key to 0 keeps the edit box
    // from processing it further.
    if (Key == QChar(13)) {
        Key = QChar(0);
        CommitEdit();
    } else if (Key == QChar(27)) {
        Key = QChar(0);
        CancelEdit();
    }
}

void TListBoxEx::DoEditStart(QString& Text)
{
    if (OnEditStart)
        OnEditStart(this, Text);
}

void TListBoxEx::DoEditOk(QString Text)
{
    if (OnEditOk)
        OnEditOk(this, std::move(Text));
}

void TListBoxEx::DoEditNg()
{
    if (OnEditNg)
        OnEditNg(this);
}

void TListBoxEx::DoListClick()
{
    if (OnListClick)
        OnListClick(this);
}

// TListBoxExColor ------------------------------------------------------------------

TListBoxExColor::TListBoxExColor(QWidget* AOwner) : TListBoxEx(AOwner)
{
    SetStyle(TListBoxStyle::lbOwnerDrawFixed);
    OnDrawItem = [this](QObject* Sender, QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState State) {
        DrawItemColor(Sender, Canvas, Index, Rect, State);
    };
}

TListBoxExColor::~TListBoxExColor()
{
    SetStyle(TListBoxStyle::lbStandard);
    OnDrawItem = nullptr;
}

void TListBoxExColor::DrawItemColor(QObject*, QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState State)
{
    DrawStripedListBoxItem(Canvas, Index, Rect, State, ItemText(Index));
}
