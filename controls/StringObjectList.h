#pragma once
// TStringObjectList: texts with an integer attached to each, the choices of
// the drop-down cell editors (the integer is the value an entry stands for).
#include <QList>
#include <QString>
#include <QtGlobal>

class TStringObjectList
{
public:
    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.isEmpty(); }
    // Appends an entry; returns its index.
    int Add(const QString& Text) { return AddObject(Text, 0); }
    int AddObject(const QString& Text, qint64 Object);
    QString Strings(int Index) const;
    qint64 Objects(int Index) const;
    void SetStrings(int Index, const QString& Text);
    void SetObjects(int Index, qint64 Object);
    QString operator[](int Index) const { return Strings(Index); }
    // Position of the first entry equal to Text ignoring letter case, or -1.
    int IndexOf(const QString& Text) const;
    // Position of the first entry whose attached integer is Object, or -1.
    int IndexOfObject(qint64 Object) const;
    void Delete(int Index);
    void Clear() { FItems.clear(); }
    void Assign(const TStringObjectList& Source) { FItems = Source.FItems; }

private:
    struct TEntry
    {
        QString Text;
        qint64 Object = 0;
    };
    QList<TEntry> FItems;
};
