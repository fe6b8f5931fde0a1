#pragma once
// The piano-roll document of a music project, as far as the alias output
// reads it: its settings file and its display scale.
#include "host/AliasModels.h"
#include "persistence/RTTIPersistent.h"

#include <memory>

class TMusicPianoRollConfig : public TRTTIPersistentIni, public IAliasPianoRollConfig
{
    Q_OBJECT
    Q_PROPERTY(double Scale MEMBER FScale)
public:
    explicit TMusicPianoRollConfig(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}
    double Scale() const override { return FScale; }

    double FScale = 1.0;
};

class TMusicPianoRoll : public TRTTIPersistentIni, public IAliasPianoRoll
{
    Q_OBJECT
public:
    explicit TMusicPianoRoll(QObject* parent = nullptr);
    ~TMusicPianoRoll() override;

    QString PianoRollFileName() const override { return Filename(); }
    TMusicPianoRollConfig* Config() const override { return FConfig.get(); }

private:
    std::unique_ptr<TMusicPianoRollConfig> FConfig;
};
