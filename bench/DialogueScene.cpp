// Scene-file speed: saving and loading a "Scene.ini" of one scene of 2,000
// lines, each with Japanese words of about 40 characters around one CR LF,
// a speaker, an emotion, voice and text file names and a length.
#include "dialogue/SerifSceneList.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kLines = 2000;

void FillScene(TSerifSceneList& List)
{
    static const QString kSpeakers[] = {QStringLiteral("春野さくら"), QStringLiteral("羽筆クイル"),
                                        QStringLiteral("灯台ともり")};
    static const QString kEmotions[] = {QStringLiteral("喜び"), QStringLiteral("怒り"), QString()};
    TSerifSceneItem* scene = List.AddNew();
    scene->FName = QStringLiteral("01");
    for (int i = 0; i < kLines; ++i) {
        TSerifSceneMsgItem* line = scene->Msgs()->AddNew();
        const QString& speaker = kSpeakers[i % 3];
        const QString stem = QStringLiteral("%1_%2").arg(i + 1, 4, 10, QLatin1Char('0')).arg(speaker);
        line->FFileNameWave = stem + QStringLiteral(".wav");
        line->FFileNameText = stem + QStringLiteral(".txt");
        line->FChara = speaker;
        line->FVoice = QStringLiteral("今日はいい天気ですね、少し散歩に出かけましょうか。\r\n"
                                      "公園の桜がもう咲き始めているそうです%1").arg(i);
        line->FIndex = i + 1;
        line->FEmotion = kEmotions[i % 3];
        line->FWaveLength = 2.5 + (i % 17) * 0.137;
        line->FIsOutput = i % 2 == 0;
        line->FLayer = 4;
        line->FFrameStart = 101 + i * 80;
    }
}

// Argument 0: a scene made in memory, which also writes its lines into
// MsgsStr; 1: the scene as read back from its file.
void BM_SceneFileSave(benchmark::State& state)
{
    QTemporaryDir dir;
    TSerifSceneList list;
    list.SetFilename(dir.filePath(QStringLiteral("Scene.ini")));
    FillScene(list);
    if (state.range(0) == 1) {
        list.SaveToFile();
        list.LoadFromFile();
    }
    for (auto _ : state)
        list.SaveToFile();
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_SceneFileSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SceneFileLoad(benchmark::State& state)
{
    QTemporaryDir dir;
    TSerifSceneList list;
    list.SetFilename(dir.filePath(QStringLiteral("Scene.ini")));
    FillScene(list);
    list.SaveToFile();
    list.LoadFromFile();
    list.SaveToFile();
    // A file as the tool saves it once the scene has been read.
    for (auto _ : state) {
        list.LoadFromFile();
        if (list.Count() != 1 || list.GetScenes(0)->Msgs()->Count() != kLines)
            state.SkipWithError("lines lost");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_SceneFileLoad)->Unit(benchmark::kMillisecond);

} // namespace
