// The XML reader's text, document, elements and references
// (SongXmlTokenizer.h; the scanner in SongXmlTokenizer_p.h).
#include "music/song/SongXmlTokenizer.h"

#include "music/song/SongXmlTokenizer_p.h"

#include <QStringConverter>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

using namespace Qt::StringLiterals;

namespace songxml {

namespace {

const QString XmlNamespace = u"http://www.w3.org/XML/1998/namespace"_s;
const QString XmlnsNamespace = u"http://www.w3.org/2000/xmlns/"_s;

// The ASCII characters that end a plain run of character data: markup,
// references, a carriage return (a line end to make "\n"), ']' (which may
// begin "]]>") and the control characters no document holds.
constexpr std::array<bool, 128> TextStops = [] {
    std::array<bool, 128> stops{};
    for (int c = 0; c < 0x20; ++c)
        stops[size_t(c)] = c != '\t' && c != '\n';
    for (char c : {'<', '&', ']'})
        stops[size_t(c)] = true;
    return stops;
}();

// The character of one of the five entities every document knows; 0 for
// any other name.
template <class Unit>
char16_t PredefinedEntity(std::basic_string_view<Unit> Name)
{
    if (IsWord(Name, "lt"))
        return u'<';
    if (IsWord(Name, "gt"))
        return u'>';
    if (IsWord(Name, "amp"))
        return u'&';
    if (IsWord(Name, "apos"))
        return u'\'';
    if (IsWord(Name, "quot"))
        return u'"';
    return 0;
}

// A declaration of a prefix that the namespace rules forbid.
bool IllegalPrefixDeclaration(QStringView Prefix, QStringView Uri)
{
    return (Prefix == u"xml") != (Uri == XmlNamespace) || Uri == XmlnsNamespace || Uri.isEmpty() || Prefix == u"xmlns";
}

// Blanks inside a value of a type other than CDATA are collapsed to one
// and taken off its ends (blanks only, as Qt's reader does).
QString CollapsedBlanks(const QString& Value)
{
    QString collapsed;
    bool blank = true;
    for (QChar ch : Value) {
        if (ch == u' ') {
            if (blank)
                continue;
            blank = true;
        } else {
            blank = false;
        }
        collapsed.append(ch);
    }
    while (collapsed.endsWith(u' '))
        collapsed.chop(1);
    return collapsed;
}

} // namespace

} // namespace songxml

char16_t* Utf8ToUtf16(const char8_t* Begin, const char8_t* End, char16_t* Out)
{
    const char8_t* p = Begin;
    while (p != End) {
        // ASCII eight bytes at a time.
        while (End - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ull)
                break;
            for (int i = 0; i < 8; ++i)
                Out[i] = p[i];
            p += 8;
            Out += 8;
        }
        if (p == End)
            break;
        const char32_t b = *p;
        const qsizetype length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        if (End - p < length)
            break;
        char32_t code = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
        for (qsizetype i = 1; i < length; ++i)
            code = (code << 6) | (p[i] & 0x3F);
        p += length;
        if (code >= 0x10000) {
            *Out++ = QChar::highSurrogate(code);
            *Out++ = QChar::lowSurrogate(code);
        } else {
            *Out++ = char16_t(code);
        }
    }
    return Out;
}

