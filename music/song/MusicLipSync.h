#pragma once
// The lip-sync settings of a song: each names the song track whose notes a
// mouth follows.
#include "host/AliasModels.h"
#include "persistence/ListBoxRTTIItem.h"
#include "persistence/RTTIPersistentIniList.h"

class TMusicLipSyncItem : public TListBoxRTTIItem, public IAliasMusicLipSync
{
    Q_OBJECT
    Q_PROPERTY(int TrackIndex MEMBER FTrackIndex)
public:
    // Follows track 1.
    explicit TMusicLipSyncItem(QObject* parent = nullptr) : TListBoxRTTIItem(parent) {}
    qint32 TrackIndex() const override { return FTrackIndex; }
    void SetTrackIndex(qint32 Value) { FTrackIndex = Value; }

    qint32 FTrackIndex = 1;
};

class TMusicLipSyncList : public TListBoxRTTIList<TMusicLipSyncItem>
{
public:
    // The item at Index; an index outside the list raises the list's range
    // error.
    TMusicLipSyncItem* GetLipSyncs(int Index) const { return Items(Index); }

    // Takes Source's items and file (a change still owed to the file is kept
    // in such a copy when the page lets go of the list).
    void AssignWithBase(const TMusicLipSyncList& Source)
    {
        Assign(&Source);
        SetFilename(Source.Filename());
    }
};
