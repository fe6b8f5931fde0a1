// The song text file: any bytes read as a song text file must load without
// crashing, and once a song has been saved and loaded, saving and loading it
// again must give the same text (the tracks and beats rebuilt on each load
// included).
#include "music/song/SongData.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

namespace {

QStringList SavedText(TSongData& Song)
{
    QStringList lines;
    Song.SaveToStrings(lines);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("song.txt"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    TSongData song;
    try {
        song.LoadFromFile(path);
    } catch (const std::exception&) {
        return 0; // unreadable or badly encoded text is reported, not read
    }

    // The first save rounds every number to the file's precision; from then
    // on a save and load must change nothing.
    const QStringList first = SavedText(song);
    TSongData second;
    second.LoadFromStrings(&first);
    const QStringList secondText = SavedText(second);
    TSongData third;
    third.LoadFromStrings(&secondText);
    if (SavedText(third) != secondText)
        std::abort();
    return 0;
}
