/*
 * Holds the lyric telop document and its lines, and moves them between text and objects.
 * TMusicLyricTelop owns a base (lyric and frame size), the lines, a flat sequence of every line's
 * groups, a work list used while merging, and the styles and rows. It reads and writes "[Base]",
 * "[n]", "[Style_n]" and "[Row_n]" sections; each line's own section holds "{Base}", "{Group}" and
 * "{Sync}" blocks. UpdateFromLyrics matches new lyric text to the existing lines, re-analyses
 * changed lines into groups, characters and sync slots, and rebuilds the group sequence.
 * LayoutAndRender then places every line's characters for a frame size.
 */
#include "music/render/MusicLyricTelop.h"

#include "platform/Numeric.h"
#include "persistence/RegularFileRead.h"
#include "persistence/SectionFileManager.h"
#include "persistence/TextAutoDetect.h"
#include "persistence/TextFile.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Braces mark the blocks inside one line's section, so they are never taken for the
// square-bracketed sections of the document around them.
const QString LineLeft = QStringLiteral("{");
const QString LineRight = QStringLiteral("}");

void AppendBlock(QStringList& Dest, const QString& Left, const QString& Name, const QString& Right)
{
    Dest.append(Left + Name + Right);
}

} // namespace

// ---------------------------------------------------------------------------
// TMusicLyricTelopItem

TMusicLyricTelopItem::TMusicLyricTelopItem(QObject* parent)
    : TRTTIPersistentIni(parent),
      FGroups(std::make_unique<TMusicLyricTelopGroupList>()),
      FSyncs(std::make_unique<TMusicLyricTelopWordList>()),
      FSources(std::make_unique<TMusicLyricTelopSourceList>())
{
}

TMusicLyricTelopItem::~TMusicLyricTelopItem() = default;

double TMusicLyricTelopItem::StartSec() const
{
    // The first group gives the start and the last group gives the end, so list order is read as
    // time order; a line without groups spans 0 to 0.
    return FGroups->IsEmpty() ? 0 : FGroups->First()->StartSec();
}

double TMusicLyricTelopItem::EndSec() const
{
    return FGroups->IsEmpty() ? 0 : FGroups->Last()->EndSec();
}

double TMusicLyricTelopItem::Len() const
{
    return EndSec() - StartSec();
}

void TMusicLyricTelopItem::SetLen(double Value)
{
    if (FGroups->IsEmpty())
        return;
    // Every group gets the same span, starting where the first group starts: a first start of 2.0
    // with Value 3 gives each group 2.0 to 5.0.
    const double start = FGroups->First()->StartSec();
    for (TMusicLyricTelopGroupItem* group : *FGroups) {
        group->SetStartSec(start);
        group->SetEndSec(start + Value);
    }
}

void TMusicLyricTelopItem::LoadFromStrings(const QStringList& Src)
{
    TSectionFileManager sections;
    // These are the brace brackets that SaveToStrings writes around the three blocks.
    sections.SetBrackets(LineLeft, LineRight);
    sections.LoadFromStrings(Src);
    if (const QStringList* lines = sections.GetSection(QStringLiteral("Base")))
        DeserializeFromStrings(this, *lines);
    if (const QStringList* lines = sections.GetSection(QStringLiteral("Group")))
        FGroups->LoadFromStrings(*lines);
    if (const QStringList* lines = sections.GetSection(QStringLiteral("Sync")))
        FSyncs->LoadFromStrings(*lines);
}

void TMusicLyricTelopItem::SaveToStrings(QStringList& Dest)
{
    // Base, Group and Sync are written in this order, and LoadFromStrings looks each block up by
    // its name.
    AppendBlock(Dest, LineLeft, QStringLiteral("Base"), LineRight);
    SerializeToStrings(this, Dest);
    AppendBlock(Dest, LineLeft, QStringLiteral("Group"), LineRight);
    FGroups->SaveToStrings(Dest);
    AppendBlock(Dest, LineLeft, QStringLiteral("Sync"), LineRight);
    FSyncs->SaveToStrings(Dest);
}