namespace songxml {

std::optional<std::u8string_view> Utf8Text(const QByteArray& Bytes)
{
    if (QStringConverter::encodingForData(Bytes, u'<').value_or(QStringConverter::Utf8) != QStringConverter::Utf8)
        return std::nullopt;
    // Qt's decoder, on pieces into a small buffer: whether it would find
    // anything wrong decides, not a decoder of our own.
    QStringDecoder decoder(QStringConverter::Utf8);
    constexpr qsizetype Piece = 4096;
    std::array<QChar, Piece + 8> buffer;
    for (qsizetype at = 0; at < Bytes.size(); at += Piece)
        decoder.appendToBuffer(buffer.data(), QByteArrayView(Bytes).sliced(at, std::min(Piece, Bytes.size() - at)));
    if (decoder.hasError())
        return std::nullopt;
    const auto* begin = reinterpret_cast<const char8_t*>(Bytes.constData());
    const char8_t* end = begin + Bytes.size();
    if (Bytes.startsWith("\xEF\xBB\xBF"))
        begin += 3;
    // A sequence the bytes end inside is never decoded.
    for (qsizetype k = 1; k <= 3 && k <= end - begin; ++k) {
        const char8_t b = end[-k];
        if ((b & 0xC0) == 0x80)
            continue;
        const qsizetype length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        if (length > k)
            end -= k;
        break;
    }
    return std::u8string_view(begin, size_t(end - begin));
}

// ---------------------------------------------------------------- the text

// A carriage return that ends the text is the end, as Qt's reader takes it,
// but for a name or a keyword read there: it ends the name, and is no
// letter of the keyword.
template <class Unit>
void TScanner<Unit>::SetText(const Unit* Begin, const Unit* End)
{
    FBegin = FPos = Begin;
    FEnd = End;
    FReturnAtEnd = FEnd != FBegin && FEnd[-1] == u'\r';
    if (FReturnAtEnd)
        --FEnd;
}

// Bytes Qt's reader decodes (not UTF-8, or not all of them UTF-8) are
// decoded whole, as it decodes them: by the byte-order mark (or a first '<'
// in UTF-16 or UTF-32), else as UTF-8; bytes that are no text in that
// encoding are damage, said once the XML declaration is read. A sequence
// cut at the very end is dropped.
//
// The decoder of an encoding the declaration names is assigned over a first
// one, as in Qt's reader: so made, a decoder of the system's conversion
// library (any encoding but the Unicode ones and Latin-1) reports no bytes
// it could not decode, and their characters read as U+FFFD.
template <class Unit>
void TScanner<Unit>::Decode(const char* Encoding)
{
    if constexpr (!Utf8) {
        FEncoding = QStringConverter::encodingForData(FBytes, u'<').value_or(QStringConverter::Utf8);
        QStringDecoder decoder(*FEncoding);
        if (Encoding) {
            decoder = QStringDecoder(Encoding);
            FEncoding = QStringConverter::encodingForName(Encoding);
        }
        FDecoded = decoder(FBytes);
        FDecodeError = decoder.hasError();
        const auto* begin = reinterpret_cast<const char16_t*>(FDecoded.constData());
        SetText(begin, begin + FDecoded.size());
    } else {
        Q_UNUSED(Encoding);
    }
}

template <class Unit>
TClass TScanner<Unit>::ClassAt(const Unit* P) const
{
    const char32_t c = *P;
    if (c < 0x80)
        return AsciiClasses[c];
    if constexpr (Utf8) {
        // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
        return c == 0xEF && FEnd - P >= 3 && P[1] == 0xBF && P[2] >= 0xBE ? TClass::Invalid : TClass::Letter;
    } else {
        return c >= 0xFFFE ? TClass::Invalid : TClass::Letter;
    }
}

template <class Unit>
bool TScanner<Unit>::StopsText(Unit C)
{
    if constexpr (Utf8)
        return C < 0x80 ? TextStops[C] : C == 0xEF;
    else
        return C < 0x80 ? TextStops[C] : C >= 0xFFFE;
}

template <class Unit>
qsizetype TScanner<Unit>::Units(const Unit* Begin, const Unit* End)
{
    if constexpr (Utf8) {
        // A unit for each sequence, two for one of four bytes.
        qsizetype units = 0;
        for (const Unit* p = Begin; p != End; ++p) {
            if ((*p & 0xC0) != 0x80)
                ++units;
            if (*p >= 0xF0)
                ++units;
        }
        return units;
    } else {
        return End - Begin;
    }
}

template <class Unit>
bool TScanner<Unit>::IsNCNameOf(TView Name)
{
    if constexpr (Utf8) {
        if (Name.empty())
            return false;
        for (size_t i = 0; i < Name.size(); ++i) {
            if (Name[i] >= 0x80)
                return IsNCNameByTables(ToQString(Name));
            if (AsciiNameChars[Name[i]] < (i ? 1 : 2))
                return false;
        }
        return true;
    } else {
        return IsNCName(QStringView(Name.data(), qsizetype(Name.size())));
    }
}

template <class Unit>
void TScanner<Unit>::CutShort() const
{
    throw TFailure{true, u"Premature end of document."_s, Offset(FEnd)};
}

template <class Unit>
void TScanner<Unit>::CutShortAt(const Unit* At) const
{
    throw TFailure{true, u"Premature end of document."_s, Offset(At)};
}

template <class Unit>
void TScanner<Unit>::Fail(const QString& Message) const
{
    throw TFailure{false, Message, Offset(FPos == FEnd ? FEnd : FPos + 1)};
}

template <class Unit>
void TScanner<Unit>::FailAt(const QString& Message, const Unit* At) const
{
    throw TFailure{false, Message, Offset(At)};
}

template <class Unit>
void TScanner<Unit>::Unexpected() const
{
    if (FPos == FEnd)
        CutShort();
    Fail(*FPos < 0x80 ? u"Unexpected '%1'."_s.arg(QChar(char16_t(*FPos))) : u"Unexpected character."_s);
}

template <class Unit>
void TScanner<Unit>::NeedLetter()
{
    Need();
    if (ClassAt(FPos) != TClass::Letter)
        Unexpected();
}

template <class Unit>
qint64 TScanner<Unit>::LineAt(qsizetype At) const
{
    qint64 line = 1;
    const Unit* end = FBegin + std::min<qsizetype>(At, FEnd - FBegin);
    for (const Unit* p = FBegin; p != end; ++p)
        if (*p == u'\n' || (*p == u'\r' && (p + 1 == FEnd || p[1] != u'\n')))
            ++line;
    return line;
}

template <class Unit>
qsizetype TScanner<Unit>::SkipSpaces()
{
    const Unit* start = FPos;
    while (FPos != FEnd && IsSpace(*FPos))
        ++FPos;
    return FPos - start;
}

template <class Unit>
void TScanner<Unit>::NeedSpace()
{
    if (!IsSpace(Need()))
        Unexpected();
    SkipSpaces();
}

template <class Unit>
void TScanner<Unit>::NeedChar(char16_t C)
{
    if (Need() != C)
        Unexpected();
    ++FPos;
}

template <class Unit>
bool TScanner<Unit>::Keyword(const char* Word, bool Spaced)
{
    const Unit* p = FPos;
    for (const char* w = Word; *w; ++w, ++p) {
        if (p == FEnd) {
            if (FReturnAtEnd)
                return false;
            CutShort();
        }
        if (*p != Unit(*w))
            return false;
    }
    if (Spaced) {
        const Unit* blanks = p;
        while (p != FEnd && IsSpace(*p))
            ++p;
        if (p == FEnd)
            CutShort();
        if (p == blanks)
            return false;
    }
    FPos = p;
    return true;
}

template <class Unit>
typename TScanner<Unit>::TBang TScanner<Unit>::AfterBang()
{
    switch (Need()) {
    case u'[':
        return Keyword("[CDATA[", false) ? TBang::CData : TBang::None;
    case u'D':
        return Keyword("DOCTYPE", true) ? TBang::Doctype : TBang::None;
    case u'A':
        return Keyword("ATTLIST", true) ? TBang::Attlist : TBang::None;
    case u'N':
        return Keyword("NOTATION", true) ? TBang::Notation : TBang::None;
    case u'E':
        if (Keyword("ELEMENT", true))
            return TBang::Element;
        return Keyword("ENTITY", true) ? TBang::Entity : TBang::None;
    default:
        return TBang::None;
    }
}

// Names begin with a letter (the caller has seen it) and run to a blank or
// a mark. One longer than Qt's reader takes is refused as it refuses it:
// its first unit and 4096 more, with another after them.
template <class Unit>
void TScanner<Unit>::EndName(const Unit* Start, const Unit* P)
{
    FPos = P;
    if (P - Start > MaxNameTail) {
        const qsizetype tail = Units(Start, P) - 1;
        if (tail > MaxNameTail || (tail == MaxNameTail && (P != FEnd || FReturnAtEnd)))
            FailAt(u"Length of XML name exceeds 4096 characters."_s, P);
    }
    if (P == FEnd && !FReturnAtEnd)
        CutShort();
}

// A qualified name has at most one colon, neither first nor last.
template <class Unit>
typename TScanner<Unit>::TName TScanner<Unit>::QualifiedName()
{
    const Unit* const start = FPos;
    const Unit* p = start + 1;
    const Unit* colon = nullptr;
    for (;;) {
        while (p != FEnd && !EndsName(*p))
            ++p;
        if (p == FEnd || *p != u':' || colon)
            break;
        colon = p++;
    }
    EndName(start, p);
    if (colon && (colon + 1 == p || (p != FEnd && *p == u':'))) {
        FPos = colon + 1 == p ? colon : p;
        Unexpected();
    }
    return {TView(start, size_t(p - start)), colon ? size_t(colon - start) : 0};
}

template <class Unit>
typename TScanner<Unit>::TView TScanner<Unit>::PlainName()
{
    const Unit* const start = FPos;
    const Unit* p = start + 1;
    while (p != FEnd && !EndsName(*p))
        ++p;
    EndName(start, p);
    return TView(start, size_t(p - start));
}

template <class Unit>
typename TScanner<Unit>::TView TScanner<Unit>::EntityName()
{
    NeedLetter();
    const TView name = PlainName();
    NeedChar(u';');
    return name;
}

template <class Unit>
void TScanner<Unit>::Append(TString& Out, char32_t Code)
{
    if constexpr (Utf8) {
        // The code is an XML character: no surrogate, none beyond U+10FFFF.
        if (Code < 0x80) {
            Out.push_back(char8_t(Code));
        } else if (Code < 0x800) {
            Out.push_back(char8_t(0xC0 | (Code >> 6)));
            Out.push_back(char8_t(0x80 | (Code & 0x3F)));
        } else if (Code < 0x10000) {
            Out.push_back(char8_t(0xE0 | (Code >> 12)));
            Out.push_back(char8_t(0x80 | ((Code >> 6) & 0x3F)));
            Out.push_back(char8_t(0x80 | (Code & 0x3F)));
        } else {
            Out.push_back(char8_t(0xF0 | (Code >> 18)));
            Out.push_back(char8_t(0x80 | ((Code >> 12) & 0x3F)));
            Out.push_back(char8_t(0x80 | ((Code >> 6) & 0x3F)));
            Out.push_back(char8_t(0x80 | (Code & 0x3F)));
        }
    } else {
        if (QChar::requiresSurrogates(Code)) {
            Out.push_back(QChar::highSurrogate(Code));
            Out.push_back(QChar::lowSurrogate(Code));
        } else {
            Out.push_back(char16_t(Code));
        }
    }
}

// A quoted literal of a declaration: no markup, no reference, no control
// character inside.
template <class Unit>
void TScanner<Unit>::Literal(TString* Out)
{
    const Unit quote = Need();
    if (quote != u'"' && quote != u'\'')
        Unexpected();
    ++FPos;
    for (;;) {
        const Unit c = Need();
        if (c == quote) {
            ++FPos;
            return;
        }
        if (c == u'<' || c == u'&' || ClassAt(FPos) == TClass::Invalid)
            Unexpected();
        ++FPos;
        if (!Out)
            continue;
        if (IsSpace(c)) {
            if (c == u'\r' && FPos != FEnd && *FPos == u'\n')
                ++FPos;
            Out->push_back(FNormalizeLiterals ? Unit(' ') : (c == u'\r' ? Unit('\n') : c));
        } else {
            Out->push_back(c);
        }
    }
}

// "&#...;" after the "&#": decimal, or hexadecimal after an 'x', read as
// Qt reads a number; a code that is no XML character is damage.
template <class Unit>
void TScanner<Unit>::CharacterReference(char32_t& Code)
{
    const Unit* start = FPos;
    for (;;) {
        if (Need() == u';')
            break;
        const TClass k = ClassAt(FPos);
        if (k != TClass::Letter && k != TClass::Digit)
            Unexpected();
        ++FPos;
    }
    if (FPos == start)
        Unexpected();
    const QString digits = ToQString(TView(start, size_t(FPos - start)));
    ++FPos;
    bool ok = false;
    const uint code = digits.front() == u'x' ? QStringView(digits).sliced(1).toUInt(&ok, 16) : digits.toUInt(&ok, 10);
    ok = ok
         && (code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
             || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF));
    if (!ok)
        FailAt(u"Invalid character reference."_s, FPos);
    Code = code;
}

