/*
 * Holds one costume together with its six parts, each created in the constructor and owned through
 * unique_ptr, so the accessors never return null. SaveToStrings and LoadFromStrings map each part
 * to a "{Name}" section through a TSectionFileManager. The five settings parts and the costume's
 * own properties ("Root") use RTTI serialization. The animation list writes its own "<i>" sections
 * inside "{Anime}". Assign copies a costume part by part, and any other source goes to the base
 * class.
 */
#include "character/CharaPSDItem.h"

#include "persistence/SectionFileManager.h"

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

namespace {

// Save and load share these brackets. If they differed, a saved costume could not be found again
// when it is loaded.
const QString kLeft = QStringLiteral("{");
const QString kRight = QStringLiteral("}");

} // namespace

void TCharaPSDItem::SaveToStrings(QStringList& Dest)
{
    Dest.clear();
    TSectionFileManager sections;
    sections.SetBrackets(kLeft, kRight);
    QStringList lines;
    // The one buffer is cleared before each section, so no section carries the lines of the
    // section before it.
    const auto add = [&](const QString& Name, TRTTIPersistentIni* Object) {
        lines.clear();
        Object->SerializeToStrings(Object, lines);
        sections.AddSection(Name, lines);
    };
    // "Root" holds the costume's own properties, since this object is serialized like its parts.
    add(QStringLiteral("Root"), this);
    add(QStringLiteral("Base"), FBase.get());
    add(QStringLiteral("EyeSyncBlink"), FEyeSyncBlink.get());
    add(QStringLiteral("LipSyncTalk"), FLipSyncTalk.get());
    add(QStringLiteral("LipSyncSong"), FLipSyncSong.get());
    add(QStringLiteral("Dress"), FDress.get());
    // The animations are not RTTI-serialized. Their list writes its own "<i>" sections, which
    // become the body of "{Anime}".
    lines.clear();
    FAnimes->SaveToStrings(lines);
    sections.AddSection(QStringLiteral("Anime"), lines);
    sections.SaveToStrings(Dest);
}

void TCharaPSDItem::LoadFromStrings(const QStringList& Src)
{
    TSectionFileManager sections;
    sections.SetBrackets(kLeft, kRight);
    sections.LoadFromStrings(Src);
    const auto read = [&](const QString& Name, TRTTIPersistentIni* Object) {
        if (const QStringList* lines = sections.GetSection(Name))
            Object->DeserializeFromStrings(Object, *lines);
    };
    read(QStringLiteral("Root"), this);
    read(QStringLiteral("Base"), FBase.get());
    read(QStringLiteral("EyeSyncBlink"), FEyeSyncBlink.get());
    read(QStringLiteral("LipSyncTalk"), FLipSyncTalk.get());
    read(QStringLiteral("LipSyncSong"), FLipSyncSong.get());
    read(QStringLiteral("Dress"), FDress.get());
    if (const QStringList* lines = sections.GetSection(QStringLiteral("Anime"))) {
        const QStringList animes = *lines;
        FAnimes->LoadFromStrings(animes);
    }
}

void TCharaPSDItem::Assign(TPersistent* Source)
{
    // A source that is not a costume has no parts to copy, so only the base properties are taken.
    auto* source = qobject_cast<TCharaPSDItem*>(Source);
    if (!source) {
        ThumbnailScaleItem::Assign(Source);
        return;
    }
    // Assigning a costume to itself returns at once, so no part is copied onto itself.
    if (source == this)
        return;
    ThumbnailScaleItem::Assign(Source);
    FBase->Assign(source->FBase.get());
    FEyeSyncBlink->Assign(source->FEyeSyncBlink.get());
    FLipSyncTalk->Assign(source->FLipSyncTalk.get());
    // Song lip-sync and animations too: a copy that kept its own would lose
    // the source's.
    FLipSyncSong->Assign(source->FLipSyncSong.get());
    FDress->Assign(source->FDress.get());
    FAnimes->Assign(source->FAnimes.get());
}
