/*
 * Keeps a song's notes and finds, for each event a song reader hands in, the note it belongs to.
 * Every change of a note's start, end, key or track raises one process-wide generation counter. A
 * TSongNoteList compares that counter and its own change count with what it recorded, and rebuilds
 * its two hashed indexes (notes by track and start, open notes by track and key) only when either
 * moved. The note protocol keeps the indexes current itself: it takes a note out before changing
 * an indexed field, puts it back after, and marks the index current, so the next lookup finds no
 * reason to rebuild. A note's settings text is written and read field by field here when its
 * published properties are exactly the seven known ones, and through the generic settings code
 * otherwise.
 */
#include "music/song/SongNoteList.h"

#include "music/song/SongTextOut.h"

#include "persistence/IniValueCodec.h"
#include "persistence/PublishedProperties.h"
#include "persistence/TextFile.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// One counter for every note in the process, so a change to any note makes every list's index look
// stale; it is only loaded and compared for equality.
std::atomic<std::uint64_t> GIndexedFieldsGeneration{1};

void BumpGeneration()
{
    GIndexedFieldsGeneration.fetch_add(1, std::memory_order_relaxed);
}

// Start times are looked up by exact equality: 0 and -0 are one key, and a
// time that is not a number equals nothing, so it has no key at all.
bool TimeKey(double Sec, std::uint64_t& Key)
{
    if (std::isnan(Sec))
        return false;
    if (Sec == 0)
        Sec = 0;
    // The key is the time's bit pattern, so two times share a key exactly when their bits match;
    // the line above gives -0 the bits of 0.
    std::memcpy(&Key, &Sec, sizeof Key);
    return true;
}

bool IsOpen(const TSongNoteItem* Note)
{
    // An open note has EndSec -1; any negative end counts as open.
    return Note->EndSec() < 0;
}

void InsertSorted(std::vector<int>& Positions, int Position)
{
    // The index is rebuilt in ascending positions, so the common case is an append; otherwise a
    // binary search keeps the positions sorted.
    if (Positions.empty() || Positions.back() < Position)
        Positions.push_back(Position);
    else
        Positions.insert(std::lower_bound(Positions.begin(), Positions.end(), Position), Position);
}

template <class Index, class Key>
void RemoveSorted(Index& Map, const Key& K, int Position)
{
    const auto it = Map.find(K);
    if (it == Map.end())
        return;
    std::vector<int>& positions = it->second;
    const auto at = std::lower_bound(positions.begin(), positions.end(), Position);
    if (at != positions.end() && *at == Position)
        positions.erase(at);
    // An emptied entry is erased, so every entry found in an index holds at least one position,
    // which LastOf relies on.
    if (positions.empty())
        Map.erase(it);
}

template <class Index, class Key>
int LastOf(const Index& Map, const Key& K)
{
    const auto it = Map.find(K);
    // The positions are ascending, so back() is the note that stands latest in the list.
    return it == Map.end() ? -1 : it->second.back();
}

} // namespace

// ---------------------------------------------------------------- note

TSongNoteItem& TSongNoteItem::operator=(TSongNoteItem Other) noexcept
{
    // Every field is taken, including the link to the previous note and its count (which Assign
    // keeps); the strings are moved out of the by-value copy.
    FStartSec = Other.FStartSec;
    FEndSec = Other.FEndSec;
    FKey = Other.FKey;
    FLyric = std::move(Other.FLyric);
    FVelocity = Other.FVelocity;
    FTrackIndex = Other.FTrackIndex;
    FLyricAIUEO = std::move(Other.FLyricAIUEO);
    FPrevNote = Other.FPrevNote;
    FPrevCnt = Other.FPrevCnt;
    BumpGeneration();
    return *this;
}

void TSongNoteItem::Assign(const TSongNoteItem& Source)
{
    // The indexed fields go through their setters, so each one raises the generation; the lyric,
    // velocity and vowel are not indexed and are set directly.
    SetStartSec(Source.FStartSec);
    SetEndSec(Source.FEndSec);
    SetKey(Source.FKey);
    FLyric = Source.FLyric;
    FVelocity = Source.FVelocity;
    SetTrackIndex(Source.FTrackIndex);
    FLyricAIUEO = Source.FLyricAIUEO;
}

