// The explorer's long folders: read on a pooled thread, put in the view a
// bounded step at a time from the event loop, cancelled when left, their
// list files keeping what the user set, a folder that cannot be listed, and
// files that come or go while the rows come in. These run under
// ThreadSanitizer as well (scripts/tsan.sh).
#include "ExplorerFixtures.h"
#include "ExplorerWindowFixture.h"
#include "explorer/ExplorerListView.h"
#include "support/InjectedWriteFailure.h"
#include "support/TestDialogRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using explorer_test::MakeFolder;
using explorer_test::WaitUntil;

namespace {

// A folder below the home of Count empty files "<Prefix>NNNNNN<Ext>", made
// with plain system calls so that many take a moment only.
QString MakeLongFolder(const TempHomeTest& Test, const QString& Name, int Count, const QString& Prefix,
                       const QString& Ext)
{
    const QString folder = MakeFolder(Test, Name);
    for (int i = 0; i < Count; ++i) {
        const QByteArray path = (folder + u'/' + Prefix + u"%1"_s.arg(i, 6, 10, QChar(u'0')) + Ext).toLocal8Bit();
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
            ::close(fd);
    }
    return folder;
}

// Runs the event loop one pass at a time until View's fill has ended,
// calling Pass after each; false for a fill that never ends. Before each
// pass the read on Qt's global pool is waited for, however long a loaded
// machine takes, so every pass is a step of the fill and a count of passes,
// not a clock, tells a fill that never ends.
bool FillPassByPass(TExplorerListViewBase* View, const std::function<void()>& Pass = [] {})
{
    for (int pass = 0; View->Filling(); ++pass) {
        if (pass > 100000)
            return false;
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        Pass();
    }
    return true;
}

// Holds every thread of Qt's global pool until Release (or its end), so
// that work started meanwhile waits behind it. The waiting tasks carry
// nothing: they wait at one gate of the process.
class TPoolBlock
{
public:
    TPoolBlock() : FCount(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < FCount; ++i)
            QThreadPool::globalInstance()->start([] { Gate().acquire(); });
    }
    ~TPoolBlock() { Release(); }
    void Release()
    {
        Gate().release(FCount);
        FCount = 0;
    }

private:
    static QSemaphore& Gate()
    {
        static QSemaphore gate;
        return gate;
    }
    int FCount;
};

// A window showing "Voices", a long folder of Count sound files, beside a
// small folder "Other": where the window's long-folder tests start.
class TLongVoices
{
public:
    static constexpr int Count = 1500;

    explicit TLongVoices(ExplorerWindowRunTest& Test)
        : Folder(MakeLongFolder(Test, u"Voices"_s, Count, u"v"_s, u".wav"_s)),
          Other(MakeFolder(Test, u"Other"_s, {u"a.txt"_s})), Form(Test.Open()), Pane(Form->FrameExplorer())
    {
    }
    // Opens Shown as the user does and lets its rows come in; false for a
    // fill that never ends.
    bool Enter(const QString& Shown) const
    {
        Form->OpenFolder(Shown);
        return FillPassByPass(Pane->Explorer());
    }
    TExplorerListViewSound* Sounds() const { return dynamic_cast<TExplorerListViewSound*>(Pane->Explorer()); }
    // The list file of the long folder; empty before it was shown.
    QString ListFile() const
    {
        const int f = Pane->Folders()->IndexOfFolderName(Folder + u'/');
        return f < 0 ? QString() : ExplorerListFilePath(Pane->Folders()->Folders(f)->FFileName);
    }

    const QString Folder;
    const QString Other;
    TFormExplorer* const Form;
    TFrameExplorerListView* const Pane;
};

} // namespace

