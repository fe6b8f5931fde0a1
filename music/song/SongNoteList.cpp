#include "music/song/SongNoteList.h"

#include "music/song/SongTextOut.h"

#include "persistence/IniValueCodec.h"
#include "persistence/PublishedProperties.h"
#include "persistence/TextFile.h"
#include "platform/DebugOutput.h"
#include "platform/FixedBlockPool.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <typeinfo>

using namespace Qt::StringLiterals;

namespace {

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
    std::memcpy(&Key, &Sec, sizeof Key);
    return true;
}

bool IsOpen(const TSongNoteItem* Note)
{
    return Note->EndSec() < 0;
}

void InsertSorted(std::vector<int>& Positions, int Position)
{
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
    if (positions.empty())
        Map.erase(it);
}

template <class Index, class Key>
int LastOf(const Index& Map, const Key& K)
{
    const auto it = Map.find(K);
    return it == Map.end() ? -1 : it->second.back();
}

} // namespace

// ---------------------------------------------------------------- note

void* TSongNoteItem::operator new(size_t Size)
{
    if (Size != sizeof(TSongNoteItem))
        return ::operator new(Size);
    return ProcessBlockPool<sizeof(TSongNoteItem)>().Take();
}

void TSongNoteItem::operator delete(void* Block, size_t Size) noexcept
{
    if (Size != sizeof(TSongNoteItem))
        ::operator delete(Block);
    else
        ProcessBlockPool<sizeof(TSongNoteItem)>().Give(Block);
}

namespace {

// The notes FreeOwned keeps, chained through their PrevNote. Only the
// application's thread takes or gives notes, so the chain needs no lock;
// the count may be read anywhere.
struct TSpareNotes
{
    TSongNoteItem* First = nullptr;
    std::atomic<int> Count{0};
};

// Lives as long as the process, so that a list freed during the exit of
// the process still finds it.
TSpareNotes& SpareNotes()
{
    static auto* spares = new TSpareNotes;
    return *spares;
}

// Notes are kept for the application's thread only, where songs are loaded
// and freed (a QObject belongs to the thread it was made on); none without
// an application.
bool OnTheKeepingThread(const QObject* Note)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    // A thread's QThread stays the same while it runs: asked once per thread.
    thread_local QThread* const current = QThread::currentThread();
    QThread* const keeping = app->thread();
    return current == keeping && (!Note || Note->thread() == keeping);
}

} // namespace

std::unique_ptr<TSongNoteItem> TSongNoteItem::New()
{
    TSpareNotes& spares = SpareNotes();
    if (!OnTheKeepingThread(nullptr))
        return std::make_unique<TSongNoteItem>();
    if (TSongNoteItem* note = spares.First) {
        spares.First = note->FPrevNote;
        spares.Count.fetch_sub(1, std::memory_order_relaxed);
        note->FPrevNote = nullptr;
        note->FKept = false;
        return std::unique_ptr<TSongNoteItem>(note);
    }
    return std::make_unique<TSongNoteItem>();
}

namespace {

// Where Qt keeps, in the data of a QObject beyond the fields its public
// header shows, the three records of what others did with the object: the
// extra data (name, dynamic properties, timers, event filters installed on
// it), the connections (as sender, and as receiver or context) and the count
// of guarded pointers (QPointer, an event filter it is of another object, a
// timer's context). Each is null until first used. Qt publishes no way to
// ask for them, so the places are found once by watching a probe object's
// data as each is made; where that does not single out one place each, the
// places are unknown and no note is kept.
struct TObjectDataPlaces
{
    bool Known = false;
    std::size_t ExtraData = 0;
    std::size_t Connections = 0;
    std::size_t SharedRefcount = 0;
};

// Words of a QObject's data past QObjectData, read as they are.
constexpr std::size_t PrivateWords = 16;
using TPrivateWords = std::array<quintptr, PrivateWords>;

TPrivateWords ReadPrivateWords(const QObjectData* Data, std::size_t Count)
{
    TPrivateWords words{};
    std::memcpy(words.data(), reinterpret_cast<const char*>(Data) + sizeof(QObjectData), Count * sizeof(quintptr));
    return words;
}

// The one word that was null before and is set after; none when no word or
// more than one changed.
std::optional<std::size_t> OneNewWord(const TPrivateWords& Before, const TPrivateWords& After, std::size_t Count)
{
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < Count; ++i) {
        if (Before[i] == After[i])
            continue;
        if (found || Before[i] != 0)
            return std::nullopt;
        found = i;
    }
    return found;
}

} // namespace

