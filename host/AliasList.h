#pragma once
// Existing ".object" files read into objects whose effect sections stay raw
// lines, so that a template object made in the host can be copied, re-timed
// and written back without understanding its effects; and the placement of
// such objects in the host and their removal.
//
// Reading is forgiving: headers "[n]" or "[Object]" open an object, headers
// "[n.m]" or "[Object.m]" open a section of the current object; the numbers
// inside the brackets are not read, objects and sections are numbered by
// their order when written back. Between an object header and its first
// section, "layer", "frame" and "group" are understood; any other line there
// is kept as a raw header line and written back after the group line.
#include "host/HostAbi.h"
#include "persistence/RTTIPersistentIniList.h"

#include <QString>
#include <QStringList>

// The object file the tools write in the data folder's "Temp" for a drag or
// for the host to read. Files of that name dropped back on a tool are the
// tools' own, never material.
inline const QString TempAliasFileName = QStringLiteral("Temp.object");

// One number of a "frame" line.
class TAliasFrameItem : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(int Frame MEMBER FFrame)
public:
    explicit TAliasFrameItem(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    int Frame() const { return FFrame; }
    void SetFrame(int Value) { FFrame = Value; }

private:
    int FFrame = 0;
};

// The numbers of a "frame" line, in order: start, intermediate positions, end.
class TAliasFrameList : public TRTTIPersistentIniList<TAliasFrameItem>
{
public:
    // Range-checked (EArgumentOutOfRangeException).
    TAliasFrameItem* Positions(int Index) const { return Items(Index); }
    TAliasFrameItem* GetPositions(int Index) const { return Items(Index); }

    // The first and the last frame; 0 when the list is empty.
    int StartFrame() const;
    int EndFrame() const;

    // Replaces the frames by the numbers of a "frame" value: split at ",",
    // each part trimmed, empty parts skipped, a part that is no decimal
    // integer read as 0.
    void LoadFromValue(const QString& Value);
    // The frames in decimal joined by "," (empty for an empty list).
    QString SaveToValue() const;
};

// One effect section as read: its lines exactly as they stood in the file
// (the header excluded, the "effect.name" line included).
class TAliasSectionItem : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(QString ParamStr READ ParamStr WRITE SetParamStr)
public:
    explicit TAliasSectionItem(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    QStringList& Params() { return FParams; }
    const QStringList& Params() const { return FParams; }

    // The lines with CR LF after each; writing splits a text into lines.
    QString ParamStr() const;
    void SetParamStr(const QString& Value);

private:
    QStringList FParams;
};

class TAliasSectionList : public TRTTIPersistentIniList<TAliasSectionItem>
{
public:
    // Range-checked (EArgumentOutOfRangeException).
    TAliasSectionItem* Sections(int Index) const { return Items(Index); }
    TAliasSectionItem* GetSections(int Index) const { return Items(Index); }
};

// One object of an alias file. Assign copies every published property, so
// frames, header lines and sections travel as their text.
class TALiasItem : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(int Layer MEMBER FLayer)
    Q_PROPERTY(int Group MEMBER FGroup)
    Q_PROPERTY(QString FrameStr READ FrameStr WRITE SetFrameStr)
    Q_PROPERTY(QString SectionStr READ SectionStr WRITE SetSectionStr)
    Q_PROPERTY(QString HeaderStr READ HeaderStr WRITE SetHeaderStr)
    Q_PROPERTY(bool Posted MEMBER FPosted)
    Q_PROPERTY(int PostLayer MEMBER FPostLayer)
    Q_PROPERTY(int PostFrame MEMBER FPostFrame)
public:
    explicit TALiasItem(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    int Layer() const { return FLayer; }
    void SetLayer(int Value) { FLayer = Value; }
    int Group() const { return FGroup; }
    void SetGroup(int Value) { FGroup = Value; }
    bool Posted() const { return FPosted; }
    void SetPosted(bool Value) { FPosted = Value; }
    int PostLayer() const { return FPostLayer; }
    void SetPostLayer(int Value) { FPostLayer = Value; }
    int PostFrame() const { return FPostFrame; }
    void SetPostFrame(int Value) { FPostFrame = Value; }

    TAliasFrameList& Frames() { return FFrames; }
    const TAliasFrameList& Frames() const { return FFrames; }
    TAliasSectionList& Sections() { return FSections; }
    const TAliasSectionList& Sections() const { return FSections; }
    // Lines of the object header that are neither layer, frame nor group,
    // exactly as they stood in the file.
    QStringList& Headers() { return FHeaders; }
    const QStringList& Headers() const { return FHeaders; }

    // The frame and section lists as list text; writing reloads the list.
    QString FrameStr();
    void SetFrameStr(const QString& Value);
    QString SectionStr();
    void SetSectionStr(const QString& Value);
    // The raw header lines with CR LF after each; writing splits into lines.
    QString HeaderStr() const;
    void SetHeaderStr(const QString& Value);

    // Appends the object's alias lines, numbered Index; nothing without Strings.
    void SaveToStrings(QStringList* Strings, int Index) const;
    // Writes the object alone, as object 0, UTF-8 with a byte-order mark.
    // File errors (EFCreateError) reach the caller.
    void SaveToAlias(const QString& FileName) const;

private:
    int FLayer = 0;
    int FGroup = 0;
    bool FPosted = false;
    int FPostLayer = 0;
    int FPostFrame = 0;
    TAliasFrameList FFrames;
    TAliasSectionList FSections;
    QStringList FHeaders;
};

class TAliasControl;

class TALiasList : public TRTTIPersistentIniList<TALiasItem>
{
public:
    // The temporary file is "Temp.object" in the data folder's "Temp"
    // sub-folder, the same file the alias builder writes.
    TALiasList();

    // Range-checked (EArgumentOutOfRangeException).
    TALiasItem* Alias(int Index) const { return Items(Index); }
    TALiasItem* GetAlias(int Index) const { return Items(Index); }

    // Replaces the items by the objects of an alias file. The list is
    // emptied first; the text reader's errors (a missing file, ...) then
    // reach the caller.
    void LoadFromAlias(const QString& FileName);
    // Writes every item as alias text, UTF-8 with a byte-order mark, CR LF
    // line ends. File errors (EFCreateError) reach the caller.
    void SaveToAlias(const QString& FileName);
    // Writes the same text to the temporary file, UTF-8 without a byte-order
    // mark like every other ".object" file handed to the host.
    void SaveToTempFile();

    const QString& TempFileName() const { return FTempFileName; }

private:
    friend class TAliasControl;

    QString FTempFileName;

    // Replaces the content of Strings by every item, numbered from 0.
    void SaveToAliasStrings(QStringList& Strings) const;
};

// Places the objects of an alias list in the host and deletes them again.
// The list is not owned; set it with SetAlias right after construction.
class TAliasControl : public TRTTIPersistentIni
{
    Q_OBJECT
public:
    explicit TAliasControl(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    void SetAlias(TALiasList* Value) { FAlias = Value; }

    // Deletes from the host the object found at each item's layer (plus the
    // layer offset of the last Send) and start frame, then empties the list.
    void Clear();
    // Asks the host to create the list's objects; Layer becomes the layer
    // offset that Clear adds.
    void Send(int StartFrame, int EndFrame, int Layer);

    int LayerOffset() const { return FLayerOffset; }

private:
    TALiasList* FAlias = nullptr;
    int FLayerOffset = 0;
};