// An attribute value: its text into Out when given (blanks as blanks once
// elements began, references replaced, an entity the document declares left
// out). Returns whether anything stood between the quotes.
template <class Unit>
bool TScanner<Unit>::AttributeValue(TString* Out)
{
    const Unit quote = Need();
    if (quote != u'"' && quote != u'\'')
        Unexpected();
    const Unit* start = ++FPos;
    for (;;) {
        if (!Out) {
            // Characters that need no more than a look.
            const Unit* p = FPos;
            while (p != FEnd) {
                const char32_t c = *p;
                if (c == quote || c == u'&' || c == u'<' || (c < 0x20 && !IsSpace(c)) || c >= (Utf8 ? 0xEF : 0xFFFE))
                    break;
                ++p;
            }
            FPos = p;
        }
        const Unit c = Need();
        if (c == quote) {
            ++FPos;
            return FPos - 1 != start;
        }
        if (c == u'&') {
            ++FPos;
            if (Need() == u'#') {
                ++FPos;
                char32_t code = 0;
                CharacterReference(code);
                if (Out)
                    Append(*Out, code);
                continue;
            }
            const TView name = EntityName();
            if (const char16_t predefined = PredefinedEntity(name)) {
                if (Out)
                    Out->push_back(Unit(predefined));
                continue;
            }
            const auto declared = FEntities.constFind(ToQString(name));
            if (declared != FEntities.constEnd()) {
                if (declared->External || declared->Unparsed)
                    FailAt(u"Reference to external entity '%1' in attribute value."_s.arg(ToQString(name)), FPos);
                continue;
            }
            if (EntitiesMustBeDeclared())
                FailAt(u"Entity '%1' not declared."_s.arg(ToQString(name)), FPos);
            if (Out) {
                Out->push_back(Unit('&'));
                Out->append(name);
                Out->push_back(Unit(';'));
            }
            continue;
        }
        if (c == u'<' || ClassAt(FPos) == TClass::Invalid)
            Unexpected();
        ++FPos;
        if (!Out)
            continue;
        if (IsSpace(c)) {
            if (c == u'\r' && FPos != FEnd && *FPos == u'\n')
                ++FPos;
            Out->push_back(FNormalizeLiterals ? Unit(' ') : (c == u'\r' ? Unit('\n') : c));
        } else {
            Out->push_back(c);
        }
    }
}

