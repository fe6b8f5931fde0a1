// The costume model: eye-blink and lip-sync settings, object settings and
// their host binding, animations, costumes and the costume file.
#include "character/CharaPSDList.h"
#include "host/HostEdit.h"
#include "support/QtPrinters.h"
#include "support/SimHost.h"
#include "support/TempHome.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Collects the lines an object writes for its own published properties, so a test can compare
// every key, its order and its formatting in one list rather than field by field.
QStringList Text(TRTTIPersistentIni& Object)
{
    QStringList lines;
    Object.SerializeToStrings(&Object, lines);
    return lines;
}

// Each settings type writes a fixed set of keys, in a fixed order and with fixed defaults.
// Comparing whole lists catches a renamed, reordered, missing or extra key.
TEST(CostumeSettings, DefaultsInPublishedOrder)
{
    TPSDEyeSyncBlinkItem eye;
    TPSDLipSyncTalkItem talk;
    TPSDLipSyncSongItem song;
    TPSDConfigBase base;
    TCharaPSDDressItem dress;
    TCharaPSDAnimeItem anime;
    // Each case pairs an object, seen through its TRTTIPersistentIni base, with the exact lines it
    // must write.
    const struct
    {
        TRTTIPersistentIni* Object;
        QStringList Lines;
    } cases[] = {
        {&eye, {"EyeMode=0", "EyeParts=0", "Eye0=0", "Eye1=0", "Eye2=0", "Eye3=0", "Eye4=0", "Eye5=0",
                "EyeInterval=4", "EyeSpeed=0.25", "EyeOffset=0"}},
        {&talk, {"Layer=0", "Mouth0=0", "Mouth1=0", "Mouth2=0", "Mouth3=0", "Mouth4=0", "Mouth5=0",
                 "MouthInterval=1", "MouthSpeed=0.5", "MouthOffset=0"}},
        {&song, {"Layer=0", "MouthNon=0", "MouthA=0", "MouthI=0", "MouthU=0", "MouthE=0", "MouthO=0", "MouthN=0",
                 "MouthInterval=1", "MouthSpeed=0.5", "MouthOffset=0"}},
        {&base, {"PSDFile=", "X=0", "Y=0", "Z=0", "Scale=100", "Transparent=0", "RotateX=0", "RotateY=0",
                 "RotateZ=0", "BlendMode=通常", "AspectRatio=0", "Volume=100", "CenterX=0", "CenterY=0",
                 "CenterZ=0", "Inversion=0", "EyeStyle=0", "LipStyle=0", "FaceStyle=0", "SongStyle=0"}},
        {&dress, {"LayerStr="}},
        // StyleStr is read-only: neither written nor read.
        {&anime, {"StyleInt=2", "Interval=4", "Speed=0.5", "Offset=0", "PatternStr=", "Caption=", "Hint="}},
    };
    for (const auto& c : cases) {
        // The loop body is shared by all cases, so the class name in the trace shows which type
        // failed.
        SCOPED_TRACE(c.Object->metaObject()->className());
        EXPECT_EQ(Text(*c.Object), c.Lines);
    }
    // The style name is derived from StyleInt, not stored. The default StyleInt of 2 reads as the
    // ping-pong name and as asPingPong.
    EXPECT_EQ(anime.StyleStr(), u"ピンポン"_s);
    EXPECT_EQ(anime.Style(), asPingPong);
}

