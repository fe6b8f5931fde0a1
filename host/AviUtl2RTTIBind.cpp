#include "host/AviUtl2RTTIBind.h"

#include "host/AliasStringList.h"
#include "host/HostEdit.h"

#include <cmath>
#include <memory>

namespace {

// The index of the first name=value line whose name is Name (letter case
// ignored, as settings text matches names); -1 when there is none.
qsizetype IndexOfName(const QStringList& Lines, const QString& Name)
{
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        const qsizetype eq = Lines[i].indexOf(u'=');
        if (eq >= 0 && Lines[i].left(eq).compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString ValueOfName(const QStringList& Lines, const QString& Name)
{
    const qsizetype i = IndexOfName(Lines, Name);
    return i < 0 ? QString() : Lines[i].mid(Lines[i].indexOf(u'=') + 1);
}

// Sets the line of Name to Value, appending it when missing; an empty Value
// removes the line instead.
void SetValueOfName(QStringList& Lines, const QString& Name, const QString& Value)
{
    const qsizetype i = IndexOfName(Lines, Name);
    if (Value.isEmpty()) {
        if (i >= 0)
            Lines.removeAt(i);
    } else if (i >= 0) {
        Lines[i] = Name + u'=' + Value;
    } else {
        Lines.append(Name + u'=' + Value);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// TAviUtl2RTTIBindItem

TAviUtl2RTTIBindItem::TAviUtl2RTTIBindItem(const QString& AviEffect, const QString& AviName, QObject* parent)
    : TRTTIPersistentIni(parent), FAviEffect(AviEffect), FAviName(AviName)
{
}

bool TAviUtl2RTTIBindItem::LoadFromObject(ObjectHandle Obj)
{
    QString text;
    FRead = GetObjectItemValue(Obj, FAviEffect, FAviName, text);
    if (FRead)
        SetValue(text);
    return FRead;
}

void TAviUtl2RTTIBindItem::SaveToObject(ObjectHandle Obj)
{
    SetObjectItemValue(Obj, FAviEffect, FAviName, GetValue());
}

// ---------------------------------------------------------------------------
// TAviUtl2RTTIBindItemFloat

TAviUtl2RTTIBindItemFloat::TAviUtl2RTTIBindItemFloat(const QString& AviEffect, const QString& AviName, double AMin,
                                                     double AMax, QObject* parent)
    : TAviUtl2RTTIBindItem(AviEffect, AviName, parent), FValue(AMin), FMin(AMin), FMax(AMax)
{
}

QString TAviUtl2RTTIBindItemFloat::GetValue() const
{
    return FormatIniFloat(FValue);
}

void TAviUtl2RTTIBindItemFloat::SetValue(const QString& Value)
{
    double v = 0;
    // "nan" parses but is no number to clamp.
    if (!TryParseIniFloat(Value, v) || std::isnan(v))
        v = FMin;
    FValue = v;
    Clamp();
}

void TAviUtl2RTTIBindItemFloat::Clamp()
{
    if (FMin > FValue)
        FValue = FMin;
    if (FValue > FMax)
        FValue = FMax;
}

// ---------------------------------------------------------------------------
// TAviUtl2RTTIBindItemStr

TAviUtl2RTTIBindItemStr::TAviUtl2RTTIBindItemStr(const QString& AviEffect, const QString& AviName, QObject* parent)
    : TAviUtl2RTTIBindItem(AviEffect, AviName, parent)
{
}

// ---------------------------------------------------------------------------
// TAviUtl2RTTIBind

TAviUtl2RTTIBind::TAviUtl2RTTIBind(QObject* parent) : TRTTIPersistentIni(parent), FItems(true) {}

TAviUtl2RTTIBind::~TAviUtl2RTTIBind() = default;

TAviUtl2RTTIBindItemFloat* TAviUtl2RTTIBind::AddFloat(const QString& AviName, const QString& PropertyName,
                                                      double AMin, double AMax)
{
    auto item = std::make_unique<TAviUtl2RTTIBindItemFloat>(FAviEffect, AviName, AMin, AMax);
    item->SetPropertyName(PropertyName);
    FItems.Add(item.get());
    return item.release();
}

TAviUtl2RTTIBindItemStr* TAviUtl2RTTIBind::AddStr(const QString& AviName, const QString& PropertyName)
{
    auto item = std::make_unique<TAviUtl2RTTIBindItemStr>(FAviEffect, AviName);
    item->SetPropertyName(PropertyName);
    FItems.Add(item.get());
    return item.release();
}

bool TAviUtl2RTTIBind::AcceptObject(ObjectHandle)
{
    return true;
}

bool TAviUtl2RTTIBind::LoadFromAviUtl2Object()
{
    const ObjectHandle obj = GetFocusObject();
    if (!obj || !AcceptObject(obj))
        return false;
    bool anyRead = false;
    for (TAviUtl2RTTIBindItem* item : FItems)
        anyRead = item->LoadFromObject(obj) || anyRead;
    // An object without the bound effect must not reset the properties to
    // whatever the bindings happened to cache.
    if (!anyRead && !FItems.IsEmpty())
        return false;
    ItemsToStrings();
    DeserializeFromStrings(this, FStrings);
    return true;
}

bool TAviUtl2RTTIBind::SaveToAviUtl2Object()
{
    const ObjectHandle obj = GetFocusObject();
    if (!obj || !AcceptObject(obj))
        return false;
    FStrings.clear();
    SerializeToStrings(this, FStrings);
    StringsToItems();
    for (TAviUtl2RTTIBindItem* item : FItems)
        item->SaveToObject(obj);
    return true;
}

void TAviUtl2RTTIBind::ItemsToStrings()
{
    FStrings.clear();
    const QList<TPublishedProperty>& properties = PublishedProperties(this);
    for (const TAviUtl2RTTIBindItem* item : FItems) {
        if (!item->WasRead())
            continue;
        QString value = item->GetValue();
        // The settings text reads whole numbers only: a host number with a
        // fraction ("12.5") bound to a whole-number property becomes its
        // nearest whole number (half away from zero), as alias numbers are
        // rounded, rather than failing to read and leaving 0.
        const auto* number = qobject_cast<const TAviUtl2RTTIBindItemFloat*>(item);
        const TPublishedProperty* p = FindPublishedProperty(properties, item->PropertyName());
        if (number && p && (p->Kind() == TPropertyKind::Integer || p->Kind() == TPropertyKind::Int64))
            value = FormatAliasFloat(number->FloatValue(), 0);
        SetValueOfName(FStrings, item->PropertyName(), value);
    }
}

void TAviUtl2RTTIBind::StringsToItems()
{
    for (TAviUtl2RTTIBindItem* item : FItems)
        item->SetValue(ValueOfName(FStrings, item->PropertyName()));
}
