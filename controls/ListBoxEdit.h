#pragma once
// TListBoxEdit: an owner-drawn list box that renames a row in place and
// writes the edited text back into the row. Enter and leaving the edit box
// store the text, Escape drops it. Events let the owner change the text that
// is drawn (OnGetDisplayText), offered for editing (OnGetEditText) and stored
// (OnEdited).
//
// TListBoxEditColor draws striped rows (the row's own text; the display-text
// event does not apply to it).
#include "controls/ListBox.h"

#include <QPersistentModelIndex>

using TGetDisplayTextEvent = std::function<void(QObject* Sender, int Index, QString& Text)>;
using TGetEditTextEvent = std::function<void(QObject* Sender, int Index, QString& Text)>;
using TEditedEvent = std::function<void(QObject* Sender, int Index, QString& NewText)>;

class TListBoxEdit : public TListBox
{
    Q_OBJECT
public:
    explicit TListBoxEdit(QWidget* AOwner = nullptr);
    ~TListBoxEdit() override;

    // Starts editing row Index; nothing for an index outside the rows.
    void BeginEdit(int Index);
    // Ends the running edit, storing the text when ApplyChanges is set.
    void EndEdit(bool ApplyChanges);
    bool IsEditing() const { return FIsEditing; }
    // The row being edited, -1 when none.
    int EditingIndex() const { return FEditingIndex; }

    // Pixels added to the top of the edit box.
    int CharaHeight() const { return FCharaHeight; }
    void SetCharaHeight(int Value) { FCharaHeight = Value; }

    // The in-place edit box (hidden while no edit runs).
    TListBoxInPlaceEdit* EditBox() const { return FEdit; }

    TGetDisplayTextEvent OnGetDisplayText;
    TGetEditTextEvent OnGetEditText;
    TEditedEvent OnEdited;

protected:
    void DrawItem(QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState State) override;
    virtual void StartEdit(int Index);
    // Ends the edit of the row held as the editing row (Index is not
    // consulted). When that row was removed while the edit ran, the edit
    // ends without storing or reporting anything.
    virtual void FinishEdit(int Index, bool Apply);
    virtual void DoGetDisplayText(int Index, QString& Text);
    virtual void DoGetEditText(int Index, QString& Text);
    virtual void DoEdited(int Index, QString& NewText);

    // The row now shown by the entry under edit (rows inserted or removed
    // before it move it), -1 when no edit runs or its row was removed.
    int EditingRow() const;

private:
    void EditKeyDown(QObject* Sender, quint16& Key, TShiftState Shift);
    void EditExit(QObject* Sender);

    TListBoxInPlaceEdit* FEdit;
    int FEditingIndex = -1;
    bool FIsEditing = false;
    int FCharaHeight = 0;
    QPersistentModelIndex FEditingRow;
};

class TListBoxEditColor : public TListBoxEdit
{
    Q_OBJECT
public:
    explicit TListBoxEditColor(QWidget* AOwner = nullptr) : TListBoxEdit(AOwner) {}

protected:
    void DrawItem(QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState State) override;
};
