#pragma once
// The scanner behind ReadSongXml (SongXmlTokenizer.h), shared by its files:
// SongXmlTokenizer.cpp reads the text, the document, its elements and
// references; SongXmlDoctype.cpp the document type declaration and its
// markup declarations; SongXmlNames.cpp sorts characters and tells names.
//
// The scanner walks the text once with a pointer that never passes its end:
// every step asks for the next character first, and a text that ends where
// more must follow is a document cut short. Nesting is kept on the heap (the
// open elements, the groups of a content model), never on the call stack, so
// no depth of nesting exhausts it.
//
// It reads UTF-8 bytes as they stand (char8_t), or text Qt's decoder made
// (char16_t) for any other encoding and for bytes that decoder would not
// take as UTF-8 whole: the scanner over bytes needs no copy of the text,
// and meets a character beyond ASCII only as a letter, inside a name (told
// by its code) or as U+FFFE and U+FFFF (never allowed). Character data is
// handed on in UTF-16 either way.
#include "music/song/SongXmlTokenizer.h"

#include <QHash>
#include <QString>
#include <QStringConverter>
#include <QStringView>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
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
// reading stood, in units of the text, for the line.
struct TFailure
{
    bool CutShort;
    QString Message;
    qsizetype At;
};

// Thrown by the scanner over UTF-8 bytes when the XML declaration names
// another encoding: the document is read again, decoded as it says.
struct TOtherEncoding
{
};

// The text of a view as a QString.
inline QString ToQString(std::u16string_view Text)
{
    return QString(reinterpret_cast<const QChar*>(Text.data()), qsizetype(Text.size()));
}
inline QString ToQString(std::u8string_view Text)
{
    QString text(qsizetype(Text.size()), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    text.truncate(Utf8ToUtf16(Text.data(), Text.data() + Text.size(), out) - out);
    return text;
}
// Whether Text is the ASCII word Word.
template <class Unit>
bool IsWord(std::basic_string_view<Unit> Text, const char* Word)
{
    size_t i = 0;
    for (; Word[i]; ++i)
        if (i == Text.size() || Text[i] != Unit(Word[i]))
            return false;
    return i == Text.size();
}

template <class Unit>
class TScanner
{
public:
    using TView = std::basic_string_view<Unit>;
    using TString = std::basic_string<Unit>;
    static constexpr bool Utf8 = std::is_same_v<Unit, char8_t>;

    TScanner(const QByteArray& Bytes, TSongXmlHandler& Handler) : FBytes(Bytes), FHandler(Handler) {}
    // Reads the whole document: the UTF-8 bytes Text, or (no Text) the
    // bytes decoded as Qt's reader decodes them. Raises TFailure, and
    // TOtherEncoding for UTF-8 bytes declared in another encoding.
    void Read(std::optional<TView> Text);
    // The line of a position in the text being read.
    qint64 LineAt(qsizetype At) const;

private:
    // A name as read: the whole, and the length of its prefix (0 for none).
    struct TName
    {
        TView QName;
        size_t PrefixLength = 0;
        TView Prefix() const { return QName.substr(0, PrefixLength); }
        TView Local() const { return PrefixLength ? QName.substr(PrefixLength + 1) : QName; }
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
    void SetText(const Unit* Begin, const Unit* End);
    void Decode(const char* Encoding);
    qsizetype Offset(const Unit* At) const { return At - FBegin; }
    // The sort of the character at P (under the pointer or after it).
    TClass ClassAt(const Unit* P) const;
    // Whether C ends a plain run of character data.
    static bool StopsText(Unit C);
    // The UTF-16 units of a stretch of the text.
    static qsizetype Units(const Unit* Begin, const Unit* End);
    static bool IsNCNameOf(TView Name);
    // The next character; the document is cut short when there is none.
    Unit Need()
    {
        if (FPos == FEnd)
            CutShort();
        return *FPos;
    }
    [[noreturn]] void CutShort() const;
    // A document cut short inside a comment, processing instruction or CDATA
    // section counts its line from where that text began.
    [[noreturn]] void CutShortAt(const Unit* At) const;
    // Not well-formed at the character under the pointer (counted read).
    [[noreturn]] void Fail(const QString& Message) const;
    // Not well-formed, the reading standing at At.
    [[noreturn]] void FailAt(const QString& Message, const Unit* At) const;
    [[noreturn]] void Unexpected() const;
    void NeedLetter();
    qsizetype SkipSpaces();
    void NeedSpace();
    void NeedChar(char16_t C);
    // Reads Word at the pointer (then at least one blank when Spaced); false
    // and the pointer unmoved when something else stands there.
    bool Keyword(const char* Word, bool Spaced);
    TBang AfterBang();
    // Where a name that begins at Start ends: at P, the reading stood there.
    void EndName(const Unit* Start, const Unit* P);
    TName QualifiedName();
    TView PlainName();
    // A quoted literal: its text (blanks as blanks once elements began)
    // when Out is given.
    void Literal(TString* Out);
    void CharacterReference(char32_t& Code);
    // "&name;" after the '&': the name.
    TView EntityName();
    bool AttributeValue(TString* Out);
    void Append(TString& Out, char32_t Code);
    // Hands character data on: a stretch of the text, or one character.
    void Hand(const Unit* Begin, const Unit* End);
    void HandCode(char32_t Code);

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
    const QString* NamespaceOf(TView Prefix) const;
    void ResolveTag(const Unit* TagEnd);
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
    // The decoded text the scanner over UTF-16 reads.
    QString FDecoded;
    // The encoding the text was decoded from, when it is one of Qt's own.
    std::optional<QStringConverter::Encoding> FEncoding;
    const Unit* FBegin = nullptr;
    const Unit* FPos = nullptr;
    const Unit* FEnd = nullptr;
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
    // declarations, and their local names and namespaces, to find one
    // given twice.
    std::vector<TName> FAttributes;
    std::vector<std::pair<TView, QStringView>> FAttributeKeys;
    TString FValue; // an attribute value being kept
    // A name the scanner over UTF-8 hands on, in UTF-16.
    std::u16string FHanded;
};

// The UTF-8 text of Bytes as Qt's reader decodes it, when its decoder takes
// all of it: after a byte-order mark, up to a sequence cut at the very end.
// Nothing for bytes in another encoding, or with any not UTF-8.
std::optional<std::u8string_view> Utf8Text(const QByteArray& Bytes);

} // namespace songxml
