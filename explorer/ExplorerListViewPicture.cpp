#include "explorer/ExplorerListViewPicture.h"

#include "controls/SaveFailure.h"
#include "host/AliasBuilders.h"
#include "persistence/AppFolder.h"
#include "persistence/Clipboard.h"
#include "persistence/TextFile.h"
#include "persistence/TimeStampName.h"
#include "platform/DebugOutput.h"

#include <QBuffer>
#include <QSet>
#include <QDateTime>
#include <QFile>
#include <QPainter>

namespace {

struct TZoomStep
{
    TViewStyle Style;
    int Size;
};

// Step 0 is a plain list: the report style draws no pictures.
const TZoomStep ZoomSteps[] = {
    {TViewStyle::vsReport, 32}, {TViewStyle::vsIcon, 64},  {TViewStyle::vsIcon, 100},
    {TViewStyle::vsIcon, 128},  {TViewStyle::vsIcon, 192}, {TViewStyle::vsIcon, 256},
};

// 8 x 8 cells from the top left: $CCCCCC where column + row is even, $999999
// where it is odd.
void PaintCheckerboard(QImage& Image)
{
    QPainter painter(&Image);
    for (int y = 0; y < Image.height(); y += 8)
        for (int x = 0; x < Image.width(); x += 8)
            painter.fillRect(x, y, 8, 8, ((x / 8 + y / 8) % 2 == 0) ? QColor(0xCC, 0xCC, 0xCC) : QColor(0x99, 0x99, 0x99));
}

const QString ThumbnailCacheIndex = QStringLiteral("Cache.Ini");

} // namespace

TExplorerListViewPicture::TExplorerListViewPicture(QWidget* AOwner)
    : TExplorerListView(AOwner), FCache(std::make_unique<TBitmapCache>())
{
    SetFiles(std::make_unique<TExplorerFilePictureList>());
    FZoomIndex = DefaultZoomIndex;
    ApplyZoomSize();
    SetWheelZoom(true);
    if (!GetAppFolderRoot().isEmpty()) {
        const QString folder = GetAppSubFolder(QStringLiteral("Explorer/Cache"));
        FCache->SetCacheFolder(folder);
        FCache->SetFilename(folder + ThumbnailCacheIndex);
        FCache->LoadFromFile();
    }
    FDrag = AttachExplorerDrag(this, &TExplorerListViewPicture::DragRequest);
}

TExplorerListViewPicture::~TExplorerListViewPicture()
{
    // No picture is asked for, or made for the cache, once the cache is gone.
    DropThumbnailJobs();
    delete FDrag;
    FCache.reset();
}

void TExplorerListViewPicture::ApplyZoomSize()
{
    const TZoomStep& step = ZoomSteps[FZoomIndex];
    SetThumbnailSize(step.Style, step.Size, step.Size, true);
}

void TExplorerListViewPicture::ZoomIn()
{
    if (FZoomIndex >= MaxZoomIndex)
        return;
    ++FZoomIndex;
    ApplyZoomSize();
    DoZoomChange(FZoomIndex);
}

void TExplorerListViewPicture::ZoomOut()
{
    if (FZoomIndex <= 0)
        return;
    --FZoomIndex;
    ApplyZoomSize();
    DoZoomChange(FZoomIndex);
}

void TExplorerListViewPicture::ApplyZoomIndex(int ZoomIndex)
{
    if (ZoomIndex < 0 || ZoomIndex > MaxZoomIndex)
        return;
    FZoomIndex = ZoomIndex;
    ApplyZoomSize();
    DoZoomChange(FZoomIndex);
}

void TExplorerListViewPicture::DoGetDisplayBitmap(int Index, TBitmapEx* Bitmap)
{
    GetThumbnail(Index, Bitmap, nullptr);
}

bool TExplorerListViewPicture::DoGetThumbnailJob(int Index, TBitmapEx* Bitmap, TThumbnailJob& Job)
{
    return GetThumbnail(Index, Bitmap, &Job);
}

QString TExplorerListViewPicture::ThumbnailKey(int Index)
{
    return FFiles && Index >= 0 && Index < FFiles->Count() ? FFiles->Files(Index)->FFileName : QString();
}

