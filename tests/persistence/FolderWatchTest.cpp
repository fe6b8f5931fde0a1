/*
 * Tests the folder watcher at two levels. The first level is CompareFolderSnapshot, a pure
 * function that turns the last scan state, a fresh snapshot and the clock into added, deleted and
 * updated lists while holding back rewrites that came too soon; TakeFolderSnapshot and
 * IsIgnoredExtension are tested on real folders alongside it. The second level is TFolderWatch,
 * whose worker thread delivers batches through the Qt event loop. TRecorder takes over the watch's
 * four callbacks, stores each OnFileChange batch and checks that the per-kind callbacks that
 * follow carry the same lists. FolderWatchTest gives each test a fresh home with an empty "w"
 * folder under a watchdog.
 */
#include "persistence/FolderWatch.h"
#include "persistence/FolderWatch_p.h"
#include "support/QtPrinters.h"
#include "support/RawNames.h"
#include "support/TempHome.h"
#include "support/Watchdog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace {

// Only a fault comes near it: the machine may be busy with other work.
const int Patience = TestPatienceMs();

// Gives a time ms milliseconds after a fixed base, so the case tables can write times as small
// offsets and read the pauses between them directly.
QDateTime At(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(1700000000000LL + ms);
}

// Takes its argument by value and sorts the copy, so comparisons do not depend on the order in
// which a batch listed its paths.
QStringList Sorted(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

// ---------------------------------------------------------------------------
// Snapshot comparison (a pure function of the two snapshots and the clock)

TEST(FolderSnapshotCompare, OneScanAgainstTheLastState)
{
    // One scan: last is the stored snapshot, held the paths held back by the previous scan,
    // current the new listing and now the scan time as an offset for At. The last four lists are
    // the expected results, already sorted.
    struct Case {
        const char* why;
        TFolderSnapshot last;
        QSet<QString> held;
        TFolderSnapshot current;
        qint64 now;
        QStringList added, deleted, updated;
        QStringList heldAfter;
    };
    // The table shows the rule: a changed time counts as an update only when now is more than 1000
    // ms after the last recorded time, and is held otherwise. For example, recorded 9000, scanned
    // at 10000 gives exactly 1000, so the file is held; recorded 0, scanned at 10000 gives an
    // update. A held path whose time stayed the same is reported at the next scan.
    const Case cases[] = {
        {"a new path is added", {}, {}, {{"/d/a", At(0)}}, 5000, {"/d/a"}, {}, {}, {}},
        {"an unchanged path is not reported", {{"/d/a", At(0)}}, {}, {{"/d/a", At(0)}}, 5000, {}, {}, {}, {}},
        {"a rewrite of a file written 10 s ago is an update",
         {{"/d/a", At(0)}}, {}, {{"/d/a", At(9000)}}, 10000, {}, {}, {"/d/a"}, {}},
        {"a rewrite 0.8 s after the previous write is held back",
         {{"/d/a", At(9200)}}, {}, {{"/d/a", At(9900)}}, 10000, {}, {}, {}, {"/d/a"}},
        {"exactly one second is not more than one second",
         {{"/d/a", At(9000)}}, {}, {{"/d/a", At(9900)}}, 10000, {}, {}, {}, {"/d/a"}},
        {"a held-back rewrite that kept still is reported at the next scan",
         {{"/d/a", At(9900)}}, {"/d/a"}, {{"/d/a", At(9900)}}, 10500, {}, {}, {"/d/a"}, {}},
        {"a held-back file written again within the second stays held",
         {{"/d/a", At(9900)}}, {"/d/a"}, {{"/d/a", At(10400)}}, 10500, {}, {}, {}, {"/d/a"}},
        {"a held-back file written again after a longer pause is an update",
         {{"/d/a", At(9900)}}, {"/d/a"}, {{"/d/a", At(11500)}}, 11600, {}, {}, {"/d/a"}, {}},
        {"a held-back file that vanished is deleted and forgotten",
         {{"/d/a", At(9900)}}, {"/d/a"}, {}, 10500, {}, {"/d/a"}, {}, {}},
        {"deleted and added in one scan",
         {{"/d/a", At(0)}, {"/d/b", At(0)}}, {}, {{"/d/b", At(0)}, {"/d/c", At(7)}}, 5000,
         {"/d/c"}, {"/d/a"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The state is built fresh for each case because CompareFolderSnapshot changes it in
        // place, and both the snapshot and the held set are checked afterwards.
        TFolderScanState state{c.last, c.held};
        const TFolderWatchBatch batch = CompareFolderSnapshot(state, c.current, At(c.now));
        EXPECT_EQ(Sorted(batch.AddFiles), c.added);
        EXPECT_EQ(Sorted(batch.DelFiles), c.deleted);
        EXPECT_EQ(Sorted(batch.UpdateFiles), c.updated);
        EXPECT_EQ(state.Snapshot, c.current) << "the new times replace the old ones, also when held back";
        // values() turns the held set into a list so it can be sorted and compared with heldAfter.
        EXPECT_EQ(Sorted(state.HeldUpdates.values()), c.heldAfter);
    }
}

TEST(FolderSnapshotCompare, QuickRewritesEndInOneUpdateOfTheFinalState)
{
    // A file rewritten every 300 ms for a while and then left alone: scans
    // every 500 ms. Whatever was held back, the scan after the last write
    // (or the one after that) reports it.
    TFolderScanState state{{{"/d/a", At(0)}}, {}};
    QStringList updates;
    qint64 lastWrite = 0;
    for (qint64 now = 10000; now <= 14000; now += 500) {
        // Up to 12000 each scan sees a write made 200 ms earlier; after that the time stays at the
        // last write, 11800.
        const qint64 write = now <= 12000 ? now - 200 : lastWrite;
        lastWrite = write;
        const TFolderWatchBatch b = CompareFolderSnapshot(state, {{"/d/a", At(write)}}, At(now));
        for (const QString& p : b.UpdateFiles)
            updates << QStringLiteral("%1@%2").arg(p).arg(now);
    }
    ASSERT_FALSE(updates.isEmpty());
    // Trace: the scan at 11500 records 11300. The scan at 12000 sees 11800, only 700 ms after
    // that, so it holds the file. The scan at 12500 finds the time unchanged and held, so it
    // reports it. Later scans find nothing new.
    EXPECT_EQ(updates.last(), "/d/a@12500") << updates.join(' ').toStdString();
    EXPECT_TRUE(state.HeldUpdates.isEmpty());
}

TEST(FolderSnapshotCompare, IgnoredExtensions)
{
    const QStringList filters{".crdownload", ".tmp", ".part"};
    struct Case { const char* name; bool ignored; };
    // Only the text from the last dot onwards is compared, and case is ignored. So "x.tmp.wav" is
    // judged as .wav, "tmp" has no dot, "x." has an empty extension, and a name that is only
    // ".tmp" still matches.
    const Case cases[] = {
        {"x.tmp", true}, {"X.TMP", true}, {"x.Part", true}, {"movie.mp4.crdownload", true},
        {"x.wav", false}, {"tmp", false}, {"x.tmp.wav", false}, {".tmp", true}, {"x.", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsIgnoredExtension(c.name, filters), c.ignored) << c.name;
    EXPECT_FALSE(IsIgnoredExtension("noext", {""})) << "the empty extension is never ignored";
    // The case of the filter entry does not matter either.
    EXPECT_TRUE(IsIgnoredExtension("A.LOG", {".Log"}));
}

class FolderSnapshotTest : public TempHomeTest {};

// Expected: only files directly in the folder, hidden ones included. Ignored extensions,
// subfolders, empty folders and a link to a folder are left out. keys() matches a list in name
// order.
TEST_F(FolderSnapshotTest, ListsTheFilesDirectlyInTheFolder)
{
    WriteFile("w/a.txt", "a");
    WriteFile("w/.hidden", "h");
    WriteFile("w/x.TMP", "t");
    WriteFile("w/noext", "n");
    WriteFile("w/sub/deep.txt", "d");
    QDir(Home()).mkpath("w/emptysub");
    // A symbolic link to a folder, to show that it is not listed as a file.
    ASSERT_TRUE(QFile::link(HomePath("w/sub"), HomePath("w/linkdir")));

    const QString w = HomePath("w");
    const QStringList expected{w + "/.hidden", w + "/a.txt", w + "/noext"};
    EXPECT_EQ(TakeFolderSnapshot(w, {".tmp"}).keys(), expected);
    // Trailing separators on the folder path do not double the separator in the keys.
    EXPECT_EQ(TakeFolderSnapshot(w + "//", {".tmp"}).keys(), expected) << "one separator before the name";
    const QDateTime t = QFileInfo(w + "/a.txt").lastModified();
    EXPECT_EQ(TakeFolderSnapshot(w, {}).value(w + "/a.txt"), t);
    // A missing folder or an empty path gives an empty snapshot rather than an error.
    EXPECT_TRUE(TakeFolderSnapshot(HomePath("missing"), {}).isEmpty());
    EXPECT_TRUE(TakeFolderSnapshot(QString(), {}).isEmpty());
}

// A name that is not UTF-8 (code page 932 bytes) is listed as decoded from
// code page 932, with its time.
TEST_F(FolderSnapshotTest, NamesThatAreNotUtf8AreListed)
{
    const QString w = HomePath("w");
    ASSERT_TRUE(QDir(Home()).mkpath("w"));
    WriteRawFile(RawJoin(w, RawHiraganaA + ".wav"), "v");
    // A .tmp file next to it shows that the filter still applies after the name is decoded.
    WriteRawFile(RawJoin(w, RawHiraganaA + ".tmp"), "t");
    const TFolderSnapshot snapshot = TakeFolderSnapshot(w, {".tmp"});
    EXPECT_EQ(snapshot.keys(), QStringList{w + "/あ.wav"});
    EXPECT_TRUE(snapshot.value(w + "/あ.wav").isValid());
}

// ---------------------------------------------------------------------------
// The watcher under a real event loop

namespace {

// The three lists of one OnFileChange call, in the order they were passed.
struct TRecorded {
    QStringList added, deleted, updated;
};

// Records what a TFolderWatch delivers. It must outlive every delivery, because its callbacks
// capture this.
class TRecorder
{
public:
    explicit TRecorder(TFolderWatch& w) : FWatch(w)
    {
        w.OnFileChange = [this](QObject* sender, const QStringList& a, const QStringList& d, const QStringList& u) {
            EXPECT_EQ(sender, &FWatch);
            // The per-kind callbacks check against batches.back(), so they depend on OnFileChange
            // running first for each batch with the same lists.
            batches.push_back({a, d, u});
        };
        w.OnFileAdd = [this](QObject* sender, const QStringList& l) {
            EXPECT_EQ(sender, &FWatch);
            // The add callback is expected only for a non-empty list; a batch with no additions
            // leaves no "add" in order.
            EXPECT_FALSE(l.isEmpty());
            order << "add";
            EXPECT_EQ(l, batches.back().added);
        };
        w.OnFileDelete = [this](QObject*, const QStringList& l) {
            order << "delete";
            EXPECT_EQ(l, batches.back().deleted);
        };
        w.OnFileUpdate = [this](QObject*, const QStringList& l) {
            order << "update";
            EXPECT_EQ(l, batches.back().updated);
            // Reads each updated file at delivery time and records "path=content", or "?" when it
            // cannot be opened. This shows what a handler actually finds on disk.
            for (const QString& p : l) {
                QFile f(p);
                updatesWithContent << (p + "=" + (f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : "?"));
            }
        };
    }

    // Joins one field over all batches in delivery order through a pointer to member, e.g.
    // All(&TRecorded::added).
    QStringList All(QStringList TRecorded::* list) const
    {
        QStringList r;
        for (const TRecorded& b : batches)
            r += b.*list;
        return r;
    }
    bool Added(const QString& p) const { return All(&TRecorded::added).contains(p); }
    bool Deleted(const QString& p) const { return All(&TRecorded::deleted).contains(p); }
    // Runs the event loop until at least n batches have arrived. Returns false after Patience ms.
    bool WaitBatches(size_t n) const
    {
        return QTest::qWaitFor([&] { return batches.size() >= n; }, Patience);
    }

    std::vector<TRecorded> batches;
    QStringList order;
    QStringList updatesWithContent;

private:
    TFolderWatch& FWatch;
};

// Truncates by default; pass Append to add to the file. The ASSERT returns only from this helper.
void Write(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile f(path);
    ASSERT_TRUE(f.open(mode)) << path.toStdString();
    f.write(bytes);
}

} // namespace

class FolderWatchTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        // A worker that never ends (a deadlock in Stop) shows as this
        // test's failure, not as the runner's time-out.
        FWatchdog.emplace(CurrentTestName(), std::chrono::seconds(100));
        TempHomeTest::SetUp();
        ASSERT_TRUE(QDir(Home()).mkpath("w"));
        dir = HomePath("w");
    }
    // Starts the way the tools do and waits for the first scan.
    void StartQuiet(TFolderWatch& w, TRecorder& r)
    {
        w.SetFolderPath(dir);
        // With the first scan marked done, files already present produce an empty first batch, so
        // a later addition is the only thing reported.
        w.SetFirstScanDone(true);
        w.Start();
        ASSERT_TRUE(r.WaitBatches(1));
    }
    void TearDown() override
    {
        TempHomeTest::TearDown();
        FWatchdog.reset();
    }
    QString dir;

private:
    std::optional<TWatchdog> FWatchdog;
};

TEST_F(FolderWatchTest, FirstBatchReportsTheFilesPresentUnlessFirstScanDone)
{
    Write(dir + "/a.txt", "a");
    Write(dir + "/b.wav", "b");
    // Each setting gets its own watcher and recorder, made and destroyed inside the loop.
    for (const bool firstScanDone : {false, true}) {
        SCOPED_TRACE(firstScanDone);
        TFolderWatch w;
        TRecorder r(w);
        w.SetFolderPath(dir);
        w.SetFirstScanDone(firstScanDone);
        w.Start();
        ASSERT_TRUE(r.WaitBatches(1));
        const QStringList expected = firstScanDone ? QStringList() : QStringList{dir + "/a.txt", dir + "/b.wav"};
        EXPECT_EQ(Sorted(r.batches[0].added), expected);
        EXPECT_TRUE(r.batches[0].deleted.isEmpty());
        EXPECT_TRUE(r.batches[0].updated.isEmpty());
        // Without first-scan-done, a single "add" callback reports both files; with it, the
        // per-kind callbacks are not called at all.
        EXPECT_EQ(r.order, firstScanDone ? QStringList() : QStringList{"add"});
    }
}

TEST_F(FolderWatchTest, DefaultsAfterConstruction)
{
    TFolderWatch w;
    EXPECT_TRUE(w.FolderPath().isEmpty());
    EXPECT_FALSE(w.IncludeSubFolders());
    EXPECT_EQ(w.NotifyFilter(), 17u);
    EXPECT_FALSE(w.FirstScanDone());
    EXPECT_EQ(w.ExtFilters(), (QStringList{".crdownload", ".tmp", ".part"}));
    // There is no worker thread until Start.
    EXPECT_EQ(w.Thread(), nullptr);
}

TEST_F(FolderWatchTest, CreatedThenDeletedAndRenamed)
{
    TFolderWatch w;
    TRecorder r(w);
    StartQuiet(w, r);

    Write(dir + "/a.txt", "a");
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.Added(dir + "/a.txt"); }, Patience));
    ASSERT_TRUE(QFile::rename(dir + "/a.txt", dir + "/b.txt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.Added(dir + "/b.txt"); }, Patience));
    // A rename is one change: the scan that sees the new name misses the old.
    const auto withB = std::find_if(r.batches.begin(), r.batches.end(),
                                    [&](const TRecorded& b) { return b.added.contains(dir + "/b.txt"); });
    EXPECT_EQ(withB->deleted, QStringList{dir + "/a.txt"});
    ASSERT_TRUE(QFile::remove(dir + "/b.txt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.Deleted(dir + "/b.txt"); }, Patience));

    // Over the whole run, each name is added once and deleted once, in this order.
    EXPECT_EQ(r.All(&TRecorded::added), (QStringList{dir + "/a.txt", dir + "/b.txt"}));
    EXPECT_EQ(r.All(&TRecorded::deleted), (QStringList{dir + "/a.txt", dir + "/b.txt"}));
    EXPECT_TRUE(r.All(&TRecorded::updated).isEmpty());
}

TEST_F(FolderWatchTest, AFileWhoseNameIsNotUtf8IsReported)
{
    TFolderWatch w;
    TRecorder r(w);
    StartQuiet(w, r);
    WriteRawFile(RawJoin(dir, RawHiraganaA + ".wav"), "v");
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.Added(dir + "/あ.wav"); }, Patience));
    // The raw byte path is removed with unlink, so no name conversion stands between the test and
    // the file.
    ASSERT_EQ(::unlink(RawJoin(dir, RawHiraganaA + ".wav").constData()), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.Deleted(dir + "/あ.wav"); }, Patience));
}

