/*
 * Keeps the entries in one list of text and integer pairs. Every reader and writer checks Index
 * against the list's bounds, so an index outside it reads an empty text or 0, and a write or
 * Delete there is ignored.
 */
#include "controls/StringObjectList.h"

int TStringObjectList::AddObject(const QString& Text, qint64 Object)
{
    FItems.append(TEntry{Text, Object});
    // The new entry is last, so its index is the size less one: the first entry added gets 0.
    return int(FItems.size()) - 1;
}

QString TStringObjectList::Strings(int Index) const
{
    return Index >= 0 && Index < FItems.size() ? FItems.at(Index).Text : QString();
}

qint64 TStringObjectList::Objects(int Index) const
{
    return Index >= 0 && Index < FItems.size() ? FItems.at(Index).Object : 0;
}

void TStringObjectList::SetStrings(int Index, const QString& Text)
{
    if (Index >= 0 && Index < FItems.size())
        FItems[Index].Text = Text;
}

void TStringObjectList::SetObjects(int Index, qint64 Object)
{
    if (Index >= 0 && Index < FItems.size())
        FItems[Index].Object = Object;
}

int TStringObjectList::IndexOf(const QString& Text) const
{
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems.at(i).Text.compare(Text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TStringObjectList::IndexOfObject(qint64 Object) const
{
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems.at(i).Object == Object)
            return i;
    return -1;
}

void TStringObjectList::Delete(int Index)
{
    if (Index >= 0 && Index < FItems.size())
        FItems.removeAt(Index);
}
