#include "dialogue/SerifAviUtl2.h"

#include "host/AliasManager.h"
#include "host/HostEdit.h"
#include "platform/Numeric.h"

#include <QList>

#include <algorithm>
#include <limits>

namespace {

// The state of one placement.
struct TPlacedLine
{
    TSerifSceneMsgItem* Line;
    int Layer;
    int FrameStart;
};

int gMinLayer = -1;
QList<TPlacedLine> gPlaced;

// A gap or a length in whole frames, rounded up. Gaps come from the settings
// and lengths from WAV headers that may be damaged: a negative or NaN value
// counts as no frames, a huge or infinite one as the most a frame position
// can hold.
int CeilFramesCount(double Value)
{
    return std::max(0, platform::CeilSaturated(Value));
}

} // namespace

void UpdateSerifMinLayer(int Layer)
{
    if (gMinLayer < 0 || Layer < gMinLayer)
        gMinLayer = Layer;
}

void AddSerifAudio(const QString& ProjectFolder, TSerifSceneMsgItem* Line, const TSerifCharaItem* Chara, int Start,
                   int Length, int Group)
{
    TAliasManagerNormalAudio* audio = AliasManager->AddAudio();
    audio->SetLayer(Chara->FLayerWave);
    audio->SetFrameStart(Start);
    audio->SetFrameLength(Length);
    audio->SetGroup(Group);
    audio->SetFileName(ProjectFolder + Line->FFileNameWave);
    audio->SetStartPos(0.0);
    audio->SetEndPos(Line->FWaveLength);
    audio->SetVolume(Chara->FVolume);
    audio->SetPan(Chara->FPan);
    UpdateSerifMinLayer(audio->Layer());
}

void AddSerifInput(TSerifSceneMsgItem* Line, const TSerifCharaItem* Chara, int Start, int Length, int Group)
{
    TAliasManagerScriptSerifInput* input = AliasManager->AddSerifIn();
    input->SetLayer(Chara->FLayerSerif);
    input->SetFrameStart(Start);
    input->SetFrameLength(Length);
    input->SetGroup(Group);
    input->SetSerif(Line->FVoice);
    UpdateSerifMinLayer(input->Layer());
    gPlaced.append({Line, input->Layer(), input->FrameStart()});
}

QString SendSerifToAviUtl2(const QString& ProjectFolder, const TSerifSceneMsgListEx* Lines,
                           const TSerifCharaList* Charas, const TSerifConfigItem* Config, bool Direct)
{
    gMinLayer = -1;
    gPlaced.clear();
    const double spf = GetSecondsPerFrame();
    const int insertFrame = platform::SaturateToInt(qint64(GetCursorFrame()) + 1);
    // Positions run in 64 bits and are cut to the frame range where they are
    // used, so that huge gaps or lengths pile up at the last frame instead of
    // wrapping round to negative frames.
    qint64 pos = qint64(platform::RoundSaturated(GetCursorTime() / spf)) + 1;
    const int gapStart = CeilFramesCount(Config->FSecStart / spf);
    const int gapEnd = CeilFramesCount(Config->FSecEnd / spf);

    AliasManager->Clear();
    for (TSerifSceneMsgItem* line : *Lines) {
        const int index = Charas->indexOfKeyword(line->FChara);
        if (index < 0)
            continue;
        const TSerifCharaItem* chara = Charas->GetCharas(index);
        const int len = CeilFramesCount(line->FWaveLength / spf);
        pos = std::min<qint64>(pos + gapStart, std::numeric_limits<int>::max());
        AddSerifAudio(ProjectFolder, line, chara, int(pos), len, 1);
        AddSerifInput(line, chara, int(pos), len, 1);
        pos += qint64(len) + gapEnd + 1;
    }

    QString result;
    if (Direct) {
        if (AliasManager->Count() > 0) {
            const QString text = AliasManager->SaveToText();
            // Only what the host created is placed: a refused insertion (or
            // no host at all) leaves the lines unmarked and the cursor where
            // it was, so that the correction page never looks for objects
            // that do not exist.
            if (CreateObjectFromAlias(insertFrame, insertFrame, gMinLayer, text)) {
                for (const TPlacedLine& placed : std::as_const(gPlaced)) {
                    placed.Line->FLayer = placed.Layer;
                    placed.Line->FFrameStart = placed.FrameStart;
                    placed.Line->FSceneId = 0;
                    placed.Line->FIsOutput = true;
                }
                SetCursorFrame(platform::SaturateToInt(pos));
            }
        }
    } else {
        AliasManager->SaveToAlias();
        result = AliasManager->FileName();
    }
    gPlaced.clear();
    return result;
}

QString BuildSerifViewAlias(int LayerView)
{
    const double spf = GetSecondsPerFrame();
    AliasManager->SetObjectName(QString());
    AliasManager->Clear();
    TAliasManagerScriptSerifOutput* view = AliasManager->AddSerifOut();
    view->SetLayerView(LayerView);
    view->SetFrameStart(platform::RoundSaturated(0 / spf));
    view->SetFrameLength(platform::RoundSaturated(5 / spf));
    AliasManager->SaveToAlias();
    return AliasManager->FileName();
}

bool SerifObjectExists(const TSerifSceneMsgItem* Line)
{
    return FindObject(Line->FLayer, Line->FFrameStart) != nullptr;
}

bool SetSerifObjectText(int Layer, int Frame, const QString& Text)
{
    ObjectHandle obj = FindObject(Layer, Frame);
    if (!obj)
        return false;
    return SetObjectItemValue(obj, kSerifInputEffect, kSerifInputItem, Text);
}

QString GetSerifObjectText(int Layer, int Frame)
{
    ObjectHandle obj = FindObject(Layer, Frame);
    if (!obj)
        return QString();
    QString value;
    GetObjectItemValue(obj, kSerifInputEffect, kSerifInputItem, value);
    return value;
}
