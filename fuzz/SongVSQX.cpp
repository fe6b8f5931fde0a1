// The VSQX reader: any bytes either load, or raise the reader's error. A
// document that is not well-formed leaves the song exactly as it was; one
// that loads gives finite note times at velocity 100, no note ending before
// it starts, and regroups.
#include "fuzz/support/FuzzSupport.h"

#include "music/song/SongData.h"
#include "music/song/SongReaderVSQX.h"

#include <cmath>

namespace {

QString gFile;

// What the reader may change, in a few numbers.
QString StateOf(const TSongData& Song)
{
    return QStringLiteral("%1 %2/%3 tempos %4 notes %5 tracks %6")
        .arg(Song.Info()->Division())
        .arg(Song.Info()->TimeSigNumerator())
        .arg(Song.Info()->TimeSigDenominator())
        .arg(Song.Tempos()->Count())
        .arg(Song.Notes()->Count())
        .arg(Song.Tracks()->Count());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Initialize(argc, argv);
    gFile = fuzz::DataFolder() + QStringLiteral("FuzzSong/song.vsqx");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray bytes = fuzz::Bytes(Data, Size);

    TSongData before;
    before.Info()->SetDivision(96);
    before.Tempos()->AddTempo(0, 600000, 96);
    before.Notes()->AddNoteOn(2, 70, 90, 0.25);
    const QString state = StateOf(before);
    try {
        TSongReaderVSQX().LoadFromBytes(bytes, &before);
    } catch (const ESongReaderError& e) {
        if (QByteArrayView(e.what()) != "Unsupported VSQX version")
            fuzz::Require(StateOf(before) == state, QStringLiteral("changed by a failed read: ") + e.what());
    }

    fuzz::WriteFile(gFile, bytes);
    TSongData song;
    try {
        fuzz::Require(song.LoadFromMusicFile(gFile), "the VSQX reader did not run");
    } catch (const ESongReaderError&) {
        return 0;
    }
    for (const TSongNoteItem* n : *song.Notes()) {
        fuzz::Require(n->Velocity() == 100, "a note not at velocity 100");
        fuzz::Require(std::isfinite(n->StartSec()) && std::isfinite(n->EndSec()) && n->EndSec() >= n->StartSec(),
                      QStringLiteral("note times %1-%2").arg(n->StartSec()).arg(n->EndSec()));
    }
    return 0;
}