TEST_F(FolderWatchTest, AFileCreatedAndDeletedWithinThePauseIsNeverSeen)
{
    TFolderWatch w;
    TRecorder r(w);
    StartQuiet(w, r);
    Write(dir + "/brief.txt", "x");
    ASSERT_TRUE(QFile::remove(dir + "/brief.txt"));
    // marker.txt is written after the removal. Once it is reported, any scan that could have seen
    // brief.txt has already run.
    Write(dir + "/marker.txt", "m");
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.Added(dir + "/marker.txt"); }, Patience));
    EXPECT_EQ(r.All(&TRecorded::added), QStringList{dir + "/marker.txt"});
    EXPECT_TRUE(r.All(&TRecorded::deleted).isEmpty());
}

TEST_F(FolderWatchTest, IgnoredFilesWakeTheWorkerButAreNeverReported)
{
    TFolderWatch w;
    TRecorder r(w);
    StartQuiet(w, r);
    const size_t before = r.batches.size();
    for (const char* name : {"/x.tmp", "/y.PART", "/z.CrDownload"})
        Write(dir + name, "partial");
    // The writes still wake the worker and produce at least one batch, even though every list in
    // it is empty.
    ASSERT_TRUE(r.WaitBatches(before + 1));
    for (size_t i = before; i < r.batches.size(); ++i) {
        EXPECT_TRUE(r.batches[i].added.isEmpty());
        EXPECT_TRUE(r.batches[i].deleted.isEmpty());
        EXPECT_TRUE(r.batches[i].updated.isEmpty());
    }
    // Downloads are written under a temporary name and renamed when done.
    Write(dir + "/x.tmp", "more", QIODevice::Append);
    ASSERT_TRUE(QFile::rename(dir + "/x.tmp", dir + "/x.wav"));
    ASSERT_TRUE(QFile::rename(dir + "/y.PART", dir + "/y.txt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.Added(dir + "/x.wav") && r.Added(dir + "/y.txt"); }, Patience));
    EXPECT_EQ(Sorted(r.All(&TRecorded::added)), (QStringList{dir + "/x.wav", dir + "/y.txt"}));
    EXPECT_TRUE(r.All(&TRecorded::deleted).isEmpty()) << "the temporary names were never known";
    EXPECT_TRUE(r.All(&TRecorded::updated).isEmpty());
}

// A start from the owner's listing, made without the watch's filters (as
// the explorer lists a folder): the first look reads that listing by the
// watch's own rules, so files the watch ignores are not reported deleted,
// while a file of the listing that went meanwhile is.
TEST_F(FolderWatchTest, AStartFromAnUnfilteredListingReportsNothingOfIgnoredFiles)
{
    for (const char* name : {"/a.txt", "/x.tmp", "/y.PART", "/z.CrDownload", "/gone.wav"})
        Write(dir + name, "x");
    // The listing is taken without filters, so it holds all five files; the assert confirms this.
    const TFolderSnapshot listed = FolderSnapshotOf(dir, ListFolderEntries(dir + "/"), QStringList());
    ASSERT_EQ(listed.size(), 5);
    // Removed after the listing was taken, so the first look should report this file, and only
    // this one, as deleted.
    ASSERT_TRUE(QFile::remove(dir + "/gone.wav"));
    TFolderWatch w;
    TRecorder r(w);
    w.SetFolderPath(dir);
    w.SetFirstScanDone(true);
    w.SetFirstSnapshot(listed);
    w.Start();
    ASSERT_TRUE(r.WaitBatches(1));
    EXPECT_TRUE(r.batches[0].added.isEmpty());
    EXPECT_EQ(r.batches[0].deleted, QStringList{dir + "/gone.wav"});
    EXPECT_TRUE(r.batches[0].updated.isEmpty());
}

TEST_F(FolderWatchTest, AFileWrittenInStepsIsReportedWithItsFinalContent)
{
    const QString f = dir + "/voice.txt";
    Write(f, "old");
    QFile old(f);
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    // The recorded time is ten seconds old, so the first rewrite is reported at once, mid-write.
    // Such early updates are cleared at every step.
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-10), QFileDevice::FileModificationTime));
    old.close();

    TFolderWatch w;
    TRecorder r(w);
    StartQuiet(w, r);
    QByteArray content;
    // An empty write truncates the file before the steps begin.
    Write(f, "");
    for (int step = 0; step < 8; ++step) {
        content += "step" + QByteArray::number(step) + ";";
        Write(f, "step" + QByteArray::number(step) + ";", QIODevice::Append);
        // Only updates delivered after the last write count; handlers run
        // on this thread, inside processEvents, so none slips in between.
        r.updatesWithContent.clear();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        QCoreApplication::processEvents();
    }
    const QString final = f + "=" + QString::fromUtf8(content);
    // Passes only when an update delivered after the last step carried the full content.
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.updatesWithContent.contains(final); }, Patience))
        << r.updatesWithContent.join('\n').toStdString();
    EXPECT_TRUE(r.All(&TRecorded::added).isEmpty());
    EXPECT_TRUE(r.All(&TRecorded::deleted).isEmpty());
}