namespace {

// The published properties of a note, in the order the settings text takes
// them; FindPublishedProperty answers their positions in this order.
enum TNoteField { StartSecField, EndSecField, KeyField, LyricField, VelocityField, TrackIndexField, LyricAIUEOField };

// Whether a note's published properties are exactly these fields, all
// written and read (checked once, so that a property added later is never
// left out of the note's own text below: without the check, the text is
// every settings object's).
bool NoteTextCoversItsProperties()
{
    static const bool covered = PublishesExactly(
        &TSongNoteItemProperties::staticMetaObject,
        {u"StartSec", u"EndSec", u"Key", u"Lyric", u"Velocity", u"TrackIndex", u"LyricAIUEO"});
    return covered;
}

// Whether Instance is the properties object of a note whose text the note
// writes and reads itself (not a class derived from it, which may publish
// more).
TSongNoteItemProperties* NoteProperties(QObject* Instance)
{
    if (!Instance || Instance->metaObject() != &TSongNoteItemProperties::staticMetaObject
        || !NoteTextCoversItsProperties())
        return nullptr;
    return static_cast<TSongNoteItemProperties*>(Instance);
}

} // namespace

template <class Out>
void TSongNoteItem::AppendFieldsText(Out& Text) const
{
    // With a property set other than the seven known ones, the generic settings code writes the
    // text through a temporary properties object bound to this note.
    if (!NoteTextCoversItsProperties()) {
        TSongNoteItemProperties properties;
        properties.Bind(const_cast<TSongNoteItem*>(this));
        QStringList lines;
        properties.SerializeToStrings(&properties, lines);
        songtext::Append(Text, JoinTextLines(lines));
        return;
    }
    // The names and numbers go into a buffer of their own and reach the
    // text in two pieces, the lyric and its vowel in between (numbers hold
    // no character the escaping changes).
    char buffer[3 * IniFloatChars + 128];
    int at = 0;
    // The buffer holds the longest pieces with room to spare; the bound is
    // kept all the same.
    const auto put = [&](QLatin1StringView Piece) {
        const size_t size = std::min(size_t(Piece.size()), sizeof buffer - size_t(at));
        std::memcpy(buffer + at, Piece.data(), size);
        at += int(size);
    };
    // to_chars writes at the current offset, bounded by the buffer's end, and its end pointer
    // becomes the new offset.
    const auto putInt = [&](int Value) { at = int(std::to_chars(buffer + at, buffer + sizeof buffer, Value).ptr - buffer); };
    put("StartSec="_L1);
    at += FormatIniFloatChars(FStartSec, buffer + at);
    put("\r\nEndSec="_L1);
    at += FormatIniFloatChars(FEndSec, buffer + at);
    put("\r\nKey="_L1);
    putInt(FKey);
    put("\r\nLyric="_L1);
    // The first piece is flushed before the lyric, which needs escaping; the buffer is then reused
    // from its start for the second piece.
    songtext::AppendAscii(Text, QLatin1StringView(buffer, at));
    songtext::AppendEscaped(Text, FLyric);
    at = 0;
    put("\r\nVelocity="_L1);
    putInt(FVelocity);
    put("\r\nTrackIndex="_L1);
    putInt(FTrackIndex);
    put("\r\nLyricAIUEO="_L1);
    songtext::AppendAscii(Text, QLatin1StringView(buffer, at));
    songtext::AppendEscaped(Text, FLyricAIUEO);
    songtext::AppendAscii(Text, "\r\n"_L1);
}

void TSongNoteItem::AppendSettingsText(QString& Text) const
{
    // One template serves both the QString text and the UTF-8 bytes.
    AppendFieldsText(Text);
}

void TSongNoteItem::AppendSettingsText(QByteArray& Utf8) const
{
    AppendFieldsText(Utf8);
}

void TSongNoteItem::ReadSettingsText(const QStringView* Lines, qsizetype Count)
{
    if (!NoteTextCoversItsProperties()) {
        TSongNoteItemProperties properties;
        properties.Bind(this);
        properties.TRTTIPersistentIni::DeserializeFromLines(&properties, Lines, Count);
        return;
    }
    // As every settings object reads its lines (names found as
    // FindPublishedProperty finds them, numbers and escapes read by the same
    // routines, a number that does not parse leaving a time as it was and
    // giving an integer 0), with the fields set directly.
    const QList<TPublishedProperty>& properties = PublishedProperties(&TSongNoteItemProperties::staticMetaObject);
    qsizetype next = 0;
    for (qsizetype l = 0; l < Count; ++l) {
        const QStringView line = TrimmedControls(Lines[l]);
        const qsizetype eq = line.indexOf(QChar(u'='));
        // Lines without '=' and lines that start with '=' (so have no name) are skipped.
        if (eq <= 0)
            continue;
        const QStringView name = TrimmedControls(line.left(eq));
        if (name.isEmpty())
            continue;
        const TPublishedProperty* p = FindPublishedProperty(properties, name, next);
        if (!p)
            continue;
        const TIniLineValue read(line.sliced(eq + 1));
        const QStringView value = read.View();
        // Evaluated only in the integer cases, so a lyric's value is never parsed as a number.
        const auto integer = [value] {
            qint32 v = 0;
            return TryParseIniInt32(value, v) ? v : 0;
        };
        double time = 0;
        // The field is chosen by its property's position in the published list, counted from its
        // start.
        switch (TNoteField(p - properties.constData())) {
        case StartSecField:
            if (TryParseIniFloat(value, time))
                SetStartSec(time);
            break;
        case EndSecField:
            if (TryParseIniFloat(value, time))
                SetEndSec(time);
            break;
        case KeyField: SetKey(integer()); break;
        case LyricField: FLyric = read.ToString(); break;
        case VelocityField: FVelocity = integer(); break;
        case TrackIndexField: SetTrackIndex(integer()); break;
        case LyricAIUEOField: FLyricAIUEO = read.ToString(); break;
        }
    }
}

