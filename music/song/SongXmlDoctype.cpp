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

// After "<!DOCTYPE" and its blanks: the root's name, an external identifier,
// the internal subset in brackets.
void TScanner::Doctype()
{
    if (ClassOf(Need()) != TClass::Letter)
        Unexpected();
    QualifiedName();
    char16_t c = Need();
    if (c == u'>') {
        ++FPos;
        return;
    }
    if (c != u'[') {
        if (ClassOf(c) != TClass::Space)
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
void TScanner::MarkupDeclarations()
{
    for (;;) {
        const char16_t c = Need();
        if (c == u']') {
            ++FPos;
            return;
        }
        if (ClassOf(c) == TClass::Space) {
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
void TScanner::ParameterEntityReference()
{
    const QStringView name = EntityName();
    const auto it = FParameterEntities.constFind(name.toString());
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
void TScanner::ElementDeclaration()
{
    if (ClassOf(Need()) != TClass::Letter)
        Unexpected();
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
void TScanner::ContentModel()
{
    SkipSpaces();
    if (Need() == u'#') {
        ++FPos;
        if (!Keyword("PCDATA", false))
            Unexpected();
        SkipSpaces();
        char16_t c = Need();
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
            if (ClassOf(Need()) != TClass::Letter)
                Unexpected();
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
        const char16_t c = Need();
        if (c == u'(') {
            ++FPos;
            groups.push_back(0);
            SkipSpaces();
            continue;
        }
        if (ClassOf(c) != TClass::Letter)
            Unexpected();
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
void TScanner::AttlistDeclaration()
{
    if (ClassOf(Need()) != TClass::Letter)
        Unexpected();
    const TName element = QualifiedName();
    std::vector<TDeclaredAttribute> definitions;
    for (;;) {
        char16_t c = Need();
        if (c == u'>')
            break;
        if (ClassOf(c) != TClass::Space)
            Unexpected();
        SkipSpaces();
        c = Need();
        if (c == u'>')
            break;
        if (ClassOf(c) != TClass::Letter)
            Unexpected();
        const TName name = QualifiedName();
        NeedSpace();
        TDeclaredAttribute definition;
        definition.QName = name.QName.toString();
        definition.Prefix = name.Prefix().toString();
        definition.Local = name.Local().toString();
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
            const char16_t d = Need();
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
            QString value;
            if (AttributeValue(&value))
                definition.Default = definition.IsCData ? value : value.simplified();
        }
        definitions.push_back(std::move(definition));
    }
    ++FPos;
    if ((FExternalParameterEntity && !FStandalone) || definitions.empty())
        return;
    TElementAttributes& declared = FDeclaredAttributes[element.QName.toString()];
    for (TDeclaredAttribute& definition : definitions) {
        if (declared.ByName.contains(definition.QName))
            continue;
        declared.ByName.insert(definition.QName, qsizetype(declared.List.size()));
        declared.List.push_back(std::move(definition));
    }
}

// A name token: a letter, digit, '.', '-' or ':' first, then name
// characters.
void TScanner::NameToken()
{
    const char16_t c = Need();
    const TClass k = ClassOf(c);
    if (k != TClass::Letter && k != TClass::Digit && c != u'.' && c != u'-' && c != u':')
        Unexpected();
    ++FPos;
    while (FPos != FEnd && IsNameTokenChar(*FPos))
        ++FPos;
    if (FPos == FEnd)
        CutShort();
}

// After "<!ENTITY" and its blanks: a general or (after '%') parameter
// entity, its value in quotes or an external identifier (with NDATA and a
// notation for an unparsed one). Only the first declaration of a name
// counts; none counts once the document left its declarations open.
void TScanner::EntityDeclaration()
{
    bool parameter = false;
    if (Need() == u'%') {
        ++FPos;
        NeedSpace();
        parameter = true;
    }
    if (ClassOf(Need()) != TClass::Letter)
        Unexpected();
    const QString name = PlainName().toString();
    NeedSpace();
    TEntity entity;
    const char16_t c = Need();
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
            if (ClassOf(Need()) != TClass::Letter)
                Unexpected();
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
void TScanner::EntityValue()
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
        if (c == u'%' || ClassOf(c) == TClass::Invalid)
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
void TScanner::NotationDeclaration()
{
    if (ClassOf(Need()) != TClass::Letter)
        Unexpected();
    PlainName();
    NeedSpace();
    const char16_t c = Need();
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

void TScanner::PublicLiteral()
{
    QString id;
    Literal(&id);
    if (!IsPublicId(id))
        FailAt(u"%1 is an invalid PUBLIC identifier."_s.arg(id), FPos);
}

} // namespace songxml
