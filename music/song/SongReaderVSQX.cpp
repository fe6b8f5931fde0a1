#include "music/song/SongReaderVSQX.h"

#include "music/song/SongData.h"
#include "music/song/SongReaderScratch_p.h"
#include "music/song/SongVSQXDocument.h"
#include "persistence/TextAutoDetect.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <mutex>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The element names of one generation of the format. The containers
// (master track, track, part, note) are matched by their local name without
// case, the values by their exact name.
struct TVSQXNames
{
    QStringView TempoTick;
    QStringView TempoValue; // beats per minute times 100
    QStringView TimeSigNumerator;
    QStringView TimeSigDenominator;
    QStringView TrackNo;
    QStringView TrackName;
    QStringView Part;
    QStringView PartTick;
    QStringView NoteTick;
    QStringView NoteLength;
    QStringView NoteKey;
    QStringView NoteLyric;
};

constexpr TVSQXNames Vsq4Names = {u"t", u"v", u"nu", u"de", u"tNo", u"name", u"vsPart", u"t", u"t", u"dur", u"n", u"y"};
constexpr TVSQXNames Vsq3Names = {u"posTick", u"bpm", u"nume", u"denomi", u"vsTrackNo", u"trackName", u"musicalPart",
                                  u"posTick", u"posTick", u"durTick", u"noteNum", u"lyric"};

struct TTempo
{
    qint64 Tick;
    qint32 Value;
};

bool IsNamed(const TSongVSQXDocument& Doc, int Element, QStringView LocalName)
{
    return Doc.LocalName(Element).compare(LocalName, Qt::CaseInsensitive) == 0;
}

// The integer text of Element's first child named Name; nothing when there
// is no such child or its text is no integer that fits 32 bits.
std::optional<qint32> IntegerChild(const TSongVSQXDocument& Doc, int Element, QStringView Name)
{
    const int child = Doc.Child(Element, Name);
    if (child < 0)
        return std::nullopt;
    return ReadSongInteger(Doc.Text(child), true);
}

void ReadMasterTracks(const TSongVSQXDocument& Doc, const TVSQXNames& Names, TSongData* SongData)
{
    TSongInfo* info = SongData->Info();
    info->SetDivision(480);
    info->SetTimeSigNumerator(4);
    info->SetTimeSigDenominator(4);
    const int root = Doc.Root();
    std::vector<TTempo> tempos;
    for (int master = Doc.FirstChild(root); master >= 0; master = Doc.NextSibling(master)) {
        if (!IsNamed(Doc, master, u"masterTrack"))
            continue;
        if (const auto resolution = IntegerChild(Doc, master, u"resolution"); resolution && *resolution > 0)
            info->SetDivision(*resolution);
        // Every tempo change counts, not only the first: a song that speeds
        // up later would otherwise be timed wrong from there on.
        for (int tempo = Doc.FirstChild(master); tempo >= 0; tempo = Doc.NextSibling(tempo)) {
            if (Doc.Name(tempo) != u"tempo")
                continue;
            const auto tick = IntegerChild(Doc, tempo, Names.TempoTick);
            const auto value = IntegerChild(Doc, tempo, Names.TempoValue);
            if (tick && value && *value > 0)
                tempos.push_back({*tick, *value});
        }
        if (const int timeSig = Doc.Child(master, u"timeSig"); timeSig >= 0) {
            if (const auto nu = IntegerChild(Doc, timeSig, Names.TimeSigNumerator))
                info->SetTimeSigNumerator(*nu);
            if (const auto de = IntegerChild(Doc, timeSig, Names.TimeSigDenominator))
                info->SetTimeSigDenominator(*de);
        }
    }
    // Tempo points must be added in tick order; one tick keeps the document
    // order, so the later point there wins.
    std::stable_sort(tempos.begin(), tempos.end(), [](const TTempo& a, const TTempo& b) { return a.Tick < b.Tick; });
    for (const TTempo& t : tempos)
        SongData->Tempos()->AddTempo(t.Tick, 6000000000.0 / t.Value, info->Division());
}

// The values of a note; any of them missing or no integer.
struct TVSQXNote
{
    std::optional<qint32> Tick;
    std::optional<qint32> Length;
    std::optional<qint32> Key;
    // A note of a negative length would end before it starts.
    bool Placeable() const { return Tick && Length && Key && *Length >= 0; }
};

// Walks the tracks in document order: OnTrack with each track's number (if
// it has one) and its name element (-1 for none), then OnNote with the
// track's index (its number, or 0), each note's tick in the song and values,
// and its element. A note's tick is its part's start plus its own "t": each
// part counts its notes from where it is placed in the song.
template <class TrackVisit, class NoteVisit>
void WalkTracks(const TSongVSQXDocument& Doc, const TVSQXNames& Names, TrackVisit&& OnTrack, NoteVisit&& OnNote)
{
    for (int track = Doc.FirstChild(Doc.Root()); track >= 0; track = Doc.NextSibling(track)) {
        if (!IsNamed(Doc, track, u"vsTrack"))
            continue;
        const std::optional<qint32> number = IntegerChild(Doc, track, Names.TrackNo);
        OnTrack(number, number ? Doc.Child(track, Names.TrackName) : -1);
        const int trackIndex = number.value_or(0);
        for (int part = Doc.FirstChild(track); part >= 0; part = Doc.NextSibling(part)) {
            if (!IsNamed(Doc, part, Names.Part))
                continue;
            const qint64 partTick = IntegerChild(Doc, part, Names.PartTick).value_or(0);
            for (int note = Doc.FirstChild(part); note >= 0; note = Doc.NextSibling(note)) {
                if (!IsNamed(Doc, note, u"note"))
                    continue;
                const TVSQXNote values{IntegerChild(Doc, note, Names.NoteTick), IntegerChild(Doc, note, Names.NoteLength),
                                       IntegerChild(Doc, note, Names.NoteKey)};
                OnNote(trackIndex, partTick + values.Tick.value_or(0), values, note);
            }
        }
    }
}

