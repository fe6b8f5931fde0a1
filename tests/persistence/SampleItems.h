#pragma once
// Item classes used only by the item-list tests.
#include "persistence/ListBoxRTTIItem.h"
#include "persistence/RTTIPersistentIniList.h"

// Counts live instances, so tests can tell freed items from leaked ones.
class TSampleItem : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER FName)
    Q_PROPERTY(int Value MEMBER FValue)
public:
    TSampleItem() { ++Live; }
    ~TSampleItem() override { --Live; }

    inline static int Live = 0;
    QString FName;
    int FValue = 7;
};

using TSampleList = TRTTIPersistentIniList<TSampleItem>;
using TSampleSectionList = TRTTISectionPersistentList<TSampleItem>;

// A list with its own way of making items: each new one is marked.
class TMarkingSampleList : public TSampleList
{
public:
    TSampleItem* AddNew() override
    {
        TSampleItem* item = TSampleList::AddNew();
        item->FValue = -1;
        return item;
    }
};

class TSampleCaptionItem : public TListBoxRTTIItem
{
    Q_OBJECT
    Q_PROPERTY(int Size MEMBER FSize)
public:
    int FSize = 0;
};

// An item that carries a child list in one string property.
class TSampleGroup : public TListBoxRTTIItem
{
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER FName)
    Q_PROPERTY(QString PartsStr READ PartsStr WRITE SetPartsStr)
public:
    QString PartsStr() { return FParts.SerializeToText(); }
    void SetPartsStr(const QString& Value) { FParts.DeserializeFromText(Value); }

    QString FName;
    TSampleList FParts;
};
