#pragma once
// The cast of the scenario page ("ScenarioChara.ini" of the tool folder):
// the speakers of a script still to be recorded, each with the one-character
// key that assigns it to a line and the colour of its lines.
#include "persistence/RTTIPersistent.h"
#include "persistence/RTTIPersistentIniList.h"
#include "platform/SystemColors.h"

#include <QString>

class TSerifScenarioCharaItem : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER FName)
    // The key ("0" to "9", "A" to "Z") that assigns this speaker to a line;
    // empty when none.
    Q_PROPERTY(QString Key MEMBER FKey)
    // False draws the speaker greyed; pasted speakers are enabled.
    Q_PROPERTY(bool Enabled MEMBER FEnabled)
    // Background of the speaker's rows.
    Q_PROPERTY(int Color MEMBER FColor)
public:
    explicit TSerifScenarioCharaItem(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    QString FName;
    QString FKey;
    bool FEnabled = false;
    platform::TColor FColor = platform::clWhite;
};

class TSerifScenarioCharaList : public TRTTIPersistentIniList<TSerifScenarioCharaItem>
{
public:
    // Clears the key of every speaker whose key is exactly AKey.
    void DeleteValueKey(const QString& AKey);
    // The speaker at Index; an index outside the list raises the list's error.
    TSerifScenarioCharaItem* GetCharas(int Index) const { return Items(Index); }
};