template <class Unit>
void TScanner<Unit>::Hand(const Unit* Begin, const Unit* End)
{
    if (Begin == End)
        return;
    if constexpr (Utf8)
        FHandler.Utf8Characters(std::u8string_view(Begin, size_t(End - Begin)));
    else
        FHandler.Characters(QStringView(Begin, End));
}

template <class Unit>
void TScanner<Unit>::HandCode(char32_t Code)
{
    if constexpr (Utf8) {
        TString text;
        Append(text, Code);
        FHandler.Utf8Characters(text);
    } else {
        char16_t units[2];
        const qsizetype count = QChar::requiresSurrogates(Code) ? 2 : 1;
        if (count == 2) {
            units[0] = QChar::highSurrogate(Code);
            units[1] = QChar::lowSurrogate(Code);
        } else {
            units[0] = char16_t(Code);
        }
        FHandler.Characters(QStringView(units, count));
    }
}

// ------------------------------------------------------------ the document

template <class Unit>
void TScanner<Unit>::Read(std::optional<TView> Text)
{
    if (Text)
        SetText(Text->data(), Text->data() + Text->size());
    else
        Decode(nullptr);
    FEncoding = Text ? std::optional(QStringConverter::Utf8) : FEncoding;
    // Qt's reader waits for four bytes before it decides on an encoding:
    // fewer are a document that has not begun.
    if (FBytes.size() < 4)
        CutShortAt(FBegin);
    DeclareNamespace(u"xml"_s, XmlNamespace);
    XmlDeclaration();
    if (FDecodeError)
        FailAt(u"Encountered incorrectly encoded content."_s, FPos);
    while (!Prolog())
        Content();
}

