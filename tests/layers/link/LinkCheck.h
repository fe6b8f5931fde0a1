#pragma once
// What the link-check programs share. LinkMain.cpp holds the one main: an
// application with pictures and fonts but no widgets, the planted widget call
// in the self-test's build, and a temporary folder for the input of the
// program's check, RunLinkCheck, which each program defines.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// The program's check: 0 when the libraries did their work, else non-zero.
int RunLinkCheck(const QTemporaryDir& Dir);

// Writes Bytes as Name into Dir; answers the path, empty when it cannot.
inline QString WriteInput(const QTemporaryDir& Dir, const QString& Name, const QByteArray& Bytes)
{
    const QString path = Dir.filePath(Name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Bytes) != Bytes.size())
        return QString();
    return path;
}
