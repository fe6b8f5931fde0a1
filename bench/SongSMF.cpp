// Standard MIDI File speed: a generated format-1 file of 30,000 notes on 16
// tracks (running status, note-offs as note-ons of velocity 0, a lyric per
// note, ten tempo changes in track 0), read by the reader alone into an
// empty song, and loaded whole (reader, regrouping, syllables and vowels,
// beat grid); and a file shaped like a real arrangement (smf::ChordSong:
// 28,000 note-ons on 6 tracks, 10,000 of them in chords, one tempo), read
// alone and loaded whole.
//
// The "Fresh" variants load into a new song each time, with the memory the
// last one freed given back to the system first, as a user's load in a
// fresh program meets it (faults: page faults per load); the reader's own
// working memory stays, as while a tool window is open. The "AfterGiveBack"
// variant gives that back too, as the last tool window's close does: the
// first song after it, or in a fresh program. BM_SMFFreeChords times
// freeing the loaded arrangement.
//
// With QM_PEERS_SMF set to a file name, the arrangement is written there
// first, so that other programs can time the same bytes.
#include "bench/support/BenchFresh.h"
#include "music/song/SongData.h"
#include "music/song/SongReaderSMF.h"
#include "music/song/SongSMFEvents.h"
#include "music/song/SongSMFHeader.h"
#include "persistence/TextAutoDetect.h"
#include "tests/support/SmfBuilder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kTracks = 16;
constexpr int kNotesPerTrack = 1875; // 30,000 notes

