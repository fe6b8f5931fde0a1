// Two real programs adding to one of the character tool's lists at once:
// every entry either added is listed afterwards.
#include "character/CharaFaceList.h"
#include "character/CharaList.h"
#include "character/CharaPSDList.h"
#include "character/CharaPSDListView.h"
#include "persistence/AppFolder.h"
#include "support/TempHome.h"
#include "support/TwoPrograms.h"

#include <functional>
#include <memory>

namespace {

constexpr int kEach = 10;

struct TTwoProgramsCase
{
    const char* Name;
    // In a child: reads the list, calls Ready, then adds kEach entries one
    // at a time, saving after each as the windows do. Program is 0 or 1.
    std::function<void(int Program, const std::function<void()>& Ready)> Add;
    // How many entries the list file holds afterwards.
    std::function<int()> Listed;
};

// Names the case in failure messages.
void PrintTo(const TTwoProgramsCase& Case, std::ostream* Os)
{
    *Os << Case.Name;
}


class CharaListsOfTwoProgramsTest : public TempHomeTest, public ::testing::WithParamInterface<TTwoProgramsCase>
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        FixAppFolderRoot();
        for (int program = 0; program < 2; ++program)
            for (int i = 0; i < kEach; ++i)
                WriteFile(QStringLiteral("psd/p%1_%2.psd").arg(program).arg(i), QByteArray());
    }
    void TearDown() override
    {
        ClearAppFolderRoot();
        TempHomeTest::TearDown();
    }
};

QString CharaListFile()
{
    return GetAppFilePath(QStringLiteral("PSD"), QStringLiteral("PSDList.Ini"));
}
QString FaceFile()
{
    return GetAppFilePath(QStringLiteral("Face"), QStringLiteral("chara.Ini"));
}
QString CostumeFile()
{
    return GetAppFilePath(QStringLiteral("Chara"), QStringLiteral("chara.Ini"));
}

// Characters come in as the window's list takes dropped PSD files.
void DropCharacters(int Program, const std::function<void()>& Ready)
{
    TCharaList charas;
    charas.SetFilename(CharaListFile());
    charas.LoadFromFile();
    TCharaPSDListView view;
    view.ShowList(&charas);
    Ready();
    const QString home = QString::fromLocal8Bit(qgetenv("HOME"));
    for (int i = 0; i < kEach; ++i)
        if (!view.DropANMFiles({QStringLiteral("%1/psd/p%2_%3.psd").arg(home).arg(Program).arg(i)}))
            throw std::runtime_error("not added");
}

// New faces and costumes are alike until the user changes them: entries
// without a key of their own that are equal are counted, not folded.
template <class TList>
void AddDefaults(const QString& File, const std::function<void()>& Ready)
{
    TList list;
    if constexpr (std::is_same_v<TList, TCharaPSDList>)
        list.SetFileName(File);
    else
        list.SetFilename(File);
    list.LoadFromFile();
    Ready();
    for (int i = 0; i < kEach; ++i) {
        list.AddNew();
        list.SaveToFile();
    }
}

} // namespace

TEST_P(CharaListsOfTwoProgramsTest, EveryEntryEitherProgramAddedIsListed)
{
    const std::array<int, 2> codes = test_support::RunTwoPrograms(GetParam().Add);
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(codes[1], 0);
    EXPECT_EQ(GetParam().Listed(), 2 * kEach);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, CharaListsOfTwoProgramsTest,
    ::testing::Values(
        TTwoProgramsCase{"CharacterList", DropCharacters,
                         [] {
                             TCharaList list;
                             list.SetFilename(CharaListFile());
                             list.LoadFromFile();
                             return list.Count();
                         }},
        TTwoProgramsCase{"FaceList", [](int, const std::function<void()>& Ready) { AddDefaults<TCharaFaceList>(FaceFile(), Ready); },
                         [] {
                             TCharaFaceList list;
                             list.SetFilename(FaceFile());
                             list.LoadFromFile();
                             return list.Count();
                         }},
        TTwoProgramsCase{"CostumeFile",
                         [](int, const std::function<void()>& Ready) { AddDefaults<TCharaPSDList>(CostumeFile(), Ready); },
                         [] {
                             TCharaPSDList list;
                             list.SetFileName(CostumeFile());
                             list.LoadFromFile();
                             return list.Count();
                         }}),
    [](const ::testing::TestParamInfo<TTwoProgramsCase>& Info) { return std::string(Info.param.Name); });
