/*
 * Builds the default speaker colours from thirteen constant groups of name and colour-text records
 * (108 in all), copying them in group order into the list's items. Each colour text becomes a
 * colour by reading its three two-digit hex parts. A lookup reduces the record name and the
 * speaker name to the same blank-free, small-letter key and takes the first record, in table
 * order, whose key occurs within the speaker's key. No match gives white.
 */
#include "dialogue/SerifAnalyzerCharaList.h"

#include "dialogue/SerifCharaList.h"

#include <array>
#include <span>

namespace {

// One table row: a null-terminated UTF-16 name and a "#RRGGBB" colour text, both pointing at
// string literals.
struct TCharaRecord
{
    const char16_t* Name;
    const char* Color;
};

// The groups in search order; within a group the records in their order.
// Every name is our own.
constexpr TCharaRecord kGroup1[] = {
    {u"羽筆クイル", "#EEB3B3"},
    {u"墨壺すずり", "#B3EEC4"},
    {u"くるみ丸", "#D6B3EE"},
    {u"栞ひらり", "#EEE7B3"},
    {u"硯野しずく", "#B3E4EE"},
    {u"便箋つづり", "#EEB3D3"},
    {u"封蝋ろうな", "#C2EEB3"},
    {u"万年ふでこ", "#B5B3EE"},
    {u"鵞ペン侍", "#EEC7B3"},
    {u"吸取紙すい", "#B3EED8"},
    {u"羊皮紙めえ", "#EAB3EE"},
    {u"文鎮おもし", "#E2EEB3"},
};
constexpr TCharaRecord kGroup2[] = {
    {u"灯台ともり", "#B3D1EE"},
    {u"潮見かもめ", "#EEB3BF"},
    {u"砂浜さらさ", "#B3EEB8"},
    {u"浮標ぶい太", "#C9B3EE"},
    {u"錨野いかり", "#EEDBB3"},
    {u"珊瑚さんご姫", "#B3EEEC"},
    {u"帆風はるか", "#EEB3DF"},
    {u"波止場はとば", "#CEEEB3"},
    {u"貝殻からら", "#B3BDEE"},
    {u"海霧みさき", "#EEBAB3"},
    {u"干潟ひがたん", "#B3EECC"},
    {u"渦潮うずめ", "#DDB3EE"},
};
constexpr TCharaRecord kGroup3[] = {
    {u"時計草ちくたく", "#EEEEB3"},
    {u"歯車ぎあ", "#B3DDEE"},
    {u"発条ぜんまい", "#EEB3CB"},
    {u"振子ふりこ", "#BAEEB3"},
    {u"砂時計さら", "#BDB3EE"},
    {u"日時計ひなた", "#EECEB3"},
    {u"鳩時計ぽっぽ", "#B3EEE0"},
    {u"秒針はりい", "#EEB3EC"},
    {u"暦こよみ", "#DAEEB3"},
    {u"刻印こくいん", "#B3C9EE"},
};
constexpr TCharaRecord kGroup4[] = {
    {u"麻布あさぬ", "#EEB3B7"},
    {u"絹糸きぬい", "#B3EEBF"},
    {u"刺子さしこ", "#D1B3EE"},
    {u"帯留おびどめ", "#EEE2B3"},
    {u"組紐くみひも", "#B3E9EE"},
    {u"糸車いとぐる", "#EEB3D8"},
    {u"針山はりやま", "#C6EEB3"},
    {u"端切はぎれ", "#B3B5EE"},
    {u"指貫ゆびぬき", "#EEC2B3"},
    {u"機織はたお", "#B3EED3"},
    {u"糸巻いとまき", "#E5B3EE"},
    {u"繭玉まゆたま", "#E7EEB3"},
    {u"木綿ゆう", "#B3D5EE"},
    {u"綿毛ふわり", "#EEB3C4"},
};
constexpr TCharaRecord kGroup5[] = {
    {u"Inkwell", "#B3EEB3"},
    {u"Nib Seven", "#C5B3EE"},
    {u"Quire", "#EED6B3"},
    {u"Folio", "#B3EEE7"},
    {u"Vellum", "#EEB3E4"},
    {u"Serif Bot", "#D3EEB3"},
};
constexpr TCharaRecord kGroup6[] = {
    {u"苔玉こけだま", "#B3C1EE"},
    {u"盆栽ぼんさい", "#EEB6B3"},
    {u"蔦野つた", "#B3EEC7"},
    {u"羊歯しだ", "#D8B3EE"},
    {u"松毬まつかさ", "#EEEAB3"},
    {u"樫木かしぎ", "#B3E2EE"},
};
constexpr TCharaRecord kGroup7[] = {
    {u"雷鳴ごろ", "#EEB3D0"},
    {u"霧雨きりさめ", "#BFEEB3"},
    {u"木枯こがらし", "#B8B3EE"},
    {u"陽炎かげろう", "#EECAB3"},
    {u"氷柱つらら", "#B3EEDB"},
    {u"虹橋にじはし", "#ECB3EE"},
};
constexpr TCharaRecord kGroup8[] = {
    {u"くるみ", "#DFEEB3"},
    {u"団栗どんぐり", "#B3CEEE"},
    {u"椎の実しいの", "#EEB3BC"},
    {u"栗鼠りすけ", "#B3EEBB"},
    {u"榛はしばみ", "#CCB3EE"},
    {u"菱の実ひしの", "#EEDEB3"},
    {u"銀杏ぎんな", "#B3EEEE"},
};
constexpr TCharaRecord kGroup9[] = {
    {u"鉱石こうせき", "#EEB3DC"},
    {u"瑪瑙めのう", "#CBEEB3"},
    {u"黒曜こくよう", "#B3BAEE"},
    {u"水晶すいしょう", "#EEBDB3"},
    {u"翡翠ひすい", "#B3EECF"},
    {u"蛍石ほたる", "#E0B3EE"},
    {u"雲母うんも", "#EBEEB3"},
};
constexpr TCharaRecord kGroup10[] = {
    {u"狸囃子ぽん", "#B3DAEE"},
    {u"狐火こんこ", "#EEB3C9"},
    {u"河童かぱ", "#B7EEB3"},
    {u"天狗てんぐ丸", "#C0B3EE"},
    {u"鬼灯ほおずき", "#EED1B3"},
    {u"座敷わらべ", "#B3EEE3"},
    {u"猫又にゃた", "#EEB3E9"},
    {u"鵺ぬえ子", "#D7EEB3"},
};
constexpr TCharaRecord kGroup11[] = {
    {u"朝凪あさなぎ", "#B3C6EE"},
    {u"夕凪ゆうなぎ", "#EEB3B5"},
    {u"宵闇よいやみ", "#B3EEC2"},
    {u"暁あかつき", "#D4B3EE"},
    {u"黄昏たそがれ", "#EEE5B3"},
    {u"真昼まひる", "#B3E6EE"},
    {u"夜半よわ", "#EEB3D5"},
    {u"薄明はくめい", "#C3EEB3"},
};
constexpr TCharaRecord kGroup12[] = {
    {u"算盤そろばん", "#B4B3EE"},
    {u"定規じょうぎ", "#EEC5B3"},
    {u"分度器ぶんど", "#B3EED6"},
    {u"画鋲がびょう", "#E8B3EE"},
    {u"付箋ふせん", "#E4EEB3"},
    {u"糊代のりしろ", "#B3D2EE"},
};
constexpr TCharaRecord kGroup13[] = {
    {u"南瓜かぼちゃ", "#EEB3C1"},
    {u"蕪かぶら", "#B3EEB6"},
    {u"大根だいこ", "#C7B3EE"},
    {u"牛蒡ごぼう", "#EED9B3"},
    {u"蓮根れんこ", "#B3EEEA"},
    {u"茗荷みょうが", "#EEB3E1"},
};

// Flattening these spans in this order fixes each record's index: the first record of the second
// group is item 12, after the twelve records of the first group.
constexpr std::array<std::span<const TCharaRecord>, 13> kGroups = {
    std::span(kGroup1), std::span(kGroup2), std::span(kGroup3), std::span(kGroup4), std::span(kGroup5),
    std::span(kGroup6), std::span(kGroup7), std::span(kGroup8), std::span(kGroup9), std::span(kGroup10),
    std::span(kGroup11), std::span(kGroup12), std::span(kGroup13),
};

// Reads the two hex digits at At, e.g. At 3 of "#B3EEC4" reads "EE" as 238. A part that does not
// parse as hex gives 0 instead of failing.
int HexByte(const QString& Text, int At)
{
    bool ok = false;
    const int v = Text.mid(At, 2).toInt(&ok, 16);
    return ok ? v : 0;
}

} // namespace

