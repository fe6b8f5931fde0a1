#include "character/CharaPSDItem.h"

TCharaPSDItem::TCharaPSDItem(QObject* parent)
    : ThumbnailScaleItem(parent),
      FBase(std::make_unique<TPSDConfigBase>()),
      FEyeSyncBlink(std::make_unique<TPSDEyeSyncBlinkItem>()),
      FLipSyncTalk(std::make_unique<TPSDLipSyncTalkItem>()),
      FLipSyncSong(std::make_unique<TPSDLipSyncSongItem>()),
      FDress(std::make_unique<TCharaPSDDressItem>()),
      FAnimes(std::make_unique<TCharaPSDAnimeList>())
{
}

TCharaPSDItem::~TCharaPSDItem() = default;
