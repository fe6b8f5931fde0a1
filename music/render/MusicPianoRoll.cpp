/*
 * Implements the piano-roll document. It copies a song's notes and beat points into two value
 * lists, derives the time, key and track ranges, and reads and writes the document as a section
 * text through TSectionFileManager. Notes and beats are nested lists bracketed by "{" and "}"
 * inside their sections, while settings objects are written as plain property lines. LoadFromFile,
 * LoadFromSong and AssignWithBase each end with BuildData, so the derived ranges match the lists.
 * The colour lists change only through BuildColor.
 */
#include "music/render/MusicPianoRoll.h"

#include "music/song/SongData.h"
#include "music/song/SongNoteList.h"
#include "music/song/SongTempoList.h"
#include "persistence/SectionFileManager.h"
#include "persistence/TextFile.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString SectionBase = u"Base"_s;
const QString SectionNote = u"Note"_s;
const QString SectionBeat = u"Beat"_s;
const QString SectionConfig = u"Config"_s;
const QString SectionConfigV = u"ConfigV"_s;
const QString InnerLeft = u"{"_s;
const QString InnerRight = u"}"_s;

// Serializes the object's own properties into a fresh list, for the Base and Config sections.
QStringList SettingsLines(TRTTIPersistentIni& Object)
{
    QStringList lines;
    Object.SerializeToStrings(&Object, lines);
    return lines;
}

QStringList InnerLines(TMusicPianoRollNoteList& List)
{
    QStringList lines;
    List.SaveToStrings(lines, InnerLeft, InnerRight);
    return lines;
}

// A missing section leaves the object's current values as they are.
void ReadSettings(TSectionFileManager& Sections, const QString& Name, TRTTIPersistentIni& Object)
{
    if (const QStringList* lines = Sections.GetSection(Name))
        Object.DeserializeFromStrings(&Object, *lines);
}

// A missing section leaves the list as it is; LoadFromFile clears the lists first, so there a
// missing section leaves the list empty.
void ReadInner(TSectionFileManager& Sections, const QString& Name, TMusicPianoRollNoteList& List)
{
    if (const QStringList* lines = Sections.GetSection(Name))
        List.LoadFromStrings(*lines, InnerLeft, InnerRight);
}

} // namespace

void TMusicPianoRollNoteList::LoadFromSongNotes(const TSongNoteList* SongNotes)
{
    Clear();
    if (!SongNotes)
        return;
    for (const TSongNoteItem* note : *SongNotes) {
        // AddNew appends, so the items keep the song list's order.
        TMusicPianoRollNoteItem* item = AddNew();
        item->SetStartSec(note->StartSec());
        item->SetEndSec(note->EndSec());
        item->SetKey(note->Key());
        item->SetLyric(note->Lyric());
        item->SetVelocity(note->Velocity());
        item->SetTrackIndex(note->TrackIndex());
        item->SetLyricAIUEO(note->LyricAIUEO());
    }
}

void TMusicPianoRollNoteList::LoadFromSongBeats(const TSongTempoList* SongBeats)
{
    Clear();
    if (!SongBeats)
        return;
    // Beat items carry only StartSec, Tempo and Index; their note fields stay at the defaults.
    for (const TSongTempoItem* beat : *SongBeats) {
        TMusicPianoRollNoteItem* item = AddNew();
        item->SetStartSec(beat->Sec());
        item->SetTempo(beat->Tempo());
        item->SetIndex(beat->Index());
    }
}

TMusicPianoRoll::TMusicPianoRoll(QObject* parent)
    : TRTTIPersistentIni(parent), FBase(std::make_unique<TMusicPianoRollBase>()),
      FNotes(std::make_unique<TMusicPianoRollNoteList>()), FBeats(std::make_unique<TMusicPianoRollNoteList>()),
      FTrackColors(std::make_unique<TMusicPianoTrackList>()), FKeyColors(std::make_unique<TMusicPianoKeyList>()),
      FConfig(std::make_unique<TMusicPianoRollConfig>())
{
}

TMusicPianoRoll::~TMusicPianoRoll() = default;

void TMusicPianoRoll::LoadFromSong(const TSongData* SongData)
{
    FNotes->LoadFromSongNotes(SongData ? SongData->Notes() : nullptr);
    FBeats->LoadFromSongBeats(SongData ? SongData->Beats() : nullptr);
    BuildData();
}

void TMusicPianoRoll::BuildData()
{
    // Reset first, so an empty note list gives 0 for every range.
    FMaxSec = 0;
    FMinTrack = FMaxTrack = 0;
    FMinKey = FMaxKey = 0;
    // The first note seeds both minimum and maximum, so keys and tracks are never compared with
    // the initial 0. Keys 60, 72 and 48 give MinKey 48 and MaxKey 72. FMaxSec starts at 0 instead,
    // so it stays 0 when every end is negative.
    bool first = true;
    for (const TMusicPianoRollNoteItem* note : *FNotes) {
        FMaxSec = std::max(FMaxSec, note->EndSec());
        if (first) {
            FMinTrack = FMaxTrack = note->TrackIndex();
            FMinKey = FMaxKey = note->Key();
            first = false;
            continue;
        }
        FMinTrack = std::min(FMinTrack, note->TrackIndex());
        FMaxTrack = std::max(FMaxTrack, note->TrackIndex());
        FMinKey = std::min(FMinKey, note->Key());
        FMaxKey = std::max(FMaxKey, note->Key());
    }
}

