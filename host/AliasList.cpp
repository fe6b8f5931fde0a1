/*
 * Reads object alias text into TALiasItem objects and writes it back, and places those objects in
 * the host or removes them. LoadFromAlias walks the lines with two pieces of state: the current
 * object and the current section. Layer, frame and group lines are parsed; every other line is
 * kept as raw text. SaveToStrings numbers objects and sections by position. TAliasControl hands
 * the whole list text to the host through Send. Its Clear removes objects at each item's layer
 * plus the offset remembered by the last Send.
 */
#include "host/AliasList.h"

#include "host/HostEdit.h"
#include "persistence/AppFolder.h"
#include "persistence/TextAutoDetect.h"
#include "persistence/TextFile.h"
#include "platform/DebugOutput.h"

#include <limits>

namespace {

// A decimal integer (optional sign); 0 when the text is not one or does not
// fit 32 bits.
int DecimalOrZero(const QString& Text)
{
    bool ok = false;
    // Base-10 toInt clears ok on non-digits or 32-bit overflow, so "12" gives 12 while "abc" and
    // "3000000000" both give 0.
    const int value = Text.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

// ---------------------------------------------------------------------------
// TAliasFrameList

int TAliasFrameList::StartFrame() const
{
    // For "10,40,90" this gives 10 and EndFrame gives 90.
    return IsEmpty() ? 0 : First()->Frame();
}

int TAliasFrameList::EndFrame() const
{
    return IsEmpty() ? 0 : Last()->Frame();
}

void TAliasFrameList::LoadFromValue(const QString& Value)
{
    // Emptied first so a load replaces the frames rather than appending to them.
    Clear();
    for (const QString& part : Value.split(u',')) {
        const QString number = TrimControls(part);
        // For "10, ,20" the blank middle part is skipped, leaving the two frames 10 and 20.
        if (number.isEmpty())
            continue;
        // A non-numeric part still adds an entry (frame 0), so the count of positions is kept.
        AddNew()->SetFrame(DecimalOrZero(number));
    }
}

QString TAliasFrameList::SaveToValue() const
{
    QStringList parts;
    for (const TAliasFrameItem* item : *this)
        parts << QString::number(item->Frame());
    // An empty list gives an empty string; SaveToStrings leaves the frame line out in that case.
    return parts.join(u',');
}

// ---------------------------------------------------------------------------
// TAliasSectionItem

QString TAliasSectionItem::ParamStr() const
{
    return JoinTextLines(FParams);
}

void TAliasSectionItem::SetParamStr(const QString& Value)
{
    FParams = SplitTextLines(Value);
}

// ---------------------------------------------------------------------------
// TALiasItem

QString TALiasItem::FrameStr()
{
    return FFrames.SerializeToText();
}

void TALiasItem::SetFrameStr(const QString& Value)
{
    FFrames.DeserializeFromText(Value);
}

QString TALiasItem::SectionStr()
{
    return FSections.SerializeToText();
}

void TALiasItem::SetSectionStr(const QString& Value)
{
    FSections.DeserializeFromText(Value);
}

QString TALiasItem::HeaderStr() const
{
    return JoinTextLines(FHeaders);
}

void TALiasItem::SetHeaderStr(const QString& Value)
{
    FHeaders = SplitTextLines(Value);
}

void TALiasItem::SaveToStrings(QStringList* Strings, int Index) const
{
    if (!Strings)
        return;
    // Order is "[Index]", layer, frame if any, group if not 0, raw header lines, then "[Index.k]"
    // plus raw lines for each section k from 0.
    Strings->append(QStringLiteral("[%1]").arg(Index));
    Strings->append(QStringLiteral("layer=%1").arg(FLayer));
    if (!FFrames.IsEmpty())
        Strings->append(QStringLiteral("frame=") + FFrames.SaveToValue());
    // Group 0 is omitted; reading it back leaves the default 0, so the value survives a round
    // trip.
    if (FGroup != 0)
        Strings->append(QStringLiteral("group=%1").arg(FGroup));
    Strings->append(FHeaders);
    for (int k = 0; k < FSections.Count(); ++k) {
        Strings->append(QStringLiteral("[%1.%2]").arg(Index).arg(k));
        Strings->append(FSections.Items(k)->Params());
    }
}

void TALiasItem::SaveToAlias(const QString& FileName) const
{
    QStringList lines;
    // The item is written alone, so it is numbered 0 whatever its place in a list.
    SaveToStrings(&lines, 0);
    SaveStringsUtf8Bom(lines, FileName);
}

// ---------------------------------------------------------------------------
// TALiasList

TALiasList::TALiasList()
    : FTempFileName(GetAppFilePath(QStringLiteral("Temp"), TempAliasFileName))
{
}

void TALiasList::LoadFromAlias(const QString& FileName)
{
    Clear();
    const QStringList lines = SplitTextLines(LoadTextFileAutoDetect(FileName));

    TALiasItem* item = nullptr;
    // While a section is open, every following non-empty line belongs to it until the next bracket
    // header.
    TAliasSectionItem* section = nullptr;
    for (const QString& raw : lines) {
        const QString line = TrimControls(raw);
        if (line.isEmpty())
            continue;
        // The size check keeps a lone "[" from being read as a header and sliced below.
        if (line.startsWith(u'[') && line.endsWith(u']') && line.size() >= 2) {
            const QString h = line.mid(1, line.size() - 2);
            bool opensObject;
            // "[Object]" and "[3]" open an object; "[Object.2]" and "[3.1]" open a section, since
            // any header with a dot does.
            if (h.compare(QLatin1String("Object"), Qt::CaseInsensitive) == 0)
                opensObject = true;
            else if (h.left(7).compare(QLatin1String("Object."), Qt::CaseInsensitive) == 0)
                opensObject = false;
            else
                opensObject = !h.contains(u'.');
            if (opensObject) {
                item = AddNew();
                section = nullptr;
            } else if (item) {
                section = item->Sections().AddNew();
            }
            continue;
        }
        if (!item)
            continue;
        if (section) {
            // The raw line is stored untrimmed so indentation and spacing survive; blank lines
            // were already dropped above.
            section->Params().append(raw);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // A line without "=" gets an empty key, matches none of the keys and lands in the header
        // lines.
        const QString key = eq < 0 ? QString() : TrimControls(line.left(eq));
        const QString value = eq < 0 ? QString() : TrimControls(line.mid(eq + 1));
        if (key.compare(QLatin1String("layer"), Qt::CaseInsensitive) == 0)
            item->SetLayer(DecimalOrZero(value));
        else if (key.compare(QLatin1String("group"), Qt::CaseInsensitive) == 0)
            item->SetGroup(DecimalOrZero(value));
        else if (key.compare(QLatin1String("frame"), Qt::CaseInsensitive) == 0)
            item->Frames().LoadFromValue(value);
        else
            // Kept as it stands and written back in the header: turned into a
            // section it would lack an effect name and shift the numbering.
            item->Headers().append(raw);
    }
}

void TALiasList::SaveToAliasStrings(QStringList& Strings) const
{
    // Cleared first, then each item is numbered by its index, 0 upward.
    Strings.clear();
    for (int i = 0; i < Count(); ++i)
        Items(i)->SaveToStrings(&Strings, i);
}

void TALiasList::SaveToAlias(const QString& FileName)
{
    QStringList lines;
    SaveToAliasStrings(lines);
    SaveStringsUtf8Bom(lines, FileName);
}

void TALiasList::SaveToTempFile()
{
    QStringList lines;
    SaveToAliasStrings(lines);
    // Same text as SaveToAlias, but written without a byte-order mark.
    SaveStringsUtf8(lines, FTempFileName);
}

// ---------------------------------------------------------------------------
// TAliasControl

void TAliasControl::Clear()
{
    if (!FAlias)
        return;
    for (const TALiasItem* item : *FAlias) {
        // A layer from a file plus the offset may not fit: no object stands
        // on a layer that does not exist.
        const qint64 wide = qint64(item->Layer()) + FLayerOffset;
        if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
            continue;
        const int layer = int(wide);
        // An item without frames is searched at frame 0.
        const int frame = item->Frames().StartFrame();
        const ObjectHandle obj = FindObject(layer, frame);
        if (!obj)
            continue;
        platform::OutputDebugString(QStringLiteral("Delete Obj: Layer=%1 Start=%2").arg(layer).arg(frame));
        DeleteObject(obj);
    }
    // The list is emptied even when some objects were not found in the host.
    FAlias->Clear();
}

void TAliasControl::Send(int StartFrame, int EndFrame, int Layer)
{
    // Stored before the null check, so a later Clear uses this offset even when no list is set.
    FLayerOffset = Layer;
    if (!FAlias)
        return;
    QStringList lines;
    FAlias->SaveToAliasStrings(lines);
    CreateObjectFromAlias(StartFrame, EndFrame, Layer, JoinTextLines(lines));
}
