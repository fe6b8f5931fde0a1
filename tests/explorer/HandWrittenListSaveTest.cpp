// The explorer's merged lists (the folder index and the history) loaded and
// saved with nothing changed leave their file as they found it, whoever
// wrote it.
#include "explorer/ExplorerFolderList.h"
#include "explorer/ExplorerHist.h"
#include "support/HandWrittenLists.h"
#include "support/TempHome.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

using test_support::TMergedListKind;

// Runs once for each list kind given below, each in its own temporary home.
class ExplorerListOfAnotherWriterTest : public TempHomeTest, public ::testing::WithParamInterface<TMergedListKind>
{
};

} // namespace

TEST_P(ExplorerListOfAnotherWriterTest, ASaveWithNothingChangedLeavesTheFileAsItFoundIt)
{
    // The helper writes its file inside "lists", so that folder is created first.
    ASSERT_TRUE(QDir().mkpath(HomePath(u"lists"_s)));
    // The helper receives both the kind and the file path to write, load, save and compare.
    test_support::ExpectHandWrittenFormsKept(GetParam(), HomePath(u"lists/Folders.ini"_s));
}

// Two kinds are checked: the folder index and the history, each named "Name" and given a filler
// for item I.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ExplorerListOfAnotherWriterTest,
    ::testing::Values(test_support::MergedListKind<TExplorerFolderList>(
                          "folder index", u"Name"_s,
                          [](TExplorerFolderItem& Item, int I) {
                              // Folder-index entries keep a trailing slash on the folder and carry
                              // their own file name.
                              Item.FFolderName = u"/data/folder%1/"_s.arg(I);
                              Item.FName = u"folder%1"_s.arg(I);
                              Item.FFileName = u"2026010100000000%1.Ini"_s.arg(I);
                          }),
                      test_support::MergedListKind<TExplorerHistList>("history", u"Name"_s,
                                                                      [](TExplorerHistItem& Item, int I) {
                                                                          // History entries have no trailing slash, and each
                                                                          // one gets style 1.
                                                                          Item.FFolderName = u"/data/folder%1"_s.arg(I);
                                                                          Item.FName = u"folder%1"_s.arg(I);
                                                                          Item.FStyle = 1;
                                                                      })),
    test_support::MergedListKindName);
