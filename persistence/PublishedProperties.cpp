#include "persistence/PublishedProperties.h"

#include <QHash>
#include <QMetaEnum>
#include <QMutex>

#include <memory>

namespace {

TPropertyKind KindOf(const QMetaProperty& p, bool& isUnsigned)
{
    isUnsigned = false;
    if (p.isEnumType())
        return TPropertyKind::Enumeration;
    const QMetaType type = p.metaType();
    if (type.flags() & QMetaType::PointerToQObject)
        return TPropertyKind::Object;
    switch (type.id()) {
    case QMetaType::Bool:
        return TPropertyKind::Boolean;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
        isUnsigned = true;
        return TPropertyKind::Integer;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
        return TPropertyKind::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return TPropertyKind::Int64;
    case QMetaType::Double:
    case QMetaType::Float:
        return TPropertyKind::Float;
    case QMetaType::QDateTime:
        return TPropertyKind::DateTime;
    case QMetaType::QString:
        return TPropertyKind::String;
    case QMetaType::QChar:
        return TPropertyKind::Char;
    default:
        return TPropertyKind::Unsupported;
    }
}

// Names are compared without regard to case. Property and enumerator names
// are ASCII identifiers, so the common case folds ASCII letters inline; a
// text with any other character takes Qt's full case folding, as before.
bool SameAsciiText(const QString& a, QStringView b)
{
    const qsizetype n = a.size();
    if (n != b.size())
        return false;
    const QChar* x = a.constData();
    const QChar* y = b.data();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = x[i].unicode();
        char16_t d = y[i].unicode();
        if (c > 0x7F || d > 0x7F)
            return QStringView(a).compare(b, Qt::CaseInsensitive) == 0;
        if (c == d)
            continue;
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 0x20);
        if (d >= u'A' && d <= u'Z')
            d = char16_t(d + 0x20);
        if (c != d)
            return false;
    }
    return true;
}

} // namespace

TPublishedProperty::TPublishedProperty(const QMetaProperty& Property, const QMetaObject* DeclaringClass)
    : FProperty(Property), FDeclaringClass(DeclaringClass), FName(QString::fromLatin1(Property.name())),
      FIndex(Property.propertyIndex()), FTypeId(Property.metaType().id()), FReadable(Property.isReadable()),
      FWritable(Property.isWritable()), FStored(Property.isStored())
{
    FKind = KindOf(Property, FUnsigned);
    if (FKind == TPropertyKind::Boolean) {
        FEnumNames = {QStringLiteral("False"), QStringLiteral("True")};
        FEnumValues = {0, 1};
    } else if (FKind == TPropertyKind::Enumeration) {
        const QMetaEnum e = Property.enumerator();
        // In the order of the values, as enumerations are ordinal types.
        QList<QPair<int, QString>> pairs;
        for (int i = 0; i < e.keyCount(); ++i)
            pairs.append({e.value(i), QString::fromLatin1(e.key(i))});
        std::stable_sort(pairs.begin(), pairs.end(), [](auto& x, auto& y) { return x.first < y.first; });
        for (auto& [v, n] : pairs) {
            FEnumValues.append(v);
            FEnumNames.append(n);
        }
    }
}

QVariant TPublishedProperty::Get(const QObject* Instance) const
{
    if (!Instance || !FProperty.isReadable())
        return QVariant();
    return FProperty.read(Instance);
}

bool TPublishedProperty::Set(QObject* Instance, const QVariant& Value) const
{
    if (!Instance || !FWritable)
        return false;
    return FProperty.write(Instance, Value);
}

// The write a QMetaProperty makes once it has converted its QVariant to the
// property's type, without the QVariant: the meta-call receives a pointer to
// a value of exactly that type (the status and flags slots as Qt passes
// them). Callers make sure V is the property's type.
template <class V>
bool TPublishedProperty::WriteExact(QObject* Instance, V Value) const
{
    if (!Instance || !FWritable)
        return false;
    int status = -1;
    int flags = 0;
    void* argv[] = {&Value, nullptr, &status, &flags};
    QMetaObject::metacall(Instance, QMetaObject::WriteProperty, FIndex, argv);
    return true;
}

qint64 TPublishedProperty::GetInteger(const QObject* Instance) const
{
    const QVariant v = Get(Instance);
    return FUnsigned || v.metaType().id() == QMetaType::ULongLong ? qint64(v.toULongLong()) : v.toLongLong();
}

bool TPublishedProperty::SetInteger(QObject* Instance, qint64 Value) const
{
    switch (FTypeId) {
    case QMetaType::Int: return WriteExact(Instance, int(Value));
    case QMetaType::UInt: return WriteExact(Instance, uint(Value));
    case QMetaType::LongLong: return WriteExact(Instance, qlonglong(Value));
    case QMetaType::ULongLong: return WriteExact(Instance, qulonglong(Value));
    default: {
        QVariant v(Value);
        if (!v.convert(FProperty.metaType()))
            return false;
        return Set(Instance, v);
    }
    }
}

double TPublishedProperty::GetFloat(const QObject* Instance) const
{
    return Get(Instance).toDouble();
}

bool TPublishedProperty::SetFloat(QObject* Instance, double Value) const
{
    switch (FTypeId) {
    case QMetaType::Float: return WriteExact(Instance, float(Value));
    case QMetaType::Double: return WriteExact(Instance, Value);
    default: return Set(Instance, QVariant(Value));
    }
}

QDateTime TPublishedProperty::GetDateTime(const QObject* Instance) const
{
    return Get(Instance).toDateTime();
}

bool TPublishedProperty::SetDateTime(QObject* Instance, const QDateTime& Value) const
{
    return Set(Instance, QVariant(Value));
}

