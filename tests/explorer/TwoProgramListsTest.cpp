// Two real programs on one of the explorer's lists: every folder either added
// is listed afterwards, a move of one stays through the other's save, a
// folder one removed stays removed through the other's save, and text
// written over a list is kept aside at the next save.
#include "ExplorerFixtures.h"
#include "explorer/ExplorerFolderList.h"
#include "explorer/ExplorerHist.h"
#include "support/HandWrittenLists.h"
#include "support/ListTurnedToText.h"
#include "support/TwoPrograms.h"

#include <functional>
#include <memory>

namespace {

constexpr int kEach = 10;

QString FolderListFile()
{
    return ExplorerDataFolder() + QStringLiteral("Folders.ini");
}

QString FolderOf(int Program, int I)
{
    return QString::fromLocal8Bit(qgetenv("HOME")) + QStringLiteral("/f/p%1_%2").arg(Program).arg(I);
}

struct TTwoProgramsCase
{
    const char* Name;
    // In a child: reads the list, calls Ready, then adds the folders of
    // Program one at a time, saving the list after each as the window does.
    std::function<void(int Program, const std::function<void()>& Ready)> Add;
    // The folders the list file holds afterwards.
    std::function<QStringList()> Listed;
};

// Names the case in failure messages.
void PrintTo(const TTwoProgramsCase& Case, std::ostream* Os)
{
    *Os << Case.Name;
}


template <class TList>
QStringList ListedFolders(const QString& File)
{
    TList list;
    list.SetFilename(File);
    list.LoadFromFile();
    QStringList out;
    for (const auto* item : list)
        out << item->FFolderName;
    out.sort();
    return out;
}

class ExplorerListsOfTwoProgramsTest : public ExplorerDataTest,
                                       public ::testing::WithParamInterface<TTwoProgramsCase>
{
protected:
    void SetUp() override
    {
        ExplorerDataTest::SetUp();
        for (int program = 0; program < 2; ++program)
            for (int i = 0; i < kEach; ++i)
                QDir().mkpath(FolderOf(program, i));
    }
};

} // namespace

TEST_P(ExplorerListsOfTwoProgramsTest, EveryFolderEitherProgramAddedIsListed)
{
    const std::array<int, 2> codes = test_support::RunTwoPrograms(GetParam().Add);
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(codes[1], 0);
    QStringList expected;
    for (int program = 0; program < 2; ++program)
        for (int i = 0; i < kEach; ++i)
            expected << FolderOf(program, i) + (GetParam().Name == std::string("FolderList") ? "/" : "");
    expected.sort();
    EXPECT_EQ(GetParam().Listed(), expected);
}

// Two programs that show two folders in the same millisecond name both
// list files alike: the save of the second gives its folder a new name, so
// that two folders never share a list file.
TEST_F(ExplorerDataTest, FoldersOfTwoProgramsNeverShareAListFile)
{
    TExplorerFolderList other, here;
    for (TExplorerFolderList* list : {&other, &here}) {
        list->SetFilename(FolderListFile());
        list->LoadFromFile();
    }
    const auto add = [](TExplorerFolderList& List, const QString& Folder) {
        TExplorerFolderItem* item = List.AddNew();
        item->FFolderName = Folder;
        item->FFileName = QStringLiteral("20260101000000000.Ini");
        return item;
    };
    add(other, "/a/");
    other.SaveToFile();
    TExplorerFolderItem* mine = add(here, "/b/");
    here.SaveToFile();
    EXPECT_NE(mine->FFileName, QStringLiteral("20260101000000000.Ini"));
    EXPECT_FALSE(ExplorerListFilePath(mine->FFileName).isEmpty());
    TExplorerFolderList written;
    written.SetFilename(FolderListFile());
    written.LoadFromFile();
    ASSERT_EQ(written.Count(), 2);
    EXPECT_EQ(written.Folders(0)->FFileName, QStringLiteral("20260101000000000.Ini"));
    EXPECT_EQ(written.Folders(1)->FFileName, mine->FFileName);
}

