#pragma once
// The resident size of the test's own process, for the tests that check
// memory given back to the system.
#include <QByteArray>
#include <QFile>
#include <QList>

#include <unistd.h>

// The resident bytes of this process, from /proc/self/statm; -1 where it
// cannot be read.
inline qint64 ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

constexpr qint64 ResidentMB = 1024 * 1024;