TEST_F(FolderWatchTest, SubFolderChangesWakeButAreNeverListed)
{
    ASSERT_TRUE(QDir(dir).mkpath("sub"));
    TFolderWatch w;
    TRecorder r(w);
    w.SetIncludeSubFolders(true);
    StartQuiet(w, r);

    size_t before = r.batches.size();
    Write(dir + "/sub/deep.txt", "d");
    // A write in a subfolder produces a batch even though no list ever names it (checked at the
    // end).
    ASSERT_TRUE(r.WaitBatches(before + 1));

    // A folder made after the start is watched as well.
    ASSERT_TRUE(QDir(dir).mkpath("later"));
    before = r.batches.size();
    // The write is repeated inside the poll because the new folder may not be watched yet when the
    // first write lands; appending keeps it a single file.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            Write(dir + "/later/x.txt", "x", QIODevice::Append);
            return r.batches.size() > before;
        },
        Patience));

    Write(dir + "/top.txt", "t");
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.Added(dir + "/top.txt"); }, Patience));
    EXPECT_EQ(r.All(&TRecorded::added), QStringList{dir + "/top.txt"});
    EXPECT_TRUE(r.All(&TRecorded::deleted).isEmpty());
    EXPECT_TRUE(r.All(&TRecorded::updated).isEmpty());
}

