#pragma once
// The vowel a singing mouth shows for one sung syllable: "a", "i", "u", "e",
// "o", or "n" for the closed-mouth syllables. The table holds the Latin
// vowels, the hiragana and the katakana as "key=value" entries in a fixed
// order; keys are compared without regard to letter case.
#include "persistence/Persistent.h"

#include <QHash>
#include <QString>
#include <QStringList>

class TSongAIUEO : public TPersistent
{
    Q_OBJECT
public:
    explicit TSongAIUEO(QObject* parent = nullptr);
    ~TSongAIUEO() override;

    // The entries, "key=value", in their fixed order.
    const QStringList& Dics() const { return FDics; }

    // True when Lyric is exactly one of the long-vowel marks "ー" (U+30FC),
    // "－" (U+FF0D), "-" and " ".
    bool IsLongVowel(const QString& Lyric) const;
    // True for a long-vowel mark and for every key of the table.
    bool IsVoice(const QString& Lyric) const;
    // The value of the first entry whose key is Lyric; empty when there is
    // none (long-vowel marks included: the song resolves those from the
    // syllable before).
    QString LyricToAIUEO(const QString& Lyric) const;
    // The position of the entry whose whole text ("か=a") is Lyric; -1 when
    // there is none.
    int IndexOfDic(const QString& Lyric) const;

    // For a syllable of one character, as IsVoice and LyricToAIUEO answer
    // for it, without making a text of it.
    bool IsLongVowelChar(QChar C) const;
    bool IsVoiceChar(QChar C) const { return IsLongVowelChar(C) || VowelIndexOf(C) >= 0; }
    // The answer is shared, not made anew.
    const QString& CharToAIUEO(QChar C) const;

    // The lyric with each of the small kana ゃゅょャュョぁぃぅぇ standing in
    // for itself and the character before it (きゃ gives ゃ): the syllable a
    // sung "きゃ" is looked up by.
    static QString MergeSmallKana(const QString& Lyric);
    // Whether MergeSmallKana changes Lyric (most lyrics hold no small kana).
    static bool HoldsSmallKanaToMerge(const QString& Lyric);

private:
    // The position in FVowels of the value of C's entry; -1 when C is no key.
    int VowelIndexOf(QChar C) const;

    QStringList FDics;
    // Keys and whole entries in small letters, each to its first position.
    QHash<QString, int> FKeys;
    QHash<QString, int> FEntries;
    // The values of the one-character keys, each text once; and for the
    // Latin letters and the kana block (U+3000 to U+30FF), which hold every
    // such key, the position of each character's value (-1: no key).
    QStringList FVowels;
    signed char FAscii[128];
    signed char FKana[256];
};
