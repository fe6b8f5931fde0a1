// The song's own XML reader against Qt's stream reader, which read the
// songs before it (QtXmlReference.h): on a table of documents and on every
// cut and byte change of a few songs, the same element tree (names and
// texts of the levels the song reader walks) or the same fault. Where they
// differ on purpose, the table says what the song's reader does.
#include "QtXmlReference.h"
#include "music/song/SongReader.h"
#include "music/song/SongVSQXDocument.h"

#include <gtest/gtest.h>

#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Maps each reader fault to the short label that ends a fault outcome, so faults compare as text.
// Any fault not listed reads "other fault", so two different unlisted faults compare equal.
const char* FaultName(TReadFault Fault)
{
    switch (Fault) {
    case TReadFault::CutShort: return "cut short";
    case TReadFault::NotXmlSong: return "no XML song";
    case TReadFault::Damaged: return "damaged";
    default: return "other fault";
    }
}

// Writes one line per element, indented one blank per depth level: the qualified name, the local
// name in brackets, then the text in quotes. Children follow depth-first, so the two readers agree
// only if names, texts and shape all match. The internal-entity case shows the result: "a (a)
// \"\"", " b (b) \"\"", "  c (c) \"xy\"".
template <class Doc>
void Dump(const Doc& D, int Element, int Depth, std::string& Out)
{
    Out += std::string(size_t(Depth), ' ') + D.Name(Element).toString().toStdString() + " ("
           + D.LocalName(Element).toString().toStdString() + ") \"" + D.Text(Element).toString().toStdString()
           + "\"\n";
    // Children are walked through FirstChild and NextSibling until an index below zero, which both
    // document types use to mean no element.
    for (int child = D.FirstChild(Element); child >= 0; child = D.NextSibling(child))
        Dump(D, child, Depth + 1, Out);
}

// The tree a document reads as, or its fault.
template <class Doc>
std::string Outcome(const QByteArray& Bytes)
{
    // Both document types read in their constructor. A read that throws ESongReaderError becomes
    // "fault: " plus its label; any other exception is not caught here and fails the test.
    try {
        const Doc doc(Bytes);
        std::string out = "read\n";
        // A document that reads without a root element gives just "read", marked by a negative
        // Root().
        if (doc.Root() >= 0)
            Dump(doc, doc.Root(), 0, out);
        return out;
    } catch (const ESongReaderError& e) {
        return std::string("fault: ") + FaultName(e.Fault());
    }
}

// Runs the bytes through the song's reader. Qts runs the same bytes through the Qt reference, and
// both give strings that EXPECT_EQ can compare and print.
std::string Ours(const QByteArray& Bytes) { return Outcome<TSongVSQXDocument>(Bytes); }
std::string Qts(const QByteArray& Bytes) { return Outcome<TQtSongDocument>(Bytes); }

// Produces byte input in a named encoding for the UTF-16 cases. A byte-order mark appears only
// when the text itself begins with U+FEFF.
QByteArray Encoded(const QString& Text, const char* Encoding)
{
    QStringEncoder encoder(Encoding);
    return encoder(Text);
}

// Qt's reader drops a NUL that follows a ']' in character data, and takes
// the text around it: ours refuses the control character as damage.
bool HasNulAfterBracket(const QByteArray& Bytes)
{
    // Decodes the bytes in the encoding their start suggests, falling back to UTF-8, so a ']'
    // followed by NUL is found as characters in UTF-16 input too. Giving '<' as the expected first
    // character lets encodingForData recognise UTF-16 without a byte-order mark.
    QStringDecoder decoder(QStringConverter::encodingForData(Bytes, u'<').value_or(QStringConverter::Utf8));
    const QString text = decoder(Bytes);
    // The length of 2 is needed because a plain literal would end at the NUL.
    return text.contains(QStringView(u"]\0", 2));
}

// A small song that touches most of what the reader handles: a declaration, default and prefixed
// namespaces, a comment, a processing instruction, both quote styles, CDATA, entity and character
// references, and line ends between elements. The second test changes it byte by byte.
const QByteArray Song = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                        "<vsq4 xmlns=\"urn:v\" xmlns:x=\"urn:x\">\n<!-- a comment --><?pi data?>\n"
                        "<vsTrack x:a=\"1\" b='2'><vsPart><note><t> 0</t><dur>480</dur><n>60</n>"
                        "<y><![CDATA[\xE3\x81\x95]]>&amp;&#x3042;&#65;</y></note></vsPart></vsTrack>\n</vsq4>\n";

} // namespace