// A long folder entered as the user enters it: its rows come in steps of at
// most ExplorerFillStepRows, each from a pass of the event loop of its own,
// so the window answers between them however busy the machine; the list
// ends with every file in order, its first row selected, and the data
// folder keeps only what the user set: nothing, for a folder nobody touched.
TEST_F(ExplorerWindowRunTest, ALongFolderFillsInBoundedStepsFromTheEventLoop)
{
    constexpr int Count = 5 * ExplorerFillStepRows + 123;
    const QString huge = MakeLongFolder(*this, u"Huge"_s, Count, u"file"_s, u".txt"_s);
    Open();
    TFrameExplorerListView* pane = FForm->FrameExplorer();
    FForm->OpenFolder(huge);
    TExplorerListViewBase* view = pane->Explorer();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->Filling());
    EXPECT_EQ(view->Items()->Count(), 0);
    int shown = 0;
    int largest = 0;
    int steps = 0;
    ASSERT_TRUE(FillPassByPass(view, [&] {
        const int now = view->Items()->Count();
        largest = std::max(largest, now - shown);
        steps += now > shown ? 1 : 0;
        shown = now;
    }));
    EXPECT_EQ(largest, ExplorerFillStepRows);
    EXPECT_EQ(steps, 6);

    ASSERT_EQ(view->Items()->Count(), Count);
    EXPECT_EQ(view->Items()->Item(0)->Caption(), u"file000000"_s);
    EXPECT_EQ(view->Items()->Item(Count - 1)->Caption(), u"file%1"_s.arg(Count - 1, 6, 10, QChar(u'0')));
    EXPECT_EQ(view->FileNames(5432), huge + u"/file005432.txt"_s);
    EXPECT_EQ(view->ItemIndex(), 0);
    const int f = pane->Folders()->IndexOfFolderName(huge + u'/');
    ASSERT_GE(f, 0);
    const QString listFile = ExplorerListFilePath(pane->Folders()->Folders(f)->FFileName);
    ASSERT_TRUE(QFileInfo::exists(listFile));
    EXPECT_LE(QFileInfo(listFile).size(), 16);
}

namespace {

class ExplorerLongFolderViewTest : public ExplorerViewTest
{
};

} // namespace

