#pragma once
// A list file that another program (a sync tool) turns into plain text
// between a program's read of the list and its next save, run as two real
// programs (support/TwoPrograms.h).
#include "persistence/UnreadableFile.h"
#include "support/TwoPrograms.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace test_support {

// What a sync tool leaves in a file it could not reconcile.
inline const QByteArray SyncToolText = "conflicted copy: see the server\r\n";

// Program 1 reads its list (Read, which answers the change that saves it);
// then Program 0, the sync tool, writes SyncToolText over File; then
// Program 1 makes its change. Program 1 exits 23 when the user was not told
// of File once. Answers both exit codes.
inline std::array<int, 2> RunSyncToolBetweenReadAndSave(const QString& File,
                                                       const std::function<std::function<void()>()>& Read)
{
    return RunTwoPrograms(
        [&](int Program, const std::function<void()>& Ready) {
            if (Program == 0) {
                Ready();
                QFile out(File);
                if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
                    || out.write(SyncToolText) != SyncToolText.size())
                    _exit(22);
                return;
            }
            const std::function<void()> save = Read();
            Ready();
            TakeFileProblems();
            save();
            const QStringList told = TakeFileProblems();
            if (told.size() != 1 || !told[0].contains(File))
                _exit(23);
        },
        true);
}

// The copies of File kept aside (persistence/UnreadableFile.h), as paths.
inline QStringList KeptAsideCopies(const QString& File)
{
    const QFileInfo info(File);
    QStringList out;
    for (const QString& name : info.dir().entryList({info.fileName() + QStringLiteral(".unreadable-*")}, QDir::Files))
        out << info.dir().filePath(name);
    return out;
}

} // namespace test_support
