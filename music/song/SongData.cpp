#include "music/song/SongData.h"

#include "music/song/SongAIUEO.h"
#include "music/song/SongReaderSMF.h"
#include "music/song/SongReaderUST.h"
#include "music/song/SongReaderVSQX.h"
#include "persistence/SectionFileManager.h"
#include "persistence/TextAutoDetect.h"
#include "persistence/TextFile.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The beat grid stops here (over five hours at 300 beats per minute), so
// that a huge song length or a tiny tempo cannot exhaust memory.
constexpr int MaxBeats = 100000;

const QString InnerLeft = u"{"_s;
const QString InnerRight = u"}"_s;

// The lines of a section text with the inner brackets.
template <class List>
QStringList InnerText(List& Items)
{
    QStringList lines;
    Items.SaveToStrings(lines, InnerLeft, InnerRight);
    return lines;
}

// Appends the items of the outer section Name (when there is one).
template <class List>
void ReadInner(TSectionFileManager& Outer, const QString& Name, List& Items)
{
    if (const QStringList* lines = Outer.GetSection(Name))
        Items.LoadFromStrings(*lines, InnerLeft, InnerRight);
}

} // namespace

TSongData::TSongData(QObject* parent)
    : TPersistent(parent), FInfo(std::make_unique<TSongInfo>()), FTempos(std::make_unique<TSongTempoList>()),
      FBeats(std::make_unique<TSongTempoList>()), FNotes(std::make_unique<TSongNoteList>()),
      FTracks(std::make_unique<TSongTrackList>())
{
}

TSongData::~TSongData()
{
    // The tracks point into the notes: they go first.
    FTracks.reset();
}

void TSongData::Assign(TPersistent* Source)
{
    auto* song = qobject_cast<TSongData*>(Source);
    if (!song) {
        TPersistent::Assign(Source);
        return;
    }
    if (song == this)
        return;
    ClearSongLists();
    FInfo->SetDivision(song->FInfo->Division());
    FNotes->Assign(song->FNotes.get());
    FTracks->Assign(song->FTracks.get());
    FTempos->Assign(song->FTempos.get());
}

void TSongData::ClearSongLists()
{
    FTracks->Clear();
    FNotes->Clear();
    FTempos->Clear();
}

QString TSongData::MergeSmallKana(const QString& Lyric)
{
    static const QString smallKana = u"ゃゅょャュョぁぃぅぇ"_s;
    // Most lyrics hold none: they are answered as they are, shared. The
    // small kana all lie in the kana block.
    if (std::none_of(Lyric.begin() + (Lyric.isEmpty() ? 0 : 1), Lyric.end(),
                     [](QChar c) { return c.unicode() >= 0x3041 && c.unicode() <= 0x30EE && smallKana.contains(c); }))
        return Lyric;
    QString merged;
    merged.reserve(Lyric.size());
    qsizetype i = 0;
    while (i < Lyric.size()) {
        if (i + 1 < Lyric.size() && smallKana.contains(Lyric.at(i + 1))) {
            merged.append(Lyric.at(i + 1));
            i += 2;
        } else {
            merged.append(Lyric.at(i));
            i += 1;
        }
    }
    return merged;
}

void TSongData::RebuildTracks()
{
    // The readers list the tracks with the names the file gives them; the
    // regrouping below rebuilds the list from the notes and must keep them.
    QHash<int, QString> names;
    for (const TSongTrackItem* track : *FTracks)
        if (!track->TrackName().isEmpty() && !names.contains(track->TrackIndex()))
            names.insert(track->TrackIndex(), track->TrackName());
    FTracks->Clear();
    double length = 0;
    for (TSongNoteItem* note : *FNotes) {
        if (note->EndSec() > length)
            length = note->EndSec();
        int t = FTracks->IndexOfTrack(note->TrackIndex());
        if (t < 0) {
            FTracks->AddTrackName(note->TrackIndex(), names.value(note->TrackIndex()));
            t = FTracks->Count() - 1;
        }
        TSongNoteListEx* notes = FTracks->GetTracks(t)->Notes();
        TSongNoteItem* prev = notes->IsEmpty() ? nullptr : notes->Last();
        notes->Add(note);
        note->LinkToPrevious(prev);
    }
    FInfo->SetLengthSec(length);

    TSongAIUEO dics;
    for (TSongTrackItem* track : *FTracks) {
        track->NoteToLyric(&dics);
        track->LyricToAIUEO(&dics);
    }
}

