// The dialogue scene file: the input is a "Scene.ini" in either form (nested
// or flat). Properties: reading never fails; every scene and line that was
// saved comes back; once read from the nested form, a file saves the same
// bytes again (a scene read from the flat form also writes its lines into
// MsgsStr the first time, so the first save may differ).
#include "dialogue/SerifSceneList.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Both live until the process ends: the application is never destroyed (Qt's
// own globals may be gone by then), the folder is removed at exit.
QCoreApplication* gApp = nullptr;
QTemporaryDir* gDir = nullptr;

QByteArray ReadAll(const QString& FileName)
{
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Require(bool Condition, const char* Message)
{
    if (!Condition) {
        std::fprintf(stderr, "%s\n", Message);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    gApp = new QCoreApplication(*argc, *argv);
    gDir = new QTemporaryDir();
    std::atexit([] { gDir->remove(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QString fileName = gDir->filePath(QStringLiteral("Scene.ini"));
    {
        QFile file(fileName);
        Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input");
        file.write(reinterpret_cast<const char*>(Data), qint64(Size));
    }
    TSerifSceneList list;
    list.SetFilename(fileName);
    list.LoadFromFile();
    QByteArray saved;
    for (int round = 0; round < 3; ++round) {
        list.SaveToFile();
        const QByteArray previous = saved;
        saved = ReadAll(fileName);
        TSerifSceneList again;
        again.SetFilename(fileName);
        again.LoadFromFile();
        Require(again.Version() == 1, "a saved scene file is not read as the nested form");
        Require(again.Count() == list.Count(), "scenes lost on the way back");
        for (int i = 0; i < list.Count(); ++i)
            Require(again.GetScenes(i)->Msgs()->Count() == list.GetScenes(i)->Msgs()->Count(),
                    "lines lost on the way back");
        Require(round < 2 || saved == previous, "a scene file read back does not save the same again");
        list.LoadFromFile();
    }
    return 0;
}
