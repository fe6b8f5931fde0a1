#pragma once
// TListBoxRTTIEdit<T>: a list box over an item list TListBoxRTTIList<T>. Row i
// shows the Caption of item i and carries the item as its object; the box
// renames items in place and adds, copies, deletes (after a confirmation)
// and reorders them, keeping rows and list in the same order.
//
// Only a copy and a delete save the list themselves; a rename, a new item
// and a move fire OnDataChange, and an owner that wants every change on disk
// saves the list there. Before a list is bound every operation does nothing.
//
// TListBoxRTTIEditColor<T> is the same box with striped rows.
//
// The operations live in the non-template TListBoxRTTIEditBase, which reaches
// the list through a few virtual accessors that the template implements.
#include "controls/FormConfirmDialog.h"
#include "controls/ListBoxEdit.h"
#include "persistence/ListBoxRTTIItem.h"
#include "persistence/RTTIPersistentIniList.h"

using TListBoxRTTIEditDeleteEvent = std::function<void(QObject* Sender, TListBoxRTTIItem* Item)>;

class TListBoxRTTIEditBase : public TListBoxEdit
{
    Q_OBJECT
public:
    explicit TListBoxRTTIEditBase(QWidget* AOwner = nullptr);
    ~TListBoxRTTIEditBase() override;

    // Deletes the selected items after the question "削除しますか？" was
    // answered with OK, unless fewer than MinItemCount items would remain.
    virtual void ItemDelete();
    // Moves the selected item one row up or down.
    virtual void ItemUp();
    void ItemDown();
    // Starts renaming the selected row.
    void ItemReName();

    int MinItemCount() const { return FMinItemCount; }
    void SetMinItemCount(int Value) { FMinItemCount = Value; }
    // The caption given to new items.
    void SetDefaultCaption(const QString& Value) { FDefaultCaption = Value; }

    TFormConfirmDialog* Dialog() const { return FDialog; }

    TListBoxRTTIEditDeleteEvent OnDeleteItem;
    TNotifyEvent OnDataChange;

protected:
    void DoEdited(int Index, QString& NewText) override;
    virtual void DoDeleteItem(TListBoxRTTIItem* Item);
    virtual void DoDataChange();

    // The operations over the bound list (nullptr when none is bound or
    // nothing was made).
    TListBoxRTTIItem* NewItem();
    TListBoxRTTIItem* CopyItem();
    // Rebuilds the rows from the bound list; no row selected, no event.
    void ShowRows();

    // The bound list, as the template holds it.
    virtual bool ListBound() const = 0;
    virtual int ListCount() const = 0;
    virtual TListBoxRTTIItem* ListItem(int Index) const = 0;
    virtual TListBoxRTTIItem* ListAddNew() = 0;
    virtual TListBoxRTTIItem* ListInsertNew(int Index) = 0;
    virtual void ListExchange(int Index1, int Index2) = 0;
    virtual void ListDelete(int Index) = 0;
    virtual void ListSaveToFile() = 0;

private:
    void MoveItem(int From, int To);

    TFormConfirmDialog* FDialog;
    int FMinItemCount = 0;
    QString FDefaultCaption;
};

template <class T>
class TListBoxRTTIEdit : public TListBoxRTTIEditBase
{
public:
    explicit TListBoxRTTIEdit(QWidget* AOwner = nullptr) : TListBoxRTTIEditBase(AOwner) {}

    // Binds List (not owned; the owner keeps it alive while it is bound) and
    // shows its items.
    void ShowList(TListBoxRTTIList<T>* List)
    {
        FList = List;
        ShowRows();
    }
    TListBoxRTTIList<T>* List() const { return FList; }

    // A new item with the default caption, before the selected row or, with
    // none selected, at the end. Not selected, not saved.
    T* ItemNew() { return static_cast<T*>(NewItem()); }
    // A copy of the selected item, captioned with "（コピー）" appended,
    // directly below it; the list is saved. nullptr without a selection.
    T* ItemCopy() { return static_cast<T*>(CopyItem()); }

protected:
    bool ListBound() const override { return FList != nullptr; }
    int ListCount() const override { return FList ? FList->Count() : 0; }
    TListBoxRTTIItem* ListItem(int Index) const override { return FList->Items(Index); }
    TListBoxRTTIItem* ListAddNew() override { return FList->AddNew(); }
    TListBoxRTTIItem* ListInsertNew(int Index) override { return FList->InsertNew(Index); }
    void ListExchange(int Index1, int Index2) override { FList->Exchange(Index1, Index2); }
    void ListDelete(int Index) override { FList->Delete(Index); }
    void ListSaveToFile() override { FList->SaveToFile(); }

private:
    TListBoxRTTIList<T>* FList = nullptr;
};

template <class T>
class TListBoxRTTIEditColor : public TListBoxRTTIEdit<T>
{
public:
    explicit TListBoxRTTIEditColor(QWidget* AOwner = nullptr) : TListBoxRTTIEdit<T>(AOwner) {}

protected:
    void DrawItem(QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState State) override
    {
        DrawStripedListBoxItem(Canvas, Index, Rect, State, this->ItemText(Index));
    }
};
