#pragma once
// Tempo points of a song, and the beats of its beat grid, which share the
// item class: a tempo point has its tick in Delta and Index 0, a beat has
// Delta -1 and its running number in Index.
#include "persistence/RTTIPersistentIniList.h"

#include <QStringList>

class TSongTempoItem : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(qint64 Delta MEMBER FDelta)
    Q_PROPERTY(double Tempo MEMBER FTempo)
    Q_PROPERTY(double Sec MEMBER FSec)
    Q_PROPERTY(int Index MEMBER FIndex)
public:
    explicit TSongTempoItem(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    // Ticks are 64-bit, which the settings text does not write by itself:
    // the line of Delta is written here, in its place before Tempo.
    void SerializeToStrings(QObject* Instance, QStringList& Dest) override;
    // Appends the lines of SerializeToStrings, CR LF after every line, to
    // Text, without a text per line (a song may hold a hundred thousand
    // beats).
    void AppendSettingsText(QString& Text);
    // The same as UTF-8 bytes, as the song text file holds them.
    void AppendSettingsText(QByteArray& Utf8);

    qint64 Delta() const { return FDelta; }
    void SetDelta(qint64 Value) { FDelta = Value; }
    // Microseconds per quarter note.
    double Tempo() const { return FTempo; }
    void SetTempo(double Value) { FTempo = Value; }
    double Sec() const { return FSec; }
    void SetSec(double Value) { FSec = Value; }
    int Index() const { return FIndex; }
    void SetIndex(int Value) { FIndex = Value; }

private:
    template <class Out>
    void AppendFieldsText(Out& Text);

    qint64 FDelta = 0;
    double FTempo = 0;
    double FSec = 0;
    int FIndex = 0;
};

class TSongTempoList : public TRTTISectionPersistentList<TSongTempoItem>
{
public:
    TSongTempoItem* GetTempos(int Index) const { return Items(Index); }

    // Appends a tempo point at tick Delta and gives it its time: the time of
    // the point added before plus the ticks between them at that point's
    // tempo; the first point's ticks count at 120 beats per minute. Points
    // must therefore be added in tick order.
    void AddTempo(qint64 Delta, double Tempo, int Division);
    // The time of a tick: from the last point at or before it (walking from
    // the first point), else at 120 beats per minute from tick 0.
    double DeltaToSec(qint64 Delta, int Division) const;
};

// The arithmetic of tempo points, shared by the list and the readers that
// time ticks from points of their own, so that both give the same doubles.
// Ticks count as real numbers, so that a difference of two cannot overflow.
//
// The time of tick Delta before the first tempo point: 120 beats per minute
// (half a second a quarter note) from tick 0.
inline double SongSecBeforeTempo(qint64 Delta, int Division)
{
    return double(Delta) / double(Division) * 0.5;
}

// The time of tick Delta from the tempo point at tick PointDelta and time
// PointSec at or before it, whose tempo is Tempo microseconds a quarter note.
inline double SongSecFromTempo(qint64 PointDelta, double PointSec, double Tempo, qint64 Delta, int Division)
{
    return PointSec + (double(Delta) - double(PointDelta)) / double(Division) * (Tempo / 1000000.0);
}
