#pragma once
// The element tree of a VSQX file as Qt's stream reader builds it: how the
// song's reader read its XML before it had a reader of its own, kept as the
// measure the new one is held against (SongXmlReaderTest.cpp). The same
// levels and texts as TSongVSQXDocument; a document that is not well-formed
// raises ESongReaderError with the same faults.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>

#include <vector>

class TQtSongDocument
{
public:
    explicit TQtSongDocument(const QByteArray& Bytes);

    int Root() const { return FElements.empty() ? -1 : 0; }
    QStringView Name(int Element) const { return FNames[size_t(FElements[size_t(Element)].Name)]; }
    QStringView LocalName(int Element) const { return FNames[size_t(FElements[size_t(Element)].LocalName)]; }
    int FirstChild(int Element) const { return FElements[size_t(Element)].FirstChild; }
    int NextSibling(int Element) const { return FElements[size_t(Element)].NextSibling; }
    QStringView Text(int Element) const { return FElements[size_t(Element)].Text; }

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
    std::vector<QString> FNames;
    QHash<QString, int> FNameIds;
};
