#pragma once
// Random bytes from a fixed seed, as a damaged disk or a bad copy leaves them
// in or in place of a file: the same bytes in every run.
#include <QByteArray>
#include <QRandomGenerator>

inline QByteArray RandomBytes(qsizetype Count, quint32 Seed)
{
    QRandomGenerator generator(Seed);
    QByteArray bytes(Count, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}
