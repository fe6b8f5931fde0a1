// Beat-synchronised copies: the builder's beats and frames, the page's
// settings file, the command's failures, and the round trip through the
// simulated host.
#include "LipSyncGridDriver.h"
#include "controls/ListViewEditPluginDialog.h"
#include "controls/Startup.h"
#include "host/AviUtl2Plugin.h"
#include "music/FrameMusicAliasSync.h"
#include "music/song/SongData.h"
#include "support/AliasManagerFixture.h"
#include "support/DebugCapture.h"
#include "support/InjectedWriteFailure.h"
#include "support/SimHost.h"
#include "support/TestDialogRunner.h"
#include "support/TestWindow.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A template object with two effect sections, one of them with lines the
// reader must keep as they stand.
const char* const kTemplate = "[0]\r\nlayer=3\r\nframe=0,10,99\r\ngroup=7\r\n"
                              "[0.0]\r\neffect.name=図形\r\nサイズ=100\r\n色=ffffff\r\n"
                              "[0.1]\r\neffect.name=標準描画\r\nX=0.00\r\n合成モード=通常\r\n"
                              "[1]\r\nlayer=4\r\nframe=0,5\r\n[1.0]\r\neffect.name=second object\r\n";

class MusicAliasSyncTest : public AliasManagerTest
{
protected:
    void SetUp() override
    {
        AliasManagerTest::SetUp();
        // SetUp writes the template object under the test home and points the settings at it and
        // at track 1, so each test only has to describe its song and call Build.
        FTemplate = WriteFile(u"objects/beat.object"_s, kTemplate);
        FConfig.SetAliasSyncFile(FTemplate);
        FConfig.SetTrackIndex(1);
    }

public:
    // Tempo Tempo (µs per quarter) at tick 0 and one note on Track per start.
    void Song(double Tempo, const QList<double>& Starts, int Track = 1)
    {
        // Clearing first lets one test call Song twice without the second song's notes joining the
        // first.
        FSong.ClearSongLists();
        // At 480 ticks per quarter, the tempo at tick 0 alone fixes the beat length: 500000 µs per
        // quarter is a 0.5 s beat, 100000 a 0.1 s beat.
        FSong.Info()->SetDivision(480);
        FSong.Tempos()->AddTempo(0, Tempo, 480);
        for (const double s : Starts) {
            FSong.Notes()->AddNoteOn(Track, 60, 100, s);
            // Each note ends a quarter unit after it starts, so notes at different starts never
            // overlap and only the starts place the beats.
            FSong.Notes()->AddNoteOff(Track, 60, s + 0.25);
        }
        // The tracks are rebuilt after the note lists change, so the builder finds the notes under
        // Track.
        FSong.RebuildTracks();
    }
    // "start-end/group" of every copy.
    static QStringList Frames(const TALiasList& List)
    {
        QStringList out;
        for (const TALiasItem* a : List)
            out << u"%1-%2/%3"_s.arg(a->Frames().StartFrame()).arg(a->Frames().EndFrame()).arg(a->Group());
        return out;
    }

    QString FTemplate;
    TSongData FSong;
    TMusicAliasSync FConfig;
    TMusicAliasSyncBuilder FBuilder;
    TALiasList FAlias;
};

} // namespace

TEST_F(MusicAliasSyncTest, OneCopyPerBeatFromTheFirstToTheLastNote)
{
    // At a 0.5 s beat, notes at 1.0 and 2.0 s give beats at 1.0, 1.5 and 2.0 s, which are frames
    // 30, 45 and 60 at 30 frames a second. Each copy ends one frame before the next beat, and the
    // last lasts a full beat: 60 + 15 - 1 = 74.
    Song(500000, {1.0, 2.0});
    EXPECT_TRUE(FBuilder.Build(&FAlias, &FSong, &FConfig));
    EXPECT_EQ(Frames(FAlias), (QStringList{u"30-44/1"_s, u"45-59/1"_s, u"60-74/1"_s}));
    // A build that makes copies leaves LastError empty.
    EXPECT_EQ(FBuilder.LastError(), QString());

    // The whole text of a copy: the first object only, its layer, the
    // positions between first and last, and every section line unchanged.
    QStringList lines;
    // Copy 1 keeps the template's middle value 10 and takes 45 and 59 as its first and last
    // positions; group 7 becomes 1, and the template's second object [1] is not carried over.
    FAlias.Alias(1)->SaveToStrings(&lines, 0);
    EXPECT_EQ(lines, (QStringList{u"[0]"_s, u"layer=3"_s, u"frame=45,10,59"_s, u"group=1"_s, u"[0.0]"_s,
                                  u"effect.name=図形"_s, u"サイズ=100"_s, u"色=ffffff"_s, u"[0.1]"_s,
                                  u"effect.name=標準描画"_s, u"X=0.00"_s, u"合成モード=通常"_s}));
}

