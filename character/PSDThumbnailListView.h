#pragma once
// TPSDThumbnailListView: what the three thumbnail lists of the character
// tool (characters, costumes, faces) share. Each shows one model list as a
// column of thumbnails, each a view of a decoded picture drawn into a
// composition of the list's own: the window's shared picture when it holds
// the file (it is never changed by a list), else a picture of the list's
// own. Each keeps every thumbnail it composed in a cache folder of the
// data folder, edits the thumbnail crop of a row on a double-click on its
// picture cell, and saves its model's file after every change.
//
// Thumbnails are keyed by what they show: the member's key (the picture file
// and the layers shown), followed by the crop when the item has one, so
// items that show the same layers with different crops never share a
// picture. A crop edit drops the key the item had when the edit began.
//
// TPSDItemListView adds the model list and the operations every member has
// (delete, up, down); TPSDEditableListView adds those of the costume and
// face lists (add, copy, rename, zoom).
#include "character/PSDImageAviUtl2.h"
#include "controls/ListBox.h"
#include "controls/ListViewThumbnailEditScale.h"
#include "controls/ShortcutAction.h"
#include "persistence/BitmapCache.h"
#include "persistence/RTTIPersistentIniList.h"
#include "platform/DebugOutput.h"


#include <functional>
#include <memory>

// Sender and the new zoom step.
using TPSDListViewZoomChangeEvent = std::function<void(QObject* Sender, int ZoomIndex)>;
using TCharaListViewZoomChangeEvent = TPSDListViewZoomChangeEvent;
using TListViewFaceZoomChangeEvent = TPSDListViewZoomChangeEvent;
// Sender and a one-line message for the user (a picture that could not be
// read, a list file that could not be written).
using TPSDListViewStatusEvent = std::function<void(QObject* Sender, const QString& Text)>;

// The thumbnail sides of the zoom steps 0 to 3 of the costume and face lists.
constexpr int PSDListZoomSizes[] = {32, 64, 100, 128};
constexpr int PSDListMaxZoomIndex = 3;
// The name shown for a costume without a name, and the name of a costume
// whose layers give it none.
inline const QString NewCostumeCaption = QStringLiteral("新しい立ち絵");

// What a thumbnail list shows and crops: the last view of Source it drew,
// in a composition of its own.
class TPSDViewPicture : public IPSDPicture
{
public:
    qint32 Width() const override { return Source ? Source->Width() : 0; }
    qint32 Height() const override { return Source ? Source->Height() : 0; }
    const TBitmapEx& Bitmap() override { return Composition.Bitmap; }

    TPSDImageAviUtl2* Source = nullptr;
    TPsdComposition Composition;
};

class TPSDThumbnailListView : public TListViewThumbnailEditScale
{
    Q_OBJECT
public:
    // CacheFolder: the data-folder folder of the thumbnail cache, its index
    // "Cache.Ini" in it, loaded now (no cache while no data folder is fixed).
    TPSDThumbnailListView(QWidget* AOwner, const QString& CacheFolder);
    ~TPSDThumbnailListView() override;

    // The decoded picture the thumbnails are drawn from: the shared one when
    // it holds the list's file, else the list's own.
    TPSDImageAviUtl2* ViewPicture() const { return FView->Source; }
    // The window's decoded picture: a file it holds is drawn from it and
    // not read again. None: the list reads every file itself.
    void SetSharedPicture(TPSDImageAviUtl2* Picture) { FShared = Picture; }
    TBitmapCache* Cache() const { return FCache.get(); }
    TShortcutAction* Shortcuts() const { return FShortcuts.get(); }
    // The row whose crop the last double-click prepared; -1 when none.
    int EditIndex() const { return FEditIndex; }

    // Selects row Index alone and scrolls to it; -1 clears the selection.
    void SetItemIndex(int Index);

    // Saves the model's file. A save that fails stays owed to the file and
    // is shown once (controls/OwedSaves.h): the character list by the mark
    // on its window's status line, the costume and face lists in a message.
    virtual void Save() = 0;

    // Key followed by "|X,Y,S" when Item has a crop (ThumbnailScale above 0).
    static QString CropKey(const QString& Key, const ThumbnailScaleItem* Item);
    // The cache key of row Index, made without reading its picture where the
    // key needs only the file's name; empty for an invalid row.
    QString CacheKey(int Index);

