// Loads a small Standard MIDI File with the song reader and what lies below
// it, in a program linked with Qt Core and Gui only.
#include "music/song/SongData.h"
#include "support/SmfBuilder.h"

#include "LinkCheck.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ReachPlantedCall();
    QTemporaryDir dir;
    const QString path = WriteInput(dir, QStringLiteral("song.mid"), smf::Song(2, 8, 2));
    if (path.isEmpty())
        return 2;

    TSongData song;
    const bool loaded = song.LoadFromMusicFile(path);
    std::printf("loaded %d, %d track(s)\n", int(loaded), int(song.Tracks()->Count()));
    return loaded && song.Tracks()->Count() >= 2 ? 0 : 1;
}