void TMusicLyricTelopItem::AnalyzeLyricLine()
{
    FGroups->Clear();
    FSyncs->Clear();
    FSources->Parse(FLyric);
    // One group per piece, its display and ruby split into characters.
    for (int n = 0; n < FSources->Count(); ++n) {
        const TMusicLyricTelopSourceItem* piece = FSources->Items(n);
        TMusicLyricTelopGroupItem* group = FGroups->AddNew();
        group->SetLyricGroupIndex(n);
        group->SetSyncScale(1);
        // Each character becomes one word that carries its group n and its place k: a display of 2
        // characters and a ruby of 3 give lyric words 0 and 1 and ruby words 0 to 2, all in group
        // n.
        const auto split = [n](const QString& Text, TMusicLyricTelopWordList* Words, bool IsRubi) {
            int k = 0;
            for (const QString& ch : SplitLyricCharacters(Text)) {
                TMusicLyricTelopWordItem* word = Words->AddNew();
                word->SetText(ch);
                word->SetGroupIndex(n);
                word->SetIndexInGroup(k++);
                word->SetIsRubi(IsRubi);
            }
        };
        split(piece->Display, group->Lyrics(), false);
        if (piece->HasRubi)
            split(piece->Rubi, group->Rubis(), true);
    }
    // One sync slot per lyric character, linked to its group's first and
    // last slot; a group without lyric characters has no slot (-1).
    for (int n = 0; n < FGroups->Count(); ++n) {
        TMusicLyricTelopGroupItem* group = FGroups->GetGroups(n);
        group->SetStartSyncIndex(-1);
        group->SetEndSyncIndex(-1);
        // Slots are numbered across the whole line: groups with 2, 0 and 3 lyric characters get
        // slots 0–1, -1/-1 and 2–4.
        for (int k = 0; k < group->Lyrics()->Count(); ++k) {
            // This is the count before AddNew, so it is the index the new slot gets.
            const int slot = FSyncs->Count();
            TMusicLyricTelopWordItem* sync = FSyncs->AddNew();
            sync->SetGroupIndex(n);
            sync->SetIndexInGroup(k);
            if (group->StartSyncIndex() < 0)
                group->SetStartSyncIndex(slot);
            group->SetEndSyncIndex(slot);
        }
    }
}

void TMusicLyricTelopItem::LayoutAndRender(int AWidth, int AHeight, TMusicLyricTelopConfigStyleList* AStyles,
                                           TMusicLyricTelopConfigRowList* ARows)
{
    // FRows is kept for GetRowStyle. Every word is laid out before MakeLayout because LayoutWords
    // reads each word's width and height to place it.
    FRows = ARows;
    for (TMusicLyricTelopGroupItem* group : *FGroups) {
        for (TMusicLyricTelopWordList* words : {group->Lyrics(), group->Rubis()})
            for (TMusicLyricTelopWordItem* word : *words) {
                word->SetStyles(AStyles);
                word->LayoutAndRender();
            }
    }
    MakeLayout(AWidth, AHeight, ARows);
    FMakedBitmap = true;
}

TMusicLyricTelopConfigRow* TMusicLyricTelopItem::ViewRow(TMusicLyricTelopConfigRowList* ARows) const
{
    if (!ARows)
        return nullptr;
    if (ARows->IsEmpty())
        ARows->AddNew();
    // A row index outside the list falls back to row 0: index 5 with 2 rows gives row 0. An empty
    // list first gets one default row.
    return ARows->GetRows(FRowIndex >= 0 && FRowIndex < ARows->Count() ? FRowIndex : 0);
}

void TMusicLyricTelopItem::MakeLayout(int AWidth, int AHeight, TMusicLyricTelopConfigRowList* ARows)
{
    const TMusicLyricTelopConfigRow* row = ViewRow(ARows);
    if (!row)
        return;
    // The base line moves up by one row height for each FRow. With AHeight 1080, FRow 1 and
    // RowHeight 100, BaseY is 440 and LayoutWords sets the bottom to 440 + 540 = 980. The sum is
    // done in 64 bits and brought back to int through SaturateToInt.
    LayoutWords(0, platform::SaturateToInt(AHeight / 2 - qint64(FRow) * row->RowHeight()), AWidth, AHeight,
                TMusicLyricTelopAlign::mlaCenter);
}