namespace {

const TObjectDataPlaces& ObjectDataPlaces(const QObjectData* (*DataOf)(const TSongNoteItem*))
{
    static const TObjectDataPlaces places = [DataOf] {
        TObjectDataPlaces found;
        std::unique_ptr<TSongNoteItem> probe(new TSongNoteItem);
        const QObjectData* data = DataOf(probe.get());
        const std::size_t size = malloc_usable_size(const_cast<QObjectData*>(data));
        if (size <= sizeof(QObjectData))
            return found;
        const std::size_t count = std::min(PrivateWords, (size - sizeof(QObjectData)) / sizeof(quintptr));
        const TPrivateWords fresh = ReadPrivateWords(data, count);
        probe->setObjectName(QStringLiteral("probe"));
        const TPrivateWords named = ReadPrivateWords(data, count);
        QObject sender;
        QObject::connect(&sender, &QObject::objectNameChanged, probe.get(), [] {});
        const TPrivateWords connected = ReadPrivateWords(data, count);
        const QPointer<TSongNoteItem> guard(probe.get());
        const TPrivateWords guarded = ReadPrivateWords(data, count);
        const auto extra = OneNewWord(fresh, named, count);
        const auto connections = OneNewWord(named, connected, count);
        const auto shared = OneNewWord(connected, guarded, count);
        if (!extra || !connections || !shared || *extra == *connections || *extra == *shared
            || *connections == *shared)
            return found;
        // The guard's count is the one QPointer's own.
        auto* count_ = QtSharedPointer::ExternalRefCountData::getAndRef(probe.get());
        const bool same = quintptr(count_) == guarded[*shared];
        count_->weakref.deref();
        if (!same)
            return found;
        found.Known = true;
        found.ExtraData = *extra;
        found.Connections = *connections;
        found.SharedRefcount = *shared;
        return found;
    }();
    return places;
}

} // namespace

bool TSongNoteItem::CanBeKeptForReuse() const
{
    // In a program with AddressSanitizer every note is really freed, so that
    // a use after free is still found.
    if (typeid(*this) != typeid(TSongNoteItem) || ProcessBlockPool<sizeof(TSongNoteItem)>().GeneralAllocatorOnly()
        || !OnTheKeepingThread(this))
        return false;
    const QObjectData* data = ObjectDataOf(this);
    if (data->parent || !data->children.isEmpty() || data->blockSig || data->deleteLaterCalled
        || data->postedEvents.loadRelaxed() != 0 || data->metaObject)
        return false;
    const TObjectDataPlaces& places = ObjectDataPlaces(&ObjectDataOf);
    if (!places.Known)
        return false;
    const TPrivateWords words = ReadPrivateWords(data, places.SharedRefcount + 1);
    if (words[places.ExtraData] != 0 || words[places.Connections] != 0)
        return false;
    // The object's own reference to its count stays when the pointers that
    // guarded it are gone; any more is a guard still there.
    const auto* shared = reinterpret_cast<const QtSharedPointer::ExternalRefCountData*>(words[places.SharedRefcount]);
    return !shared || shared->weakref.loadRelaxed() == 1;
}

void TSongNoteItem::ResetFields()
{
    SetFilename(QString());
    FStartSec = 0;
    FEndSec = 0;
    FKey = 0;
    FLyric = QString();
    FVelocity = 0;
    FTrackIndex = 0;
    FLyricAIUEO = QString();
    FPrevNote = nullptr;
    FPrevCnt = 0;
}