// Eye and talk parts are indexed 0 to 5 and song parts 0 to 6. Reading outside that range gives 0,
// and writing outside it changes nothing.
TEST(CostumeSettings, PartNumberAccessors)
{
    TPSDEyeSyncBlinkItem eye;
    TPSDLipSyncTalkItem talk;
    TPSDLipSyncSongItem song;
    // Part i gets 10+i for the eyes and 20+i for talk, so eye part 5 is 15 and talk part 3 is 23.
    for (int i = 0; i < 6; ++i) {
        eye.SetEyes(i, 10 + i);
        talk.SetMouths(i, 20 + i);
    }
    // The song list starts with MouthNon, then runs through the vowels and N. Index 0 gives 30 and
    // index 6 (MouthN) gives 36.
    for (int i = 0; i < 7; ++i)
        song.SetMouths(i, 30 + i);
    EXPECT_EQ(eye.FEye0, 10);
    EXPECT_EQ(eye.FEye5, 15);
    EXPECT_EQ(talk.FMouth3, 23);
    EXPECT_EQ(song.FMouthNon, 30);
    EXPECT_EQ(song.FMouthA, 31);
    EXPECT_EQ(song.FMouthN, 36);
    // The text is captured before the out-of-range calls, so that comparing it afterwards shows no
    // property was touched.
    const QStringList eyeText = Text(eye), talkText = Text(talk), songText = Text(song);
    // -1 is below the range. 6 is one past the end for eye and talk but valid for song. 7 is one
    // past the end for song. 1000 is far out.
    for (int bad : {-1, 6, 7, 1000}) {
        EXPECT_EQ(eye.GetEyes(bad), 0) << bad;
        EXPECT_EQ(talk.GetMouths(bad), 0) << bad;
        eye.SetEyes(bad, 99);
        talk.SetMouths(bad, 99);
        // Index 6 is a real song part, so it is skipped here; otherwise it would overwrite MouthN.
        if (bad != 6) {
            EXPECT_EQ(song.GetMouths(bad), 0) << bad;
            song.SetMouths(bad, 99);
        }
    }
    // MouthN still holds 36 because the write of 99 at index 6 was skipped.
    EXPECT_EQ(song.GetMouths(6), 36);
    EXPECT_EQ(Text(eye), eyeText);
    EXPECT_EQ(Text(talk), talkText);
    EXPECT_EQ(Text(song), songText);

    // A section that lacks a key leaves that property at its default.
    TPSDLipSyncTalkItem partial;
    // The unknown key is ignored. The lower-case "mouthspeed" still sets MouthSpeed, so keys match
    // regardless of case.
    partial.DeserializeFromStrings(&partial, {"Mouth2=7", "Unknown=3", "mouthspeed=0.75"});
    EXPECT_EQ(partial.FMouth2, 7);
    EXPECT_EQ(partial.FMouthSpeed, 0.75);
    EXPECT_EQ(partial.FMouthInterval, 1.0);
}

TEST(Animations, StyleAndPatterns)
{
    TCharaPSDAnimeItem anime;
    // Each comma-separated piece is trimmed. Empty pieces, "x", "0" and "-2" are dropped, leaving
    // 3 and 7, and PatternStr is rebuilt as "3,7" with no spaces.
    anime.SetPatternStr(u" 3 ,x,0, -2,, 7 ,"_s);
    EXPECT_EQ(anime.Patterns(), QList<qint32>({3, 7}));
    EXPECT_EQ(anime.PatternStr(), u"3,7"_s);
    // A null string clears the list.
    anime.SetPatternStr(QString());
    EXPECT_TRUE(anime.Patterns().isEmpty());
    const struct
    {
        int Written, Read;
        QString Text;
    } styles[] = {{0, 0, u"なし"_s}, {1, 1, u"ループ"_s}, {3, 3, u"ランダム"_s}, {7, 7, QString()},
                  {258, 2, u"ピンポン"_s}, {-1, 255, QString()}};
    // Only the low eight bits of the written value are kept: 258 reads back as 2 and -1 as 255.
    // Values with no name, such as 7 and 255, give an empty style string.
    for (const auto& s : styles) {
        anime.SetStyleInt(s.Written);
        EXPECT_EQ(anime.StyleInt(), s.Read) << s.Written;
        EXPECT_EQ(anime.StyleStr(), s.Text) << s.Written;
    }
    // SetStyle writes through to the same stored number, so asLoop reads back as 1.
    anime.SetStyle(asLoop);
    EXPECT_EQ(anime.StyleInt(), 1);

    // The comma of a pattern is escaped in the settings text.
    anime.SetPatternStr(u"1,2,5"_s);
    // The escape exists only in the settings text; PatternStr itself keeps plain commas, as the
    // "3,7" above shows.
    EXPECT_TRUE(Text(anime).contains(u"PatternStr=1&c2&c5"_s));
}

