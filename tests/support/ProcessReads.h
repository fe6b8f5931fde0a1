#pragma once
// How many bytes this process has read through read calls so far, all of its
// threads together, as the system counts them ("rchar" of /proc/self/io; the
// bytes of a sparse file's holes count as well). A test takes the figure
// before and after a step and compares the difference: no clock, no memory
// figure that other work of the process could move by megabytes. -1 where
// the system does not count.
#include <QByteArray>
#include <QFile>

inline qint64 ProcessReadBytes()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:")) {
            bool ok = false;
            const qint64 value = line.mid(6).trimmed().toLongLong(&ok);
            return ok ? value : -1;
        }
    }
    return -1;
}
