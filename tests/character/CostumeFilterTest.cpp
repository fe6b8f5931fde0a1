// The filter sections that read a costume, written from the real costume
// settings classes.
#include "character/CharaPSDItem.h"
#include "character/CharacterSettingsClasses.h"
#include "host/AliasFilters.h"
#include "persistence/TextFile.h"
#include "support/QtPrinters.h"
#include "support/SettingsClassCheck.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A virtual object without sections of its own, carrying the filters under
// test.
class TFilterCarrier : public TAliasManagerObjectItem
{
public:
    // Left empty so the carrier adds no sections of its own: every line after the object's header
    // lines comes from a filter added through one of the Add calls.
    void SaveSectionsToAlias(TAliasStringList&) override {}
};

// The lines of the filter sections of one carrier (object header lines cut).
QStringList Sections(TFilterCarrier& Carrier)
{
    TAliasStringList s;
    Carrier.SaveToAlias(s);
    // Drops the first three lines, which the object writes before its filters, so each list the
    // tests compare starts at the first filter's "[0.0]" header.
    return s.Strings().mid(3);
}

} // namespace

TEST(CostumeFilters, WritesThePsdView)
{
    TCharaPSDItem psd;
    // Inversion 2 is written as 上下反転 in the expected section; the loop at the end of the test
    // covers the other values.
    psd.Base()->FInversion = 2;
    psd.Dress()->FLayerStr = u"体=1,服=0"_s;
    TFilterCarrier o;
    TAliasManagerFilterPsd* f = o.AddPSD();
    f->SetPSDConfig(&psd);
    f->SetPSDFileName(u"C:\\chara\\a.psd"_s);
    EXPECT_EQ(Sections(o), (QStringList{
        u"[0.0]"_s,
        u"effect.name=Quillmar PSD View"_s,
        u"PSDファイル=C:\\chara\\a.psd"_s,
        u"反転=上下反転"_s,
        u"服装データ=体=1,服=0"_s,
    }));

    // every inversion, and one from a damaged file
    const char16_t* const names[] = {u"標準", u"左右反転", u"上下反転", u"上下左右反転", u"標準", u"標準"};
    // 4 and -1 are outside 0 to 3 and are written as 標準, the same as 0.
    const int values[] = {0, 1, 2, 3, 4, -1};
    for (int i = 0; i < 6; ++i) {
        psd.Base()->FInversion = values[i];
        // Index 3 is the 反転 line, after "[0.0]", effect.name and PSDファイル; the streamed value names
        // the failing case.
        EXPECT_EQ(Sections(o)[3], u"反転="_s + QString::fromUtf16(names[i])) << values[i];
    }
}

TEST(CostumeFilters, WritesEyeBlinkWithItsGapsFilled)
{
    TPSDEyeSyncBlinkItem eye;
    // A new blink item starts at a 4-second interval and a 0.25-second speed.
    EXPECT_EQ(eye.EyeInterval(), 4.0);
    EXPECT_EQ(eye.EyeSpeed(), 0.25);
    eye.FEye0 = 11;
    // Only states 1 and 5 are set here. In the written section state 2 takes 3, and states 3 and 4
    // take 9.
    eye.SetEyes(1, 3);
    eye.SetEyes(5, 9);
    TFilterCarrier o;
    o.AddEyeSyncBlink()->SetEyeSyncBlink(&eye);
    EXPECT_EQ(Sections(o), (QStringList{
        u"[0.0]"_s,
        u"effect.name=Quillmar 目パチ"_s,
        u"間隔（秒）=4.00"_s,
        u"速度（秒）=0.25"_s,
        u"無し=11"_s,
        u"閉じ=3"_s, u"ほぼ閉じ=3"_s, u"半開き=9"_s, u"ほぼ開き=9"_s, u"開き=9"_s,
    }));
    // the model keeps its states
    EXPECT_EQ(eye.GetEyes(2), 0);
    // The gaps are filled only in the written text; the item's own states 2 and 4 stay 0.
    EXPECT_EQ(eye.GetEyes(4), 0);
}

