#pragma once
// The scanner behind ReadSongXml (SongXmlTokenizer.h), shared by its files:
// SongXmlTokenizer.cpp reads the text, the document, its elements and
// references; SongXmlDoctype.cpp the document type declaration and its
// markup declarations; SongXmlNames.cpp sorts characters and tells names.
//
// The scanner walks the decoded text once with a pointer that never passes
// its end: every step asks for the next character first, and a text that
// ends where more must follow is a document cut short. Nesting is kept on
// the heap (the open elements, the groups of a content model), never on the
// call stack, so no depth of nesting exhausts it.
#include "music/song/SongXmlTokenizer.h"

#include <QHash>
#include <QString>
#include <QStringConverter>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

namespace songxml {

// Characters as the grammar sorts them.
enum class TClass : quint8 {
    Letter,  // any character not sorted below: may start a name
    Digit,   // 0 to 9
    Space,   // blank, tab, line feed, carriage return
    Mark,    // one of & # ' " < > [ ] ( ) | = % / : ; , - + * . ? !
    Invalid, // a control character, U+FFFE or U+FFFF: never part of a document
};

// The sort of each ASCII character; every other character is a letter,
// but for U+FFFE and U+FFFF.
inline constexpr std::array<TClass, 128> AsciiClasses = [] {
    std::array<TClass, 128> classes{};
    for (int c = 0; c < 128; ++c)
        classes[size_t(c)] = c < 0x20 ? TClass::Invalid : TClass::Letter;
    for (char c : {' ', '\t', '\n', '\r'})
        classes[size_t(c)] = TClass::Space;
    for (char c = '0'; c <= '9'; ++c)
        classes[size_t(c)] = TClass::Digit;
    for (char c : {'&', '#', '\'', '"', '<', '>', '[', ']', '(', ')', '|', '=', '%', '/', ':', ';', ',', '-', '+', '*',
                   '.', '?', '!'})
        classes[size_t(c)] = TClass::Mark;
    return classes;
}();

// The characters that end a name once it has begun, ':' among them. '^'
// ends a name though it may begin one; control characters do not end one
// (the name then is no name, where names are checked).
inline constexpr std::array<bool, 128> AsciiNameEnds = [] {
    std::array<bool, 128> ends{};
    for (char c : {'\n', ' ', '\t', '\r', '&', '#', '\'', '"', '<', '>', '[', ']', '=', '%', '/', ';', '?', '!', '^',
                   '|', ',', '(', ')', '+', '*', ':'})
        ends[size_t(c)] = true;
    return ends;
}();

inline TClass ClassOf(char16_t C)
{
    if (C < 0x80)
        return AsciiClasses[C];
    return C >= 0xFFFE ? TClass::Invalid : TClass::Letter;
}
inline bool IsSpace(char16_t C) { return C == u' ' || C == u'\n' || C == u'\t' || C == u'\r'; }
// Whether C ends a name that has begun (blanks, most marks, ':').
inline bool EndsName(char16_t C) { return C < 0x80 && AsciiNameEnds[C]; }
// Whether Name is a name without a colon by the rules of XML 1.0 (letters,
// digits, combining characters and extenders of its tables).
bool IsNCNameByTables(QStringView Name);
inline constexpr std::array<quint8, 128> AsciiNameChars = [] {
    // 2: may begin a name, 1: may follow its first character.
    std::array<quint8, 128> chars{};
    for (int c = 0; c < 128; ++c)
        chars[size_t(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ? 2
                           : (c >= '0' && c <= '9') || c == '.' || c == '-'      ? 1
                                                                                   : 0;
    return chars;
}();
inline bool IsNCName(QStringView Name)
{
    if (Name.isEmpty())
        return false;
    for (qsizetype i = 0; i < Name.size(); ++i) {
        const char16_t c = Name[i].unicode();
        if (c >= 0x80)
            return IsNCNameByTables(Name);
        if (AsciiNameChars[c] < (i ? 1 : 2))
            return false;
    }
    return true;
}
// Whether C may continue a name token (a letter, digit, mark of a letter,
// '.', '-', ':' or '_').
bool IsNameTokenChar(char16_t C);
// Whether Text may be a public identifier (letters, digits, blanks, line
// ends and -'()+,./:=?;!*#@$_%).
bool IsPublicId(QStringView Text);
// Whether Name may name an encoding: a letter, then letters, digits, '.',
// '_' and '-'.
bool IsEncodingName(QStringView Name);

// A document that is not read: thrown inside the scanner. At is where the
// reading stood, in characters of the text, for the line.
struct TFailure
{
    bool CutShort;
    QString Message;
    qsizetype At;
};

class TScanner
{
public:
    TScanner(const QByteArray& Bytes, TSongXmlHandler& Handler) : FBytes(Bytes), FHandler(Handler) {}
    // Reads the whole document; raises TFailure.
    void Read();
    // The line of a position in the text being read.
    qint64 LineAt(qsizetype At) const;

private:
    // A name as read: the whole, and the length of its prefix (0 for none).
    struct TName
    {
        QStringView QName;
        qsizetype PrefixLength = 0;
        QStringView Prefix() const { return QName.first(PrefixLength); }
        QStringView Local() const { return PrefixLength ? QName.sliced(PrefixLength + 1) : QName; }
    };
    // What follows "<!": the keyword read there, if any.
    enum class TBang { None, CData, Doctype, Element, Attlist, Entity, Notation };
    struct TEntity
    {
        bool External = false;
        bool Unparsed = false;
    };
    struct TDeclaredAttribute
    {
        QString QName;
        QString Prefix;
        QString Local;
        bool IsCData = false;
        bool IsNamespace = false;
        std::optional<QString> Default;
    };
    struct TElementAttributes
    {
        std::vector<TDeclaredAttribute> List; // in the order declared
        QHash<QString, qsizetype> ByName;
    };
    struct TTag
    {
        TName Name;
        qsizetype Namespaces; // declarations in force before it
    };
    struct TNamespace
    {
        QString Prefix;
        QString Uri;
        int Previous; // the declaration of the same prefix it hides, or -1
    };

    // --- the text (SongXmlTokenizer.cpp)
    void Decode(const QByteArray& Bytes, const char* Encoding);
    qsizetype Offset(const char16_t* At) const { return At - FBegin; }
    // The next character; the document is cut short when there is none.
    char16_t Need()
    {
        if (FPos == FEnd)
            CutShort();
        return *FPos;
    }
    [[noreturn]] void CutShort() const;
    // A document cut short inside a comment, processing instruction or CDATA
    // section counts its line from where that text began.
    [[noreturn]] void CutShortAt(const char16_t* At) const;
    // Not well-formed at the character under the pointer (counted read).
    [[noreturn]] void Fail(const QString& Message) const;
    // Not well-formed, the reading standing at At.
    [[noreturn]] void FailAt(const QString& Message, const char16_t* At) const;
    [[noreturn]] void Unexpected() const;
    qsizetype SkipSpaces();
    void NeedSpace();
    void NeedChar(char16_t C);
    // Reads Word at the pointer (then at least one blank when Spaced); false
    // and the pointer unmoved when something else stands there.
    bool Keyword(const char* Word, bool Spaced);
    TBang AfterBang();
    TName QualifiedName();
    QStringView PlainName();
    // A quoted literal: its text (blanks as blanks once elements began)
    // when Out is given.
    void Literal(QString* Out);
    void CharacterReference(char32_t& Code);
    // "&name;" after the '&': the name.
    QStringView EntityName();
    bool AttributeValue(QString* Out);

    // --- the document (SongXmlTokenizer.cpp)
    void XmlDeclaration();
    bool Prolog();
    void Content();
    void ProcessingInstruction();
    void Comment();
    void CDataSection();
    void StartTag();
    void Attribute();
    void EndTag(bool OfEmptyElement = false);
    void ContentReference();
    void Text();
    void DeclareNamespace(const QString& Prefix, const QString& Uri);
    const QString* NamespaceOf(QStringView Prefix) const;
    void ResolveTag(const char16_t* TagEnd);
    bool EntitiesMustBeDeclared() const
    {
        return FStandalone || (!FExternalParameterEntity && !FParameterEntityUsed && !FExternalSubset);
    }

    // --- the document type declaration (SongXmlDoctype.cpp)
    void Doctype();
    void MarkupDeclarations();
    void ElementDeclaration();
    void ContentModel();
    void AttlistDeclaration();
    void EntityDeclaration();
    void EntityValue();
    void NotationDeclaration();
    void ParameterEntityReference();
    void PublicLiteral();
    void NameToken();

    // The characters a name may have after its first.
    static constexpr qsizetype MaxNameTail = 4096;

    const QByteArray& FBytes;
    TSongXmlHandler& FHandler;
    QString FText;
    // The encoding the text was decoded from, when it is one of Qt's own.
    std::optional<QStringConverter::Encoding> FEncoding;
    const char16_t* FBegin = nullptr;
    const char16_t* FPos = nullptr;
    const char16_t* FEnd = nullptr;
    // A carriage return ends the text (past FEnd).
    bool FReturnAtEnd = false;
    bool FDecodeError = false;

    bool FStandalone = false;
    // From the first start tag on, white space in values reads as blanks.
    bool FNormalizeLiterals = false;
    bool FRootSeen = false;
    bool FRootClosed = false;
    bool FExternalSubset = false;
    bool FParameterEntityUsed = false;
    // A parameter entity from outside was referred to: what it declares is
    // unknown, so later declarations and attribute lists are not taken.
    bool FExternalParameterEntity = false;
    // The character before in the current run of character data, and
    // whether the next one read starts a run (after markup or a reference
    // left out): a "]]>" counts only inside a run.
    char16_t FLastText = 0;
    bool FRunStarts = true;

    QHash<QString, TEntity> FEntities;
    QHash<QString, TEntity> FParameterEntities;
    QHash<QString, TElementAttributes> FDeclaredAttributes;

    std::vector<TTag> FTags;
    std::vector<TNamespace> FNamespaces;
    QHash<QString, int> FLatestNamespace;
    // The attributes of the tag being read other than namespace
    // declarations.
    std::vector<TName> FAttributes;
    // Their local names and namespaces, to find one given twice.
    std::vector<std::pair<QStringView, QStringView>> FAttributeKeys;
    QString FValue; // an attribute value being kept
};

} // namespace songxml
