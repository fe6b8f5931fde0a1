// The piano-roll file: any bytes read as "PianoRoll.Ini" must load, draw in
// both styles at several seconds without crashing, and once saved and loaded,
// saving again must give the same file.
#include "music/render/MusicPianoRoll.h"
#include "music/render/MusicPianoRollRender.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <limits>

namespace {

QByteArray ReadAll(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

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
    const QString first = dir.filePath(QStringLiteral("first.ini"));
    const QString second = dir.filePath(QStringLiteral("second.ini"));
    try {
        roll.SetFilename(first);
        roll.SaveToFile();
        TMusicPianoRoll back;
        back.SetFilename(first);
        back.LoadFromFile();
        back.SetFilename(second);
        back.SaveToFile();
    } catch (const std::exception&) {
        return 0; // the temporary folder cannot be written: nothing to compare
    }
    if (ReadAll(first) != ReadAll(second))
        std::abort();
    return 0;
}
