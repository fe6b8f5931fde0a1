#pragma once
// The piano-roll document of a music project: a snapshot of one song's notes
// and beat points, the view configuration, and the per-track and per-key
// colour lists built from them. Its file "PianoRoll.Ini" is a section text:
// "Base" (the base style), "Note" and "Beat" (the notes and beat points, one
// nested section "{n}" each, numbered from 0) and "Config" (the settings).
// Once written, the file and not the song is the source.
#include "host/AliasModels.h"
#include "music/render/MusicPianoRollColors.h"
#include "music/render/MusicPianoRollConfig.h"
#include "persistence/RTTIPersistent.h"
#include "persistence/RTTIValueList.h"

#include <QString>

#include <memory>

class TSongNoteList;
class TSongTempoList;
class TSongData;

// The base style of the document: there is only the vertical one.
enum class TPianoRollStyle { prsVertical };

class TMusicPianoRollBase : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(int StyleInt READ StyleInt WRITE SetStyleInt)
public:
    explicit TMusicPianoRollBase(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    TPianoRollStyle Style() const { return FStyle; }
    void SetStyle(TPianoRollStyle Value) { FStyle = Value; }
    int StyleInt() const { return int(FStyle); }
    // Only 0 names a style; any other value is ignored.
    void SetStyleInt(int Value)
    {
        if (Value == 0)
            FStyle = TPianoRollStyle::prsVertical;
    }

private:
    TPianoRollStyle FStyle = TPianoRollStyle::prsVertical;
};

// One note, or one beat point (StartSec its second, Tempo and Index its own;
// the note fields 0 or empty): a plain value. Its published properties, in
// the order of its lines in the file, are those of
// TMusicPianoRollNoteItemProperties below.
class TMusicPianoRollNoteItem
{
public:
    bool operator==(const TMusicPianoRollNoteItem&) const = default;
    // Takes Source's published fields: all of them, a note of the roll holds
    // nothing else.
    void Assign(const TMusicPianoRollNoteItem& Source) { *this = Source; }

    double StartSec() const { return FStartSec; }
    void SetStartSec(double Value) { FStartSec = Value; }
    // Below 0 while the song's note was never closed.
    double EndSec() const { return FEndSec; }
    void SetEndSec(double Value) { FEndSec = Value; }
    // MIDI note number (60 = C4).
    int Key() const { return FKey; }
    void SetKey(int Value) { FKey = Value; }
    const QString& Lyric() const { return FLyric; }
    void SetLyric(const QString& Value) { FLyric = Value; }
    int Velocity() const { return FVelocity; }
    void SetVelocity(int Value) { FVelocity = Value; }
    int TrackIndex() const { return FTrackIndex; }
    void SetTrackIndex(int Value) { FTrackIndex = Value; }
    const QString& LyricAIUEO() const { return FLyricAIUEO; }
    void SetLyricAIUEO(const QString& Value) { FLyricAIUEO = Value; }
    double Tempo() const { return FTempo; }
    void SetTempo(double Value) { FTempo = Value; }
    int Index() const { return FIndex; }
    void SetIndex(int Value) { FIndex = Value; }

private:
    double FStartSec = 0;
    double FEndSec = 0;
    int FKey = 0;
    QString FLyric;
    int FVelocity = 0;
    int FTrackIndex = 0;
    QString FLyricAIUEO;
    double FTempo = 0;
    int FIndex = 0;
};

// The published properties of a note or beat point: a settings object bound
// to one item at a time, whose properties read and write that item's fields,
// so that the file's notes and beats are written and read as every settings
// object writes and reads its lines.
class TMusicPianoRollNoteItemProperties : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(double StartSec READ StartSec WRITE SetStartSec)
    Q_PROPERTY(double EndSec READ EndSec WRITE SetEndSec)
    Q_PROPERTY(int Key READ Key WRITE SetKey)
    Q_PROPERTY(QString Lyric READ Lyric WRITE SetLyric)
    Q_PROPERTY(int Velocity READ Velocity WRITE SetVelocity)
    Q_PROPERTY(int TrackIndex READ TrackIndex WRITE SetTrackIndex)
    Q_PROPERTY(QString LyricAIUEO READ LyricAIUEO WRITE SetLyricAIUEO)
    Q_PROPERTY(double Tempo READ Tempo WRITE SetTempo)
    Q_PROPERTY(int Index READ Index WRITE SetIndex)
public:
    // Bound to an item of its own until Bind.
    explicit TMusicPianoRollNoteItemProperties(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    // The item read and written from now on (null: the object's own).
    void Bind(TMusicPianoRollNoteItem* Item) { FItem = Item ? Item : &FOwn; }

    double StartSec() const { return FItem->StartSec(); }
    void SetStartSec(double Value) { FItem->SetStartSec(Value); }
    double EndSec() const { return FItem->EndSec(); }
    void SetEndSec(double Value) { FItem->SetEndSec(Value); }
    int Key() const { return FItem->Key(); }
    void SetKey(int Value) { FItem->SetKey(Value); }
    QString Lyric() const { return FItem->Lyric(); }
    void SetLyric(const QString& Value) { FItem->SetLyric(Value); }
    int Velocity() const { return FItem->Velocity(); }
    void SetVelocity(int Value) { FItem->SetVelocity(Value); }
    int TrackIndex() const { return FItem->TrackIndex(); }
    void SetTrackIndex(int Value) { FItem->SetTrackIndex(Value); }
    QString LyricAIUEO() const { return FItem->LyricAIUEO(); }
    void SetLyricAIUEO(const QString& Value) { FItem->SetLyricAIUEO(Value); }
    double Tempo() const { return FItem->Tempo(); }
    void SetTempo(double Value) { FItem->SetTempo(Value); }
    int Index() const { return FItem->Index(); }
    void SetIndex(int Value) { FItem->SetIndex(Value); }

private:
    TMusicPianoRollNoteItem FOwn;
    TMusicPianoRollNoteItem* FItem = &FOwn;
};

