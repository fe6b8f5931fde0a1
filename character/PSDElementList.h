#pragma once
// Elements and parts of a character: an element is a switchable feature (the
// eyes, the mouth ...), a layer group whose alternatives are "*" nodes; a
// part is one alternative. They are derived from a picture's group tree and
// kept per character in an element file, so that faces, blinks, lip-sync and
// animations can name a choice by element and part, or by the part's index
// in the picture's node listing.
#include "host/AliasModels.h"
#include "persistence/ListBoxRTTIItem.h"
#include "persistence/RTTIPersistentIniList.h"

#include <QList>
#include <QPair>

#include <memory>
#include <vector>

class TPSDImage;
class TPsdFileLayer;
class TPsdFileTrees;

class TPSDElementPart : public TListBoxRTTIItem
{
    Q_OBJECT
    // The part's path from below its element down to the "*" node, "/" between.
    Q_PROPERTY(QString Name MEMBER FName)
    // The trimmed path of the layer it was derived from.
    Q_PROPERTY(QString LayerName MEMBER FLayerName)
    // That layer's record index in the file.
    Q_PROPERTY(qint32 LayerIndex MEMBER FLayerIndex)
    // Its position in the picture's node listing; 0 is never a part's.
    Q_PROPERTY(qint32 ElementPartIndex MEMBER FElementPartIndex)
public:
    explicit TPSDElementPart(QObject* parent = nullptr) : TListBoxRTTIItem(parent) {}

    const QString& Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    const QString& LayerName() const { return FLayerName; }
    void SetLayerName(const QString& Value) { FLayerName = Value; }
    qint32 LayerIndex() const { return FLayerIndex; }
    void SetLayerIndex(qint32 Value) { FLayerIndex = Value; }
    qint32 ElementPartIndex() const { return FElementPartIndex; }
    void SetElementPartIndex(qint32 Value) { FElementPartIndex = Value; }

private:
    QString FName;
    QString FLayerName;
    qint32 FLayerIndex = 0;
    qint32 FElementPartIndex = 0;
};

class TPSDElementParts : public TListBoxRTTIList<TPSDElementPart>
{
public:
    // The first part whose Name equals Name ignoring case, else -1.
    int IndexOfName(const QString& Name) const;
    bool ExistsName(const QString& Name) const { return IndexOfName(Name) != -1; }
};

class TPSDElementItem : public TListBoxRTTIItem
{
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER FName)
    // The parts as list text; writing it replaces them, so copying an element
    // copies its parts.
    Q_PROPERTY(QString PartsStr READ PartsStr WRITE SetPartsStr)
public:
    // An element with no parts.
    explicit TPSDElementItem(QObject* parent = nullptr);
    ~TPSDElementItem() override;

    TPSDElementParts* Parts() const { return FParts.get(); }
    const QString& Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    QString PartsStr() const;
    void SetPartsStr(const QString& Value);
    // Every part carries an index other than 0.
    bool IsElementPartEnable() const;

private:
    std::unique_ptr<TPSDElementParts> FParts;
    QString FName;
};

class TPSDElementList : public TListBoxRTTIList<TPSDElementItem>, public IAliasPSDElements
{
public:
    // One entry of the node listing: a node's path and its layer.
    using TListing = QList<QPair<QString, TPsdFileLayer*>>;
    // The node listing ParseFromPSD walks (from its end) for Image: the root
    // first, then each node followed by its contents, the lists walked from
    // the bottom up. Made when asked for: the list keeps none of it.
    static TListing Listing(TPSDImage* Image);

    // The element file; set by the owner before loading or saving.
    const QString& FileName() const { return FFilename; }
    void SetFileName(const QString& Value) { FFilename = Value; }

    // Appends the elements and parts derived from Image's group tree (the
    // caller empties the list first): every layer on or below a "*" node
    // gives a part of the group above that node (or of the nearest "!" group
    // above it). True when at least one part was added; false for no picture.
    bool ParseFromPSD(TPSDImage* Image);
    // The element and part of the first part (elements and parts in list
    // order) whose ElementPartIndex is Index; false, outputs untouched, when
    // no part carries it.
    bool IndexToElementPartName(qint32 Index, QString& ElementName, QString& PartName) const;
    bool IsEnableData() const { return Count() > 0; }
    // Every element's parts carry indexes.
    bool IsElementPartEnable() const;

    // The element file: one section "[i]" per element holding a "{root}"
    // section with its Name and Caption and one section "{j}" per part. A
    // missing file leaves the list empty, and so does one that is no item
    // list (kept aside and told); reading ends at the first missing number
    // on either level.
    void LoadFromFile() override;
    void SaveToFile(TReplaceCheck* Check = nullptr) override;
    // Takes Source's elements and file (a change still owed is kept in such
    // a copy).
    void AssignWithBase(const TPSDElementList& Source)
    {
        Assign(&Source);
        FFilename = Source.FFilename;
    }

    qsizetype ElementCount() const override { return Count(); }

private:
    // The layers of the nodes of List and below, the root first, then each
    // node followed by its contents, the lists walked from the bottom up.
    static void ListNodes(const TPsdFileTrees& List, std::vector<TPsdFileLayer*>& Layers);

    QString FFilename;
};