void TMusicLyricTelopItem::LayoutWords(int BaseX, int BaseY, int AreaWidth, int AreaHeight, TMusicLyricTelopAlign Align)
{
    // The total width of the lyric characters of all groups sets the starting x. Width 1920 with a
    // total of 600, centred, starts at 960 − 300 = 660. Any Align other than right or centre
    // starts at the anchor itself.
    qint64 total = 0;
    for (const TMusicLyricTelopGroupItem* group : *FGroups)
        for (const TMusicLyricTelopWordItem* word : *group->Lyrics())
            total += word->Width();
    const qint64 anchor = qint64(BaseX) + AreaWidth / 2;
    qint64 x = anchor;
    if (Align == TMusicLyricTelopAlign::mlaRight)
        x = anchor - total;
    else if (Align == TMusicLyricTelopAlign::mlaCenter)
        x = anchor - total / 2;
    // Characters of different heights all stand on one bottom line, since each Y is the bottom
    // minus its own height.
    const qint64 bottom = qint64(BaseY) + AreaHeight / 2;
    for (TMusicLyricTelopGroupItem* group : *FGroups)
        for (TMusicLyricTelopWordItem* word : *group->Lyrics()) {
            word->SetX(platform::SaturateToInt(x));
            word->SetY(platform::SaturateToInt(bottom - word->Height()));
            x += word->Width();
        }
    // Each group's ruby centred over its lyric characters, standing on them.
    for (TMusicLyricTelopGroupItem* group : *FGroups) {
        const TMusicLyricTelopWordList& lyrics = *group->Lyrics();
        const TMusicLyricTelopWordList& rubis = *group->Rubis();
        if (lyrics.IsEmpty() || rubis.IsEmpty())
            continue;
        // Ruby spans the group's lyric characters from the first left edge to the last right edge.
        // Lyrics from 660 to 760 with ruby 60 wide start the ruby at 710 − 30 = 680, standing on
        // the first lyric character's top.
        const qint64 left = lyrics.First()->X();
        const qint64 right = qint64(lyrics.Last()->X()) + lyrics.Last()->Width();
        qint64 width = 0;
        for (const TMusicLyricTelopWordItem* word : rubis)
            width += word->Width();
        qint64 rx = (left + right) / 2 - width / 2;
        const int y = platform::SaturateToInt(qint64(lyrics.First()->Y()) - rubis.First()->Height());
        for (TMusicLyricTelopWordItem* word : rubis) {
            word->SetX(platform::SaturateToInt(rx));
            word->SetY(y);
            rx += word->Width();
        }
    }
}

bool TMusicLyricTelopItem::IsView(double Sec, TMusicLyricTelopConfigRowList* ARows)
{
    const TMusicLyricTelopConfigRow* row = ViewRow(ARows);
    // The line shows inclusively from StartSec − StartOffset to EndSec + EndOffset: groups from 10
    // to 12 s with offsets 0.5 and 1 show from 9.5 to 13.0 s. ViewRow can add a row to an empty
    // ARows.
    return row && Sec >= StartSec() - row->StartOffset() && Sec <= EndSec() + row->EndOffset();
}

TMusicLyricTelopConfigRow* TMusicLyricTelopItem::GetRowStyle() const
{
    // Unlike ViewRow, an index out of range gives null rather than row 0. FRows is null until
    // LayoutAndRender has stored it.
    if (!FRows || FRowIndex < 0 || FRowIndex >= FRows->Count())
        return nullptr;
    return FRows->GetRows(FRowIndex);
}

void TMusicLyricTelopItem::MoveSec(double Sec)
{
    if (FGroups->IsEmpty())
        return;
    // A backward move is limited by the earliest group start: earliest 1.5 with Sec −3 moves by
    // −1.5. A line whose earliest start is at or below 0 does not move back at all.
    if (Sec < 0) {
        double earliest = FGroups->First()->StartSec();
        for (const TMusicLyricTelopGroupItem* group : *FGroups)
            earliest = std::min(earliest, group->StartSec());
        // Never before 0 s; a line already there does not move earlier.
        Sec = std::max(Sec, -std::max(earliest, 0.0));
    }
    for (TMusicLyricTelopGroupItem* group : *FGroups) {
        group->SetStartSec(group->StartSec() + Sec);
        group->SetEndSec(group->EndSec() + Sec);
        group->UpdateTime();
    }
}

