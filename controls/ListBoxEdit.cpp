/*
 * Makes an owner-drawn list box whose rows can be edited in place. BeginEdit lays the in-place
 * edit box over a row. Return, Escape or leaving the box end the edit through FinishEdit, which
 * applies the text on Return or on leaving but not on Escape. The row is followed by a persistent
 * model index, so rows inserted or removed meanwhile do not misplace the result. Three hooks let
 * the owner change the text shown, the text put in the box and the text stored.
 */
#include "controls/ListBoxEdit.h"

#include <QPainter>

TListBoxEdit::TListBoxEdit(QWidget* AOwner) : TListBox(AOwner)
{
    SetStyle(TListBoxStyle::lbOwnerDrawFixed);
    FEdit = new TListBoxInPlaceEdit(viewport());
    FEdit->setFrame(false);
    FEdit->hide();
    FEdit->OnKeyDown = [this](QObject* Sender, quint16& Key, TShiftState Shift) { EditKeyDown(Sender, Key, Shift); };
    FEdit->OnExit = [this](QObject* Sender) { EditExit(Sender); };
}

TListBoxEdit::~TListBoxEdit()
{
    // The handlers are dropped before the box is deleted, so nothing it does while being destroyed
    // can call back into this object.
    FEdit->OnKeyDown = nullptr;
    FEdit->OnExit = nullptr;
    delete FEdit;
    FEdit = nullptr;
}

void TListBoxEdit::BeginEdit(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    StartEdit(Index);
}

void TListBoxEdit::EndEdit(bool ApplyChanges)
{
    FinishEdit(FEditingIndex, ApplyChanges);
}

int TListBoxEdit::EditingRow() const
{
    // A persistent index turns invalid when its row is removed, so the edit of a deleted row
    // reports -1 and its text is not applied.
    if (FEditingIndex < 0 || !FIsEditing || !FEditingRow.isValid())
        return -1;
    return FEditingRow.row();
}

void TListBoxEdit::StartEdit(int Index)
{
    FEditingIndex = Index;
    FIsEditing = true;
    FEditingRow = QPersistentModelIndex(model()->index(Index, 0));

    QString text = ItemText(Index);
    DoGetEditText(Index, text);

    const QRect rect = ItemRect(Index);
    // The box is one line of text plus 6 pixels high, placed FCharaHeight below the row's top.
    const int height = QFontMetrics(font()).size(Qt::TextSingleLine, QStringLiteral("あ")).height() + 6;
    FEdit->setGeometry(rect.left(), rect.top() + FCharaHeight, rect.width(), height);

    FEdit->setText(text);
    FEdit->show();
    FEdit->selectAll();
    FEdit->setFocus(Qt::OtherFocusReason);
}

void TListBoxEdit::FinishEdit(int, bool Apply)
{
    if (FEditingIndex < 0 || !FIsEditing)
        return;
    // The row comes from the persistent index, so a row moved down by inserts during the edit
    // still gets its text at its new position.
    const int row = EditingRow();
    const QString edited = FEdit->text();
    const bool hadFocus = FEdit->hasFocus();

    // The edit is over before anything else runs: hiding the focused box
    // takes the focus away from it, and that leaving must not finish the
    // edit a second time.
    FEditingIndex = -1;
    FIsEditing = false;
    FEditingRow = QPersistentModelIndex();
    FEdit->hide();
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);

    if (Apply && row >= 0) {
        QString text = edited;
        DoEdited(row, text);
        SetItemText(row, text);
    }
    viewport()->update();
}

void TListBoxEdit::EditKeyDown(QObject*, quint16& Key, TShiftState)
{
    if (Key == platform::vkReturn) {
        Key = 0;
        FinishEdit(FEditingIndex, true);
    } else if (Key == platform::vkEscape) {
        Key = 0;
        FinishEdit(FEditingIndex, false);
    }
}

void TListBoxEdit::EditExit(QObject*)
{
    FinishEdit(FEditingIndex, true);
}

void TListBoxEdit::DrawItem(QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState)
{
    QString text = ItemText(Index);
    DoGetDisplayText(Index, text);
    Canvas->fillRect(Rect, Canvas->brush());
    CanvasTextOut(Canvas, Rect, Rect.left() + 4, Rect.top(), text);
}

void TListBoxEdit::DoGetDisplayText(int Index, QString& Text)
{
    if (OnGetDisplayText)
        OnGetDisplayText(this, Index, Text);
}

void TListBoxEdit::DoGetEditText(int Index, QString& Text)
{
    if (OnGetEditText)
        OnGetEditText(this, Index, Text);
}

void TListBoxEdit::DoEdited(int Index, QString& NewText)
{
    if (OnEdited)
        OnEdited(this, Index, NewText);
}

void TListBoxEditColor::DrawItem(QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState State)
{
    DrawStripedListBoxItem(Canvas, Index, Rect, State, ItemText(Index));
}
