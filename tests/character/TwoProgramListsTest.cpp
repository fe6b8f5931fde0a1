// Two real programs on one of the character tool's lists: every entry either
// added is listed afterwards, a move of one stays through the other's save,
// and text written over a list is kept aside at the next save.
#include "character/CharaFaceList.h"
#include "character/CharaList.h"
#include "character/CharaPSDList.h"
#include "character/CharaPSDListView.h"
#include "controls/OwedSaves.h"
#include "persistence/AppFolder.h"
#include "support/ListTurnedToText.h"
#include "support/TempHome.h"
#include "support/TwoPrograms.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>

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
    // A drop never waits for the other program's lock: what it could not
    // save then stays owed and is tried again from the event loop while the
    // program runs, as a window's would be. The tool's end waits for no lock,
    // so this program ends once nothing is owed any more.
    while (!OwedSaveFiles().isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    FinishOwedSaves();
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

namespace {

// One of the character tool's merged lists, seen by the names of its
// entries (a character is also known by its PSD file, named alike here).
class TToolList
{
public:
    virtual ~TToolList() = default;
    virtual void Load() = 0;
    virtual void Save() = 0;
    // Appends an entry named Name.
    virtual void Add(const QString& Name) = 0;
    // Swaps two entries, as the window's up and down buttons do.
    virtual void Exchange(int A, int B) = 0;
    virtual QStringList Names() const = 0;
};

template <class TList>
class TToolListOf : public TToolList
{
public:
    explicit TToolListOf(const QString& File)
    {
        if constexpr (std::is_same_v<TList, TCharaPSDList>)
            FList.SetFileName(File);
        else
            FList.SetFilename(File);
    }
    void Load() override { FList.LoadFromFile(); }
    void Save() override { FList.SaveToFile(); }
    void Add(const QString& Name) override
    {
        auto* item = FList.AddNew();
        item->SetName(Name);
        item->SetFileName(Name + QStringLiteral(".psd"));
    }
    void Exchange(int A, int B) override { FList.Exchange(A, B); }
    QStringList Names() const override
    {
        QStringList out;
        for (const auto* item : FList)
            out << item->Name();
        return out;
    }

private:
    TList FList;
};

struct TToolListCase
{
    const char* Name;
    std::function<QString()> File;
    std::function<std::unique_ptr<TToolList>(const QString&)> Make;
};

void PrintTo(const TToolListCase& Case, std::ostream* Os)
{
    *Os << Case.Name;
}

template <class TList>
std::unique_ptr<TToolList> MakeToolList(const QString& File)
{
    return std::make_unique<TToolListOf<TList>>(File);
}

class CharaListsOfTwoProgramsInTurnTest : public TempHomeTest, public ::testing::WithParamInterface<TToolListCase>
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        FixAppFolderRoot();
    }
    void TearDown() override
    {
        ClearAppFolderRoot();
        TempHomeTest::TearDown();
    }
    std::unique_ptr<TToolList> List() const { return GetParam().Make(GetParam().File()); }
    void Start(const QStringList& Names) const
    {
        const auto list = List();
        for (const QString& name : Names)
            list->Add(name);
        list->Save();
    }
    QStringList Written() const
    {
        const auto list = List();
        list->Load();
        return list->Names();
    }
};

} // namespace

// A sync tool (a program of its own) writes a line of text over the list
// between the window's read and its next save: the save keeps the text
// aside, tells the user, and writes the window's list whole.
TEST_P(CharaListsOfTwoProgramsInTurnTest, AListThatBecameTextIsKeptAsideAndWrittenWhole)
{
    const QString file = GetParam().File();
    Start({"x", "y"});
    const std::array<int, 2> codes = test_support::RunSyncToolBetweenReadAndSave(file, [&] {
        std::shared_ptr<TToolList> list = List();
        list->Load();
        return [list] {
            list->Add("w");
            list->Save();
        };
    });
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(codes[1], 0) << "23: the user was not told";
    EXPECT_EQ(Written(), (QStringList{"x", "y", "w"}));
    const QStringList kept = test_support::KeptAsideCopies(file);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(ReadFile(kept[0]), test_support::SyncToolText);
}

// One program moves an entry and saves; the other, which read the list
// before and moved nothing, adds one and saves after it: the move stays,
// and the new entry follows the entry it followed in its program.
TEST_P(CharaListsOfTwoProgramsInTurnTest, AMoveInOneProgramStaysThroughTheOthersSave)
{
    Start({"x", "y", "z"});
    const std::array<int, 2> codes = test_support::RunTwoPrograms(
        [&](int Program, const std::function<void()>& Ready) {
            const auto list = List();
            list->Load();
            Ready();
            if (Program == 0) {
                list->Exchange(2, 1); // z up twice, to the top
                list->Exchange(1, 0);
            } else {
                list->Add("w");
            }
            list->Save();
        },
        true);
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(codes[1], 0);
    EXPECT_EQ(Written(), (QStringList{"z", "w", "x", "y"}));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, CharaListsOfTwoProgramsInTurnTest,
    ::testing::Values(TToolListCase{"CharacterList", CharaListFile, MakeToolList<TCharaList>},
                      TToolListCase{"FaceList", FaceFile, MakeToolList<TCharaFaceList>},
                      TToolListCase{"CostumeFile", CostumeFile, MakeToolList<TCharaPSDList>}),
    [](const ::testing::TestParamInfo<TToolListCase>& Info) { return std::string(Info.param.Name); });

// One face list serves every character the window opens. Its merge's base
// is the face file it last read: a character without a face file takes no
// other character's faces as its base, so the plain new face added there is
// not taken for one that another program removed.
TEST_F(CharaListsOfTwoProgramsTest, AFaceListOpenedOnAnotherCharacterTakesNoBaseFromTheFirst)
{
    TCharaItem alice, bob;
    alice.SetFileName(QStringLiteral("/a/Alice.psd"));
    bob.SetFileName(QStringLiteral("/b/Bob.psd"));
    const QString bobs = bob.CharaFilePath(QStringLiteral("Face"));
    {
        TCharaFaceList first;
        first.SetFilename(alice.CharaFilePath(QStringLiteral("Face")));
        first.AddNew();
        first.SaveToFile();
    }
    TCharaFaceList faces;
    alice.LoadCharaFace(&faces);
    ASSERT_EQ(faces.Count(), 1);
    bob.LoadCharaFace(&faces);
    ASSERT_EQ(faces.Count(), 0);
    ASSERT_FALSE(QFileInfo::exists(bobs));
    // Another program gives Bob his first face meanwhile.
    {
        TCharaFaceList other;
        other.SetFilename(bobs);
        other.AddNew()->SetName(QStringLiteral("smile"));
        other.SaveToFile();
    }
    faces.AddNew(); // the same plain new face Alice has
    faces.SaveToFile();
    TCharaFaceList written;
    written.SetFilename(bobs);
    written.LoadFromFile();
    QStringList names;
    for (const TCharaFaceItem* face : written)
        names << face->Name();
    EXPECT_EQ(names, (QStringList{"smile", NewFaceCaption}));
}
