/*
 * Gives each row a thumbnail, either from the bitmap cache or by composing a view of a decoded
 * picture and scaling it into the row's bitmap. The picture is read lazily: SetPictureFile only
 * records a path, and EnsurePicture, run from ComposeRow, points the view picture at the shared
 * picture when that picture holds the file, or reads the file into the list's own picture. A
 * double-click records the row's cache key, so DoThumbnailEdited can drop the stale entry after
 * the crop changes. Failures inside drawing are caught by Guard and reported through OnStatus.
 */
#include "character/PSDThumbnailListView.h"

#include "persistence/AppFolder.h"
#include "persistence/ReadFaultText.h"
#include "platform/DebugOutput.h"
#include "platform/KeyCodes.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

#include <exception>
#include <utility>

namespace {

const QString ThumbnailCacheIndex = QStringLiteral("Cache.Ini");

} // namespace

TPSDThumbnailListView::TPSDThumbnailListView(QWidget* AOwner, const QString& CacheFolder)
    : TListViewThumbnailEditScale(AOwner, std::make_unique<TPSDViewPicture>()),
      FCache(std::make_unique<TBitmapCache>()), FShortcuts(std::make_unique<TShortcutAction>()),
      FView(static_cast<TPSDViewPicture*>(PSDImage())), FOwnPicture(std::make_unique<TPSDImageAviUtl2>())
{
    // FView is the TPSDViewPicture handed to the base class, so the static cast matches it; the
    // view starts on the list's own picture.
    FView->Source = FOwnPicture.get();
    // The cache is made again from the pictures: its failures go to the
    // debugger output only, never to the status line.
    if (!GetAppFolderRoot().isEmpty()) {
        platform::Guarded("thumbnail cache", [&] {
            const QString folder = GetAppSubFolder(CacheFolder);
            FCache->SetCacheFolder(folder);
            FCache->SetFilename(folder + ThumbnailCacheIndex);
            FCache->LoadFromFile();
        });
    }
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex&) {
        platform::Guarded("OnClick", [this] {
            if (OnClick)
                OnClick(this);
        });
    });
}

TPSDThumbnailListView::~TPSDThumbnailListView()
{
    // No row is drawn once the cache is gone.
    StopThread();
    FCache.reset();
}

void TPSDThumbnailListView::SetItemIndex(int Index)
{
    // Any index outside the rows, including -1, clears the selection instead.
    if (Index < 0 || Index >= Items()->Count()) {
        SelectClear();
        return;
    }
    const QModelIndex idx = Items()->index(Index, 0);
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(idx, QAbstractItemView::EnsureVisible);
}

QString TPSDThumbnailListView::CropKey(const QString& Key, const ThumbnailScaleItem* Item)
{
    // No item, or a scale of 0 or below, keeps the bare key; key K with X 10, Y 20 and scale 50
    // gives K|10,20,50.
    if (!Item || Item->ThumbnailScale() <= 0)
        return Key;
    return Key
        + QStringLiteral("|%1,%2,%3").arg(Item->ThumbnailX()).arg(Item->ThumbnailY()).arg(Item->ThumbnailScale());
}

QString TPSDThumbnailListView::CacheKey(int Index)
{
    if (!ValidRow(Index))
        return QString();
    return CropKey(PrepareKey(Index), ModelItem(Index));
}

void TPSDThumbnailListView::SetPictureFile(const QString& FileName)
{
    // A path that is not an existing file leaves the file and the due flag unchanged, so the last
    // file stays in use.
    if (!QFileInfo(FileName).isFile())
        return;
    FPictureFile = FileName;
    FPictureDue = true;
}

void TPSDThumbnailListView::EnsurePicture()
{
    // The due flag is cleared before anything else, so one SetPictureFile leads to at most one
    // read.
    if (!std::exchange(FPictureDue, false))
        return;
    if (UseSharedPicture(FPictureFile))
        return;
    try {
        FOwnPicture->LoadFromFile(FPictureFile);
    } catch (const std::exception& e) {
        platform::OutputDebugString(QStringLiteral("ShowList %1: %2").arg(FPictureFile, QString::fromUtf8(e.what())));
        const QString text = UnreadableFileText(FPictureFile, e);
        platform::Guarded("ShowList", [&] { ReportStatus(text); });
    }
}

bool TPSDThumbnailListView::UseSharedPicture(const QString& Path)
{
    // The shared picture is used only when it is set, the path is non-empty and matches its file,
    // and it loaded without error; in every other case the list's own picture becomes the source.
    const bool shared =
        FShared && !Path.isEmpty() && FShared->FileName() == Path && FShared->LoadError().isEmpty();
    FView->Source = shared ? FShared : FOwnPicture.get();
    return shared;
}

bool TPSDThumbnailListView::PreparePicture(int)
{
    return true;
}

TPSDImageView TPSDThumbnailListView::RowView(int)
{
    return ViewPicture()->LoadedView();
}

void TPSDThumbnailListView::ReportStatus(const QString& Text)
{
    platform::OutputDebugString(Text);
    if (OnStatus)
        OnStatus(this, Text);
}

// Anything that is not a std::exception is reported as "unknown error"; the report runs inside
// platform::Guarded as well.
bool TPSDThumbnailListView::Guard(const char* Where, const std::function<void()>& Body)
{
    QString message;
    try {
        Body();
        return true;
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("unknown error");
    }
    platform::Guarded(Where, [&] { ReportStatus(message); });
    return false;
}

