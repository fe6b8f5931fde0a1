#pragma once
// The base classes of the alias output: an alias object (one timeline object
// with its layer, frame range, intermediate positions, group and filter
// sections) and a filter section. The object kinds and the filter kinds
// derive from them.
#include "host/AliasStringList.h"
#include "persistence/RTTIPersistent.h"
#include "persistence/RTTIPersistentIniList.h"
#include "platform/Numeric.h"

#include <QList>
#include <QString>

#include <memory>

class TAliasManagerFilterEyeSyncBlink;
class TAliasManagerFilterLipSyncTalk;
class TAliasManagerFilterLipSyncSong;
class TAliasManagerFilterFace;
class TAliasManagerFilterPSDAnime;
class TAliasManagerFilterPsd;
class TAliasManagerFilterPianoRoll;
class TAliasManagerFilterLyricTelop;

// One intermediate frame position of an object (an absolute frame number).
class TAliasManagerPositionItem : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(int Frame READ Frame WRITE SetFrame)
public:
    explicit TAliasManagerPositionItem(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}
    qint32 Frame() const { return FFrame; }
    void SetFrame(qint32 Value) { FFrame = Value; }

private:
    qint32 FFrame = 0;
};

// The intermediate positions of an object, in the order of its frame line.
class TAliasManagerPositionList : public TRTTIPersistentIniList<TAliasManagerPositionItem>
{
public:
    // The position at Index; an index outside the list raises the list's
    // range error.
    TAliasManagerPositionItem* Positions(int Index) const { return Items(Index); }
};

// One filter section written after an object's own sections.
class TAliasManagerFilterItem : public TRTTIPersistentIni
{
    Q_OBJECT
public:
    explicit TAliasManagerFilterItem(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}
    // Writes the section header; each kind then adds its "effect.name" line
    // and its items.
    virtual void SaveToAlias(TAliasStringList& Strings);
};

class TAliasManagerObjectItem : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(int Layer READ Layer WRITE SetLayer)
    Q_PROPERTY(int FrameStart READ FrameStart WRITE SetFrameStart)
    Q_PROPERTY(int FrameEnd READ FrameEnd WRITE SetFrameEnd)
    Q_PROPERTY(int FrameLength READ FrameLength WRITE SetFrameLength)
    Q_PROPERTY(int Group READ Group WRITE SetGroup)
    Q_PROPERTY(QString PositionStr READ PositionStr WRITE SetPositionStr)
public:
    // Layer 2, frames 30 to 110, group 0, no positions, no filters.
    explicit TAliasManagerObjectItem(QObject* parent = nullptr);
    ~TAliasManagerObjectItem() override;

    qint32 Layer() const { return FLayer; }
    void SetLayer(qint32 Value) { FLayer = Value; }
    qint32 FrameStart() const { return FFrameStart; }
    void SetFrameStart(qint32 Value) { FFrameStart = Value; }
    qint32 FrameEnd() const { return FFrameEnd; }
    void SetFrameEnd(qint32 Value) { FFrameEnd = Value; }
    // FrameEnd - FrameStart; setting it moves the end, never the start. Both
    // run wide and saturate: a start near the end of the frame range plus a
    // long length stays at the last frame instead of wrapping round.
    qint32 FrameLength() const { return platform::SaturateToInt(qint64(FFrameEnd) - FFrameStart); }
    void SetFrameLength(qint32 Value) { FFrameEnd = platform::SaturateToInt(qint64(FFrameStart) + Value); }
    qint32 Group() const { return FGroup; }
    void SetGroup(qint32 Value) { FGroup = Value; }
    // The positions as list text; setting it replaces the positions.
    QString PositionStr() const;
    void SetPositionStr(const QString& Value);

    TAliasManagerPositionList& Positions() { return *FPositions; }
    const TAliasManagerPositionList& Positions() const { return *FPositions; }
    // The filter sections, in the order they are written. The object owns
    // them.
    const QList<TAliasManagerFilterItem*>& Filters() const { return FFilters; }

    // The object's own sections, each begun with the writer's
    // AddSectionFilter and an "effect.name" line.
    virtual void SaveSectionsToAlias(TAliasStringList& Strings) = 0;
    // The object header lines, the own sections, then every filter section.
    // Filters appended while the own sections are written are written too.
    virtual void SaveToAlias(TAliasStringList& Strings);

    // Each appends a new filter of its kind and returns it to be filled in.
    TAliasManagerFilterEyeSyncBlink* AddEyeSyncBlink();
    TAliasManagerFilterLipSyncTalk* AddLipSyncTalk();
    TAliasManagerFilterLipSyncSong* AddLipSyncSong();
    TAliasManagerFilterFace* AddFace();
    TAliasManagerFilterPSDAnime* AddPSDAnime();
    TAliasManagerFilterPsd* AddPSD();
    TAliasManagerFilterPianoRoll* AddPianoRoll();
    TAliasManagerFilterLyricTelop* AddLyricTelop();

protected:
    // Text with its line breaks written as backslash and n, for item values
    // that hold several lines.
    static QString ReplaceLineBreaks(const QString& Text);
    // Removes a filter of this object from Filters and frees it; nothing for
    // a filter the object does not hold.
    void DeleteFilter(TAliasManagerFilterItem* Filter);

private:
    template <class T> T* AddFilter();

    qint32 FLayer = 2;
    qint32 FFrameStart = 30;
    qint32 FFrameEnd = 110;
    qint32 FGroup = 0;
    std::unique_ptr<TAliasManagerPositionList> FPositions;
    QList<TAliasManagerFilterItem*> FFilters;
};
