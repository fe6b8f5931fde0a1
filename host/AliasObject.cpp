/*
 * Writes an alias object as its header, then its kind's own sections, then its filter sections.
 * The object owns its positions through a unique_ptr. Its filters are raw pointers in a QList,
 * freed in the destructor or by DeleteFilter. Each filter writes only its section header here;
 * derived kinds add their own lines after it.
 */
#include "host/AliasObject.h"

#include "host/AliasFilters.h"

// ---------------------------------------------------------------------------
// Filters

void TAliasManagerFilterItem::SaveToAlias(TAliasStringList& Strings)
{
    // Only the section header; each filter kind calls this first and then adds its own lines.
    Strings.AddSectionFilter();
}

// ---------------------------------------------------------------------------
// Objects

TAliasManagerObjectItem::TAliasManagerObjectItem(QObject* parent)
    : TRTTIPersistentIni(parent), FPositions(std::make_unique<TAliasManagerPositionList>())
{
}

TAliasManagerObjectItem::~TAliasManagerObjectItem()
{
    // Frees the filters the object owns.
    qDeleteAll(FFilters);
}

QString TAliasManagerObjectItem::PositionStr() const
{
    return FPositions->SerializeToText();
}

void TAliasManagerObjectItem::SetPositionStr(const QString& Value)
{
    FPositions->DeserializeFromText(Value);
}

void TAliasManagerObjectItem::SaveToAlias(TAliasStringList& Strings)
{
    // The header must come first; the own sections and filters follow under it.
    Strings.AddObject(*this);
    SaveSectionsToAlias(Strings);
    // By index: the own sections may have appended filters.
    for (qsizetype i = 0; i < FFilters.size(); ++i)
        FFilters[i]->SaveToAlias(Strings);
}

template <class T> T* TAliasManagerObjectItem::AddFilter()
{
    auto filter = std::make_unique<T>();
    FFilters.append(filter.get());
    // The unique_ptr frees the filter if append throws; ownership passes to the list only once the
    // pointer is stored.
    return filter.release();
}

TAliasManagerFilterEyeSyncBlink* TAliasManagerObjectItem::AddEyeSyncBlink() { return AddFilter<TAliasManagerFilterEyeSyncBlink>(); }
TAliasManagerFilterLipSyncTalk* TAliasManagerObjectItem::AddLipSyncTalk() { return AddFilter<TAliasManagerFilterLipSyncTalk>(); }
TAliasManagerFilterLipSyncSong* TAliasManagerObjectItem::AddLipSyncSong() { return AddFilter<TAliasManagerFilterLipSyncSong>(); }
TAliasManagerFilterFace* TAliasManagerObjectItem::AddFace() { return AddFilter<TAliasManagerFilterFace>(); }
TAliasManagerFilterPSDAnime* TAliasManagerObjectItem::AddPSDAnime() { return AddFilter<TAliasManagerFilterPSDAnime>(); }
TAliasManagerFilterPsd* TAliasManagerObjectItem::AddPSD() { return AddFilter<TAliasManagerFilterPsd>(); }
TAliasManagerFilterPianoRoll* TAliasManagerObjectItem::AddPianoRoll() { return AddFilter<TAliasManagerFilterPianoRoll>(); }
TAliasManagerFilterLyricTelop* TAliasManagerObjectItem::AddLyricTelop() { return AddFilter<TAliasManagerFilterLyricTelop>(); }

void TAliasManagerObjectItem::DeleteFilter(TAliasManagerFilterItem* Filter)
{
    // removeOne returns false for a filter this object does not hold, so no foreign pointer is
    // deleted; only the first matching entry goes.
    if (FFilters.removeOne(Filter))
        delete Filter;
}

QString TAliasManagerObjectItem::ReplaceLineBreaks(const QString& Text)
{
    return ReplaceAliasLineBreaks(Text);
}
