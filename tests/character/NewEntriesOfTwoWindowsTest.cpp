// Faces and costumes added with 追加 in two windows of one character: the
// character window's face page and the face window of one program, or the
// windows of two programs (this test program started again as the other).
// Each added entry is in the file once, whatever order the windows add and
// close in, and windows opened afterwards show them all. An empty list shows
// one new entry before anything is saved; both windows show it, so it is
// one entry of the file too.
#include "CharaWindowFixture.h"
#include "character/CharaFaceList.h"
#include "character/CharaPSDList.h"
#include "character/FrameListViewCharaPSD.h"
#include "character/Startup.h"
#include "host/Startup.h"
#include "support/TestChild.h"
#include "support/Watchdog.h"

#include <QTest>
#include <gtest/gtest.h>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

const QList<TLayerNode> Picture = {G(u"eyes"_s, {L(u"*open"_s), L(u"*shut"_s, false)}), L(u"body"_s)};

// The windows a user adds with: the character window on its face or costume
// page, the face window.
enum class TPlace { CharaFaces, CharaCostumes, FaceWindow };

QString PlaceArg(TPlace Place)
{
    switch (Place) {
    case TPlace::CharaFaces: return u"chara-faces"_s;
    case TPlace::CharaCostumes: return u"chara-costumes"_s;
    case TPlace::FaceWindow: return u"face"_s;
    }
    return {};
}

// The window of Place, made and shown; the character window on the page.
TToolForm* OpenAt(TPlace Place)
{
    TToolForm* w = nullptr;
    if (Place == TPlace::FaceWindow) {
        w = new TFormCharaFace(nullptr);
    } else {
        auto* chara = new TFormChara(nullptr);
        w = chara;
    }
    if (!ShowAndWait(w))
        return w;
    QApplication::processEvents();
    if (auto* chara = qobject_cast<TFormChara*>(w)) {
        QTest::mouseClick(Place == TPlace::CharaCostumes ? chara->ToolButton1 : chara->ToolButton2, Qt::LeftButton);
        QApplication::processEvents();
    }
    return w;
}

// The 追加 button the user sees in W for Place.
TToolButton* AddButton(TToolForm* W, TPlace Place)
{
    if (Place == TPlace::CharaCostumes)
        return qobject_cast<TFormChara*>(W)->FramePSD()->tsAdd;
    return static_cast<TFormCharaBase*>(W)->FrameFace()->tsAdd;
}

// 追加 clicked Times in W.
void ClickAdd(TToolForm* W, TPlace Place, int Times)
{
    TToolButton* add = AddButton(W, Place);
    for (int i = 0; i < Times; ++i) {
        QTest::mouseClick(add, Qt::LeftButton);
        QApplication::processEvents();
    }
}

// The rows W shows for Place and the names of its entries, which must agree.
QStringList ShownNames(TToolForm* W, TPlace Place)
{
    QStringList names;
    int rows = -1;
    if (Place == TPlace::CharaCostumes) {
        auto* chara = qobject_cast<TFormChara*>(W);
        for (const TCharaPSDItem* costume : *chara->CharaPSDs())
            names << costume->Name();
        rows = chara->FramePSD()->FListView->Items()->Count();
    } else {
        auto* base = static_cast<TFormCharaBase*>(W);
        for (const TCharaFaceItem* face : *base->Faces())
            names << face->Name();
        rows = base->FrameFace()->FListView->Items()->Count();
    }
    EXPECT_EQ(rows, names.size()) << "rows and entries";
    return names;
}

QString FaceFile()
{
    return GetAppFilePath(u"Face"_s, u"a.Ini"_s);
}
QString CostumeFile()
{
    return GetAppFilePath(u"Chara"_s, u"a.Ini"_s);
}
QString FileOf(TPlace Place)
{
    return Place == TPlace::CharaCostumes ? CostumeFile() : FaceFile();
}

// The names of the entries in the file of Place.
QStringList Written(TPlace Place)
{
    QStringList names;
    if (Place == TPlace::CharaCostumes) {
        TCharaPSDList costumes;
        costumes.SetFileName(CostumeFile());
        costumes.LoadFromFile();
        for (const TCharaPSDItem* costume : costumes)
            names << costume->Name();
    } else {
        TCharaFaceList faces;
        faces.SetFilename(FaceFile());
        faces.LoadFromFile();
        for (const TCharaFaceItem* face : faces)
            names << face->Name();
    }
    return names;
}

// The name of the entry an empty list shows, and of one 追加 adds (a new
// costume has none; its row shows it as 新しい立ち絵).
QString ShownName(TPlace Place)
{
    return Place == TPlace::CharaCostumes ? NewCostumeCaption : NewFaceCaption;
}
QString AddedName(TPlace Place)
{
    return Place == TPlace::CharaCostumes ? QString() : NewFaceCaption;
}

// What the file of Place holds before the windows open.
enum class TStart { NoFile, Emptied, OneNamed };

