#pragma once
// The items of a list view: each has a caption, an image index, a data
// pointer that the view does not own, and sub-items (the texts of columns 1,
// 2, ... with an object pointer attached to each). TListItems holds them as
// a table model for the view; items keep their identity at their position,
// so selection and focus belong to positions, not to contents.
#include <QAbstractTableModel>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TListItems;
class TListViewEx;

struct TSubItem
{
    QString Text;
    void* Object = nullptr;
};

class TListItem
{
public:
    int Index() const { return FIndex; }
    TListItems* Owner() const { return FOwner; }
    TListViewEx* ListView() const;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    void* Data() const { return FData; }
    void SetData(void* Value) { FData = Value; }

    // Sub-item i is the text of column i + 1.
    int SubItemCount() const { return int(FSubItems.size()); }
    QString SubItem(int i) const;
    void* SubItemObject(int i) const;
    // Sets sub-item i; nothing when it does not exist.
    void SetSubItem(int i, const QString& Text);
    void AddSubItem(const QString& Text, void* Object = nullptr);
    void ClearSubItems();
    const QList<TSubItem>& SubItems() const { return FSubItems; }
    void SetSubItems(const QList<TSubItem>& Value);
    // Appends empty sub-items until there are Count of them.
    void PadSubItems(int Count);

    bool Selected() const;
    void SetSelected(bool Value);
    bool Focused() const;
    void SetFocused(bool Value);
    // The item's rectangle in the view's viewport (all columns).
    QRect DisplayRect() const;

private:
    friend class TListItems;
    TListItem(TListItems* AOwner, int AIndex) : FOwner(AOwner), FIndex(AIndex) {}
    void Changed();

    TListItems* FOwner;
    int FIndex;
    QString FCaption;
    int FImageIndex = -1;
    void* FData = nullptr;
    QList<TSubItem> FSubItems;
};

class TListItems : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TListItems(TListViewEx* AView);
    ~TListItems() override;

    TListViewEx* ListView() const { return FView; }

    int Count() const { return int(FItems.size()); }
    TListItem* Item(int Index) const;
    TListItem* operator[](int Index) const { return Item(Index); }
    TListItem* Add();
    void Delete(int Index);
    void Clear();

    // Columns of the report view (their widths live in the view's header).
    int ColumnCount() const { return int(FColumns.size()); }
    QString ColumnCaption(int Index) const;
    void SetColumnCaption(int Index, const QString& Caption);
    int AddColumn(const QString& Caption);
    void ClearColumns();

    // Whether column 0 (the caption) can be edited in place.
    void SetCaptionsEditable(bool Value) { FCaptionsEditable = Value; }

    // Tells the views that item Index (all columns) changed.
    void ItemChanged(int Index);
    void AllChanged();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    TListViewEx* FView;
    std::vector<std::unique_ptr<TListItem>> FItems;
    QStringList FColumns;
    bool FCaptionsEditable = true;
};
