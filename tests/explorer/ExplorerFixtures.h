#pragma once
// What the explorer's test files share: folders of empty files below the
// temporary home, PNG bytes, waiting for the event loop and for a folder
// watch, a data folder fixed for the explorer's files, and a window with a
// folder index for the list views.
#include "explorer/ExplorerFolderList.h"
#include "persistence/AppFolder.h"
#include "persistence/FolderWatch.h"
#include "support/AliasManagerFixture.h"
#include "support/TempHome.h"
#include "support/TestPatience.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QStringList>

#include <functional>
#include <memory>

namespace explorer_test {

// Runs the event loop until Condition holds or TimeoutMs passed (by default
// just short of ctest's own time-out: only a fault comes near it).
inline bool WaitUntil(const std::function<bool()>& Condition, int TimeoutMs = TestPatienceMs())
{
    QElapsedTimer t;
    t.start();
    while (!Condition()) {
        if (t.elapsed() > TimeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Waits until Watch has made its first comparison, so that later changes
// are reported.
inline bool WatchReady(TFolderWatch* Watch)
{
    int batches = 0;
    Watch->OnFileChange = [&](QObject*, const QStringList&, const QStringList&, const QStringList&) { ++batches; };
    const bool ok = WaitUntil([&] { return batches > 0; });
    Watch->OnFileChange = nullptr;
    return ok;
}

// A folder below the home holding the given entries: empty files, and
// sub-folders for names ending with "/". Answers its path without a
// trailing "/".
inline QString MakeFolder(const TempHomeTest& Test, const QString& Name, const QStringList& Entries = {})
{
    QDir().mkpath(Test.HomePath(Name));
    for (const QString& e : Entries) {
        if (e.endsWith(u'/'))
            QDir().mkpath(Test.HomePath(Name + u'/' + e));
        else
            Test.WriteFile(Name + u'/' + e, QByteArray());
    }
    return Test.HomePath(Name);
}

// The bytes of a PNG picture of one colour.
inline QByteArray Png(int W, int H, QRgb Colour)
{
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(Colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace explorer_test

// Tests of the explorer's files: the data folder "Quillmar" is fixed inside
// the temporary home for the test's length.
class ExplorerDataTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        SetAppFolderRoot(QStringLiteral("Quillmar"));
    }
    void TearDown() override
    {
        ClearAppFolderRoot();
        TempHomeTest::TearDown();
    }

public:
    // The history file of the explorer window.
    static QString HistFile() { return GetAppSubFolder(QStringLiteral("Explorer")) + QStringLiteral("ExplorerHist.Ini"); }
};

// Tests of the list views: the alias output started (drags build
// "Temp/Temp.object"), the folder index "Folders.ini" that names each
// folder's list file, and a 400 x 300 window to show views in.
class ExplorerViewTest : public AliasManagerTest
{
protected:
    void SetUp() override
    {
        AliasManagerTest::SetUp();
        FFolders.SetFilename(ExplorerDataFolder() + QStringLiteral("Folders.ini"));
        FWindow = std::make_unique<QWidget>();
        FWindow->resize(400, 300);
    }
    void TearDown() override
    {
        FWindow.reset();
        AliasManagerTest::TearDown();
    }

public:
    TExplorerFolderList FFolders;
    std::unique_ptr<QWidget> FWindow;
};
