#pragma once
// The notes of a song: each with its start and end in seconds, its key,
// lyric, velocity and track, and the lists that hold them. The song readers
// build the notes through the note protocol of TSongNoteList (AddNoteOn,
// AddLyric, AddNoteOff), which finds the note an event belongs to through
// hashed indexes, so that a song of tens of thousands of notes loads in
// linear time.
#include "persistence/RTTIPersistentIniList.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// Notes closer than this (end of one to start of the next) are sung as one
// phrase: the later one links to the earlier (PrevNote).
constexpr double SongPhraseGapSec = 0.1;

class TSongNoteItem : public TRTTIPersistentIni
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
    explicit TSongNoteItem(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    // A song makes and frees its notes by the ten thousand: they come from a
    // pool of their own (a class derived from the note, of another size,
    // from the general allocator).
    static void* operator new(size_t Size);
    static void* operator new(size_t, void* Place) noexcept { return Place; }
    static void operator delete(void* Block, size_t Size) noexcept;

    // A new note, or one a list freed earlier, with every field as a new
    // note has it. A song's notes are QObjects, and Qt gives every QObject a
    // block of its own data from the general allocator: a note kept whole
    // for the next song costs neither that allocation (nor its freeing) nor
    // the pages it would touch afresh in a process whose allocator gave its
    // free memory back. Notes are kept on the application's thread only,
    // where songs are loaded and freed.
    static std::unique_ptr<TSongNoteItem> New();
    // How an owning list frees a note: kept for New (up to MaxSpareNotes
    // notes) only when nothing can reach it from its life so far: no parent,
    // child, name, dynamic property, blocked signals, posted event (a
    // deleteLater), connection (as sender or as receiver and context), timer,
    // event filter (on it or of another object) nor guarded pointer
    // (QPointer) to it; deleted otherwise, so that Qt cuts all of these.
    // A note freed again while it is kept is reported and left as it is:
    // never handed out twice.
    static void FreeOwned(TSongNoteItem* Note);
    // About 300 bytes each (the note and Qt's data), under 20 MB in all: a
    // song of 30,000 notes with one lyric note each.
    static constexpr int MaxSpareNotes = 65536;
    // How many freed notes are kept for New.
    static int SpareCount();
    // Frees every kept note and gives the blocks of the note pool back, as
    // the tools do when their last window closes and when they are unloaded.
    // On the application's thread.
    static void FreeSpares();

    // A copy of another note's published properties (a fast path for notes;
    // any other source as every settings object copies).
    void Assign(TPersistent* Source) override;
    // The lines every settings object writes and reads, written and read
    // straight from the fields for a plain note (a song holds tens of
    // thousands); any other instance as every settings object.
    void SerializeToStrings(QObject* Instance, QStringList& Dest) override;
    void DeserializeFromLines(QObject* Instance, const QStringView* Lines, qsizetype Count) override;
    // Appends this note's settings text, CR LF after every line, to Text:
    // the lines of SerializeToStrings without a text per line.
    void AppendSettingsText(QString& Text);
    // The same as UTF-8 bytes, as the song text file holds them.
    void AppendSettingsText(QByteArray& Utf8);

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
    friend class TSongNoteList;

    template <class Out>
    void AppendFieldsText(Out& Text);
    // Whether FreeOwned may keep this note for New.
    bool CanBeKeptForReuse() const;
    // Qt's data of a note, for the checks of CanBeKeptForReuse.
    static const QObjectData* ObjectDataOf(const TSongNoteItem* Note) { return Note->d_ptr.data(); }
    // Every field as a new note has it.
    void ResetFields();

    double FStartSec = 0;
    double FEndSec = 0;
    int FKey = 0;
    QString FLyric;
    int FVelocity = 0;
    int FTrackIndex = 0;
    QString FLyricAIUEO;
    TSongNoteItem* FPrevNote = nullptr;
    int FPrevCnt = 0;
    // True while FreeOwned keeps the note for New.
    bool FKept = false;
};

// An owning list of notes frees them through FreeOwned.
template <>
struct TObjectListFree<TSongNoteItem>
{
    void operator()(TSongNoteItem* Note) const { TSongNoteItem::FreeOwned(Note); }
};

// The notes of one track: a plain list that does not own its notes.
class TSongNoteListEx : public TObjectList<TSongNoteItem>
{
public:
    TSongNoteListEx() : TObjectList<TSongNoteItem>(false) {}

    TSongNoteItem* GetTracks(int Index) const { return Items(Index); }
    // The first note with StartSec <= Sec < EndSec; -1 when there is none.
    int IndexOfSec(double Sec) const;
};

// The owning list of a song's notes, or of a track's per-syllable lyric notes.
class TSongNoteList : public TRTTISectionPersistentList<TSongNoteItem>
{
public:
    TSongNoteItem* GetNotes(int Index) const { return Items(Index); }

    // A note from TSongNoteItem::New, appended.
    TSongNoteItem* AddNew() override;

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
    TSongNoteItem* AppendNote(int TrackIndex, int Key, int Velocity, double StartSec, double EndSec,
                              QString Lyric);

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
