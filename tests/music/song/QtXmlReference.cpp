/*
 * Builds a flat element tree from XML bytes using Qt's stream reader. Elements down to depth five
 * are stored in a vector in document order and linked by FirstChild, LastChild and NextSibling
 * indexes, with their names interned as ids. Character data is appended to every kept open element
 * from depth three down to the innermost one. A parse error throws ESongReaderError with a fault
 * kind chosen from what was read.
 */
#include "QtXmlReference.h"

#include "music/song/SongReader.h"

#include <QXmlStreamReader>

namespace {

// Deeper elements are not stored, but they still count in depth, so their end tags pop nothing
// from the open stack.
constexpr int KeptDepth = 5;
// The entry open[level] is the element at depth level+1, so text starts at open[2].
constexpr int FirstTextDepth = 3;

bool StartsAsXml(const QByteArray& Bytes)
{
    if (Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF"))
        return true;
    // Skips a UTF-8 byte-order mark and any leading whitespace. The input counts as XML when the
    // first remaining byte is "<".
    qsizetype i = Bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < Bytes.size() && (Bytes[i] == ' ' || Bytes[i] == '\t' || Bytes[i] == '\r' || Bytes[i] == '\n'))
        ++i;
    return i < Bytes.size() && Bytes[i] == '<';
}

} // namespace

TQtSongDocument::TQtSongDocument(const QByteArray& Bytes)
{
    QXmlStreamReader xml(Bytes);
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
                    // A new child is appended to its parent's list: the first child sets
                    // FirstChild, and each later one hangs off the previous last child's
                    // NextSibling.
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
            // For example, text inside a depth-4 element is added to its depth-3 and depth-4
            // ancestors, but not to those at depth 1 or 2.
            for (size_t level = FirstTextDepth - 1; level < open.size(); ++level)
                FElements[size_t(open[level])].Text += xml.text();
            break;
        default:
            break;
        }
    }
    if (xml.hasError()) {
        // An error with no element read and bytes that do not start like XML is NotXmlSong. A
        // premature end is CutShort, and any other error is Damaged.
        const TReadFault fault = FElements.empty() && !StartsAsXml(Bytes) ? TReadFault::NotXmlSong
                                 : xml.error() == QXmlStreamReader::PrematureEndOfDocumentError
                                     ? TReadFault::CutShort
                                     : TReadFault::Damaged;
        throw ESongReaderError(
            QStringLiteral("%1 (line %2)").arg(xml.errorString()).arg(xml.lineNumber()).toStdString(), fault);
    }
}

int TQtSongDocument::NameId(QStringView Name)
{
    // The same name always gets the same id, and ids are indexes into FNames in the order names
    // are first seen.
    const QString name = Name.toString();
    const auto it = FNameIds.constFind(name);
    if (it != FNameIds.constEnd())
        return it.value();
    const int id = int(FNames.size());
    FNames.push_back(name);
    FNameIds.insert(name, id);
    return id;
}
