#include "music/song/SongVSQXDocument.h"

#include "music/song/SongReader.h"
#include "music/song/SongXmlTokenizer.h"

#include <limits>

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
        element.TextBegin = element.TextEnd = FDoc.TextSize();
        elements.push_back(element);
        if (!FOpen.empty()) {
            int& last = FLastChild.back();
            if (last < 0)
                elements[size_t(FOpen.back())].FirstChild = index;
            else
                elements[size_t(last)].NextSibling = index;
            last = index;
        }
        FOpen.push_back(index);
        FLastChild.push_back(-1);
    }

    void EndElement() override
    {
        if (FDepth-- > KeptDepth)
            return;
        TElement& element = FDoc.FElements[size_t(FOpen.back())];
        if (FOpen.size() >= size_t(FirstTextDepth))
            element.TextEnd = FDoc.TextSize();
        else
            element.TextBegin = element.TextEnd = 0;
        FOpen.pop_back();
        FLastChild.pop_back();
    }

    void Characters(QStringView Text) override
    {
        if (FDepth < FirstTextDepth)
            return;
        Fits(size_t(Text.size()));
        FDoc.FText.append(reinterpret_cast<const char16_t*>(Text.data()), size_t(Text.size()));
    }

    void Utf8Characters(std::u8string_view Text) override
    {
        if (FDepth < FirstTextDepth)
            return;
        Fits(Text.size());
        FDoc.FUtf8Text.append(Text);
    }

private:
    // The text is counted in 32 bits: more of it than that (a document of
    // gigabytes, never a song) is not read.
    void Fits(size_t More) const
    {
        if (FDoc.TextSize() + More > std::numeric_limits<quint32>::max())
            throw ESongReaderError("Too much character data", TReadFault::Damaged);
    }

    TSongVSQXDocument& FDoc;
    int FDepth = 0;
    // The kept elements that are open, innermost last, and the last child
    // of each so far.
    std::vector<int> FOpen;
    std::vector<int> FLastChild;
};

TSongVSQXDocument::TSongVSQXDocument(const QByteArray& Bytes, TMemory* Memory) : FMemory(Memory)
{
    if (FMemory) {
        FElements = std::move(FMemory->Elements);
        FUtf8Text = std::move(FMemory->Utf8Text);
        FText = std::move(FMemory->Text);
        FElements.clear();
        FUtf8Text.clear();
        FText.clear();
    }
    FRecentNames.fill(-1);
    // Room enough at once for the elements and text of a song as an editor
    // writes one (an element kept for about every 50 bytes, a third of them
    // text), so that neither is copied as it grows: what is not used is
    // never touched.
    FElements.reserve(size_t(Bytes.size() / 32));
    FUtf8Text.reserve(size_t(Bytes.size() / 2));
    TBuilder builder(*this);
    std::optional<TSongXmlError> error;
    try {
        error = ReadSongXml(Bytes, builder);
    } catch (...) {
        GiveMemoryBack();
        throw;
    }
    if (!error)
        return;
    // Bytes that never opened an element and do not start as XML are no XML
    // song at all (an older binary ".vsq"); a song whose bytes stop inside
    // it was cut short; anything else not well-formed was damaged.
    const TReadFault fault = FElements.empty() && !StartsAsXml(Bytes) ? TReadFault::NotXmlSong
                             : error->CutShort                          ? TReadFault::CutShort
                                                                        : TReadFault::Damaged;
    GiveMemoryBack();
    throw ESongReaderError(QStringLiteral("%1 (line %2)").arg(error->Message).arg(error->Line).toStdString(), fault);
}

TSongVSQXDocument::~TSongVSQXDocument() { GiveMemoryBack(); }

void TSongVSQXDocument::GiveMemoryBack()
{
    if (!FMemory)
        return;
    FElements.clear();
    FUtf8Text.clear();
    FText.clear();
    FMemory->Elements = std::move(FElements);
    FMemory->Utf8Text = std::move(FUtf8Text);
    FMemory->Text = std::move(FText);
    FMemory = nullptr;
}

QStringView TSongVSQXDocument::Text(int Element) const
{
    const TElement& e = FElements[size_t(Element)];
    const size_t size = e.TextEnd - e.TextBegin;
    if (FUtf8Text.empty())
        return QStringView(FText.data() + e.TextBegin, qsizetype(size));
    FAsked.resize(size);
    const char8_t* begin = FUtf8Text.data() + e.TextBegin;
    const char16_t* end = Utf8ToUtf16(begin, begin + size, FAsked.data());
    return QStringView(FAsked.data(), end);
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