TEST_F(FolderWatchTest, ChangingTheFolderRestartsARunningWatcher)
{
    Write(dir + "/a.txt", "a");
    ASSERT_TRUE(QDir(Home()).mkpath("W"));
    Write(HomePath("W/other.txt"), "o");

    TFolderWatch w;
    TRecorder r(w);
    w.SetFolderPath(dir);
    w.Start();
    ASSERT_TRUE(r.WaitBatches(1));
    // The worker pointer shows whether a setter restarted the watcher.
    TFolderWatchThread* first = w.Thread();
    w.SetFolderPath(dir);
    EXPECT_EQ(w.Thread(), first) << "the same path changes nothing";

    // Paths are case-sensitive here: "W" is another folder than "w".
    w.SetFolderPath(HomePath("W"));
    EXPECT_EQ(w.FolderPath(), HomePath("W"));
    // The restarted worker watches the new folder. First-scan-done was still false, so other.txt
    // is reported as added.
    ASSERT_NE(w.Thread(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.Added(HomePath("W/other.txt")); }, Patience));

    w.SetFirstScanDone(true); // read by Start only: no restart
    // Changing the filter restarts the worker, and that restart reads the first-scan-done flag
    // just set, so it adds nothing.
    w.SetNotifyFilter(1);
    EXPECT_EQ(w.NotifyFilter(), 1u);
    const size_t before = r.batches.size();
    ASSERT_TRUE(r.WaitBatches(before + 1)) << "the restarted worker scans at once";
    for (size_t i = before; i < r.batches.size(); ++i)
        EXPECT_TRUE(r.batches[i].added.isEmpty());

    w.Stop();
    EXPECT_EQ(w.Thread(), nullptr);
    w.SetFolderPath(dir);
    EXPECT_EQ(w.Thread(), nullptr) << "a stopped watcher stays stopped";
}