// Each case is read by both readers and must give the same dump or fault text, unless the case
// gives the outcome expected from the song's reader.
TEST(SongXmlReaderTest, ReadsDocumentsAsQtsReaderDid)
{
    const QString kana = u"\u3055\u304F\u3089"_s;
    // why labels the case in a failure's trace; ours, when set, replaces Qt's outcome as the
    // expected one.
    const struct {
        const char* why;
        QByteArray bytes;
        // What ours reads where it differs on purpose from Qt's reader.
        std::optional<std::string> ours = std::nullopt;
    } cases[] = {
        // Namespaces and prefixes.
        {"a default namespace and prefixed elements and attributes",
         "<a xmlns='urn:a' xmlns:p='urn:p'><p:b p:c='1' c='2' xml:lang='ja'><c><p:d><e>t</e></p:d></c></p:b></a>"},
        {"a prefix bound again inside", "<a xmlns:p='urn:1'><p:b xmlns:p='urn:2'><p:c/></p:b><p:c/></a>"},
        {"an undeclared element prefix", "<a><p:b/></a>"},
        {"an undeclared attribute prefix", "<a><b p:c='1'/></a>"},
        {"a prefix bound to nothing", "<a xmlns:p=''/>"},
        {"xml bound elsewhere", "<a xmlns:xml='urn:x'/>"},
        {"xmlns as a prefix", "<a xmlns:xmlns='urn:x'/>"},
        {"one attribute twice through two prefixes", "<a xmlns:p='urn:x' xmlns:q='urn:x' p:c='1' q:c='2'/>"},
        {"one local name in two namespaces", "<a xmlns:p='urn:x' p:c='1' c='2'/>"},
        {"a name with two colons", "<a:b:c/>"},
        {"a name ending in a colon", "<a: />"},
        {"a prefix out of scope", "<a><b xmlns:p='urn:p'/><p:c/></a>"},
        // CDATA, and "]]>" in character data.
        {"CDATA with brackets and line ends",
         "<a><b><c><![CDATA[x]]]]><![CDATA[>\r\n<y>]]></c></b></a>"},
        {"]]> in character data", "<a><b><c>x]]>y</c></b></a>"},
        {"]> and ]] apart", "<a><b><c>]>x]]y]</c></b></a>"},
        {"a referred ] before ]>", "<a><b><c>&#93;]></c></b></a>"},
        {"CDATA outside the root", "<![CDATA[x]]><a/>"},
        // Entities and character references.
        {"the predefined entities and character references",
         "<a><b><c>&lt;&gt;&amp;&apos;&quot;&#65;&#x42;&#x1F600;&#x0x43;</c></b></a>"},
        {"a reference to character 0", "<a><b><c>&#0;</c></b></a>"},
        {"a reference to a surrogate", "<a><b><c>&#xD800;</c></b></a>"},
        {"a reference past Unicode", "<a><b><c>&#x110000;</c></b></a>"},
        {"an entity declared nowhere", "<a><b><c>x&nowhere;y</c></b></a>"},
        {"an entity declared nowhere, with an external subset",
         "<!DOCTYPE a SYSTEM 'a.dtd'><a><b><c>x&nowhere;y</c></b></a>"},
        {"an external entity", "<!DOCTYPE a [<!ENTITY e SYSTEM 'e.txt'>]><a><b><c>x&e;y</c></b></a>"},
        {"an unparsed entity", "<!DOCTYPE a [<!ENTITY e SYSTEM 'e' NDATA n>]><a><b><c>&e;</c></b></a>"},
        {"an external entity in an attribute", "<!DOCTYPE a [<!ENTITY e SYSTEM 'e.txt'>]><a b='&e;'/>"},
        {"an internal entity: left out, never replaced",
         "<!DOCTYPE a [<!ENTITY e 'v&#65;'>]><a><b><c>x&e;y</c></b></a>",
         "read\na (a) \"\"\n b (b) \"\"\n  c (c) \"xy\"\n"},
        // Comments and processing instructions.
        {"comments and processing instructions everywhere",
         "<?pi?><!--c--><a><?t d?><b><!-- x --><c>1<!--y-->2<?z?>3</c></b></a><!--e--><?f g?>"},
        {"-- inside a comment", "<a><!-- x -- y --></a>"},
        {"a declaration after the start", "<a/><?xml version='1.0'?>"},
        {"a processing instruction named XmL", "<a><?XmL?></a>"},
        {"a target with a colon", "<a><?p:q d?></a>"},
        {"a control character in a comment", "<a><!-- \x01 --></a>"},
        // Attributes.
        {"attributes without a blank between", "<a b='1'c='2'/>"},
        {"an attribute twice", "<a b='1' b='2'/>"},
        {"< in an attribute", "<a b='<'/>"},
        {"references and quotes in attributes", "<a b=\"'&#34;&amp;\" c='\"'/>"},
        {"an attribute without =", "<a b/>"},
        // White space and line ends.
        {"line ends of every kind", "<a>\r\n<b>\r<c>x\r\ny\rz</c>\n</b></a>\r"},
        {"blanks in an end tag", "<a><b><c>x</c  ></b \t></a\n>"},
        {"a blank after <", "< a/>"},
        // Byte-order marks and encodings.
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF<a><b><c>" + kana.toUtf8() + "</c></b></a>"},
        {"UTF-16 with a byte-order mark", Encoded(u"\uFEFF<a><b><c>"_s + kana + u"</c></b></a>"_s, "UTF-16LE")},
        {"UTF-16 big-endian with a byte-order mark",
         Encoded(u"\uFEFF<a><b><c>"_s + kana + u"</c></b></a>"_s, "UTF-16BE")},
        {"UTF-16 without a byte-order mark", Encoded(u"<a><b><c>"_s + kana + u"</c></b></a>"_s, "UTF-16LE")},
        {"Latin-1 declared", "<?xml version='1.0' encoding='ISO-8859-1'?><a><b><c>\xE9</c></b></a>"},
        {"Shift_JIS declared", "<?xml version='1.0' encoding='Shift_JIS'?><a><b><c>\x82\xA0\x82\xA2</c></b></a>"},
        {"bytes no Shift_JIS", "<?xml version='1.0' encoding='Shift_JIS'?><a><b><c>\x82\xFF</c></b></a>"},
        {"UTF-16 declared over UTF-8", "<?xml version='1.0' encoding='UTF-16'?><a/>"},
        {"bytes no UTF-8", "<a><b><c>\xFF\xFE</c></b></a>"},
        {"a UTF-8 sequence cut at the end", "<a/>\xE3\x81"},
        {"an unknown encoding", "<?xml version='1.0' encoding='no-such-thing'?><a/>"},
        {"no encoding name", "<?xml version='1.0' encoding='8bit'?><a/>"},
        {"standalone neither yes nor no", "<?xml version='1.0' standalone='maybe'?><a/>"},
        {"version 1.1", "<?xml version='1.1'?><a/>"},
        {"U+FEFF inside a name", "<a><\xEF\xBB\xBFr/></a>"},
        {"U+FFFE in character data", "<a>\xEF\xBF\xBE</a>"},
        {"U+FFFE in UTF-16", Encoded(u"<a>\uFFFE</a>"_s, "UTF-16LE")},
        // Documents that are not well-formed.
        {"an end tag of another name", "<a><b></c></a>"},
        {"a second root", "<a/>\n<b/>"},
        {"text after the root", "<a/>x"},
        {"text before the root", "x<a/>"},
        {"nothing but a declaration", "<?xml version='1.0'?>"},
        {"fewer than four bytes", "<a>"},
        {"a name starting with a digit", "<1a/>"},
        {"a control character in character data", "<a>\x02</a>"},
        {"a name of 4096 characters", "<a" + QByteArray(4095, 'b') + "/>"},
        // Qt's reader (6.4) takes a longer name for its first character and
        // eats the character after 4097 (later Qt refuses it): ours refuses.
        {"a name of 4097 characters: refused, where Qt's reader ate the /",
         "<a" + QByteArray(4096, 'b') + "/>", "fault: damaged"},
        {"a name of 4098 characters: refused, where Qt's reader took it for \"a\"",
         "<a" + QByteArray(4097, 'b') + "/>", "fault: damaged"},
        {"an end tag cut", "<a></a"},
        {"a control character in a name", "<a\x01/>"},
        // Document type declarations.
        {"every kind of markup declaration",
         "<!DOCTYPE a PUBLIC '-//x//y' 'a.dtd' [<!ELEMENT a (b|(c,d?)+)*><!ELEMENT b (#PCDATA|c)*><!ELEMENT c EMPTY>"
         "<!ELEMENT d ANY><!ATTLIST a x CDATA #IMPLIED y (u|v) 'u' z NOTATION (n) #REQUIRED w ID #FIXED 'i'>"
         "<!NOTATION n SYSTEM 'n'><!NOTATION m PUBLIC 'm'><!NOTATION k PUBLIC 'k' 'k.txt'><!-- c --><?p d?>"
         "<!ENTITY % pe 'x'>]><a/>"},
        {"a namespace an attribute list declares", "<!DOCTYPE a [<!ATTLIST b xmlns:p CDATA 'urn:p'>]><a><b><p:c/></b></a>"},
        {"a prefixed default attribute without its namespace",
         "<!DOCTYPE a [<!ATTLIST b p:c CDATA 'v'>]><a><b/></a>"},
        {"a parameter entity declared nowhere", "<!DOCTYPE a [%pe;]><a/>"},
        {"an external parameter entity opens what may be declared",
         "<!DOCTYPE a [<!ENTITY % pe SYSTEM 'pe.dtd'>%pe;]><a><b><c>&nowhere;</c></b></a>"},
        {"a document type inside an element", "<a><!DOCTYPE b><b><c>x</c></b></a>"},
        {"a bad public identifier", "<!DOCTYPE a PUBLIC 'a\tb' 'a.dtd'><a/>"},
        {"a content model without its bracket", "<!DOCTYPE a [<!ELEMENT a (b|c>]><a/>"},
        {"a NUL after a ]: refused, where Qt's reader drops the NUL", QByteArray("<a>]]\0</a>", 10),
         "fault: damaged"},
    };
    for (const auto& c : cases) {
        // Puts the case's why into any failure message, since the bytes alone are hard to pick out
        // among dozens of cases.
        SCOPED_TRACE(c.why);
        const std::string ours = Ours(c.bytes);
        // Qts is run only when the case gives no outcome of its own.
        EXPECT_EQ(ours, c.ours ? *c.ours : Qts(c.bytes));
    }
}

