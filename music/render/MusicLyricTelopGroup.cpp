/*
 * Word groups collect lyric characters, ruby characters and sync slots, and are timed in one of
 * two ways. UpdateTime spreads the group's own span evenly over its characters. ApplySyncTo takes
 * the span from the group's first and last sync slot, then copies slot times one-to-one or spreads
 * the span. The group list reads and writes the group level of the document text as round-bracket
 * blocks Base_n, Lyric_n, Rubi_n and Sync_n for each group n.
 */
#include "music/render/MusicLyricTelopGroup.h"

#include "persistence/SectionFileManager.h"

TMusicLyricTelopGroupItem::TMusicLyricTelopGroupItem(QObject* parent)
    : TRTTIPersistentIni(parent),
      FLyrics(std::make_unique<TMusicLyricTelopWordList>()),
      FRubis(std::make_unique<TMusicLyricTelopWordList>()),
      FSyncs(std::make_unique<TMusicLyricTelopWordList>())
{
}

TMusicLyricTelopGroupItem::~TMusicLyricTelopGroupItem() = default;

// The group's text is its lyric characters' texts joined in order; it is empty when there are
// none.
QString TMusicLyricTelopGroupItem::Lyric() const
{
    QString text;
    for (const TMusicLyricTelopWordItem* word : *FLyrics)
        text += word->Text();
    return text;
}

// Even split: 3 words over 1.0 to 2.5 s give a step of 0.5 and spans 1.0-1.5, 1.5-2.0 and 2.0-2.5;
// each word ends where the next begins.
void SpreadTimeOverWords(TMusicLyricTelopWordList& Words, double Start, double End)
{
    const int n = Words.Count();
    if (n == 0)
        return;
    const double step = (End - Start) / n;
    for (int k = 0; k < n; ++k) {
        TMusicLyricTelopWordItem* word = Words.GetWords(k);
        word->SetStartSec(Start + k * step);
        word->SetEndSec(Start + (k + 1) * step);
    }
}

void TMusicLyricTelopGroupItem::UpdateTime()
{
    // Without lyric characters there is nothing to time, and the ruby keeps
    // its times as well.
    if (FLyrics->Count() == 0)
        return;
    SpreadTimeOverWords(*FLyrics, FStartSec, FEndSec);
    // The ruby gets the same span as the lyric, divided by its own character count.
    SpreadTimeOverWords(*FRubis, FStartSec, FEndSec);
}

void TMusicLyricTelopGroupItem::AddSyncNote(double StartSec, double EndSec)
{
    // Slots are appended in call order, and ApplySyncTo reads the first as the start and the last
    // as the end.
    FSynced = true;
    TMusicLyricTelopWordItem* span = FSyncs->AddNew();
    span->SetStartSec(StartSec);
    span->SetEndSec(EndSec);
}

void TMusicLyricTelopGroupItem::ApplySyncTo(TMusicLyricTelopWordList* Words)
{
    if (Words->Count() == 0 || FSyncs->Count() == 0)
        return;
    // The span is replaced even when neither branch below runs, e.g. when counts differ and the
    // slots give zero or negative length.
    FStartSec = FSyncs->First()->StartSec();
    FEndSec = FSyncs->Last()->EndSec();
    if (FSyncs->Count() == Words->Count()) {
        for (int k = 0; k < Words->Count(); ++k) {
            Words->GetWords(k)->SetStartSec(FSyncs->GetWords(k)->StartSec());
            Words->GetWords(k)->SetEndSec(FSyncs->GetWords(k)->EndSec());
        }
    } else if (FEndSec - FStartSec > 0) {
        SpreadTimeOverWords(*Words, FStartSec, FEndSec);
    }
}

void TMusicLyricTelopGroupItem::ApplySyncToLyricTiming() { ApplySyncTo(FLyrics.get()); }

void TMusicLyricTelopGroupItem::ApplySyncToRubiTiming() { ApplySyncTo(FRubis.get()); }

namespace {

const QString GroupLeft = QStringLiteral("(");
const QString GroupRight = QStringLiteral(")");

QString BlockName(const char* Prefix, int Index) { return QLatin1String(Prefix) + QString::number(Index); }

} // namespace

void TMusicLyricTelopGroupList::LoadFromStrings(const QStringList& Src)
{
    Clear();
    TSectionFileManager sections;
    sections.SetBrackets(GroupLeft, GroupRight);
    sections.LoadFromStrings(Src);
    // Every group needs sections of its own, so their count bounds the loop.
    for (int n = 0; n < sections.SectionCount(); ++n) {
        const QStringList* lines = sections.GetSection(BlockName("Lyric_", n));
        // A missing block stops loading. A group is added before its later blocks are read, so a
        // group lacking Rubi_n stays with only its lyric characters.
        if (!lines)
            break;
        TMusicLyricTelopGroupItem* group = AddNew();
        group->Lyrics()->LoadFromStrings(*lines);
        if (!(lines = sections.GetSection(BlockName("Rubi_", n))))
            break;
        group->Rubis()->LoadFromStrings(*lines);
        if (!(lines = sections.GetSection(BlockName("Sync_", n))))
            break;
        group->Syncs()->LoadFromStrings(*lines);
        if (!(lines = sections.GetSection(BlockName("Base_", n))))
            break;
        group->DeserializeFromStrings(group, *lines);
    }
}

void TMusicLyricTelopGroupList::SaveToStrings(QStringList& Dest)
{
    // Blocks are looked up by name on loading, so this write order is not needed for reading back.
    const auto header = [&](const char* Prefix, int n) { Dest.append(GroupLeft + BlockName(Prefix, n) + GroupRight); };
    for (int n = 0; n < Count(); ++n) {
        TMusicLyricTelopGroupItem* group = GetGroups(n);
        header("Base_", n);
        group->SerializeToStrings(group, Dest);
        header("Lyric_", n);
        group->Lyrics()->SaveToStrings(Dest);
        header("Rubi_", n);
        group->Rubis()->SaveToStrings(Dest);
        header("Sync_", n);
        group->Syncs()->SaveToStrings(Dest);
    }
}
