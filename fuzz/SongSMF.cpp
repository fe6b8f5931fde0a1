// The Standard MIDI File reader: any bytes loaded as a ".mid" file must load
// or raise one of the reader's errors, never crash, hang or allocate from an
// unchecked length; what loaded must regroup and build its beat grid. The
// reader's quick road (a song without notes) must make exactly what the
// song's note protocol makes from the same file, or raise the same error.
#include "fuzz/support/FuzzSupport.h"

#include "music/song/SongData.h"
#include "music/song/SongReaderSMF.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace {

// Reads Path into Song on the quick road or through the note protocol; the
// error's message, or empty when it loaded.
std::string Read(const QString& Path, TSongData& Song, bool Protocol)
{
    TSongReaderSMF reader;
    reader.SetNoteProtocolOnly(Protocol);
    try {
        reader.LoadFromFile(Path, &Song);
    } catch (const std::exception& e) {
        return std::string("error: ") + e.what();
    }
    return {};
}

void RequireSameReading(const TSongData& Quick, const TSongData& Protocol)
{
    fuzz::Require(Quick.Info()->Division() == Protocol.Info()->Division(), "divisions differ");
    fuzz::Require(Quick.Notes()->Count() == Protocol.Notes()->Count(),
                  QStringLiteral("notes: %1 quick, %2 protocol")
                      .arg(Quick.Notes()->Count())
                      .arg(Protocol.Notes()->Count()));
    for (int i = 0; i < Quick.Notes()->Count(); ++i) {
        const TSongNoteItem* q = Quick.Notes()->GetNotes(i);
        const TSongNoteItem* p = Protocol.Notes()->GetNotes(i);
        fuzz::Require(*q == *p, QStringLiteral("note %1: track %2 %3-%4 s key %5 velocity %6 \"%7\"; protocol: "
                                               "track %8 %9-%10 s key %11 velocity %12 \"%13\"")
                                    .arg(i)
                                    .arg(q->TrackIndex())
                                    .arg(q->StartSec(), 0, 'g', 17)
                                    .arg(q->EndSec(), 0, 'g', 17)
                                    .arg(q->Key())
                                    .arg(q->Velocity())
                                    .arg(q->Lyric())
                                    .arg(p->TrackIndex())
                                    .arg(p->StartSec(), 0, 'g', 17)
                                    .arg(p->EndSec(), 0, 'g', 17)
                                    .arg(p->Key())
                                    .arg(p->Velocity())
                                    .arg(p->Lyric()));
    }
    fuzz::Require(Quick.Tracks()->Count() == Protocol.Tracks()->Count(), "track names differ in number");
    for (int i = 0; i < Quick.Tracks()->Count(); ++i)
        fuzz::Require(Quick.Tracks()->GetTracks(i)->TrackIndex() == Protocol.Tracks()->GetTracks(i)->TrackIndex()
                          && Quick.Tracks()->GetTracks(i)->TrackName() == Protocol.Tracks()->GetTracks(i)->TrackName(),
                      QStringLiteral("track name %1 differs").arg(i));
    fuzz::Require(Quick.Tempos()->Count() == Protocol.Tempos()->Count(), "tempo points differ in number");
    for (int i = 0; i < Quick.Tempos()->Count(); ++i) {
        const TSongTempoItem* q = Quick.Tempos()->GetTempos(i);
        const TSongTempoItem* p = Protocol.Tempos()->GetTempos(i);
        fuzz::Require(q->Delta() == p->Delta() && q->Tempo() == p->Tempo() && q->Sec() == p->Sec(),
                      QStringLiteral("tempo point %1 differs").arg(i));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("song.mid"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    TSongData quick, protocol;
    const std::string quickError = Read(path, quick, false);
    const std::string protocolError = Read(path, protocol, true);
    fuzz::Require(quickError == protocolError,
                  QStringLiteral("quick road: \"%1\", protocol: \"%2\"")
                      .arg(QString::fromStdString(quickError), QString::fromStdString(protocolError)));
    if (quickError.empty())
        RequireSameReading(quick, protocol);

    TSongData song;
    try {
        song.LoadFromMusicFile(path);
    } catch (const std::exception&) {
        return 0;
    }
    return 0;
}