TEST(Animations, ListSectionsAndCaptions)
{
    TCharaPSDAnimeList list;
    // An item already in the list before loading shows that LoadFromStrings appends rather than
    // replaces.
    list.AddNew()->SetCaption(u"Blink"_s);
    // Section numbers are counted within the loaded text, not from the list's current count, so
    // "<0>" here becomes item 1.
    list.LoadFromStrings({u"<0>"_s, u"Caption=a"_s, u"PatternStr=4&c5"_s, u"<2>"_s, u"Caption=c"_s});
    ASSERT_EQ(list.Count(), 2); // appended, up to the gap
    EXPECT_EQ(list.Animes(1)->Caption(), u"a"_s);
    EXPECT_EQ(list.Animes(1)->Patterns(), QList<qint32>({4, 5}));
    // An index past Count throws instead of returning null.
    EXPECT_THROW(list.Animes(2), EArgumentOutOfRangeException);
    // Captions match with case: "blink" is not found and gives -1.
    EXPECT_EQ(list.IndexOfCaption(u"Blink"_s), 0);
    EXPECT_EQ(list.IndexOfCaption(u"blink"_s), -1);
    EXPECT_EQ(list.IndexOfCaption(u"a"_s), 1);
    // The line already in the output is kept in front. Sections are numbered by list position from
    // "<0>", and StyleInt is the first key of each.
    QStringList out{u"kept"_s};
    list.SaveToStrings(out);
    EXPECT_EQ(out.mid(0, 3), QStringList({u"kept"_s, u"<0>"_s, u"StyleInt=2"_s}));
    // The second animation is written under "<1>", exactly once.
    EXPECT_EQ(out.count(u"<1>"_s), 1);
    TCharaPSDAnimeList empty;
    QStringList none;
    // An empty list writes no lines at all, not even a section marker.
    empty.SaveToStrings(none);
    EXPECT_TRUE(none.isEmpty());
}

// ---------------------------------------------------------------------------
// Costumes

// A costume with a value other than the default in every property.
void FillCostume(TCharaPSDItem& c)
{
    // Values include a name with a comma and a hint with a line break, so the round trip also
    // tests how these are written and read back.
    c.SetFileName(u"C:/chara/a.psd"_s);
    c.SetName(u"冬服, 赤"_s);
    c.SetThumbnailX(-3);
    c.SetThumbnailY(4);
    c.SetThumbnailScale(120);
    // Base() returns the part object, so its fields are written in place.
    TPSDConfigBase& b = *c.Base();
    b.FPSDFile = u"/p/a.psd"_s;
    b.FX = 1.5;
    b.FY = -2;
    b.FZ = 3;
    b.FScale = 80;
    b.FTransparent = 10;
    b.FRotateX = 5;
    b.FRotateY = 6;
    b.FRotateZ = 7;
    b.FBlendMode = u"加算"_s;
    b.FAspectRatio = -20;
    b.FVolume = 50;
    b.FCenterX = 11;
    b.FCenterY = 12;
    b.FCenterZ = 13;
    b.FInversion = 3;
    b.FEyeStyle = 1;
    b.FLipStyle = 2;
    b.FFaceStyle = 3;
    b.FSongStyle = 4;
    TPSDEyeSyncBlinkItem& e = *c.EyeSyncBlink();
    e.FEyeMode = 1;
    e.FEyeParts = 2;
    // Eye parts get 40 to 45, talk parts 50 to 55 and song parts 60 to 66, which makes MouthN 66.
    for (int i = 0; i < 6; ++i)
        e.SetEyes(i, 40 + i);
    e.FEyeInterval = 3.5;
    e.FEyeSpeed = 0.125;
    e.FEyeOffset = 9;
    TPSDLipSyncTalkItem& t = *c.LipSyncTalk();
    t.FLayer = 3;
    for (int i = 0; i < 6; ++i)
        t.SetMouths(i, 50 + i);
    t.FMouthInterval = 2;
    t.FMouthSpeed = 0.25;
    t.FMouthOffset = -1;
    TPSDLipSyncSongItem& s = *c.LipSyncSong();
    s.FLayer = 4;
    for (int i = 0; i < 7; ++i)
        s.SetMouths(i, 60 + i);
    s.FMouthInterval = 3;
    s.FMouthSpeed = 0.75;
    s.FMouthOffset = 2;
    c.Dress()->FLayerStr = u"AHAA_g"_s;
    TCharaPSDAnimeItem* a = c.Animes()->AddNew();
    a->SetCaption(u"瞬き"_s);
    a->SetHint(u"two\nlines"_s);
    a->SetStyleInt(3);
    a->SetInterval(1.25);
    a->SetSpeed(0.2);
    a->SetOffset(5);
    // Patterns() is modified in place, bypassing SetPatternStr, and the repeated 8 must survive a
    // round trip.
    a->Patterns() << 8 << 9 << 8;
    // A second animation is added so the saved output has sections "<0>" and "<1>".
    c.Animes()->AddNew()->Patterns() << 1;
}

