#include "music/song/SongVSQXDocument.h"

#include "music/song/SongReader.h"

#include <QXmlStreamReader>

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

TSongVSQXDocument::TSongVSQXDocument(const QByteArray& Bytes)
{
    QXmlStreamReader xml(Bytes);
    // The kept elements that are open, innermost last; deeper elements are
    // only counted.
    std::vector<int> open;
    int depth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth <= KeptDepth) {
                const int index = int(FElements.size());
                TElement element;
                element.Name = NameId(xml.qualifiedName());
                element.LocalName = NameId(xml.name());
                FElements.push_back(std::move(element));
                if (!open.empty()) {
                    TElement& parent = FElements[size_t(open.back())];
                    if (parent.LastChild < 0)
                        parent.FirstChild = index;
                    else
                        FElements[size_t(parent.LastChild)].NextSibling = index;
                    parent.LastChild = index;
                }
                open.push_back(index);
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth <= KeptDepth)
                open.pop_back();
            --depth;
            break;
        case QXmlStreamReader::Characters:
            for (size_t level = FirstTextDepth - 1; level < open.size(); ++level)
                FElements[size_t(open[level])].Text += xml.text();
            break;
        default:
            // Declarations, comments, processing instructions, the DTD, and
            // references to entities that are not declared (never fetched).
            break;
        }
    }
    if (xml.hasError()) {
        // Bytes that never opened an element and do not start as XML are no
        // XML song at all (an older binary ".vsq"); a song whose bytes stop
        // inside it was cut short. The reader may meet bytes that are no
        // text anywhere in the document before it hands out the first
        // element: those are damage too.
        const TReadFault fault = FElements.empty() && !StartsAsXml(Bytes) ? TReadFault::NotXmlSong
                                 : xml.error() == QXmlStreamReader::PrematureEndOfDocumentError
                                     ? TReadFault::CutShort
                                     : TReadFault::Damaged;
        throw ESongReaderError(
            QStringLiteral("%1 (line %2)").arg(xml.errorString()).arg(xml.lineNumber()).toStdString(), fault);
    }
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
    const QString name = Name.toString();
    const auto it = FNameIds.constFind(name);
    if (it != FNameIds.constEnd())
        return it.value();
    const int id = int(FNames.size());
    FNames.push_back(name);
    FNameIds.insert(name, id);
    return id;
}
