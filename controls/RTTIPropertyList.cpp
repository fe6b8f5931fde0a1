/*
 * Lists an object's published properties as named rows and converts each value to and from the
 * text a grid edits. LoadFromObject fills FItems and FProps in the same order, so a row index
 * found by name also indexes FProps. GetValue and SetValue branch first on the row's coarse class
 * and then on the exact kind. Floats use the local decimal separator over the ini format, and the
 * other kinds use the ini codecs. Text that does not parse leaves the property unchanged.
 */
#include "controls/RTTIPropertyList.h"

#include "persistence/IniValueCodec.h"

#include <QLocale>

#include <limits>
#include <stdexcept>

// Any kind not listed here, Unsupported included, falls out of the switch to rtUnsupported.
TRTTIPropertyType ClassifyProperty(TPropertyKind Kind)
{
    switch (Kind) {
    case TPropertyKind::Integer:
    case TPropertyKind::Int64:
    case TPropertyKind::Float:
    case TPropertyKind::DateTime:
    case TPropertyKind::String:
    case TPropertyKind::Char:
    case TPropertyKind::Enumeration:
        return TRTTIPropertyType::rtNormal;
    case TPropertyKind::Boolean:
        return TRTTIPropertyType::rtBoolean;
    case TPropertyKind::Object:
        return TRTTIPropertyType::rtClass;
    case TPropertyKind::Unsupported:
        break;
    }
    return TRTTIPropertyType::rtUnsupported;
}

QString FormatLocaleFloat(double Value)
{
    // 15 significant digits, shortest form; only the separator is local.
    QString text = FormatIniFloat(Value);
    const QString point = QLocale().decimalPoint();
    if (point != QStringLiteral("."))
        text.replace(u'.', point);
    return text;
}

bool TryParseLocaleFloat(const QString& Text, double& Value)
{
    QString t = Text.trimmed();
    const QString point = QLocale().decimalPoint();
    if (point != QStringLiteral(".")) {
        // Only the local separator counts as one.
        if (t.contains(u'.'))
            return false;
        // Example: in a comma locale "1,5" becomes "1.5" before the ini parser reads it, while
        // "1.5" was already refused above.
        t.replace(point, QStringLiteral("."));
    }
    return TryParseIniFloat(t, Value);
}

void TRTTIPropertyList::LoadFromObject(QObject* AObject)
{
    FObject = AObject;
    // The rows are rebuilt on every call; a null object leaves no rows and no properties, so every
    // later lookup misses.
    FItems.clear();
    if (!AObject) {
        FProps.clear();
        return;
    }
    FProps = PublishedProperties(AObject);
    for (const TPublishedProperty& p : std::as_const(FProps)) {
        // Rows are made in FProps order, which GetValue and SetValue rely on when they index
        // FProps by row.
        TRTTIPropertyItem* item = AddNew();
        item->FName = p.Name();
        item->FTypeKind = p.Kind();
        item->FTypeBool = ClassifyProperty(p.Kind());
    }
}

TRTTIPropertyItem* TRTTIPropertyList::AddNew()
{
    FItems.push_back(std::make_unique<TRTTIPropertyItem>());
    return FItems.back().get();
}

TRTTIPropertyItem* TRTTIPropertyList::Infos(int Index) const
{
    // Unlike IndexOfProperty, an index out of range throws std::out_of_range instead of giving -1.
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("Argument out of range");
    return FItems[size_t(Index)].get();
}