void TMusicLyricTelopItem::ApplySyncTimeToGroupsAndWords()
{
    const auto apply = [this](TMusicLyricTelopGroupItem* Group, TMusicLyricTelopWordList* Words) {
        const int first = Group->StartSyncIndex();
        const int last = Group->EndSyncIndex();
        // Slot numbers come from the file: ones the line lacks time nothing.
        if (first < 0 || last < 0 || first >= FSyncs->Count() || last >= FSyncs->Count() || Words->IsEmpty())
            return;
        // A group's words share the span from its first slot's StartSec to its last slot's EndSec.
        // Ruby words get the same span as the lyric characters of their group.
        SpreadTimeOverWords(*Words, FSyncs->GetWords(first)->StartSec(), FSyncs->GetWords(last)->EndSec());
    };
    for (TMusicLyricTelopGroupItem* group : *FGroups)
        apply(group, group->Lyrics());
    for (TMusicLyricTelopGroupItem* group : *FGroups)
        apply(group, group->Rubis());
}

// ---------------------------------------------------------------------------
// TMusicLyricTelopList

void TMusicLyricTelopList::BuildLyricOccur()
{
    // Occurrences are counted on case-folded text: lines "La", "Oh" and "la" get 0, 0 and 1.
    // operator[] starts each new text at 0.
    QHash<QString, int> seen;
    for (TMusicLyricTelopItem* line : *this) {
        int& count = seen[line->Lyric().toCaseFolded()];
        line->SetOccur(count++);
    }
}

int TMusicLyricTelopList::IndexOfLyric(const QString& Text) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetLines(i)->Lyric() == Text)
            return i;
    return -1;
}

int TMusicLyricTelopList::IndexOfLyricOccur(const QString& Text, int Occur) const
{
    // Matching on both the exact text and the occurrence number tells a repeated line apart from
    // its earlier copies.
    for (int i = 0; i < Count(); ++i)
        if (GetLines(i)->Occur() == Occur && GetLines(i)->Lyric() == Text)
            return i;
    return -1;
}

void TMusicLyricTelopList::SetLyrics(const QStringList& Lyrics)
{
    Clear();
    for (const QString& text : Lyrics)
        AddNew()->SetLyric(text);
}

// ---------------------------------------------------------------------------
// TMusicLyricTelop

TMusicLyricTelop::TMusicLyricTelop(QObject* parent)
    : TRTTIPersistentIni(parent),
      FBase(std::make_unique<TMusicLyricTelopBase>()),
      FLines(std::make_unique<TMusicLyricTelopList>()),
      FSyncs(std::make_unique<TMusicLyricTelopGroupListEx>()),
      FLyricWorks(std::make_unique<TMusicLyricTelopList>()),
      FStyles(std::make_unique<TMusicLyricTelopConfigStyleList>()),
      FRows(std::make_unique<TMusicLyricTelopConfigRowList>())
{
}

TMusicLyricTelop::~TMusicLyricTelop() = default;

double TMusicLyricTelop::MaxSec() const
{
    // The latest group end is taken over all lines, then the first row's EndOffset and one second
    // are added: 180.0 with 0.5 gives 181.5, and an empty document gives 1.0.
    double last = 0;
    for (const TMusicLyricTelopItem* line : *FLines)
        for (const TMusicLyricTelopGroupItem* group : *line->Groups())
            last = std::max(last, group->EndSec());
    if (!FRows->IsEmpty())
        last += FRows->First()->EndOffset();
    return last + 1.0;
}

void TMusicLyricTelop::Clear()
{
    // The group sequence is emptied before the lines its pointers lead into are freed. The base is
    // left for ResetBase.
    FSyncs->Clear();
    FRows->Clear();
    FLines->Clear();
    FLyricWorks->Clear();
    FStyles->Clear();
}

