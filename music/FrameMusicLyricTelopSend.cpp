/*
 * Builds the alias that places the lyric telop. The global AliasManager is cleared, then gets one
 * base sized and timed from the document and one lyric-telop filter holding the song file and the
 * document. HandOverMusicAlias then receives the layer and the send flag. The page remembers the
 * song file and the document from ShowSend, and BuildAlias builds from them.
 */
#include "music/FrameMusicLyricTelopSend.h"

#include "host/AliasFilters.h"
#include "host/AliasManager.h"
#include "music/render/MusicLyricTelop.h"

// Alias output ------------------------------------------------------------------------------

TAliasManagerInputBase* AddLyricTelopBase(TMusicLyricTelop* LyricTelop)
{
    TAliasManagerInputBase* base = AliasManager->AddBase();
    base->SetWidth(LyricTelop->Width());
    base->SetHeight(LyricTelop->Height());
    base->SetMaxSec(LyricTelop->MaxSec());
    // The rate and scale are fixed, while the size and the length come from the document.
    base->SetRate(30);
    base->SetScale(1);
    base->SetCaption(QStringLiteral("歌詞テロップ"));
    return base;
}

void AddLyricTelopFilter(TAliasManagerInputBase* Base, const QString& MusicFileName, TMusicLyricTelop* LyricTelop)
{
    TAliasManagerFilterLyricTelop* filter = Base->AddLyricTelop();
    filter->SetMusicFileName(MusicFileName);
    filter->SetLyricTelop(LyricTelop);
}

QString BuildLyricTelopAlias(const QString& MusicFileName, TMusicLyricTelop* LyricTelop, int Layer, bool Send)
{
    // Without a document or an AliasManager, nothing is cleared or handed over and the result is
    // an empty string.
    if (!LyricTelop || !AliasManager)
        return QString();
    // The object is the only one of the text.
    AliasManager->Clear();
    AddLyricTelopFilter(AddLyricTelopBase(LyricTelop), MusicFileName, LyricTelop);
    return HandOverMusicAlias(Layer, Send);
}

// TFrameMusicLyricTelopSend -----------------------------------------------------------------

TFrameMusicLyricTelopSend::TFrameMusicLyricTelopSend(QWidget* AOwner)
    : TFrameMusicLayerSend(AOwner, "lyric-telop send", QStringLiteral("歌詞テロップを置くには、"))
{
}

void TFrameMusicLyricTelopSend::ShowSend(const QString& SongFileName, TMusicLyricTelop* LyricTelop)
{
    FSongFileName = SongFileName;
    // The document is not owned. ShowLayers refreshes the base page's layer list.
    FLyricTelop = LyricTelop;
    ShowLayers();
}

QString TFrameMusicLyricTelopSend::BuildAlias(int Layer, bool Send)
{
    return BuildLyricTelopAlias(FSongFileName, FLyricTelop, Layer, Send);
}