TEST_F(FolderWatchTest, AFolderThatCannotBeWatchedEndsTheWorkerSilently)
{
    TFolderWatch w;
    TRecorder r(w);
    w.SetFolderPath(HomePath("missing"));
    w.Start();
    TFolderWatchThread* worker = w.Thread();
    ASSERT_NE(worker, nullptr);
    // With the folder missing, the worker ends by itself and no batch is delivered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker->isFinished(); }, Patience));
    w.Start();
    EXPECT_EQ(w.Thread(), worker) << "a finished worker is not replaced by Start";
    w.SetFolderPath(dir);
    EXPECT_EQ(w.Thread(), worker) << "nor restarted by a setter";
    EXPECT_EQ(w.FolderPath(), dir);
    QCoreApplication::processEvents();
    EXPECT_TRUE(r.batches.empty());

    w.Stop();
    EXPECT_EQ(w.Thread(), nullptr);
    Write(dir + "/a.txt", "a");
    // After Stop has cleared the thread, Start makes a new worker. First-scan-done is false, so
    // a.txt is reported.
    w.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.Added(dir + "/a.txt"); }, Patience));
}

TEST_F(FolderWatchTest, AWatchedFolderThatDisappearsReportsItsFilesDeleted)
{
    Write(dir + "/a.txt", "a");
    TFolderWatch w;
    TRecorder r(w);
    StartQuiet(w, r);
    ASSERT_TRUE(QDir(dir).removeRecursively());
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.Deleted(dir + "/a.txt"); }, Patience));
}

