#pragma once
// The tracks of a song: each holds the song's notes of one track and the
// per-syllable lyric notes made from them, with their vowels.
#include "music/song/SongNoteList.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>

class TSongAIUEO;

class TSongTrackItem : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(QString TrackName READ TrackName WRITE SetTrackName)
    Q_PROPERTY(int TrackIndex READ TrackIndex WRITE SetTrackIndex)
public:
    // An unnamed track 0 with no notes and no lyric notes.
    explicit TSongTrackItem(QObject* parent = nullptr);
    ~TSongTrackItem() override;

    const QString& TrackName() const { return FTrackName; }
    void SetTrackName(const QString& Value) { FTrackName = Value; }
    int TrackIndex() const { return FTrackIndex; }
    void SetTrackIndex(int Value);

    // The song's notes of this track, in the order of the song's note list
    // (not owned).
    TSongNoteListEx* Notes() const { return FNotes.get(); }
    // One lyric note per sung syllable (owned).
    TSongNoteList* Lyrics() const { return FLyrics.get(); }
    // "Track " + TrackIndex + ":" + TrackName.
    QString Caption() const;

    // Splits each note's lyric into one lyric note per sung syllable, the
    // note's length shared evenly among them.
    void NoteToLyric(TSongAIUEO* dics);
    // Gives each lyric note its vowel and links it to the lyric note before
    // it when it follows that one within 0.1 s. A long-vowel mark takes the
    // vowel of the syllable before it ("a" when there is none, or when that
    // one is itself a mark).
    void LyricToAIUEO(TSongAIUEO* dics);

    // Changes with every change of the TrackIndex of any track.
    static std::uint64_t TrackIndexGeneration();

private:
    QString FTrackName;
    int FTrackIndex = 0;
    std::unique_ptr<TSongNoteListEx> FNotes;
    std::unique_ptr<TSongNoteList> FLyrics;
};

class TSongTrackList : public TRTTISectionPersistentList<TSongTrackItem>
{
public:
    TSongTrackItem* GetTracks(int Index) const { return Items(Index); }
    // Appends a track with these values.
    void AddTrackName(int TrackIndex, const QString& Name);
    // The first track with this TrackIndex; -1 when there is none.
    int IndexOfTrack(int ATrackIndex) const;

private:
    void EnsureIndex() const;
    void MarkIndexCurrent() const;

    // The position of the first track of each TrackIndex.
    mutable QHash<int, int> FFirst;
    mutable bool FIndexed = false;
    mutable std::uint64_t FIndexedChangeCount = 0;
    mutable std::uint64_t FIndexedGeneration = 0;
};
