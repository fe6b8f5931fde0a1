#pragma once
// The published properties of a settings class, as one facade over Qt's
// meta-object system. A class publishes a property by declaring it with
// Q_PROPERTY (and Q_OBJECT); the list of a class is its own properties in
// declaration order, then those of each base class up to (not including)
// QObject. The settings text, the copy of settings objects and the property
// grid all read this one list.
#include <QDateTime>
#include <QList>
#include <QMetaProperty>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>

enum class TPropertyKind {
    Integer,     // 8/16/32-bit integers, signed or not
    Int64,       // 64-bit integers
    Float,       // float, double
    DateTime,    // QDateTime
    String,      // QString
    Char,        // QChar
    Enumeration, // Q_ENUM types
    Boolean,     // bool: an enumeration with the names "False" and "True"
    Object,      // pointer to a QObject
    Unsupported, // anything else: never written, read or copied
};

class TPublishedProperty
{
public:
    TPublishedProperty() = default;
    explicit TPublishedProperty(const QMetaProperty& Property, const QMetaObject* DeclaringClass);

    const QString& Name() const { return FName; }
    TPropertyKind Kind() const { return FKind; }
    // Names of the enumerators in the order of their values ("False", "True"
    // for a Boolean); empty for other kinds.
    const QStringList& EnumNames() const { return FEnumNames; }
    bool IsReadable() const { return FReadable; }
    bool IsWritable() const { return FWritable; }
    bool IsStored() const { return FStored; }
    // True for unsigned integer types.
    bool IsUnsigned() const { return FUnsigned; }
    // The class that declares the property.
    const QMetaObject* DeclaringClass() const { return FDeclaringClass; }
    const QMetaProperty& MetaProperty() const { return FProperty; }

    // Typed access. Getters answer the kind's neutral value when the property
    // cannot be read; setters answer false when it cannot be written.
    QVariant Get(const QObject* Instance) const;
    bool Set(QObject* Instance, const QVariant& Value) const;
    qint64 GetInteger(const QObject* Instance) const; // Integer, Int64
    bool SetInteger(QObject* Instance, qint64 Value) const;
    double GetFloat(const QObject* Instance) const;
    bool SetFloat(QObject* Instance, double Value) const;
    QDateTime GetDateTime(const QObject* Instance) const;
    bool SetDateTime(QObject* Instance, const QDateTime& Value) const;
    QString GetString(const QObject* Instance) const; // String
    bool SetString(QObject* Instance, const QString& Value) const;
    QChar GetChar(const QObject* Instance) const;
    bool SetChar(QObject* Instance, QChar Value) const;
    // Enumerations and Booleans by value (a Boolean is 0 or 1).
    int GetOrdinal(const QObject* Instance) const;
    bool SetOrdinal(QObject* Instance, int Value) const;
    // The name of the current value; empty when the value has no name.
    QString GetEnumName(const QObject* Instance) const;
    // Sets the enumerator whose name matches without regard to ASCII case;
    // false (and nothing changed) when no name matches.
    bool SetEnumName(QObject* Instance, QStringView Name) const;
    bool SetEnumName(QObject* Instance, const QString& Name) const { return SetEnumName(Instance, QStringView(Name)); }
    QObject* GetObject(const QObject* Instance) const;

private:
    friend const QList<TPublishedProperty>& PublishedProperties(const QMetaObject* Class);
    friend const TPublishedProperty* FindPublishedProperty(const QList<TPublishedProperty>& List, QStringView Name,
                                                           qsizetype& Next);

    // Writes a value of exactly the property's type (no conversion).
    template <class V>
    bool WriteExact(QObject* Instance, V Value) const;

    QMetaProperty FProperty;
    const QMetaObject* FDeclaringClass = nullptr;
    QString FName;
    TPropertyKind FKind = TPropertyKind::Unsupported;
    QStringList FEnumNames;
    QList<int> FEnumValues;
    bool FUnsigned = false;
    // The flags and index of FProperty, read once: settings readers ask for
    // them on every line.
    int FIndex = -1;
    int FTypeId = 0;
    bool FReadable = false;
    bool FWritable = false;
    bool FStored = false;
    // An earlier property of the same class list has the same name (without
    // regard to case), so a search by name never stops at this one.
    bool FShadowed = false;
};

// The ordered property list of a class (cached; safe to call from any thread).
const QList<TPublishedProperty>& PublishedProperties(const QMetaObject* Class);
const QList<TPublishedProperty>& PublishedProperties(const QObject* Instance);

// The first property of the list whose name matches without regard to case,
// or null.
const TPublishedProperty* FindPublishedProperty(const QMetaObject* Class, QStringView Name);
const TPublishedProperty* FindPublishedProperty(const QList<TPublishedProperty>& List, QStringView Name);
// The same, looking first at the property at Next and setting Next past the
// one found. A settings text lists its names in the class's order, so a
// reader that keeps Next from line to line finds each name at the first
// comparison; the answer is always the same as the search from the start.
const TPublishedProperty* FindPublishedProperty(const QList<TPublishedProperty>& List, QStringView Name,
                                                qsizetype& Next);

// For classes that write and read their settings text straight from their
// fields: true when Class publishes exactly Names, in that order, each
// readable, writable and stored, so that a property added later is never
// left out by such a writer.
bool PublishesExactly(const QMetaObject* Class, std::initializer_list<QStringView> Names);