TEST_F(FolderWatchTest, AWatchedFolderThatGoesAndComesBackIsWatchedAgain)
{
    struct Case {
        const char* name;
        std::function<bool(const QString&)> remove;
    };
    const Case cases[] = {
        {"deleted", [](const QString& d) { return QDir(d).removeRecursively(); }},
        {"moved away", [](const QString& d) { return QDir().rename(d, d + ".old"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(dir));
        Write(dir + "/a.txt", "a");
        TFolderWatch w;
        TRecorder r(w);
        StartQuiet(w, r);
        ASSERT_TRUE(c.remove(dir));
        // FolderMissing is polled from the test thread. The worker keeps running so that it can
        // notice the folder again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.FolderMissing(); }, Patience));
        EXPECT_TRUE(r.Deleted(dir + "/a.txt"));
        ASSERT_NE(w.Thread(), nullptr);
        EXPECT_FALSE(w.Thread()->isFinished());

        // Made again, with a file written before the watch has looked.
        ASSERT_TRUE(QDir().mkpath(dir));
        // b.txt exists before the watch looks again, and it is still reported as added.
        Write(dir + "/b.txt", "b");
        ASSERT_TRUE(QTest::qWaitFor([&] { return r.Added(dir + "/b.txt"); }, Patience));
        EXPECT_FALSE(w.FolderMissing());
        Write(dir + "/c.txt", "c");
        ASSERT_TRUE(QTest::qWaitFor([&] { return r.Added(dir + "/c.txt"); }, Patience));
        w.Stop();
        // Removed so that the next case starts from a folder made afresh.
        ASSERT_TRUE(QDir(dir).removeRecursively());
    }
}

TEST_F(FolderWatchTest, DestroyingTheWatcherDropsWhatWasNotDelivered)
{
    for (int i = 0; i < 20; ++i)
        Write(dir + QStringLiteral("/f%1.txt").arg(i), "x");
    // Counts every batch that reaches the handler; it must stay zero.
    int calls = 0;
    {
        TFolderWatch w;
        w.OnFileChange = [&](QObject*, const QStringList&, const QStringList&, const QStringList&) { ++calls; };
        w.SetFolderPath(dir);
        w.Start();
        // The worker scans at once; the event loop does not run, so what
        // it queues is not delivered.
        ASSERT_TRUE(WaitUntil([&] { return w.QueuedBatches() >= 1; }, Patience, false));
        Write(dir + "/late.txt", "x"); // the worker is in its wait or pause now
    }
    // The watcher is gone; flushing the posted events now must not reach the handler.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(calls, 0);
}

TEST_F(FolderWatchTest, AHandlerMayStopTheWatcher)
{
    TFolderWatch w;
    TRecorder r(w);
    QStringList seen;
    // Replaces the recorder's add handler with one that stops the watcher from inside its own
    // callback.
    w.OnFileAdd = [&](QObject*, const QStringList& l) {
        seen += l;
        w.Stop();
    };
    StartQuiet(w, r);
    Write(dir + "/a.txt", "a");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty(); }, Patience));
    // The stop inside the callback clears the thread, and no second add is seen.
    EXPECT_EQ(w.Thread(), nullptr);
    EXPECT_EQ(seen, QStringList{dir + "/a.txt"});
}
