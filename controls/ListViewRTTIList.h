#pragma once
// Row settings of an editable list view: per row (or per column) the editor
// id, a caption for the fixed name column, a hint, colours, the choices of
// drop-down editors, and the value handed to the editor.
#include "controls/StringObjectList.h"
#include "persistence/Persistent.h"
#include "platform/SystemColors.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class TListViewRowItem : public TPersistent
{
    Q_OBJECT
public:
    // The editor id of a new row setting: the text editor for plain text and
    // number rows.
    static constexpr int DefaultEditType = 2;

    explicit TListViewRowItem(QObject* parent = nullptr) : TPersistent(parent) {}

    QString PName() const { return FPName; }
    void SetPName(const QString& Value) { FPName = Value; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value) { FCaption = Value; }
    QString Hint() const { return FHint; }
    void SetHint(const QString& Value) { FHint = Value; }
    QString Value() const { return FValue; }
    void SetValue(const QString& Value) { FValue = Value; }
    void* Data() const { return FData; }
    void SetData(void* Value) { FData = Value; }
    int EditType() const { return FEditType; }
    void SetEditType(int Value) { FEditType = Value; }
    platform::TColor ColorFont() const { return FColorFont; }
    void SetColorFont(platform::TColor Value) { FColorFont = Value; }
    platform::TColor ColorBack() const { return FColorBack; }
    void SetColorBack(platform::TColor Value) { FColorBack = Value; }
    TStringObjectList& Strings() { return FStrings; }
    const TStringObjectList& Strings() const { return FStrings; }

    // Caption, hint, editor id and background of the name cell at once.
    void AddCaption(const QString& ACaption, const QString& AHint, platform::TColor aColor, int aType);

private:
    QString FCaption;
    int FEditType = DefaultEditType;
    QString FValue;
    QString FHint;
    QString FPName;
    TStringObjectList FStrings;
    platform::TColor FColorBack = platform::clBtnFace;
    platform::TColor FColorFont = platform::clBlack;
    void* FData = nullptr;
};

// The row settings of a view, owned.
class TListViewRowList
{
public:
    int Count() const { return int(FItems.size()); }
    TListViewRowItem* AddNew();
    // Entry Index; std::out_of_range outside the list.
    TListViewRowItem* GetRows(int Index) const;
    TListViewRowItem* operator[](int Index) const { return GetRows(Index); }
    // First entry whose PName equals PName exactly, or -1.
    int IndexOfPName(const QString& PName) const;
    // That entry, or a new one with that PName.
    TListViewRowItem* GetPName(const QString& PName);
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TListViewRowItem>> FItems;
};

// Positions into a TListViewRowList.
class TListViewRowListEx
{
public:
    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.isEmpty(); }
    void Add(int Row) { FItems.append(Row); }
    // Entry Index; std::out_of_range outside the list.
    int GetRows(int Index) const;
    int IndexOf(int Row) const { return int(FItems.indexOf(Row)); }
    void Clear() { FItems.clear(); }

private:
    QList<int> FItems;
};
