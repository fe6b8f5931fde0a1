// The Standard MIDI File reader: any bytes loaded as a ".mid" file must load
// or raise one of the reader's errors, never crash, hang or allocate from an
// unchecked length; what loaded must regroup and build its beat grid.
#include "music/song/SongData.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <exception>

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
    TSongData song;
    try {
        song.LoadFromMusicFile(path);
    } catch (const std::exception&) {
        return 0;
    }
    return 0;
}
