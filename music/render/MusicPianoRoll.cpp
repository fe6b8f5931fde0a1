#include "music/render/MusicPianoRoll.h"

TMusicPianoRoll::TMusicPianoRoll(QObject* parent)
    : TRTTIPersistentIni(parent), FConfig(std::make_unique<TMusicPianoRollConfig>())
{
}

TMusicPianoRoll::~TMusicPianoRoll() = default;
