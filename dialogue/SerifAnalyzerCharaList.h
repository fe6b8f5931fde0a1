#pragma once
// Default colours of speakers: a built-in table of character names and
// colours, searched in order for the first name that occurs within a
// speaker name. New cast entries and the scenario page take their colours
// from it.
#include "persistence/RTTIPersistent.h"
#include "persistence/RTTIPersistentIniList.h"
#include "platform/SystemColors.h"

#include <QString>

class TSerifAnalyzerCharaItem : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER FName)
    Q_PROPERTY(int Color MEMBER FColor)
public:
    explicit TSerifAnalyzerCharaItem(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    // True when Name occurs within S, both without " " and "　" and with the
    // letters A to Z in small letters. An empty name never matches.
    bool IsMatch(const QString& S) const;

    QString FName;
    platform::TColor FColor = 0;
};

// The table, filled by the constructor and never stored. A record whose name
// is contained in a longer record name comes after the longer one, so that
// the longer one keeps its own colour.
class TSerifAnalyzerCharaList : public TRTTIPersistentIniList<TSerifAnalyzerCharaItem>
{
public:
    TSerifAnalyzerCharaList();

    TSerifAnalyzerCharaItem* GetCharas(int Index) const { return Items(Index); }

    // The first record, in table order, whose IsMatch (Chara) is true, or -1.
    int IndexOfChara(const QString& Chara) const;
    // The colour of that record; white when none matches.
    platform::TColor GetCharaColor(const QString& Name) const;
};

// The value of a "#RRGGBB" colour text as R + G * 256 + B * 65536.
platform::TColor SerifColorFromHex(const QString& Text);