// "<?xml" and blanks begin a declaration only at the very start: its
// version (1.0), then the encoding (which decodes the bytes again from the
// start, the reading staying where it stood) and whether it stands alone.
template <class Unit>
void TScanner<Unit>::XmlDeclaration()
{
    const Unit* p = FBegin;
    for (const char* w = "<?xml"; *w; ++w, ++p) {
        if (p == FEnd) {
            if (FReturnAtEnd)
                return;
            CutShort();
        }
        if (*p != Unit(*w))
            return;
    }
    const Unit* blanks = p;
    while (p != FEnd && IsSpace(*p))
        ++p;
    if (p == FEnd)
        CutShort();
    if (p == blanks)
        return;
    FPos = p;
    if (!Keyword("version", false))
        Unexpected();
    SkipSpaces();
    NeedChar(u'=');
    SkipSpaces();
    TString version;
    Literal(&version);
    // The pseudo-attributes by name (none for a prefixed one) and value,
    // copied: an encoding decodes the text anew.
    std::vector<std::pair<QString, QString>> pseudo;
    for (;;) {
        Unit c = Need();
        if (c == u'?')
            break;
        if (!IsSpace(c))
            Unexpected();
        SkipSpaces();
        c = Need();
        if (c == u'?')
            break;
        NeedLetter();
        const TName name = QualifiedName();
        SkipSpaces();
        NeedChar(u'=');
        SkipSpaces();
        TString text;
        AttributeValue(&text);
        const QString value = ToQString(text);
        if (name.PrefixLength == 0 && IsWord(name.QName, "xmlns")) {
            if (value == XmlnsNamespace || value == XmlNamespace)
                FailAt(u"Illegal namespace declaration."_s, FPos);
            DeclareNamespace(QString(), value);
        } else if (name.PrefixLength && IsWord(name.Prefix(), "xmlns")) {
            const QString prefix = ToQString(name.Local());
            if (IllegalPrefixDeclaration(prefix, value))
                FailAt(u"Illegal namespace declaration."_s, FPos);
            DeclareNamespace(prefix, value);
        } else {
            pseudo.emplace_back(name.PrefixLength ? QString() : ToQString(name.QName), value);
        }
    }
    ++FPos;
    NeedChar(u'>');

    QString error;
    if (!IsWord(TView(version), "1.0"))
        error = version.find(Unit(' ')) != TString::npos ? u"Invalid XML version string."_s
                                                         : u"Unsupported XML version."_s;
    bool standaloneSeen = false;
    for (size_t i = 0; error.isNull() && i < pseudo.size(); ++i) {
        const auto& [name, value] = pseudo[i];
        if (name == u"encoding") {
            if (standaloneSeen)
                error = u"The standalone pseudo attribute must appear after the encoding."_s;
            const QByteArray encoding = value.toUtf8();
            if (!IsEncodingName(value)) {
                error = u"%1 is an invalid encoding name."_s.arg(value);
            } else if (!QStringDecoder(encoding.constData()).isValid()) {
                error = u"Encoding %1 is unsupported"_s.arg(value);
            } else if (QStringConverter::encodingForName(encoding.constData()) != FEncoding) {
                // Decoded again by the same decoder, the text would stay
                // as it is.
                if constexpr (Utf8)
                    throw TOtherEncoding();
                const qsizetype at = FPos - FBegin;
                Decode(encoding.constData());
                FPos = FBegin + std::min<qsizetype>(at, FEnd - FBegin);
            }
        } else if (name == u"standalone") {
            standaloneSeen = true;
            if (value == u"yes")
                FStandalone = true;
            else if (value == u"no")
                FStandalone = false;
            else
                error = u"Standalone accepts only yes or no."_s;
        } else {
            error = u"Invalid attribute in XML declaration."_s;
        }
    }
    if (!error.isNull())
        FailAt(error, FPos);
}

// Outside the root: blanks, comments, processing instructions, document type
// declarations, and one element. True at the end of a whole document, false
// when an element opened.
template <class Unit>
bool TScanner<Unit>::Prolog()
{
    for (;;) {
        if (FPos == FEnd) {
            if (FRootClosed)
                return true;
            CutShort();
        }
        const Unit c = *FPos;
        if (IsSpace(c)) {
            ++FPos;
            continue;
        }
        if (c != u'<')
            Unexpected();
        ++FPos;
        switch (Need()) {
        case u'?':
            ++FPos;
            ProcessingInstruction();
            break;
        case u'!':
            ++FPos;
            switch (AfterBang()) {
            case TBang::Doctype:
                Doctype();
                break;
            case TBang::None:
                if (Need() != u'-')
                    Unexpected();
                Comment();
                break;
            default:
                FailAt(u"Unexpected declaration."_s, FPos);
            }
            break;
        default:
            NeedLetter();
            StartTag();
            if (!FTags.empty())
                return false;
        }
    }
}

// Inside an element: character data, references, markup; returns when the
// root closes.
template <class Unit>
void TScanner<Unit>::Content()
{
    while (!FTags.empty()) {
        const Unit c = Need();
        if (c == u'&') {
            ++FPos;
            ContentReference();
            continue;
        }
        if (c != u'<') {
            Text();
            continue;
        }
        ++FPos;
        FRunStarts = true;
        FLastText = 0;
        switch (Need()) {
        case u'/':
            ++FPos;
            EndTag();
            break;
        case u'?':
            ++FPos;
            ProcessingInstruction();
            break;
        case u'!':
            ++FPos;
            switch (AfterBang()) {
            case TBang::CData:
                CDataSection();
                break;
            case TBang::Doctype:
                Doctype();
                break;
            case TBang::None:
                if (Need() != u'-')
                    Unexpected();
                Comment();
                break;
            default:
                FailAt(u"Unexpected declaration."_s, FPos);
            }
            break;
        default:
            NeedLetter();
            StartTag();
        }
    }
}

