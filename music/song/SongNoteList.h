#pragma once
// The notes of a song: each with its start and end in seconds, its key,
// lyric, velocity and track, and the lists that hold them. The song readers
// build the notes through the note protocol of TSongNoteList (AddNoteOn,
// AddLyric, AddNoteOff), which finds the note an event belongs to through
// hashed indexes, so that a song of tens of thousands of notes loads in
// linear time.
#include "persistence/RTTIValueList.h"
#include "platform/ObjectList.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

// Notes closer than this (end of one to start of the next) are sung as one
// phrase: the later one links to the earlier (PrevNote).
constexpr double SongPhraseGapSec = 0.1;

// One note: a plain value, copied and compared as one. The song's lists hold
// notes by the ten thousand, so a note is no settings object of its own:
// its published properties, in the order of its settings text, are those of
// TSongNoteItemProperties below.
class TSongNoteItem
{
public:
    TSongNoteItem() = default;
    // A note with these fields (EndSec -1: still open), each written once:
    // the readers make notes by the ten thousand.
    TSongNoteItem(int TrackIndex, int Key, int Velocity, double StartSec, double EndSec, QString Lyric)
        : FStartSec(StartSec), FEndSec(EndSec), FKey(Key), FLyric(std::move(Lyric)), FVelocity(Velocity),
          FTrackIndex(TrackIndex)
    {
    }
    TSongNoteItem(const TSongNoteItem&) = default;
    TSongNoteItem(TSongNoteItem&&) noexcept = default;
    // A note assigned whole may lie in a list whose index is built on its
    // fields: like every setter of those fields, an assignment tells the
    // index (IndexedFieldsGeneration). Copied or moved into Other first.
    TSongNoteItem& operator=(TSongNoteItem Other) noexcept;
    ~TSongNoteItem() = default;
    bool operator==(const TSongNoteItem&) const = default;

    // Copies the published fields of Source; the link to the note before
    // and its count stay as they are.
    void Assign(const TSongNoteItem& Source);

    // Appends this note's settings text, CR LF after every line, to Text:
    // the lines its published properties give, without a text per line.
    void AppendSettingsText(QString& Text) const;
    // The same as UTF-8 bytes, as the song text file holds them.
    void AppendSettingsText(QByteArray& Utf8) const;
    // Applies settings-text lines as every settings object reads them
    // (names without case, in any order; names not given keep their values).
    void ReadSettingsText(const QStringView* Lines, qsizetype Count);

    double StartSec() const { return FStartSec; }
    void SetStartSec(double Value);
    // -1 while the note is open (note-on seen, note-off not yet).
    double EndSec() const { return FEndSec; }
    void SetEndSec(double Value);
    // MIDI note number (60 = middle C).
    int Key() const { return FKey; }
    void SetKey(int Value);
    // The lyric as read (may hold several kana).
    const QString& Lyric() const { return FLyric; }
    void SetLyric(const QString& Value) { FLyric = Value; }
    int Velocity() const { return FVelocity; }
    void SetVelocity(int Value) { FVelocity = Value; }
    int TrackIndex() const { return FTrackIndex; }
    void SetTrackIndex(int Value);
    // The vowel of a per-syllable lyric note ("a", "i", "u", "e", "o", "n"
    // or empty).
    const QString& LyricAIUEO() const { return FLyricAIUEO; }
    void SetLyricAIUEO(const QString& Value) { FLyricAIUEO = Value; }

    // Not stored: the note before this one in its track (or lyric list) when
    // this note starts less than 0.1 s after that note's end, and the length
    // of that chain (0 without a previous note).
    TSongNoteItem* PrevNote() const { return FPrevNote; }
    int PrevCnt() const { return FPrevCnt; }
    // Links this note to Prev (PrevCnt one more than Prev's) when it starts
    // less than SongPhraseGapSec after Prev's end; otherwise, and when Prev
    // is null, unlinks it.
    void LinkToPrevious(TSongNoteItem* Prev);

    // Changes with every change of a field the note lists index (start, end,
    // key, track) of any note, so that a list can tell whether its index
    // still holds.
    static std::uint64_t IndexedFieldsGeneration();

private:
    template <class Out>
    void AppendFieldsText(Out& Text) const;

    double FStartSec = 0;
    double FEndSec = 0;
    int FKey = 0;
    QString FLyric;
    int FVelocity = 0;
    int FTrackIndex = 0;
    QString FLyricAIUEO;
    TSongNoteItem* FPrevNote = nullptr;
    int FPrevCnt = 0;
};

// The published properties of a note: a settings object bound to one note at
// a time, whose properties read and write that note's fields. The song text
// and the settings-class registry reach notes through it; its settings text
// is the note's own (AppendSettingsText, ReadSettingsText), the same lines
// as every settings object writes and reads.
class TSongNoteItemProperties : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(double StartSec READ StartSec WRITE SetStartSec)
    Q_PROPERTY(double EndSec READ EndSec WRITE SetEndSec)
    Q_PROPERTY(int Key READ Key WRITE SetKey)
    Q_PROPERTY(QString Lyric READ Lyric WRITE SetLyric)
    Q_PROPERTY(int Velocity READ Velocity WRITE SetVelocity)
    Q_PROPERTY(int TrackIndex READ TrackIndex WRITE SetTrackIndex)
    Q_PROPERTY(QString LyricAIUEO READ LyricAIUEO WRITE SetLyricAIUEO)
