#pragma once
// For the benchmark programs that open windows: a temporary home, so that the
// data folder and every settings file go below it, never into the real one.
#include "persistence/AppFolder.h"

#include <QTemporaryDir>

namespace bench {

// Points the home and the desktop's folders at Home and fixes the data
// folder's root below it.
inline void UseTemporaryHome(const QTemporaryDir& Home)
{
    qputenv("HOME", Home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (Home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (Home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    qunsetenv("XDG_DOCUMENTS_DIR");
    qunsetenv("LOCALAPPDATA");
    qunsetenv("ProgramData");
    SetAppFolderRoot(QStringLiteral("Quillmar"));
}

} // namespace bench
