#pragma once
// A thumbnail view over a list of picture files, made the explorer's way:
// the cached thumbnail when there is one, else the picture fitted into a
// white bitmap and stored in the cache, made on the worker pool (or, without
// the pool, at once on the user-interface thread). Shared by the tests and
// the benchmark of the thumbnail fill.
#include "controls/ListViewThumbnail.h"
#include "persistence/BitmapCache.h"
#include "persistence/BitmapEx.h"

#include <QStringList>

#include <functional>

class TCachedThumbnailView : public TListViewThumbnail
{
public:
    // BeforePaint, when given, runs at the start of every picture's making,
    // on the thread that makes it.
    TCachedThumbnailView(TBitmapCache& ACache, bool AUsePool, std::function<void()> ABeforePaint = {})
        : FCache(ACache), FUsePool(AUsePool), FBeforePaint(std::move(ABeforePaint))
    {
    }

    QStringList Files;

    // Shows one row per file (the rows before are cleared).
    void Fill(const QStringList& AFiles)
    {
        Clear();
        Files = AFiles;
        BeginFill(-1);
        for (const QString& f : Files)
            AddFile(f);
        EndFill();
    }
    // True while the pacing thread runs or pictures are being made.
    bool Busy() const { return (Thread() && !Thread()->isFinished()) || ThumbnailJobsPending(); }

protected:
    bool DoGetThumbnailJob(int Index, TBitmapEx* Bitmap, TThumbnailJob& Job) override
    {
        const QString file = Files.value(Index);
        const int w = Bitmap->Width();
        const int h = Bitmap->Height();
        QImage cached;
        if (FCache.GetCache(file, w, h, cached)) {
            *Bitmap = TBitmapEx(cached);
            return false;
        }
        const auto paint = [file, before = FBeforePaint](TBitmapEx& Picture) {
            if (before)
                before();
            Picture.fill(Qt::white);
            TImageLoader().LoadToBitmap(file, Picture);
        };
        if (FUsePool) {
            Job.Key = file;
            Job.Paint = paint;
            Job.Cache = &FCache;
            return true;
        }
        paint(*Bitmap);
        FCache.AddCache(file, w, h, *Bitmap);
        return false;
    }
    QString ThumbnailKey(int Index) override { return Files.value(Index); }

private:
    TBitmapCache& FCache;
    bool FUsePool;
    std::function<void()> FBeforePaint;
};