// Another program (a writer that saves its list whole) removes a folder and
// gives its list-file name to a folder it shows. Here the folder was read
// and left as it was: a save with nothing changed leaves the index as the
// other program wrote it, and the removed folder does not come back. A
// folder changed here meanwhile is written again, with a list-file name of
// its own.
TEST_F(ExplorerDataTest, AFolderAnotherProgramRemovedAndGaveItsListFileNameAwayStaysRemoved)
{
    const QString given = QStringLiteral("20260101000000000.Ini");
    const auto add = [](TExplorerFolderList& List, const QString& Folder, const QString& FileName) {
        TExplorerFolderItem* item = List.AddNew();
        item->FFolderName = Folder;
        item->FName = Folder.mid(1, 1);
        item->FFileName = FileName;
    };
    const struct
    {
        const char* Why;
        std::function<void(TExplorerFolderItem&)> ChangeHere;
    } cases[] = {
        {"nothing changed here", nullptr},
        {"the folder changed here", [](TExplorerFolderItem& Item) { Item.FName = QStringLiteral("renamed"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        QFile::remove(FolderListFile());
        {
            TExplorerFolderList first;
            first.SetFilename(FolderListFile());
            add(first, QStringLiteral("/a/"), given);
            add(first, QStringLiteral("/c/"), QStringLiteral("20260101000000001.Ini"));
            first.SaveToFile();
        }
        TExplorerFolderList here;
        here.SetFilename(FolderListFile());
        here.LoadFromFile();
        ASSERT_EQ(test_support::RunOtherProgram([&] {
                      TRTTIPersistentIniList<TExplorerFolderItem> other;
                      other.SetFilename(FolderListFile());
                      other.LoadFromFile();
                      other.DeleteItem(other.Items(0));
                      TExplorerFolderItem* item = other.AddNew();
                      item->FFolderName = QStringLiteral("/b/");
                      item->FName = QStringLiteral("b");
                      item->FFileName = given;
                      other.SaveToFile();
                  }),
                  0);
        const QByteArray written = ReadFile(FolderListFile());
        const quint64 inode = test_support::InodeOf(FolderListFile());
        if (c.ChangeHere)
            c.ChangeHere(*here.Folders(here.IndexOfFolderName(QStringLiteral("/a/"))));
        here.SaveToFile();

        TExplorerFolderList read;
        read.SetFilename(FolderListFile());
        read.LoadFromFile();
        if (!c.ChangeHere) {
            EXPECT_EQ(ReadFile(FolderListFile()), written);
            EXPECT_EQ(test_support::InodeOf(FolderListFile()), inode) << "written again";
            EXPECT_EQ(read.IndexOfFolderName(QStringLiteral("/a/")), -1);
            EXPECT_EQ(read.Count(), 2);
            here.SaveToFile(); // the next save has nothing to write either
            EXPECT_EQ(test_support::InodeOf(FolderListFile()), inode) << "written again";
            continue;
        }
        ASSERT_EQ(read.Count(), 3);
        const int a = read.IndexOfFolderName(QStringLiteral("/a/")), b = read.IndexOfFolderName(QStringLiteral("/b/"));
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        EXPECT_EQ(read.Folders(b)->FFileName, given);
        EXPECT_NE(read.Folders(a)->FFileName.compare(given, Qt::CaseInsensitive), 0);
        EXPECT_FALSE(ExplorerListFilePath(read.Folders(a)->FFileName).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ExplorerListsOfTwoProgramsTest,
    ::testing::Values(
        // The folder index: a folder enters it when the file pane first shows it.
        TTwoProgramsCase{"FolderList",
                         [](int Program, const std::function<void()>& Ready) {
                             TExplorerFolderList folders;
                             folders.SetFilename(FolderListFile());
                             folders.LoadFromFile();
                             Ready();
                             for (int i = 0; i < kEach; ++i) {
                                 folders.FolderItemOf(FolderOf(Program, i));
                                 folders.SaveToFile();
                             }
                         },
                         [] { return ListedFolders<TExplorerFolderList>(FolderListFile()); }},
        // The history: each program keeps its ten newest.
        TTwoProgramsCase{"HistoryList",
                         [](int Program, const std::function<void()>& Ready) {
                             TExplorerHistList hists;
                             hists.SetFilename(ExplorerDataTest::HistFile());
                             hists.LoadFromFile();
                             Ready();
                             for (int i = 0; i < kEach; ++i) {
                                 if (!hists.AddHist(FolderOf(Program, i)))
                                     throw std::runtime_error("not added");
                                 hists.SaveToFile();
                             }
                         },
                         [] { return ListedFolders<TExplorerHistList>(ExplorerDataTest::HistFile()); }}),
    [](const ::testing::TestParamInfo<TTwoProgramsCase>& Info) { return std::string(Info.param.Name); });

namespace {

QString FolderNamed(const QString& Name)
{
    return QString::fromLocal8Bit(qgetenv("HOME")) + QStringLiteral("/f/") + Name;
}

// One of the explorer's merged lists, changed as its window changes it;
// each change is saved, as the window saves it.
class TExplorerList
{
public:
    virtual ~TExplorerList() = default;
    virtual void Load() = 0;
    // A folder comes in: shown in the file pane, or opened into the history.
    virtual void Add(const QString& Name) = 0;
    // An entry goes to the top.
    virtual void MoveToTop(const QString& Name) = 0;
    // The last parts of the folders listed, in order.
    virtual QStringList Names() const = 0;

protected:
    template <class TList>
    static QStringList NamesIn(const TList& List)
    {
        QStringList out;
        for (const auto* item : List) {
            QString folder = item->FFolderName;
            while (folder.endsWith(u'/'))
                folder.chop(1);
            out << folder.section(u'/', -1);
        }
        return out;
    }
};

class TFolderIndex : public TExplorerList
{
public:
    void Load() override
    {
        FList.SetFilename(FolderListFile());
        FList.LoadFromFile();
    }
    void Add(const QString& Name) override
    {
        FList.FolderItemOf(FolderNamed(Name));
        FList.SaveToFile();
    }
    // No window moves an index entry; another program's list may hold any
    // order all the same.
    void MoveToTop(const QString& Name) override
    {
        FList.Move(FList.IndexOfFolderName(FolderNamed(Name) + u'/'), 0);
        FList.SaveToFile();
    }
    QStringList Names() const override { return NamesIn(FList); }

private:
    TExplorerFolderList FList;
};

class THistory : public TExplorerList
{
public:
    void Load() override
    {
        FList.SetFilename(ExplorerDataTest::HistFile());
        FList.LoadFromFile();
    }
    void Add(const QString& Name) override
    {
        if (!FList.AddHist(FolderNamed(Name)))
            throw std::runtime_error("not added");
        FList.SaveToFile();
    }
    // A folder opened again goes to the top.
    void MoveToTop(const QString& Name) override { Add(Name); }
    QStringList Names() const override { return NamesIn(FList); }

private:
    TExplorerHistList FList;
};

struct TExplorerListCase
{
    const char* Name;
    QString (*File)();
    std::function<std::unique_ptr<TExplorerList>()> Make;
    // Read back after x and y were added and w came in: the list whole.
    QStringList AfterAdding;
    // Read back after x, y and z were added, one program moved the last
    // entry to the top and the other then added w.
    QStringList AfterMoving;
};

void PrintTo(const TExplorerListCase& Case, std::ostream* Os)
{
    *Os << Case.Name;
}

class ExplorerListsOfTwoProgramsInTurnTest : public ExplorerDataTest,
                                             public ::testing::WithParamInterface<TExplorerListCase>
{
protected:
    void SetUp() override
    {
        ExplorerDataTest::SetUp();
        for (const char* name : {"x", "y", "z", "w"})
            QDir().mkpath(FolderNamed(QString::fromLatin1(name)));
    }
    void Start(const QStringList& Names) const
    {
        const auto list = GetParam().Make();
        list->Load();
        for (const QString& name : Names)
            list->Add(name);
    }
    QStringList Written() const
    {
        const auto list = GetParam().Make();
        list->Load();
        return list->Names();
    }
};

} // namespace

// A sync tool (a program of its own) writes a line of text over the list
// between the window's read and its next save: the save keeps the text
// aside, tells the user, and writes the window's list whole.
TEST_P(ExplorerListsOfTwoProgramsInTurnTest, AListThatBecameTextIsKeptAsideAndWrittenWhole)
{
    Start({"x", "y"});
    const QString file = GetParam().File();
    const std::array<int, 2> codes = test_support::RunSyncToolBetweenReadAndSave(file, [&] {
        std::shared_ptr<TExplorerList> list = GetParam().Make();
        list->Load();
        return [list] { list->Add("w"); };
    });
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(codes[1], 0) << "23: the user was not told";
    EXPECT_EQ(Written(), GetParam().AfterAdding);
    const QStringList kept = test_support::KeptAsideCopies(file);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(ReadFile(kept[0]), test_support::SyncToolText);
}

// One program moves an entry; the other, which read the list before and
// moved nothing, adds a folder after it: the move stays, and the new entry
// follows the entry it followed in its program.
TEST_P(ExplorerListsOfTwoProgramsInTurnTest, AMoveInOneProgramStaysThroughTheOthersSave)
{
    Start({"x", "y", "z"});
    const std::array<int, 2> codes = test_support::RunTwoPrograms(
        [&](int Program, const std::function<void()>& Ready) {
            const auto list = GetParam().Make();
            list->Load();
            Ready();
            if (Program == 0)
                list->MoveToTop(list->Names().last());
            else
                list->Add("w");
        },
        true);
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(codes[1], 0);
    EXPECT_EQ(Written(), GetParam().AfterMoving);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ExplorerListsOfTwoProgramsInTurnTest,
    ::testing::Values(
        TExplorerListCase{"FolderList", FolderListFile, [] { return std::unique_ptr<TExplorerList>(new TFolderIndex); },
                          {"x", "y", "w"}, {"z", "w", "x", "y"}},
        // The history holds the newest first.
        TExplorerListCase{"HistoryList", ExplorerDataTest::HistFile, [] { return std::unique_ptr<TExplorerList>(new THistory); },
                          {"w", "y", "x"}, {"w", "x", "z", "y"}}),
    [](const ::testing::TestParamInfo<TExplorerListCase>& Info) { return std::string(Info.param.Name); });
