// The UST reader: any bytes loaded as a ".ust" file load (the reader raises
// nothing of its own); every note lies on track 0 with velocity 100, at
// finite times that do not run backwards, and the song regroups and builds
// its beat grid.
#include "fuzz/support/FuzzSupport.h"

#include "music/song/SongData.h"

#include <cmath>

namespace {

QString gFile;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Initialize(argc, argv);
    gFile = fuzz::DataFolder() + QStringLiteral("FuzzSong/song.ust");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    fuzz::WriteFile(gFile, fuzz::Bytes(Data, Size));
    TSongData song;
    fuzz::Require(song.LoadFromMusicFile(gFile), "the UST reader did not run");
    fuzz::Require(song.Info()->Division() == 480, "Division is not 480");
    double last = 0;
    for (const TSongNoteItem* n : *song.Notes()) {
        fuzz::Require(n->TrackIndex() == 0 && n->Velocity() == 100, "a note off track 0 or not at velocity 100");
        fuzz::Require(std::isfinite(n->StartSec()) && std::isfinite(n->EndSec()) && n->StartSec() >= last
                          && n->EndSec() >= n->StartSec(),
                      QStringLiteral("note times %1-%2 after %3").arg(n->StartSec()).arg(n->EndSec()).arg(last));
        last = n->EndSec();
    }
    return 0;
}
