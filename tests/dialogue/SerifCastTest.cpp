// The cast, the default-colour table, the project settings and the dialogue
// settings classes.
#include "dialogue/DialogueSettingsClasses.h"
#include "dialogue/SerifAnalyzerCharaList.h"
#include "dialogue/SerifCharaList.h"
#include "dialogue/SerifConfigItem.h"
#include "support/SettingsClassCheck.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Each case gives a stored name, a speaker text and whether IsMatch counts them equal. ASCII and
// full-width spaces are dropped on both sides, and A to Z are compared without case. Full-width
// letters, kana and accented letters must match exactly, and the texts must be equal rather than
// one containing the other.
TEST(SerifCast, IsMatchIgnoresBlanksAndTheCaseOfAToZOnly)
{
    struct Case
    {
        QString name;
        QString speaker;
        bool match;
    };
    const Case cases[] = {
        {u"春野さくら"_s, u"春野 さくら"_s, true},
        {u"春野さくら"_s, u"春野　さくら"_s, true},
        {u"春 野さくら"_s, u" 春野さくら　"_s, true},
        {u"Nib Seven"_s, u"nibseven"_s, true},
        {u"QUILL"_s, u"quill"_s, true},
        {u"ＡＢＣ"_s, u"ａｂｃ"_s, false},   // full-width Latin as it is
        {u"ＡＢＣ"_s, u"ＡＢＣ"_s, true},
        {u"かな"_s, u"カナ"_s, false},       // kana as they are
        {u"Éclair"_s, u"éclair"_s, false},   // only A to Z
        {u"春野"_s, u"春野さくら"_s, false}, // equal, not contained
        {QString(), u" 　 "_s, true},        // empty against blanks only
        {u"　"_s, QString(), true},
        {QString(), u"x"_s, false},
    };
    for (const Case& c : cases) {
        // Both strings go into the trace, so a failing pair is named.
        SCOPED_TRACE(c.name.toStdString() + " / " + c.speaker.toStdString());
        TSerifCharaItem chara;
        chara.FName = c.name;
        EXPECT_EQ(chara.IsMatch(c.speaker), c.match);
    }
}

TEST(SerifCast, AddCharaAndIndexOfKeyword)
{
    // AddChara copies the name into the keyword and sets the serif layer to 0, the wave layer to
    // 1, the volume to 100, and the pan and both colours to 0.
    TSerifCharaList list;
    TSerifCharaItem* a = list.AddChara(u"春野"_s);
    EXPECT_EQ(a->FName, u"春野"_s);
    EXPECT_EQ(a->FKeyword, u"春野"_s);
    EXPECT_EQ(a->FEmotion, QString());
    EXPECT_EQ(a->FLayerSerif, 0);
    EXPECT_EQ(a->FLayerWave, 1);
    EXPECT_EQ(a->FColorFont, 0);
    EXPECT_EQ(a->FColorBack, 0);
    EXPECT_EQ(a->FVolume, 100.0);
    EXPECT_EQ(a->FPan, 0.0);

    // These two entries differ only in case, so both match "quill".
    list.AddChara(u"Quill"_s);
    list.AddChara(u"QUILL"_s);
    // The blank in the search text is dropped, so it finds entry 0.
    EXPECT_EQ(list.indexOfKeyword(u"春 野"_s), 0);
    EXPECT_EQ(list.indexOfKeyword(u"quill"_s), 1) << "the first match wins";
    EXPECT_EQ(list.indexOfKeyword(u"夏野"_s), -1);
    // The matching looks at Name; Keyword is only stored.
    list.GetCharas(0)->FKeyword = u"other"_s;
    EXPECT_EQ(list.indexOfKeyword(u"other"_s), -1);
    EXPECT_EQ(list.indexOfKeyword(u"春野"_s), 0);
    // With three entries, index 3 is out of range and throws.
    EXPECT_THROW(list.GetCharas(3), EArgumentOutOfRangeException);
}

