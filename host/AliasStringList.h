#pragma once
// The line writer of object-alias text: object headers "[n]" with their
// layer, frame and group lines, section headers "[n.m]", and key=value
// items. Numbering runs on over everything written since the last Clear.
#include "persistence/Persistent.h"

#include <QString>
#include <QStringList>

class TAliasManagerObjectItem;

// Value with Digits fixed decimals, "." as the decimal separator, at least
// one integer digit, no thousands separator. The value is first taken to 15
// significant digits (so 1.005 is 1.005, not 1.00499...), then rounded half
// away from zero at the last decimal; a result of zero carries no sign.
QString FormatAliasFloat(double Value, int Digits);

// Text with every line break (CR LF, a lone CR, a lone LF) replaced by the
// two characters backslash and n, so that it fits on one line.
QString ReplaceAliasLineBreaks(const QString& Text);

class TAliasStringList : public TPersistent
{
    Q_OBJECT
public:
    explicit TAliasStringList(QObject* parent = nullptr) : TPersistent(parent) {}

    // Removes all lines and restarts the numbering; ObjectName stays.
    void Clear();

    // The next object header: the object number goes up by one and the
    // section number of the new object starts at 0.
    void AddSectionObject();
    // The next section header of the current object.
    void AddSectionFilter();

    // Key=Value. A value always stays on its own line: a line break inside
    // it is written as backslash and n.
    void AddKeyValue(const QString& Key, const QString& Value);
    void AddKeyValue(const QString& Key, qint32 Value);
    void AddKeyFloat(const QString& Key, double Value, int Digits);

    void AddLayer(qint32 Layer);
    // "frame=" start, each intermediate position, end.
    void AddFrame(const TAliasManagerObjectItem& AObject);
    // "group=" only for a group other than 0.
    void AddGroup(qint32 Group);
    // The object header with the object's layer, frame and group lines.
    void AddObject(const TAliasManagerObjectItem& AObject);

    // Writes every line, CR LF after each, as UTF-8 without byte-order mark,
    // replacing the file in one step. The lines stay. Raises EFCreateError
    // naming the path when the file cannot be written.
    void SaveToFile(const QString& FileName) const;
    // Every line with CR LF after each; the lines stay.
    QString SaveToText() const;

    const QStringList& Strings() const { return FStrings; }
    qint32 IndexObject() const { return FIndexObject; }
    qint32 IndexFilter() const { return FIndexFilter; }

    // When not empty, headers read "[name]" and "[name.m]" and neither layer
    // nor frame lines are written.
    const QString& ObjectName() const { return FObjectName; }
    void SetObjectName(const QString& Value) { FObjectName = Value; }

private:
    QStringList FStrings;
    qint32 FIndexObject = -1;
    qint32 FIndexFilter = 0;
    QString FObjectName;
};