void WriteStart(TPlace Place, TStart Start)
{
    QFile::remove(FileOf(Place));
    if (Start == TStart::NoFile)
        return;
    if (Place == TPlace::CharaCostumes) {
        TCharaPSDList costumes;
        costumes.SetFileName(CostumeFile());
        if (Start == TStart::OneNamed)
            costumes.AddNew()->SetName(u"named"_s);
        costumes.SaveToFile();
    } else {
        TCharaFaceList faces;
        faces.SetFilename(FaceFile());
        if (Start == TStart::OneNamed)
            faces.AddNew()->SetName(u"named"_s);
        faces.SaveToFile();
    }
    ASSERT_TRUE(QFile::exists(FileOf(Place)));
}

// The file afterwards: the named entry or the one new entry an empty list
// shows, then one new entry for each 追加.
QStringList Expected(TPlace Place, TStart Start, int Added)
{
    QStringList names{Start == TStart::OneNamed ? u"named"_s : ShownName(Place)};
    for (int i = 0; i < Added; ++i)
        names << AddedName(Place);
    names.sort();
    return names;
}

QStringList Sorted(QStringList Names)
{
    Names.sort();
    return Names;
}

const char* StartName(TStart Start)
{
    switch (Start) {
    case TStart::NoFile: return "no file";
    case TStart::Emptied: return "a file without entries";
    case TStart::OneNamed: return "a file with one entry";
    }
    return "";
}

// One step: the window (0: the character window, 1: the face window) and
// how many times 追加 is clicked there.
struct TStep
{
    int Window;
    int Adds;
};

struct TWindowsCase
{
    const char* Name;
    QList<TStep> Steps;
};

void PrintTo(const TWindowsCase& Case, std::ostream* Os)
{
    *Os << Case.Name;
}

class FacesOfTwoWindowsTest : public CharaWindowTest, public ::testing::WithParamInterface<TWindowsCase>
{
protected:
    void SetUp() override
    {
        CharaWindowTest::SetUp();
        ListCharas({WritePicture(Picture, u"a.psd"_s)});
    }
    // Opens W of Place, tracked for the fixture's tear-down.
    TToolForm* OpenTracked(TPlace Place)
    {
        TToolForm* w = OpenAt(Place);
        FWindows << w;
        return w;
    }
};

} // namespace

// The character window's face page and the face window of one program, both
// open on one character: 追加 in either, in the case's order; then either
// window closes first. The file holds each added face once, and both
// windows opened again show what it holds.
TEST_P(FacesOfTwoWindowsTest, EachAddedFaceIsInTheFileOnce)
{
    int added = 0;
    for (const TStep& step : GetParam().Steps)
        added += step.Adds;
    for (const TStart start : {TStart::NoFile, TStart::Emptied, TStart::OneNamed})
        for (const bool charaClosesFirst : {true, false}) {
            SCOPED_TRACE(testing::Message() << StartName(start) << (charaClosesFirst ? ", character window" : ", face window")
                                            << " closed first");
            WriteStart(TPlace::FaceWindow, start);
            const std::array<TToolForm*, 2> windows{OpenTracked(TPlace::CharaFaces), OpenTracked(TPlace::FaceWindow)};
            const std::array<TPlace, 2> places{TPlace::CharaFaces, TPlace::FaceWindow};
            for (const TStep& step : GetParam().Steps)
                ClickAdd(windows[step.Window], places[step.Window], step.Adds);
            Close(windows[charaClosesFirst ? 0 : 1]);
            Close(windows[charaClosesFirst ? 1 : 0]);
            const QStringList expected = Expected(TPlace::FaceWindow, start, added);
            EXPECT_EQ(Sorted(Written(TPlace::FaceWindow)), expected);
            // A restart: both windows read what the file holds.
            TToolForm* chara = OpenTracked(TPlace::CharaFaces);
            TToolForm* face = OpenTracked(TPlace::FaceWindow);
            EXPECT_EQ(Sorted(ShownNames(chara, TPlace::CharaFaces)), expected) << "the character window";
            EXPECT_EQ(Sorted(ShownNames(face, TPlace::FaceWindow)), expected) << "the face window";
            Close(chara);
            Close(face);
            EXPECT_EQ(Sorted(Written(TPlace::FaceWindow)), expected) << "written again by reading it";
        }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, FacesOfTwoWindowsTest,
    ::testing::Values(TWindowsCase{"OneInTheCharacterWindow", {{0, 1}}},
                      TWindowsCase{"OneInTheFaceWindow", {{1, 1}}},
                      TWindowsCase{"OneThenTwoInTheOther", {{0, 1}, {1, 2}}},
                      TWindowsCase{"TwoThenOneInTheOther", {{1, 2}, {0, 1}}},
                      TWindowsCase{"TakingTurns", {{1, 1}, {0, 1}, {1, 1}, {0, 1}}}),
    [](const ::testing::TestParamInfo<TWindowsCase>& Info) { return std::string(Info.param.Name); });

