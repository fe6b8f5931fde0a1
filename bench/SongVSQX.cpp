// VSQX speed: a generated "vsq4" song of 5,000 notes on 4 tracks (one part
// each, a tempo change every 64 quarter notes, every note with its lyric
// and phonemes in CDATA and a style of ten attributed values, tab-indented
// lines ending in CR LF: about 2.3 MB, shaped as an editor writes a song),
// read by the reader alone into an empty song, loaded whole (reader,
// regrouping, syllables and vowels, beat grid), and parsed into the reader's
// element tree alone.
//
// The "Fresh" variants load into a new song each time, with the memory the
// last one freed given back to the system first, as a user's load meets it
// (faults: page faults per load); the reader's own working memory stays, as
// while a tool window is open. The "AfterGiveBack" variant gives that back
// too, as the last tool window's close does: the first song after it, or in
// a fresh program.
//
// With QM_PEERS_VSQX set to a file name, the song is written there first,
// so that other programs can time the same bytes. With QM_VSQX_ONCE set to
// a file name, the program instead reads that file once into a new song in
// LoadOnce and prints its note count, for counting the instructions of one
// load (valgrind --tool=callgrind --toggle-collect='*LoadOnce*').
#include "bench/support/BenchFresh.h"
#include "bench/support/BenchMain.h"
#include "music/song/SongData.h"
#include "music/song/SongReaderVSQX.h"
#include "music/song/SongVSQXDocument.h"
#include "persistence/TextAutoDetect.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int kTracks = 4;
constexpr int kNotesPerTrack = 1250; // 5,000 notes

// The song's bytes.
QByteArray Vsq4Song()
{
    static const QStringList lyrics = {
        QStringLiteral("さ"), QStringLiteral("く"),   QStringLiteral("ら"), QStringLiteral("きゃ"),
        QStringLiteral("ん"), QStringLiteral("ー"),   QStringLiteral("ちぇ"), QStringLiteral("を"),
        QStringLiteral("っ"), QStringLiteral("la"),   QStringLiteral("ヴぁ"), QStringLiteral("あ"),
    };
    static const QStringList phonemes = {
        QStringLiteral("s a"), QStringLiteral("k M"),  QStringLiteral("4 a"), QStringLiteral("k' a"),
        QStringLiteral("N\\"), QStringLiteral("a"),    QStringLiteral("tS e"), QStringLiteral("o"),
        QStringLiteral("Sil"), QStringLiteral("4 a"),  QStringLiteral("b a"), QStringLiteral("a"),
    };
    static const char* const styles[] = {"accent",  "bendDep", "bendLen", "decay",   "fallPort",
                                         "opening", "risePort", "vibLen", "vibType", "vibDep"};
    QString xml;
    xml.reserve(2400 * 1024);
    xml += u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
           "<vsq4 xmlns=\"urn:example:vsq4\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xsi:schemaLocation=\"urn:example:vsq4 vsq4.xsd\">\n"
           "\t<version><![CDATA[4.0.0.3]]></version>\n"
           "\t<masterTrack>\n"
           "\t\t<seqName><![CDATA[Song]]></seqName>\n"
           "\t\t<comment><![CDATA[A generated song]]></comment>\n"
           "\t\t<resolution>480</resolution>\n"
           "\t\t<preMeasure>1</preMeasure>\n"
           "\t\t<timeSig>\n\t\t\t<m>0</m>\n\t\t\t<nu>4</nu>\n\t\t\t<de>4</de>\n\t\t</timeSig>\n";
    const qint64 ticks = qint64(kNotesPerTrack) * 480;
    for (qint64 tick = 0; tick < ticks; tick += 64 * 480)
        xml += QStringLiteral("\t\t<tempo>\n\t\t\t<t>%1</t>\n\t\t\t<v>%2</v>\n\t\t</tempo>\n")
                   .arg(tick)
                   .arg(tick % (128 * 480) ? 24000 : 12000);
    xml += u"\t</masterTrack>\n";
    int i = 0;
    for (int track = 0; track < kTracks; ++track) {
        xml += QStringLiteral("\t<vsTrack>\n\t\t<tNo>%1</tNo>\n\t\t<name><![CDATA[Track %2]]></name>\n"
                              "\t\t<comment><![CDATA[Track]]></comment>\n\t\t<vsPart>\n\t\t\t<t>1920</t>\n"
                              "\t\t\t<playTime>%3</playTime>\n\t\t\t<name><![CDATA[Part]]></name>\n"
                              "\t\t\t<comment><![CDATA[A part]]></comment>\n"
                              "\t\t\t<singer>\n\t\t\t\t<t>0</t>\n\t\t\t\t<bs>0</bs>\n\t\t\t\t<pc>0</pc>\n\t\t\t</singer>\n")
                   .arg(track)
                   .arg(track + 1)
                   .arg(ticks);
        for (int n = 0; n < kNotesPerTrack; ++n, ++i) {
            xml += QStringLiteral("\t\t\t<note>\n\t\t\t\t<t>%1</t>\n\t\t\t\t<dur>%2</dur>\n\t\t\t\t<n>%3</n>\n"
                                  "\t\t\t\t<v>%4</v>\n\t\t\t\t<y><![CDATA[%5]]></y>\n\t\t\t\t<p><![CDATA[%6]]></p>\n"
                                  "\t\t\t\t<nStyle>\n")
                       .arg(qint64(n) * 480)
                       .arg(n % 3 ? 360 : 120)
                       .arg(48 + (i * 7) % 36)
                       .arg(1 + i % 127)
                       .arg(lyrics.at(i % lyrics.size()), phonemes.at(i % phonemes.size()));
            for (int s = 0; s < 10; ++s)
                xml += QStringLiteral("\t\t\t\t\t<v id=\"%1\">%2</v>\n").arg(QLatin1String(styles[s])).arg((i + s * 13) % 128);
            xml += u"\t\t\t\t</nStyle>\n\t\t\t</note>\n";
        }
        xml += u"\t\t</vsPart>\n\t</vsTrack>\n";
    }
    xml += u"</vsq4>\n";
    // Lines end as the editor's own system ends them.
    xml.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return xml.toUtf8();
}

