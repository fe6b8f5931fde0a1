// The dialogue scene file: the input is a "Scene.ini" in either form (nested
// or flat). Properties: reading never fails; every scene and line that was
// saved comes back; once read from the nested form, a file saves the same
// bytes again (a scene read from the flat form also writes its lines into
// MsgsStr the first time, so the first save may differ).
#include "dialogue/SerifSceneList.h"
#include "fuzz/support/FuzzSupport.h"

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
        fuzz::Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input");
        file.write(reinterpret_cast<const char*>(Data), qint64(Size));
    }
    TSerifSceneList list;
    list.SetFilename(fileName);
    list.LoadFromFile();
    const auto sameScenes = [](TSerifSceneList& Doc, TSerifSceneList& Back) {
        fuzz::Require(Back.Version() == 1, "a saved scene file is not read as the nested form");
        fuzz::Require(Back.Count() == Doc.Count(), "scenes lost on the way back");
        for (int i = 0; i < Doc.Count(); ++i)
            fuzz::Require(Back.GetScenes(i)->Msgs()->Count() == Doc.GetScenes(i)->Msgs()->Count(),
                          "lines lost on the way back");
    };
    // Read from the flat form, the first save may differ from the next; so
    // the list is saved once and read back before the round trip.
    const QString saved = gDir->filePath(QStringLiteral("Saved.ini"));
    list.SetFilename(saved);
    list.SaveToFile();
    TSerifSceneList nested;
    nested.SetFilename(saved);
    nested.LoadFromFile();
    sameScenes(list, nested);
    fuzz::RequireRoundTrip<TSerifSceneList>(nested, saved, "a scene file", sameScenes);
    return 0;
}