QString TPublishedProperty::GetString(const QObject* Instance) const
{
    return Get(Instance).toString();
}

bool TPublishedProperty::SetString(QObject* Instance, const QString& Value) const
{
    if (FTypeId == QMetaType::QString)
        return WriteExact(Instance, Value); // a shared copy, not a deep one
    return Set(Instance, QVariant(Value));
}

QChar TPublishedProperty::GetChar(const QObject* Instance) const
{
    return Get(Instance).value<QChar>();
}

bool TPublishedProperty::SetChar(QObject* Instance, QChar Value) const
{
    if (FTypeId == QMetaType::QChar)
        return WriteExact(Instance, Value);
    return Set(Instance, QVariant::fromValue(Value));
}

int TPublishedProperty::GetOrdinal(const QObject* Instance) const
{
    const QVariant v = Get(Instance);
    if (FKind == TPropertyKind::Boolean)
        return v.toBool() ? 1 : 0;
    return v.toInt();
}

bool TPublishedProperty::SetOrdinal(QObject* Instance, int Value) const
{
    if (FKind == TPropertyKind::Boolean)
        return WriteExact(Instance, Value != 0);
    // An enumeration stored in an int's size takes the value's bits, as the
    // conversion of an int QVariant to it would give them; other types
    // (flags, other sizes) keep Qt's conversion and its refusals.
    const QMetaType type = FProperty.metaType();
    if ((type.flags() & QMetaType::IsEnumeration) && type.sizeOf() == sizeof(int))
        return WriteExact(Instance, Value);
    return Set(Instance, QVariant(Value));
}

QString TPublishedProperty::GetEnumName(const QObject* Instance) const
{
    const int value = GetOrdinal(Instance);
    const qsizetype i = FEnumValues.indexOf(value);
    return i < 0 ? QString() : FEnumNames[i];
}

bool TPublishedProperty::SetEnumName(QObject* Instance, QStringView Name) const
{
    for (qsizetype i = 0; i < FEnumNames.size(); ++i)
        if (SameAsciiText(FEnumNames[i], Name))
            return SetOrdinal(Instance, FEnumValues[i]);
    return false;
}

QObject* TPublishedProperty::GetObject(const QObject* Instance) const
{
    if (FKind != TPropertyKind::Object)
        return nullptr;
    return Get(Instance).value<QObject*>();
}

const QList<TPublishedProperty>& PublishedProperties(const QMetaObject* Class)
{
    static QMutex lock;
    static QHash<const QMetaObject*, std::shared_ptr<const QList<TPublishedProperty>>> cache;
    static const QList<TPublishedProperty> none;
    // Readers of long lists ask for the same class item after item: the
    // class asked for last on this thread is answered without the lock.
    // Lists are never removed from the cache, so the pointer stays valid.
    thread_local const QMetaObject* lastClass = nullptr;
    thread_local const QList<TPublishedProperty>* lastList = nullptr;
    if (!Class)
        return none;
    if (Class == lastClass)
        return *lastList;
    QMutexLocker locker(&lock);
    auto& entry = cache[Class];
    if (!entry) {
        auto list = std::make_shared<QList<TPublishedProperty>>();
        for (const QMetaObject* mo = Class; mo && mo != &QObject::staticMetaObject; mo = mo->superClass())
            for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i)
                list->append(TPublishedProperty(mo->property(i), mo));
        // A derived class may declare a property again, or one differing
        // only in case: a search by name finds the first of them.
        for (qsizetype i = 0; i < list->size(); ++i)
            for (qsizetype j = 0; j < i && !(*list)[i].FShadowed; ++j)
                (*list)[i].FShadowed = SameAsciiText((*list)[j].Name(), (*list)[i].Name());
        entry = list;
    }
    lastClass = Class;
    lastList = entry.get();
    return *entry;
}

const QList<TPublishedProperty>& PublishedProperties(const QObject* Instance)
{
    return PublishedProperties(Instance ? Instance->metaObject() : nullptr);
}

const TPublishedProperty* FindPublishedProperty(const QMetaObject* Class, QStringView Name)
{
    return FindPublishedProperty(PublishedProperties(Class), Name);
}

const TPublishedProperty* FindPublishedProperty(const QList<TPublishedProperty>& List, QStringView Name)
{
    for (const TPublishedProperty& p : List)
        if (SameAsciiText(p.Name(), Name))
            return &p;
    return nullptr;
}

const TPublishedProperty* FindPublishedProperty(const QList<TPublishedProperty>& List, QStringView Name,
                                                qsizetype& Next)
{
    // The property at Next is the first match when it matches and no
    // earlier property has its name (matching is an equivalence: both
    // sides are case-folded).
    if (Next >= 0 && Next < List.size()) {
        const TPublishedProperty& p = List[Next];
        if (!p.FShadowed && SameAsciiText(p.Name(), Name)) {
            ++Next;
            return &p;
        }
    }
    for (qsizetype i = 0; i < List.size(); ++i) {
        if (SameAsciiText(List[i].Name(), Name)) {
            Next = i + 1;
            return &List[i];
        }
    }
    return nullptr;
}

bool PublishesExactly(const QMetaObject* Class, std::initializer_list<QStringView> Names)
{
    const QList<TPublishedProperty>& properties = PublishedProperties(Class);
    if (properties.size() != qsizetype(Names.size()))
        return false;
    auto name = Names.begin();
    for (const TPublishedProperty& p : properties) {
        if (!p.IsReadable() || !p.IsWritable() || !p.IsStored() || p.Name() != *name)
            return false;
        ++name;
    }
    return true;
}
