#pragma once
// WAV files made by sox: two seconds of a 440 Hz tone at 48 kHz, mono,
// 16-bit integer samples or 32-bit float ones. A machine without sox fails
// the test with a clear message (scripts/setup.sh installs it), so these
// paths always run.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Writes the file and answers its bytes (empty after a failure).
inline QByteArray SoxWav(const QString& FileName, bool Float)
{
    QStringList args{QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"), QStringLiteral("-c"),
                     QStringLiteral("1")};
    if (Float)
        args << QStringLiteral("-e") << QStringLiteral("floating-point") << QStringLiteral("-b") << QStringLiteral("32");
    else
        args << QStringLiteral("-b") << QStringLiteral("16");
    args << FileName << QStringLiteral("synth") << QStringLiteral("2.0") << QStringLiteral("sine")
         << QStringLiteral("440");
    QProcess sox;
    sox.start(QStringLiteral("sox"), args);
    // However long a loaded machine takes: ctest's time-out is the guard.
    if (!sox.waitForFinished(-1) || sox.exitStatus() != QProcess::NormalExit || sox.exitCode() != 0) {
        ADD_FAILURE() << "sox could not make " << FileName.toStdString()
                      << " (is sox installed? scripts/setup.sh installs it): " << sox.errorString().toStdString();
        return QByteArray();
    }
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