void TMusicPianoRoll::Clear()
{
    FNotes->Clear();
    FBeats->Clear();
}

bool TMusicPianoRoll::LoadFromFile()
{
    // Notes and beats are emptied before reading, so a file without a Note or Beat section yields
    // empty lists. Base and Config keep their values for missing sections or keys.
    Clear();
    TSectionFileManager sections;
    sections.LoadFromFile(Filename());
    ReadSettings(sections, SectionBase, *FBase);
    ReadInner(sections, SectionNote, *FNotes);
    ReadInner(sections, SectionBeat, *FBeats);
    ReadSettings(sections, SectionConfig, *FConfig);
    // Rebuilt after reading so MaxSec and the ranges match the notes from the file.
    BuildData();
    return true;
}

bool TMusicPianoRoll::SaveToFile(TReplaceCheck* Check)
{
    TSectionFileManager sections;
    // Sections are added as Base, Note, Beat, Config, the order in which they appear in the file.
    sections.AddSection(SectionBase, SettingsLines(*FBase));
    sections.AddSection(SectionNote, InnerLines(*FNotes));
    sections.AddSection(SectionBeat, InnerLines(*FBeats));
    sections.AddSection(SectionConfig, SettingsLines(*FConfig));
    sections.SaveToFile(Filename(), Check);
    return true;
}

void TMusicPianoRoll::AssignWithBase(const TMusicPianoRoll& Source)
{
    // Assigning the document to itself returns early and changes nothing.
    if (&Source == this)
        return;
    FBase->Assign(Source.Base());
    FNotes->Assign(Source.Notes());
    FBeats->Assign(Source.Beats());
    FConfig->Assign(Source.Config());
    SetFilename(Source.Filename());
    BuildData();
}

QString TMusicPianoRoll::SerializeToConfigStr()
{
    TSectionFileManager sections;
    sections.AddSection(SectionBase, SettingsLines(*FBase));
    // ConfigV is always written, since prsVertical is the only style and SetStyleInt accepts only
    // 0.
    if (FBase->Style() == TPianoRollStyle::prsVertical)
        sections.AddSection(SectionConfigV, SettingsLines(*FConfig));
    QStringList lines;
    sections.SaveToStrings(lines);
    return JoinTextLines(lines);
}

void TMusicPianoRoll::DeserializeFromConfigStr(const QString& Str)
{
    if (Str.isEmpty())
        return;
    TSectionFileManager sections;
    sections.LoadFromStrings(SplitTextLines(Str));
    ReadSettings(sections, SectionBase, *FBase);
    // Reads Base and ConfigV only; a section missing from the text leaves those settings
    // unchanged, and notes and beats are untouched.
    ReadSettings(sections, SectionConfigV, *FConfig);
}

void TMusicPianoRoll::BuildColor()
{
    // Only the list that matches ColorVariation is rebuilt; any other variation leaves both lists
    // as they are.
    switch (FConfig->ColorVariation()) {
    case TColorVariation::cvTrackDOS: BuildTrackColorsDOS(FTrackColors.get(), this); break;
    case TColorVariation::cvTrackRainbow: BuildTrackColorsRainbow(FTrackColors.get(), this); break;
    case TColorVariation::cvKeyDOS: BuildKeyColorsDOS(FKeyColors.get(), this); break;
    case TColorVariation::cvKeyRainbow: BuildKeyColorsRainbow(FKeyColors.get(), this); break;
    default: break;
    }
}

TColor TMusicPianoRoll::GetColor(TMusicPianoRollGetColorType ColorType, int TrackIndex, int Key) const
{
    bool multi = false;
    TColor single = 0;
    switch (ColorType) {
    case TMusicPianoRollGetColorType::ctNote:
        multi = FConfig->NoteMultiColor();
        single = FConfig->NoteFillColor();
        break;
    case TMusicPianoRollGetColorType::ctStrikeMark:
        multi = FConfig->StrikeMarkMultiColor();
        single = FConfig->StrikeMarkFillColor();
        break;
    case TMusicPianoRollGetColorType::ctStrikeKey:
        multi = FConfig->StrikeKeyMultiColor();
        single = FConfig->StrikeKeyFillColor();
        break;
    }
    // With multi-colour off, the configured fill colour of that kind is returned whatever the
    // track and key.
    if (!multi)
        return single;
    // Track variations look the colour up by TrackIndex and key variations by Key; any other
    // variation returns 0x0000FF.
    switch (FConfig->ColorVariation()) {
    case TColorVariation::cvTrackDOS:
    case TColorVariation::cvTrackRainbow: return FTrackColors->GetTrackColor(TrackIndex);
    case TColorVariation::cvKeyDOS:
    case TColorVariation::cvKeyRainbow: return FKeyColors->GetKeyColor(Key);
    default: return 0x0000FF;
    }
}