// Every cut of a few songs, every byte changed to one that means something
// in XML, every byte left out: the same tree or the same fault as Qt's reader
// (a file cut short, damage, or no XML song at all).
TEST(SongXmlReaderTest, EveryCutAndChangeOfASongReadsAsQtsReaderDid)
{
    // This copy with CR LF line ends checks that line ends read the same throughout the song, text
    // included.
    QByteArray crlf = Song;
    crlf.replace("\n", "\r\n");
    // Each song must read alike under both readers, and succeed, before its variants are tried.
    const struct {
        const char* why;
        QByteArray bytes;
    } songs[] = {
        {"UTF-8", Song},
        {"a byte-order mark, CR LF", "\xEF\xBB\xBF" + crlf},
        {"UTF-16", Encoded(u"\uFEFF"_s + QString::fromUtf8(Song).replace(u"UTF-8"_s, u"UTF-16"_s), "UTF-16LE")},
        {"Shift_JIS", "<?xml version='1.0' encoding='Shift_JIS'?><vsq4><a><b><c>\x82\xA0&#x41;</c></b></a></vsq4>"},
        {"a document type",
         "<!DOCTYPE vsq4 [<!ENTITY ext SYSTEM 'x.txt'><!ATTLIST note xmlns:p CDATA 'urn:p'>]>"
         "<vsq4><vsTrack><vsPart><note><p:t>1&ext;2</p:t></note></vsPart></vsTrack></vsq4>"},
    };
    // Twelve replacement bytes that each matter in XML or to a decoder: markup characters, a CR, a
    // NUL, a byte UTF-8 never uses, a blank, and the dash of comments.
    const char changes[] = {'<', '>', '&', ']', ':', '"', '\r', '\0', '\xFF', ' ', '-', '/'};
    int compared = 0;
    for (const auto& s : songs) {
        SCOPED_TRACE(s.why);
        // ASSERT skips a song's variants when the unchanged song already differs, since every
        // variant would then differ for the same reason.
        ASSERT_EQ(Ours(s.bytes), Qts(s.bytes));
        // Only a successful read starts with "read"; faults start with "fault".
        ASSERT_EQ(Ours(s.bytes).substr(0, 4), "read");
        std::vector<QByteArray> variants;
        // For each position this gives the song cut before it, the song with that byte left out,
        // and one copy per replacement byte. A song of n bytes yields n times 14 variants, so 300
        // bytes give 4200. The cut at 0 is the empty input.
        for (qsizetype at = 0; at < s.bytes.size(); ++at) {
            variants.push_back(s.bytes.left(at));
            variants.push_back(s.bytes.left(at) + s.bytes.mid(at + 1));
            for (char c : changes) {
                QByteArray changed = s.bytes;
                changed[at] = c;
                variants.push_back(changed);
            }
        }
        for (const QByteArray& v : variants) {
            const std::string ours = Ours(v);
            const std::string qts = Qts(v);
            // The one allowed difference: ours reports damage, Qt's reader does not, and the
            // decoded text holds a ']' followed by NUL, as the table's last case pins down. Such
            // variants are not counted.
            if (ours != qts && ours == "fault: damaged" && HasNulAfterBracket(v))
                continue;
            // Percent-encoding prints the failing variant with its control and non-ASCII bytes
            // visible.
            EXPECT_EQ(ours, qts) << v.toPercentEncoding().toStdString();
            ++compared;
            // The first mismatch ends the test, so one changed behaviour reports a single variant
            // instead of thousands.
            if (ours != qts)
                return;
        }
    }
    // Proves the loops actually ran and compared many variants, so skipped variants or a shortened
    // song cannot pass unnoticed.
    EXPECT_GT(compared, 10000);
}
