/*
 * Writes tempo items as settings text and gives tempo points their times. SerializeToStrings puts
 * the 64-bit Delta line in front of the lines the base class writes. AppendFieldsText writes the
 * same four lines straight from the fields, but only when the published properties are exactly
 * these. AddTempo times each new point from the one added before it, and DeltaToSec times a tick
 * from the last point at or before it.
 */
#include "music/song/SongTempoList.h"

#include "music/song/SongTextOut.h"

#include "persistence/IniValueCodec.h"
#include "persistence/PublishedProperties.h"
#include "persistence/TextFile.h"

void TSongTempoItem::SerializeToStrings(QObject* Instance, QStringList& Dest)
{
    // Dest may already hold other lines, so Delta is inserted where this item's own lines begin.
    const qsizetype at = Dest.size();
    TRTTIPersistentIni::SerializeToStrings(Instance, Dest);
    if (auto* tempo = qobject_cast<TSongTempoItem*>(Instance))
        Dest.insert(at, QStringLiteral("Delta=") + QString::number(tempo->FDelta));
}

template <class Out>
void TSongTempoItem::AppendFieldsText(Out& Text)
{
    // Written straight from the fields only while the published properties
    // are exactly these (checked once).
    static const bool plain = PublishesExactly(&staticMetaObject, {u"Delta", u"Tempo", u"Sec", u"Index"});
    // A subclass, or a changed set of properties, falls back to the generic lines joined into one
    // text.
    if (!plain || metaObject() != &staticMetaObject) {
        QStringList lines;
        SerializeToStrings(this, lines);
        songtext::Append(Text, JoinTextLines(lines));
        return;
    }
    songtext::AppendAscii(Text, QLatin1StringView("Delta="));
    songtext::AppendInteger(Text, FDelta);
    songtext::AppendAscii(Text, QLatin1StringView("\r\nTempo="));
    songtext::AppendFloat(Text, FTempo);
    songtext::AppendAscii(Text, QLatin1StringView("\r\nSec="));
    songtext::AppendFloat(Text, FSec);
    songtext::AppendAscii(Text, QLatin1StringView("\r\nIndex="));
    songtext::AppendInteger(Text, FIndex);
    songtext::AppendAscii(Text, QLatin1StringView("\r\n"));
}

void TSongTempoItem::AppendSettingsText(QString& Text)
{
    AppendFieldsText(Text);
}

void TSongTempoItem::AppendSettingsText(QByteArray& Utf8)
{
    AppendFieldsText(Utf8);
}

void TSongTempoList::AddTempo(qint64 Delta, double Tempo, int Division)
{
    auto point = std::make_unique<TSongTempoItem>();
    point->SetDelta(Delta);
    point->SetTempo(Tempo);
    // With Division 480, a first point at tick 960 gets 960 / 480 * 0.5 = 1 second.
    if (Count() == 0) {
        point->SetSec(SongSecBeforeTempo(Delta, Division));
    } else {
        const TSongTempoItem* prev = Last();
        point->SetSec(SongSecFromTempo(prev->Delta(), prev->Sec(), prev->Tempo(), Delta, Division));
    }
    Add(point.get());
    point.release();
}

double TSongTempoList::DeltaToSec(qint64 Delta, int Division) const
{
    const TSongTempoItem* passed = nullptr;
    for (const TSongTempoItem* point : *this) {
        // The points are in tick order, so the walk stops at the first point past Delta.
        if (point->Delta() > Delta)
            break;
        passed = point;
    }
    if (!passed)
        return SongSecBeforeTempo(Delta, Division);
    return SongSecFromTempo(passed->Delta(), passed->Sec(), passed->Tempo(), Delta, Division);
}