    // A double-click outside the picture cell of a selected row.
    TNotifyEvent OnDblClick;
    // A click on the list.
    TNotifyEvent OnClick;
    // An item was deleted and freed; the new selection is set. Whoever
    // showed the deleted item must let it go.
    TNotifyEvent OnDelete;
    // Every key pressed, before the view's own shortcuts; a handler that
    // sets Key to 0 takes the key.
    TKeyEvent OnKeyDown;
    TPSDListViewStatusEvent OnStatus;

protected:
    virtual int ModelCount() const = 0;
    virtual ThumbnailScaleItem* ModelItem(int Index) const = 0;
    // The member's key of row Index (without the crop).
    virtual QString PrepareKey(int Index) = 0;
    // Makes the view picture hold row Index's picture before it is composed
    // (after PrepareKey); false when there is nothing to draw.
    virtual bool PreparePicture(int Index);
    // What row Index shows of the view picture, once PreparePicture made it
    // hold the row's picture: by default the picture as loaded. The view
    // picture's own visibility is neither read nor changed for a row.
    virtual TPSDImageView RowView(int Index);
    // How row Index's thumbnail is mirrored, as the preview mirrors by a
    // flip mode: 0 not, 1 left-right, 2 top-bottom, 3 both.
    virtual qint32 RowFlip(int) const { return 0; }
    // Whether the shortcut table is consulted for keys.
    virtual bool ShortcutsActive() const { return true; }

    // Thumbnail of row Index: from the cache, or composed, cropped and
    // cached. A picture that cannot be read leaves the bitmap as it is.
    void DoGetDisplayBitmap(int Index, TBitmapEx* Bitmap) override;
    // Drops the edited row's key, redraws the row and saves.
    void DoThumbnailEdited() override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The double-click at viewport x X.
    void DblClick(int X);

    // The picture file the rows are drawn from: read into the view picture
    // when a row first needs it (its key or its composition), not before, so
    // a list nobody sees reads nothing. A name that is no file leaves the
    // picture as it is.
    void SetPictureFile(const QString& FileName);
    // Makes the view picture the one holding the picture file given last,
    // reading it if neither the shared picture nor an earlier call holds it;
    // a failure is reported, not raised.
    void EnsurePicture();
    // The picture file given last.
    QString PictureFile() const { return FPictureFile; }
    // Makes the shared picture the view picture when it holds Path (read
    // without fault) and answers true; else makes the list's own picture the
    // view picture, for Path to be read into, and answers false.
    bool UseSharedPicture(const QString& Path);

    // Runs Body; an exception is reported (debugger output and OnStatus)
    // and answers false.
    bool Guard(const char* Where, const std::function<void()>& Body);
    void ReportStatus(const QString& Text);
    // Row Index exists in the model and in the view.
    bool ValidRow(int Index) const { return Index >= 0 && Index < ModelCount() && Index < Items()->Count(); }

    std::unique_ptr<TBitmapCache> FCache;
    std::unique_ptr<TShortcutAction> FShortcuts;
    int FEditIndex = -1;
    // The cache key of the edited row when its edit began.
    QString FEditKey;

private:
    // Sets the picture up for row Index and composes it.
    bool ComposeRow(int Index);

    TPSDViewPicture* FView;
    std::unique_ptr<TPSDImageAviUtl2> FOwnPicture;
    TPSDImageAviUtl2* FShared = nullptr;
    QString FPictureFile;
    bool FPictureDue = false;
};

// The model list of a member and the operations all members have.
template <class TItem>
class TPSDItemListView : public TPSDThumbnailListView
{
public:
    using TPSDThumbnailListView::TPSDThumbnailListView;
    using TModel = TRTTIPersistentIniList<TItem>;

    TModel* Model() const { return FModel; }

    // Deletes the selected item and its row (no question asked), then
    // selects the row before it (none for the first row).
    void ItemDelete()
    {
        const int i = ItemIndex();
        if (!FModel || !ValidRow(i))
            return;
        BeginFill(0);
        FModel->Delete(i);
        Items()->Delete(i);
        EndFill();
        SetItemIndex(i - 1);
        if (this->OnDelete)
            platform::Guarded("OnDelete", [this] { this->OnDelete(this); });
        Save();
    }
    // Swap the selected item with its neighbour above / below.
    void ItemUp() { MoveSelected(-1); }
    void ItemDown() { MoveSelected(1); }

protected:
    int ModelCount() const override { return FModel ? FModel->Count() : 0; }
    ThumbnailScaleItem* ModelItem(int Index) const override
    {
        return FModel && Index >= 0 && Index < FModel->Count() ? FModel->Items(Index) : nullptr;
    }
    // The text a new row of Index is added with.
    virtual QString RowText(int Index) const { return ModelItem(Index) ? ModelItem(Index)->Name() : QString(); }

    // Binds Model and shows one row per item.
    void Fill(TModel* Model)
    {
        FModel = Model;
        FEditIndex = -1;
        FEditKey.clear();
        Clear();
        BeginFill(-1);
        for (int i = 0; i < ModelCount(); ++i)
            AddFile(RowText(i));
        EndFill();
    }