// Every value of a costume and its parts, as settings text by section.
QStringList Everything(TCharaPSDItem& c)
{
    // SaveToStrings writes the root values and every part section, so equal lists mean equal
    // costumes.
    QStringList all;
    c.SaveToStrings(all);
    return all;
}

// HomePath, WriteFile and ReadFile come from the TempHomeTest base.
class CostumeFileTest : public TempHomeTest
{
};

TEST_F(CostumeFileTest, ExactBytesOfOneCostumeWithOneAnimation)
{
    TCharaPSDList list;
    list.SetFileName(HomePath(u"Chara/a.Ini"_s));
    TCharaPSDItem* c = list.AddNew();
    c->SetName(u"制服"_s);
    c->Dress()->FLayerStr = u"AHAA_g"_s;
    c->Animes()->AddNew()->Patterns() << 1 << 2;
    // The Chara directory is created before saving, so the test does not depend on SaveToFile
    // creating it.
    QDir().mkpath(HomePath(u"Chara"_s));
    list.SaveToFile();
    // Costumes are marked "[n]", parts "{Section}" and animations "<n>" inside "{Anime}", and
    // lines end in CRLF. FileName was never set, so it is written empty, and ThumbnailScale
    // defaults to 0.
    const QString expected = u"[0]\r\n{Root}\r\nFileName=\r\nName=制服\r\nThumbnailX=0\r\nThumbnailY=0\r\n"
                             u"ThumbnailScale=0\r\n"
                             u"{Base}\r\nPSDFile=\r\nX=0\r\nY=0\r\nZ=0\r\nScale=100\r\nTransparent=0\r\nRotateX=0\r\n"
                             u"RotateY=0\r\nRotateZ=0\r\nBlendMode=通常\r\nAspectRatio=0\r\nVolume=100\r\nCenterX=0\r\n"
                             u"CenterY=0\r\nCenterZ=0\r\nInversion=0\r\nEyeStyle=0\r\nLipStyle=0\r\nFaceStyle=0\r\n"
                             u"SongStyle=0\r\n"
                             u"{EyeSyncBlink}\r\nEyeMode=0\r\nEyeParts=0\r\nEye0=0\r\nEye1=0\r\nEye2=0\r\nEye3=0\r\n"
                             u"Eye4=0\r\nEye5=0\r\nEyeInterval=4\r\nEyeSpeed=0.25\r\nEyeOffset=0\r\n"
                             u"{LipSyncTalk}\r\nLayer=0\r\nMouth0=0\r\nMouth1=0\r\nMouth2=0\r\nMouth3=0\r\nMouth4=0\r\n"
                             u"Mouth5=0\r\nMouthInterval=1\r\nMouthSpeed=0.5\r\nMouthOffset=0\r\n"
                             u"{LipSyncSong}\r\nLayer=0\r\nMouthNon=0\r\nMouthA=0\r\nMouthI=0\r\nMouthU=0\r\n"
                             u"MouthE=0\r\nMouthO=0\r\nMouthN=0\r\nMouthInterval=1\r\nMouthSpeed=0.5\r\nMouthOffset=0\r\n"
                             u"{Dress}\r\nLayerStr=AHAA_g\r\n"
                             u"{Anime}\r\n<0>\r\nStyleInt=2\r\nInterval=4\r\nSpeed=0.5\r\nOffset=0\r\n"
                             u"PatternStr=1&c2\r\nCaption=\r\nHint=\r\n"_s;
    // The UTF-8 byte order mark comes before the text.
    EXPECT_EQ(ReadFile(list.FileName()), "\xEF\xBB\xBF" + expected.toUtf8());

    // An empty list writes a file without sections.
    list.Clear();
    list.SaveToFile();
    // After Clear, the file is still rewritten, holding only the byte order mark.
    EXPECT_EQ(ReadFile(list.FileName()), QByteArray("\xEF\xBB\xBF"));
}

