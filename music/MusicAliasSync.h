#pragma once
// Beat-synchronised copies of a template object: the settings of the beat-sync
// page ("AliasSync.Ini" in the project folder) and the builder that repeats
// the template's first object once per beat, from the first to the last note
// of a song track.
#include "host/AliasList.h"
#include "persistence/ListBoxRTTIItem.h"

#include <QString>

class TSongData;

class TMusicAliasSync : public TListBoxRTTIItem
{
    Q_OBJECT
    Q_PROPERTY(int TrackIndex MEMBER FTrackIndex)
    Q_PROPERTY(int SyncStyle MEMBER FSyncStyle)
    Q_PROPERTY(QString AliasSyncFile MEMBER FAliasSyncFile)
    Q_PROPERTY(int AliasSyncLayer MEMBER FAliasSyncLayer)
public:
    // Everything 0 or empty.
    explicit TMusicAliasSync(QObject* parent = nullptr) : TListBoxRTTIItem(parent) {}

    // The song track whose first and last note bound the copies.
    int TrackIndex() const { return FTrackIndex; }
    void SetTrackIndex(int Value) { FTrackIndex = Value; }
    // The kind of synchronisation; 0 ("テンポ", a copy at every beat of the
    // first tempo) is the only one.
    int SyncStyle() const { return FSyncStyle; }
    void SetSyncStyle(int Value) { FSyncStyle = Value; }
    // Full path of the template ".object" file.
    const QString& AliasSyncFile() const { return FAliasSyncFile; }
    void SetAliasSyncFile(const QString& Value) { FAliasSyncFile = Value; }
    // The host layer the copies are placed on (0 is shown as layer 1).
    int AliasSyncLayer() const { return FAliasSyncLayer; }
    void SetAliasSyncLayer(int Value) { FAliasSyncLayer = Value; }

    // Takes Source's settings and file (a change still owed to the file is
    // kept in such a copy when the page lets go of the settings).
    void AssignWithBase(const TMusicAliasSync& Source)
    {
        Assign(const_cast<TMusicAliasSync*>(&Source)); // Assign only reads its source
        SetFilename(Source.Filename());
    }

private:
    int FTrackIndex = 0;
    int FSyncStyle = 0;
    QString FAliasSyncFile;
    int FAliasSyncLayer = 0;
};

// At most this many copies are made by one build.
inline constexpr int MaxAliasSyncCopies = 9999;

class TMusicAliasSyncBuilder
{
public:
    TMusicAliasSyncBuilder() = default;

    // Remembers the three (not owned), reads the seconds per frame of the
    // host, and for SyncStyle 0 appends to AAlias one copy of the template's
    // first object per beat: beat i starts at the first note's start + i x
    // the first tempo's beat length, for as long as that start is not after
    // the last note's start, at most MaxAliasSyncCopies. Each copy keeps
    // every value and effect section of the template, takes its beat's start
    // frame and (the next beat's start frame - 1) as its first and last frame
    // position, and group 1. Frame numbers beyond the int range are held at
    // its ends. When no copy can be made, LastError says why (and AAlias
    // gets nothing); a template that cannot be read is such a case too.
    // Answers true in every case.
    bool Build(TALiasList* AAlias, TSongData* ASong, TMusicAliasSync* AConfig);

    // Why the last Build made no copy (Japanese, one line); empty after a
    // build that made copies.
    const QString& LastError() const { return FLastError; }

private:
    // The copies of SyncStyle 0; the reason when there are none.
    QString BuildTempo();

    TALiasList* FAlias = nullptr;
    TMusicAliasSync* FConfig = nullptr;
    TSongData* FSong = nullptr;
    double FTickSec = 0;
    QString FLastError;
};

// The frame that a time in seconds falls in at TickSec seconds per frame:
// truncated toward zero, held at the ends of the int range (NaN gives 0).
int SecondsToFrame(double Seconds, double TickSec);