// The reader's working memory (the file's bytes, the document's elements
// and text), kept for the next load so that a load touches pages it already
// has instead of faulting new ones in. One set serves the whole process (a
// load on another thread at the same time takes a set of its own); it is
// given back after a load of a file so large that keeping it would hold more
// than KeepBytes, and by FreeKept.
struct TReaderScratch
{
    static constexpr size_t KeepBytes = 16u << 20;

    QByteArray Bytes;
    TSongVSQXDocument::TMemory Document;

    size_t Held() const { return size_t(Bytes.capacity()) + Document.Held(); }

    // Empties the buffers; their memory stays unless there is too much of it.
    void Release()
    {
        if (Held() > KeepBytes)
            GiveBack();
        Bytes.resize(0);
    }

    // Gives all of it back (a string assigned an empty one would keep its
    // room: swapped, it goes with the empty one).
    void GiveBack()
    {
        TReaderScratch empty;
        std::swap(*this, empty);
    }
};

// The process's scratch while a load holds it (SongReaderScratch_p.h).
using TScratchLease = TSongScratchLease<TReaderScratch>;

} // namespace

void TSongReaderVSQX::LoadFromFile(const QString& FileName, TSongData* SongData)
{
    TScratchLease lease;
    TReaderScratch& scratch = lease.Get();
    ReadAllBytes(FileName, scratch.Bytes);
    Load(scratch.Bytes, SongData, &scratch.Document);
}

void TSongReaderVSQX::LoadFromBytes(const QByteArray& Bytes, TSongData* SongData)
{
    Load(Bytes, SongData, nullptr);
}

void TSongReaderVSQX::FreeKept()
{
    TScratchLease::WithShared([](TReaderScratch& Scratch) { Scratch.GiveBack(); });
}

qint64 TSongReaderVSQX::KeptBytes()
{
    return TScratchLease::WithShared([](const TReaderScratch& Scratch) { return qint64(Scratch.Held()); });
}

void TSongReaderVSQX::Load(const QByteArray& Bytes, TSongData* SongData, TSongVSQXDocument::TMemory* Memory)
{
    if (Bytes.isEmpty())
        throw ESongReaderError("Empty file", TReadFault::Empty);
    const TSongVSQXDocument doc(Bytes, Memory);
    const int root = doc.Root();
    if (root < 0)
        return;
    const bool vsq4 = IsNamed(doc, root, u"vsq4");
    const bool vsq3 = IsNamed(doc, root, u"vsq3");
    // Another generation is named like the newest one known, so that its
    // master track is read before it is refused.
    const TVSQXNames& names = vsq3 ? Vsq3Names : Vsq4Names;
    if (!vsq4 && !vsq3) {
        ReadMasterTracks(doc, names, SongData);
        throw ESongReaderError("Unsupported VSQX version", TReadFault::NotXmlSong);
    }
    // A note that would end before it starts was written by no editor: the
    // song is damaged, and refused rather than shown without it. So is a
    // song whose notes can none of them be placed, which would open as an
    // empty song. Both are refused before the song changes.
    int placeable = 0;
    int unplaceable = 0;
    bool negativeLength = false;
    WalkTracks(
        doc, names, [](const std::optional<qint32>&, int) {},
        [&](int, qint64, const TVSQXNote& Note, int) {
            if (Note.Placeable()) {
                ++placeable;
                return;
            }
            ++unplaceable;
            negativeLength = negativeLength || (Note.Length && *Note.Length < 0);
        });
    if (negativeLength)
        throw ESongReaderError("A note of a negative length", TReadFault::Damaged);
    if (placeable == 0 && unplaceable > 0)
        throw ESongReaderError("No note can be placed", TReadFault::Damaged);
    ReadMasterTracks(doc, names, SongData);
    // A note left out lacks its tick, length or key.
    WalkTracks(
        doc, names,
        [&](const std::optional<qint32>& Number, int Name) {
            if (Number)
                SongData->Tracks()->AddTrackName(*Number, Name >= 0 ? doc.Text(Name).toString() : QString());
        },
        [&](int Track, qint64 Tick, const TVSQXNote& Note, int Element) {
            if (!Note.Placeable())
                return;
            const int lyric = doc.Child(Element, names.NoteLyric);
            AddNormalizedNote(SongData, {Track, Tick, Tick + *Note.Length, *Note.Key,
                                         lyric >= 0 ? doc.Text(lyric).toString() : QString()});
        });
}
