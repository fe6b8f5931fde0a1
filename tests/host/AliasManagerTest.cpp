// The global alias builder and the object kinds that need no tool model
// beyond small stand-ins; the kinds over real tool models are tested in
// the tool libraries.
#include "host/AliasFilters.h"
#include "host/AliasManager.h"
#include "host/Startup.h"
#include "persistence/Persistent.h"
#include "support/AliasManagerFixture.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Lip-sync source whose only behaviour is reporting Track as its track index. The song test
// attaches it to check that an attached source adds a track row to the song section.
class TFakeLipSync : public IAliasMusicLipSync
{
public:
    // The golden song text expects this value back as "トラック=3".
    qint32 Track = 3;
    qint32 TrackIndex() const override { return Track; }
};

} // namespace

// ---------------------------------------------------------------------------
// Start-up, construction, Clear

TEST_F(AliasManagerTest, StartupCreatesTheBuilderOverTheQuillmarDataFolder)
{
    // The fixture has already run start-up, so the global builder exists before the body starts.
    // Calling HostStartup again must keep that same pointer rather than build a second one.
    ASSERT_NE(AliasManager, nullptr);
    TAliasManager* first = AliasManager;
    HostStartup();
    EXPECT_EQ(AliasManager, first) << "one builder per process";

    // The data folder root ends in "/Quillmar/" and lies inside the fixture's temporary home.
    // Start-up creates its Temp subfolder, and the builder's default file is Temp/Temp.object,
    // with no object name and no objects.
    const QString root = GetAppFolderRoot();
    EXPECT_TRUE(root.endsWith(u"/Quillmar/"_s)) << root.toStdString();
    EXPECT_TRUE(root.startsWith(Home())) << "inside the temporary home";
    EXPECT_TRUE(QFileInfo(root + u"Temp"_s).isDir());
    EXPECT_EQ(AliasManager->FileName(), root + u"Temp/Temp.object"_s);
    EXPECT_EQ(AliasManager->ObjectName(), QString());
    EXPECT_EQ(AliasManager->Count(), 0);

    // Shutdown frees the builder and sets the global pointer back to null.
    HostShutdown();
    EXPECT_EQ(AliasManager, nullptr);
}

// Clear deletes the objects themselves, which is why the QPointers become null. It also empties
// the string list that SaveToText filled, but it keeps the object name and the file name.
TEST_F(AliasManagerTest, ClearFreesTheObjectsAndKeepsNameAndFile)
{
    TAliasManager& m = *AliasManager;
    QPointer<TAliasManagerObjectItem> audio = m.AddAudio();
    QPointer<TAliasManagerObjectItem> song = m.AddSong();
    m.SetObjectName(u"A"_s);
    m.SetFileName(HomePath(u"x.object"_s));
    // Fills the string list, so that the check below can show Clear empties it.
    m.SaveToText();

    m.Clear();
    EXPECT_EQ(m.Count(), 0);
    EXPECT_TRUE(audio.isNull());
    EXPECT_TRUE(song.isNull());
    EXPECT_TRUE(m.Strings().Strings().isEmpty());
    EXPECT_EQ(m.ObjectName(), u"A"_s);
    EXPECT_EQ(m.FileName(), HomePath(u"x.object"_s));
}

