// The XML reader's text, document, elements and references
// (SongXmlTokenizer.h; the scanner in SongXmlTokenizer_p.h).
#include "music/song/SongXmlTokenizer.h"

#include "music/song/SongXmlTokenizer_p.h"

#include <QStringConverter>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace songxml {

namespace {

const QString XmlNamespace = u"http://www.w3.org/XML/1998/namespace"_s;
const QString XmlnsNamespace = u"http://www.w3.org/2000/xmlns/"_s;

// The ASCII characters that end a plain run of character data: markup,
// references, a carriage return (a line end to make "\n"), ']' (which may
// begin "]]>") and the control characters no document holds.
constexpr std::array<bool, 128> MakeTextStops()
{
    std::array<bool, 128> stops{};
    for (int c = 0; c < 0x20; ++c)
        stops[size_t(c)] = c != '\t' && c != '\n';
    for (char c : {'<', '&', ']'})
        stops[size_t(c)] = true;
    return stops;
}
constexpr std::array<bool, 128> TextStops = MakeTextStops();

bool StopsText(char16_t C) { return C < 0x80 ? TextStops[C] : C >= 0xFFFE; }

// The character of one of the five entities every document knows; 0 for
// any other name.
char16_t PredefinedEntity(QStringView Name)
{
    if (Name == u"lt")
        return u'<';
    if (Name == u"gt")
        return u'>';
    if (Name == u"amp")
        return u'&';
    if (Name == u"apos")
        return u'\'';
    if (Name == u"quot")
        return u'"';
    return 0;
}

// A declaration of a prefix that the namespace rules forbid.
bool IllegalPrefixDeclaration(QStringView Prefix, QStringView Uri)
{
    return (Prefix == u"xml") != (Uri == XmlNamespace) || Uri == XmlnsNamespace || Uri.isEmpty() || Prefix == u"xmlns";
}

} // namespace

// ---------------------------------------------------------------- the text

// Bytes are decoded whole, as Qt's stream reader decodes them: by the
// byte-order mark (or a first '<' in UTF-16 or UTF-32), else as UTF-8;
// bytes that are no text in that encoding are damage, said once the XML
// declaration is read. A sequence cut at the very end is dropped. A carriage
// return that ends the text is the end, as Qt's reader takes it, but for a
// name or a keyword read there: it ends the name, and is no letter of the
// keyword.
//
// The decoder of an encoding the declaration names is assigned over a first
// one, as in Qt's reader: so made, a decoder of the system's conversion
// library (any encoding but the Unicode ones and Latin-1) reports no bytes
// it could not decode, and their characters read as U+FFFD.
void TScanner::Decode(const QByteArray& Bytes, const char* Encoding)
{
    FEncoding = QStringConverter::encodingForData(Bytes, u'<').value_or(QStringConverter::Utf8);
    QStringDecoder decoder(*FEncoding);
    if (Encoding) {
        decoder = QStringDecoder(Encoding);
        FEncoding = QStringConverter::encodingForName(Encoding);
    }
    FText = decoder(Bytes);
    FDecodeError = decoder.hasError();
    FBegin = reinterpret_cast<const char16_t*>(FText.constData());
    FEnd = FBegin + FText.size();
    FReturnAtEnd = FEnd != FBegin && FEnd[-1] == u'\r';
    if (FReturnAtEnd)
        --FEnd;
    FPos = FBegin;
}

void TScanner::CutShort() const { throw TFailure{true, u"Premature end of document."_s, Offset(FEnd)}; }

void TScanner::CutShortAt(const char16_t* At) const { throw TFailure{true, u"Premature end of document."_s, Offset(At)}; }

void TScanner::Fail(const QString& Message) const
{
    throw TFailure{false, Message, Offset(FPos == FEnd ? FEnd : FPos + 1)};
}

void TScanner::FailAt(const QString& Message, const char16_t* At) const { throw TFailure{false, Message, Offset(At)}; }

void TScanner::Unexpected() const
{
    if (FPos == FEnd)
        CutShort();
    Fail(u"Unexpected '%1'."_s.arg(QChar(*FPos)));
}

