#pragma once
// The lines of the scenario page ("ScenarioMsg.ini" of the tool folder): the
// words of a pasted script, each with the speaker assigned to it so far.
#include "persistence/RTTIPersistent.h"
#include "persistence/RTTIPersistentIniList.h"
#include "platform/SystemColors.h"

#include <QString>

class TSerifScenarioMsgItem : public TRTTIPersistentIni
{
    Q_OBJECT
    // The speaker's name; empty until a key assigns one.
    Q_PROPERTY(QString Chara MEMBER FChara)
    Q_PROPERTY(QString Serif MEMBER FSerif)
    // Background of the line's row: its speaker's colour.
    Q_PROPERTY(int Color MEMBER FColor)
public:
    explicit TSerifScenarioMsgItem(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    QString FChara;
    QString FSerif;
    platform::TColor FColor = 0;
};

class TSerifScenarioMsgList : public TRTTIPersistentIniList<TSerifScenarioMsgItem>
{
public:
    // The line at Index; an index outside the list raises the list's error.
    TSerifScenarioMsgItem* GetMsgs(int Index) const { return Items(Index); }
};