TEST_F(CostumeFileTest, RoundTripOfEveryValue)
{
    TCharaPSDList list;
    list.SetFileName(HomePath(u"a.Ini"_s));
    FillCostume(*list.AddNew());
    list.AddNew(); // defaults, empty animation list
    list.SaveToFile();
    TCharaPSDList back;
    back.SetFileName(list.FileName());
    // LoadFromFile appends to the list, which is empty here.
    back.LoadFromFile();
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(Everything(*back.PSDs(0)), Everything(*list.PSDs(0)));
    EXPECT_EQ(Everything(*back.PSDs(1)), Everything(*list.PSDs(1)));
    // The repeated pattern value, the line break in the hint and MouthN (60+6) all survive being
    // written and read back.
    EXPECT_EQ(back.PSDs(0)->Animes()->Animes(0)->Patterns(), QList<qint32>({8, 9, 8}));
    EXPECT_EQ(back.PSDs(0)->Animes()->Animes(0)->Hint(), u"two\nlines"_s);
    EXPECT_EQ(back.PSDs(0)->LipSyncSong()->FMouthN, 66);
    EXPECT_THROW(back.PSDs(2), EArgumentOutOfRangeException);

    // Loading again without clearing doubles the costumes.
    back.LoadFromFile();
    EXPECT_EQ(back.Count(), 4);
    // The reloaded first costume lands at index 2, behind the two already loaded.
    EXPECT_EQ(Everything(*back.PSDs(2)), Everything(*list.PSDs(0)));
    // A missing file changes nothing.
    back.SetFileName(HomePath(u"none.Ini"_s));
    // A missing file raises nothing and adds no costumes.
    back.LoadFromFile();
    EXPECT_EQ(back.Count(), 4);
}

