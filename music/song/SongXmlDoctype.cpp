// The XML reader's document type declaration (SongXmlTokenizer_p.h): read
// and checked as Qt's stream reader reads it, for what it tells about the
// document: which entities it declares (their names only, never their
// replacement), whether entities may go undeclared (an external subset or a
// parameter entity), and the namespace declarations and prefixed attributes
// its attribute lists give elements by default. Nothing outside the bytes is
// ever read.
#include "music/song/SongXmlTokenizer_p.h"

using namespace Qt::StringLiterals;

namespace songxml {

namespace {

// The unit of a UTF-8 sequence of two or three bytes at P.
void Utf8ToUtf16Unit(const char8_t* P, qsizetype Length, char16_t& Unit)
{
    Unit = Length == 2 ? char16_t(((P[0] & 0x1F) << 6) | (P[1] & 0x3F))
                       : char16_t(((P[0] & 0x0F) << 12) | ((P[1] & 0x3F) << 6) | (P[2] & 0x3F));
}

} // namespace

// After "<!DOCTYPE" and its blanks: the root's name, an external identifier,
// the internal subset in brackets.
template <class Unit>
void TScanner<Unit>::Doctype()
{
    NeedLetter();
    QualifiedName();
    Unit c = Need();
    if (c == u'>') {
        ++FPos;
        return;
    }
    if (c != u'[') {
        if (!IsSpace(c))
            Unexpected();
        SkipSpaces();
        c = Need();
        if (c == u'S' && Keyword("SYSTEM", true)) {
            Literal(nullptr);
            FExternalSubset = true;
        } else if (c == u'P' && Keyword("PUBLIC", true)) {
            PublicLiteral();
            NeedSpace();
            Literal(nullptr);
            FExternalSubset = true;
        }
        SkipSpaces();
        c = Need();
    }
    if (c == u'[') {
        ++FPos;
        MarkupDeclarations();
        SkipSpaces();
    }
    NeedChar(u'>');
}

// The internal subset after its '[', to its ']'.
template <class Unit>
void TScanner<Unit>::MarkupDeclarations()
{
    for (;;) {
        const Unit c = Need();
        if (c == u']') {
            ++FPos;
            return;
        }
        if (IsSpace(c)) {
            SkipSpaces();
            continue;
        }
        if (c == u'%') {
            ++FPos;
            ParameterEntityReference();
            continue;
        }
        if (c != u'<')
            Unexpected();
        ++FPos;
        if (Need() == u'?') {
            ++FPos;
            ProcessingInstruction();
            continue;
        }
        if (Need() != u'!')
            Unexpected();
        ++FPos;
        switch (AfterBang()) {
        case TBang::Element:
            ElementDeclaration();
            break;
        case TBang::Attlist:
            AttlistDeclaration();
            break;
        case TBang::Entity:
            EntityDeclaration();
            break;
        case TBang::Notation:
            NotationDeclaration();
            break;
        case TBang::None:
            if (Need() != u'-')
                Unexpected();
            Comment();
            break;
        default:
            FailAt(u"Unexpected declaration."_s, FPos);
        }
    }
}

// "%name;" between declarations: a parameter entity is never expanded; one
// declared outside (or unparsed) leaves open what it declares.
template <class Unit>
void TScanner<Unit>::ParameterEntityReference()
{
    const QString name = ToQString(EntityName());
    const auto it = FParameterEntities.constFind(name);
    if (it != FParameterEntities.constEnd()) {
        FParameterEntityUsed = true;
        if (it->External || it->Unparsed)
            FExternalParameterEntity = true;
    } else if (EntitiesMustBeDeclared()) {
        FailAt(u"Entity '%1' not declared."_s.arg(name), FPos);
    }
}

// After "<!ELEMENT" and its blanks: a name, then EMPTY, ANY or a content
// model.
template <class Unit>
void TScanner<Unit>::ElementDeclaration()
{
    NeedLetter();
    QualifiedName();
    NeedSpace();
    if (!Keyword("EMPTY", false) && !Keyword("ANY", false)) {
        NeedChar(u'(');
        ContentModel();
    }
    SkipSpaces();
    NeedChar(u'>');
}

// A content model after its '(': "#PCDATA" with names it mixes with, or
// names in groups of choices ('|') or sequences (','), each with '?', '*' or
// '+' after it. The open groups are kept in a list, not on the call stack.
template <class Unit>
void TScanner<Unit>::ContentModel()
{
    SkipSpaces();
    if (Need() == u'#') {
        ++FPos;
        if (!Keyword("PCDATA", false))
            Unexpected();
        SkipSpaces();
        Unit c = Need();
        if (c == u')') {
            ++FPos;
            if (FPos != FEnd && *FPos == u'*')
                ++FPos;
            return;
        }
        if (c != u'|')
            Unexpected();
        while (c == u'|') {
            ++FPos;
            SkipSpaces();
            NeedLetter();
            QualifiedName();
            SkipSpaces();
            c = Need();
        }
        NeedChar(u')');
        NeedChar(u'*');
        return;
    }
    const auto occurrence = [this] {
        if (FPos != FEnd && (*FPos == u'?' || *FPos == u'*' || *FPos == u'+'))
            ++FPos;
    };
    // The separator of each open group: 0 until its second member.
    std::vector<char16_t> groups{0};
    for (;;) {
        // A member: a name or a group.
        if (Need() == u'(') {
            ++FPos;
            groups.push_back(0);
            SkipSpaces();
            continue;
        }
        NeedLetter();
        QualifiedName();
        occurrence();
        // What follows a member: the group's end, or its separator.
        for (;;) {
            SkipSpaces();
            const char16_t next = Need();
            if (next == u')') {
                ++FPos;
                groups.pop_back();
                occurrence();
                if (groups.empty())
                    return;
                continue;
            }
            if ((next == u'|' || next == u',') && (groups.back() == 0 || groups.back() == next)) {
                groups.back() = next;
                ++FPos;
                SkipSpaces();
                break;
            }
            Unexpected();
        }
    }
}

// After "<!ATTLIST" and its blanks: an element's name, then attribute
// definitions (name, type, default). They are taken when the list is whole
// and the document has not left its declarations open; the first
// definition of an attribute for an element counts.
template <class Unit>
void TScanner<Unit>::AttlistDeclaration()
{
    NeedLetter();
    const TName element = QualifiedName();
    std::vector<TDeclaredAttribute> definitions;
    for (;;) {
        if (Need() == u'>')
            break;
        if (!IsSpace(*FPos))
            Unexpected();
        SkipSpaces();
        if (Need() == u'>')
            break;
        NeedLetter();
        const TName name = QualifiedName();
        NeedSpace();
        TDeclaredAttribute definition;
        definition.QName = ToQString(name.QName);
        definition.Prefix = ToQString(name.Prefix());
        definition.Local = ToQString(name.Local());
        definition.IsNamespace = definition.Prefix == u"xmlns" || (definition.Prefix.isEmpty() && definition.Local == u"xmlns");
        // The type: a keyword (with blanks after it), or a list of name
        // tokens in brackets (after NOTATION, or alone).
        bool list = false;
        switch (Need()) {
        case u'C':
            definition.IsCData = Keyword("CDATA", true);
            list = !definition.IsCData;
            break;
        case u'I':
            list = !Keyword("ID", true) && !Keyword("IDREF", true) && !Keyword("IDREFS", true);
            break;
        case u'E':
            list = !Keyword("ENTITY", true) && !Keyword("ENTITIES", true);
            break;
        case u'N':
            list = Keyword("NOTATION", true) || (!Keyword("NMTOKEN", true) && !Keyword("NMTOKENS", true));
            break;
        default:
            list = true;
        }
        if (list) {
            NeedChar(u'(');
            SkipSpaces();
            NameToken();
            for (;;) {
                SkipSpaces();
                if (Need() == u')')
                    break;
                NeedChar(u'|');
                SkipSpaces();
                NameToken();
            }
            ++FPos;
            NeedSpace();
        }
        // The default: #REQUIRED, #IMPLIED, or a value (after #FIXED). A
        // value of nothing is no default.
        bool valued = true;
        if (Need() == u'#') {
            ++FPos;
            const Unit d = Need();
            if (d == u'R' && Keyword("REQUIRED", false)) {
                valued = false;
            } else if (d == u'I' && Keyword("IMPLIED", false)) {
                valued = false;
            } else if (d == u'F' && Keyword("FIXED", false)) {
                NeedSpace();
            } else {
                Unexpected();
            }
        }
        if (valued) {
            TString value;
            if (AttributeValue(&value))
                definition.Default = definition.IsCData ? ToQString(value) : ToQString(value).simplified();
        }
        definitions.push_back(std::move(definition));
    }
    ++FPos;
    if ((FExternalParameterEntity && !FStandalone) || definitions.empty())
        return;
    TElementAttributes& declared = FDeclaredAttributes[ToQString(element.QName)];
    for (TDeclaredAttribute& definition : definitions) {
        if (declared.ByName.contains(definition.QName))
            continue;
        declared.ByName.insert(definition.QName, qsizetype(declared.List.size()));
        declared.List.push_back(std::move(definition));
    }
}

// A name token: a letter, digit, '.', '-' or ':' first, then name
// characters.
template <class Unit>
void TScanner<Unit>::NameToken()
{
    const Unit c = Need();
    const TClass k = ClassAt(FPos);
    if (k != TClass::Letter && k != TClass::Digit && c != u'.' && c != u'-' && c != u':')
        Unexpected();
    ++FPos;
    if constexpr (Utf8) {
        // Told by its code: a character of four bytes (two units, neither a
        // name character) ends it.
        while (FPos != FEnd) {
            if ((*FPos & 0xC0) == 0x80) {
                ++FPos;
                continue;
            }
            const char32_t b = *FPos;
            if (b < 0x80) {
                if (!IsNameTokenChar(char16_t(b)))
                    break;
                ++FPos;
                continue;
            }
            if (b >= 0xF0)
                break;
            const qsizetype length = b < 0xE0 ? 2 : 3;
            if (FEnd - FPos < length)
                break;
            char16_t unit = 0;
            Utf8ToUtf16Unit(FPos, length, unit);
            if (!IsNameTokenChar(unit))
                break;
            FPos += length;
        }
    } else {
        while (FPos != FEnd && IsNameTokenChar(*FPos))
            ++FPos;
    }
    if (FPos == FEnd)
        CutShort();
}

// After "<!ENTITY" and its blanks: a general or (after '%') parameter
// entity, its value in quotes or an external identifier (with NDATA and a
// notation for an unparsed one). Only the first declaration of a name
// counts; none counts once the document left its declarations open.
template <class Unit>
void TScanner<Unit>::EntityDeclaration()
{
    bool parameter = false;
    if (Need() == u'%') {
        ++FPos;
        NeedSpace();
        parameter = true;
    }
    NeedLetter();
    const QString name = ToQString(PlainName());
    NeedSpace();
    TEntity entity;
    const Unit c = Need();
    if (c == u'S' && Keyword("SYSTEM", true)) {
        Literal(nullptr);
        entity.External = true;
    } else if (c == u'P' && Keyword("PUBLIC", true)) {
        PublicLiteral();
        NeedSpace();
        Literal(nullptr);
        entity.External = true;
    }
    if (entity.External) {
        if (SkipSpaces() > 0 && Keyword("NDATA", true)) {
            NeedLetter();
            PlainName();
            entity.Unparsed = true;
        }
    } else {
        EntityValue();
    }
    SkipSpaces();
    NeedChar(u'>');
    if (entity.Unparsed && parameter)
        FailAt(u"NDATA in parameter entity declaration."_s, FPos);
    if (FExternalParameterEntity && !FStandalone)
        return;
    QHash<QString, TEntity>& entities = parameter ? FParameterEntities : FEntities;
    if (!entities.contains(name))
        entities.insert(name, entity);
}

// An entity's value in quotes: character and entity references in it must
// be whole; no '%', no control character.
template <class Unit>
void TScanner<Unit>::EntityValue()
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
        if (c == u'%' || ClassAt(FPos) == TClass::Invalid)
            Unexpected();
        ++FPos;
        if (c != u'&')
            continue;
        if (Need() == u'#') {
            ++FPos;
            char32_t code = 0;
            CharacterReference(code);
        } else {
            EntityName();
        }
    }
}

// After "<!NOTATION" and its blanks: a name, then SYSTEM and a literal, or
// PUBLIC and a public identifier with or without a literal.
template <class Unit>
void TScanner<Unit>::NotationDeclaration()
{
    NeedLetter();
    PlainName();
    NeedSpace();
    const Unit c = Need();
    if (c == u'S' && Keyword("SYSTEM", true)) {
        Literal(nullptr);
    } else if (c == u'P' && Keyword("PUBLIC", true)) {
        PublicLiteral();
        if (IsSpace(Need())) {
            SkipSpaces();
            if (Need() != u'>')
                Literal(nullptr);
        }
    } else {
        Unexpected();
    }
    SkipSpaces();
    NeedChar(u'>');
}

template <class Unit>
void TScanner<Unit>::PublicLiteral()
{
    TString text;
    Literal(&text);
    const QString id = ToQString(text);
    if (!IsPublicId(id))
        FailAt(u"%1 is an invalid PUBLIC identifier."_s.arg(id), FPos);
}

template class TScanner<char16_t>;
template class TScanner<char8_t>;

} // namespace songxml
