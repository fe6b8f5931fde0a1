#pragma once
// The in-memory song of the music tool: a header, the tempo points, a beat
// grid, every note with its start and end in seconds, and the notes grouped
// by track with their per-syllable lyric notes and vowels.
//
// Its own text form, the song text file, is a section text whose outer
// sections ("Info", "Note", "Track", "Tempo", "Beat", in this order) hold
// inner section texts with the brackets "{" "}": "Info" holds the section
// "Root" with the header's settings text, the others one section per item
// named by its index from 0.
#include "music/song/SongNoteList.h"
#include "music/song/SongTempoList.h"
#include "music/song/SongTrackList.h"
#include "persistence/Persistent.h"
#include "persistence/RTTIPersistent.h"

#include <QString>
#include <QStringList>

#include <memory>

class TSongInfo : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(int Division MEMBER FDivision)
    Q_PROPERTY(int TimeSigNumerator MEMBER FTimeSigNumerator)
    Q_PROPERTY(int TimeSigDenominator MEMBER FTimeSigDenominator)
    Q_PROPERTY(double LengthSec READ LengthSec)
public:
    explicit TSongInfo(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    // Ticks per quarter note.
    int Division() const { return FDivision; }
    void SetDivision(int Value) { FDivision = Value; }
    int TimeSigNumerator() const { return FTimeSigNumerator; }
    void SetTimeSigNumerator(int Value) { FTimeSigNumerator = Value; }
    int TimeSigDenominator() const { return FTimeSigDenominator; }
    void SetTimeSigDenominator(int Value) { FTimeSigDenominator = Value; }
    // The largest EndSec of all notes (0 without notes), set by the
    // regrouping; read-only, so never stored.
    double LengthSec() const { return FLengthSec; }
    void SetLengthSec(double Value) { FLengthSec = Value; }

private:
    int FDivision = 0;
    int FTimeSigNumerator = 0;
    int FTimeSigDenominator = 0;
    double FLengthSec = 0;
};

class TSongData : public TPersistent
{
    Q_OBJECT
public:
    explicit TSongData(QObject* parent = nullptr);
    ~TSongData() override;

    TSongInfo* Info() const { return FInfo.get(); }
    // Tempo points in the order added.
    TSongTempoList* Tempos() const { return FTempos.get(); }
    // The beat grid: quarter notes from each tempo point up to the next.
    TSongTempoList* Beats() const { return FBeats.get(); }
    // All notes in the order created.
    TSongNoteList* Notes() const { return FNotes.get(); }
    TSongTrackList* Tracks() const { return FTracks.get(); }
    double LengthSec() const { return FInfo->LengthSec(); }

    // From another song: Division and copies of the notes, tracks and tempo
    // points (the beats, the time signature and LengthSec stay as they
    // are). Any other source as every persistent object.
    void Assign(TPersistent* Source) override;

    // Empties the tempo points, notes and tracks.
    void ClearSongLists();
    // Regroups the notes into tracks (in the order of each track's first
    // note), sets LengthSec, links notes that follow each other within
    // 0.1 s, and makes every track's lyric notes with their vowels.
    void RebuildTracks();
    // Rebuilds the beat grid from the tempo points and LengthSec.
    void RebuildBeats();

    // Reads a song file by its extension (MusicFileKind): empties the tempo
    // points, notes and tracks, runs the file's reader, then regroups and
    // rebuilds the beat grid (also when no reader ran). True when a reader
    // ran. A reader's error passes out unchanged, leaving what it read and
    // neither regrouping nor beats. Defined beside the reader factory
    // (SongReaderFactory.cpp).
    bool LoadFromMusicFile(const QString& FileName);
    // Reads a song text file: empties the tempo points, notes and tracks
    // and, when the file exists, reads it (encoding by its byte-order mark;
    // without one as UTF-8 when it is valid UTF-8, else code page 932).
    // A missing file leaves Info and the beats as they were. Raises the text
    // reader's error (EInOutError for a file that cannot be read).
    void LoadFromFile(const QString& FileName);
    // Reads the lines of a song text file; SL may be null (nothing is read
    // then, but the lists are emptied). The tracks and beats of the text are
    // replaced by ones rebuilt from the notes and tempo points.
    void LoadFromStrings(const QStringList* SL);
    // Writes the song text file as UTF-8 with a byte-order mark, CR LF after
    // every line, replacing the file in one step (compared with what stands
    // there under Check, as a save of a file written whole). Raises
    // EFCreateError.
    void SaveToFile(const QString& FileName, TReplaceCheck* Check = nullptr);
    // Appends the lines of the song text file to SL.
    void SaveToStrings(QStringList& SL);
    // The song text file's text, CR LF after every line.
    QString SaveToText();

private:
    // Reads the lines of a song text file (the lists already emptied).
    void LoadFromLines(const QStringView* Lines, qsizetype Count);
    // Appends the song text file's text to Text, or its UTF-8 bytes (without
    // the byte-order mark) to a QByteArray.
    template <class Out>
    void AppendText(Out& Text);

    std::unique_ptr<TSongInfo> FInfo;
    std::unique_ptr<TSongTempoList> FTempos;
    std::unique_ptr<TSongTempoList> FBeats;
    std::unique_ptr<TSongNoteList> FNotes;
    std::unique_ptr<TSongTrackList> FTracks;
};
