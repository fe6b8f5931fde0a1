#include "host/AliasObject.h"

#include "host/AliasFilters.h"

#include <QRegularExpression>

#include <stdexcept>
#include <string>

// ---------------------------------------------------------------------------
// Positions

TAliasManagerPositionItem* TAliasManagerPositionList::Positions(qsizetype Index) const
{
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
    return FItems[std::size_t(Index)].get();
}

TAliasManagerPositionItem* TAliasManagerPositionList::AddNew()
{
    FItems.push_back(std::make_unique<TAliasManagerPositionItem>());
    return FItems.back().get();
}

QString TAliasManagerPositionList::SerializeToText() const
{
    QStringList lines;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        lines << QStringLiteral("[%1]").arg(i);
        FItems[i]->SerializeToStrings(FItems[i].get(), lines);
    }
    return lines.join(QStringLiteral("\r\n"));
}

void TAliasManagerPositionList::DeserializeFromText(const QString& Text)
{
    Clear();
    TAliasManagerPositionItem* item = nullptr;
    QStringList block;
    const auto flush = [&] {
        if (item)
            item->DeserializeFromStrings(item, block);
        block.clear();
    };
    for (const QString& line : Text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            flush();
            item = AddNew();
        } else if (item) {
            block << line;
        }
    }
    flush();
}

// ---------------------------------------------------------------------------
// Filters

void TAliasManagerFilterItem::SaveToAlias(TAliasStringList& Strings)
{
    Strings.AddSectionFilter();
}

// ---------------------------------------------------------------------------
// Objects

TAliasManagerObjectItem::TAliasManagerObjectItem(QObject* parent) : TRTTIPersistentIni(parent) {}

TAliasManagerObjectItem::~TAliasManagerObjectItem()
{
    qDeleteAll(FFilters);
}

QString TAliasManagerObjectItem::PositionStr() const
{
    return FPositions.SerializeToText();
}

void TAliasManagerObjectItem::SetPositionStr(const QString& Value)
{
    FPositions.DeserializeFromText(Value);
}

void TAliasManagerObjectItem::SaveToAlias(TAliasStringList& Strings)
{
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

QString TAliasManagerObjectItem::ReplaceLineBreaks(const QString& Text)
{
    return ReplaceAliasLineBreaks(Text);
}
