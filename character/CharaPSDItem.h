#pragma once
// One costume: its object settings, eye-blink and lip-sync settings,
// costume-layer setting and part animations, all owned by it; its file,
// name and thumbnail region come from ThumbnailScaleItem.
#include "character/CharaPSDAnime.h"
#include "character/PSDConfigBase.h"
#include "controls/ThumbnailScaleItem.h"

#include <memory>

class TCharaPSDItem : public ThumbnailScaleItem, public IAliasPSDItem
{
    Q_OBJECT
public:
    explicit TCharaPSDItem(QObject* parent = nullptr);
    ~TCharaPSDItem() override;

    TPSDConfigBase* Base() const override { return FBase.get(); }
    TPSDEyeSyncBlinkItem* EyeSyncBlink() const override { return FEyeSyncBlink.get(); }
    TPSDLipSyncTalkItem* LipSyncTalk() const override { return FLipSyncTalk.get(); }
    TPSDLipSyncSongItem* LipSyncSong() const override { return FLipSyncSong.get(); }
    TCharaPSDDressItem* Dress() const override { return FDress.get(); }
    TCharaPSDAnimeList* Animes() const override { return FAnimes.get(); }

private:
    std::unique_ptr<TPSDConfigBase> FBase;
    std::unique_ptr<TPSDEyeSyncBlinkItem> FEyeSyncBlink;
    std::unique_ptr<TPSDLipSyncTalkItem> FLipSyncTalk;
    std::unique_ptr<TPSDLipSyncSongItem> FLipSyncSong;
    std::unique_ptr<TCharaPSDDressItem> FDress;
    std::unique_ptr<TCharaPSDAnimeList> FAnimes;
};