void TSongData::RebuildBeats()
{
    const double length = LengthSec();
    FBeats->Clear();
    int counter = 0;
    for (int i = 0; i < FTempos->Count(); ++i) {
        const TSongTempoItem* point = FTempos->GetTempos(i);
        double t = point->Sec();
        double end = i + 1 < FTempos->Count() ? FTempos->GetTempos(i + 1)->Sec() : length;
        if (t >= length)
            return;
        if (end > length)
            end = length;
        // A tempo that is no positive number gives no beats for its stretch
        // (a tempo of 0 would never get past the first beat).
        if (!std::isfinite(point->Tempo()) || point->Tempo() <= 0)
            continue;
        const double step = point->Tempo() / 1000000.0;
        while (end > t) {
            if (counter >= MaxBeats)
                return;
            auto beat = std::make_unique<TSongTempoItem>();
            beat->SetSec(t);
            beat->SetDelta(-1);
            beat->SetTempo(point->Tempo());
            beat->SetIndex(counter);
            FBeats->Add(beat.get());
            beat.release();
            ++counter;
            t += step;
        }
    }
}

bool TSongData::LoadFromMusicFile(const QString& FileName)
{
    ClearSongLists();
    std::unique_ptr<TSongReader> reader;
    switch (MusicFileKind(FileName)) {
    case TMusicFileKind::SMF:
        reader = std::make_unique<TSongReaderSMF>();
        break;
    case TMusicFileKind::UST:
        reader = std::make_unique<TSongReaderUST>();
        break;
    case TMusicFileKind::VSQX:
        reader = std::make_unique<TSongReaderVSQX>();
        break;
    case TMusicFileKind::None:
        break;
    }
    if (reader)
        reader->LoadFromFile(FileName, this);
    RebuildTracks();
    RebuildBeats();
    return reader != nullptr;
}

void TSongData::LoadFromFile(const QString& FileName)
{
    ClearSongLists();
    if (!QFileInfo(FileName).isFile())
        return;
    const QStringList lines = SplitTextLines(LoadTextFileAutoDetect(FileName));
    LoadFromStrings(&lines);
}

void TSongData::LoadFromStrings(const QStringList* SL)
{
    ClearSongLists();
    if (!SL)
        return;
    TSectionFileManager outer;
    outer.LoadFromStrings(*SL);
    if (const QStringList* info = outer.GetSection(u"Info"_s)) {
        TSectionFileManager inner;
        inner.SetBrackets(InnerLeft, InnerRight);
        inner.LoadFromStrings(*info);
        if (const QStringList* root = inner.GetSection(u"Root"_s))
            FInfo->DeserializeFromStrings(FInfo.get(), *root);
    }
    ReadInner(outer, u"Note"_s, *FNotes);
    ReadInner(outer, u"Track"_s, *FTracks);
    ReadInner(outer, u"Tempo"_s, *FTempos);
    ReadInner(outer, u"Beat"_s, *FBeats);
    RebuildTracks();
    RebuildBeats();
}

void TSongData::SaveToFile(const QString& FileName)
{
    QStringList lines;
    SaveToStrings(lines);
    SaveStringsUtf8Bom(lines, FileName);
}

void TSongData::SaveToStrings(QStringList& SL)
{
    QStringList infoLines;
    FInfo->SerializeToStrings(FInfo.get(), infoLines);
    TSectionFileManager info;
    info.SetBrackets(InnerLeft, InnerRight);
    info.AddSection(u"Root"_s, infoLines);
    QStringList infoText;
    info.SaveToStrings(infoText);

    TSectionFileManager outer;
    outer.AddSection(u"Info"_s, infoText);
    outer.AddSection(u"Note"_s, InnerText(*FNotes));
    outer.AddSection(u"Track"_s, InnerText(*FTracks));
    outer.AddSection(u"Tempo"_s, InnerText(*FTempos));
    outer.AddSection(u"Beat"_s, InnerText(*FBeats));
    outer.SaveToStrings(SL);
}
