// Placing dialogue lines in the simulated host, the drag's alias file, the
// display object, and the text of lines already placed.
#include "dialogue/SerifAviUtl2.h"
#include "support/AliasManagerFixture.h"
#include "support/SimHost.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class SerifPlacement : public AliasManagerTest
{
protected:
    void SetUp() override
    {
        AliasManagerTest::SetUp();
        FHost = std::make_unique<TSimHost>();
        FHost->CursorFrame = 100;
        EditHandle = FHost->Handle();

        TSerifCharaItem* a = FCast.AddChara(u"春野"_s);
        a->FLayerSerif = 4;
        a->FLayerWave = 5;
        a->FVolume = 80;
        a->FPan = -20;
        TSerifCharaItem* b = FCast.AddChara(u"Quill"_s);
        b->FLayerSerif = 2;
        b->FLayerWave = 3;
    }
    void TearDown() override
    {
        EditHandle = nullptr;
        FHost.reset();
        AliasManagerTest::TearDown();
    }

public:
    TSerifSceneMsgItem* AddLine(const QString& Chara, const QString& Voice, double Seconds)
    {
        TSerifSceneMsgItem* line = FLines.AddNew();
        line->FChara = Chara;
        line->FVoice = Voice;
        line->FWaveLength = Seconds;
        line->FFileNameWave = QStringLiteral("%1.wav").arg(FLines.Count());
        line->FLayer = -9;
        line->FFrameStart = -9;
        line->FSceneId = 7;
        FPicked.Add(line);
        return line;
    }
    QString Send(bool Direct) { return SendSerifToAviUtl2(u"/p/proj/"_s, &FPicked, &FCast, &FConfig, Direct); }
    // "layer,start,scene,placed" of every line.
    QStringList Marks() const
    {
        QStringList marks;
        for (const TSerifSceneMsgItem* l : FLines)
            marks << QStringLiteral("%1,%2,%3,%4").arg(l->FLayer).arg(l->FFrameStart).arg(l->FSceneId).arg(l->FIsOutput);
        return marks;
    }
    QStringList CreateCalls() const { return FHost->Log.filter(u"create_object_from_alias"_s); }

    std::unique_ptr<TSimHost> FHost;
    TSerifCharaList FCast;
    TSerifConfigItem FConfig;
    TSerifSceneMsgList FLines;
    TSerifSceneMsgListEx FPicked;
};

} // namespace