public:
    // Bound to a note of its own until Bind.
    explicit TSongNoteItemProperties(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    // The note read and written from now on (null: the object's own).
    void Bind(TSongNoteItem* Note) { FNote = Note ? Note : &FOwn; }

    void SerializeToStrings(QObject* Instance, QStringList& Dest) override;
    void DeserializeFromLines(QObject* Instance, const QStringView* Lines, qsizetype Count) override;

    double StartSec() const { return FNote->StartSec(); }
    void SetStartSec(double Value) { FNote->SetStartSec(Value); }
    double EndSec() const { return FNote->EndSec(); }
    void SetEndSec(double Value) { FNote->SetEndSec(Value); }
    int Key() const { return FNote->Key(); }
    void SetKey(int Value) { FNote->SetKey(Value); }
    QString Lyric() const { return FNote->Lyric(); }
    void SetLyric(const QString& Value) { FNote->SetLyric(Value); }
    int Velocity() const { return FNote->Velocity(); }
    void SetVelocity(int Value) { FNote->SetVelocity(Value); }
    int TrackIndex() const { return FNote->TrackIndex(); }
    void SetTrackIndex(int Value) { FNote->SetTrackIndex(Value); }
    QString LyricAIUEO() const { return FNote->LyricAIUEO(); }
    void SetLyricAIUEO(const QString& Value) { FNote->SetLyricAIUEO(Value); }

private:
    TSongNoteItem FOwn;
    TSongNoteItem* FNote = &FOwn;
};

// The notes of one track: a plain list of the song's notes, which it does
// not own.
class TSongNoteListEx : public TObjectList<TSongNoteItem>
{
public:
    TSongNoteListEx() : TObjectList<TSongNoteItem>(false) {}

    TSongNoteItem* GetTracks(int Index) const { return Items(Index); }
    // The first note with StartSec <= Sec < EndSec; -1 when there is none.
    int IndexOfSec(double Sec) const;
};

// The owning list of a song's notes, or of a track's per-syllable lyric
// notes: each note has its place in the list for as long as it is there,
// which tracks and links point to.
class TSongNoteList : public TRTTIValueSectionList<TSongNoteItem, TSongNoteItemProperties>
{
public:
    TSongNoteItem* GetNotes(int Index) const { return Items(Index); }

    // The note protocol of the song readers (times in seconds). A note-on or
    // a lyric at an instant that already has a note of the track completes
    // that note (so a chord becomes its last note, and a lyric read before
    // its note-on gets the key); otherwise it starts a new, open note.
    void AddNoteOn(int TrackIndex, int Key, int Velocity, double StartSec);
    void AddLyric(int TrackIndex, double StartSec, const QString& Lyric);
    // Closes the last open note of the track and key; nothing without one.
    void AddNoteOff(int TrackIndex, int Key, double TimeSec);
    // Appends a note that is already complete, as a reader that found each
    // note's fields itself makes it (EndSec -1: still open).
    // The list's change count tells its index of the new note. Inline: a
    // reader appends notes by the ten thousand.
    TSongNoteItem* AppendNote(int TrackIndex, int Key, int Velocity, double StartSec, double EndSec, QString Lyric)
    {
        return Emplace(TrackIndex, Key, Velocity, StartSec, EndSec, std::move(Lyric));
    }

    // The last note (searched from the end) of the track starting exactly at
    // StartSec; -1 when there is none.
    int IndexOfStartSec(int TrackIndex, double StartSec) const;
    // The last open note (EndSec below 0) of the track and key; -1 when
    // there is none.
    int IndexOfTrackKey(int TrackIndex, int Key) const;
    // The first note with StartSec <= Sec < EndSec; -1 when there is none.
    int IndexOfSec(double Sec) const;

private:
    struct TPairKey
    {
        int Track;
        std::uint64_t Value;
        bool operator==(const TPairKey&) const = default;
    };
    struct TPairKeyHash
    {
        size_t operator()(const TPairKey& k) const noexcept;
    };
    using TIndex = std::unordered_map<TPairKey, std::vector<int>, TPairKeyHash>;

    // Rebuilds the indexes when the list or any note changed since they were
    // last brought up to date.
    void EnsureIndex() const;
    // Records that the indexes match the list as it is now.
    void MarkIndexCurrent() const;
    void IndexInsert(int Position, const TSongNoteItem* Note) const;
    void IndexRemove(int Position, const TSongNoteItem* Note) const;
    // The note of the track at StartSec, made (open) when there is none.
    int NoteAt(int TrackIndex, double StartSec);

    // Positions, in ascending order, of the notes of each track and start
    // time, and of the open notes of each track and key.
    mutable TIndex FByStart;
    mutable TIndex FOpenByKey;
    mutable bool FIndexed = false;
    mutable std::uint64_t FIndexedChangeCount = 0;
    mutable std::uint64_t FIndexedGeneration = 0;
};
