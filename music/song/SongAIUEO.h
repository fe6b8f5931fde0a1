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

private:
    QStringList FDics;
    // Keys and whole entries in small letters, each to its first position.
    QHash<QString, int> FKeys;
    QHash<QString, int> FEntries;
};
