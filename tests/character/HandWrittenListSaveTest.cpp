// The character tool's merged lists (the character list, a character's faces
// and costumes) loaded and saved with nothing changed leave their file as
// they found it, whoever wrote it.
#include "character/CharaFaceList.h"
#include "character/CharaList.h"
#include "character/CharaPSDList.h"
#include "support/HandWrittenLists.h"
#include "support/TempHome.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

using test_support::TMergedListKind;

// Fixture that pairs TempHomeTest's temporary home with one TMergedListKind parameter, so the same
// save check runs once for each kind of merged list.
class CharaListOfAnotherWriterTest : public TempHomeTest, public ::testing::WithParamInterface<TMergedListKind>
{
};

} // namespace

TEST_P(CharaListOfAnotherWriterTest, ASaveWithNothingChangedLeavesTheFileAsItFoundIt)
{
    // The lists folder has to exist before the list file lists/a.Ini can be written beneath it;
    // the assertion stops the test if the folder can't be made.
    ASSERT_TRUE(QDir().mkpath(HomePath(u"lists"_s)));
    // The kind built for this instance and the file path are handed to the shared helper, which
    // carries out the check on that file.
    test_support::ExpectHandWrittenFormsKept(GetParam(), HomePath(u"lists/a.Ini"_s));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CharaListOfAnotherWriterTest,
    ::testing::Values(test_support::MergedListKind<TCharaList>("character list", u"Name"_s,
                                                               [](TCharaItem& Item, int I) {
                                                                   Item.SetFileName(u"/pictures/%1.psd"_s.arg(I));
                                                                   Item.SetName(u"キャラ%1"_s.arg(I));
                                                               }),
                      test_support::MergedListKind<TCharaFaceList>("faces", u"Name"_s,
                                                                   [](TCharaFaceItem& Item, int I) {
                                                                       Item.SetName(u"表情%1"_s.arg(I));
                                                                   }),
                      test_support::MergedListKind<TCharaPSDList>("costumes", u"Name"_s,
                                                                  [](TCharaPSDItem& Item, int I) {
                                                                      Item.SetName(u"衣装%1"_s.arg(I));
                                                                  })),
    test_support::MergedListKindName);