void TSongNoteItem::FreeOwned(TSongNoteItem* Note)
{
    if (!Note)
        return;
    if (Note->FKept) {
        // Kept once already: keeping it again would hand it out twice.
        platform::OutputDebugString(QStringLiteral("TSongNoteItem::FreeOwned: a note was freed twice"));
        return;
    }
    if (Note->CanBeKeptForReuse()) {
        TSpareNotes& spares = SpareNotes();
        if (spares.Count.load(std::memory_order_relaxed) < MaxSpareNotes) {
            Note->ResetFields();
            Note->FKept = true;
            Note->FPrevNote = spares.First;
            spares.First = Note;
            spares.Count.fetch_add(1, std::memory_order_relaxed);
            return;
        }
    }
    delete Note;
}

int TSongNoteItem::SpareCount()
{
    return SpareNotes().Count.load(std::memory_order_relaxed);
}

void TSongNoteItem::FreeSpares()
{
    if (!OnTheKeepingThread(nullptr))
        return;
    TSpareNotes& spares = SpareNotes();
    while (TSongNoteItem* note = spares.First) {
        spares.First = note->FPrevNote;
        spares.Count.fetch_sub(1, std::memory_order_relaxed);
        delete note;
    }
    ProcessBlockPool<sizeof(TSongNoteItem)>().FreeEmptySlabs();
}

void TSongNoteItem::Assign(TPersistent* Source)
{
    auto* from = qobject_cast<TSongNoteItem*>(Source);
    if (!from || from->metaObject() != &staticMetaObject || metaObject() != &staticMetaObject) {
        TRTTIPersistentIni::Assign(Source);
        return;
    }
    SetStartSec(from->FStartSec);
    SetEndSec(from->FEndSec);
    SetKey(from->FKey);
    FLyric = from->FLyric;
    FVelocity = from->FVelocity;
    SetTrackIndex(from->FTrackIndex);
    FLyricAIUEO = from->FLyricAIUEO;
}

namespace {

// The published properties of a note, in the order the settings text takes
// them; FindPublishedProperty answers their positions in this order.
enum TNoteField { StartSecField, EndSecField, KeyField, LyricField, VelocityField, TrackIndexField, LyricAIUEOField };

// Whether a note's published properties are exactly these fields, all
// written and read (checked once, so that a new property can never be left
// out of the fast roads below).
bool IsPlainNoteClass()
{
    static const bool plain = PublishesExactly(
        &TSongNoteItem::staticMetaObject,
        {u"StartSec", u"EndSec", u"Key", u"Lyric", u"Velocity", u"TrackIndex", u"LyricAIUEO"});
    return plain;
}

TSongNoteItem* PlainNote(QObject* Instance)
{
    if (!Instance || Instance->metaObject() != &TSongNoteItem::staticMetaObject || !IsPlainNoteClass())
        return nullptr;
    return static_cast<TSongNoteItem*>(Instance);
}

} // namespace