TEST(SerifCast, DefaultColoursComeFromTheFirstNameWithinTheSpeaker)
{
    const TSerifAnalyzerCharaList table;
    // The default-constructed table holds 108 records.
    ASSERT_EQ(table.Count(), 108);
    for (const TSerifAnalyzerCharaItem* r : table) {
        EXPECT_FALSE(r->FName.isEmpty());
        // Only the low 24 bits may be set, so each colour is a plain RGB value.
        EXPECT_EQ(r->FColor & ~0xFFFFFF, 0) << r->FName.toStdString();
    }
    // The order rule: "くるみ" lies within "くるみ丸", so it comes later.
    const int longer = table.IndexOfChara(u"くるみ丸"_s);
    const int shorter = table.IndexOfChara(u"くるみ"_s);
    ASSERT_GE(longer, 0);
    // The shorter name must sit later in the table than the longer name that contains it.
    ASSERT_GT(shorter, longer);
    EXPECT_EQ(table.GetCharas(longer)->FName, u"くるみ丸"_s);
    EXPECT_EQ(table.GetCharas(shorter)->FName, u"くるみ"_s);

    struct Case
    {
        QString speaker;
        platform::TColor color;
    };
    // A speaker text containing a table name gets that record's colour, even with an emotion after
    // it or a blank inside it. The longer name is found before the shorter name it contains. A
    // speaker that matches nothing, including an empty one, gets white.
    const Case cases[] = {
        {u"羽筆クイル"_s, 0xB3B3EE},          // "#EEB3B3": R + G * 256 + B * 65536
        {u"羽筆クイル（怒り）"_s, 0xB3B3EE},  // a table name followed by an emotion
        {u"羽筆 クイル"_s, 0xB3B3EE},
        {u"くるみ丸（笑）"_s, table.GetCharas(longer)->FColor},
        {u"くるみ（泣）"_s, table.GetCharas(shorter)->FColor},
        {u"inkwell"_s, table.GetCharas(table.IndexOfChara(u"Inkwell"_s))->FColor},
        {u"誰でもない"_s, 0xFFFFFF},
        {QString(), 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speaker.toStdString());
        EXPECT_EQ(table.GetCharaColor(c.speaker), c.color);
    }
    EXPECT_NE(table.GetCharas(longer)->FColor, table.GetCharas(shorter)->FColor);
    // Hex text is read as #RRGGBB and stored with red in the low byte: red 0x12, green 0x34 and
    // blue 0x56 give 0x563412.
    EXPECT_EQ(SerifColorFromHex(u"#123456"_s), 0x563412);

    // An empty record name never matches, not even an empty speaker.
    TSerifAnalyzerCharaItem empty;
    // A name of only a blank counts as empty.
    empty.FName = u" "_s;
    EXPECT_FALSE(empty.IsMatch(QString()));
    EXPECT_FALSE(empty.IsMatch(u"x"_s));
}

class SerifSettingsFiles : public TempHomeTest
{
};

TEST_F(SerifSettingsFiles, ConfigAndCastKeepTheirFiles)
{
    TSerifConfigItem config;
    // These are the defaults of a new config item.
    EXPECT_EQ(config.FSecStart, 0.0);
    EXPECT_EQ(config.FSecEnd, 0.05);
    EXPECT_EQ(config.FEnterPos, 0);
    config.SetFilename(HomePath(u"Config.ini"_s));
    config.FEnterPos = 12;
    config.SaveToFile();
    // The expected file starts with a UTF-8 byte order mark, followed by one key=value line per
    // property, each ending in CR LF. SceneIndex is written even though the test never sets it.
    EXPECT_EQ(ReadFile(config.Filename()), "\xEF\xBB\xBFSecStart=0\r\nSecEnd=0.05\r\nEnterPos=12\r\nSceneIndex=0\r\n");

    TSerifCharaList cast;
    cast.SetFilename(HomePath(u"Charas.ini"_s));
    cast.AddChara(u"春野"_s)->FColorBack = 0xB3B3EE;
    cast.SaveToFile();
    // The cast is written as sections numbered from 0, with colours in decimal: 0xB3B3EE is
    // 11777006.
    EXPECT_EQ(ReadFile(cast.Filename()), "\xEF\xBB\xBF[0]\r\nName=春野\r\nKeyword=春野\r\nEmotion=\r\nLayerSerif=0\r\n"
                                         "LayerWave=1\r\nColorFont=0\r\nColorBack=11777006\r\nVolume=100\r\nPan=0\r\n");
    TSerifCharaList back;
    back.SetFilename(cast.Filename());
    // Reading the file back restores the colour.
    back.LoadFromFile();
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.GetCharas(0)->FColorBack, 0xB3B3EE);
}

TEST(SerifSettingsClasses, DialogueClassesPublishTheirProperties)
{
    // Registration comes first, so the check finds all eight class names.
    RegisterDialogueSettingsClasses();
    ExpectRegisteredSettingsClassesPublishTheirProperties({"TSerifProjectItem", "TSerifSceneMsgItem", "TSerifSceneItem",
                                                           "TSerifConfigItem", "TSerifCharaItem",
                                                           "TSerifAnalyzerCharaItem", "TSerifWatcherItem",
                                                           "TSerifAnalyzerFileItem"});
}
