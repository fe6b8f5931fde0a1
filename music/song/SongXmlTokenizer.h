#pragma once
// The XML reader under the VSQX document: a checked reader of the bytes of a
// song that hands elements and character data to a handler, one pass over
// the text. It reads what Qt's stream reader reads, and refuses what it
// refuses: the encoding by the byte-order mark or the XML declaration, names
// with prefixes bound by namespace declarations, CDATA sections, comments,
// processing instructions, a document type declaration with its internal
// subset. Only the five predefined entities and character references are
// replaced; a reference to any entity the document declares is left out of
// the text (its replacement is never read, nor anything fetched), one to an
// entity declared nowhere is damage unless the document leaves that open (an
// external subset, a parameter entity). Attribute values are checked, never
// handed on: the song keeps none.
#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>

class TSongXmlHandler
{
public:
    virtual ~TSongXmlHandler() = default;
    // An element's start, once its tag is whole and checked: its name as the
    // document writes it (with its prefix), and without its prefix.
    virtual void StartElement(QStringView QualifiedName, QStringView LocalName) = 0;
    // The end of the element last started and not yet ended.
    virtual void EndElement() = 0;
    // Character data inside an element, in document order and in as many
    // pieces as it takes (line ends made "\n", references replaced).
    virtual void Characters(QStringView Text) = 0;
    // The same, of a document read in UTF-8 as it stands: its bytes. By
    // default handed on to Characters in UTF-16.
    virtual void Utf8Characters(std::u8string_view Text);
};

// Why a document is not read: it stops where more must follow (CutShort), or
// something in it is not well-formed. Line counts from 1.
struct TSongXmlError
{
    bool CutShort = false;
    QString Message;
    qint64 Line = 1;
};

// Decodes UTF-8 as the reader hands it on (every sequence whole, none of
// them wrong) to UTF-16 at Out, which has room for a unit per byte; the end
// written. A U+FEFF first stays, as in the text (QString::fromUtf8 would
// take it away).
char16_t* Utf8ToUtf16(const char8_t* Begin, const char8_t* End, char16_t* Out);

// Reads the whole document, handing what it holds to Handler as it goes;
// nothing when it is well-formed to its end, else why not (the handler has
// then seen part of it). The views handed on live for the call only.
std::optional<TSongXmlError> ReadSongXml(const QByteArray& Bytes, TSongXmlHandler& Handler);