// "<?target data?>" after the "<?": the target is a name, not "xml" in any
// case; with data it must be a name without a colon.
template <class Unit>
void TScanner<Unit>::ProcessingInstruction()
{
    NeedLetter();
    const QString target = ToQString(PlainName());
    const Unit c = Need();
    if (c == u'?') {
        ++FPos;
        NeedChar(u'>');
        if (target.compare(u"xml", Qt::CaseInsensitive) == 0)
            FailAt(u"Invalid processing instruction name."_s, FPos);
        return;
    }
    if (!IsSpace(c))
        Unexpected();
    SkipSpaces();
    Need();
    const Unit* data = FPos;
    for (;;) {
        if (FPos == FEnd)
            CutShortAt(data);
        if (ClassAt(FPos) == TClass::Invalid)
            FailAt(u"Invalid XML character."_s, data);
        const Unit d = *FPos++;
        if (d == u'?' && FPos != FEnd && *FPos == u'>') {
            ++FPos;
            break;
        }
    }
    if (target.compare(u"xml", Qt::CaseInsensitive) == 0)
        FailAt(u"XML declaration not at start of document."_s, FPos);
    if (!IsNCName(target))
        FailAt(u"%1 is an invalid processing instruction name."_s.arg(target), FPos);
}

// "<!--" (the '-' under the pointer) to "-->": no "--" inside.
template <class Unit>
void TScanner<Unit>::Comment()
{
    ++FPos;
    NeedChar(u'-');
    const Unit* start = FPos;
    for (;;) {
        if (FPos == FEnd)
            CutShortAt(start);
        if (ClassAt(FPos) == TClass::Invalid)
            FailAt(u"Invalid XML character."_s, start);
        const Unit c = *FPos++;
        if (c == u'-' && FPos != FEnd && *FPos == u'-') {
            ++FPos;
            break;
        }
    }
    NeedChar(u'>');
}

// After "<![CDATA[": character data as it stands, to "]]>".
template <class Unit>
void TScanner<Unit>::CDataSection()
{
    const Unit* start = FPos;
    const Unit* piece = FPos;
    for (;;) {
        if (FPos == FEnd)
            CutShortAt(start);
        if (ClassAt(FPos) == TClass::Invalid)
            FailAt(u"Invalid XML character."_s, start);
        const Unit c = *FPos;
        if (c == u']' && FEnd - FPos >= 3 && FPos[1] == u']' && FPos[2] == u'>') {
            Hand(piece, FPos);
            FPos += 3;
            return;
        }
        if (c == u'\r') {
            Hand(piece, FPos);
            ++FPos;
            if (FPos == FEnd || *FPos != u'\n')
                HandCode(u'\n');
            piece = FPos;
            continue;
        }
        ++FPos;
    }
}

// A start tag after its '<' (its first letter under the pointer): the name,
// the attributes, '>' or "/>"; checked whole before the element is handed
// on.
template <class Unit>
void TScanner<Unit>::StartTag()
{
    const TName name = QualifiedName();
    FNormalizeLiterals = true;
    if (!IsNCNameOf(name.Local()) || (name.PrefixLength && !IsNCNameOf(name.Prefix())))
        FailAt(u"Invalid XML name."_s, FPos);
    FTags.push_back({name, qsizetype(FNamespaces.size())});
    FAttributes.clear();
    Unit c = 0;
    for (;;) {
        c = Need();
        if (c == u'>' || c == u'/')
            break;
        if (!IsSpace(c))
            Unexpected();
        SkipSpaces();
        c = Need();
        if (c == u'>' || c == u'/')
            break;
        NeedLetter();
        Attribute();
    }
    ++FPos;
    const bool empty = c == u'/';
    if (empty)
        NeedChar(u'>');
    ResolveTag(FPos);
    FRootSeen = true;
    if constexpr (Utf8) {
        // The name in UTF-16: its local part is its end.
        FHanded.resize(name.QName.size());
        const char16_t* end = Utf8ToUtf16(name.QName.data(), name.QName.data() + name.QName.size(), FHanded.data());
        const QStringView qualified(FHanded.data(), end);
        const TView local = name.Local();
        FHandler.StartElement(qualified, qualified.last(Units(local.data(), local.data() + local.size())));
    } else {
        FHandler.StartElement(QStringView(name.QName.data(), qsizetype(name.QName.size())),
                              QStringView(name.Local().data(), qsizetype(name.Local().size())));
    }
    if (empty)
        EndTag(true);
}

// One attribute of the tag being read; namespace declarations take effect
// at once, the rest are checked when the tag is whole.
template <class Unit>
void TScanner<Unit>::Attribute()
{
    const TName name = QualifiedName();
    SkipSpaces();
    NeedChar(u'=');
    SkipSpaces();
    const bool defaultNamespace = name.PrefixLength == 0 && IsWord(name.QName, "xmlns");
    const bool prefixNamespace = name.PrefixLength != 0 && IsWord(name.Prefix(), "xmlns");
    if (!defaultNamespace && !prefixNamespace) {
        AttributeValue(nullptr);
        FAttributes.push_back(name);
        return;
    }
    FValue.clear();
    AttributeValue(&FValue);
    QString value = ToQString(FValue);
    if (defaultNamespace) {
        if (value == XmlnsNamespace || value == XmlNamespace)
            FailAt(u"Illegal namespace declaration."_s, FPos);
        DeclareNamespace(QString(), value);
        return;
    }
    // A value the document type declares of a type other than CDATA has
    // its blanks collapsed first.
    if (!FDeclaredAttributes.isEmpty()) {
        const auto list = FDeclaredAttributes.constFind(ToQString(FTags.back().Name.QName));
        if (list != FDeclaredAttributes.constEnd()) {
            const auto at = list->ByName.constFind(ToQString(name.QName));
            if (at != list->ByName.constEnd() && !list->List[size_t(*at)].IsCData)
                value = CollapsedBlanks(value);
        }
    }
    const QString prefix = ToQString(name.Local());
    if (IllegalPrefixDeclaration(prefix, value))
        FailAt(u"Illegal namespace declaration."_s, FPos);
    DeclareNamespace(prefix, value);
}