void TMusicLyricTelop::ResetBase()
{
    // A document read from a file, or found missing, never keeps the lyric
    // of the document shown before. The object stays: pages hold it.
    FBase->SetLyric(QString());
    FBase->SetWidth(1920);
    FBase->SetHeight(1080);
}

namespace {

// A document written by SaveToStrings holds a "[Base]" section and a style
// and a row; an empty file is an empty document. Text without any of these
// headers (random bytes that only decode as text) is no document.
bool IsLyricTelopText(const QStringList& Lines)
{
    bool blank = true;
    for (const QString& raw : Lines) {
        // Blank lines are skipped, and every remaining line is checked for one of the known
        // headers; a text of blank lines only counts as an empty document.
        const QStringView line = TrimmedControls(raw);
        if (line.isEmpty())
            continue;
        blank = false;
        if (line == u"[Base]" || line == u"[0]" || line == u"[Style_0]" || line == u"[Row_0]")
            return true;
    }
    return blank;
}

} // namespace

bool TMusicLyricTelop::LoadFromFile()
{
    // The reset comes before the file checks, so a missing file still leaves an empty document
    // with the default base.
    Clear();
    ResetBase();
    const QFileInfo info(Filename());
    // An empty name, a missing file or a folder answers false without raising; only text that is
    // present but not a document raises.
    if (Filename().isEmpty() || !info.exists() || info.isDir())
        return false;
    const QStringList lines = SplitTextLines(LoadTextFileAutoDetect(Filename(), MaxSettingsFileBytes));
    if (!IsLyricTelopText(lines))
        throw EInOutError(
            QStringLiteral("「%1」は歌詞テロップのデータとして読めません（知っている見出しがひとつもありません）。")
                .arg(Filename())
                .toStdString());
    LoadFromStrings(&lines);
    return true;
}

void TMusicLyricTelop::LoadFromStrings(const QStringList* Src)
{
    Clear();
    ResetBase();
    if (!Src)
        return;
    TSectionFileManager sections;
    sections.LoadFromStrings(*Src);
    if (const QStringList* lines = sections.GetSection(QStringLiteral("Base")))
        FBase->DeserializeFromStrings(FBase.get(), *lines);
    // Every block needs a header of its own, so the section count bounds each
    // numbered list; the names are looked up through the manager's hash.
    const int blocks = sections.SectionCount();
    // Each numbered list stops at its first gap: sections [0], [1] and [3] load two lines, and [3]
    // is ignored. Styles and rows are read the same way.
    for (int i = 0; i < blocks; ++i) {
        const QStringList* lines = sections.GetSection(QString::number(i));
        if (!lines)
            break;
        FLines->AddNew()->LoadFromStrings(*lines);
    }
    for (int i = 0; i < blocks; ++i) {
        const QStringList* lines = sections.GetSection(QStringLiteral("Style_") + QString::number(i));
        if (!lines)
            break;
        TMusicLyricTelopConfigStyle* style = FStyles->AddNew();
        style->DeserializeFromStrings(style, *lines);
    }
    for (int i = 0; i < blocks; ++i) {
        const QStringList* lines = sections.GetSection(QStringLiteral("Row_") + QString::number(i));
        if (!lines)
            break;
        TMusicLyricTelopConfigRow* row = FRows->AddNew();
        row->DeserializeFromStrings(row, *lines);
    }
    // After loading from a non-null list, at least one style and one row are present.
    if (FStyles->IsEmpty())
        FStyles->AddNew();
    if (FRows->IsEmpty())
        FRows->AddNew();
}

bool TMusicLyricTelop::SaveToFile(TReplaceCheck* Check)
{
    QStringList lines;
    SaveToStrings(lines);
    SaveStringsUtf8Bom(lines, Filename(), Check);
    return true;
}

void TMusicLyricTelop::AssignWithBase(const TMusicLyricTelop& Source)
{
    // The copy goes through the text form, so the result shares no items with Source; the file
    // name is taken over last.
    if (&Source == this)
        return;
    QStringList lines;
    Source.SaveToStrings(lines);
    LoadFromStrings(&lines);
    SetFilename(Source.Filename());
}