TEST(CostumeFilters, WritesTalkLipSync)
{
    TPSDLipSyncTalkItem talk;
    talk.FLayer = 3;
    // Speeds are written with two decimals, so 0.125 appears as 0.13.
    talk.FMouthSpeed = 0.125;
    talk.FMouth0 = 2;
    talk.SetMouths(3, 7); // one state alone fills all five
    TFilterCarrier o;
    o.AddLipSyncTalk()->SetLipSyncTalk(&talk);
    EXPECT_EQ(Sections(o), (QStringList{
        u"[0.0]"_s,
        u"effect.name=Quillmar 口パク（トーク）"_s,
        u"参照レイヤー=3"_s,
        u"速度（秒）=0.13"_s,
        u"無し=2"_s,
        u"閉じ=7"_s, u"ほぼ閉じ=7"_s, u"半開き=7"_s, u"ほぼ開き=7"_s, u"開き=7"_s,
    }));
    // The other talk states keep 0; the fill happens only when the section is written.
    EXPECT_EQ(talk.GetMouths(1), 0);
}

TEST(CostumeFilters, WritesSongLipSyncWithoutGapFill)
{
    TPSDLipSyncSongItem song;
    // A new song item starts at a 0.5-second speed.
    EXPECT_EQ(song.MouthSpeed(), 0.5);
    // A layer of -1 is written exactly as stored.
    song.FLayer = -1;
    for (int i = 0; i < 7; ++i)
        song.SetMouths(i, i == 3 ? 0 : 10 + i);
    TFilterCarrier o;
    o.AddLipSyncSong()->SetLipSyncSong(&song);
    EXPECT_EQ(Sections(o), (QStringList{
        u"[0.0]"_s,
        u"effect.name=Quillmar 口パク（ソング）"_s,
        u"参照レイヤー=-1"_s,
        u"速度（秒）=0.50"_s,
        u"通常=10"_s, u"あ=11"_s, u"い=12"_s, u"う=0"_s, u"え=14"_s, u"お=15"_s, u"ん=16"_s,
    }));
}

TEST(CostumeFilters, WritesFaceAndAnimation)
{
    TCharaPSDItem psd;
    psd.Base()->FPSDFile = u"D:/psd/キャラ.psd"_s;
    // This is a default anime with three patterns, written as ピンポン, 4.00 and 0.50.
    TCharaPSDAnimeItem* anime = psd.Animes()->AddNew();
    anime->Patterns() << 3 << 1 << 4;
    TCharaPSDAnimeItem* odd = psd.Animes()->AddNew();
    // Style 5, interval -0.004 and speed 1.005 are written as an empty 種類, 0.00 and 1.01.
    odd->SetStyleInt(5);
    odd->SetInterval(-0.004);
    odd->SetSpeed(1.005);

    TFilterCarrier o;
    // Face sections are written before and after the anime sections, and the headers are numbered
    // [0.0] to [0.3] in the order the filters were added.
    o.AddFace();
    for (int i = 0; i < psd.Animes()->AnimeCount(); ++i) {
        TAliasManagerFilterPSDAnime* f = o.AddPSDAnime();
        // The PSD item supplies the PSDファイル line of each anime section.
        f->SetPSD(&psd);
        f->SetAnime(psd.Animes()->GetAnimes(i));
    }
    o.AddFace();
    const QStringList face = {u"effect.name=Quillmar 表情"_s, u"表情=0,0,瞬間移動,0"_s};
    EXPECT_EQ(Sections(o), (QStringList{u"[0.0]"_s} + face + QStringList{
        u"[0.1]"_s,
        u"effect.name=Quillmar PSDAnime"_s,
        u"種類=ピンポン"_s,
        u"間隔（秒）=4.00"_s,
        u"速度（秒）=0.50"_s,
        u"データ=3,1,4"_s,
        u"PSDファイル=D:/psd/キャラ.psd"_s,
        u"[0.2]"_s,
        u"effect.name=Quillmar PSDAnime"_s,
        u"種類="_s,
        u"間隔（秒）=0.00"_s,
        u"速度（秒）=1.01"_s,
        u"データ="_s,
        u"PSDファイル=D:/psd/キャラ.psd"_s,
        u"[0.3]"_s} + face));
    // An index equal to the count, or a negative one, throws instead of returning null.
    EXPECT_THROW(psd.Animes()->GetAnimes(2), EArgumentOutOfRangeException);
    EXPECT_THROW(psd.Animes()->GetAnimes(-1), EArgumentOutOfRangeException);
}

