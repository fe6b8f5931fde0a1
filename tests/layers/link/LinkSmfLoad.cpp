// Loads a small Standard MIDI File with the song reader and what lies below
// it, in a program linked with Qt Core and Gui only.
#include "LinkSong.h"

#include <cstdio>

int RunLinkCheck(const QTemporaryDir& Dir)
{
    TSongData song;
    const bool loaded = LoadSmallSong(Dir, song);
    std::printf("loaded %d, %d track(s)\n", int(loaded), int(song.Tracks()->Count()));
    return loaded && song.Tracks()->Count() >= 2 ? 0 : 1;
}
