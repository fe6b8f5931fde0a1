#pragma once
// The picture view of the explorer's file pane: the generic file list view
// over picture rows, with a thumbnail per row at one of six zoom steps, the
// thumbnails kept in the "Explorer/Cache" thumbnail cache, and pasting of a
// clipboard picture into the shown folder as a new PNG file.
#include "explorer/ExplorerListView.h"
#include "persistence/BitmapCache.h"
#include "persistence/BitmapEx.h"

// Picture folders: thumbnails of the pictures at six zoom steps, kept in the
// thumbnail cache; pasting a clipboard picture as a new PNG file; a drag
// offers the picture object built from the row.
class TExplorerListViewPicture : public TExplorerListView<TExplorerFilePicturelItem>
{
    Q_OBJECT
public:
    // Zoom steps 0 to 5; a new view starts at 2.
    static constexpr int MaxZoomIndex = 5;
    static constexpr int DefaultZoomIndex = 2;

    explicit TExplorerListViewPicture(QWidget* AOwner = nullptr);
    ~TExplorerListViewPicture() override;
    TDragShellFile* Drag() const { return FDrag; }
    TBitmapCache* Cache() const { return FCache.get(); }
    int ZoomIndex() const { return FZoomIndex; }

    void ZoomIn() override;
    void ZoomOut() override;
    // An index outside 0..5 is ignored.
    void ApplyZoomIndex(int ZoomIndex) override;
    bool IsItemPaste() override { return true; }
    // Saves the clipboard's picture into the shown folder as
    // "Screenshot_yyyymmddhhnnsszzz.png"; the watch then brings its row,
    // and the list saved with it is the user's save (told when it fails).
    void ItemPaste() override;
    // A rewritten picture loses its cached thumbnails before it is drawn
    // again.
    void WatchFileUpdate(const QStringList& FileNames) override;

protected:
    void DoGetDisplayBitmap(int Index, TBitmapEx* Bitmap) override;
    // A picture file missing from the cache is decoded, fitted and stored
    // by the pool; other files (their icons) are painted at once.
    bool DoGetThumbnailJob(int Index, TBitmapEx* Bitmap, TThumbnailJob& Job) override;
    QString ThumbnailKey(int Index) override;
    void DragRequest(QStringList& FileNames);

private:
    void ApplyZoomSize();
    // The cached thumbnail of Index painted into Bitmap; otherwise, with
    // Job, the job that makes it (answers true), or without, the picture
    // painted and cached now.
    bool GetThumbnail(int Index, TBitmapEx* Bitmap, TThumbnailJob* Job);
    // A sub-folder's tile: the folder icon.
    void PaintFolderTile(const QString& Path, TBitmapEx* Bitmap);

    std::unique_ptr<TBitmapCache> FCache;
    TDragShellFile* FDrag;
};