TEST_F(MusicAliasSyncTest, OnlyTheFirstTempoSpacesTheBeats)
{
    Song(500000, {1.0, 2.0});
    // If it were used, the second tempo would shorten the beat, yet the expected frames are those
    // of the one-tempo song.
    FSong.Tempos()->AddTempo(600, 250000, 480); // after the first note
    FBuilder.Build(&FAlias, &FSong, &FConfig);
    EXPECT_EQ(Frames(FAlias), (QStringList{u"30-44/1"_s, u"45-59/1"_s, u"60-74/1"_s}));
}

TEST_F(MusicAliasSyncTest, AtMost9999CopiesEachAtItsOwnBeatWithoutDrift)
{
    // 0.1 s beats over 1,000 s: 10,001 beats, of which 9,999 are made. Beat
    // i starts at frame 3i exactly; adding 0.1 s up 9,999 times would put
    // thousands of them one frame early.
    Song(100000, {0.0, 1000.0});
    FBuilder.Build(&FAlias, &FSong, &FConfig);
    // At a 0.1 s beat from 0 to 1000 s there are 10,001 beats, and the count is cut to
    // MaxAliasSyncCopies.
    ASSERT_EQ(FAlias.Count(), MaxAliasSyncCopies);
    int wrong = 0;
    // A 0.1 s beat at 30 frames a second is 3 frames, so copy i must span exactly 3i to 3i + 2;
    // any copy off by a frame is counted.
    for (int i = 0; i < FAlias.Count(); ++i)
        if (FAlias.Alias(i)->Frames().StartFrame() != 3 * i || FAlias.Alias(i)->Frames().EndFrame() != 3 * i + 2)
            ++wrong;
    EXPECT_EQ(wrong, 0);

    // 20,000 beats between the first and the last note.
    FAlias.Clear();
    // 9999.5 s at a 0.5 s beat is 19,999 steps, or 20,000 beats, again cut to 9999 copies.
    Song(500000, {0.0, 9999.5});
    FBuilder.Build(&FAlias, &FSong, &FConfig);
    EXPECT_EQ(FAlias.Count(), 9999);
}

