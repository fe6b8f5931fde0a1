/*
 * Helpers shared by the song readers: one hands a tick-timed note to the song's note protocol, and
 * the other reads a signed decimal integer from song text.
 */
#include "music/song/SongReader.h"

#include "music/song/SongData.h"
#include "persistence/TextFile.h"

#include <cstdint>

void AddNormalizedNote(TSongData* SongData, const TNormalizedNote& Note)
{
    const int division = SongData->Info()->Division();
    const double startSec = SongData->Tempos()->DeltaToSec(Note.TickOn, division);
    const double endSec = SongData->Tempos()->DeltaToSec(Note.TickOff, division);
    TSongNoteList* notes = SongData->Notes();
    // The note-on and note-off come at once, so the note is made and closed; the lyric then finds
    // the note by its start.
    notes->AddNoteOn(Note.TrackIndex, Note.Key, 100, startSec);
    notes->AddNoteOff(Note.TrackIndex, Note.Key, endSec);
    if (!Note.Lyric.isEmpty())
        notes->AddLyric(Note.TrackIndex, startSec, Note.Lyric);
}

std::optional<qint32> ReadSongInteger(QStringView Text, bool Whole)
{
    const qsizetype n = Text.size();
    qsizetype i = 0;
    while (i < n && Text[i].unicode() <= 0x20)
        ++i;
    bool negative = false;
    if (i < n && (Text[i] == u'+' || Text[i] == u'-')) {
        negative = Text[i] == u'-';
        ++i;
    }
    const qsizetype digits = i;
    // Accumulated as a magnitude of up to 2^31, so that the most negative
    // value reads too; anything longer stops at the first digit too many.
    qint64 magnitude = 0;
    while (i < n && Text[i] >= u'0' && Text[i] <= u'9') {
        magnitude = magnitude * 10 + (Text[i].unicode() - u'0');
        if (magnitude > qint64(1) << 31)
            return std::nullopt;
        ++i;
    }
    // A sign with no digits after it, as in "-", gives nothing.
    if (i == digits)
        return std::nullopt;
    // 2^31 fits only as a negative number: -2147483648 reads, while 2147483648 is refused here.
    if (!negative && magnitude > INT32_MAX)
        return std::nullopt;
    if (Whole && !TrimmedControls(Text.mid(i)).isEmpty())
        return std::nullopt;
    return qint32(negative ? -magnitude : magnitude);
}