QString WriteSong(const QTemporaryDir& Dir)
{
    const QString path = Dir.filePath(QStringLiteral("song.mid"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(smf::Song(kTracks, kNotesPerTrack, 10));
    return path;
}

// The arrangement, at QM_PEERS_SMF when that is set, else in Dir.
QString WriteChordSong(const QTemporaryDir& Dir)
{
    const QString named = qEnvironmentVariable("QM_PEERS_SMF");
    const QString path = named.isEmpty() ? Dir.filePath(QStringLiteral("chords.mid")) : named;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(smf::ChordSong());
    return path;
}
constexpr int kChordSongNotes = 18000;

void ReadAlone(benchmark::State& state, const QString& Path, int Notes)
{
    TSongData song;
    for (auto _ : state) {
        state.PauseTiming();
        song.ClearSongLists();
        state.ResumeTiming();
        TSongReaderSMF reader;
        reader.LoadFromFile(Path, &song);
        if (song.Notes()->Count() != Notes)
            state.SkipWithError("notes lost");
    }
    state.SetItemsProcessed(state.iterations() * Notes);
}

// A new song for every load, made and loaded in the timed part; freed, and
// the memory given back (with the reader's own when ReaderToo), outside it.
void ReadFresh(benchmark::State& state, const QString& Path, int Notes, bool ReaderToo = false)
{
    bench::RunFresh(
        state,
        [&] {
            auto song = std::make_unique<TSongData>();
            TSongReaderSMF().LoadFromFile(Path, song.get());
            return song;
        },
        [&](const TSongData& Song) {
            if (Song.Notes()->Count() != Notes)
                state.SkipWithError("notes lost");
            if (ReaderToo)
                TSongReaderSMF::FreeKept();
        });
    state.SetItemsProcessed(state.iterations() * Notes);
}

void BM_SMFReader(benchmark::State& state)
{
    QTemporaryDir dir;
    ReadAlone(state, WriteSong(dir), kTracks * kNotesPerTrack);
}
BENCHMARK(BM_SMFReader)->Unit(benchmark::kMillisecond);

void BM_SMFReaderChords(benchmark::State& state)
{
    QTemporaryDir dir;
    ReadAlone(state, WriteChordSong(dir), kChordSongNotes);
}
BENCHMARK(BM_SMFReaderChords)->Unit(benchmark::kMillisecond);

void BM_SMFReaderFresh(benchmark::State& state)
{
    QTemporaryDir dir;
    ReadFresh(state, WriteSong(dir), kTracks * kNotesPerTrack);
}
BENCHMARK(BM_SMFReaderFresh)->Unit(benchmark::kMillisecond);

void BM_SMFReaderChordsFresh(benchmark::State& state)
{
    QTemporaryDir dir;
    ReadFresh(state, WriteChordSong(dir), kChordSongNotes);
}
BENCHMARK(BM_SMFReaderChordsFresh)->Unit(benchmark::kMillisecond);

void BM_SMFReaderAfterGiveBack(benchmark::State& state)
{
    QTemporaryDir dir;
    ReadFresh(state, WriteSong(dir), kTracks * kNotesPerTrack, true);
}
BENCHMARK(BM_SMFReaderAfterGiveBack)->Unit(benchmark::kMillisecond);

// Freeing a loaded song (the arrangement) as the window does when it loads
// the next.
void BM_SMFFreeChords(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = WriteChordSong(dir);
    for (auto _ : state) {
        state.PauseTiming();
        auto song = std::make_unique<TSongData>();
        TSongReaderSMF().LoadFromFile(path, song.get());
        state.ResumeTiming();
        song.reset();
    }
    state.SetItemsProcessed(state.iterations() * kChordSongNotes);
}
BENCHMARK(BM_SMFFreeChords)->Unit(benchmark::kMillisecond);

// The whole load: reader, regrouping, syllables and vowels, beat grid.
void LoadWhole(benchmark::State& state, const QString& Path, int Notes)
{
    TSongData song;
    for (auto _ : state) {
        song.LoadFromMusicFile(Path);
        if (song.Notes()->Count() != Notes)
            state.SkipWithError("notes lost");
    }
    state.SetItemsProcessed(state.iterations() * Notes);
}

void LoadWholeFresh(benchmark::State& state, const QString& Path, int Notes)
{
    bench::RunFresh(
        state,
        [&] {
            auto song = std::make_unique<TSongData>();
            song->LoadFromMusicFile(Path);
            return song;
        },
        [&](const TSongData& Song) {
            if (Song.Notes()->Count() != Notes)
                state.SkipWithError("notes lost");
        });
    state.SetItemsProcessed(state.iterations() * Notes);
}

void BM_SMFLoadChords(benchmark::State& state)
{
    QTemporaryDir dir;
    LoadWhole(state, WriteChordSong(dir), kChordSongNotes);
}
BENCHMARK(BM_SMFLoadChords)->Unit(benchmark::kMillisecond);

void BM_SMFLoadChordsFresh(benchmark::State& state)
{
    QTemporaryDir dir;
    LoadWholeFresh(state, WriteChordSong(dir), kChordSongNotes);
}
BENCHMARK(BM_SMFLoadChordsFresh)->Unit(benchmark::kMillisecond);

// Parsing without the song: reading the file, the header, and two passes
// over every event (tempo map, then events, as a reader that reads the file
// twice would), decoding the lyric texts: a bound on the reader's own work,
// which reads the events once when no tempo event comes after the ticks it
// times (as in this song).
void BM_SMFEventsOnly(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = WriteSong(dir);
    for (auto _ : state) {
        const QByteArray bytes = ReadAllBytes(path);
        TByteReader reader(bytes);
        const TSongSMFHeader header = ReadSongSMFHeader(reader);
        const std::vector<TSongSMFChunk> chunks = LocateSongSMFTracks(reader, header.TrackCount);
        qint64 tempos = 0, events = 0;
        for (const TSongSMFChunk& chunk : chunks)
            ReadSongSMFEvents(bytes, chunk, [&](const TSongSMFEvent& e) { tempos += e.MetaType == 0x51; });
        for (const TSongSMFChunk& chunk : chunks)
            ReadSongSMFEvents(bytes, chunk, [&](const TSongSMFEvent& e) {
                if (e.MetaType == 0x05)
                    events += DecodeUtf8OrAnsiCodePage(e.MetaData.toByteArray()).size();
                events += e.Data1;
            });
        benchmark::DoNotOptimize(tempos + events);
    }
    state.SetItemsProcessed(state.iterations() * kTracks * kNotesPerTrack);
}
BENCHMARK(BM_SMFEventsOnly)->Unit(benchmark::kMillisecond);

void BM_SMFLoadFromMusicFile(benchmark::State& state)
{
    QTemporaryDir dir;
    LoadWhole(state, WriteSong(dir), kTracks * kNotesPerTrack);
}
BENCHMARK(BM_SMFLoadFromMusicFile)->Unit(benchmark::kMillisecond);

void BM_SMFLoadFromMusicFileFresh(benchmark::State& state)
{
    QTemporaryDir dir;
    LoadWholeFresh(state, WriteSong(dir), kTracks * kNotesPerTrack);
}
BENCHMARK(BM_SMFLoadFromMusicFileFresh)->Unit(benchmark::kMillisecond);

} // namespace