TEST(MusicAliasSyncFrames, FrameNumbersAreTruncatedAndHeldAtTheIntRange)
{
    // SecondsToFrame divides Seconds by TickSec and truncates toward zero: 1.49 × 30 = 44.7 gives
    // 44, and -0.05 × 30 = -1.5 gives -1. A quotient outside int, such as 1e10 or 1 / 1e-300, is
    // held at the nearer int limit, and NaN gives 0.
    const struct
    {
        double Seconds;
        double TickSec;
        int Frame;
    } cases[] = {
        {1.0, 1.0 / 30, 30},
        {1.49, 1.0 / 30, 44},
        {-0.05, 1.0 / 30, -1},
        {1e10, 1.0, std::numeric_limits<int>::max()},
        {-1e10, 1.0, std::numeric_limits<int>::min()},
        {1.0, 1e-300, std::numeric_limits<int>::max()},
        {std::numeric_limits<double>::quiet_NaN(), 1.0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SecondsToFrame(c.Seconds, c.TickSec), c.Frame) << c.Seconds << " / " << c.TickSec;
}

TEST_F(MusicAliasSyncTest, FramesBeyondTheIntRangeAreHeldThere)
{
    // At 2^31 - 1 frames per second the second beat (0.5 s) lies past the
    // last int frame number: held there, and the end frame one below.
    TEditSimHost host;
    // The simulated host supplies the frame rate; here it is INT_MAX frames a second.
    host.Rate = std::numeric_limits<int>::max();
    Song(500000, {0.0, 2.0});
    FBuilder.Build(&FAlias, &FSong, &FConfig);
    // Notes at 0 and 2.0 s with a 0.5 s beat give beats at 0, 0.5, 1.0, 1.5 and 2.0 s: five
    // copies.
    ASSERT_EQ(FAlias.Count(), 5);
    EXPECT_EQ(FAlias.Alias(0)->Frames().StartFrame(), 0);
    // 0.5 × 2147483647 = 1073741823.5 truncates to 1073741823, so the first copy ends one frame
    // below that.
    EXPECT_EQ(FAlias.Alias(0)->Frames().EndFrame(), 1073741822);
    EXPECT_EQ(FAlias.Alias(1)->Frames().StartFrame(), 1073741823);
    // From 1.0 s on, every start is held at INT_MAX, and the last end, one below the held next
    // beat, is INT_MAX - 1.
    EXPECT_EQ(FAlias.Alias(4)->Frames().StartFrame(), std::numeric_limits<int>::max());
    EXPECT_EQ(FAlias.Alias(4)->Frames().EndFrame(), std::numeric_limits<int>::max() - 1);
}

TEST_F(MusicAliasSyncTest, ATemplateWithOnePositionKeepsStartAndEnd)
{
    // A frame line with a single value still gives each copy a start and an end.
    WriteFile(u"objects/beat.object"_s, "[0]\r\nlayer=1\r\nframe=5\r\n[0.0]\r\neffect.name=x\r\n");
    // Both notes at 1.0 s make a single beat, so a single copy of one full beat: frames 30 to 44.
    Song(500000, {1.0, 1.0});
    FBuilder.Build(&FAlias, &FSong, &FConfig);
    EXPECT_EQ(Frames(FAlias), QStringList{u"30-44/1"_s});
}

namespace {

// The page, shown over a project folder "p" in "Music", with a song of
// three beats on track 1.
class FrameMusicAliasSyncTest : public MusicAliasSyncTest
{
protected:
    void SetUp() override
    {
        MusicAliasSyncTest::SetUp();
        // The controls are started before the frame is made and stopped only after it is destroyed
        // in TearDown.
        ControlsStartup(TControlsDeliverable::Desktop);
        FMusic = HomePath(u"Music/"_s);
        ASSERT_TRUE(QDir().mkpath(FMusic + u"p"_s));
        FProject.SetFolderName(u"p"_s);
        Song(500000, {1.0, 2.0});
        FFrame = std::make_unique<TFrameMusicAliasSync>();
        FFrame->resize(400, 300);
        ASSERT_TRUE(ShowAndWait(FFrame.get()));
        // The settings file is written after the frame is shown but before ShowItem, which reads
        // it from the project folder "p" below FMusic; layer 5 comes from this file.
        WriteFile(u"Music/p/AliasSync.Ini"_s, "TrackIndex=1\r\nAliasSyncFile=" + FTemplate.toUtf8()
                                                   + "\r\nAliasSyncLayer=5\r\n");
        FFrame->ShowItem(FMusic, &FProject, &FSong);
    }
    void TearDown() override
    {
        // The host globals are reset so that a later test does not run in host mode after the host
        // test set them.
        GAviUtl2Plugin = false;
        EditHandle = nullptr;
        FFrame.reset();
        ControlsShutdown();
        MusicAliasSyncTest::TearDown();
    }

public:
    // Desktop runs write the copies to Temp.object in the application's Temp folder.
    QString TempFile() const { return GetAppFilePath(u"Temp"_s, u"Temp.object"_s); }
    QStringList GridCaptions() const
    {
        QStringList out;
        TListViewRTTI* g = FFrame->FPaneConfig->ListView();
        for (int i = 0; i < g->Items()->Count(); ++i)
            out << g->Items()->Item(i)->Caption();
        return out;
    }

    // Picks choice Index of row Row's drop-down, as a user does.
    void ChooseGridRow(int Row, int Index) { ChooseGridRowChoice(FFrame->FPaneConfig->ListView(), Row, Index); }

    QString FMusic;
    TMusicProjectItem FProject;
    std::unique_ptr<TFrameMusicAliasSync> FFrame;
};

} // namespace

TEST_F(FrameMusicAliasSyncTest, GridRowsAndTheSettingsFile)
{
    EXPECT_EQ(FFrame->btnExecute->text(), u"AviUtl2に反映"_s);
    EXPECT_EQ(FFrame->AliasSync()->AliasSyncLayer(), 5);
    TListViewRTTI* g = FFrame->FPaneConfig->ListView();
    // Four rows, checked one by one against the table below.
    EXPECT_EQ(g->Items()->Count(), 4);
    const struct
    {
        const char* Name;
        const char* Caption;
        const char* Hint;
        int Editor;
        int Choices;
        const char* LastChoice;
    } rows[] = {
        {"TrackIndex", "トラック", "同期トラックを設定", GEditIdComboBox, 100, "トラック 99"},
        {"SyncStyle", "同期モード", "同期の種類を設定", GEditIdComboBox, 1, "テンポ"},
        {"AliasSyncFile", "オブジェクト", "同期させるオブジェクトを設定", GEditIdOpenFileDialog, 0, ""},
        {"AliasSyncLayer", "配置レイヤー", "オブジェクト配置レイヤー", GEditIdComboBox, 100, "レイヤー 100"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Name);
        TListViewRowItem* row = g->GetRTTINames(QString::fromLatin1(r.Name));
        EXPECT_EQ(row->Caption(), QString::fromUtf8(r.Caption));
        EXPECT_EQ(row->Hint(), QString::fromUtf8(r.Hint));
        EXPECT_EQ(row->EditType(), r.Editor);
        EXPECT_EQ(row->ColorBack(), platform::TColor(0xF0CAA6));
        EXPECT_EQ(row->Strings().Count(), r.Choices);
        // The track row has 100 choices ending at "トラック 99", so a choice's index is the track
        // number. The layer row starts at "レイヤー 1", so choice i names layer i + 1.
        if (r.Choices) {
            EXPECT_EQ(row->Strings()[r.Choices - 1], QString::fromUtf8(r.LastChoice));
        }
    }
    EXPECT_EQ(g->GetRTTINames(u"AliasSyncLayer"_s)->Strings()[0], u"レイヤー 1"_s);

    // The file editor offers ".Object" files each time it is made.
    g->SelectClear();
    // Selecting the file row (row 2) and starting an edit in column 1 makes the open-file editor.
    g->Items()->Item(2)->SetSelected(true);
    g->setFocus();
    g->EditBegin(1);
    QApplication::processEvents();
    // The editor being shown is reached through the global plugin list by its id.
    auto* editor = static_cast<TListViewEditOpenFileDialog*>(GEditPluginList->Items(GEditIdOpenFileDialog)->Instance());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->OpenDialog()->Filter(), u"エリアスファイル (*.Object);;すべてのファイル (*)"_s);
    EXPECT_EQ(editor->OpenDialog()->DefaultExt(), u"Object"_s);

    // An edit is saved at once.
    QTest::keyClick(editor->Frame(), Qt::Key_Escape);
    // Setting the value directly and then raising OnDataChange saves it as a grid edit would. The
    // file starts with U+FEFF and lists all six keys with CRLF endings, Caption and Hint empty.
    FFrame->AliasSync()->SetAliasSyncLayer(9);
    g->OnDataChange(g);
    EXPECT_EQ(ReadFile(FMusic + u"p/AliasSync.Ini"_s),
              u"\uFEFFTrackIndex=1\r\nSyncStyle=0\r\nAliasSyncFile=%1\r\nAliasSyncLayer=9\r\nCaption=\r\nHint=\r\n"_s.arg(FTemplate)
                  .toUtf8());

    // A project without a file starts from the defaults.
    TMusicProjectItem other;
    other.SetFolderName(u"q"_s);
    FFrame->ShowItem(FMusic, &other, &FSong);
    // Project "q" has no AliasSync.Ini, so the layer, the track and the file all read their
    // defaults.
    EXPECT_EQ(FFrame->AliasSync()->AliasSyncLayer(), 0);
    EXPECT_EQ(FFrame->AliasSync()->TrackIndex(), 0);
    EXPECT_EQ(FFrame->AliasSync()->AliasSyncFile(), QString());
}