int TRTTIPropertyList::IndexOfProperty(const QString& PropName) const
{
    // Names match case-insensitively and the first match wins, so of two names differing only in
    // case the later one is never reached.
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)]->Name().compare(PropName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TRTTIPropertyList::GetValue(const QString& PropName) const
{
    const int i = IndexOfProperty(PropName);
    // A missing name, a row with no property behind it, or no object all read as an empty string.
    if (i < 0 || i >= FProps.size() || !FObject)
        return QString();
    const TPublishedProperty& p = FProps[i];
    if (!p.IsReadable())
        return QString();
    const QObject* obj = FObject;
    switch (Infos(i)->TypeBool()) {
    case TRTTIPropertyType::rtBoolean:
        return p.GetOrdinal(obj) != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case TRTTIPropertyType::rtClass: {
        const QObject* held = p.GetObject(obj);
        // An object property shows only the held object's class name; SetValue returns at once for
        // rtClass rows.
        return held ? QString::fromLatin1(held->metaObject()->className()) : QString();
    }
    case TRTTIPropertyType::rtUnsupported:
        return QString();
    case TRTTIPropertyType::rtNormal:
        break;
    }
    switch (p.Kind()) {
    case TPropertyKind::Integer:
    case TPropertyKind::Int64:
        return QString::number(p.GetInteger(obj));
    case TPropertyKind::Enumeration: {
        const QString name = p.GetEnumName(obj);
        // An ordinal with no name falls back to its number, which SetValue accepts back as an
        // ordinal.
        return name.isEmpty() ? QString::number(p.GetOrdinal(obj)) : name;
    }
    case TPropertyKind::Char: {
        const QChar c = p.GetChar(obj);
        return c.isNull() ? QString() : QString(c);
    }
    case TPropertyKind::Float:
        return FormatLocaleFloat(p.GetFloat(obj));
    case TPropertyKind::DateTime:
        return FormatIniDateTime(p.GetDateTime(obj));
    case TPropertyKind::String:
        return p.GetString(obj);
    default:
        return QString();
    }
}

void TRTTIPropertyList::SetValue(const QString& PropName, const QString& Value)
{
    const int i = IndexOfProperty(PropName);
    if (i < 0 || i >= FProps.size() || !FObject)
        return;
    const TPublishedProperty& p = FProps[i];
    QObject* obj = FObject;
    // The trimmed text is what gets parsed; Char and String instead take Value exactly as given.
    const QString t = Value.trimmed();
    switch (Infos(i)->TypeBool()) {
    case TRTTIPropertyType::rtBoolean: {
        // The grid shows "True"/"False", so a text editor hands those back
        // unchanged; the choice editor hands back "0"/"1".
        if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) {
            p.SetOrdinal(obj, 1);
        } else if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) {
            p.SetOrdinal(obj, 0);
        } else {
            qint32 n = 0;
            // Any other integer text also counts, non-zero as true: "5" sets 1, while "abc"
            // changes nothing.
            if (TryParseIniInt32(t, n))
                p.SetOrdinal(obj, n != 0 ? 1 : 0);
        }
        return;
    }
    case TRTTIPropertyType::rtClass:
    case TRTTIPropertyType::rtUnsupported:
        return;
    case TRTTIPropertyType::rtNormal:
        break;
    }
    switch (p.Kind()) {
    case TPropertyKind::Integer: {
        if (p.IsUnsigned()) {
            // The whole unsigned range, and negative 32-bit values as their
            // bit pattern.
            qint64 v = 0;
            // Example: "-1" passes the lower bound and is stored as 4294967295, while "4294967296"
            // is above the quint32 range and is ignored.
            if (TryParseIniInt64(t, v) && v >= std::numeric_limits<qint32>::min()
                && v <= qint64(std::numeric_limits<quint32>::max()))
                p.SetInteger(obj, qint64(quint32(v)));
        } else {
            qint32 v = 0;
            if (TryParseIniInt32(t, v))
                p.SetInteger(obj, v);
        }
        return;
    }
    case TPropertyKind::Int64: {
        qint64 v = 0;
        if (TryParseIniInt64(t, v))
            p.SetInteger(obj, v);
        return;
    }
    case TPropertyKind::Enumeration: {
        // By the number of the value, or by the name the grid shows.
        qint32 v = 0;
        if (TryParseIniInt32(t, v))
            p.SetOrdinal(obj, v);
        else
            p.SetEnumName(obj, t);
        return;
    }
    case TPropertyKind::Char:
        // Only the first character of the untrimmed text is kept, so a leading space is stored;
        // empty text leaves the property as it is.
        if (!Value.isEmpty())
            p.SetChar(obj, Value[0]);
        return;
    case TPropertyKind::Float: {
        double v = 0;
        if (TryParseLocaleFloat(t, v))
            p.SetFloat(obj, v);
        return;
    }
    case TPropertyKind::DateTime: {
        QDateTime v;
        if (TryParseIniDateTime(t, v))
            p.SetDateTime(obj, v);
        return;
    }
    case TPropertyKind::String:
        // Strings are stored untrimmed, so spaces typed around the text in the grid are kept.
        p.SetString(obj, Value);
        return;
    default:
        return;
    }
}