void TSongNoteItemProperties::SerializeToStrings(QObject* Instance, QStringList& Dest)
{
    // Only a plain note properties object, with its fields covered, takes the note's own text; any
    // other instance goes to the generic code.
    TSongNoteItemProperties* properties = NoteProperties(Instance);
    if (!properties) {
        TRTTIPersistentIni::SerializeToStrings(Instance, Dest);
        return;
    }
    QString text;
    properties->FNote->AppendSettingsText(text);
    // The note's text, with CR LF after each line, is split back into the list's lines.
    Dest.append(SplitTextLines(text));
}

void TSongNoteItemProperties::DeserializeFromLines(QObject* Instance, const QStringView* Lines, qsizetype Count)
{
    TSongNoteItemProperties* properties = NoteProperties(Instance);
    if (!properties) {
        TRTTIPersistentIni::DeserializeFromLines(Instance, Lines, Count);
        return;
    }
    properties->FNote->ReadSettingsText(Lines, Count);
}

void TSongNoteItem::SetStartSec(double Value)
{
    FStartSec = Value;
    // The start is indexed, so the generation tells every list that its index may be stale; the
    // other three indexed setters do the same.
    BumpGeneration();
}

void TSongNoteItem::SetEndSec(double Value)
{
    FEndSec = Value;
    BumpGeneration();
}

void TSongNoteItem::SetKey(int Value)
{
    FKey = Value;
    BumpGeneration();
}

void TSongNoteItem::SetTrackIndex(int Value)
{
    FTrackIndex = Value;
    BumpGeneration();
}

void TSongNoteItem::LinkToPrevious(TSongNoteItem* Prev)
{
    // The test is written as !(gap < limit), so a gap that is not a number also unlinks. If Prev
    // ends at 1.00 and this note starts at 1.05, the gap is 0.05, below 0.1: the note is linked
    // and PrevCnt is one more than Prev's. A start at 1.20 gives a gap of 0.2: unlinked, PrevCnt
    // 0.
    if (Prev && !(FStartSec - Prev->FEndSec < SongPhraseGapSec))
        Prev = nullptr;
    FPrevNote = Prev;
    FPrevCnt = Prev ? Prev->FPrevCnt + 1 : 0;
}

std::uint64_t TSongNoteItem::IndexedFieldsGeneration()
{
    return GIndexedFieldsGeneration.load(std::memory_order_relaxed);
}

// ---------------------------------------------------------------- lists

int TSongNoteListEx::IndexOfSec(double Sec) const
{
    for (int i = 0; i < Count(); ++i) {
        const TSongNoteItem* note = Items(i);
        // An open note (EndSec -1) matches only a Sec below -1, so for any time at or above -1
        // open notes are never found.
        if (note->StartSec() <= Sec && Sec < note->EndSec())
            return i;
    }
    return -1;
}

size_t TSongNoteList::TPairKeyHash::operator()(const TPairKey& k) const noexcept
{
    // The track goes through a 32-bit unsigned value first, so a negative track is not
    // sign-extended before it is mixed with the value.
    std::uint64_t h = k.Value ^ (std::uint64_t(std::uint32_t(k.Track)) * 0x9E3779B97F4A7C15ull);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return size_t(h);
}

void TSongNoteList::EnsureIndex() const
{
    // The index is current only if it was built and, since then, neither the list (its change
    // count) nor any indexed note field anywhere (the generation) has changed.
    if (FIndexed && FIndexedChangeCount == ChangeCount()
        && FIndexedGeneration == TSongNoteItem::IndexedFieldsGeneration())
        return;
    FByStart.clear();
    FOpenByKey.clear();
    // Built in ascending positions, so every InsertSorted here appends.
    for (int i = 0; i < Count(); ++i)
        IndexInsert(i, Items(i));
    MarkIndexCurrent();
}