    void MoveSelected(int Step)
    {
        const int i = ItemIndex();
        const int j = i + Step;
        if (!FModel || !ValidRow(i) || !ValidRow(j))
            return;
        if (FClearSelectionOnMove)
            SelectClear();
        FModel->Exchange(i, j);
        Exchange(i, j);
        SetItemIndex(j);
        viewport()->update();
        Save();
    }

    TModel* FModel = nullptr;
    // Up and down clear the selection before the rows move (characters and
    // costumes); the face list keeps it.
    bool FClearSelectionOnMove = true;
};

// The costume and face lists: adding, copying, renaming and zooming.
template <class TItem>
class TPSDEditableListView : public TPSDItemListView<TItem>
{
    using TBase = TPSDItemListView<TItem>;

public:
    TPSDEditableListView(QWidget* AOwner, const QString& CacheFolder) : TBase(AOwner, CacheFolder)
    {
        ApplyZoomSize();
        this->SetWheelZoom(true);
    }

    // Inserts a new item before the selected one (appends one without a
    // selection) and selects it.
    void ItemAdd()
    {
        if (!this->FModel)
            return;
        const int selected = this->ItemIndex();
        const int i = this->ValidRow(selected) ? selected : this->FModel->Count();
        this->BeginFill(0);
        this->FModel->InsertNew(i);
        this->AddFile(this->RowText(i), i);
        this->EndFill();
        this->SetItemIndex(i);
        this->Save();
    }
    // Inserts after the selected item a copy of it named as its row shows
    // it (a costume without a name as 新しい立ち絵) with "(コピー)"
    // appended, and selects the copy.
    void ItemCopy()
    {
        const int i = this->ItemIndex();
        if (!this->FModel || !this->ValidRow(i))
            return;
        this->BeginFill(0);
        TItem* source = this->FModel->Items(i);
        TItem* copy = this->FModel->InsertNew(i + 1);
        copy->Assign(source);
        copy->SetName(this->RowText(i) + QStringLiteral("(コピー)"));
        this->AddFile(this->RowText(i + 1), i + 1);
        this->EndFill();
        this->SetItemIndex(i + 1);
        this->Save();
    }
    // Starts renaming the selected row in place.
    void ItemEditName()
    {
        const int i = this->ItemIndex();
        if (this->ValidRow(i))
            this->BeginEdit(i);
    }

    // Empties the whole cache folder and draws every row again.
    void Refresh()
    {
        platform::Guarded("thumbnail cache", [this] { this->FCache->ClearCache(); });
        TListViewThumbnail::Refresh();
    }

    int ZoomIndex() const { return FZoomIndex; }
    // A step from 0 to 3 takes effect without OnZoomChange; others are
    // ignored.
    void SetZoomIndex(int Value)
    {
        if (Value < 0 || Value > PSDListMaxZoomIndex)
            return;
        FZoomIndex = Value;
        ApplyZoomSize();
    }
    void ZoomIn() override
    {
        if (FZoomIndex >= PSDListMaxZoomIndex)
            return;
        ++FZoomIndex;
        ApplyZoomSize();
        if (OnZoomChange)
            OnZoomChange(this, FZoomIndex);
    }
    void ZoomOut() override
    {
        if (FZoomIndex <= 0)
            return;
        --FZoomIndex;
        ApplyZoomSize();
        if (OnZoomChange)
            OnZoomChange(this, FZoomIndex);
    }

    TPSDListViewZoomChangeEvent OnZoomChange;

protected:
    // An accepted edit, also an empty text, becomes the item's name and is
    // saved; a cancelled one changes nothing.
    void DoCaptionEdited(TListItem* Item, const QString& NewCaption, bool& Accept) override
    {
        TBase::DoCaptionEdited(Item, NewCaption, Accept);
        if (!Accept || !Item || !this->ValidRow(Item->Index()))
            return;
        this->FModel->Items(Item->Index())->SetName(NewCaption);
        this->Save();
    }
    // The shortcuts of both lists; the face list adds F2.
    void AddItemShortcuts()
    {
        using namespace platform;
        this->FShortcuts->Add(vkUp, Qt::ControlModifier, [this] { this->ItemUp(); });
        this->FShortcuts->Add(vkDown, Qt::ControlModifier, [this] { this->ItemDown(); });
        this->FShortcuts->Add(quint16(vkA + ('D' - 'A')), Qt::ControlModifier, [this] { ItemAdd(); });
        this->FShortcuts->Add(quint16(vkA + ('C' - 'A')), Qt::ControlModifier, [this] { ItemCopy(); });
        this->FShortcuts->Add(vkDelete, Qt::NoModifier, [this] { this->ItemDelete(); });
    }

private:
    void ApplyZoomSize()
    {
        const int side = PSDListZoomSizes[FZoomIndex];
        this->SetThumbnailSize(TViewStyle::vsReport, side, side, true);
    }

    int FZoomIndex = 2;
};