// EnsurePicture must run first, because it decides which picture ViewPicture returns. A picture
// with a zero side stops here; otherwise the row's view is rendered into FView's composition,
// whose bitmap the view picture exposes.
bool TPSDThumbnailListView::ComposeRow(int Index)
{
    EnsurePicture();
    if (!PreparePicture(Index))
        return false;
    TPSDImageAviUtl2* picture = ViewPicture();
    if (picture->Width() <= 0 || picture->Height() <= 0)
        return false;
    picture->Render(RowView(Index), FView->Composition);
    return true;
}

void TPSDThumbnailListView::DoGetDisplayBitmap(int Index, TBitmapEx* Bitmap)
{
    if (!Bitmap || Bitmap->isNull() || !ValidRow(Index))
        return;
    Guard("DoGetDisplayBitmap", [&] {
        const int w = Bitmap->width();
        const int h = Bitmap->height();
        const QString key = CacheKey(Index);
        QImage cached;
        // A hit is copied in Source mode, so the cached pixels, alpha included, replace the bitmap
        // instead of blending over it.
        if (FCache->GetCache(key, w, h, cached)) {
            QPainter painter(Bitmap);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QRect(0, 0, w, h), cached);
            return;
        }
        // A picture that could not be read leaves the row blank and is not
        // cached, so it is tried again next time.
        if (!ComposeRow(Index))
            return;
        DrawScaledThumbnail(Bitmap, ModelItem(Index));
        const qint32 flip = RowFlip(Index);
        // mirrored(horizontal, vertical): flip 1 gives (true, false), 2 gives (false, true) and 3
        // gives both; other values skip this step.
        if (flip >= 1 && flip <= 3) {
            const QImage mirrored = Bitmap->mirrored(flip != 2, flip != 1);
            QPainter painter(Bitmap);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(0, 0, mirrored);
        }
        // The bitmap is cached after cropping and flipping, under its own size, so a cache hit
        // needs no further work.
        platform::Guarded("thumbnail cache", [&] { FCache->AddCache(key, w, h, *Bitmap); });
    });
    // The crop frame shows the picture: while it is open, the picture goes
    // back to the edited row after another row was drawn.
    if (Edited() && Index != FEditIndex && ValidRow(FEditIndex))
        Guard("DoGetDisplayBitmap", [&] { ComposeRow(FEditIndex); });
}

void TPSDThumbnailListView::DoThumbnailEdited()
{
    // FEditKey is the key from before the crop changed, which CacheKey can no longer give.
    if (!ValidRow(FEditIndex))
        return;
    platform::Guarded("thumbnail cache", [this] { FCache->DeleteCacheItem(FEditKey, -1, -1); });
    ReLoadThumbnail(FEditIndex);
    viewport()->update();
    Save();
}

void TPSDThumbnailListView::DblClick(int X)
{
    const int i = ItemIndex();
    if (!ValidRow(i))
        return;
    // FEditIndex and FEditKey are set on every valid double-click, including one outside the
    // picture cell.
    FEditIndex = i;
    bool ready = false;
    Guard("DblClick", [&] {
        FEditKey = CacheKey(i);
        ready = ComposeRow(i);
    });
    const QRect cell = GetCellRect(0, 0);
    // Column 1 starts at the right edge of cell (0, 0): with a cell spanning 0 to 100, X 100 and
    // beyond count as column 1.
    const int column = X >= cell.left() + cell.width() ? 1 : 0;
    if (column == 0) {
        // Without a picture there is nothing to crop.
        if (ready)
            BeginEditThumbnail(ModelItem(i));
    } else if (OnDblClick) {
        platform::Guarded("OnDblClick", [this] { OnDblClick(this); });
    }
}

void TPSDThumbnailListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        TListViewThumbnailEditScale::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    const QPoint at = event->position().toPoint();
    // The view hears of the double-click as its own handling would tell it:
    // this drops the rename that the first click on the selected row armed
    // and keeps the release that follows from arming it again. Left armed,
    // the caption editor would open over the row once the editor or the
    // crop frame had taken over, and cover picture, selection and name.
    const QModelIndex index = indexAt(at);
    if (index.isValid())
        edit(index, QAbstractItemView::DoubleClicked, event);
    platform::Guarded("DblClick", [&] { DblClick(at.x()); });
}

void TPSDThumbnailListView::keyPressEvent(QKeyEvent* event)
{
    // The key is not const because OnKeyDown may set it to 0 to take it; that accepts the event
    // without consulting the shortcuts, and only a key nobody took reaches the base class.
    quint16 key = platform::VirtualKeyFromKeyEvent(event);
    const TShiftState shift = platform::ShiftStateFromModifiers(event->modifiers());
    bool taken = false;
    platform::Guarded("KeyDown", [&] {
        if (key != 0 && OnKeyDown) {
            OnKeyDown(this, key, shift);
            if (key == 0) {
                taken = true;
                return;
            }
        }
        taken = key != 0 && ShortcutsActive() && FShortcuts->KeyDown(key, shift);
    });
    if (taken) {
        event->accept();
        return;
    }
    TListViewThumbnailEditScale::keyPressEvent(event);
}