platform::TColor SerifColorFromHex(const QString& Text)
{
    // Positions 1, 3 and 5 skip the leading "#", so a text without it is read one character off.
    return platform::RGBColor(HexByte(Text, 1), HexByte(Text, 3), HexByte(Text, 5));
}

// Containment, not equality: speaker "Serif Bot (narration)" has key "serifbot(narration)", which
// contains the record key "serifbot", so it matches.
bool TSerifAnalyzerCharaItem::IsMatch(const QString& S) const
{
    const QString name = SerifSpeakerKey(FName);
    // The empty check matters because every key contains the empty string, so an empty name would
    // otherwise match every speaker and take every colour.
    return !name.isEmpty() && SerifSpeakerKey(S).contains(name);
}

// The constructor is the only place the table is filled; items are appended with AddNew in group
// order, then record order, so a longer name listed before a shorter name it contains is found
// first.
TSerifAnalyzerCharaList::TSerifAnalyzerCharaList()
{
    for (std::span<const TCharaRecord> group : kGroups)
        for (const TCharaRecord& record : group) {
            TSerifAnalyzerCharaItem* item = AddNew();
            item->FName = QString::fromUtf16(record.Name);
            // The colour texts are plain ASCII, so reading them as Latin-1 keeps every character.
            item->FColor = SerifColorFromHex(QString::fromLatin1(record.Color));
        }
}

// Linear scan from index 0, so with several matching records the earliest one in table order wins.
// An empty Chara contains no non-empty record key and gives -1.
int TSerifAnalyzerCharaList::IndexOfChara(const QString& Chara) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->IsMatch(Chara))
            return i;
    return -1;
}

platform::TColor TSerifAnalyzerCharaList::GetCharaColor(const QString& Name) const
{
    const int i = IndexOfChara(Name);
    // A speaker no record matches gets white rather than an error.
    return i < 0 ? platform::clWhite : Items(i)->FColor;
}
