#include "music/song/SongVSQXDocument.h"

#include "music/song/SongReader.h"
#include "music/song/SongXmlTokenizer.h"

namespace {

// Levels from the root (1) that are kept, and the first level whose text is
// gathered.
constexpr int KeptDepth = 5;
constexpr int FirstTextDepth = 3;

// Whether Bytes start as XML text does: "<" after blanks and a UTF-8
// byte-order mark, or a UTF-16 byte-order mark. What does not is no XML song
// at all (an older binary ".vsq", other bytes); what does and breaks before
// its first element was damaged.
bool StartsAsXml(const QByteArray& Bytes)
{
    if (Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF"))
        return true;
    qsizetype i = Bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < Bytes.size() && (Bytes[i] == ' ' || Bytes[i] == '\t' || Bytes[i] == '\r' || Bytes[i] == '\n'))
        ++i;
    return i < Bytes.size() && Bytes[i] == '<';
}

} // namespace

// Builds the kept levels from what the XML reader hands on.
class TSongVSQXDocument::TBuilder : public TSongXmlHandler
{
public:
    explicit TBuilder(TSongVSQXDocument& Doc) : FDoc(Doc) {}

    void StartElement(QStringView QualifiedName, QStringView LocalName) override
    {
        if (++FDepth > KeptDepth)
            return;
        std::vector<TElement>& elements = FDoc.FElements;
        const int index = int(elements.size());
        TElement element;
        element.Name = FDoc.NameId(QualifiedName);
        element.LocalName = LocalName.size() == QualifiedName.size() ? element.Name : FDoc.NameId(LocalName);
        element.TextBegin = element.TextEnd = FDoc.FText.size();
        elements.push_back(element);
        if (!FOpen.empty()) {
            TElement& parent = elements[size_t(FOpen.back())];
            if (parent.LastChild < 0)
                parent.FirstChild = index;
            else
                elements[size_t(parent.LastChild)].NextSibling = index;
            parent.LastChild = index;
        }
        FOpen.push_back(index);
    }

    void EndElement() override
    {
        if (FDepth-- > KeptDepth)
            return;
        TElement& element = FDoc.FElements[size_t(FOpen.back())];
        if (FOpen.size() >= size_t(FirstTextDepth))
            element.TextEnd = FDoc.FText.size();
        else
            element.TextBegin = element.TextEnd = 0;
        FOpen.pop_back();
    }

    void Characters(QStringView Text) override
    {
        if (FDepth >= FirstTextDepth)
            FDoc.FText.append(reinterpret_cast<const char16_t*>(Text.data()), size_t(Text.size()));
    }

private:
    TSongVSQXDocument& FDoc;
    int FDepth = 0;
    // The kept elements that are open, innermost last.
    std::vector<int> FOpen;
};

TSongVSQXDocument::TSongVSQXDocument(const QByteArray& Bytes)
{
    FRecentNames.fill(-1);
    // The text is no longer than the bytes it is read from.
    FText.reserve(size_t(Bytes.size()));
    TBuilder builder(*this);
    const std::optional<TSongXmlError> error = ReadSongXml(Bytes, builder);
    if (!error)
        return;
    // Bytes that never opened an element and do not start as XML are no XML
    // song at all (an older binary ".vsq"); a song whose bytes stop inside
    // it was cut short; anything else not well-formed was damaged.
    const TReadFault fault = FElements.empty() && !StartsAsXml(Bytes) ? TReadFault::NotXmlSong
                             : error->CutShort                          ? TReadFault::CutShort
                                                                        : TReadFault::Damaged;
    throw ESongReaderError(QStringLiteral("%1 (line %2)").arg(error->Message).arg(error->Line).toStdString(), fault);
}

int TSongVSQXDocument::Child(int Element, QStringView Name) const
{
    for (int child = FirstChild(Element); child >= 0; child = NextSibling(child))
        if (this->Name(child) == Name)
            return child;
    return -1;
}

int TSongVSQXDocument::NameId(QStringView Name)
{
    int& recent = FRecentNames[size_t((Name.size() * 7 + Name.front().unicode() * 3 + Name.back().unicode()) & 63)];
    if (recent >= 0 && FNames[size_t(recent)] == Name)
        return recent;
    const auto it = FNameIds.constFind(Name);
    if (it != FNameIds.constEnd())
        return recent = it.value();
    const int id = int(FNames.size());
    FNames.push_back(Name.toString());
    FNameIds.insert(QStringView(FNames.back()), id);
    return recent = id;
}
