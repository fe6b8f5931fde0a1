#include "music/song/SongReaderVSQX.h"

#include "music/song/SongData.h"
#include "music/song/SongVSQXDocument.h"
#include "persistence/TextAutoDetect.h"

#include <algorithm>
#include <optional>
#include <utility>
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

// What the tracks hold, read before anything of the song changes.
struct TVSQXTracks
{
    std::vector<std::pair<int, QString>> Names; // track number, name
    std::vector<TNormalizedNote> Notes;
    // Notes no place can be given: a value missing or no integer, or a
    // negative length.
    int Unplaceable = 0;
    bool NegativeLength = false;
};

// A note's tick is its part's start plus its own "t": each part counts its
// notes from where it is placed in the song.
TVSQXTracks ReadTracks(const TSongVSQXDocument& Doc, const TVSQXNames& Names)
{
    TVSQXTracks tracks;
    for (int track = Doc.FirstChild(Doc.Root()); track >= 0; track = Doc.NextSibling(track)) {
        if (!IsNamed(Doc, track, u"vsTrack"))
            continue;
        const std::optional<qint32> number = IntegerChild(Doc, track, Names.TrackNo);
        if (number) {
            const int name = Doc.Child(track, Names.TrackName);
            tracks.Names.emplace_back(*number, name >= 0 ? Doc.Text(name).toString() : QString());
        }
        const int trackIndex = number.value_or(0);
        for (int part = Doc.FirstChild(track); part >= 0; part = Doc.NextSibling(part)) {
            if (!IsNamed(Doc, part, Names.Part))
                continue;
            const qint64 partTick = IntegerChild(Doc, part, Names.PartTick).value_or(0);
            for (int note = Doc.FirstChild(part); note >= 0; note = Doc.NextSibling(note)) {
                if (!IsNamed(Doc, note, u"note"))
                    continue;
                const auto tick = IntegerChild(Doc, note, Names.NoteTick);
                const auto length = IntegerChild(Doc, note, Names.NoteLength);
                const auto key = IntegerChild(Doc, note, Names.NoteKey);
                if (!tick || !length || !key || *length < 0) {
                    ++tracks.Unplaceable;
                    tracks.NegativeLength = tracks.NegativeLength || (length && *length < 0);
                    continue;
                }
                const int lyric = Doc.Child(note, Names.NoteLyric);
                const qint64 on = partTick + *tick;
                tracks.Notes.push_back(
                    {trackIndex, on, on + *length, *key, lyric >= 0 ? Doc.Text(lyric).toString() : QString()});
            }
        }
    }
    return tracks;
}

} // namespace

void TSongReaderVSQX::LoadFromFile(const QString& FileName, TSongData* SongData)
{
    LoadFromBytes(ReadAllBytes(FileName), SongData);
}

void TSongReaderVSQX::LoadFromBytes(const QByteArray& Bytes, TSongData* SongData)
{
    if (Bytes.isEmpty())
        throw ESongReaderError("Empty file", TReadFault::Empty);
    const TSongVSQXDocument doc(Bytes);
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
    const TVSQXTracks tracks = ReadTracks(doc, names);
    if (tracks.NegativeLength)
        throw ESongReaderError("A note of a negative length", TReadFault::Damaged);
    if (tracks.Notes.empty() && tracks.Unplaceable > 0)
        throw ESongReaderError("No note can be placed", TReadFault::Damaged);
    ReadMasterTracks(doc, names, SongData);
    for (const auto& [number, name] : tracks.Names)
        SongData->Tracks()->AddTrackName(number, name);
    for (const TNormalizedNote& note : tracks.Notes)
        AddNormalizedNote(SongData, note);
}
