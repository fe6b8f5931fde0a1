#include "music/song/SongReaderUST.h"

#include "music/song/SongData.h"
#include "persistence/IniValueCodec.h"
#include "persistence/TextAutoDetect.h"
#include "persistence/TextFile.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int UstDivision = 480;
constexpr double DefaultBpm = 120;

bool SameText(QStringView A, QStringView B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

// "#" and one or more of the digits 0 to 9: the section of one note.
bool IsNoteSection(QStringView Name)
{
    if (Name.size() < 2 || Name[0] != u'#')
        return false;
    for (qsizetype i = 1; i < Name.size(); ++i)
        if (Name[i] < u'0' || Name[i] > u'9')
            return false;
    return true;
}

// A key line: the trimmed text before the first "=" and everything after it,
// blanks included (a lyric keeps the blanks around it). Nothing for a line
// without "=" or with an empty key.
std::optional<std::pair<QStringView, QStringView>> SplitKeyValue(QStringView Line)
{
    const qsizetype eq = Line.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    const QStringView key = TrimmedControls(Line.first(eq));
    if (key.isEmpty())
        return std::nullopt;
    return std::pair{key, Line.sliced(eq + 1)};
}

// A tempo in beats per minute, with "," taken for the decimal point too.
// Always read with ".": the number a file holds cannot depend on the reading
// user's locale. Nothing for anything but a finite number.
std::optional<double> ReadTempoNumber(QStringView Value)
{
    QString text = TrimmedControls(Value).toString();
    text.replace(u',', u'.');
    double bpm = 0;
    if (!TryParseIniFloat(text, bpm) || !std::isfinite(bpm))
        return std::nullopt;
    return bpm;
}

// A section header of a UST file ("[#SETTING]", "[#0000]", "[#TRACKEND]",
// ...): the one thing every UST file holds, whatever else it lacks.
bool IsUstSectionHeader(QStringView Line)
{
    const QStringView trimmed = TrimmedControls(Line);
    return trimmed.size() > 3 && trimmed.startsWith(u"[#") && trimmed.endsWith(u']');
}

} // namespace

void TSongReaderUST::LoadFromFile(const QString& FileName, TSongData* SongData)
{
    const QString text = LoadTextFileAutoDetect(FileName);
    // A file with no song in it is refused, not read as an empty song: an
    // empty one, or text (or bytes) without a single UST section.
    if (text.isEmpty())
        throw ESongReaderError("Empty file", TReadFault::Empty);
    const QStringList lines = SplitTextLines(text);
    if (std::none_of(lines.cbegin(), lines.cend(), [](const QString& l) { return IsUstSectionHeader(l); }))
        throw ESongReaderError("No UST section", TReadFault::NotUst);
    LoadFromStrings(lines, SongData);
}

void TSongReaderUST::LoadFromStrings(const QStringList& Lines, TSongData* SongData)
{
    SongData->Info()->SetDivision(UstDivision);
    AddTempoBpm(DefaultBpm, SongData);
    SongData->Tracks()->AddTrackName(0, QString());
    FCurrentSection.clear();
    FCurrentTick = 0;
    FHasNoteSection = false;
    FNoteLength = 0;
    FNoteLyric.clear();
    FNoteNum = 60;
    FHasNoteNum = false;
    FNotes.clear();
    for (const QString& line : Lines)
        if (!ParseLine(line, SongData))
            break;
    FinishNote();
    for (const TNormalizedNote& note : FNotes)
        AddNormalizedNote(SongData, note);
    FNotes.clear();
}

bool TSongReaderUST::ParseLine(const QString& Line, TSongData* SongData)
{
    const QStringView trimmed = TrimmedControls(Line);
    if (trimmed.isEmpty() || trimmed.startsWith(u';'))
        return true;
    if (trimmed.size() > 2 && trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
        FinishNote();
        FCurrentSection = trimmed.sliced(1, trimmed.size() - 2).toString();
        if (SameText(FCurrentSection, u"#TRACKEND"))
            return false;
        if (IsNoteSection(FCurrentSection)) {
            FHasNoteSection = true;
            FNoteLength = 0;
            FNoteLyric.clear();
            FNoteNum = 60;
            FHasNoteNum = false;
        } else {
            FHasNoteSection = false;
        }
        return true;
    }
    if (SameText(FCurrentSection, u"#SETTING")) {
        const auto kv = SplitKeyValue(Line);
        if (kv && SameText(kv->first, u"Tempo")) {
            if (const std::optional<double> bpm = ReadTempoNumber(kv->second); bpm && *bpm > 0)
                // A tempo so slow that its quarter note lasts forever would
                // put every later time at infinity.
                if (std::isfinite(60000000.0 / *bpm))
                    AddTempoBpm(*bpm, SongData);
        } else if (kv && SameText(kv->first, u"ProjectName")) {
            // The one track of a UST song goes by the name of its project.
            if (const int t = SongData->Tracks()->IndexOfTrack(0); t >= 0)
                SongData->Tracks()->GetTracks(t)->SetTrackName(TrimmedControls(kv->second).toString());
        }
        return true;
    }
    if (!FHasNoteSection)
        return true;
    const auto kv = SplitKeyValue(Line);
    if (!kv)
        return true;
    const auto& [key, value] = *kv;
    if (SameText(key, u"Length")) {
        FNoteLength = ReadSongInteger(value, false).value_or(0);
    } else if (SameText(key, u"Lyric")) {
        FNoteLyric = value.toString();
    } else if (SameText(key, u"NoteNum")) {
        const std::optional<qint32> num = ReadSongInteger(value, false);
        FNoteNum = num.value_or(0);
        FHasNoteNum = num.has_value();
    }
    return true;
}

void TSongReaderUST::FinishNote()
{
    if (!FHasNoteSection)
        return;
    const QStringView lyric = TrimmedControls(FNoteLyric);
    const bool rest = lyric.isEmpty() || SameText(lyric, u"R");
    if (FNoteLength > 0) {
        if (!rest)
            FNotes.push_back({0, FCurrentTick, FCurrentTick + FNoteLength, FNoteNum, FNoteLyric});
        FCurrentTick += FNoteLength;
    }
    FHasNoteSection = false;
}

void TSongReaderUST::AddTempoBpm(double Bpm, TSongData* SongData)
{
    const int division = SongData->Info()->Division();
    SongData->Tempos()->AddTempo(0, 60000000.0 / Bpm, division > 0 ? division : UstDivision);
}