namespace {

// The other program: this test program started again with
// "add <place> <times>". It opens its window on the data folder's first
// character, says it is ready, waits until the test lets it go on, clicks
// 追加 Times and closes its window.
constexpr int ChildNotShown = 40;
constexpr int ChildOwes = 41;

int AddChild(const QStringList& Args)
{
    if (Args.size() != 3 || Args[0] != u"add"_s)
        return 42;
    TPlace place = TPlace::FaceWindow;
    for (const TPlace p : {TPlace::CharaFaces, TPlace::CharaCostumes, TPlace::FaceWindow})
        if (PlaceArg(p) == Args[1])
            place = p;
    FixAppFolderRoot();
    HostStartup();
    CharacterStartup();
    int code = 0;
    {
        QPointer<TToolForm> w = OpenAt(place);
        if (!w->isVisible())
            return ChildNotShown;
        test_child::TellTestReady();
        test_child::WaitForTest();
        ClickAdd(w, place, Args[2].toInt());
        w->close();
        ProcessDeferredDeletes();
        delete w.data();
        if (!OwedSaveFiles().isEmpty())
            code = ChildOwes;
    }
    CharacterShutdown();
    HostShutdown();
    return code;
}

struct TProgramsCase
{
    const char* Name;
    TPlace Here;  // the window of this program
    int HereAdds;
    TPlace There; // the other program's
    int ThereAdds;
    bool HereFirst;
};

void PrintTo(const TProgramsCase& Case, std::ostream* Os)
{
    *Os << Case.Name;
}

class NewEntriesOfTwoProgramsTest : public CharaWindowTest, public ::testing::WithParamInterface<TProgramsCase>
{
protected:
    void SetUp() override
    {
        CharaWindowTest::SetUp();
        ListCharas({WritePicture(Picture, u"a.psd"_s)});
    }
};

} // namespace

int RunTestChild(const QStringList& Args)
{
    return AddChild(Args);
}

// Two programs, each with a window open on one character: 追加 in one, then
// in the other. The file holds each added entry once, and a window opened
// afterwards shows them all.
TEST_P(NewEntriesOfTwoProgramsTest, EachAddedEntryIsInTheFileOnce)
{
    const TProgramsCase& c = GetParam();
    for (const TStart start : {TStart::NoFile, TStart::Emptied, TStart::OneNamed}) {
        SCOPED_TRACE(StartName(start));
        WriteStart(c.Here, start);
        TToolForm* here = OpenAt(c.Here);
        FWindows << here;
        const TWatchdog watchdog(CurrentTestName(), std::chrono::seconds(90));
        test_child::TTestChild other({QString::fromLatin1(test_child::ChildOption), u"add"_s, PlaceArg(c.There),
                                      QString::number(c.ThereAdds)},
                                     HomePath(u"stderr.txt"_s));
        ASSERT_TRUE(other.Started());
        ASSERT_TRUE(other.WaitReady()) << ReadFile(HomePath(u"stderr.txt"_s)).toStdString();
        if (c.HereFirst)
            ClickAdd(here, c.Here, c.HereAdds);
        other.GoOn();
        other.Wait();
        EXPECT_EQ(other.ExitCode(), 0) << ReadFile(HomePath(u"stderr.txt"_s)).toStdString();
        if (!c.HereFirst)
            ClickAdd(here, c.Here, c.HereAdds);
        Close(here);
        const QStringList expected = Expected(c.Here, start, c.HereAdds + c.ThereAdds);
        EXPECT_EQ(Sorted(Written(c.Here)), expected);
        TToolForm* again = OpenAt(c.Here);
        FWindows << again;
        EXPECT_EQ(Sorted(ShownNames(again, c.Here)), expected) << "a window opened afterwards";
        Close(again);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, NewEntriesOfTwoProgramsTest,
    ::testing::Values(
        TProgramsCase{"OneFaceThere", TPlace::CharaFaces, 0, TPlace::FaceWindow, 1, true},
        TProgramsCase{"OneFaceHereThenTwoThere", TPlace::CharaFaces, 1, TPlace::FaceWindow, 2, true},
        TProgramsCase{"TwoFacesThereThenOneHere", TPlace::CharaFaces, 1, TPlace::FaceWindow, 2, false},
        TProgramsCase{"OneFaceHereThenTwoInTheOthersCharacterWindow", TPlace::FaceWindow, 1, TPlace::CharaFaces, 2,
                      true},
        TProgramsCase{"OneCostumeHereThenTwoThere", TPlace::CharaCostumes, 1, TPlace::CharaCostumes, 2, true},
        TProgramsCase{"TwoCostumesThereThenOneHere", TPlace::CharaCostumes, 1, TPlace::CharaCostumes, 2, false}),
    [](const ::testing::TestParamInfo<TProgramsCase>& Info) { return std::string(Info.param.Name); });
