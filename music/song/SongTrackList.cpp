/*
 * Holds each track's notes and the per-character lyric notes made from them, and finds a track's
 * position in a track list by its TrackIndex. NoteToLyric fills a track's lyric notes from its
 * notes, and LyricToAIUEO then walks those lyric notes to link them and give each its vowel. A
 * list keeps a map from each TrackIndex to its first position. It rebuilds the map only when the
 * list's change count or the global TrackIndex generation has moved since the map was last built.
 */
#include "music/song/SongTrackList.h"

#include "music/song/SongAIUEO.h"

#include <QVarLengthArray>

#include <atomic>

namespace {

// Shared by every track, so a list's map also goes stale when a track's TrackIndex changes in
// place, not only when the list itself changes.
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
    // Cleared before the null check, so a missing dictionary leaves the track with no lyric notes.
    FLyrics->Clear();
    if (!dics)
        return;
    // Mostly one syllable a note.
    FLyrics->SetCapacity(FNotes->Count());
    QVarLengthArray<QChar, 32> sung;
    // Each syllable's text is made once and shared by its lyric notes.
    QHash<char16_t, QString> texts;
    const auto textOf = [&texts](QChar c) -> const QString& {
        const auto found = texts.constFind(c.unicode());
        if (found != texts.cend())
            return *found;
        return *texts.insert(c.unicode(), QString(c));
    };
    QString merged;
    for (TSongNoteItem* note : *FNotes) {
        // The note's own text when there is nothing to merge: no copy of it.
        const QString& text = TSongAIUEO::HoldsSmallKanaToMerge(note->Lyric())
                                  ? (merged = TSongAIUEO::MergeSmallKana(note->Lyric()))
                                  : note->Lyric();
        sung.clear();
        for (QChar c : text)
            if (dics->IsVoiceChar(c))
                sung.append(c);
        // A note with no voice character adds no lyric note.
        if (sung.isEmpty())
            continue;
        // For a note from 1.0 to 1.6 s with three sung characters, d is 0.2, giving lyric notes at
        // 1.0–1.2, 1.2–1.4 and 1.4–1.6.
        const double d = (note->EndSec() - note->StartSec()) / double(sung.size());
        for (qsizetype k = 0; k < sung.size(); ++k) {
            const double start = note->StartSec() + double(k) * d;
            TSongNoteItem* lyric = FLyrics->AppendNote(note->TrackIndex(), note->Key(), note->Velocity(), start,
                                                       start + d, textOf(sung[k]));
            // The vowel is copied only when the note already has one.
            if (!note->LyricAIUEO().isNull())
                lyric->SetLyricAIUEO(note->LyricAIUEO());
        }
    }
}

void TSongTrackItem::LyricToAIUEO(TSongAIUEO* dics)
{
    if (!dics)
        return;
    // A lyric note made from a note holds one character: its vowel is looked
    // up by that character (as for a text of it) without making texts.
    const auto isLongVowel = [dics](const QString& Lyric) {
        return Lyric.size() == 1 ? dics->IsLongVowelChar(Lyric.at(0)) : dics->IsLongVowel(Lyric);
    };
    // The vowel of a character is a shared text: handed on as it is, with no
    // copy in between.
    const auto setVowelOf = [dics](TSongNoteItem* Target, const QString& Lyric) {
        if (Lyric.size() == 1)
            Target->SetLyricAIUEO(dics->CharToAIUEO(Lyric.at(0)));
        else
            Target->SetLyricAIUEO(dics->LyricToAIUEO(Lyric));
    };
    static const QString a = QStringLiteral("a");
    TSongNoteItem* prev = nullptr;
    for (TSongNoteItem* lyric : *FLyrics) {
        lyric->LinkToPrevious(prev);
        // With two marks in a row, both get "a": the second does not reach back past the first to
        // an earlier syllable.
        if (!isLongVowel(lyric->Lyric()))
            setVowelOf(lyric, lyric->Lyric());
        else if (!prev || isLongVowel(prev->Lyric()))
            lyric->SetLyricAIUEO(a);
        else
            setVowelOf(lyric, prev->Lyric());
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
    // Keeps the lowest position: TrackIndex values 3, 5, 3 at positions 0, 1, 2 give {3: 0, 5: 1}.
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
    // The map is brought current first, so after Add it needs only the new track's entry, and
    // MarkIndexCurrent accepts the new counts without a rebuild.
    EnsureIndex();
    auto track = std::make_unique<TSongTrackItem>();
    track->SetTrackIndex(TrackIndex);
    track->SetTrackName(Name);
    const int position = Add(track.get());
    // The list holds the track once Add returns; if Add throws, the unique_ptr still deletes it.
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