bool TExplorerListViewPicture::GetThumbnail(int Index, TBitmapEx* Bitmap, TThumbnailJob* Job)
{
    if (!FFiles || !Bitmap || Index < 0 || Index >= FFiles->Count())
        return false;
    const QString path = FFiles->Files(Index)->FFileName;
    const QFileInfo info(path);
    if (info.isDir()) {
        PaintFolderTile(path, Bitmap);
        return false;
    }
    if (!info.isFile())
        return false; // a gone file: nothing is painted
    const int w = Bitmap->Width();
    const int h = Bitmap->Height();
    bool queued = false;
    platform::Guarded("DoGetDisplayBitmap", [&] {
        // A thumbnail made before the picture's last write is stale (times
        // compared in whole seconds, as the cache index stores them).
        const int key = FCache->IndexOfKey(path, w, h);
        if (key >= 0 && FCache->Items(key)->FCreatedAt.toSecsSinceEpoch() < info.lastModified().toSecsSinceEpoch())
            FCache->DeleteCacheItem(path, w, h);
        QImage cached;
        if (FCache->GetCache(path, w, h, cached)) {
            QPainter painter(Bitmap);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QRect(0, 0, w, h), cached);
            return;
        }
        // A picture that cannot be decoded keeps the checkerboard and is not
        // cached; the other rows go on.
        const auto paint = [path](TBitmapEx& Picture) {
            PaintCheckerboard(Picture);
            TImageLoader().LoadToBitmap(path, Picture);
        };
        // Icons of other files come from the desktop, which answers on this
        // thread only.
        if (Job && TImageLoader::IsPictureFile(path)) {
            Job->Key = path;
            Job->Paint = paint;
            Job->Cache = FCache.get();
            queued = true;
            return;
        }
        paint(*Bitmap);
        FCache->AddCache(path, w, h, *Bitmap);
    });
    return queued;
}

void TExplorerListViewPicture::PaintFolderTile(const QString& Path, TBitmapEx* Bitmap)
{
    // The same icon the report rows show, as large as the tile takes it,
    // centred on the tile's white. Icons come from the desktop, which is
    // asked once per kind: nothing goes into the cache.
    const int w = Bitmap->Width();
    const int h = Bitmap->Height();
    const QImage icon = ExplorerEntryIcon(Path, qMin(w, h));
    if (icon.isNull() || w <= 0 || h <= 0)
        return;
    const QSize fitted = icon.size().scaled(w, h, Qt::KeepAspectRatio);
    QPainter painter(Bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(QPoint((w - fitted.width()) / 2, (h - fitted.height()) / 2), fitted), icon);
}

void TExplorerListViewPicture::WatchFileUpdate(const QStringList& FileNames)
{
    platform::Guarded("OnFileUpdate", [&] {
        for (const QString& path : FileNames)
            FCache->DeleteCacheItem(path, -1, -1);
    });
    TExplorerListView::WatchFileUpdate(FileNames);
}

void TExplorerListViewPicture::ItemPaste()
{
    if (FFolder.isEmpty())
        return;
    platform::Guarded("ItemPaste", [this] {
        QImage picture;
        if (!GetClipboardPng(picture) && !GetClipboardBitmap(picture))
            return;
        if (picture.isNull())
            return;
        const QString prefix = FFolder + QStringLiteral("Screenshot_");
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.save(&buffer, "PNG"))
            return;
        // The picture appears whole or not at all, under a name nothing
        // stands at: a file another program makes there meanwhile is never
        // replaced (the next free name is taken then). A paste that cannot
        // be written is shown; the clipboard still holds it.
        QSet<QString> taken;
        QString file;
        const bool saved = SaveOrShowFailure(this, "ItemPaste", [&] {
            for (;;) {
                const QString stamp = NextFreeTimeStampName(QDateTime::currentDateTime(), [&](const QString& Stamp) {
                    return taken.contains(Stamp) || QFileInfo::exists(prefix + Stamp + QStringLiteral(".png"));
                });
                file = prefix + stamp + QStringLiteral(".png");
                if (SaveBytesAsNewFile(bytes, file))
                    return;
                taken.insert(stamp);
            }
        });
        if (saved)
            FPasted = file;
    });
}

void TExplorerListViewPicture::DragRequest(QStringList& FileNames)
{
    const int i = ItemIndex();
    if (i < 0 || i >= FFiles->Count())
        return;
    FileNames.clear();
    FileNames.append(MakePictureAlias(Files(i)));
}