template <class Out>
void TSongNoteItem::AppendFieldsText(Out& Text)
{
    if (!PlainNote(this)) {
        QStringList lines;
        SerializeToStrings(this, lines);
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
    const auto putInt = [&](int Value) { at = int(std::to_chars(buffer + at, buffer + sizeof buffer, Value).ptr - buffer); };
    put("StartSec="_L1);
    at += FormatIniFloatChars(FStartSec, buffer + at);
    put("\r\nEndSec="_L1);
    at += FormatIniFloatChars(FEndSec, buffer + at);
    put("\r\nKey="_L1);
    putInt(FKey);
    put("\r\nLyric="_L1);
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

void TSongNoteItem::AppendSettingsText(QString& Text)
{
    AppendFieldsText(Text);
}

void TSongNoteItem::AppendSettingsText(QByteArray& Utf8)
{
    AppendFieldsText(Utf8);
}

void TSongNoteItem::SerializeToStrings(QObject* Instance, QStringList& Dest)
{
    TSongNoteItem* note = PlainNote(Instance);
    if (!note) {
        TRTTIPersistentIni::SerializeToStrings(Instance, Dest);
        return;
    }
    QString text;
    note->AppendSettingsText(text);
    Dest.append(SplitTextLines(text));
}

void TSongNoteItem::DeserializeFromLines(QObject* Instance, const QStringView* Lines, qsizetype Count)
{
    TSongNoteItem* note = PlainNote(Instance);
    if (!note) {
        TRTTIPersistentIni::DeserializeFromLines(Instance, Lines, Count);
        return;
    }
    // As every settings object reads its lines (names found as
    // FindPublishedProperty finds them, numbers and escapes read by the same
    // routines, a number that does not parse leaving a time as it was and
    // giving an integer 0), with the fields set directly.
    const QList<TPublishedProperty>& properties = PublishedProperties(&staticMetaObject);
    qsizetype next = 0;
    for (qsizetype l = 0; l < Count; ++l) {
        const QStringView line = TrimmedControls(Lines[l]);
        const qsizetype eq = line.indexOf(QChar(u'='));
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
        const auto integer = [value] {
            qint32 v = 0;
            return TryParseIniInt32(value, v) ? v : 0;
        };
        double time = 0;
        switch (TNoteField(p - properties.constData())) {
        case StartSecField:
            if (TryParseIniFloat(value, time))
                note->SetStartSec(time);
            break;
        case EndSecField:
            if (TryParseIniFloat(value, time))
                note->SetEndSec(time);
            break;
        case KeyField: note->SetKey(integer()); break;
        case LyricField: note->FLyric = read.ToString(); break;
        case VelocityField: note->FVelocity = integer(); break;
        case TrackIndexField: note->SetTrackIndex(integer()); break;
        case LyricAIUEOField: note->FLyricAIUEO = read.ToString(); break;
        }
    }
}

void TSongNoteItem::SetStartSec(double Value)
{
    FStartSec = Value;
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

TSongNoteItem* TSongNoteList::AddNew()
{
    auto note = TSongNoteItem::New();
    Add(note.get());
    return note.release();
}

int TSongNoteListEx::IndexOfSec(double Sec) const
{
    for (int i = 0; i < Count(); ++i) {
        const TSongNoteItem* note = Items(i);
        if (note->StartSec() <= Sec && Sec < note->EndSec())
            return i;
    }
    return -1;
}

size_t TSongNoteList::TPairKeyHash::operator()(const TPairKey& k) const noexcept
{
    std::uint64_t h = k.Value ^ (std::uint64_t(std::uint32_t(k.Track)) * 0x9E3779B97F4A7C15ull);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return size_t(h);
}

void TSongNoteList::EnsureIndex() const
{
    if (FIndexed && FIndexedChangeCount == ChangeCount()
        && FIndexedGeneration == TSongNoteItem::IndexedFieldsGeneration())
        return;
    FByStart.clear();
    FOpenByKey.clear();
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
    auto note = TSongNoteItem::New();
    note->SetTrackIndex(TrackIndex);
    note->SetStartSec(StartSec);
    note->SetEndSec(-1);
    const int position = Add(note.get());
    IndexInsert(position, note.release());
    MarkIndexCurrent();
    return position;
}

void TSongNoteList::AddNoteOn(int TrackIndex, int Key, int Velocity, double StartSec)
{
    const int position = NoteAt(TrackIndex, StartSec);
    TSongNoteItem* note = Items(position);
    IndexRemove(position, note);
    note->SetKey(Key);
    note->SetVelocity(Velocity);
    IndexInsert(position, note);
    MarkIndexCurrent();
}

void TSongNoteList::AddLyric(int TrackIndex, double StartSec, const QString& Lyric)
{
    Items(NoteAt(TrackIndex, StartSec))->SetLyric(Lyric);
}

void TSongNoteList::AddNoteOff(int TrackIndex, int Key, double TimeSec)
{
    const int position = IndexOfTrackKey(TrackIndex, Key);
    if (position < 0)
        return;
    TSongNoteItem* note = Items(position);
    IndexRemove(position, note);
    note->SetEndSec(TimeSec);
    IndexInsert(position, note);
    MarkIndexCurrent();
}

TSongNoteItem* TSongNoteList::AppendNote(int TrackIndex, int Key, int Velocity, double StartSec, double EndSec,
                                         QString Lyric)
{
    // A new note is in no list yet, so no index can go stale by its fields:
    // they are set without the setters' generation count.
    auto note = TSongNoteItem::New();
    note->FTrackIndex = TrackIndex;
    note->FKey = Key;
    note->FVelocity = Velocity;
    note->FStartSec = StartSec;
    note->FEndSec = EndSec;
    note->FLyric = std::move(Lyric);
    Add(note.get());
    return note.release();
}
