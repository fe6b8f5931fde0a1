#include "character/PSDElementList.h"

#include "character/psd/PSDImage.h"
#include "persistence/SectionFileManager.h"
#include "persistence/TextFile.h"

#include <QFileInfo>

#include <algorithm>

int TPSDElementParts::IndexOfName(const QString& Name) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TPSDElementItem::TPSDElementItem(QObject* parent)
    : TListBoxRTTIItem(parent), FParts(std::make_unique<TPSDElementParts>())
{
}

TPSDElementItem::~TPSDElementItem() = default;

QString TPSDElementItem::PartsStr() const
{
    return FParts->SerializeToText();
}

void TPSDElementItem::SetPartsStr(const QString& Value)
{
    FParts->DeserializeFromText(Value);
}

bool TPSDElementItem::IsElementPartEnable() const
{
    for (const TPSDElementPart* part : *FParts)
        if (part->ElementPartIndex() == 0)
            return false;
    return true;
}

void TPSDElementList::ListNodes(const TPsdFileTrees& List, std::vector<TPsdFileLayer*>& Layers)
{
    for (int i = List.Count() - 1; i >= 0; --i) {
        const TPsdFileTree* node = List[i];
        Layers.push_back(node->Layer());
        ListNodes(node->Trees(), Layers);
    }
}

TPSDElementList::TListing TPSDElementList::Listing(TPSDImage* Image)
{
    std::vector<TPsdFileLayer*> layers;
    if (Image)
        ListNodes(Image->Trees(), layers);
    TListing listing;
    listing.reserve(qsizetype(layers.size()));
    for (TPsdFileLayer* layer : layers)
        listing.append({layer ? layer->AnmText() : QString(), layer});
    return listing;
}

bool TPSDElementList::ParseFromPSD(TPSDImage* Image)
{
    if (!Image)
        return false;
    // The root first, then each node followed by its contents, the lists
    // walked from the bottom up; a part's index is its place here. Only the
    // layers are listed (a picture may have thousands): each path is made
    // when its node is looked at.
    std::vector<TPsdFileLayer*> layers;
    ListNodes(Image->Trees(), layers);
    bool added = false;
    for (int k = int(layers.size()) - 1; k >= 0; --k) {
        TPsdFileLayer* layer = layers[size_t(k)];
        if (!layer)
            continue;
        const QString path = TrimControls(layer->AnmText());
        if (path.isEmpty())
            continue;
        const QStringList parts = path.split(u'/');
        if (parts.size() < 2)
            continue;
        int star = -1;
        for (int j = int(parts.size()) - 1; j >= 0 && star < 0; --j)
            if (parts[j].contains(u'*'))
                star = j;
        if (star < 0)
            continue;
        int group = -1;
        for (int j = star - 1; j >= 0 && group < 0; --j)
            if (parts[j].contains(u'!'))
                group = j;
        if (group < 0)
            group = star - 1;
        if (group < 0)
            continue;
        const QString elementName = parts[group];
        const QString partName = parts.mid(group + 1, star - group).join(u'/');
        if (elementName.isEmpty() || partName.isEmpty())
            continue;
        TPSDElementItem* element = nullptr;
        for (TPSDElementItem* e : *this)
            if (e->Name().compare(elementName, Qt::CaseInsensitive) == 0) {
                element = e;
                break;
            }
        if (!element) {
            element = AddNew();
            element->SetName(elementName);
            element->SetCaption(elementName);
        }
        TPSDElementPart* part = element->Parts()->AddNew();
        part->SetName(partName);
        part->SetCaption(partName);
        part->SetLayerName(path);
        part->SetLayerIndex(layer->Index());
        part->SetElementPartIndex(k);
        added = true;
    }
    return added;
}

bool TPSDElementList::IndexToElementPartName(qint32 Index, QString& ElementName, QString& PartName) const
{
    for (const TPSDElementItem* element : *this)
        for (const TPSDElementPart* part : *element->Parts())
            if (part->ElementPartIndex() == Index) {
                ElementName = element->Name();
                PartName = part->Name();
                return true;
            }
    return false;
}

bool TPSDElementList::IsElementPartEnable() const
{
    for (const TPSDElementItem* element : *this)
        if (!element->IsElementPartEnable())
            return false;
    return true;
}

namespace {

// The value of the first "Key=value" line whose key is Key (without case).
QString LineValue(const QStringList& Lines, const QString& Key)
{
    for (const QString& line : Lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && QStringView(line).left(eq).compare(Key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

// Whether an element's inner section is one of its parts: its name is a
// number, blanks round it aside.
bool IsPartNumber(const QString& Name)
{
    const QStringView number = QStringView(Name).trimmed();
    return !number.isEmpty() && std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

void TPSDElementList::LoadFromFile()
{
    Clear();
    if (FFilename.isEmpty() || !QFileInfo::exists(FFilename))
        return;
    // Text of another kind is kept aside and told: the elements then come
    // from the picture again without writing over it.
    TSectionFileManager file;
    if (!file.LoadListFromFile(FFilename))
        return;
    TSectionFileManager inner;
    inner.SetBrackets(QStringLiteral("{"), QStringLiteral("}"));
    // Each number needs a section of its own, so the section count bounds
    // both loops.
    for (int i = 0; i < file.SectionCount(); ++i) {
        const QStringList* lines = file.GetSection(QString::number(i));
        if (!lines)
            break;
        TPSDElementItem* element = AddNew();
        inner.LoadFromStrings(*lines);
        if (const QStringList* root = inner.GetSection(QStringLiteral("root"))) {
            const QStringList values = *root;
            element->SetName(LineValue(values, QStringLiteral("Name")));
            element->SetCaption(LineValue(values, QStringLiteral("Caption")));
        }
        // The parts are the numbered sections in the order the file gives
        // them, as the elements are: a hand's numbers ("{1}" first, one left
        // out or written twice, "{ 1 }") only mark where a part begins.
        for (int j = 0; j < inner.SectionCount(); ++j) {
            const TSectionItem& section = inner.Sections(j);
            if (!IsPartNumber(section.Name()))
                continue;
            TPSDElementPart* part = element->Parts()->AddNew();
            part->DeserializeFromStrings(part, section.Strings());
        }
    }
}

void TPSDElementList::SaveToFile(TReplaceCheck* Check)
{
    if (FFilename.isEmpty())
        return;
    TSectionFileManager file;
    QStringList lines;
    for (int i = 0; i < Count(); ++i) {
        TPSDElementItem* element = Items(i);
        TSectionFileManager inner;
        inner.SetBrackets(QStringLiteral("{"), QStringLiteral("}"));
        QStringList root;
        if (!element->Name().isEmpty())
            root << QStringLiteral("Name=") + element->Name();
        if (!element->Caption().isEmpty())
            root << QStringLiteral("Caption=") + element->Caption();
        inner.AddSection(QStringLiteral("root"), root);
        element->Parts()->SaveToSections(inner);
        lines.clear();
        inner.SaveToStrings(lines);
        file.AddSection(QString::number(i), lines);
    }
    file.SaveToFile(FFilename, Check);
}
