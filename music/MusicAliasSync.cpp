#include "music/MusicAliasSync.h"

#include "host/HostEdit.h"
#include "music/song/SongData.h"
#include "platform/Numeric.h"

#include <QFileInfo>

#include <cmath>
#include <limits>

int SecondsToFrame(double Seconds, double TickSec)
{
    return platform::SaturatingCast(Seconds / TickSec);
}

bool TMusicAliasSyncBuilder::Build(TALiasList* AAlias, TSongData* ASong, TMusicAliasSync* AConfig)
{
    FAlias = AAlias;
    FSong = ASong;
    FConfig = AConfig;
    FTickSec = GetSecondsPerFrame();
    FLastError.clear();
    if (!FAlias || !FConfig)
        FLastError = QStringLiteral("同期の設定がありません");
    else if (FConfig->SyncStyle() == 0)
        FLastError = BuildTempo();
    else
        FLastError = QStringLiteral("この同期モードではコピーを作りません");
    return true;
}

QString TMusicAliasSyncBuilder::BuildTempo()
{
    const QString file = FConfig->AliasSyncFile();
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return QStringLiteral("同期させるオブジェクトのファイルがありません");
    TALiasList templ;
    try {
        templ.LoadFromAlias(file);
    } catch (const std::exception&) {
        return QStringLiteral("オブジェクトのファイルを読み込めません");
    }
    if (templ.Count() == 0)
        return QStringLiteral("オブジェクトのファイルにオブジェクトがありません");
    const TALiasItem* source = templ.Alias(0);
    // Without a frame line there is no position to give a beat.
    if (source->Frames().Count() == 0)
        return QStringLiteral("オブジェクトにフレーム位置がありません");
    if (!(FTickSec > 0))
        return QStringLiteral("フレームレートが分かりません");
    if (!FSong || FSong->Tempos()->Count() == 0)
        return QStringLiteral("曲にテンポがありません");
    // Only the first tempo spaces the beats; one that is not above 0 (or no
    // number) would give no beat at all.
    const double tempo = FSong->Tempos()->GetTempos(0)->Tempo();
    if (!(tempo > 0))
        return QStringLiteral("曲にテンポがありません");
    const int t = FSong->Tracks()->IndexOfTrack(FConfig->TrackIndex());
    if (t < 0)
        return QStringLiteral("曲にトラック %1 がありません").arg(FConfig->TrackIndex());
    const TSongNoteListEx* notes = FSong->Tracks()->GetTracks(t)->Notes();
    if (notes->Count() == 0)
        return QStringLiteral("トラック %1 にノートがありません").arg(FConfig->TrackIndex());

    const double beat = tempo / 1000000.0;
    const double first = notes->Items(0)->StartSec();
    const double last = notes->Items(notes->Count() - 1)->StartSec();
    // Each beat is computed from the first one, so that 9,999 additions do
    // not add up their rounding errors.
    int made = 0;
    for (int i = 0; i < MaxAliasSyncCopies; ++i) {
        const double start = first + double(i) * beat;
        if (!(start <= last))
            break;
        const double next = first + double(i + 1) * beat;
        const int startFrame = SecondsToFrame(start, FTickSec);
        const int nextFrame = SecondsToFrame(next, FTickSec);
        const int endFrame = nextFrame == std::numeric_limits<int>::min() ? nextFrame : nextFrame - 1;

        TALiasItem* copy = FAlias->AddNew();
        copy->Assign(const_cast<TALiasItem*>(source));
        TAliasFrameList& frames = copy->Frames();
        // A template with one position gets a second, so that the copy
        // keeps its start and its end.
        if (frames.Count() == 1)
            frames.AddNew();
        frames.Positions(0)->SetFrame(startFrame);
        frames.Positions(frames.Count() - 1)->SetFrame(endFrame);
        copy->SetGroup(1);
        ++made;
    }
    if (made == 0)
        return QStringLiteral("コピーを作る拍がありません");
    return QString();
}