// Each Add call appends one object of its own class at the end of the list. Every kind starts with
// the base defaults: layer 2, frames 30 to 110, group 0, no positions and no filters.
TEST_F(AliasManagerTest, EveryAddAppendsAnObjectOfItsKindWithTheBaseDefaults)
{
    TAliasManager& m = *AliasManager;
    const QList<TAliasManagerObjectItem*> added = {m.AddBase(),  m.AddPSD(),     m.AddDress(),   m.AddFace(),
                                                   m.AddAudio(), m.AddSerifIn(), m.AddSerifOut(), m.AddSound(),
                                                   m.AddPicture(), m.AddSong(),  m.AddVideoFile()};
    // Class names in the same order as the added list, so SCOPED_TRACE names the failing kind.
    const char* kinds[] = {"TAliasManagerInputBase",        "TAliasManagerObjectPsd",        "TAliasManagerScriptDress",
                           "TAliasManagerScriptFace",       "TAliasManagerNormalAudio",      "TAliasManagerScriptSerifInput",
                           "TAliasManagerScriptSerifOutput", "TAliasManagerObjectSound",      "TAliasManagerObjectPicture",
                           "TAliasManagerScriptSong",       "TAliasManagerObjectVideoFile"};
    ASSERT_EQ(m.Count(), added.size());
    for (int i = 0; i < m.Count(); ++i) {
        SCOPED_TRACE(kinds[i]);
        EXPECT_EQ(m.Objects(i), added[i]) << "in the order added";
        EXPECT_STREQ(added[i]->metaObject()->className(), kinds[i]);
        EXPECT_EQ(added[i]->Layer(), 2);
        EXPECT_EQ(added[i]->FrameStart(), 30);
        EXPECT_EQ(added[i]->FrameEnd(), 110);
        EXPECT_EQ(added[i]->Group(), 0);
        EXPECT_EQ(added[i]->Positions().Count(), 0);
        EXPECT_TRUE(added[i]->Filters().isEmpty());
    }
}

// ---------------------------------------------------------------------------
// Golden texts of the kinds

