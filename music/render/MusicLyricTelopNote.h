#pragma once
// Times the word groups of a lyric telop from the notes of one song track:
// the groups of all lines, in order, are laid onto the track's notes in
// order, each taking as many notes as its SyncScale says.
#include "persistence/Persistent.h"

class TMusicLyricTelop;
class TSongData;

class TMusicLyricTelopNote : public TPersistent
{
    Q_OBJECT
public:
    explicit TMusicLyricTelopNote(QObject* parent = nullptr) : TPersistent(parent) {}

    // Neither is owned.
    void SetLyricTelop(TMusicLyricTelop* Value) { FLyricTelop = Value; }
    void SetSongData(TSongData* Value) { FSongData = Value; }
    // The track's own number (its TrackIndex), not its position in the list.
    void SetTrackIndex(int Value) { FTrackIndex = Value; }

    // Resets every group of the document's group sequence (not synced, no
    // note spans), then, when the song has the track and the track has
    // notes: gives groups of positive scale their notes, divides shared notes
    // among the groups of negative scale and those following them, and puts
    // groups of scale 0 at the end of the group before them (save those of a
    // line on no track, TrackIndex -1, which keep their own span). Finally
    // spreads every group's span over its characters.
    void MakeLyricSync();

private:
    TMusicLyricTelop* FLyricTelop = nullptr;
    TSongData* FSongData = nullptr;
    int FTrackIndex = 0;
};
