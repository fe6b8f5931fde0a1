#include "dialogue/SerifAviUtl2.h"

#include "host/AliasManager.h"
#include "host/HostEdit.h"

#include <QList>

#include <cmath>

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

// Halves to the even neighbour (the default rounding mode).
int RoundFrames(double Value)
{
    return int(std::nearbyint(Value));
}

int CeilFrames(double Value)
{
    return int(std::ceil(Value));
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
    const int insertFrame = GetCursorFrame() + 1;
    int pos = RoundFrames(GetCursorTime() / spf) + 1;
    const int gapStart = CeilFrames(Config->FSecStart / spf);
    const int gapEnd = CeilFrames(Config->FSecEnd / spf);

    AliasManager->Clear();
    for (TSerifSceneMsgItem* line : *Lines) {
        const int index = Charas->indexOfKeyword(line->FChara);
        if (index < 0)
            continue;
        const TSerifCharaItem* chara = Charas->GetCharas(index);
        const int len = CeilFrames(line->FWaveLength / spf);
        pos += gapStart;
        AddSerifAudio(ProjectFolder, line, chara, pos, len, 1);
        AddSerifInput(line, chara, pos, len, 1);
        pos += len + gapEnd + 1;
    }

    QString result;
    if (Direct) {
        if (AliasManager->Count() > 0) {
            const QString text = AliasManager->SaveToText();
            if (CreateObjectFromAlias(insertFrame, insertFrame, gMinLayer, text)) {
                for (const TPlacedLine& placed : std::as_const(gPlaced)) {
                    placed.Line->FLayer = placed.Layer;
                    placed.Line->FFrameStart = placed.FrameStart;
                    placed.Line->FSceneId = 0;
                    placed.Line->FIsOutput = true;
                }
            }
            SetCursorFrame(pos);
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
    view->SetFrameStart(RoundFrames(0 / spf));
    view->SetFrameLength(RoundFrames(5 / spf));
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
