#pragma once
// A temporary folder that stands for the user's home while a benchmark
// program runs: HOME and the XDG folders point into it and the Windows-style
// base variables are unset, so that the data folder ("Quillmar", fixed here)
// lies below it and the real one is never touched.
#include "persistence/AppFolder.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace bench {

class TBenchHome
{
public:
    TBenchHome()
    {
        const QString home = FDir.path();
        qputenv("HOME", home.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toLocal8Bit());
        qunsetenv("XDG_DOCUMENTS_DIR");
        qunsetenv("LOCALAPPDATA");
        qunsetenv("ProgramData");
        SetAppFolderRoot(QStringLiteral("Quillmar"));
    }

    QString Path() const { return FDir.path(); }
    // A path below the home ("a/b.txt" -> "<home>/a/b.txt").
    QString FilePath(const QString& Name) const { return FDir.filePath(Name); }

private:
    QTemporaryDir FDir;
};

} // namespace bench
