// The UST reader: any bytes loaded as a ".ust" file load, whatever the
// encoding, or are refused as a file with no song in it (empty, or without a
// single UST section), leaving the song untouched; every note lies on track
// 0 with velocity 100, at finite times that do not run backwards, and the
// song regroups and builds its beat grid. The song text file the music
// window keeps as the song's cache reads back with the same lyrics and track
// names, so that the next open shows what this one showed.
#include "fuzz/support/FuzzSupport.h"

#include "music/song/SongData.h"
#include "music/song/SongReader.h"

#include <cmath>

namespace {

QString gFile;
QString gCache;

// The texts a user sees of a song: each note's lyric and each track's
// caption.
QStringList ShownTexts(TSongData& Song)
{
    QStringList texts;
    for (const TSongNoteItem* n : *Song.Notes())
        texts.append(n->Lyric());
    for (const TSongTrackItem* t : *Song.Tracks())
        texts.append(t->Caption());
    return texts;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Initialize(argc, argv);
    gFile = fuzz::DataFolder() + QStringLiteral("FuzzSong/song.ust");
    gCache = fuzz::DataFolder() + QStringLiteral("FuzzSong/song.ini");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    fuzz::WriteFile(gFile, fuzz::Bytes(Data, Size));
    TSongData song;
    try {
        fuzz::Require(song.LoadFromMusicFile(gFile), "the UST reader did not run");
    } catch (const ESongReaderError& e) {
        fuzz::Require(e.Fault() == TReadFault::Empty || e.Fault() == TReadFault::NotUst,
                      QStringLiteral("refused for another fault: ") + e.what());
        fuzz::Require(song.Notes()->IsEmpty() && song.Tempos()->IsEmpty() && song.Tracks()->IsEmpty(),
                      "a refused file added to the song");
        return 0;
    }
    fuzz::Require(song.Info()->Division() == 480, "Division is not 480");
    double last = 0;
    for (const TSongNoteItem* n : *song.Notes()) {
        fuzz::Require(n->TrackIndex() == 0 && n->Velocity() == 100, "a note off track 0 or not at velocity 100");
        fuzz::Require(std::isfinite(n->StartSec()) && std::isfinite(n->EndSec()) && n->StartSec() >= last
                          && n->EndSec() >= n->StartSec(),
                      QStringLiteral("note times %1-%2 after %3").arg(n->StartSec()).arg(n->EndSec()).arg(last));
        last = n->EndSec();
    }
    song.SaveToFile(gCache);
    TSongData cached;
    cached.LoadFromFile(gCache);
    fuzz::Require(ShownTexts(cached) == ShownTexts(song),
                  QStringLiteral("the song text file reads back other lyrics or tracks:\n%1\n----\n%2")
                      .arg(ShownTexts(song).join(u'|'), ShownTexts(cached).join(u'|')));
    return 0;
}
