#include "music/song/SongReaderFactory.h"

#include "music/song/SongData.h"
#include "music/song/SongReaderSMF.h"
#include "music/song/SongReaderUST.h"
#include "music/song/SongReaderVSQX.h"

#include <QFileInfo>

TMusicFileKind MusicFileKind(const QString& FileName)
{
    const QString ext = QFileInfo(FileName).suffix().toLower();
    if (ext == u"mid" || ext == u"midi" || ext == u"smf")
        return TMusicFileKind::SMF;
    if (ext == u"ust")
        return TMusicFileKind::UST;
    if (ext == u"vsq" || ext == u"vsqx")
        return TMusicFileKind::VSQX;
    return TMusicFileKind::None;
}

std::unique_ptr<TSongReader> CreateSongReader(const QString& FileName)
{
    switch (MusicFileKind(FileName)) {
    case TMusicFileKind::SMF:
        return std::make_unique<TSongReaderSMF>();
    case TMusicFileKind::UST:
        return std::make_unique<TSongReaderUST>();
    case TMusicFileKind::VSQX:
        return std::make_unique<TSongReaderVSQX>();
    case TMusicFileKind::None:
        break;
    }
    return nullptr;
}

// The song's load of a song file runs the reader this file chooses: it is
// defined here, so that the song's own file names no reader.
bool TSongData::LoadFromMusicFile(const QString& FileName)
{
    ClearSongLists();
    const std::unique_ptr<TSongReader> reader = CreateSongReader(FileName);
    if (reader)
        reader->LoadFromFile(FileName, this);
    RebuildTracks();
    RebuildBeats();
    return reader != nullptr;
}
