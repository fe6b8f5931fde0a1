#pragma once
// Shared by the tests of the character tool's thumbnail lists: a data
// folder in the temporary home, views whose protected handlers a test can
// call, and a look into the thumbnail cache.
#include "CharaPictureFixture.h"
#include "persistence/AppFolder.h"
#include "controls/ListViewThumbnail.h"
#include "controls/ThumbnailJobs.h"
#include "persistence/BitmapCache.h"
#include "support/TestWindow.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QThreadPool>

#include <memory>

// Lets View's thumbnails come in without looking at a clock: the walk's
// worker is answered until it ends, the jobs on the shared pool are waited
// for however long a loaded machine takes, and the pictures they handed
// back are placed (a pass places what its budget allows and posts the rest,
// so this goes on until no job is pending). What is then missing is a fault.
inline void SettleThumbnails(TListViewThumbnail* View)
{
    for (;;) {
        QApplication::processEvents();
        const bool walking = View->Thread() && !View->Thread()->isFinished();
        if (walking)
            continue;
        if (!View->ThumbnailJobsPending())
            break;
        ThumbnailPool()->waitForDone();
    }
    QApplication::processEvents();
}

// A view whose drawing, crop-edit and double-click handlers a test calls.
template <class V>
class TOpenView : public V
{
public:
    using V::V;
    using V::DblClick;
    using V::DoGetDisplayBitmap;
    using V::DoGetDisplayText;
    using V::DoGetHint;
    using V::DoThumbnailEdited;
    using V::DoWheelScroll;
};

class ThumbnailListTest : public CharaPictureTest
{
protected:
    void SetUp() override
    {
        CharaPictureTest::SetUp();
        FixAppFolderRoot();
    }
    void TearDown() override
    {
        FWindow.reset();
        ClearAppFolderRoot();
        CharaPictureTest::TearDown();
    }

    // A window of its own for View, shown, so that rows have their places.
    void Show(QWidget* View, int Height = 600)
    {
        FWindow = std::make_unique<QWidget>();
        FWindow->resize(320, Height);
        View->setParent(FWindow.get());
        View->setGeometry(0, 0, 320, Height);
        ASSERT_TRUE(ShowAndWait(FWindow.get()));
        QApplication::processEvents();
    }

    // Row Index drawn into a white bitmap of Side x Side.
    template <class V>
    static QImage Thumbnail(V& View, int Index, int Side = 40)
    {
        TBitmapEx bitmap(Side, Side);
        bitmap.fill(Qt::white);
        View.DoGetDisplayBitmap(Index, &bitmap);
        return bitmap.convertToFormat(QImage::Format_ARGB32);
    }

    // Overwrites the cached PNG of the key with one colour, so that a
    // picture read from the cache can be told from one composed again.
    static void PaintCacheEntry(TBitmapCache& Cache, const QString& Key, int Side, const QColor& Colour)
    {
        const int k = Cache.IndexOfKey(Key, Side, Side);
        ASSERT_GE(k, 0) << Key.toStdString();
        QImage solid(Side, Side, QImage::Format_ARGB32);
        solid.fill(Colour);
        ASSERT_TRUE(solid.save(QDir(Cache.CacheFolder()).filePath(Cache.Items(k)->FCacheFileName), "PNG"));
    }

    static bool IsBlank(const QImage& Image)
    {
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x)
                if ((Image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                    return false;
        return true;
    }

    std::unique_ptr<QWidget> FWindow;
};