// A view that is given another folder while a long one still comes takes
// nothing of the long one: not while its rows are read, not once they are
// read and handed back but not yet taken, not while they are put in; and the
// long folder's list file is not written.
TEST_F(ExplorerLongFolderViewTest, AnotherFolderShownMidFillTakesNothingOfTheLongOne)
{
    const QString huge = MakeLongFolder(*this, u"Huge"_s, 2 * ExplorerFillStepRows + 1, u"file"_s, u".txt"_s);
    const QString small = MakeFolder(*this, u"Small"_s, {u"a.txt"_s, u"b.txt"_s});
    struct Case
    {
        const char* when;
        std::function<void(TExplorerListViewNormal*)> wait;
    };
    const Case cases[] = {
        {"while read", [](TExplorerListViewNormal*) {}},
        {"read and handed back, not yet taken", [](TExplorerListViewNormal*) { QThreadPool::globalInstance()->waitForDone(); }},
        {"while put in",
         [](TExplorerListViewNormal* View) {
             while (View->Items()->Count() == 0 && View->Filling())
                 QCoreApplication::processEvents();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        auto view = std::make_unique<TExplorerListViewNormal>(FWindow.get());
        view->ShowList(FFolders.FolderItemOf(huge));
        ASSERT_TRUE(view->Filling());
        c.wait(view.get());
        ASSERT_TRUE(view->Filling());
        view->ShowList(FFolders.FolderItemOf(small));
        QThreadPool::globalInstance()->waitForDone();
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
        EXPECT_FALSE(view->Filling());
        EXPECT_EQ(view->Files()->Count(), 2);
        EXPECT_EQ(view->Items()->Count(), 2);
        EXPECT_EQ(view->FileNames(1), small + u"/b.txt"_s);
        EXPECT_FALSE(QFileInfo::exists(ExplorerListFilePath(FFolders.FolderItemOf(huge)->FFileName)));
    }
}

// Rows of files the folder watch never reports (".tmp", ".part",
// ".crdownload", in any case) stay after the fill of a short folder and of
// a long one: the watch's first look reads the fill's listing by its own
// rules. A short folder's list file keeps them; a file that goes still
// loses its row.
TEST_F(ExplorerLongFolderViewTest, RowsOfFilesTheWatchIgnoresStayAfterTheFill)
{
    const QStringList odd{u"b.tmp"_s, u"c.PART"_s, u"d.crdownload"_s};
    const struct
    {
        const char* Name;
        int Count;
    } cases[] = {{"short", 3}, {"long", ExplorerShortFolderEntries + 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString folder = MakeLongFolder(*this, QString::fromLatin1(c.Name), c.Count, u"v"_s, u".wav"_s);
        for (const QString& name : odd)
            WriteFile(QString::fromLatin1(c.Name) + u'/' + name, QByteArray());
        auto view = std::make_unique<TExplorerListViewNormal>(FWindow.get());
        int looks = 0;
        view->Watch()->OnFileChange = [&](QObject*, const QStringList&, const QStringList&, const QStringList&) {
            ++looks;
        };
        view->ShowList(FFolders.FolderItemOf(folder));
        ASSERT_TRUE(WaitUntil([&] { return !view->Filling() && looks > 0; }));
        QCoreApplication::processEvents();
        const auto shown = [&] {
            QStringList names;
            for (int i = 0; i < view->Items()->Count(); ++i)
                names << view->FileNames(i);
            return names;
        };
        EXPECT_EQ(view->Items()->Count(), c.Count + 3);
        for (const QString& name : odd)
            EXPECT_TRUE(shown().contains(folder + u'/' + name)) << name.toStdString();
        if (c.Count < ExplorerShortFolderEntries) {
            TExplorerFileNormalList stored;
            stored.SetFilename(view->Files()->Filename());
            stored.LoadFromFile();
            EXPECT_EQ(stored.Count(), c.Count + 3);
            for (const QString& name : odd)
                EXPECT_GE(stored.IndexOfFileName(folder + u'/' + name), 0) << name.toStdString();
        }
        ASSERT_TRUE(QFile::remove(folder + u"/v000000.wav"_s));
        EXPECT_TRUE(WaitUntil([&] { return view->Items()->Count() == c.Count + 2; }));
        EXPECT_FALSE(shown().contains(folder + u"/v000000.wav"_s));
    }
}

// In a long folder the list file holds the rows up to the last one the
// user changed, and the next show gives back everything: the order the user
// gave, a setting, a name, a file that arrived while shown. Nothing is
// saved while the rows are read again.
TEST_F(ExplorerWindowRunTest, ALongFolderKeepsWhatTheUserSetAndNoMore)
{
    TLongVoices voices(*this);
    ASSERT_TRUE(voices.Enter(voices.Folder));
    TFrameExplorerListView* pane = voices.Pane;
    auto* view = voices.Sounds();
    ASSERT_NE(view, nullptr);
    const QString listFile = voices.ListFile();
    ASSERT_FALSE(listFile.isEmpty());
    const auto storedRows = [&] {
        TExplorerFileSoundList stored;
        stored.SetFilename(listFile);
        stored.LoadFromFile();
        return stored.Count();
    };
    EXPECT_EQ(storedRows(), 0);

    // Each change is kept, with no row after the last one changed: row 3
    // moves up one (rows 0 to 2 hold it), row 40 gets a volume, row 700 a
    // name.
    view->SelectClear();
    view->Items()->Item(3)->SetSelected(true);
    pane->tbUpClick();
    EXPECT_EQ(storedRows(), 3);
    view->Files(40)->FVolume = 55;
    view->Save();
    EXPECT_EQ(storedRows(), 41);
    view->Files(700)->FName = u"mine"_s;
    view->Save();
    EXPECT_EQ(storedRows(), 701);

    const QStringList before = [&] {
        QStringList names;
        for (int i = 0; i < view->Files()->Count(); ++i)
            names << view->Files(i)->FFileName;
        return names;
    }();
    ASSERT_TRUE(voices.Enter(voices.Other));
    // A save asked for while the rows are read again writes nothing.
    const QByteArray stored = ReadFile(listFile);
    FForm->OpenFolder(voices.Folder);
    ASSERT_TRUE(pane->Explorer()->Filling());
    pane->Explorer()->Save();
    EXPECT_EQ(ReadFile(listFile), stored);
    ASSERT_TRUE(FillPassByPass(pane->Explorer()));
    view = dynamic_cast<TExplorerListViewSound*>(pane->Explorer());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Files()->Count(), TLongVoices::Count);
    QStringList after;
    for (int i = 0; i < view->Files()->Count(); ++i)
        after << view->Files(i)->FFileName;
    EXPECT_EQ(after, before);
    EXPECT_EQ(view->Files(2)->FFileName, voices.Folder + u"/v000003.wav"_s);
    EXPECT_EQ(view->Files(40)->FVolume, 55);
    EXPECT_EQ(view->Files(700)->FName, u"mine"_s);
    EXPECT_EQ(view->Items()->Item(700)->Caption(), u"mine"_s);

    // A file that arrives while shown goes to the top and is kept there.
    WriteFile(u"Voices/new.wav"_s, QByteArray());
    view->WatchFileAdd({voices.Folder + u"/new.wav"_s});
    ASSERT_TRUE(voices.Enter(voices.Other));
    ASSERT_TRUE(voices.Enter(voices.Folder));
    view = dynamic_cast<TExplorerListViewSound*>(pane->Explorer());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Files()->Count(), TLongVoices::Count + 1);
    EXPECT_EQ(view->Files(0)->FFileName, voices.Folder + u"/new.wav"_s);
    EXPECT_EQ(view->Files(41)->FVolume, 55);
    EXPECT_EQ(storedRows(), 702);
}

// A long folder's row moved while the data folder cannot be written (told
// once) stays owed when the user leaves the folder: entered again, its rows
// read on the pool come in the order the user gave them, and leaving it once
// the data folder can be written writes that order.
TEST_F(ExplorerWindowRunTest, ALongFolderLeftWithRowsOwedShowsThemWhenEnteredAgain)
{
    TLongVoices voices(*this);
    ASSERT_TRUE(voices.Enter(voices.Folder));
    const QString moved = voices.Folder + u"/v000003.wav"_s;
    const QString listFile = voices.ListFile();
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
        TExplorerListViewSound* view = voices.Sounds();
        ASSERT_NE(view, nullptr);
        view->SelectClear();
        view->Items()->Item(3)->SetSelected(true);
        QTest::mouseClick(voices.Pane->tbUp, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(runner.Messages.size(), 1);
        ASSERT_TRUE(voices.Enter(voices.Other));
        ASSERT_TRUE(voices.Enter(voices.Folder));
        view = voices.Sounds();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->Files()->Count(), TLongVoices::Count);
        EXPECT_EQ(view->Files(2)->FFileName, moved);
        EXPECT_EQ(view->Items()->Item(2)->Caption(), u"v000003"_s);
        EXPECT_TRUE(IsSaveOwed(listFile));
    }
    ASSERT_TRUE(voices.Enter(voices.Other));
    TExplorerFileSoundList stored;
    stored.SetFilename(listFile);
    stored.LoadFromFile();
    ASSERT_GE(stored.Count(), 3);
    EXPECT_EQ(stored.Files(2)->FFileName, moved);
    EXPECT_EQ(runner.Messages.size(), 1);
}

