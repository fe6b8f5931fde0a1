#pragma once
// The VSQX reader: the XML project of a singing-synthesis editor. Its
// master track gives the resolution, the tempo changes and the time
// signature; each track ("vsTrack") holds parts placed at a tick, and each
// part notes placed at ticks from the part's start. Both generations of the
// format are read: "vsq4" and the older "vsq3", which names the same values
// differently.
#include "music/song/SongReader.h"
#include "music/song/SongVSQXDocument.h"

class TSongReaderVSQX : public TSongReader
{
public:
    // Reads the whole file, then the document (see LoadFromBytes). Raises
    // the file errors of a file that cannot be read. The reader's working
    // memory (the file's bytes, the document's elements and text) is kept
    // for the next load unless it grew past 16 MB, so that loading song
    // after song faults no new pages in (FreeKept gives it back).
    void LoadFromFile(const QString& FileName, TSongData* SongData) override;
    // Reads the document: first whole, raising ESongReaderError with the
    // XML reader's message and line number when it is not well-formed, or
    // "Empty file" for no bytes (nothing is changed then). For a "vsq4" or
    // "vsq3" root, the notes of every track (a note without its tick,
    // length or key is left out); a note of a negative length, or notes of
    // which none can be placed, are damage (nothing is changed then);
    // then the master track sets Division, the time signature and the
    // tempo points, and the notes are added. For any other root the master
    // track is read, then "Unsupported VSQX version" raised.
    void LoadFromBytes(const QByteArray& Bytes, TSongData* SongData);

    // Gives back the working memory kept for the next load (the music
    // module registers it with the tools' give-back); waits for a load on
    // another thread that is using it. The next load grows it again.
    static void FreeKept();
    // The bytes of working memory kept for the next load.
    static qint64 KeptBytes();

private:
    void Load(const QByteArray& Bytes, TSongData* SongData, TSongVSQXDocument::TMemory* Memory);
};