class TMusicPianoRollNoteList
    : public TRTTIValueSectionList<TMusicPianoRollNoteItem, TMusicPianoRollNoteItemProperties>
{
public:
    // The item at Index; an index outside the list raises
    // EArgumentOutOfRangeException.
    TMusicPianoRollNoteItem* Notes(int Index) const { return Items(Index); }

    // Replaces the items by the song's notes, in the song's order (null: empty).
    void LoadFromSongNotes(const TSongNoteList* SongNotes);
    // Replaces the items by the song's beat points (null: empty).
    void LoadFromSongBeats(const TSongTempoList* SongBeats);
};

class TMusicPianoRoll : public TRTTIPersistentIni, public IAliasPianoRoll
{
    Q_OBJECT
public:
    explicit TMusicPianoRoll(QObject* parent = nullptr);
    ~TMusicPianoRoll() override;

    TMusicPianoRollBase* Base() const { return FBase.get(); }
    TMusicPianoRollNoteList* Notes() const { return FNotes.get(); }
    TMusicPianoRollNoteList* Beats() const { return FBeats.get(); }
    TMusicPianoTrackList* TrackColors() const { return FTrackColors.get(); }
    // The key colours have no public property; the colour fills and the
    // tests reach them here.
    TMusicPianoKeyList* KeyColorList() const { return FKeyColors.get(); }
    TMusicPianoRollConfig* Config() const override { return FConfig.get(); }
    QString PianoRollFileName() const override { return Filename(); }

    // Derived by BuildData: the largest note end (never below 0), and the
    // smallest and largest track index and key (0 without notes).
    double MaxSec() const { return FMaxSec; }
    int MaxTrack() const { return FMaxTrack; }
    int MinTrack() const { return FMinTrack; }
    int MaxKey() const { return FMaxKey; }
    int MinKey() const { return FMinKey; }
    // The logical picture size (the only base style is vertical).
    int Width() const { return FConfig->BaseWidth(); }
    int Height() const { return FConfig->BaseHeight(); }

    // Switches that set one flag of the configuration each.
    void SetPianoWhiteKey(bool Value) { FConfig->SetPianoWhiteKeyView(Value); }
    void SetPianoBlackKey(bool Value) { FConfig->SetPianoBlackKeyView(Value); }
    void SetNoteView(bool Value) { FConfig->SetNoteView(Value); }
    void SetLaneView(bool Value) { FConfig->SetLaneView(Value); }
    void SetBeatView(bool Value) { FConfig->SetBeatView(Value); }
    void SetStrikeMarkView(bool Value) { FConfig->SetStrikeMarkView(Value); }
    void SetStrikeKeyView(bool Value) { FConfig->SetStrikeKeyView(Value); }

    // Takes the song's notes and beat points, then BuildData.
    void LoadFromSong(const TSongData* SongData);
    void BuildData();
    // Empties the notes and beat points.
    void Clear();
    // Reads Filename: a missing file or section leaves that part empty or
    // unchanged, absent settings keep their values. Always true.
    bool LoadFromFile() override;
    // Writes the four sections to Filename in one step; true (a file that
    // cannot be written raises EFCreateError).
    bool SaveToFile(TReplaceCheck* Check = nullptr) override;
    // Takes Source's settings, notes, beat points and file: what its save
    // writes (a change still owed to the file is kept in such a copy when the
    // page lets go of the document).
    void AssignWithBase(const TMusicPianoRoll& Source);
    // The settings alone ("Base" and "ConfigV") as one section text.
    QString SerializeToConfigStr();
    // The reverse; an empty text does nothing.
    void DeserializeFromConfigStr(const QString& Str);

    // Fills the list that ColorVariation colours by; the other list keeps
    // its content.
    void BuildColor();
    // The colour of one note, strike mark or struck key.
    TColor GetColor(TMusicPianoRollGetColorType ColorType, int TrackIndex, int Key) const;

private:
    // Created in this order, freed in the reverse one.
    std::unique_ptr<TMusicPianoRollBase> FBase;
    std::unique_ptr<TMusicPianoRollNoteList> FNotes;
    std::unique_ptr<TMusicPianoRollNoteList> FBeats;
    std::unique_ptr<TMusicPianoTrackList> FTrackColors;
    std::unique_ptr<TMusicPianoKeyList> FKeyColors;
    std::unique_ptr<TMusicPianoRollConfig> FConfig;
    double FMaxSec = 0;
    int FMaxTrack = 0;
    int FMinTrack = 0;
    int FMaxKey = 0;
    int FMinKey = 0;
};