// A long folder's rows are read on the pool. Another program writes the
// folder's list file after the window asked for the rows but before the
// pool read them: the rows shown are that program's, so the user's next
// change is written over the file they came from, quietly. Only a file
// changed after the rows were read is another program's change to keep.
TEST_F(ExplorerWindowRunTest, ALongFolderSavesOverTheListFileItsRowsWereReadFrom)
{
    TLongVoices voices(*this);
    ASSERT_TRUE(voices.Enter(voices.Folder));
    TExplorerListViewSound* view = voices.Sounds();
    ASSERT_NE(view, nullptr);
    view->Files(5)->FVolume = 30;
    view->Save();
    const QString listFile = voices.ListFile();
    ASSERT_TRUE(QFileInfo::exists(listFile));
    ASSERT_TRUE(voices.Enter(voices.Other));

    TTestDialogRunner runner;
    {
        TPoolBlock block;
        FForm->OpenFolder(voices.Folder);
        ASSERT_TRUE(voices.Pane->Explorer()->Filling());
        // Written as another program writes it, not through this program's
        // writer: the same rows, other bytes.
        QFile other(listFile);
        const QByteArray others = ReadFile(listFile) + "\r\n";
        ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(other.write(others), others.size());
        other.close();
    }
    ASSERT_TRUE(FillPassByPass(voices.Pane->Explorer()));
    view = voices.Sounds();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Files(5)->FVolume, 30);
    view->Files(40)->FVolume = 55;
    view->Save();
    QCoreApplication::processEvents();
    EXPECT_EQ(runner.Messages, QStringList()) << "the file the rows came from was taken for another program's";
    const QFileInfo info(listFile);
    EXPECT_EQ(QDir(info.absolutePath()).entryList({info.fileName() + u".not-saved-*"_s}, QDir::Files), QStringList());
    TExplorerFileSoundList stored;
    stored.SetFilename(listFile);
    stored.LoadFromFile();
    ASSERT_GT(stored.Count(), 40);
    EXPECT_EQ(stored.Files(40)->FVolume, 55);
}