qint64 TScanner::LineAt(qsizetype At) const
{
    qint64 line = 1;
    const char16_t* end = FBegin + std::min<qsizetype>(At, FEnd - FBegin);
    for (const char16_t* p = FBegin; p != end; ++p)
        if (*p == u'\n' || (*p == u'\r' && (p + 1 == FEnd || p[1] != u'\n')))
            ++line;
    return line;
}

qsizetype TScanner::SkipSpaces()
{
    const char16_t* start = FPos;
    while (FPos != FEnd && IsSpace(*FPos))
        ++FPos;
    return FPos - start;
}

void TScanner::NeedSpace()
{
    if (!IsSpace(Need()))
        Unexpected();
    SkipSpaces();
}

void TScanner::NeedChar(char16_t C)
{
    if (Need() != C)
        Unexpected();
    ++FPos;
}

bool TScanner::Keyword(const char* Word, bool Spaced)
{
    const char16_t* p = FPos;
    for (const char* w = Word; *w; ++w, ++p) {
        if (p == FEnd) {
            if (FReturnAtEnd)
                return false;
            CutShort();
        }
        if (*p != char16_t(*w))
            return false;
    }
    if (Spaced) {
        const char16_t* blanks = p;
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

TScanner::TBang TScanner::AfterBang()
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
// a mark; one longer than 4096 characters is refused as Qt's reader refuses
// it (its first character and 4096 more, with another after them). A
// qualified name has at most one colon, neither first nor last.
TScanner::TName TScanner::QualifiedName()
{
    const char16_t* const start = FPos;
    const char16_t* p = start + 1;
    const char16_t* const last = FEnd - p > MaxNameTail ? p + MaxNameTail : FEnd;
    const char16_t* colon = nullptr;
    for (;;) {
        while (p != last && !EndsName(*p))
            ++p;
        if (p == FEnd || p - start > MaxNameTail) {
            if (p == FEnd && !FReturnAtEnd)
                CutShort();
            if (p - start > MaxNameTail)
                FailAt(u"Length of XML name exceeds 4096 characters."_s, p);
            break;
        }
        if (*p != u':' || colon)
            break;
        colon = p++;
    }
    FPos = p;
    if (colon && (colon + 1 == p || (p != FEnd && *p == u':'))) {
        FPos = colon + 1 == p ? colon : p;
        Unexpected();
    }
    return {QStringView(start, p), colon ? colon - start : 0};
}

QStringView TScanner::PlainName()
{
    const char16_t* const start = FPos;
    const char16_t* p = start + 1;
    const char16_t* const last = FEnd - p > MaxNameTail ? p + MaxNameTail : FEnd;
    while (p != last && !EndsName(*p))
        ++p;
    if (p == FEnd || p - start > MaxNameTail) {
        if (p == FEnd && !FReturnAtEnd)
            CutShort();
        if (p - start > MaxNameTail)
            FailAt(u"Length of XML name exceeds 4096 characters."_s, p);
    }
    FPos = p;
    return QStringView(start, p);
}

QStringView TScanner::EntityName()
{
    if (ClassOf(Need()) != TClass::Letter)
        Unexpected();
    const QStringView name = PlainName();
    NeedChar(u';');
    return name;
}

// A quoted literal of a declaration: no markup, no reference, no control
// character inside.
void TScanner::Literal(QString* Out)
{
    const char16_t quote = Need();
    if (quote != u'"' && quote != u'\'')
        Unexpected();
    ++FPos;
    for (;;) {
        const char16_t c = Need();
        if (c == quote) {
            ++FPos;
            return;
        }
        if (c == u'<' || c == u'&' || ClassOf(c) == TClass::Invalid)
            Unexpected();
        ++FPos;
        if (!Out)
            continue;
        if (IsSpace(c)) {
            if (c == u'\r' && FPos != FEnd && *FPos == u'\n')
                ++FPos;
            Out->append(FNormalizeLiterals ? u' ' : (c == u'\r' ? u'\n' : c));
        } else {
            Out->append(QChar(c));
        }
    }
}

// "&#...;" after the "&#": decimal, or hexadecimal after an 'x', read as
// Qt reads a number; a code that is no XML character is damage.
void TScanner::CharacterReference(char32_t& Code)
{
    const char16_t* start = FPos;
    for (;;) {
        const char16_t c = Need();
        if (c == u';')
            break;
        const TClass k = ClassOf(c);
        if (k != TClass::Letter && k != TClass::Digit)
            Unexpected();
        ++FPos;
    }
    if (FPos == start)
        Unexpected();
    const QStringView digits(start, FPos);
    ++FPos;
    bool ok = false;
    const uint code = digits.front() == u'x' ? digits.sliced(1).toUInt(&ok, 16) : digits.toUInt(&ok, 10);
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
bool TScanner::AttributeValue(QString* Out)
{
    const char16_t quote = Need();
    if (quote != u'"' && quote != u'\'')
        Unexpected();
    const char16_t* start = ++FPos;
    for (;;) {
        if (!Out) {
            // Characters that need no more than a look.
            const char16_t* p = FPos;
            while (p != FEnd) {
                const char16_t c = *p;
                if (c == quote || c == u'&' || c == u'<' || (c < 0x20 && !IsSpace(c)) || c >= 0xFFFE)
                    break;
                ++p;
            }
            FPos = p;
        }
        const char16_t c = Need();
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
                    Out->append(QStringView(QChar::fromUcs4(code)));
                continue;
            }
            const QStringView name = EntityName();
            if (const char16_t predefined = PredefinedEntity(name)) {
                if (Out)
                    Out->append(QChar(predefined));
                continue;
            }
            const auto declared = FEntities.constFind(name.toString());
            if (declared != FEntities.constEnd()) {
                if (declared->External || declared->Unparsed)
                    FailAt(u"Reference to external entity '%1' in attribute value."_s.arg(name), FPos);
                continue;
            }
            if (EntitiesMustBeDeclared())
                FailAt(u"Entity '%1' not declared."_s.arg(name), FPos);
            if (Out) {
                Out->append(u'&');
                Out->append(name);
                Out->append(u';');
            }
            continue;
        }
        if (c == u'<' || ClassOf(c) == TClass::Invalid)
            Unexpected();
        ++FPos;
        if (!Out)
            continue;
        if (IsSpace(c)) {
            if (c == u'\r' && FPos != FEnd && *FPos == u'\n')
                ++FPos;
            Out->append(FNormalizeLiterals ? u' ' : (c == u'\r' ? u'\n' : c));
        } else {
            Out->append(QChar(c));
        }
    }
}

// ------------------------------------------------------------ the document

void TScanner::Read()
{
    Decode(FBytes, nullptr);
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
void TScanner::XmlDeclaration()
{
    const char16_t* p = FBegin;
    for (const char* w = "<?xml"; *w; ++w, ++p) {
        if (p == FEnd) {
            if (FReturnAtEnd)
                return;
            CutShort();
        }
        if (*p != char16_t(*w))
            return;
    }
    const char16_t* blanks = p;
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
    QString version;
    Literal(&version);
    // The pseudo-attributes by name (copied: an encoding decodes the text
    // anew) and value.
    std::vector<std::pair<QString, QString>> pseudo;
    for (;;) {
        char16_t c = Need();
        if (c == u'?')
            break;
        if (!IsSpace(c))
            Unexpected();
        SkipSpaces();
        c = Need();
        if (c == u'?')
            break;
        if (ClassOf(c) != TClass::Letter)
            Unexpected();
        const TName name = QualifiedName();
        SkipSpaces();
        NeedChar(u'=');
        SkipSpaces();
        QString value;
        AttributeValue(&value);
        if (name.PrefixLength == 0 && name.QName == u"xmlns") {
            if (value == XmlnsNamespace || value == XmlNamespace)
                FailAt(u"Illegal namespace declaration."_s, FPos);
            DeclareNamespace(QString(), value);
        } else if (name.PrefixLength && name.Prefix() == u"xmlns") {
            if (IllegalPrefixDeclaration(name.Local(), value))
                FailAt(u"Illegal namespace declaration."_s, FPos);
            DeclareNamespace(name.Local().toString(), value);
        } else {
            pseudo.emplace_back(name.PrefixLength ? QString() : name.QName.toString(), std::move(value));
        }
    }
    ++FPos;
    NeedChar(u'>');

    QString error;
    if (version != u"1.0")
        error = version.contains(u' ') ? u"Invalid XML version string."_s : u"Unsupported XML version."_s;
    bool standaloneSeen = false;
    for (size_t i = 0; error.isNull() && i < pseudo.size(); ++i) {
        const auto& [name, value] = pseudo[i];
        if (name == u"encoding") {
            if (standaloneSeen)
                error = u"The standalone pseudo attribute must appear after the encoding."_s;
            if (!IsEncodingName(value)) {
                error = u"%1 is an invalid encoding name."_s.arg(value);
            } else if (!QStringDecoder(value.toUtf8().constData()).isValid()) {
                error = u"Encoding %1 is unsupported"_s.arg(value);
            } else if (QStringConverter::encodingForName(value.toUtf8().constData()) != FEncoding) {
                // Decoded again by the same decoder, the text would stay
                // as it is.
                const qsizetype at = FPos - FBegin;
                Decode(FBytes, value.toUtf8().constData());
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
bool TScanner::Prolog()
{
    for (;;) {
        if (FPos == FEnd) {
            if (FRootClosed)
                return true;
            CutShort();
        }
        const char16_t c = *FPos;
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
            if (ClassOf(*FPos) != TClass::Letter)
                Unexpected();
            StartTag();
            if (!FTags.empty())
                return false;
        }
    }
}

// Inside an element: character data, references, markup; returns when the
// root closes.
void TScanner::Content()
{
    while (!FTags.empty()) {
        const char16_t c = Need();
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
            if (ClassOf(*FPos) != TClass::Letter)
                Unexpected();
            StartTag();
        }
    }
}

// "<?target data?>" after the "<?": the target is a name, not "xml" in any
// case; with data it must be a name without a colon.
void TScanner::ProcessingInstruction()
{
    if (ClassOf(Need()) != TClass::Letter)
        Unexpected();
    const QStringView target = PlainName();
    const char16_t c = Need();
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
    const char16_t* data = FPos;
    for (;;) {
        if (FPos == FEnd)
            CutShortAt(data);
        const char16_t d = *FPos;
        if (ClassOf(d) == TClass::Invalid)
            FailAt(u"Invalid XML character."_s, data);
        ++FPos;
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
void TScanner::Comment()
{
    ++FPos;
    NeedChar(u'-');
    const char16_t* start = FPos;
    for (;;) {
        if (FPos == FEnd)
            CutShortAt(start);
        const char16_t c = *FPos;
        if (ClassOf(c) == TClass::Invalid)
            FailAt(u"Invalid XML character."_s, start);
        ++FPos;
        if (c == u'-' && FPos != FEnd && *FPos == u'-') {
            ++FPos;
            break;
        }
    }
    NeedChar(u'>');
}

// After "<![CDATA[": character data as it stands, to "]]>".
void TScanner::CDataSection()
{
    const char16_t* start = FPos;
    const char16_t* piece = FPos;
    for (;;) {
        if (FPos == FEnd)
            CutShortAt(start);
        const char16_t c = *FPos;
        if (ClassOf(c) == TClass::Invalid)
            FailAt(u"Invalid XML character."_s, start);
        if (c == u']' && FEnd - FPos >= 3 && FPos[1] == u']' && FPos[2] == u'>') {
            if (FPos != piece)
                FHandler.Characters(QStringView(piece, FPos));
            FPos += 3;
            return;
        }
        if (c == u'\r') {
            if (FPos != piece)
                FHandler.Characters(QStringView(piece, FPos));
            ++FPos;
            if (FPos != FEnd && *FPos == u'\n') {
                piece = FPos;
            } else {
                FHandler.Characters(u"\n");
                piece = FPos;
            }
            continue;
        }
        ++FPos;
    }
}

// A start tag after its '<' (its first letter under the pointer): the name,
// the attributes, '>' or "/>"; checked whole before the element is handed
// on.
void TScanner::StartTag()
{
    const TName name = QualifiedName();
    FNormalizeLiterals = true;
    if (!IsNCName(name.Local()) || (name.PrefixLength && !IsNCName(name.Prefix())))
        FailAt(u"Invalid XML name."_s, FPos);
    FTags.push_back({name, qsizetype(FNamespaces.size())});
    FAttributes.clear();
    char16_t c = 0;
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
        if (ClassOf(c) != TClass::Letter)
            Unexpected();
        Attribute();
    }
    ++FPos;
    const bool empty = c == u'/';
    if (empty)
        NeedChar(u'>');
    ResolveTag(FPos);
    FRootSeen = true;
    FHandler.StartElement(name.QName, name.Local());
    if (empty)
        EndTag(true);
}

// One attribute of the tag being read; namespace declarations take effect
// at once, the rest are checked when the tag is whole.
void TScanner::Attribute()
{
    const TName name = QualifiedName();
    SkipSpaces();
    NeedChar(u'=');
    SkipSpaces();
    const bool defaultNamespace = name.PrefixLength == 0 && name.QName == u"xmlns";
    const bool prefixNamespace = name.PrefixLength != 0 && name.Prefix() == u"xmlns";
    if (!defaultNamespace && !prefixNamespace) {
        AttributeValue(nullptr);
        FAttributes.push_back(name);
        return;
    }
    FValue.clear();
    AttributeValue(&FValue);
    if (defaultNamespace) {
        if (FValue == XmlnsNamespace || FValue == XmlNamespace)
            FailAt(u"Illegal namespace declaration."_s, FPos);
        DeclareNamespace(QString(), FValue);
        return;
    }
    // A value the document type declares of a type other than CDATA has
    // its blanks collapsed first.
    if (!FDeclaredAttributes.isEmpty()) {
        const auto list = FDeclaredAttributes.constFind(FTags.back().Name.QName.toString());
        if (list != FDeclaredAttributes.constEnd()) {
            const auto at = list->ByName.constFind(name.QName.toString());
            if (at != list->ByName.constEnd() && !list->List[size_t(*at)].IsCData) {
                QString collapsed;
                bool blank = true;
                for (QChar ch : std::as_const(FValue)) {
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
                FValue = collapsed;
            }
        }
    }
    if (IllegalPrefixDeclaration(name.Local(), FValue))
        FailAt(u"Illegal namespace declaration."_s, FPos);
    DeclareNamespace(name.Local().toString(), FValue);
}

void TScanner::DeclareNamespace(const QString& Prefix, const QString& Uri)
{
    const int index = int(FNamespaces.size());
    FNamespaces.push_back({Prefix, Uri, FLatestNamespace.value(Prefix, -1)});
    FLatestNamespace.insert(Prefix, index);
}

const QString* TScanner::NamespaceOf(QStringView Prefix) const
{
    const auto it = FLatestNamespace.constFind(Prefix.toString());
    return it == FLatestNamespace.constEnd() ? nullptr : &FNamespaces[size_t(*it)].Uri;
}

// The tag is whole: the namespace declarations its element type declares
// by default take effect, then every prefix in it must be bound, no
// attribute may stand twice (by local name and namespace), and a second
// root is refused.
void TScanner::ResolveTag(const char16_t* TagEnd)
{
    const TTag& tag = FTags.back();
    const TElementAttributes* declared = nullptr;
    if (!FDeclaredAttributes.isEmpty()) {
        const auto it = FDeclaredAttributes.constFind(tag.Name.QName.toString());
        if (it != FDeclaredAttributes.constEnd())
            declared = &*it;
    }
    const auto given = [this](const QString& QName) {
        return std::any_of(FAttributes.begin(), FAttributes.end(), [&](const TName& a) { return a.QName == QName; });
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
        FailAt(u"Namespace prefix '%1' not declared"_s.arg(tag.Name.Prefix()), TagEnd);
    if (!FAttributes.empty()) {
        // Each attribute by its local name and namespace (none without a
        // prefix); a tag of many attributes is sorted, so that it costs no
        // more than its length.
        FAttributeKeys.clear();
        for (const TName& a : FAttributes) {
            QStringView uri;
            if (a.PrefixLength) {
                const QString* bound = NamespaceOf(a.Prefix());
                if (!bound)
                    FailAt(u"Namespace prefix '%1' not declared"_s.arg(a.Prefix()), TagEnd);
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
            if (!NamespaceOf(a.Prefix))
                FailAt(u"Namespace prefix '%1' not declared"_s.arg(a.Prefix), TagEnd);
        }
    }
    if (FTags.size() == 1 && FRootSeen)
        FailAt(u"Extra content at end of document."_s, TagEnd);
}

// An end tag after its "</" (or the end of an empty element): it must name
// the element it ends as its start tag did.
void TScanner::EndTag(bool OfEmptyElement)
{
    if (!OfEmptyElement) {
        // Mostly the name of the open element stands there whole: it was
        // checked when the element opened.
        const QStringView open = FTags.back().Name.QName;
        if (FEnd - FPos > open.size() && QStringView(FPos, open.size()) == open && EndsName(FPos[open.size()])
            && FPos[open.size()] != u':') {
            FPos += open.size();
        } else {
            if (ClassOf(Need()) != TClass::Letter)
                Unexpected();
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
void TScanner::ContentReference()
{
    if (Need() == u'#') {
        ++FPos;
        char32_t code = 0;
        CharacterReference(code);
        char16_t units[2];
        const qsizetype count = QChar::requiresSurrogates(code) ? 2 : 1;
        if (count == 2) {
            units[0] = QChar::highSurrogate(code);
            units[1] = QChar::lowSurrogate(code);
        } else {
            units[0] = char16_t(code);
        }
        FHandler.Characters(QStringView(units, count));
        FLastText = units[count - 1];
        FRunStarts = false;
        return;
    }
    const QStringView name = EntityName();
    if (const char16_t predefined = PredefinedEntity(name)) {
        FHandler.Characters(QStringView(&predefined, 1));
        FLastText = predefined;
        FRunStarts = false;
        return;
    }
    const auto declared = FEntities.constFind(name.toString());
    if (declared != FEntities.constEnd()) {
        if (declared->Unparsed)
            FailAt(u"Reference to unparsed entity '%1'."_s.arg(name), FPos);
    } else if (EntitiesMustBeDeclared()) {
        FailAt(u"Entity '%1' not declared."_s.arg(name), FPos);
    }
    FRunStarts = true;
    FLastText = 0;
}

// Character data up to markup or a reference, handed on in pieces: the
// plain runs as they stand, each line end as "\n". "]]>" may not stand in
// it; control characters, U+FFFE and U+FFFF are damage.
void TScanner::Text()
{
    const char16_t* piece = FPos;
    for (;;) {
        const char16_t* p = FPos;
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
        const char16_t c = *p;
        if (c == u'<' || c == u'&') {
            if (p != piece)
                FHandler.Characters(QStringView(piece, p));
            return;
        }
        if (c == u'\r') {
            if (p != piece)
                FHandler.Characters(QStringView(piece, p));
            ++FPos;
            if (FPos != FEnd && *FPos == u'\n') {
                piece = FPos;
            } else {
                FHandler.Characters(u"\n");
                piece = FPos;
            }
            FRunStarts = false;
            FLastText = u'\n';
            continue;
        }
        if (c == u']') {
            const char16_t* q = p;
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
        // A control character, U+FFFE or U+FFFF.
        Unexpected();
    }
}

} // namespace songxml

std::optional<TSongXmlError> ReadSongXml(const QByteArray& Bytes, TSongXmlHandler& Handler)
{
    songxml::TScanner scanner(Bytes, Handler);
    try {
        scanner.Read();
    } catch (const songxml::TFailure& failure) {
        return TSongXmlError{failure.CutShort, failure.Message, scanner.LineAt(failure.At)};
    }
    return std::nullopt;
}
