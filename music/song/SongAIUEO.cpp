#include "music/song/SongAIUEO.h"

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// The kana of one script in table order, and the vowel of each: the rows あ
// to ま, や ゆ よ, the row ら, わ を ん, the voiced and half-voiced rows, the
// small vowels, the small ゃ ゅ ょ and the small っ.
const char16_t* const HiraganaKeys =
    u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめも"
    u"やゆよらりるれろわをん"
    u"がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽ"
    u"ぁぃぅぇぉゃゅょっ";
const char16_t* const KatakanaKeys =
    u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモ"
    u"ヤユヨラリルレロワヲン"
    u"ガギグゲゴザジズゼゾダヂヅデドバビブベボパピプペポ"
    u"ァィゥェォャュョッ";
const char* const KanaVowels =
    "aiueoaiueoaiueoaiueoaiueoaiueoaiueo"
    "auoaiueoaon"
    "aiueoaiueoaiueoaiueoaiueo"
    "aiueoauon";

} // namespace

TSongAIUEO::TSongAIUEO(QObject* parent) : TPersistent(parent)
{
    for (const char* latin : {"a", "i", "u", "e", "o"})
        FDics.append(QString::fromLatin1(latin) + u'=' + QString::fromLatin1(latin));
    FDics.append(u"wo=o"_s);
    for (const char16_t* keys : {HiraganaKeys, KatakanaKeys}) {
        const QString kana = QString::fromUtf16(keys);
        Q_ASSERT(kana.size() == qsizetype(qstrlen(KanaVowels)));
        for (qsizetype i = 0; i < kana.size(); ++i)
            FDics.append(kana.at(i) + u'=' + QLatin1Char(KanaVowels[i]));
    }
    FDics.append(u"ヴ=u"_s);

    for (int i = 0; i < FDics.size(); ++i) {
        const QString& entry = FDics.at(i);
        const QString key = entry.left(entry.indexOf(u'=')).toLower();
        if (!FKeys.contains(key))
            FKeys.insert(key, i);
        if (!FEntries.contains(entry.toLower()))
            FEntries.insert(entry.toLower(), i);
    }

    std::fill(std::begin(FAscii), std::end(FAscii), -1);
    std::fill(std::begin(FKana), std::end(FKana), -1);
    for (auto it = FKeys.cbegin(); it != FKeys.cend(); ++it) {
        if (it.key().size() != 1)
            continue;
        const char16_t c = it.key().at(0).unicode();
        const QString value = LyricToAIUEO(it.key());
        qsizetype v = FVowels.indexOf(value);
        if (v < 0) {
            FVowels.append(value);
            v = FVowels.size() - 1;
        }
        if (c < 128) {
            // Keys are kept in small letters; a capital finds them too.
            FAscii[c] = static_cast<signed char>(v);
            if (c >= u'a' && c <= u'z')
                FAscii[c - u'a' + u'A'] = static_cast<signed char>(v);
        } else if (c >= 0x3000 && c <= 0x30FF) {
            FKana[c - 0x3000] = static_cast<signed char>(v);
        } else {
            Q_ASSERT(!"a one-character key outside the tables");
        }
    }
}

int TSongAIUEO::VowelIndexOf(QChar C) const
{
    // No other character becomes a key in small letters: the lower case of
    // every character outside these ranges lies outside them too.
    const char16_t c = C.unicode();
    if (c < 128)
        return FAscii[c];
    if (c >= 0x3000 && c <= 0x30FF)
        return FKana[c - 0x3000];
    return -1;
}

bool TSongAIUEO::IsLongVowelChar(QChar C) const
{
    const char16_t c = C.unicode();
    return c == u'\u30FC' || c == u'\uFF0D' || c == u'-' || c == u' ';
}

const QString& TSongAIUEO::CharToAIUEO(QChar C) const
{
    static const QString none;
    const int v = VowelIndexOf(C);
    return v < 0 ? none : FVowels.at(v);
}

TSongAIUEO::~TSongAIUEO() = default;

bool TSongAIUEO::IsLongVowel(const QString& Lyric) const
{
    return Lyric.size() == 1 && IsLongVowelChar(Lyric.at(0));
}

bool TSongAIUEO::IsVoice(const QString& Lyric) const
{
    return IsLongVowel(Lyric) || FKeys.contains(Lyric.toLower());
}

QString TSongAIUEO::LyricToAIUEO(const QString& Lyric) const
{
    const auto it = FKeys.constFind(Lyric.toLower());
    if (it == FKeys.constEnd())
        return QString();
    const QString& entry = FDics.at(it.value());
    return entry.mid(entry.indexOf(u'=') + 1);
}

int TSongAIUEO::IndexOfDic(const QString& Lyric) const
{
    return FEntries.value(Lyric.toLower(), -1);
}

namespace {

const QString& SmallKana()
{
    static const QString smallKana = u"ゃゅょャュョぁぃぅぇ"_s;
    return smallKana;
}

} // namespace

bool TSongAIUEO::HoldsSmallKanaToMerge(const QString& Lyric)
{
    // A small kana counts after another character only. They all lie in the
    // kana block.
    return std::any_of(Lyric.begin() + (Lyric.isEmpty() ? 0 : 1), Lyric.end(), [](QChar c) {
        return c.unicode() >= 0x3041 && c.unicode() <= 0x30EE && SmallKana().contains(c);
    });
}

QString TSongAIUEO::MergeSmallKana(const QString& Lyric)
{
    // Most lyrics hold none: they are answered as they are, shared.
    if (!HoldsSmallKanaToMerge(Lyric))
        return Lyric;
    const QString& smallKana = SmallKana();
    QString merged;
    merged.reserve(Lyric.size());
    qsizetype i = 0;
    while (i < Lyric.size()) {
        if (i + 1 < Lyric.size() && smallKana.contains(Lyric.at(i + 1))) {
            merged.append(Lyric.at(i + 1));
            i += 2;
        } else {
            merged.append(Lyric.at(i));
            i += 1;
        }
    }
    return merged;
}