// A long folder that goes away while its rows are read: the view shows no
// row, the pane says the folder could not be read, and the folder's list
// file, with what the user set in it, stays as it was.
TEST_F(ExplorerWindowRunTest, ALongFolderThatCannotBeListedKeepsItsListFileAndSaysSo)
{
    TLongVoices voices(*this);
    ASSERT_TRUE(voices.Enter(voices.Folder));
    TFrameExplorerListView* pane = voices.Pane;
    auto* sounds = voices.Sounds();
    ASSERT_NE(sounds, nullptr);
    sounds->Files(40)->FVolume = 55;
    sounds->Save();
    const QString listFile = voices.ListFile();
    ASSERT_FALSE(listFile.isEmpty());
    const QByteArray stored = ReadFile(listFile);
    ASSERT_TRUE(stored.contains("Volume=55"));
    ASSERT_TRUE(voices.Enter(voices.Other));
    EXPECT_FALSE(pane->LabelReadFail->isVisible());

    {
        // The read waits behind the blocked pool while the folder goes.
        TPoolBlock block;
        FForm->OpenFolder(voices.Folder);
        ASSERT_TRUE(pane->Explorer()->Filling());
        ASSERT_TRUE(QDir(voices.Folder).removeRecursively());
    }
    ASSERT_TRUE(FillPassByPass(pane->Explorer()));
    TExplorerListViewBase* view = pane->Explorer();
    EXPECT_TRUE(view->ReadFailed());
    EXPECT_EQ(view->Items()->Count(), 0);
    EXPECT_EQ(ReadFile(listFile), stored);
    EXPECT_TRUE(pane->LabelReadFail->isVisible());
    EXPECT_EQ(pane->LabelReadFail->text(), u"フォルダを読み込めませんでした。\n"_s + voices.Folder + u'/');
    view->Save();
    EXPECT_EQ(ReadFile(listFile), stored);

    // The folder back, entered again: its rows and the user's setting.
    MakeLongFolder(*this, u"Voices"_s, TLongVoices::Count, u"v"_s, u".wav"_s);
    ASSERT_TRUE(voices.Enter(voices.Other));
    EXPECT_FALSE(pane->LabelReadFail->isVisible());
    ASSERT_TRUE(voices.Enter(voices.Folder));
    EXPECT_FALSE(pane->LabelReadFail->isVisible());
    sounds = dynamic_cast<TExplorerListViewSound*>(pane->Explorer());
    ASSERT_NE(sounds, nullptr);
    ASSERT_EQ(sounds->Files()->Count(), TLongVoices::Count);
    EXPECT_EQ(sounds->Files(40)->FVolume, 55);
}

// Files that arrive or go while a long folder's rows are put in are in the
// view once the fill has ended: the watch starts from the listing the rows
// were made from.
TEST_F(ExplorerWindowRunTest, FilesThatComeOrGoWhileALongFolderFillsAreShown)
{
    constexpr int Count = 3 * ExplorerFillStepRows;
    const QString folder = MakeLongFolder(*this, u"Voices"_s, Count, u"v"_s, u".wav"_s);
    Open();
    TFrameExplorerListView* pane = FForm->FrameExplorer();
    FForm->OpenFolder(folder);
    TExplorerListViewBase* view = pane->Explorer();
    ASSERT_NE(view, nullptr);
    // Past the listing: the first rows are in, the rest still to come.
    while (view->Items()->Count() == 0 && view->Filling())
        QCoreApplication::processEvents();
    ASSERT_TRUE(view->Filling());
    WriteFile(u"Voices/new.wav"_s, QByteArray());
    ASSERT_TRUE(QFile::remove(folder + u"/v000005.wav"_s));
    const auto shown = [&] {
        QStringList names;
        for (int i = 0; i < view->Items()->Count(); ++i)
            names << view->FileNames(i);
        return names;
    };
    ASSERT_TRUE(WaitUntil(
        [&] { return !view->Filling() && view->Items()->Count() > 0 && view->FileNames(0) == folder + u"/new.wav"_s &&
                     !shown().contains(folder + u"/v000005.wav"_s); }))
        << view->Items()->Count();
    EXPECT_EQ(view->Items()->Count(), Count);
    EXPECT_EQ(view->FileNames(Count - 1), folder + u"/v%1.wav"_s.arg(Count - 1, 6, 10, QChar(u'0')));
}