template <class Unit>
void TScanner<Unit>::DeclareNamespace(const QString& Prefix, const QString& Uri)
{
    const int index = int(FNamespaces.size());
    FNamespaces.push_back({Prefix, Uri, FLatestNamespace.value(Prefix, -1)});
    FLatestNamespace.insert(Prefix, index);
}

template <class Unit>
const QString* TScanner<Unit>::NamespaceOf(TView Prefix) const
{
    const auto it = FLatestNamespace.constFind(ToQString(Prefix));
    return it == FLatestNamespace.constEnd() ? nullptr : &FNamespaces[size_t(*it)].Uri;
}

// The tag is whole: the namespace declarations its element type declares
// by default take effect, then every prefix in it must be bound, no
// attribute may stand twice (by local name and namespace), and a second
// root is refused.
template <class Unit>
void TScanner<Unit>::ResolveTag(const Unit* TagEnd)
{
    const TTag& tag = FTags.back();
    const TElementAttributes* declared = nullptr;
    if (!FDeclaredAttributes.isEmpty()) {
        const auto it = FDeclaredAttributes.constFind(ToQString(tag.Name.QName));
        if (it != FDeclaredAttributes.constEnd())
            declared = &*it;
    }
    const auto given = [this](const QString& QName) {
        return std::any_of(FAttributes.begin(), FAttributes.end(),
                           [&](const TName& a) { return ToQString(a.QName) == QName; });
    };
    if (declared) {
        for (const TDeclaredAttribute& a : declared->List) {
            if (!a.IsNamespace || !a.Default || given(a.QName))
                continue;
            if (a.Prefix.isEmpty()) {
                if (*a.Default == XmlnsNamespace || *a.Default == XmlNamespace)
                    FailAt(u"Illegal namespace declaration."_s, TagEnd);
                DeclareNamespace(QString(), *a.Default);
            } else {
                if (IllegalPrefixDeclaration(a.Local, *a.Default))
                    FailAt(u"Illegal namespace declaration."_s, TagEnd);
                DeclareNamespace(a.Local, *a.Default);
            }
        }
    }
    if (tag.Name.PrefixLength && !NamespaceOf(tag.Name.Prefix()))
        FailAt(u"Namespace prefix '%1' not declared"_s.arg(ToQString(tag.Name.Prefix())), TagEnd);
    if (FAttributes.size() > 1 || (FAttributes.size() == 1 && FAttributes[0].PrefixLength)) {
        // Each attribute by its local name and namespace (none without a
        // prefix); a tag of many attributes is sorted, so that it costs no
        // more than its length.
        FAttributeKeys.clear();
        for (const TName& a : FAttributes) {
            QStringView uri;
            if (a.PrefixLength) {
                const QString* bound = NamespaceOf(a.Prefix());
                if (!bound)
                    FailAt(u"Namespace prefix '%1' not declared"_s.arg(ToQString(a.Prefix())), TagEnd);
                uri = *bound;
            }
            FAttributeKeys.emplace_back(a.Local(), uri);
        }
        bool twice = false;
        if (FAttributeKeys.size() <= 8) {
            for (size_t i = 1; i < FAttributeKeys.size() && !twice; ++i)
                for (size_t j = 0; j < i && !twice; ++j)
                    twice = FAttributeKeys[i] == FAttributeKeys[j];
        } else {
            std::sort(FAttributeKeys.begin(), FAttributeKeys.end());
            twice = std::adjacent_find(FAttributeKeys.begin(), FAttributeKeys.end()) != FAttributeKeys.end();
        }
        if (twice)
            FailAt(u"Attribute redefined."_s, TagEnd);
    }
    if (declared) {
        for (const TDeclaredAttribute& a : declared->List) {
            if (a.IsNamespace || !a.Default || a.Prefix.isEmpty() || given(a.QName))
                continue;
            if (!FLatestNamespace.contains(a.Prefix))
                FailAt(u"Namespace prefix '%1' not declared"_s.arg(a.Prefix), TagEnd);
        }
    }
    if (FTags.size() == 1 && FRootSeen)
        FailAt(u"Extra content at end of document."_s, TagEnd);
}

