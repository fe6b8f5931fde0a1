#include "music/song/SongTrackList.h"

#include "music/song/SongAIUEO.h"
#include "music/song/SongData.h"

#include <atomic>

namespace {

std::atomic<std::uint64_t> GTrackIndexGeneration{1};

} // namespace

TSongTrackItem::TSongTrackItem(QObject* parent)
    : TRTTIPersistentIni(parent), FNotes(std::make_unique<TSongNoteListEx>()),
      FLyrics(std::make_unique<TSongNoteList>())
{
}

TSongTrackItem::~TSongTrackItem() = default;

void TSongTrackItem::SetTrackIndex(int Value)
{
    FTrackIndex = Value;
    GTrackIndexGeneration.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t TSongTrackItem::TrackIndexGeneration()
{
    return GTrackIndexGeneration.load(std::memory_order_relaxed);
}

QString TSongTrackItem::Caption() const
{
    return QStringLiteral("Track ") + QString::number(FTrackIndex) + u':' + FTrackName;
}

void TSongTrackItem::NoteToLyric(TSongAIUEO* dics)
{
    FLyrics->Clear();
    if (!dics)
        return;
    for (TSongNoteItem* note : *FNotes) {
        const QString merged = TSongData::MergeSmallKana(note->Lyric());
        QStringList sung;
        for (QChar c : merged) {
            const QString syllable(c);
            if (dics->IsVoice(syllable))
                sung.append(syllable);
        }
        if (sung.isEmpty())
            continue;
        const double d = (note->EndSec() - note->StartSec()) / sung.size();
        for (qsizetype k = 0; k < sung.size(); ++k) {
            TSongNoteItem* lyric = FLyrics->AddNew();
            lyric->Assign(note);
            lyric->SetLyric(sung.at(k));
            const double start = note->StartSec() + double(k) * d;
            lyric->SetStartSec(start);
            lyric->SetEndSec(start + d);
        }
    }
}

void TSongTrackItem::LyricToAIUEO(TSongAIUEO* dics)
{
    if (!dics)
        return;
    TSongNoteItem* prev = nullptr;
    for (TSongNoteItem* lyric : *FLyrics) {
        lyric->LinkToPrevious(prev);
        if (!dics->IsLongVowel(lyric->Lyric()))
            lyric->SetLyricAIUEO(dics->LyricToAIUEO(lyric->Lyric()));
        else if (!prev || dics->IsLongVowel(prev->Lyric()))
            lyric->SetLyricAIUEO(QStringLiteral("a"));
        else
            lyric->SetLyricAIUEO(dics->LyricToAIUEO(prev->Lyric()));
        prev = lyric;
    }
}

// ---------------------------------------------------------------- list

void TSongTrackList::EnsureIndex() const
{
    if (FIndexed && FIndexedChangeCount == ChangeCount()
        && FIndexedGeneration == TSongTrackItem::TrackIndexGeneration())
        return;
    FFirst.clear();
    for (int i = 0; i < Count(); ++i)
        if (!FFirst.contains(Items(i)->TrackIndex()))
            FFirst.insert(Items(i)->TrackIndex(), i);
    MarkIndexCurrent();
}

void TSongTrackList::MarkIndexCurrent() const
{
    FIndexed = true;
    FIndexedChangeCount = ChangeCount();
    FIndexedGeneration = TSongTrackItem::TrackIndexGeneration();
}

void TSongTrackList::AddTrackName(int TrackIndex, const QString& Name)
{
    EnsureIndex();
    auto track = std::make_unique<TSongTrackItem>();
    track->SetTrackIndex(TrackIndex);
    track->SetTrackName(Name);
    const int position = Add(track.get());
    track.release();
    if (!FFirst.contains(TrackIndex))
        FFirst.insert(TrackIndex, position);
    MarkIndexCurrent();
}

int TSongTrackList::IndexOfTrack(int ATrackIndex) const
{
    EnsureIndex();
    return FFirst.value(ATrackIndex, -1);
}