TEST_F(AliasManagerTest, PlainAudioWithNothingSet)
{
    // An untouched audio object writes two sections, a file section and a playback section. Its
    // numbers are fixed point with three decimals for positions and two for the rest; the file
    // name is written empty.
    AliasManager->AddAudio();
    EXPECT_EQ(AliasManager->SaveToText(), Crlf(R"(
[0]
layer=2
frame=30,110
[0.0]
effect.name=音声ファイル
再生位置=0.000,0.000,再生範囲,0
再生速度=100.00
ファイル=
トラック=0
ループ再生=0
[0.1]
effect.name=音声再生
音量=100.00
左右=0.00
)"));
}

// SaveToAlias writes to the builder's file name, and SavedBytes reads that file back. Worked
// values: start 1.5 becomes "1.500", volume 80 becomes "80.00" and pan -20 becomes "-20.00".
// Backslashes in the path are written unchanged.
TEST_F(AliasManagerTest, PlainAudioGoldenFile)
{
    TAliasManagerNormalAudio* a = AliasManager->AddAudio();
    a->SetLayer(3);
    a->SetFrameStart(10);
    a->SetFrameEnd(100);
    a->SetFileName(u"C:\\声\\001.wav"_s);
    a->SetStartPos(1.5);
    a->SetEndPos(3.25);
    a->SetVolume(80);
    a->SetPan(-20);
    AliasManager->SaveToAlias();
    EXPECT_EQ(SavedBytes(), Crlf(R"(
[0]
layer=3
frame=10,100
[0.0]
effect.name=音声ファイル
再生位置=1.500,3.250,再生範囲,0
再生速度=100.00
ファイル=C:\声\001.wav
トラック=0
ループ再生=0
[0.1]
effect.name=音声再生
音量=80.00
左右=-20.00
)").toUtf8()) << "UTF-8 without byte-order mark, CR LF after every line";
}

// The CR LF in the dialogue becomes a literal \n, while the quotes and backslash are written
// unchanged. The drawing section here has zoom 0.00, unlike the 100.00 of the dialogue display
// kind.
TEST_F(AliasManagerTest, DialogueInputGoldenFile)
{
    TAliasManagerScriptSerifInput* s = AliasManager->AddSerifIn();
    s->SetLayer(4);
    s->SetFrameStart(0);
    s->SetFrameEnd(45);
    s->SetSerif(u"一行目\r\n\"二行目\" C:\\x"_s);
    AliasManager->SaveToAlias();
    EXPECT_EQ(SavedBytes(), Crlf(R"(
[0]
layer=4
frame=0,45
[0.0]
effect.name=セリフ入力@Quillmar_Script
セリフ=一行目\n"二行目" C:\x
[0.1]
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
)").toUtf8());
}

// SetLayerView changes only the layer named inside the script text ("local layer=5"); the object's
// own layer line stays 2. The raw-string delimiter A is needed because the script text contains
// `")`.
TEST_F(AliasManagerTest, DialogueDisplayGoldenFile)
{
    AliasManager->AddSerifOut()->SetLayerView(5);
    AliasManager->SaveToAlias();
    EXPECT_EQ(SavedBytes(), Crlf(R"A(
[0]
layer=2
frame=30,110
[0.0]
effect.name=テキスト
サイズ=40.00
字間=0.00
行間=0.00
表示速度=0.00
フォント=Yu Gothic UI
文字色=ffffff
影・縁色=000000
文字装飾=標準文字
文字揃え=中央揃え[中]
B=0
I=0
テキスト=<?\nlocal layer=5\n\nlocal func = obj.module("Quillmar_Module")\nmes(func.get_text(layer));\n?>\n
文字毎に個別オブジェク=0
自動スクロール=0
移動座標上に表示=0
オブジェクトの長さを自動調節=0
[0.1]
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
拡大率=100.00
縦横比=0.000
透明度=0.00
合成モード=通常モード
)A").toUtf8());
}

// Objects are numbered [0] and [1] in the order added. Only the song with an attached lip-sync
// source gets a track row, taken from its TrackIndex (3); the other song writes no track row at
// all.
TEST_F(AliasManagerTest, SongInputWithAndWithoutLipSyncRow)
{
    TFakeLipSync lipSync;
    TAliasManagerScriptSong* with = AliasManager->AddSong();
    with->SetFileName(u"C:\\歌\\song.txt"_s);
    with->SetLipSync(&lipSync);
    AliasManager->AddSong()->SetFileName(u"b.txt"_s);
    AliasManager->SaveToAlias();
    EXPECT_EQ(SavedBytes(), Crlf(R"(
[0]
layer=2
frame=30,110
[0.0]
effect.name=ソング入力@Quillmar_Script
ファイル=C:\歌\song.txt
トラック=3
[1]
layer=2
frame=30,110
[1.0]
effect.name=ソング入力@Quillmar_Script
ファイル=b.txt
)").toUtf8());
}

// A nonzero group adds a "group=" line after the frame line. The costume text has its line break
// turned into \n, and unlike the dialogue text its quotes and backslashes are escaped as \" and
// \\.
TEST_F(AliasManagerTest, CostumeLayersGoldenFileEscapesTheScriptText)
{
    TAliasManagerScriptDress* d = AliasManager->AddDress();
    d->SetGroup(1);
    d->SetDressStr(u"体=1\r\n服=\"赤\\青\""_s);
    AliasManager->SaveToAlias();
    EXPECT_EQ(SavedBytes(), Crlf(R"(
[0]
layer=2
frame=30,110
group=1
[0.0]
effect.name=服装設定@Quillmar_Script
服装=体=1\n服=\"赤\\青\"
)").toUtf8());
}

// With no character module, the face list text is kept as given apart from its line breaks, which
// become \n.
TEST_F(AliasManagerTest, FaceGoldenFileWithoutTheCharacterModuleKeepsTheListText)
{
    TAliasManagerScriptFace* f = AliasManager->AddFace();
    EXPECT_EQ(f->FaceStr(), QString()) << "created empty";
    f->SetFaceStr(u"[0]\r\nElement=目\r\nPart=閉じ\r\n"_s);
    AliasManager->SaveToAlias();
    EXPECT_EQ(SavedBytes(), Crlf(R"(
[0]
layer=2
frame=30,110
[0.0]
effect.name=表情設定@Quillmar_Script
表情=[0]\nElement=目\nPart=閉じ\n
)").toUtf8());
}

// A position frame sits between start and end on the frame line, giving 30,50,110. The playback
// range end is written as the fixed 33333.300.
TEST_F(AliasManagerTest, VideoFileGoldenFile)
{
    TAliasManagerObjectVideoFile* v = AliasManager->AddVideoFile();
    v->SetFileName(u"D:\\movie\\a.mp4"_s);
    v->Positions().AddNew()->SetFrame(50);
    AliasManager->SaveToAlias();
    EXPECT_EQ(SavedBytes(), Crlf(R"(
[0]
layer=2
frame=30,50,110
[0.0]
effect.name=動画ファイル
再生位置=0.000,33333.300,再生範囲,0
再生速度=100.00
ファイル=D:\movie\a.mp4
トラック=0
ループ再生=0
音声付き=0
YUV=
[0.1]
effect.name=映像再生
X=0.00
Y=0.00
Z=0.00
中心X=0.00
中心Y=0.00
中心Z=0.00
X軸回転=0.00
Y軸回転=0.00
Z軸回転=0.00
拡大率=100.000
縦横比=0.000
透明度=0.00
)").toUtf8());
}

// The virtual base is written as a video-file object whose file name is built from its caption and
// numbers. AddFace adds a filter, written as a third section [0.2] after the two own sections.
TEST_F(AliasManagerTest, VirtualBaseGoldenFileWithItsFilter)
{
    TAliasManagerInputBase* b = AliasManager->AddBase();
    b->SetCaption(u"歌詞テロップ"_s);
    b->SetWidth(1920);
    b->SetHeight(1080);
    b->SetMaxSec(215.5);
    b->SetRate(30);
    b->SetScale(1);
    b->SetFrameStart(0);
    b->SetFrameEnd(6465);
    b->AddFace();
    AliasManager->SaveToAlias();
    EXPECT_EQ(SavedBytes(), Crlf(R"(
[0]
layer=2
frame=0,6465
[0.0]
effect.name=動画ファイル
再生位置=0.000,33333.300,再生範囲,0
再生速度=100.00
ファイル=歌詞テロップ:1920_1080_215.5_30_1.quillmarbase
トラック=0
ループ再生=0
音声付き=0
YUV=
[0.1]
effect.name=映像再生
X=0.00
Y=0.00
Z=0.00
中心X=0.00
中心Y=0.00
中心Z=0.00
X軸回転=0.00
Y軸回転=0.00
Z軸回転=0.00
拡大率=100.000
縦横比=0.000
透明度=0.00
[0.2]
effect.name=Quillmar 表情
表情=0,0,瞬間移動,0
)").toUtf8());
}

// The name has the form caption:width_height_maxSec_rate_scale.quillmarbase, using only the
// caption's base name without its last extension. maxSec is the shortest form of up to 15
// significant digits, so 0.1 + 0.2 (0.30000000000000004) gives "0.3", and exponents use a capital
// E with no plus sign.
TEST(AliasVirtualBase, FileNames)
{
    struct Case { const char* caption; int w, h; double maxSec; int rate, scale; const char* name; };
    const Case cases[] = {
        {"歌詞テロップ", 1920, 1080, 215.5, 30, 1, "歌詞テロップ:1920_1080_215.5_30_1.quillmarbase"},
        {"chara", 1000, 2000, 9999, 0, 0, "chara:1000_2000_9999_0_0.quillmarbase"},
        // the caption loses its folder and its last extension
        {"/home/u/psd/chara.psd", 1000, 2000, 9999, 0, 0, "chara:1000_2000_9999_0_0.quillmarbase"},
        {"a.b.psd", 1, 2, 12.5, 24000, 1001, "a.b:1_2_12.5_24000_1001.quillmarbase"},
        {"", 0, 0, 0, 0, 0, ":0_0_0_0_0.quillmarbase"},
        // shortest form of up to 15 significant digits
        {"x", 1, 1, 0.1 + 0.2, 0, 0, "x:1_1_0.3_0_0.quillmarbase"},
        {"x", 1, 1, 1.0 / 3, 0, 0, "x:1_1_0.333333333333333_0_0.quillmarbase"},
        {"x", 1, 1, 123456789012345, 0, 0, "x:1_1_123456789012345_0_0.quillmarbase"},
        {"x", 1, 1, 1e15, 0, 0, "x:1_1_1E15_0_0.quillmarbase"},
        {"x", 1, 1, 0.00001, 0, 0, "x:1_1_1E-5_0_0.quillmarbase"},
        {"x", 1, 1, 0.0000015, 0, 0, "x:1_1_1.5E-6_0_0.quillmarbase"},
        {"x", 1, 1, -2.5, 0, 0, "x:1_1_-2.5_0_0.quillmarbase"},
    };
    for (const Case& c : cases) {
        TAliasManagerInputBase b;
        b.SetCaption(QString::fromUtf8(c.caption));
        b.SetWidth(c.w);
        b.SetHeight(c.h);
        b.SetMaxSec(c.maxSec);
        b.SetRate(c.rate);
        b.SetScale(c.scale);
        EXPECT_EQ(b.FileName(), QString::fromUtf8(c.name));
    }
}

// ---------------------------------------------------------------------------
// Numbering, repeated saves, named text

TEST_F(AliasManagerTest, ObjectsAreNumberedInOrderAndSectionsRestartPerObject)
{
    // Object headers count up per object. Section numbers restart at 0 in each object, and both
    // kinds here write two sections.
    AliasManager->AddSerifIn();
    AliasManager->AddAudio();
    const QStringList lines = AliasManager->SaveToText().split(u"\r\n"_s);
    QStringList headers;
    for (const QString& l : lines)
        if (l.startsWith(u'['))
            headers << l;
    EXPECT_EQ(headers, (QStringList{u"[0]"_s, u"[0.0]"_s, u"[0.1]"_s, u"[1]"_s, u"[1.0]"_s, u"[1.1]"_s}));
}

TEST_F(AliasManagerTest, EverySaveWritesTheTextAfresh)
{
    // Saving twice must not write the objects twice, numbered on.
    AliasManager->AddAudio();
    // Each save rebuilds the text from the objects, so repeated saves give the same text and
    // bytes, with only objects [0] and [1].
    AliasManager->AddDress();
    const QString once = AliasManager->SaveToText();
    EXPECT_EQ(AliasManager->SaveToText(), once);
    AliasManager->SaveToAlias();
    AliasManager->SaveToAlias();
    EXPECT_EQ(SavedBytes(), once.toUtf8());
    EXPECT_EQ(once.count(u"[1]"_s), 1);
    EXPECT_EQ(once.count(u"[2]"_s), 0);
}

// With an object name set, headers become [A] and [A.n], and neither layer nor frame lines are
// written.
TEST_F(AliasManagerTest, NamedTextHasNoLayerOrFrameLines)
{
    AliasManager->SetObjectName(u"A"_s);
    AliasManager->AddSong()->SetFileName(u"s.txt"_s);
    EXPECT_EQ(AliasManager->SaveToText(), Crlf(R"(
[A]
[A.0]
effect.name=ソング入力@Quillmar_Script
ファイル=s.txt
)"));
}

// A path in a missing folder must raise EFCreateError, and its message must include the path.
TEST_F(AliasManagerTest, SaveToAliasReportsAFileThatCannotBeWritten)
{
    AliasManager->AddAudio();
    AliasManager->SetFileName(HomePath(u"no/such/folder/Temp.object"_s));
    try {
        AliasManager->SaveToAlias();
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(u"no/such/folder/Temp.object"_s), -1) << e.what();
    }
}

// ---------------------------------------------------------------------------
// LoadFromAlias

TEST_F(AliasManagerTest, LoadFromAliasEmptiesTheBuilderWhetherOrNotTheFileExists)
{
    // LoadFromAlias leaves the builder with no objects whether the file is missing or holds object
    // text. It frees the previous objects and keeps the file name.
    TAliasManager& m = *AliasManager;
    QPointer<TAliasManagerObjectItem> audio = m.AddAudio();
    m.SetFileName(HomePath(u"missing.object"_s));
    EXPECT_NO_THROW(m.LoadFromAlias());
    EXPECT_EQ(m.Count(), 0);
    EXPECT_TRUE(audio.isNull());

    // WriteFile writes into the temporary home and returns the path, which then becomes the
    // builder's file name.
    m.SetFileName(WriteFile(u"a.object"_s, "[0]\r\nlayer=1\r\nframe=0,9\r\n[0.0]\r\neffect.name=x\r\n[1]\r\nlayer=2\r\n"));
    m.AddAudio();
    EXPECT_NO_THROW(m.LoadFromAlias());
    EXPECT_EQ(m.Count(), 0);
    EXPECT_EQ(m.FileName(), HomePath(u"a.object"_s));
}