// A layer chosen while the project folder cannot be written (a read-only
// disk): the page says which file and why, the choice stays, and the next
// change, once the folder can be written, saves it as well.
TEST_F(FrameMusicAliasSyncTest, AGridChangeThatCannotBeSavedIsShownAndTheNextSaveWritesIt)
{
    const QString file = FMusic + u"p/AliasSync.Ini"_s;
    const QByteArray before = ReadFile(file);
    TTestDialogRunner runner;
    {
        // The injected EROFS failure covers writes below FMusic only while this block lasts.
        const TInjectedWriteFailure readOnly(EROFS, FMusic);
        ChooseGridRow(3, 8);
    }
    // One message names the file and the reason.
    EXPECT_EQ(runner.Messages, QStringList{u"保存できませんでした。\n"_s + file + u"\n読み取り専用のディスクです"_s});
    const int layer = FFrame->AliasSync()->AliasSyncLayer();
    // The new layer stays in memory although it was not saved, and the file keeps its old bytes.
    EXPECT_NE(layer, 5);
    EXPECT_EQ(ReadFile(file), before);

    // With the failure gone, a change to another row saves the whole settings, the earlier layer
    // included, and shows no new message.
    ChooseGridRow(0, 2);
    EXPECT_EQ(runner.Messages.size(), 1);
    EXPECT_TRUE(ReadFile(file).contains("AliasSyncLayer=" + QByteArray::number(layer) + "\r\n"))
        << ReadFile(file).toStdString();
}

