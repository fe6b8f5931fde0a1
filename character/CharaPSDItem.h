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

    // Replaces Dest by the costume's sections "Root", "Base",
    // "EyeSyncBlink", "LipSyncTalk", "LipSyncSong", "Dress" and "Anime" (in
    // "{" "}" brackets), each written even when empty.
    void SaveToStrings(QStringList& Dest);
    // Reads each of those sections that Src holds (names without regard to
    // case) into its part; the animations are appended. An absent section
    // leaves its part as it was.
    void LoadFromStrings(const QStringList& Src);
    // From another costume: its own values and all six parts, the
    // animations as copies of their own. Any other source as every settings
    // object takes it.
    void Assign(TPersistent* Source) override;

private:
    std::unique_ptr<TPSDConfigBase> FBase;
    std::unique_ptr<TPSDEyeSyncBlinkItem> FEyeSyncBlink;
    std::unique_ptr<TPSDLipSyncTalkItem> FLipSyncTalk;
    std::unique_ptr<TPSDLipSyncSongItem> FLipSyncSong;
    std::unique_ptr<TCharaPSDDressItem> FDress;
    std::unique_ptr<TCharaPSDAnimeList> FAnimes;
};
