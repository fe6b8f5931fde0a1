// Draws one piano-roll frame of a small song with the renderers and what
// lies below them, in a program linked with Qt Core and Gui only.
#include "music/render/MusicPianoRoll.h"
#include "music/render/MusicPianoRollRender.h"

#include "LinkSong.h"

#include <cstdio>

int RunLinkCheck(const QTemporaryDir& Dir)
{
    TSongData song;
    if (!LoadSmallSong(Dir, song))
        return 1;
    TMusicPianoRoll roll;
    roll.LoadFromSong(&song);
    TMusicPianoRollRender render;
    render.SetPianoRoll(&roll);
    render.Render(roll.MaxSec() / 2);
    int drawn = 0;
    const QImage& frame = render.Bitmap();
    for (int y = 0; y < frame.height(); y += 8)
        for (int x = 0; x < frame.width(); x += 8)
            drawn += (frame.pixel(x, y) & 0xFFFFFF) != 0;
    std::printf("%d notes, %dx%d frame, %d sampled pixels drawn\n", int(roll.Notes()->Count()), frame.width(),
                frame.height(), drawn);
    return roll.Notes()->Count() > 0 && drawn > 0 ? 0 : 1;
}