// The song, at QM_PEERS_VSQX when that is set, else in Dir.
QString WriteSong(const QTemporaryDir& Dir)
{
    const QString named = qEnvironmentVariable("QM_PEERS_VSQX");
    const QString path = named.isEmpty() ? Dir.filePath(QStringLiteral("song.vsqx")) : named;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(Vsq4Song());
    return path;
}

constexpr int kNotes = kTracks * kNotesPerTrack;

void BM_VSQXReader(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = WriteSong(dir);
    TSongData song;
    for (auto _ : state) {
        state.PauseTiming();
        song.ClearSongLists();
        state.ResumeTiming();
        TSongReaderVSQX().LoadFromFile(path, &song);
        if (song.Notes()->Count() != kNotes)
            state.SkipWithError("notes lost");
    }
    state.SetItemsProcessed(state.iterations() * kNotes);
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}
BENCHMARK(BM_VSQXReader)->Unit(benchmark::kMillisecond);

// A new song for every load, made and loaded in the timed part; freed, and
// the memory given back (with the reader's own when ReaderToo), outside it.
void ReadFresh(benchmark::State& state, bool ReaderToo)
{
    QTemporaryDir dir;
    const QString path = WriteSong(dir);
    bench::RunFresh(
        state,
        [&] {
            auto song = std::make_unique<TSongData>();
            TSongReaderVSQX().LoadFromFile(path, song.get());
            return song;
        },
        [&](const TSongData& Song) {
            if (Song.Notes()->Count() != kNotes)
                state.SkipWithError("notes lost");
            if (ReaderToo)
                TSongReaderVSQX::FreeKept();
        });
    state.SetItemsProcessed(state.iterations() * kNotes);
}

void BM_VSQXReaderFresh(benchmark::State& state) { ReadFresh(state, false); }
BENCHMARK(BM_VSQXReaderFresh)->Unit(benchmark::kMillisecond);

void BM_VSQXReaderAfterGiveBack(benchmark::State& state) { ReadFresh(state, true); }
BENCHMARK(BM_VSQXReaderAfterGiveBack)->Unit(benchmark::kMillisecond);

// The whole load: reader, regrouping, syllables and vowels, beat grid.
void BM_VSQXLoadFresh(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = WriteSong(dir);
    bench::RunFresh(
        state,
        [&] {
            auto song = std::make_unique<TSongData>();
            song->LoadFromMusicFile(path);
            return song;
        },
        [&](const TSongData& Song) {
            if (Song.Notes()->Count() != kNotes)
                state.SkipWithError("notes lost");
        });
    state.SetItemsProcessed(state.iterations() * kNotes);
}
BENCHMARK(BM_VSQXLoadFresh)->Unit(benchmark::kMillisecond);

// The XML alone: the bytes in memory read into the element tree the reader
// walks (every element, its text and attributes checked).
void BM_VSQXDocument(benchmark::State& state)
{
    const QByteArray bytes = Vsq4Song();
    for (auto _ : state) {
        const TSongVSQXDocument doc(bytes);
        benchmark::DoNotOptimize(doc.Root());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_VSQXDocument)->Unit(benchmark::kMillisecond);

// One load of the file into a new song, kept out of line so that an
// instruction count can be taken of it alone.
[[gnu::noinline]] qsizetype LoadOnce(const QString& Path)
{
    auto song = std::make_unique<TSongData>();
    TSongReaderVSQX().LoadFromFile(Path, song.get());
    const qsizetype notes = song->Notes()->Count();
    benchmark::DoNotOptimize(song.get());
    // Freed here too: the peers free what they read as well.
    song.reset();
    return notes;
}

} // namespace

int main(int argc, char** argv)
{
    const QString once = qEnvironmentVariable("QM_VSQX_ONCE");
    if (!once.isEmpty()) {
        QCoreApplication application(argc, argv);
        std::printf("%lld notes\n", static_cast<long long>(LoadOnce(once)));
        return 0;
    }
    return bench::Run(argc, argv);
}
