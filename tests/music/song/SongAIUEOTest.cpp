// The kana-to-vowel table: its entries and the questions the song asks it.
#include "music/song/SongAIUEO.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SongAIUEO, HoldsTheEntriesInTheirFixedOrder)
{
    // The keys as the table lists them, written out independently of the
    // table's own construction.
    const QStringList keys = QStringLiteral(
        "a i u e o wo "
        "あ い う え お か き く け こ さ し す せ そ た ち つ て と な に ぬ ね の は ひ ふ へ ほ "
        "ま み む め も や ゆ よ ら り る れ ろ わ を ん が ぎ ぐ げ ご ざ じ ず ぜ ぞ だ ぢ づ で ど "
        "ば び ぶ べ ぼ ぱ ぴ ぷ ぺ ぽ ぁ ぃ ぅ ぇ ぉ ゃ ゅ ょ っ "
        "ア イ ウ エ オ カ キ ク ケ コ サ シ ス セ ソ タ チ ツ テ ト ナ ニ ヌ ネ ノ ハ ヒ フ ヘ ホ "
        "マ ミ ム メ モ ヤ ユ ヨ ラ リ ル レ ロ ワ ヲ ン ガ ギ グ ゲ ゴ ザ ジ ズ ゼ ゾ ダ ヂ ヅ デ ド "
        "バ ビ ブ ベ ボ パ ピ プ ペ ポ ァ ィ ゥ ェ ォ ャ ュ ョ ッ ヴ").split(u' ');
    // The table holds exactly 167 entries, and each one begins with its key followed by "=".
    const TSongAIUEO dics;
    ASSERT_EQ(keys.size(), 167);
    ASSERT_EQ(dics.Dics().size(), 167);
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_TRUE(dics.Dics().at(i).startsWith(keys.at(i) + u'=')) << i << ": " << dics.Dics().at(i).toStdString();

    const struct {
        QString entry;
        int index;
    } positions[] = {
        {u"a=a"_s, 0}, {u"wo=o"_s, 5}, {u"か=a"_s, 11}, {u"ん=n"_s, 51}, {u"っ=n"_s, 85},
        {u"ア=a"_s, 86}, {u"ッ=n"_s, 165}, {u"ヴ=u"_s, 166},
        {u"か"_s, -1}, {u"か=i"_s, -1}, {QString(), -1},
    };
    // IndexOfDic matches whole entries only, so a bare key, a wrong vowel or an empty string gives
    // -1.
    for (const auto& c : positions)
        EXPECT_EQ(dics.IndexOfDic(c.entry), c.index) << c.entry.toStdString();
}

TEST(SongAIUEO, AnswersTheSongsQuestions)
{
    const TSongAIUEO dics;
    const struct {
        QString lyric;
        bool longVowel;
        bool voice;
        QString vowel;
    } cases[] = {
        {u"し"_s, false, true, u"i"_s},
        {u"ゃ"_s, false, true, u"a"_s},
        {u"ン"_s, false, true, u"n"_s},
        {u"っ"_s, false, true, u"n"_s},
        {u"ヴ"_s, false, true, u"u"_s},
        {u"を"_s, false, true, u"o"_s},
        {u"wo"_s, false, true, u"o"_s},
        {u"A"_s, false, true, u"a"_s},  // keys ignore letter case
        {u"WO"_s, false, true, u"o"_s},
        {u"ー"_s, true, true, QString()}, // marks have no vowel of their own
        {u"－"_s, true, true, QString()},
        {u"-"_s, true, true, QString()},
        {u" "_s, true, true, QString()},
        {u"ーー"_s, false, false, QString()}, // only single marks count
        {u"きゃ"_s, false, false, QString()}, // one syllable at a time
        {u"R"_s, false, false, QString()},
        {u"、"_s, false, false, QString()},
        {u"ゐ"_s, false, false, QString()},
        {u"ゎ"_s, false, false, QString()},
        {u"ヶ"_s, false, false, QString()},
        {u"1"_s, false, false, QString()},
        {QString(), false, false, QString()},
    };
    // Each lyric gets three questions: is it a long-vowel mark, is it sung, and what is its vowel.
    // Marks count as sung but have an empty vowel. Text of more than one character answers false,
    // false and empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lyric.toStdString());
        EXPECT_EQ(dics.IsLongVowel(c.lyric), c.longVowel);
        EXPECT_EQ(dics.IsVoice(c.lyric), c.voice);
        EXPECT_EQ(dics.LyricToAIUEO(c.lyric), c.vowel);
    }
}

TEST(SongAIUEOTest, OneCharacterAnswersMatchTheTextAnswersForEveryCharacter)
{
    const TSongAIUEO dics;
    // Every 16-bit code unit, lone surrogates included, must give the same answers through the
    // one-character functions as through the text functions.
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const QChar c(char16_t(u), 0);
        const QString text(c);
        ASSERT_EQ(dics.IsVoiceChar(c), dics.IsVoice(text)) << std::hex << unsigned(u);
        ASSERT_EQ(dics.IsLongVowelChar(c), dics.IsLongVowel(text)) << std::hex << unsigned(u);
        ASSERT_EQ(dics.CharToAIUEO(c), dics.LyricToAIUEO(text)) << std::hex << unsigned(u);
    }
}

TEST(SongAIUEO, MergeSmallKana)
{
    const struct {
        QString lyric, merged;
    } cases[] = {
        {u"きゃ"_s, u"ゃ"_s}, {u"ちぇ"_s, u"ぇ"_s}, {u"シュシュ"_s, u"ュュ"_s}, {u"ゃゃ"_s, u"ゃ"_s},
        {u"ゃ"_s, u"ゃ"_s},   {u"きぉ"_s, u"きぉ"_s}, {u"キァ"_s, u"キァ"_s}, {QString(), QString()},
    };
    // MergeSmallKana drops the character before each small kana that merges: きゃ becomes ゃ and ゃゃ
    // becomes ゃ. ぉ and ァ after a kana are left as they are.
    for (const auto& c : cases) {
        EXPECT_EQ(TSongAIUEO::MergeSmallKana(c.lyric), c.merged) << c.lyric.toStdString();
        // HoldsSmallKanaToMerge is true exactly when merging would change the text.
        EXPECT_EQ(TSongAIUEO::HoldsSmallKanaToMerge(c.lyric), c.merged != c.lyric) << c.lyric.toStdString();
    }
}