TEST_F(CostumeFileTest, SectionsAsTheyStand)
{
    // The text mixes section name case ("{root}", "{BASE}"), adds an unknown "{Other}", leaves a
    // gap at "<2>" and numbers the last costume "[3]".
    const QString file = WriteFile(u"b.Ini"_s, QStringLiteral("\uFEFF[0]\r\n{root}\r\nName=first\r\n{BASE}\r\nX=5\r\n"
                                                               "{Other}\r\nX=9\r\n"
                                                               "[1]\r\n{Root}\r\nName=second\r\n{Dress}\r\nLayerStr=AB\r\n"
                                                               "{Anime}\r\n<0>\r\nCaption=x\r\n<2>\r\nCaption=z\r\n"
                                                               "[3]\r\n{Root}\r\nName=gone\r\n")
                                                    .toUtf8());
    TCharaPSDList list;
    list.SetFileName(file);
    list.LoadFromFile();
    // The numbers only mark where a costume begins: "[3]" after "[1]" is
    // the third.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.PSDs(2)->Name(), u"gone"_s);
    const TCharaPSDItem* first = list.PSDs(0);
    EXPECT_EQ(first->Name(), u"first"_s);
    // "{BASE}" matches Base regardless of case, while X=9 under "{Other}" is ignored, so FX is 5
    // and not 9.
    EXPECT_EQ(first->Base()->FX, 5);
    // No "Dress" and no "Anime": empty layer string, no animations.
    EXPECT_EQ(first->Dress()->FLayerStr, QString());
    EXPECT_EQ(first->Animes()->Count(), 0);
    // The costume has no EyeSyncBlink section, so its interval keeps the default of 4.
    EXPECT_EQ(first->EyeSyncBlink()->FEyeInterval, 4.0);
    const TCharaPSDItem* second = list.PSDs(1);
    EXPECT_EQ(second->Dress()->FLayerStr, u"AB"_s);
    // Reading stops at the gap before "<2>", so only "x" is loaded.
    ASSERT_EQ(second->Animes()->Count(), 1);
    EXPECT_EQ(second->Animes()->Animes(0)->Caption(), u"x"_s);
    // The second costume has no Base section, so its FX keeps the default of 0.
    EXPECT_EQ(second->Base()->FX, 0);
}

TEST(Costume, AssignCopiesEverythingAndAnimationsAreIndependent)
{
    TCharaPSDItem source;
    FillCostume(source);
    TCharaPSDItem copy;
    // The target starts with its own animation and a changed MouthA. A count of 2 afterwards shows
    // Assign replaced them rather than merging.
    copy.Animes()->AddNew()->SetCaption(u"old"_s);
    copy.LipSyncSong()->FMouthA = 1;
    copy.Assign(&source);
    EXPECT_EQ(Everything(copy), Everything(source));
    ASSERT_EQ(copy.Animes()->Count(), 2);
    // Different pointers show the animations were copied, not shared.
    EXPECT_NE(copy.Animes()->Animes(0), source.Animes()->Animes(0));
    copy.Animes()->Animes(0)->Patterns() << 99;
    // Changing the copy's pattern leaves the source's 8, 9, 8 unchanged.
    EXPECT_EQ(source.Animes()->Animes(0)->Patterns(), QList<qint32>({8, 9, 8}));

    // A list copy is built on it.
    TCharaPSDList from, to;
    FillCostume(*from.AddNew());
    to.Assign(&from);
    ASSERT_EQ(to.Count(), 1);
    EXPECT_EQ(Everything(*to.PSDs(0)), Everything(*from.PSDs(0)));

    // Assigning a costume from itself changes nothing.
    const QStringList before = Everything(copy);
    // The source and target are the same object here, and the values must survive that.
    copy.Assign(&copy);
    EXPECT_EQ(Everything(copy), before);
}

// ---------------------------------------------------------------------------
// Host binding

class CostumeBindTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Any edit handle left by an earlier test is shut down before EditHandle is pointed at
        // this test's simulated host.
        HostEditShutdown();
        EditHandle = Host.Handle();
    }
    // Shutting down again keeps this host's handle from reaching later tests after Host is
    // destroyed.
    void TearDown() override { HostEditShutdown(); }

    TSimHost Host;
};