TEST_F(FrameMusicAliasSyncTest, WithoutCopiesNothingIsWrittenAndTheStatusSaysWhy)
{
    const struct
    {
        const char* Name;
        std::function<void(FrameMusicAliasSyncTest&)> Spoil;
        const char* Status;
    } cases[] = {
        {"missing template", [](FrameMusicAliasSyncTest& t) { QFile::remove(t.FTemplate); },
         "同期させるオブジェクトのファイルがありません"},
        {"no template chosen", [](FrameMusicAliasSyncTest& t) { t.FFrame->AliasSync()->SetAliasSyncFile(QString()); },
         "同期させるオブジェクトのファイルがありません"},
        {"empty template", [](FrameMusicAliasSyncTest& t) { t.WriteFile(u"objects/beat.object"_s, "layer=1\r\n"); },
         "オブジェクトのファイルにオブジェクトがありません"},
        {"no frame line",
         [](FrameMusicAliasSyncTest& t) {
             t.WriteFile(u"objects/beat.object"_s, "[0]\r\nlayer=1\r\n[0.0]\r\neffect.name=x\r\n");
         },
         "オブジェクトにフレーム位置がありません"},
        {"no tempo", [](FrameMusicAliasSyncTest& t) { t.FSong.Tempos()->Clear(); }, "曲にテンポがありません"},
        {"tempo 0",
         [](FrameMusicAliasSyncTest& t) { t.FSong.Tempos()->GetTempos(0)->SetTempo(0); },
         "曲にテンポがありません"},
        {"negative tempo",
         [](FrameMusicAliasSyncTest& t) { t.FSong.Tempos()->GetTempos(0)->SetTempo(-500000); },
         "曲にテンポがありません"},
        {"missing track", [](FrameMusicAliasSyncTest& t) { t.FFrame->AliasSync()->SetTrackIndex(4); },
         "曲にトラック 4 がありません"},
        {"empty track",
         [](FrameMusicAliasSyncTest& t) {
             t.FSong.Tracks()->AddTrackName(6, u"empty"_s);
             t.FFrame->AliasSync()->SetTrackIndex(6);
         },
         "トラック 6 にノートがありません"},
        {"other sync style", [](FrameMusicAliasSyncTest& t) { t.FFrame->AliasSync()->SetSyncStyle(1); },
         "この同期モードではコピーを作りません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from a song, a template and settings that build copies, and it removes
        // Temp.object so that a file left over cannot satisfy the check below.
        Song(500000, {1.0, 2.0});
        WriteFile(u"objects/beat.object"_s, kTemplate);
        FFrame->ShowItem(FMusic, &FProject, &FSong);
        QFile::remove(TempFile());
        c.Spoil(*this);
        // The debug output is captured so that the single line naming the reason can be compared.
        TDebugOutputCapture debug;
        FFrame->btnExecuteClick();
        EXPECT_EQ(FFrame->Alias()->Count(), 0);
        EXPECT_FALSE(QFile::exists(TempFile()));
        // The status line is the prefix followed by the case's reason.
        EXPECT_EQ(FFrame->LabelStatus->text(), u"反映できません："_s + QString::fromUtf8(c.Status));
        EXPECT_TRUE(FFrame->LabelStatus->isVisible());
        EXPECT_EQ(debug.Lines, QStringList{u"beat copies: none built: "_s + QString::fromUtf8(c.Status)});
    }
    // A run that builds copies clears the status line.
    Song(500000, {1.0, 2.0});
    FFrame->ShowItem(FMusic, &FProject, &FSong);
    // A real click on the button, as opposed to the direct call used above.
    QTest::mouseClick(FFrame->btnExecute, Qt::LeftButton);
    EXPECT_TRUE(FFrame->LabelStatus->isHidden());
    EXPECT_EQ(FFrame->Alias()->Count(), 3);
}

TEST_F(FrameMusicAliasSyncTest, DesktopWritesTheCopiesToTempObject)
{
    QTest::mouseClick(FFrame->btnExecute, Qt::LeftButton);
    const QByteArray text = ReadFile(TempFile());
    // The desktop file is written without the UTF-8 byte order mark.
    EXPECT_FALSE(text.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(text.startsWith("[0]\r\nlayer=3\r\nframe=30,10,44\r\ngroup=1\r\n[0.0]\r\neffect.name=図形\r\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("[2]\r\nlayer=3\r\nframe=60,10,74\r\ngroup=1\r\n")) << text.toStdString();
    // Only the template's first object is copied, so the text of object [1] is absent.
    EXPECT_FALSE(text.contains("second object"));
}

TEST_F(FrameMusicAliasSyncTest, TwoPressesInTheHostLeaveOneSetOfCopies)
{
    TEditSimHost host;
    // With the simulated host present and GAviUtl2Plugin set, a press places objects in the host
    // in addition to writing Temp.object.
    GAviUtl2Plugin = true;
    // Someone else's object on the same layer, after the copies.
    const ObjectHandle foreign = host.AddObject(5, 200, 300);

    QTest::mouseClick(FFrame->btnExecute, Qt::LeftButton);
    // Three copies plus the foreign object.
    EXPECT_EQ(host.ObjectCount(), 4);
    QStringList creates = host.Log.filter(u"create_object_from_alias"_s);
    ASSERT_EQ(creates.size(), 3);
    // Each create call ends with the layer from the settings (5) and the copy's start and end. The
    // copy's text also says layer=5, not the template's 3.
    EXPECT_TRUE(creates[0].endsWith(u", 5, 30, 44)"_s)) << creates[0].toStdString();
    EXPECT_TRUE(creates[0].contains(u"[0]\r\nlayer=5\r\nframe=30,10,44\r\ngroup=1\r\n[0.0]"_s));
    EXPECT_TRUE(creates[2].endsWith(u", 5, 60, 74)"_s)) << creates[2].toStdString();
    EXPECT_TRUE(QFile::exists(TempFile()));

    // The log is cleared so that the second press's calls are looked at alone.
    host.Log.clear();
    TDebugOutputCapture debug;
    QTest::mouseClick(FFrame->btnExecute, Qt::LeftButton);
    // The second press deletes each copy of the first press, named by its layer and start frame.
    EXPECT_EQ(debug.Lines, (QStringList{u"Delete Obj: Layer=5 Start=30"_s, u"Delete Obj: Layer=5 Start=45"_s,
                                        u"Delete Obj: Layer=5 Start=60"_s}));
    // Every deletion comes before the first new object.
    const QString firstCreate = host.Log.filter(u"create_object_from_alias"_s).value(0);
    const qsizetype created = host.Log.indexOf(firstCreate);
    qsizetype lastDelete = -1;
    // The index of the last delete call, which must come before the index of the first create
    // call.
    for (qsizetype i = 0; i < host.Log.size(); ++i)
        if (host.Log[i].startsWith(u"delete_object"))
            lastDelete = i;
    EXPECT_EQ(host.Log.filter(u"delete_object"_s).size(), 3);
    EXPECT_LT(lastDelete, created);
    EXPECT_EQ(host.ObjectCount(), 4);
    ASSERT_NE(host.Object(foreign), nullptr);

    QStringList placed;
    // Handles 1 to 10 cover every object made here: the foreign one and two sets of three copies.
    for (int id = 1; id <= 10; ++id)
        if (const TSimHost::TObject* o = host.Object(host.HandleOf(id)))
            placed << u"%1:%2-%3"_s.arg(o->Layer).arg(o->Start).arg(o->End);
    EXPECT_EQ(placed, (QStringList{u"5:200-300"_s, u"5:30-44"_s, u"5:45-59"_s, u"5:60-74"_s}));

    // A press that builds nothing still removes the last copies.
    FFrame->AliasSync()->SetTrackIndex(9);
    QTest::mouseClick(FFrame->btnExecute, Qt::LeftButton);
    EXPECT_EQ(host.ObjectCount(), 1);
}
