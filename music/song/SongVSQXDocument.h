#pragma once
// The element tree of a VSQX file, read whole before any of it is used, so
// that a document that is not well-formed changes nothing. Only the top
// levels the reader walks are kept (the root, its children, and three levels
// below them: track, part, note, note value); the character data of deeper
// elements still counts in the text of the kept elements around them.
// No DTD, external entity or other outside resource is ever loaded.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>

#include <vector>

class TSongVSQXDocument
{
public:
    // Parses the bytes (encoding by their byte-order mark or XML
    // declaration). Raises ESongReaderError with the XML reader's message
    // and the line number for a document that is not well-formed.
    explicit TSongVSQXDocument(const QByteArray& Bytes);

    // Elements are numbered from 0 in document order; -1 is no element.
    int Root() const { return FElements.empty() ? -1 : 0; }
    // The name as the document writes it (with its prefix), and without
    // its prefix.
    const QString& Name(int Element) const { return FNames[size_t(FElements[size_t(Element)].Name)]; }
    const QString& LocalName(int Element) const { return FNames[size_t(FElements[size_t(Element)].LocalName)]; }
    int FirstChild(int Element) const { return FElements[size_t(Element)].FirstChild; }
    int NextSibling(int Element) const { return FElements[size_t(Element)].NextSibling; }
    // The first child whose name is exactly Name; -1 when there is none.
    int Child(int Element, QStringView Name) const;
    // All character data inside the element (CDATA sections included), in
    // document order. Empty for the root and its children, whose text the
    // reader never asks for.
    const QString& Text(int Element) const { return FElements[size_t(Element)].Text; }

private:
    struct TElement
    {
        int Name = 0;
        int LocalName = 0;
        int FirstChild = -1;
        int LastChild = -1;
        int NextSibling = -1;
        QString Text;
    };
    int NameId(QStringView Name);

    std::vector<TElement> FElements;
    // Each distinct name once: elements refer to it by its index.
    std::vector<QString> FNames;
    QHash<QString, int> FNameIds;
};