void TSongNoteList::MarkIndexCurrent() const
{
    FIndexed = true;
    FIndexedChangeCount = ChangeCount();
    FIndexedGeneration = TSongNoteItem::IndexedFieldsGeneration();
}

void TSongNoteList::IndexInsert(int Position, const TSongNoteItem* Note) const
{
    std::uint64_t time = 0;
    // A start that is not a number has no key and stays out of the start index, so no lookup finds
    // that note.
    if (TimeKey(Note->StartSec(), time))
        InsertSorted(FByStart[{Note->TrackIndex(), time}], Position);
    if (IsOpen(Note))
        InsertSorted(FOpenByKey[{Note->TrackIndex(), std::uint64_t(std::uint32_t(Note->Key()))}], Position);
}

void TSongNoteList::IndexRemove(int Position, const TSongNoteItem* Note) const
{
    std::uint64_t time = 0;
    if (TimeKey(Note->StartSec(), time))
        RemoveSorted(FByStart, TPairKey{Note->TrackIndex(), time}, Position);
    if (IsOpen(Note))
        RemoveSorted(FOpenByKey, TPairKey{Note->TrackIndex(), std::uint64_t(std::uint32_t(Note->Key()))}, Position);
}

int TSongNoteList::IndexOfStartSec(int TrackIndex, double StartSec) const
{
    std::uint64_t time = 0;
    // A time that is not a number matches nothing, so -1 is answered before the index is even
    // built.
    if (!TimeKey(StartSec, time))
        return -1;
    EnsureIndex();
    return LastOf(FByStart, TPairKey{TrackIndex, time});
}

int TSongNoteList::IndexOfTrackKey(int TrackIndex, int Key) const
{
    EnsureIndex();
    return LastOf(FOpenByKey, TPairKey{TrackIndex, std::uint64_t(std::uint32_t(Key))});
}

int TSongNoteList::IndexOfSec(double Sec) const
{
    for (int i = 0; i < Count(); ++i) {
        const TSongNoteItem* note = Items(i);
        if (note->StartSec() <= Sec && Sec < note->EndSec())
            return i;
    }
    return -1;
}

int TSongNoteList::NoteAt(int TrackIndex, double StartSec)
{
    EnsureIndex();
    const int found = IndexOfStartSec(TrackIndex, StartSec);
    if (found >= 0)
        return found;
    // The index is brought up to date here.
    const TSongNoteItem* note = Emplace(TrackIndex, 0, 0, StartSec, -1.0, QString());
    // Emplace appends, so the new note is the list's last.
    const int position = Count() - 1;
    IndexInsert(position, note);
    // Emplace changed the list's change count; recording it here keeps the incremental insert from
    // being thrown away by a rebuild at the next lookup.
    MarkIndexCurrent();
    return position;
}

void TSongNoteList::AddNoteOn(int TrackIndex, int Key, int Velocity, double StartSec)
{
    const int position = NoteAt(TrackIndex, StartSec);
    TSongNoteItem* note = Items(position);
    // The note is taken out under its old key before the change, since the open index is keyed by
    // it: a note made by NoteAt at key 0 and then given key 60 moves from the entry (track, 0) to
    // (track, 60).
    IndexRemove(position, note);
    note->SetKey(Key);
    note->SetVelocity(Velocity);
    IndexInsert(position, note);
    // SetKey raised the generation; marking the index current records that this change is already
    // in it.
    MarkIndexCurrent();
}

void TSongNoteList::AddLyric(int TrackIndex, double StartSec, const QString& Lyric)
{
    // The lyric is not an indexed field, so the index needs no update.
    Items(NoteAt(TrackIndex, StartSec))->SetLyric(Lyric);
}

void TSongNoteList::AddNoteOff(int TrackIndex, int Key, double TimeSec)
{
    // Finds the latest open note of that key: with note-ons of key 60 at 1.0 s and 2.0 s both
    // still open, a note-off closes the one at 2.0 s, which stands later in the list.
    const int position = IndexOfTrackKey(TrackIndex, Key);
    if (position < 0)
        return;
    TSongNoteItem* note = Items(position);
    IndexRemove(position, note);
    note->SetEndSec(TimeSec);
    // The note is put back under its new end: an end of zero or more keeps it out of the open
    // index, while a negative TimeSec leaves it open.
    IndexInsert(position, note);
    MarkIndexCurrent();
}
