#include "music/song/SongAIUEO.h"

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
}

TSongAIUEO::~TSongAIUEO() = default;

bool TSongAIUEO::IsLongVowel(const QString& Lyric) const
{
    if (Lyric.size() != 1)
        return false;
    const char16_t c = Lyric.at(0).unicode();
    return c == u'\u30FC' || c == u'\uFF0D' || c == u'-' || c == u' ';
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