TEST_F(SerifPlacement, TwoLinesAtThirtyFramesPerSecondFollowTheCursor)
{
    AddLine(u"春野"_s, u"おはよう\r\nございます"_s, 2.0);
    AddLine(u"quill"_s, u"Hi"_s, 2.0);

    EXPECT_EQ(Send(true), QString());
    ASSERT_EQ(CreateCalls().size(), 1) << FHost->Log.join(u"\n"_s).toStdString();
    ASSERT_EQ(FHost->ObjectCount(), 1);
    const TSimHost::TObject* o = FHost->Object(FHost->HandleOf(1));
    EXPECT_EQ(o->Layer, 2) << "the lowest layer used";
    EXPECT_EQ(o->Start, 101);
    EXPECT_EQ(o->End, 101);
    EXPECT_EQ(o->Alias, Crlf(R"(
[0]
layer=5
frame=101,161
group=1
[0.0]
effect.name=音声ファイル
再生位置=0.000,2.000,再生範囲,0
再生速度=100.00
ファイル=/p/proj/1.wav
トラック=0
ループ再生=0
[0.1]
effect.name=音声再生
音量=80.00
左右=-20.00
[1]
layer=4
frame=101,161
group=1
[1.0]
effect.name=セリフ入力@Quillmar_Script
セリフ=おはよう\nございます
[1.1]
effect.name=標準描画
X=0.00
Y=0.00
Z=0.00
中心X=0.00
中心Y=0.00
中心Z=0.00
X軸回転=0.00
Y軸回転=0.00
Z軸回転=0.00
拡大率=0.00
縦横比=0.000
透明度=0.00
合成モード=通常モード
[2]
layer=3
frame=164,224
group=1
[2.0]
effect.name=音声ファイル
再生位置=0.000,2.000,再生範囲,0
再生速度=100.00
ファイル=/p/proj/2.wav
トラック=0
ループ再生=0
[2.1]
effect.name=音声再生
音量=100.00
左右=0.00
[3]
layer=2
frame=164,224
group=1
[3.0]
effect.name=セリフ入力@Quillmar_Script
セリフ=Hi
[3.1]
effect.name=標準描画
X=0.00
Y=0.00
Z=0.00
中心X=0.00
中心Y=0.00
中心Z=0.00
X軸回転=0.00
Y軸回転=0.00
Z軸回転=0.00
拡大率=0.00
縦横比=0.000
透明度=0.00
合成モード=通常モード
)"));
    EXPECT_EQ(FHost->CursorFrame, 227);
    EXPECT_EQ(Marks(), (QStringList{u"4,101,0,1"_s, u"2,164,0,1"_s}));

    // Placing again places again, from the new cursor, and overwrites the marks.
    Send(true);
    EXPECT_EQ(FHost->ObjectCount(), 2);
    EXPECT_EQ(Marks(), (QStringList{u"4,228,0,1"_s, u"2,291,0,1"_s}));
}

TEST_F(SerifPlacement, LinesWithoutCastAreSkippedAndZeroLengthsStay)
{
    FConfig.FSecStart = 0.1; // 3 frames before each line
    FConfig.FSecEnd = 0;
    AddLine(u"誰か"_s, u"skipped"_s, 2.0);
    AddLine(u"春 野"_s, u"silent"_s, 0);
    AddLine(u"Quill"_s, u"short"_s, 0.5);

    Send(true);
    ASSERT_EQ(FHost->ObjectCount(), 1);
    const QString alias = FHost->Object(FHost->HandleOf(1))->Alias;
    const QStringList frames = alias.split(u"\r\n"_s).filter(u"frame="_s);
    EXPECT_EQ(frames, (QStringList{u"frame=104,104"_s, u"frame=104,104"_s, u"frame=108,123"_s, u"frame=108,123"_s}));
    EXPECT_FALSE(alias.contains(u"skipped"_s));
    EXPECT_EQ(FHost->CursorFrame, 124);
    EXPECT_EQ(Marks(), (QStringList{u"-9,-9,7,0"_s, u"4,104,0,1"_s, u"2,108,0,1"_s}));
}

// A line is marked placed only when the host created its objects: a host
// that refuses the insertion, one that runs no edit callback and no host at
// all (the desktop program) leave it unmarked and the cursor where it was.
// The drag road marks nothing either: the user may never drop the file.
TEST_F(SerifPlacement, OnlyLinesTheHostCreatedAreMarkedPlaced)
{
    AddLine(u"春野"_s, u"one"_s, 1.0);
    const QStringList unmarked{u"-9,-9,7,0"_s};
    TSerifSceneMsgItem* line = FLines.GetMsgs(0);
    const auto unmark = [&] {
        line->FLayer = -9;
        line->FFrameStart = -9;
        line->FSceneId = 7;
        line->FIsOutput = false;
    };
    struct TCase
    {
        const char* Host;
        std::function<void()> Set;
        int CreateCalls;
    };
    const TCase refusing[] = {
        {"refuses the insertion", [&] { FHost->RefuseCreate = true; }, 1},
        {"runs no edit callback", [&] { FHost->SkipCallback = true; }, 0},
        {"is absent", [&] { EditHandle = nullptr; }, 0},
    };
    for (const TCase& c : refusing) {
        SCOPED_TRACE(c.Host);
        unmark();
        FHost->RefuseCreate = false;
        FHost->SkipCallback = false;
        EditHandle = FHost->Handle();
        FHost->Log.clear();
        c.Set();
        EXPECT_EQ(Send(true), QString());
        EXPECT_EQ(CreateCalls().size(), c.CreateCalls);
        EXPECT_EQ(FHost->ObjectCount(), 0);
        EXPECT_EQ(Marks(), unmarked);
        EXPECT_EQ(FHost->CursorFrame, 100);
    }
    FHost->RefuseCreate = false;
    FHost->SkipCallback = false;
    EditHandle = FHost->Handle();

    // The drag road saves the alias file and answers its path; nothing is
    // placed yet, nor is the host asked to create anything.
    FHost->Log.clear();
    const QString file = Send(false);
    EXPECT_EQ(file, GetAppFolderRoot() + u"Temp/Temp.object"_s);
    EXPECT_EQ(file, AliasManager->FileName());
    EXPECT_TRUE(QString::fromUtf8(SavedBytes()).startsWith(u"[0]\r\nlayer=5\r\nframe=101,131\r\n"_s));
    EXPECT_TRUE(CreateCalls().isEmpty());
    EXPECT_EQ(FHost->CursorFrame, 100);
    EXPECT_EQ(Marks(), unmarked);

    // A host that creates the objects: the line is marked where it went.
    EXPECT_EQ(Send(true), QString());
    EXPECT_EQ(FHost->ObjectCount(), 1);
    EXPECT_EQ(Marks(), QStringList{u"4,101,0,1"_s});
}

TEST_F(SerifPlacement, NoLineWithACastEntryCallsNoHost)
{
    AddLine(u"誰か"_s, u"a"_s, 1.0);
    FHost->Log.clear();
    Send(true);
    EXPECT_TRUE(CreateCalls().isEmpty()) << FHost->Log.join(u"\n"_s).toStdString();
    EXPECT_EQ(FHost->CursorFrame, 100);
    EXPECT_EQ(FHost->ObjectCount(), 0);
}

TEST_F(SerifPlacement, DisplayObjectLastsFiveSeconds)
{
    AliasManager->SetObjectName(u"named"_s);
    const QString file = BuildSerifViewAlias(7);
    EXPECT_EQ(file, AliasManager->FileName());
    const QString text = QString::fromUtf8(SavedBytes());
    EXPECT_TRUE(text.startsWith(u"[0]\r\nlayer=2\r\nframe=0,150\r\n[0.0]\r\neffect.name=テキスト\r\n"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"local layer=7\\n"_s));
    EXPECT_EQ(AliasManager->ObjectName(), QString());

    FHost->Rate = 24;
    BuildSerifViewAlias(1);
    EXPECT_TRUE(QString::fromUtf8(SavedBytes()).contains(u"frame=0,120\r\n"_s));
}

TEST_F(SerifPlacement, TextOfPlacedLines)
{
    const ObjectHandle obj = FHost->AddObject(4, 101, 161);
    FHost->SetItem(obj, kSerifInputEffect, kSerifInputItem, u"前\\nの"_s);
    FHost->AddObject(6, 0, 50); // an object without the dialogue item

    TSerifSceneMsgItem line;
    line.FLayer = 4;
    line.FFrameStart = 101;
    EXPECT_TRUE(SerifObjectExists(&line));
    EXPECT_EQ(GetSerifObjectText(4, 101), u"前\\nの"_s);
    EXPECT_TRUE(SetSerifObjectText(4, 130, u"新しい"_s));
    EXPECT_EQ(FHost->Item(obj, kSerifInputEffect, kSerifInputItem), std::optional<QString>(u"新しい"_s));

    // The host refuses an item the object lacks; the answer says so.
    EXPECT_FALSE(SetSerifObjectText(6, 10, u"x"_s));
    EXPECT_EQ(GetSerifObjectText(6, 10), QString());

    // No object there.
    line.FFrameStart = 200;
    EXPECT_FALSE(SerifObjectExists(&line));
    EXPECT_FALSE(SetSerifObjectText(4, 200, u"x"_s));
    EXPECT_EQ(GetSerifObjectText(4, 200), QString());

    // No host.
    EditHandle = nullptr;
    line.FFrameStart = 101;
    EXPECT_FALSE(SerifObjectExists(&line));
    EXPECT_FALSE(SetSerifObjectText(4, 101, u"x"_s));
    EXPECT_EQ(GetSerifObjectText(4, 101), QString());
}

namespace {

constexpr int IntMax = std::numeric_limits<int>::max();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct THugePlacement
{
    const char* Name;
    int Cursor;
    double SecStart;
    double SecEnd;
    std::vector<double> Lengths;
    QStringList Frames; // "start,end" of each line's objects
    int CursorAfter;
};

} // namespace

// Gaps from the settings and lengths from damaged WAV headers may be huge, not
// numbers or negative: placing never wraps round to negative frames. Every
// object starts at or after the insertion frame, ends no earlier than it
// starts, lines follow each other, and the cursor ends past them (at the last
// frame when they reach it).
TEST_F(SerifPlacement, HugeGapsAndLengthsStayInTheFrameRange)
{
    const QString last = QString::number(IntMax);
    const std::vector<THugePlacement> cases{
        {"start gap of 1e9 s", 100, 1e9, 0, {2.0}, {last + u","_s + last}, IntMax},
        {"end gap of 1e9 s", 100, 0, 1e9, {2.0, 2.0}, {u"101,161"_s, last + u","_s + last}, IntMax},
        {"length of 1e9 s", 100, 0, 0, {1e9, 2.0}, {u"101,"_s + last, last + u","_s + last}, IntMax},
        {"start gap at the int range", 100, IntMax / 30.0, 0, {2.0}, {last + u","_s + last}, IntMax},
        {"NaN length", 100, 0, 0, {NaN, 2.0}, {u"101,101"_s, u"102,162"_s}, 163},
        {"infinite length", 100, 0, 0, {Inf, 2.0}, {u"101,"_s + last, last + u","_s + last}, IntMax},
        {"negative infinite length", 100, 0, 0, {-Inf}, {u"101,101"_s}, 102},
        {"negative gaps", 100, -10, -10, {2.0, 2.0}, {u"101,161"_s, u"162,222"_s}, 223},
        {"NaN gaps", 100, NaN, NaN, {2.0}, {u"101,161"_s}, 162},
        {"cursor near the last frame", IntMax - 100, 0, 0, {2.0, 2.0},
         {QString::number(IntMax - 99) + u","_s + QString::number(IntMax - 39), QString::number(IntMax - 38) + u","_s + last},
         IntMax},
        {"cursor on the last frame", IntMax, 0, 0, {2.0}, {last + u","_s + last}, IntMax},
    };
    for (const THugePlacement& c : cases) {
        SCOPED_TRACE(c.Name);
        FLines.Clear();
        FPicked.Clear();
        FHost->CursorFrame = c.Cursor;
        FConfig.FSecStart = c.SecStart;
        FConfig.FSecEnd = c.SecEnd;
        for (double length : c.Lengths)
            AddLine(u"春野"_s, u"line"_s, length);
        const int objects = FHost->ObjectCount();

        Send(true);
        ASSERT_EQ(FHost->ObjectCount(), objects + 1);
        const TSimHost::TObject* o = FHost->Object(FHost->HandleOf(objects + 1));
        const int insert = c.Cursor == IntMax ? IntMax : c.Cursor + 1;
        EXPECT_EQ(o->Start, insert);

        QStringList frames;
        int previousEnd = insert;
        for (QString line : o->Alias.split(u"\r\n"_s).filter(u"frame="_s)) {
            line.remove(u"frame="_s);
            const int start = line.section(u',', 0, 0).toInt();
            const int end = line.section(u',', 1, 1).toInt();
            EXPECT_GE(start, previousEnd) << line.toStdString();
            EXPECT_GE(end, start) << line.toStdString();
            EXPECT_LE(end, FHost->CursorFrame) << line.toStdString();
            previousEnd = start;
            frames << line;
        }
        // The audio and the text object of a line share their frames.
        QStringList expected;
        for (const QString& f : c.Frames)
            expected << f << f;
        EXPECT_EQ(frames, expected);
        EXPECT_EQ(FHost->CursorFrame, c.CursorAfter);
    }
}