void TMusicLyricTelop::SaveToStrings(QStringList& Dest) const
{
    // Document sections use square brackets, while the sections inside each line use braces.
    const QString left = QStringLiteral("[");
    const QString right = QStringLiteral("]");
    AppendBlock(Dest, left, QStringLiteral("Base"), right);
    FBase->SerializeToStrings(FBase.get(), Dest);
    for (int i = 0; i < FLines->Count(); ++i) {
        AppendBlock(Dest, left, QString::number(i), right);
        FLines->GetLines(i)->SaveToStrings(Dest);
    }
    for (int i = 0; i < FStyles->Count(); ++i) {
        AppendBlock(Dest, left, QStringLiteral("Style_") + QString::number(i), right);
        TMusicLyricTelopConfigStyle* style = FStyles->GetStyles(i);
        style->SerializeToStrings(style, Dest);
    }
    for (int i = 0; i < FRows->Count(); ++i) {
        AppendBlock(Dest, left, QStringLiteral("Row_") + QString::number(i), right);
        TMusicLyricTelopConfigRow* row = FRows->GetRows(i);
        row->SerializeToStrings(row, Dest);
    }
}

void TMusicLyricTelop::UpdateFromLyrics(const QStringList& Lyrics)
{
    // Both lists get fresh occurrence numbers before matching. With lines A, B, C and lyrics A, C,
    // D: A stays, C is swapped into place 1, D is inserted at place 2 giving A, C, D, B, and B is
    // then cut off.
    FLyricWorks->SetLyrics(Lyrics);
    FLines->BuildLyricOccur();
    FLyricWorks->BuildLyricOccur();
    for (int p = 0; p < FLyricWorks->Count(); ++p) {
        const TMusicLyricTelopItem* work = FLyricWorks->GetLines(p);
        if (p < FLines->Count() && FLines->GetLines(p)->Lyric() == work->Lyric()
            && FLines->GetLines(p)->Occur() == work->Occur()) {
            FLines->GetLines(p)->SetLyricUpdate(false);
            continue;
        }
        const int found = FLines->IndexOfLyricOccur(work->Lyric(), work->Occur());
        if (found >= 0) {
            FLines->Exchange(found, p);
            FLines->GetLines(p)->SetLyricUpdate(false);
        } else {
            TMusicLyricTelopItem* line = FLines->InsertNew(p);
            line->SetLyric(work->Lyric());
            line->SetOccur(work->Occur());
            line->SetLyricUpdate(true);
        }
    }
    // The group sequence points into lines about to be freed.
    FSyncs->Clear();
    while (FLines->Count() > FLyricWorks->Count())
        FLines->Delete(FLines->Count() - 1);
    // A matched line keeps its groups and sync times. Only inserted lines and lines without groups
    // are analysed anew, which rebuilds their groups and slots.
    for (TMusicLyricTelopItem* line : *FLines)
        if (line->LyricUpdate() || line->Groups()->IsEmpty())
            line->AnalyzeLyricLine();
    // The flat sequence lists the groups in line order and then in group order.
    for (TMusicLyricTelopItem* line : *FLines)
        for (TMusicLyricTelopGroupItem* group : *line->Groups())
            FSyncs->Add(group);
}

void TMusicLyricTelop::UpdateTime()
{
    // This works only on the flat sequence, which only UpdateFromLyrics fills; after a load it is
    // empty, so nothing is updated until then.
    for (TMusicLyricTelopGroupItem* group : *FSyncs)
        group->UpdateTime();
}

void TMusicLyricTelop::LayoutAndRender(int AWidth, int AHeight)
{
    // Every line shares the document's styles and rows.
    for (TMusicLyricTelopItem* line : *FLines)
        line->LayoutAndRender(AWidth, AHeight, FStyles.get(), FRows.get());
}

void TMusicLyricTelop::MakeLyricBitmap(int AWidth, int AHeight)
{
    // Lines are drawn as they come into view; nothing is drawn ahead.
    Q_UNUSED(AWidth);
    Q_UNUSED(AHeight);
}

void TMusicLyricTelop::ResetLyricBitmap()
{
    // This clears the flag that each line's LayoutAndRender sets.
    for (TMusicLyricTelopItem* line : *FLines)
        line->SetMakedBitmap(false);
}