TEST_F(CostumeBindTest, ObjectSettingsReadAndWriteTheFocusedObject)
{
    const QString video = u"映像再生"_s;
    TPSDConfigBase base;
    // Thirteen items are bound, one for each entry of the table below. PSDFile, Inversion, Volume
    // and the style fields are not bound.
    ASSERT_EQ(base.Items().Count(), 13);
    base.FPSDFile = u"keep.psd"_s;
    base.FInversion = 2;
    base.FVolume = 30;
    base.FEyeStyle = 1;

    // No focused object: false, nothing changed.
    EXPECT_FALSE(base.LoadFromAviUtl2Object());
    EXPECT_FALSE(base.SaveToAviUtl2Object());
    EXPECT_EQ(base.FScale, 100);

    const ObjectHandle obj = Host.AddObject(1, 0, 99);
    // Some values lie beyond the limits: Y -9000 and Z "x" both become -5000, Y rotation 4000
    // becomes 3600, scale 70000 becomes 65535, and transparency -5 becomes 0. The others lie
    // inside the limits and pass through unchanged.
    const struct
    {
        QString Item, Value;
    } items[] = {{u"X"_s, u"12.5"_s}, {u"Y"_s, u"-9000"_s}, {u"Z"_s, u"x"_s}, {u"中心X"_s, u"7"_s},
                 {u"中心Y"_s, u"8"_s}, {u"中心Z"_s, u"9"_s}, {u"X軸回転"_s, u"45"_s}, {u"Y軸回転"_s, u"4000"_s},
                 {u"Z軸回転"_s, u"-1"_s}, {u"拡大率"_s, u"70000"_s}, {u"縦横比"_s, u"-50"_s}, {u"透明度"_s, u"-5"_s},
                 {u"合成モード"_s, u"乗算"_s}};
    for (const auto& i : items)
        Host.SetItem(obj, video, i.Item, i.Value);
    // Focus is set only after the items are filled, so the load reads the finished object.
    Host.Focus = obj;
    ASSERT_TRUE(base.LoadFromAviUtl2Object());
    EXPECT_EQ(base.FX, 12.5);
    EXPECT_EQ(base.FY, -5000);
    EXPECT_EQ(base.FZ, -5000); // no number: the lower limit
    EXPECT_EQ(base.FCenterX, 7);
    EXPECT_EQ(base.FCenterY, 8);
    EXPECT_EQ(base.FCenterZ, 9);
    EXPECT_EQ(base.FRotateX, 45);
    EXPECT_EQ(base.FRotateY, 3600);
    EXPECT_EQ(base.FRotateZ, -1);
    EXPECT_EQ(base.FScale, 65535);
    EXPECT_EQ(base.FAspectRatio, -50);
    EXPECT_EQ(base.FTransparent, 0);
    EXPECT_EQ(base.FBlendMode, u"乗算"_s);
    // Unbound values stay.
    EXPECT_EQ(base.FPSDFile, u"keep.psd"_s);
    EXPECT_EQ(base.FInversion, 2);
    EXPECT_EQ(base.FVolume, 30);
    EXPECT_EQ(base.FEyeStyle, 1);

    base.FRotateX = 10;
    base.FCenterX = -20;
    // A scale of 1e9 is limited to 65535 when saved, and whole numbers are written without
    // decimals, such as "10" and "-20".
    base.FScale = 1e9;
    ASSERT_TRUE(base.SaveToAviUtl2Object());
    EXPECT_EQ(Host.Item(obj, video, u"X軸回転"_s), u"10"_s);
    EXPECT_EQ(Host.Item(obj, video, u"中心X"_s), u"-20"_s);
    EXPECT_EQ(Host.Item(obj, video, u"拡大率"_s), u"65535"_s);
    EXPECT_EQ(Host.Item(obj, video, u"合成モード"_s), u"乗算"_s);
}

TEST_F(CostumeBindTest, DressLayerStringThroughItsItem)
{
    // The dress layer string is bound to an item of this effect, not of the video item used above.
    const QString effect = u"服装設定@Quillmar_Script"_s;
    const ObjectHandle obj = Host.AddObject(1, 0, 99);
    Host.SetItem(obj, effect, u"服装"_s, u"AHAA_g"_s);
    Host.Focus = obj;
    TCharaPSDDressItem dress;
    ASSERT_TRUE(dress.LoadFromAviUtl2Object());
    EXPECT_EQ(dress.FLayerStr, u"AHAA_g"_s);
    // The changed value is saved to the same item it was read from.
    dress.FLayerStr = u"BHAA_g"_s;
    ASSERT_TRUE(dress.SaveToAviUtl2Object());
    EXPECT_EQ(Host.Item(obj, effect, u"服装"_s), u"BHAA_g"_s);
}

} // namespace
