/*
 * Reduces speaker names to a comparison key and finds cast entries by exact key equality. The list
 * answers the first equal entry, so of two entries with the same key only the earlier is ever
 * found.
 */
#include "dialogue/SerifCharaList.h"

QString SerifSpeakerKey(const QString& S)
{
    QString key;
    key.reserve(S.size());
    for (QChar c : S) {
        if (c == u' ' || c == u'\u3000')
            continue;
        // Only ASCII capitals change: "Ab C" gives "abc", while full-width letters stay as they
        // are.
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
        key += c;
    }
    return key;
}

bool TSerifCharaItem::IsMatch(const QString& S) const
{
    return SerifSpeakerKey(FName) == SerifSpeakerKey(S);
}

TSerifCharaItem* TSerifCharaList::AddChara(const QString& Name)
{
    TSerifCharaItem* item = AddNew();
    item->FName = Name;
    item->FKeyword = Name;
    return item;
}

int TSerifCharaList::indexOfKeyword(const QString& Keyword) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->IsMatch(Keyword))
            return i;
    return -1;
}
