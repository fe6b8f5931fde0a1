/*
 * Builds alias text for one item at a time through the global TAliasManager: each routine resets
 * the builder, adds one object with its layer, start and length, and saves it, answering the file
 * name or, for a direct PSD hand-over, sending the text to the host instead. Seconds become frames
 * by dividing by GetSecondsPerFrame and rounding with saturation; sound lengths round up.
 */
#include "host/AliasBuilders.h"

#include "host/AliasFilters.h"
#include "host/AliasManager.h"
#include "host/HostEdit.h"
#include "host/SoundDuration.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using platform::RoundSaturated;

// Up to the next whole frame. A quotient that misses a whole number only by
// the rounding of the seconds per frame (10 s at 1/30 s giving
// 300.00000000000006) counts as that whole number, not one frame more.
qint32 CeilFrame(double Value)
{
    // The tolerance scales with the value but is never below 1e-9: 300.00000000000006 less 3e-7
    // ceils to 300, while 2.5 still gives 3.
    return platform::CeilSaturated(Value - 1e-9 * std::max(1.0, std::fabs(Value)));
}

// The global builder; HostStartup creates it before any tool can call.
TAliasManager& Builder()
{
    // Q_ASSERT checks only in debug builds.
    Q_ASSERT(AliasManager);
    return *AliasManager;
}

void AddPosition(TAliasManagerObjectItem& Object, qint32 Frame)
{
    Object.Positions().AddNew()->SetFrame(Frame);
}

} // namespace

QString MakeSoundAlias(IAliasSoundItem* Item)
{
    const double spf = GetSecondsPerFrame();
    TAliasManager& builder = Builder();
    builder.SetObjectName(QString());
    builder.Clear();

    // A null item gives duration 0, hence length 0 and no positions.
    const double d = Item ? GetSoundDuration(Item->FileName()) : 0;
    TAliasManagerObjectSound* sound = builder.AddSound();
    sound->SetSound(Item);
    sound->SetLayer(0);
    sound->SetFrameStart(RoundSaturated(0 / spf));
    sound->SetFrameLength(CeilFrame(d / spf));

    if (Item) {
        // Every position lies inside the object, a negative fade counts as
        // none, and the fade-out never comes before the fade-in: the frame
        // line never goes backwards.
        const qint32 start = sound->FrameStart();
        // Keeping end at least start keeps every clamp range below valid.
        const qint32 end = std::max(start, sound->FrameEnd());
        const qint32 mode = Item->FadeMode();
        qint32 fadeIn = start;
        // Mode 1 adds a fade-in, 2 a fade-out, 3 both; any other mode adds none. At 1/30 s per
        // frame, a 10 s sound with fade-in 1 and fade-out 2 gets positions 30 and 240, when the
        // end is at least 240.
        if (mode == 1 || mode == 3) {
            fadeIn = std::clamp(RoundSaturated(std::max(0.0, Item->FadeIn()) / spf), start, end);
            AddPosition(*sound, fadeIn);
        }
        if (mode == 2 || mode == 3) {
            const qint32 fadeOut = RoundSaturated((d - std::max(0.0, Item->FadeOut())) / spf);
            AddPosition(*sound, std::clamp(fadeOut, fadeIn, end));
        }
    }
    builder.SaveToAlias();
    return builder.FileName();
}

QString MakePictureAlias(IAliasPictureItem* Item)
{
    const double spf = GetSecondsPerFrame();
    TAliasManager& builder = Builder();
    builder.SetObjectName(QString());
    builder.Clear();

    TAliasManagerObjectPicture* picture = builder.AddPicture();
    picture->SetPicture(Item);
    picture->SetLayer(0);
    picture->SetFrameStart(RoundSaturated(0 / spf));
    // At 1/30 s per frame this is 90 frames.
    picture->SetFrameLength(RoundSaturated(3 / spf));
    builder.SaveToAlias();
    return builder.FileName();
}

QString MakePSDAlias(const QString& FileName, IAliasPSDImage* PSD, IAliasPSDItem* Item, bool Direct)
{
    TAliasManager& builder = Builder();
    builder.Clear();

    TAliasManagerInputBase* base = builder.AddBase();
    base->SetWidth(PSD ? PSD->Width() : 0);
    base->SetHeight(PSD ? PSD->Height() : 0);
    base->SetMaxSec(9999);
    base->SetCaption(AliasFileTitle(FileName));

    // Sync, animation and face filters come only with an item whose Base is set, in this order;
    // the PSD view is added after them in every case.
    if (IAliasPSDConfigBase* b = Item ? Item->Base() : nullptr) {
        if (b->EyeStyle() > 0)
            base->AddEyeSyncBlink()->SetEyeSyncBlink(Item->EyeSyncBlink());
        if (b->LipStyle() > 0)
            base->AddLipSyncTalk()->SetLipSyncTalk(Item->LipSyncTalk());
        if (b->SongStyle() > 0)
            base->AddLipSyncSong()->SetLipSyncSong(Item->LipSyncSong());
        if (IAliasPSDAnimeList* animes = Item->Animes()) {
            for (qsizetype i = 0; i < animes->AnimeCount(); ++i) {
                IAliasPSDAnime* anime = animes->GetAnimes(i);
                if (anime->PatternCount() == 0)
                    continue;
                TAliasManagerFilterPSDAnime* filter = base->AddPSDAnime();
                filter->SetPSD(Item);
                filter->SetAnime(anime);
            }
        }
        if (b->FaceStyle() > 0) {
            // One face filter per PSD element; none without a PSD or its element list.
            const qsizetype n = PSD && PSD->Elements() ? PSD->Elements()->ElementCount() : 0;
            for (qsizetype i = 0; i < n; ++i)
                base->AddFace();
        }
    }
    TAliasManagerFilterPsd* view = base->AddPSD();
    view->SetPSDConfig(Item);
    view->SetPSDFileName(FileName);

    if (Direct) {
        // This branch writes no file; the builder keeps the object.
        CreateObjectFromAlias(0, 150, -1, builder.SaveToText());
        return QString();
    }
    builder.SaveToAlias();
    return builder.FileName();
}
