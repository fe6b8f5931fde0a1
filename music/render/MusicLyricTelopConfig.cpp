#include "music/render/MusicLyricTelopConfig.h"

TMusicLyricTelopConfigStyle::TMusicLyricTelopConfigStyle(QObject* parent)
    : TListBoxRTTIItem(parent), FFont(std::make_unique<QFont>(QStringLiteral("MS Gothic")))
{
    FCaption = QStringLiteral("標準");
}

TMusicLyricTelopConfigStyle::~TMusicLyricTelopConfigStyle() = default;
