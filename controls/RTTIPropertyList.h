#pragma once
// The property grid's access to the object it shows: the object's published
// properties (through the same facade as the settings text) and their values
// as text, read and written by property name.
#include "persistence/Persistent.h"
#include "persistence/PublishedProperties.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

// How a property's value is turned into text and back.
enum class TRTTIPropertyType { rtNormal, rtBoolean, rtClass, rtUnsupported };

// The text treatment of a property kind.
TRTTIPropertyType ClassifyProperty(TPropertyKind Kind);

class TRTTIPropertyItem : public TPersistent
{
    Q_OBJECT
public:
    explicit TRTTIPropertyItem(QObject* parent = nullptr) : TPersistent(parent) {}

    QString Name() const { return FName; }
    TPropertyKind TypeKind() const { return FTypeKind; }
    TRTTIPropertyType TypeBool() const { return FTypeBool; }

private:
    friend class TRTTIPropertyList;
    QString FName;
    TPropertyKind FTypeKind = TPropertyKind::Unsupported;
    TRTTIPropertyType FTypeBool = TRTTIPropertyType::rtUnsupported;
};

class TRTTIPropertyList
{
public:
    TRTTIPropertyList() = default;
    TRTTIPropertyList(const TRTTIPropertyList&) = delete;
    TRTTIPropertyList& operator=(const TRTTIPropertyList&) = delete;

    // Takes the properties of AObject (nil: none). The object is not owned.
    void LoadFromObject(QObject* AObject);
    QObject* Object() const { return FObject; }

    int Count() const { return int(FItems.size()); }
    // Appends an empty entry and returns it.
    TRTTIPropertyItem* AddNew();
    // Entry Index; std::out_of_range outside the list.
    TRTTIPropertyItem* Infos(int Index) const;
    // Position of the first entry whose name matches ignoring letter case, or -1.
    int IndexOfProperty(const QString& PropName) const;

    // The value of a property as text; empty for a name the object lacks.
    QString GetValue(const QString& PropName) const;
    // Writes a text into a property, converted to the property's type. A
    // text that does not convert leaves the property as it is.
    void SetValue(const QString& PropName, const QString& Value);
    QString Values(const QString& PropName) const { return GetValue(PropName); }
    void SetValues(const QString& PropName, const QString& Value) { SetValue(PropName, Value); }

private:
    std::vector<std::unique_ptr<TRTTIPropertyItem>> FItems;
    QPointer<QObject> FObject;
    // The object's property descriptors, in the order of the entries.
    QList<TPublishedProperty> FProps;
};

// Number texts of the property grid: the decimal separator of the default
// locale (the user's, unless the program chose another).
QString FormatLocaleFloat(double Value);
bool TryParseLocaleFloat(const QString& Text, double& Value);
