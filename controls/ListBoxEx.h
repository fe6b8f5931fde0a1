#pragma once
// TListBoxEx: a list box whose owner renames rows in place. The box never
// changes its own rows: OnEditStart asks the owner for the text to edit, an
// edit box is laid over the selected row, Enter hands the text to OnEditOk,
// Escape or leaving the edit box reports OnEditNg. While an edit runs the box
// has no popup menu. Mouse clicks are debounced: one click raises one
// OnListClick, also on the row already selected.
//
// TListBoxExColor is the same box with striped rows.
#include "controls/ListBox.h"

#include <QTimer>

using TListBoxExEditStart = std::function<void(QObject* Sender, QString& EditStr)>;
using TListBoxExEditOk = std::function<void(QObject* Sender, QString EditStr)>;

class TListBoxEx : public TListBox
{
    Q_OBJECT
public:
    explicit TListBoxEx(QWidget* AOwner = nullptr);
    ~TListBoxEx() override;

    // Starts an edit over the selected row; a running edit is committed first.
    void EditStart();

    // True: neither double clicks nor Enter, Escape or leaving the edit box
    // are handled; an edit started by the owner ends only by a new EditStart
    // (commit) or a list click (cancel).
    bool EditDisabled() const { return FEditDisabled; }
    void SetEditDisabled(bool Value);

    // The in-place edit box (hidden while no edit runs).
    TListBoxInPlaceEdit* EditBox() const { return FEdit; }
    // The single-shot timer that ends the block after a list click (its
    // timeout lets the next click through); tests drive it.
    QTimer* ClickBlock() const { return FTimer; }

    TListBoxExEditOk OnEditOk;
    TNotifyEvent OnEditNg;
    TListBoxExEditStart OnEditStart;
    TNotifyEvent OnListClick;

protected:
    virtual void DoEditStart(QString& Text);
    virtual void DoEditOk(QString Text);
    virtual void DoEditNg();
    virtual void DoListClick();

    // Hands the edit box's text to the owner and ends the edit.
    void CommitEdit();
    // Ends a running edit without handing anything over.
    void CancelEdit();

private:
    void ListClick(QObject* Sender);
    void ListDblClick(QObject* Sender);
    void EditExit(QObject* Sender);
    void EditKeyPress(QObject* Sender, QChar& Key);
    void BindEditHandlers(bool Bind);
    void ClickBlockTimer();

    QTimer* FTimer;
    bool FEnabled = false; // a click was reported less than the block time ago
    TListBoxInPlaceEdit* FEdit;
    bool FEditDisabled = false;
    QPointer<QMenu> FPopMenu; // the popup menu put aside while an edit runs
};

class TListBoxExColor : public TListBoxEx
{
    Q_OBJECT
public:
    explicit TListBoxExColor(QWidget* AOwner = nullptr);
    ~TListBoxExColor() override;

private:
    void DrawItemColor(QObject* Sender, QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState State);
};
