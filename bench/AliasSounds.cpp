// Alias output speed: building an alias of 1,000 sound objects (each with a
// fade-in and a fade-out position and a WAV file of its own, of its own
// length) in the global builder and saving it to "Temp/Temp.object"; every
// object measures its WAV file as it is written. Goal: under 50 ms.
#include "bench/support/BenchHome.h"
#include "host/AliasManager.h"
#include "host/Startup.h"
#include "persistence/AppFolder.h"
#include "tests/support/WavBuilder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>

#include <memory>
#include <vector>

namespace {

class TBenchSound : public IAliasSoundItem
{
public:
    QString File;
    QString FileName() const override { return File; }
    double Volume() const override { return 80; }
    double Pan() const override { return 0; }
    double PlaySpeed() const override { return 100; }
    qint32 PlayLoop() const override { return 0; }
    qint32 Track() const override { return 0; }
    qint32 FadeMode() const override { return 3; }
    double FadeIn() const override { return 0.5; }
    double FadeOut() const override { return 0.5; }
};

// Silence of 16-bit mono at 8000 samples per second, Samples long.
QByteArray SilentWav(quint32 Samples)
{
    return wav::File({wav::Fmt(1, 1, 8000, 16), wav::Data(Samples * 2)});
}

constexpr int SoundCount = 1000;

struct TBenchSoundFiles
{
    bench::TBenchHome Home;
    QStringList Wavs;
    TBenchSoundFiles()
    {
        // One file per object, as a dialogue's lines have: 1 to 2 seconds.
        for (int i = 0; i < SoundCount; ++i) {
            const QString wav = Home.FilePath(QStringLiteral("voice%1.wav").arg(i, 4, 10, QChar(u'0')));
            QFile f(wav);
            f.open(QIODevice::WriteOnly);
            f.write(SilentWav(8000 + quint32(i) * 8));
            Wavs << wav;
        }
    }
};

void BuildAndSaveSounds(benchmark::State& State)
{
    TBenchSoundFiles home;
    HostStartup();
    std::vector<TBenchSound> rows(SoundCount);
    for (int i = 0; i < SoundCount; ++i)
        rows[size_t(i)].File = home.Wavs[i];

    for (auto _ : State) {
        AliasManager->Clear();
        int frame = 0;
        for (TBenchSound& row : rows) {
            TAliasManagerObjectSound* o = AliasManager->AddSound();
            o->SetSound(&row);
            o->SetLayer(1);
            o->SetFrameStart(frame);
            o->SetFrameEnd(frame + 60);
            o->Positions().AddNew()->SetFrame(frame + 15);
            o->Positions().AddNew()->SetFrame(frame + 45);
            frame += 61;
        }
        AliasManager->SaveToAlias();
    }
    State.SetItemsProcessed(State.iterations() * SoundCount);
    HostShutdown();
    ClearAppFolderRoot();
}
BENCHMARK(BuildAndSaveSounds)->Unit(benchmark::kMillisecond);

} // namespace
