#pragma once
// The element tree of a VSQX file, read whole before any of it is used, so
// that a document that is not well-formed changes nothing. Only the top
// levels the reader walks are kept (the root, its children, and three levels
// below them: track, part, note, note value); the character data of deeper
// elements still counts in the text of the kept elements around them.
// The XML is read by the song library's own reader (SongXmlTokenizer.h):
// no DTD, external entity or other outside resource is ever loaded, and no
// entity but the five predefined ones is replaced.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>

#include <array>
#include <string>
#include <vector>

class TSongVSQXDocument
{
public:
    // Parses the bytes (encoding by their byte-order mark or XML
    // declaration). Raises ESongReaderError with the XML reader's message
    // and the line number for a document that is not well-formed.
    explicit TSongVSQXDocument(const QByteArray& Bytes);
    TSongVSQXDocument(const TSongVSQXDocument&) = delete;
    TSongVSQXDocument& operator=(const TSongVSQXDocument&) = delete;

    // Elements are numbered from 0 in document order; -1 is no element.
    int Root() const { return FElements.empty() ? -1 : 0; }
    // The name as the document writes it (with its prefix), and without
    // its prefix.
    QStringView Name(int Element) const { return FNames[size_t(FElements[size_t(Element)].Name)]; }
    QStringView LocalName(int Element) const { return FNames[size_t(FElements[size_t(Element)].LocalName)]; }
    int FirstChild(int Element) const { return FElements[size_t(Element)].FirstChild; }
    int NextSibling(int Element) const { return FElements[size_t(Element)].NextSibling; }
    // The first child whose name is exactly Name; -1 when there is none.
    int Child(int Element, QStringView Name) const;
    // All character data inside the element (CDATA sections included), in
    // document order. Empty for the root and its children, whose text the
    // reader never asks for.
    QStringView Text(int Element) const
    {
        const TElement& e = FElements[size_t(Element)];
        return QStringView(FText.data() + e.TextBegin, e.TextEnd - e.TextBegin);
    }

private:
    class TBuilder;
    struct TElement
    {
        int Name = 0;
        int LocalName = 0;
        int FirstChild = -1;
        int LastChild = -1;
        int NextSibling = -1;
        // The element's character data in FText.
        qsizetype TextBegin = 0;
        qsizetype TextEnd = 0;
    };
    int NameId(QStringView Name);

    std::vector<TElement> FElements;
    // Each distinct name once: elements refer to it by its index (the keys
    // of FNameIds view the strings of FNames).
    std::vector<QString> FNames;
    QHash<QStringView, int> FNameIds;
    // The names met last, by a few of their characters: most elements are
    // named as one met a little before.
    std::array<int, 64> FRecentNames;
    // The character data inside the elements from the third level down, in
    // document order: an element's text is one stretch of it.
    std::u16string FText;
};
