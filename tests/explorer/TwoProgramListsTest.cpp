// Two real programs adding to one of the explorer's lists at once: every
// folder either added is listed afterwards.
#include "ExplorerFixtures.h"
#include "explorer/ExplorerFolderList.h"
#include "explorer/ExplorerHist.h"
#include "support/TwoPrograms.h"

#include <functional>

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
    // Program one at a time (each addition saves the list).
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
                             for (int i = 0; i < kEach; ++i)
                                 folders.FolderItemOf(FolderOf(Program, i));
                         },
                         [] { return ListedFolders<TExplorerFolderList>(FolderListFile()); }},
        // The history: each program keeps its ten newest.
        TTwoProgramsCase{"HistoryList",
                         [](int Program, const std::function<void()>& Ready) {
                             TExplorerHistList hists;
                             hists.SetFilename(ExplorerDataTest::HistFile());
                             hists.LoadFromFile();
                             Ready();
                             for (int i = 0; i < kEach; ++i)
                                 if (!hists.AddHist(FolderOf(Program, i)))
                                     throw std::runtime_error("not added");
                         },
                         [] { return ListedFolders<TExplorerHistList>(ExplorerDataTest::HistFile()); }}),
    [](const ::testing::TestParamInfo<TTwoProgramsCase>& Info) { return std::string(Info.param.Name); });