TEST(CostumeFilters, AnimationStylesAndPatterns)
{
    TCharaPSDAnimeItem a;
    EXPECT_EQ(a.StyleInt(), 2);
    EXPECT_EQ(a.Interval(), 4.0);
    EXPECT_EQ(a.Speed(), 0.5);
    EXPECT_EQ(a.PatternCount(), 0);
    EXPECT_EQ(a.PatternStr(), QString());
    const char16_t* const styles[] = {u"なし", u"ループ", u"ピンポン", u"ランダム", u"", u""};
    // Unlike the inversion names, styles 4 and -1 read as an empty string.
    const int values[] = {0, 1, 2, 3, 4, -1};
    for (int i = 0; i < 6; ++i) {
        a.SetStyleInt(values[i]);
        EXPECT_EQ(a.StyleStr(), QString::fromUtf16(styles[i])) << values[i];
    }

    // the patterns travel as a "," list in the settings text
    a.SetPatternStr(u"3, 1,x,,0,-2,4"_s);
    EXPECT_EQ(a.Patterns(), (QList<qint32>{3, 1, 4}));
    a.SetCaption(u"瞬き"_s);
    a.SetStyleInt(1);
    QStringList lines;
    // The commas of the pattern list are stored as "&c", and an interval of 4 is written without
    // decimals.
    a.SerializeToStrings(&a, lines);
    EXPECT_EQ(lines, (QStringList{u"StyleInt=1"_s, u"Interval=4"_s, u"Speed=0.5"_s, u"Offset=0"_s, u"PatternStr=3&c1&c4"_s,
                                  u"Caption=瞬き"_s, u"Hint="_s}));
    TCharaPSDAnimeItem b;
    // Reading the lines back restores both the patterns and the style.
    b.DeserializeFromStrings(&b, lines);
    EXPECT_EQ(b.Patterns(), (QList<qint32>{3, 1, 4}));
    EXPECT_EQ(b.StyleStr(), u"ループ"_s);
}

TEST(CostumeFilters, CostumeSettingsDefaults)
{
    TCharaPSDItem psd;
    const TPSDConfigBase& b = *psd.Base();
    EXPECT_EQ(b.Scale(), 100.0);
    EXPECT_EQ(b.Volume(), 100.0);
    EXPECT_EQ(b.BlendMode(), u"通常"_s);
    EXPECT_EQ(b.Inversion(), 0);
    EXPECT_EQ(b.EyeStyle() + b.LipStyle() + b.SongStyle() + b.FaceStyle(), 0);
    EXPECT_EQ(psd.LipSyncTalk()->MouthSpeed(), 0.5);
    EXPECT_EQ(psd.LipSyncSong()->MouthSpeed(), 0.5);
    EXPECT_EQ(psd.EyeSyncBlink()->EyeInterval(), 4.0);
    EXPECT_EQ(psd.Animes()->Count(), 0);
    // out-of-range state indexes read 0 and write nothing
    TPSDEyeSyncBlinkItem eye;
    // Eye states run from 0 to 5, so writes at 6 and at -1 change nothing.
    eye.SetEyes(6, 5);
    eye.SetEyes(-1, 5);
    for (int i = -1; i <= 6; ++i)
        EXPECT_EQ(eye.GetEyes(i), 0);
    TPSDLipSyncSongItem song;
    // Song state 6 is the last one and is stored in FMouthN; index 7 is out of range.
    song.SetMouths(6, 8);
    EXPECT_EQ(song.FMouthN, 8);
    EXPECT_EQ(song.GetMouths(7), 0);
    TPSDLipSyncTalkItem talk;
    // Talk state 5 is the last valid index, so 6 reads as 0.
    talk.SetMouths(5, 4);
    EXPECT_EQ(talk.GetMouths(5), 4);
    EXPECT_EQ(talk.GetMouths(6), 0);
}

TEST(CostumeFilters, CharacterSettingsClassesPublishTheirProperties)
{
    // The classes must be registered before the check can look them up by name.
    RegisterCharacterSettingsClasses();
    ExpectRegisteredSettingsClassesPublishTheirProperties({"TPSDConfigBase", "TCharaPSDAnimeItem", "TCharaPSDItem", "TListViewFacePart"});
}