// An end tag after its "</" (or the end of an empty element): it must name
// the element it ends as its start tag did.
template <class Unit>
void TScanner<Unit>::EndTag(bool OfEmptyElement)
{
    if (!OfEmptyElement) {
        // Mostly the name of the open element stands there whole: it was
        // checked when the element opened.
        const TView open = FTags.back().Name.QName;
        const auto size = qsizetype(open.size());
        if (FEnd - FPos > size && TView(FPos, open.size()) == open && EndsName(FPos[size]) && FPos[size] != u':') {
            FPos += size;
        } else {
            NeedLetter();
            if (QualifiedName().QName != open) {
                SkipSpaces();
                NeedChar(u'>');
                FailAt(u"Opening and ending tag mismatch."_s, FPos);
            }
        }
        SkipSpaces();
        NeedChar(u'>');
    }
    const qsizetype namespaces = FTags.back().Namespaces;
    FTags.pop_back();
    while (qsizetype(FNamespaces.size()) > namespaces) {
        const TNamespace& last = FNamespaces.back();
        if (last.Previous >= 0)
            FLatestNamespace.insert(last.Prefix, last.Previous);
        else
            FLatestNamespace.remove(last.Prefix);
        FNamespaces.pop_back();
    }
    FRootClosed = FTags.empty();
    FHandler.EndElement();
}

// "&...;" in character data after its '&': a character reference or one of
// the five predefined entities becomes its character; an entity the
// document declares is left out (an unparsed one is damage); one declared
// nowhere is damage unless the document leaves that open.
template <class Unit>
void TScanner<Unit>::ContentReference()
{
    if (Need() == u'#') {
        ++FPos;
        char32_t code = 0;
        CharacterReference(code);
        HandCode(code);
        FLastText = QChar::requiresSurrogates(code) ? QChar::lowSurrogate(code) : char16_t(code);
        FRunStarts = false;
        return;
    }
    const TView name = EntityName();
    if (const char16_t predefined = PredefinedEntity(name)) {
        HandCode(predefined);
        FLastText = predefined;
        FRunStarts = false;
        return;
    }
    const auto declared = FEntities.constFind(ToQString(name));
    if (declared != FEntities.constEnd()) {
        if (declared->Unparsed)
            FailAt(u"Reference to unparsed entity '%1'."_s.arg(ToQString(name)), FPos);
    } else if (EntitiesMustBeDeclared()) {
        FailAt(u"Entity '%1' not declared."_s.arg(ToQString(name)), FPos);
    }
    FRunStarts = true;
    FLastText = 0;
}

// Character data up to markup or a reference, handed on in pieces: the
// plain runs as they stand, each line end as "\n". "]]>" may not stand in
// it; control characters, U+FFFE and U+FFFF are damage.
template <class Unit>
void TScanner<Unit>::Text()
{
    const Unit* piece = FPos;
    for (;;) {
        const Unit* p = FPos;
        // The first character of a run is read alone, as Qt's reader reads
        // it: a ']' there cannot end "]]>".
        if (FRunStarts && p != FEnd && *p == u']') {
            ++p;
            FRunStarts = false;
            FLastText = u']';
        }
        while (p != FEnd && !StopsText(*p))
            ++p;
        if (p != FPos) {
            FRunStarts = false;
            FLastText = p[-1];
        }
        FPos = p;
        if (p == FEnd)
            CutShort();
        const Unit c = *p;
        if (c == u'<' || c == u'&') {
            Hand(piece, p);
            return;
        }
        if (c == u'\r') {
            Hand(piece, p);
            ++FPos;
            if (FPos == FEnd || *FPos != u'\n')
                HandCode(u'\n');
            piece = FPos;
            FRunStarts = false;
            FLastText = u'\n';
            continue;
        }
        if (c == u']') {
            const Unit* q = p;
            while (q != FEnd && *q == u']')
                ++q;
            if (q == FEnd) {
                FPos = q;
                CutShort();
            }
            const char16_t before = q - p >= 2 ? u']' : FLastText;
            if (*q == u'>' && before == u']')
                FailAt(u"Sequence ']]>' not allowed in content."_s, q + 1);
            FLastText = u']';
            FRunStarts = false;
            FPos = q;
            continue;
        }
        if constexpr (Utf8) {
            if (c == 0xEF && ClassAt(p) != TClass::Invalid) {
                // The first byte of a character of three that may be
                // U+FFFE or U+FFFF, and is not.
                FPos = p + 3;
                FRunStarts = false;
                FLastText = u'x';
                continue;
            }
        }
        // A control character, U+FFFE or U+FFFF.
        Unexpected();
    }
}

template class TScanner<char16_t>;
template class TScanner<char8_t>;

} // namespace songxml

void TSongXmlHandler::Utf8Characters(std::u8string_view Text)
{
    std::u16string units(Text.size(), u'\0');
    const char16_t* end = Utf8ToUtf16(Text.data(), Text.data() + Text.size(), units.data());
    Characters(QStringView(units.data(), end));
}

// UTF-8 bytes that Qt's decoder takes whole are read as they stand; any
// others, or UTF-8 declared in another encoding, decoded first.
std::optional<TSongXmlError> ReadSongXml(const QByteArray& Bytes, TSongXmlHandler& Handler)
{
    if (const std::optional<std::u8string_view> text = songxml::Utf8Text(Bytes)) {
        songxml::TScanner<char8_t> scanner(Bytes, Handler);
        try {
            scanner.Read(*text);
            return std::nullopt;
        } catch (const songxml::TFailure& failure) {
            return TSongXmlError{failure.CutShort, failure.Message, scanner.LineAt(failure.At)};
        } catch (const songxml::TOtherEncoding&) {
        }
    }
    songxml::TScanner<char16_t> scanner(Bytes, Handler);
    try {
        scanner.Read(std::nullopt);
    } catch (const songxml::TFailure& failure) {
        return TSongXmlError{failure.CutShort, failure.Message, scanner.LineAt(failure.At)};
    }
    return std::nullopt;
}
