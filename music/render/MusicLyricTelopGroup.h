#pragma once
// A word group of a telop line: the smallest unit that the colour wipe and
// the note synchronisation treat as one. It holds its lyric characters, its
// ruby characters and the note spans the last synchronisation gave it.
#include "music/render/MusicLyricTelopWord.h"

#include <QString>
#include <QStringList>

#include <memory>

class TMusicLyricTelopGroupItem : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(double StartSec READ StartSec WRITE SetStartSec)
    Q_PROPERTY(double EndSec READ EndSec WRITE SetEndSec)
    Q_PROPERTY(int LyricGroupIndex READ LyricGroupIndex WRITE SetLyricGroupIndex)
    Q_PROPERTY(int StartSyncIndex READ StartSyncIndex WRITE SetStartSyncIndex)
    Q_PROPERTY(int EndSyncIndex READ EndSyncIndex WRITE SetEndSyncIndex)
    Q_PROPERTY(int SyncScale READ SyncScale WRITE SetSyncScale)
    Q_PROPERTY(bool Synced READ Synced WRITE SetSynced)
public:
    explicit TMusicLyricTelopGroupItem(QObject* parent = nullptr);
    ~TMusicLyricTelopGroupItem() override;

    double StartSec() const { return FStartSec; }
    void SetStartSec(double Value) { FStartSec = Value; }
    double EndSec() const { return FEndSec; }
    void SetEndSec(double Value) { FEndSec = Value; }
    // The group's index in its line.
    int LyricGroupIndex() const { return FLyricGroupIndex; }
    void SetLyricGroupIndex(int Value) { FLyricGroupIndex = Value; }
    // The line's first and last sync slot of the group; -1 when it has none.
    int StartSyncIndex() const { return FStartSyncIndex; }
    void SetStartSyncIndex(int Value) { FStartSyncIndex = Value; }
    int EndSyncIndex() const { return FEndSyncIndex; }
    void SetEndSyncIndex(int Value) { FEndSyncIndex = Value; }
    // How many song notes the group takes: n > 0 spans n notes, 0 none (it
    // sits at the end of the group before it), -k shares one note with the
    // k groups that follow.
    int SyncScale() const { return FSyncScale; }
    void SetSyncScale(int Value) { FSyncScale = Value; }
    // True when the last synchronisation gave the group notes of its own.
    bool Synced() const { return FSynced; }
    void SetSynced(bool Value) { FSynced = Value; }

    TMusicLyricTelopWordList* Lyrics() const { return FLyrics.get(); }
    TMusicLyricTelopWordList* Rubis() const { return FRubis.get(); }
    // The note spans of the last synchronisation (times only).
    TMusicLyricTelopWordList* Syncs() const { return FSyncs.get(); }

    // The texts of all lyric characters joined.
    QString Lyric() const;
    // EndSec - StartSec; setting it moves EndSec.
    double Len() const { return FEndSec - FStartSec; }
    void SetLen(double Value) { FEndSec = FStartSec + Value; }

    // Divides the group's span evenly over its lyric characters, then over
    // its ruby characters. A group without lyric characters changes nothing.
    void UpdateTime();
    // Marks the group synced and records a note span it took.
    void AddSyncNote(double StartSec, double EndSec);
    // The group's span from its recorded note spans, and its lyric (ruby)
    // characters from those spans: one span each when the counts agree,
    // else the span divided evenly.
    void ApplySyncToLyricTiming();
    void ApplySyncToRubiTiming();

private:
    void ApplySyncTo(TMusicLyricTelopWordList* Words);

    double FStartSec = 0;
    double FEndSec = 0;
    int FLyricGroupIndex = 0;
    int FStartSyncIndex = 0;
    int FEndSyncIndex = 0;
    int FSyncScale = 0;
    bool FSynced = false;
    std::unique_ptr<TMusicLyricTelopWordList> FLyrics;
    std::unique_ptr<TMusicLyricTelopWordList> FRubis;
    std::unique_ptr<TMusicLyricTelopWordList> FSyncs;
};

// Gives the characters of Words the span [Start, End] in equal parts, in
// order. Nothing when Words is empty.
void SpreadTimeOverWords(TMusicLyricTelopWordList& Words, double Start, double End);

// The groups of one line. Its text form is a section text with the brackets
// "(" ")": per group n the sections "Base_n" (its settings), "Lyric_n",
// "Rubi_n" and "Sync_n" (its three character lists).
class TMusicLyricTelopGroupList : public TRTTIPersistentIniList<TMusicLyricTelopGroupItem>
{
public:
    TMusicLyricTelopGroupItem* GetGroups(int Index) const { return Items(Index); }

    // Replaces the groups by those of the text. A group is read while its
    // "Lyric_n" section exists; when its "Rubi_n", "Sync_n" or "Base_n"
    // section is missing the group keeps what was read and the list ends.
    void LoadFromStrings(const QStringList& Src);
    // Appends the text of the groups to Dest.
    void SaveToStrings(QStringList& Dest);
};

// The groups of every line in one sequence; it owns none of them.
class TMusicLyricTelopGroupListEx : public TObjectList<TMusicLyricTelopGroupItem>
{
public:
    TMusicLyricTelopGroupListEx() : TObjectList<TMusicLyricTelopGroupItem>(false) {}

    TMusicLyricTelopGroupItem* GetGroups(int Index) const { return Items(Index); }
    // The position of this very group object (not an equal one); -1 when it
    // is not in the list.
    int IndexOfGroup(const TMusicLyricTelopGroupItem* Group) const { return IndexOf(Group); }
};
