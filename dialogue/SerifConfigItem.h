#pragma once
// The per-project settings of the dialogue tool, stored in "Config.ini" of
// the project folder.
#include "persistence/RTTIPersistent.h"

class TSerifConfigItem : public TRTTIPersistentIni
{
    Q_OBJECT
    // Seconds of gap before and after each line when lines are placed.
    Q_PROPERTY(double SecStart MEMBER FSecStart)
    Q_PROPERTY(double SecEnd MEMBER FSecEnd)
    // Line-break position in characters for new and existing lines; 0 = no
    // automatic break.
    Q_PROPERTY(int EnterPos MEMBER FEnterPos)
    // The scene the project was left on (its place among the scenes), shown
    // again when the project opens. Files written before it was kept lack
    // the key and open on the first scene.
    Q_PROPERTY(int SceneIndex MEMBER FSceneIndex)
public:
    explicit TSerifConfigItem(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    double FSecStart = 0.0;
    double FSecEnd = 0.05;
    qint32 FEnterPos = 0;
    qint32 FSceneIndex = 0;
};
