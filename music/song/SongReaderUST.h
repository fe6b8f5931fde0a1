#pragma once
// The UST reader: a text file of bracketed sections, one section per note
// ("#0000", "#0001", ...) with its Length in ticks, Lyric and NoteNum, and a
// "#SETTING" section with the Tempo. The file has no positions: the notes
// follow one another on track 0 from tick 0, rests (lyric "R" or empty)
// advancing the time without making a note. Division is 480 and every tempo
// point lies at tick 0, so the last valid Tempo times the whole song: the
// notes are handed to the song after the last line, so that a Tempo read
// after some notes times those notes too.
#include "music/song/SongReader.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

class TSongReaderUST : public TSongReader
{
public:
    // Reads the whole file as text (encoding by its byte-order mark, else
    // UTF-8 or code page 932), then adds the defaults and parses its lines.
    // Raises, before anything is added to the song, the file errors of a
    // file that cannot be read and ESongReaderError for a file with no song
    // in it: empty, or without any UST section header ("[#...]"). Lines it
    // does not understand are skipped.
    void LoadFromFile(const QString& FileName, TSongData* SongData) override;
    // The same over lines already split.
    void LoadFromStrings(const QStringList& Lines, TSongData* SongData);

private:
    // Reads one line; false after the "#TRACKEND" header.
    bool ParseLine(const QString& Line, TSongData* SongData);
    // Keeps the open note (unless it is a rest or has no length), advances
    // the time by its length and closes it.
    void FinishNote();
    void AddTempoBpm(double Bpm, TSongData* SongData);

    QString FCurrentSection;
    // The tick where the next note starts.
    qint64 FCurrentTick = 0;
    bool FHasNoteSection = false;
    int FNoteLength = 0;
    QString FNoteLyric;
    int FNoteNum = 60;
    bool FHasNoteNum = false;
    // The finished notes, handed to the song when the text is read.
    std::vector<TNormalizedNote> FNotes;
};
