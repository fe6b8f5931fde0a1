#pragma once
// Settings objects whose published properties can also be read from and
// written to the items of one effect of the object focused in the host.
//
// A subclass sets the host effect (SetAviEffect), then binds each property to
// one item of that effect, as a number with a range (AddFloat) or as text
// (AddStr). The values travel between properties and bindings as settings
// text (name=value lines), so a binding needs no knowledge of property types;
// the settings-text reader decides what a value does to its property.
#include "host/HostAbi.h"
#include "persistence/RTTIPersistent.h"
#include "platform/ObjectList.h"

#include <QString>
#include <QStringList>

// One binding of a property to one item of one host effect.
class TAviUtl2RTTIBindItem : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(QString AviEffect MEMBER FAviEffect)
    Q_PROPERTY(QString AviName MEMBER FAviName)
    Q_PROPERTY(QString PropertyName MEMBER FPropertyName)
    Q_PROPERTY(QString Value READ GetValue WRITE SetValue)
public:
    TAviUtl2RTTIBindItem(const QString& AviEffect, const QString& AviName, QObject* parent = nullptr);

    const QString& AviEffect() const { return FAviEffect; }
    const QString& AviName() const { return FAviName; }
    const QString& PropertyName() const { return FPropertyName; }
    void SetPropertyName(const QString& Value) { FPropertyName = Value; }

    // The cached value as text.
    virtual QString GetValue() const = 0;
    virtual void SetValue(const QString& Value) = 0;

    // Reads the host item into the cached value; false (the cache kept) when
    // the host gives no text for it.
    virtual bool LoadFromObject(ObjectHandle Obj);
    // Writes the cached value to the host item; the host's answer is not
    // looked at.
    virtual void SaveToObject(ObjectHandle Obj);

    // True when the last LoadFromObject read the host item.
    bool WasRead() const { return FRead; }

protected:
    QString FAviEffect;
    QString FAviName;
    QString FPropertyName;
    bool FRead = false;
};

// A number binding: text that is no number gives the lower limit, and every
// value is clamped into [Min, Max]. Numbers are written and read with "." as
// the decimal separator, as the settings text writes them.
class TAviUtl2RTTIBindItemFloat : public TAviUtl2RTTIBindItem
{
    Q_OBJECT
public:
    explicit TAviUtl2RTTIBindItemFloat(const QString& AviEffect = QString(), const QString& AviName = QString(),
                                       double AMin = 0, double AMax = 0, QObject* parent = nullptr);

    QString GetValue() const override;
    void SetValue(const QString& Value) override;

    double FloatValue() const { return FValue; }
    double Min() const { return FMin; }
    double Max() const { return FMax; }

protected:
    void Clamp();

    double FValue;
    double FMin;
    double FMax;
};

// A text binding: the value passes unchanged.
class TAviUtl2RTTIBindItemStr : public TAviUtl2RTTIBindItem
{
    Q_OBJECT
public:
    explicit TAviUtl2RTTIBindItemStr(const QString& AviEffect = QString(), const QString& AviName = QString(),
                                     QObject* parent = nullptr);

    QString GetValue() const override { return FValue; }
    void SetValue(const QString& Value) override { FValue = Value; }

protected:
    QString FValue;
};

class TAviUtl2RTTIBind : public TRTTIPersistentIni
{
    Q_OBJECT
public:
    explicit TAviUtl2RTTIBind(QObject* parent = nullptr);
    ~TAviUtl2RTTIBind() override;

    // New bindings for the current host effect, appended in order.
    TAviUtl2RTTIBindItemFloat* AddFloat(const QString& AviName, const QString& PropertyName, double AMin, double AMax);
    TAviUtl2RTTIBindItemStr* AddStr(const QString& AviName, const QString& PropertyName);

    // The effect that new bindings get; a binding keeps the one it was added with.
    const QString& AviEffect() const { return FAviEffect; }
    void SetAviEffect(const QString& Value) { FAviEffect = Value; }

    const TObjectList<TAviUtl2RTTIBindItem>& Items() const { return FItems; }
    const QStringList& Strings() const { return FStrings; }

    // Lets a subclass refuse an object; every object is accepted here.
    virtual bool AcceptObject(ObjectHandle Obj);

    // Fills the bound properties from the focused host object. Only a
    // property whose host item was read changes. False, and nothing changed,
    // when no object is focused, the object is refused, or none of the bound
    // items could be read (the object lacks the bound effect).
    virtual bool LoadFromAviUtl2Object();
    // Writes the bound properties into the focused host object. False, and
    // the host not written, when no object is focused or it is refused; items
    // the host does not take are passed over.
    virtual bool SaveToAviUtl2Object();

protected:
    // The value of each binding read in the last load becomes the line of its
    // property (an empty value leaves the property alone).
    virtual void ItemsToStrings();
    // Each binding takes the value of its property's line (empty when none).
    virtual void StringsToItems();

    TObjectList<TAviUtl2RTTIBindItem> FItems;
    QStringList FStrings;
    QString FAviEffect;
};
