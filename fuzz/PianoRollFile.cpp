// The piano-roll file: any bytes read as "PianoRoll.Ini" must load, draw in
// both styles at several seconds without crashing, and once saved and loaded,
// saving again must give the same file.
#include "fuzz/support/FuzzSupport.h"
#include "music/render/MusicPianoRoll.h"
#include "music/render/MusicPianoRollRender.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static TMusicPianoRollRender render;
    const QString path = dir.filePath(QStringLiteral("PianoRoll.Ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    TMusicPianoRoll roll;
    roll.SetFilename(path);
    roll.LoadFromFile();

    render.SetPianoRoll(&roll);
    const TMusicPianoRollStyle style = roll.Config()->Style();
    for (TMusicPianoRollStyle s : {style, style == TMusicPianoRollStyle::prsVertical
                                              ? TMusicPianoRollStyle::prsHorizontal
                                              : TMusicPianoRollStyle::prsVertical}) {
        roll.Config()->SetStyle(s);
        for (double sec : {0.0, roll.MaxSec() / 2, 10.0, std::numeric_limits<double>::quiet_NaN()})
            render.Render(sec);
    }
    render.SetPianoRoll(nullptr);
    roll.Config()->SetStyle(style);

    // The first save rounds every number to the file's precision; from then
    // on a load and save must change nothing.
    try {
        fuzz::RequireRoundTrip(roll, dir.filePath(QStringLiteral("Saved.ini")), "a piano-roll file");
    } catch (const std::exception&) {
        return 0; // the temporary folder cannot be written: nothing to compare
    }
    return 0;
}
