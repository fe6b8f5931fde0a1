#pragma once
// The lyric-telop document of a music project, as far as the alias output
// reads it: its settings file.
#include "host/AliasModels.h"
#include "persistence/RTTIPersistent.h"

class TMusicLyricTelop : public TRTTIPersistentIni, public IAliasLyricTelop
{
    Q_OBJECT
public:
    explicit TMusicLyricTelop(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}
    QString LyricTelopFileName() const override { return Filename(); }
};
