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
    struct TElement
    {
        int Name = 0;
        int LocalName = 0;
        int FirstChild = -1;
        int NextSibling = -1;
        // The element's character data in the text.
        quint32 TextBegin = 0;
        quint32 TextEnd = 0;
    };

public:
    // The memory of a document's elements and text: a document takes it
    // when it is made and gives it back, emptied, when it ends, so that a
    // reader that keeps it between documents touches no new pages.
    struct TMemory
    {
        std::vector<TElement> Elements;
        std::u8string Utf8Text;
        std::u16string Text;
        // The bytes held on the heap (a short string's room inside it is
        // none).
        size_t Held() const { return Elements.capacity() * sizeof(TElement) + OnHeap(Utf8Text) + OnHeap(Text); }

    private:
        template <class Char>
        static size_t OnHeap(const std::basic_string<Char>& Text)
        {
            return Text.capacity() > std::basic_string<Char>().capacity() ? (Text.capacity() + 1) * sizeof(Char) : 0;
        }
    };

    // Parses the bytes (encoding by their byte-order mark or XML
    // declaration), with the memory of Memory when given. Raises
    // ESongReaderError with the XML reader's message and the line number for
    // a document that is not well-formed.
    explicit TSongVSQXDocument(const QByteArray& Bytes, TMemory* Memory = nullptr);
    ~TSongVSQXDocument();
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
    // reader never asks for. The view lasts until the next call.
    QStringView Text(int Element) const;

private:
    class TBuilder;
    int NameId(QStringView Name);
    // Empties the elements and text into the memory they came from.
    void GiveMemoryBack();
    // Where the next character data goes in the text.
    quint32 TextSize() const { return quint32(FUtf8Text.size() + FText.size()); }

    TMemory* FMemory;
    std::vector<TElement> FElements;
    // Each distinct name once: elements refer to it by its index (the keys
    // of FNameIds view the strings of FNames).
    std::vector<QString> FNames;
    QHash<QStringView, int> FNameIds;
    // The names met last, by a few of their characters: most elements are
    // named as one met a little before.
    std::array<int, 64> FRecentNames;
    // The character data inside the elements from the third level down, in
    // document order: an element's text is one stretch of it. A document
    // read in UTF-8 keeps its bytes, decoded when they are asked for (into
    // FAsked); any other its UTF-16.
    std::u8string FUtf8Text;
    std::u16string FText;
    mutable std::u16string FAsked;
};
