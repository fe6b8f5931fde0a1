#include "persistence/RTTIPersistent.h"

#include "persistence/RegularFileRead.h"
#include "persistence/TextAutoDetect.h"
#include "persistence/TextFile.h"
#include "persistence/UnreadableFile.h"
#include "platform/AnsiCodePage.h"
#include "platform/DebugOutput.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <limits>

// ---------------------------------------------------------------------------
// Escaping

void AppendEscapedIniValue(QString& Out, QStringView Text)
{
    const qsizetype start = Out.size();
    qsizetype plain = 0; // characters not yet copied
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char* pair = nullptr;
        switch (Text[i].unicode()) {
        case u'\t': pair = "&t"; break;
        case u'\n': pair = "&a"; break;
        case u'\r': pair = "&n"; break;
        case u'&': pair = "&&"; break;
        case u',': pair = "&c"; break;
        case u'=': pair = "&e"; break;
        default: continue;
        }
        Out.append(Text.sliced(plain, i - plain));
        Out.append(QLatin1StringView(pair, 2));
        plain = i + 1;
    }
    Out.append(Text.sliced(plain));
    // Readers trim blanks and control characters off the end of a line, so a
    // value ending in one ("Scene 1 ", a Char holding a space) would lose it.
    // A final "&" guards it: the reader drops a trailing "&" (older readers
    // too), and nothing else the writer makes ends in a lone one.
    if (Out.size() > start && Out.back().unicode() <= 0x20)
        Out += u'&';
}

QString EscapeIniValue(const QString& Text)
{
    QString out;
    out.reserve(Text.size() + 8);
    AppendEscapedIniValue(out, Text);
    return out;
}

namespace {

bool IsAmpersandEscape(QChar c)
{
    switch (c.unicode()) {
    case u'&': case u'a': case u'c': case u'e': case u'n': case u't': return true;
    default: return false;
    }
}

// Could EscapeIniValue have written this value? It never leaves a TAB, CR,
// LF, "," or "=" unescaped, and every "&" it writes starts one of its six
// pairs, but for the guard "&" after a final blank or control character.
bool IsCurrentEscapeForm(QStringView v)
{
    const qsizetype n = v.size();
    for (qsizetype i = 0; i < n; ++i) {
        switch (v[i].unicode()) {
        case u'\t': case u'\n': case u'\r': case u',': case u'=':
            return false;
        case u'&':
            if (i + 1 == n && i > 0 && v[i - 1].unicode() <= 0x20)
                break;
            if (i + 1 >= n || !IsAmpersandEscape(v[i + 1]))
                return false;
            ++i;
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace

bool NeedsIniUnescape(QStringView v)
{
    for (const QChar c : v)
        if (c == u'&' || c == u'\\')
            return true;
    return false;
}

// Values of an older writer escaped with backslashes ("\\" for a backslash,
// "\," for a comma, ...), so any such value that held a backslash holds two in
// a row. Values of the current form can hold two in a row as well (a network
// path), and must come back unchanged. The rule: a value is read in the older
// form only when it holds two backslashes in a row AND could not have been
// written by EscapeIniValue (it holds a raw ",", "=", TAB, CR or LF, or an
// "&" that starts none of the six pairs). Everything EscapeIniValue writes is
// therefore always read back as written.
QString UnescapeIniValue(QStringView Text)
{
    const bool olderForm = Text.contains(QLatin1String("\\\\")) && !IsCurrentEscapeForm(Text);
    QString out;
    out.reserve(Text.size());
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text[i];
        if (c == u'&') {
            if (i + 1 >= n)
                break; // a trailing "&" is dropped
            const QChar next = Text[i + 1];
            switch (next.unicode()) {
            case u'&': out += u'&'; break;
            case u'a': out += u'\n'; break;
            case u'c': out += u','; break;
            case u'e': out += u'='; break;
            case u'n': out += u'\r'; break;
            case u't': out += u'\t'; break;
            default: out += c; out += next; break;
            }
            ++i;
        } else if (olderForm && c == u'\\') {
            if (i + 1 >= n)
                break; // a trailing backslash is dropped
            const QChar next = Text[i + 1];
            switch (next.unicode()) {
            case u'&': case u',': case u';': case u'=': case u'[': case u']': case u'{': case u'}': case u'\\':
                out += next;
                break;
            case u'a': out += u'\n'; break;
            case u'n': out += u'\r'; break;
            default: out += c; out += next; break;
            }
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Reading files

bool ReadTextUtf8OrAnsi(QString& Text, const QString& FileName)
{
    QByteArray bytes;
    QString error;
    // Refused: a pipe, a device, a folder, a file larger than any settings
    // or list file, or one the system cannot read.
    const bool readOk = ReadSettingsFileBytes(FileName, bytes, error);
    if (!readOk && error.isEmpty())
        return false; // nothing there

    if (readOk) {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError()) {
            // The decoder skips one mark; those repeated after it (a file
            // saved twice with its mark) are no text either, as
            // DecodeMarkedUtf8 reads them.
            Text = text.startsWith(QChar(QChar::ByteOrderMark)) ? DecodeMarkedUtf8(bytes) : std::move(text);
            return true;
        }
        error = QStringLiteral("No mapping for the Unicode character exists in the target multi-byte code page");
        // A file that says it is UTF-8 stays UTF-8: read in the code page,
        // its mark would become characters in front of the first name.
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            platform::OutputDebugString(QStringLiteral("UTF-8 読み込み失敗: ") + error);
            Text = DecodeMarkedUtf8(bytes);
            return true;
        }
    }
    platform::OutputDebugString(QStringLiteral("UTF-8 読み込み失敗: ") + error);
    if (readOk) {
        Text = platform::DecodeAnsiCodePage(bytes);
        platform::OutputDebugString(QStringLiteral("Shift-JIS で再読み込み成功"));
        return true;
    }
    platform::OutputDebugString(QStringLiteral("Shift-JIS 読み込みも失敗: ") + error);
    // The caller goes on with what it had: the file must survive its next save.
    KeepUnreadableFile(FileName, error);
    return false;
}

namespace {

// A line of list text as the list readers look at it: blanks and control
// characters round it aside, and byte-order marks before it (a list saved
// with its mark and joined to the end of another).
QStringView ListLine(QStringView Line)
{
    QStringView line = TrimmedControls(Line);
    while (!line.isEmpty() && line.front() == QChar(QChar::ByteOrderMark))
        line = TrimmedControls(line.sliced(1));
    return line;
}

bool IsComment(QStringView TrimmedLine)
{
    return TrimmedLine.startsWith(u';') || TrimmedLine.startsWith(u'#') || TrimmedLine.startsWith(u"//");
}

bool IsHeaderBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool IsHeaderDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'\uFF10' && c <= u'\uFF19');
}

QStringView TrimmedHeaderBlanks(QStringView Text)
{
    while (!Text.isEmpty() && IsHeaderBlank(Text.front()))
        Text = Text.sliced(1);
    while (!Text.isEmpty() && IsHeaderBlank(Text.back()))
        Text.chop(1);
    return Text;
}

// The line as the user wrote it, short enough for a message.
QString QuotedLine(QStringView Line)
{
    constexpr qsizetype Shown = 40;
    const QStringView line = TrimmedControls(Line);
    return line.size() <= Shown ? line.toString() : line.left(Shown).toString() + QStringLiteral("…");
}

} // namespace

bool OpensListItem(QStringView Line)
{
    const QStringView line = ListLine(Line);
    return !line.isEmpty() && (line.front() == u'[' || line.front() == u'\uFF3B');
}

bool IsItemHeader(QStringView Line)
{
    const QStringView line = ListLine(Line);
    if (!OpensListItem(line))
        return false;
    const QChar close = line.front() == u'[' ? QChar(u']') : QChar(u'\uFF3D');
    const qsizetype end = line.indexOf(close, 1);
    if (end < 0)
        return false;
    const QStringView number = TrimmedHeaderBlanks(line.sliced(1, end - 1));
    if (number.isEmpty() || !std::all_of(number.begin(), number.end(), IsHeaderDigit))
        return false;
    // After the bracket: nothing, or a comment.
    const QStringView rest = TrimmedHeaderBlanks(line.sliced(end + 1));
    return rest.isEmpty() || IsComment(rest);
}

bool IsListTextNote(QStringView Line)
{
    const QStringView line = ListLine(Line);
    return line.isEmpty() || IsComment(line);
}

QString ItemListTextFault(const QList<QStringView>& Lines)
{
    bool header = false; // an item header met
    bool blank = true;   // nothing but blank lines so far
    qsizetype fault = -1; // the first line that is no list text where it stands
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        // Once an item began, a line that starts with a printable ASCII
        // character other than a bracket (an item's "Name=value", nearly
        // every line) is list text: no trimming nor header test for it.
        if (header && !Lines[i].isEmpty()) {
            const char16_t first = Lines[i].front().unicode();
            if (first > u' ' && first < 0x7F && first != u'[') {
                blank = false;
                continue;
            }
        }
        const QStringView line = ListLine(Lines[i]);
        if (line.isEmpty())
            continue;
        blank = false;
        if (IsItemHeader(line)) {
            header = true;
        } else if (fault < 0 && (OpensListItem(line) || (!header && !IsComment(line)))) {
            fault = i;
        }
    }
    if (blank || (header && fault < 0))
        return QString();
    // A NUL is no character of any list: text saved as UTF-16 (ASCII
    // letters stand between NULs) or bytes that are no text at all.
    const auto holdsNul = [](QStringView Line) { return Line.contains(QChar(u'\0')); };
    if (fault >= 0 ? holdsNul(Lines[fault]) : std::any_of(Lines.begin(), Lines.end(), holdsNul))
        return QStringLiteral("UTF-8 のテキストではありません。UTF-16 などで保存されたファイルは読めません");
    if (!header)
        return QStringLiteral("項目の見出しがひとつもありません");
    const QStringView line = ListLine(Lines[fault]);
    if (OpensListItem(line))
        return QStringLiteral("%1 行目「%2」は項目の見出しではありません。見出しは「[0]」のように番号だけを角かっこで囲んだ行です")
            .arg(QString::number(fault + 1), QuotedLine(line));
    return QStringLiteral("%1 行目「%2」が最初の項目の見出しより前にあります").arg(QString::number(fault + 1), QuotedLine(line));
}

bool IsItemListText(const QList<QStringView>& Lines)
{
    return ItemListTextFault(Lines).isEmpty();
}

QString NotItemListText(const QString& FileName, const QString& Fault)
{
    return QStringLiteral("「%1」はこのプログラムのリストとして読めません（%2）。")
        .arg(FileName, Fault.isEmpty() ? QStringLiteral("項目の見出しがひとつもありません") : Fault);
}

namespace {

// A name a settings writer (this one, an older one, a hand) gives a value:
// letters, digits, "_" and ".".
bool IsSettingName(QStringView Name)
{
    return !Name.isEmpty() && std::all_of(Name.begin(), Name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
               || c == u'.';
    });
}

} // namespace

bool IsSettingsText(const QObject* Instance, const QList<QStringView>& Lines)
{
    const QList<TPublishedProperty>& properties = PublishedProperties(Instance);
    bool foreign = false;
    for (const QStringView raw : Lines) {
        QStringView line = TrimmedControls(raw);
        // A byte-order mark left in the text (a file saved with one twice).
        while (!line.isEmpty() && line.front() == QChar(QChar::ByteOrderMark))
            line = TrimmedControls(line.sliced(1));
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf(u'=');
        const QStringView name = eq < 0 ? QStringView() : TrimmedControls(line.left(eq));
        if (!name.isEmpty() && FindPublishedProperty(properties, name))
            return true;
        if (line.front() == u'[' && line.back() == u']')
            continue; // a section header
        if (line.front() == u';' || line.front() == u'#' || line.startsWith(u"//"))
            continue; // a comment
        if (IsSettingName(name))
            continue; // a setting this class does not know (an older one)
        foreign = true;
    }
    return !foreign;
}

QString NotSettingsText(const QString& FileName)
{
    return QStringLiteral("「%1」はこのプログラムの設定ファイルとして読めません（設定の形でない行があり、設定がひとつもありません）。").arg(FileName);
}

bool ReadStringsUtf8OrAnsi(QStringList& List, const QString& FileName)
{
    QString text;
    if (!ReadTextUtf8OrAnsi(text, FileName))
        return false;
    List = SplitTextLines(text);
    return true;
}

// ---------------------------------------------------------------------------
// TRTTIPersistent

bool TRTTIPersistent::CanAssignProperty(const TPublishedProperty& Property) const
{
    return Property.IsWritable();
}

void TRTTIPersistent::Assign(TPersistent* Source)
{
    auto* source = qobject_cast<TRTTIPersistent*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    if (source == this)
        return;
    for (const TPublishedProperty& p : PublishedProperties(this)) {
        if (CanAssignProperty(p))
            CopyPersistentProperty(this, source, p);
    }
}

namespace {

// The property of Source that corresponds to Property of the receiver's class.
const TPublishedProperty* SourceProperty(const QObject* Source, const TPublishedProperty& Property)
{
    if (Source->metaObject()->inherits(Property.DeclaringClass()))
        return &Property;
    const TPublishedProperty* p = FindPublishedProperty(Source->metaObject(), Property.Name());
    return p && p->Kind() == Property.Kind() ? p : nullptr;
}

} // namespace

void CopyPersistentProperty(QObject* Dest, QObject* Source, const TPublishedProperty& Property)
{
    if (!Dest || !Source || !Property.IsReadable() || !Property.IsWritable())
        return;
    const TPublishedProperty* from = SourceProperty(Source, Property);
    if (!from || !from->IsReadable() || !from->IsStored())
        return;
    switch (Property.Kind()) {
    case TPropertyKind::Integer:
    case TPropertyKind::Int64:
        Property.SetInteger(Dest, from->GetInteger(Source));
        break;
    case TPropertyKind::Enumeration:
    case TPropertyKind::Boolean:
        Property.SetOrdinal(Dest, from->GetOrdinal(Source));
        break;
    case TPropertyKind::Float:
        Property.SetFloat(Dest, from->GetFloat(Source));
        break;
    case TPropertyKind::DateTime:
        Property.SetDateTime(Dest, from->GetDateTime(Source));
        break;
    case TPropertyKind::String:
        Property.SetString(Dest, from->GetString(Source));
        break;
    case TPropertyKind::Char:
        Property.SetChar(Dest, from->GetChar(Source));
        break;
    case TPropertyKind::Object: {
        // Sub-objects are copied, never shared; a side without an object
        // leaves the receiver as it is.
        auto* src = qobject_cast<TPersistent*>(from->GetObject(Source));
        auto* dst = qobject_cast<TPersistent*>(Property.GetObject(Dest));
        if (src && dst && src != dst)
            dst->Assign(src);
        break;
    }
    case TPropertyKind::Unsupported:
        break;
    }
}

// ---------------------------------------------------------------------------
// TRTTIPersistentIni

bool TRTTIPersistentIni::LoadFromFile()
{
    // No file (or a folder of that name) answers false, as does a file that
    // cannot be read, or that reads as no settings text: that one is kept
    // aside and told, so that the next save does not write over it.
    QString text;
    if (!ReadTextUtf8OrAnsi(text, FFilename))
        return false;
    const QList<QStringView> lines = SplitTextLineViews(text);
    if (!IsSettingsText(this, lines)) {
        KeepUnreadableFile(FFilename, NotSettingsText(FFilename));
        return false;
    }
    DeserializeFromLines(this, lines.constData(), lines.size());
    return true;
}

bool TRTTIPersistentIni::SaveToFile(TReplaceCheck* Check)
{
    QStringList lines;
    SerializeToStrings(this, lines);
    SaveStringsUtf8Bom(lines, FFilename, Check);
    return true;
}

void TRTTIPersistentIni::SerializeToStrings(QObject* Instance, QStringList& Dest)
{
    if (!Instance)
        return;
    for (const TPublishedProperty& p : PublishedProperties(Instance)) {
        // An unstored property shows another one in other units (for the
        // settings grids); written too, the file would hold that one twice.
        if (!p.IsReadable() || !p.IsWritable() || !p.IsStored())
            continue;
        QString value;
        switch (p.Kind()) {
        case TPropertyKind::Integer:
            value = QString::number(p.GetInteger(Instance));
            break;
        case TPropertyKind::Char:
            value = QString(p.GetChar(Instance));
            break;
        case TPropertyKind::Enumeration:
        case TPropertyKind::Boolean:
            value = p.GetEnumName(Instance);
            break;
        case TPropertyKind::Float:
            value = FormatIniFloat(p.GetFloat(Instance));
            break;
        case TPropertyKind::DateTime: {
            const QDateTime v = p.GetDateTime(Instance);
            if (!IsWritableIniDateTime(v))
                continue;
            value = FormatIniDateTime(v);
            break;
        }
        case TPropertyKind::String:
            value = p.GetString(Instance);
            break;
        case TPropertyKind::Object: {
            auto* sub = qobject_cast<TPersistent*>(p.GetObject(Instance));
            if (!sub)
                continue;
            QStringList subLines;
            SerializeToStrings(sub, subLines);
            value = JoinTextLines(subLines);
            break;
        }
        case TPropertyKind::Int64:
        case TPropertyKind::Unsupported:
            continue;
        }
        Dest.append(p.Name() + u'=' + EscapeIniValue(value));
    }
}

void TRTTIPersistentIni::DeserializeFromStrings(QObject* Instance, const QStringList& Src)
{
    const QList<QStringView> lines = LineViews(Src);
    DeserializeFromLines(Instance, lines.constData(), lines.size());
}

void TRTTIPersistentIni::DeserializeFromLines(QObject* Instance, const QStringView* Lines, qsizetype Count)
{
    if (!Instance)
        return;
    const QList<TPublishedProperty>& properties = PublishedProperties(Instance);
    // Numbers, names and Booleans are read from views into the lines; only
    // a string value (or one that needs unescaping) becomes a text of its own.
    qsizetype next = 0; // where the name of the next line is looked for first
    for (qsizetype l = 0; l < Count; ++l) {
        const QStringView line = TrimmedControls(Lines[l]);
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf(QChar(u'='));
        if (eq < 0)
            continue;
        const QStringView name = TrimmedControls(line.left(eq));
        if (name.isEmpty())
            continue;
        const TPublishedProperty* p = FindPublishedProperty(properties, name, next);
        if (!p || !p->IsWritable() || !p->IsStored())
            continue;
        const TIniLineValue read(line.sliced(eq + 1));
        const QStringView value = read.View();
        switch (p->Kind()) {
        case TPropertyKind::Integer: {
            qint64 v = 0;
            if (p->IsUnsigned()) {
                // Unsigned values are written in full, so their whole range
                // reads back; a negative 32-bit value wraps as a bit pattern.
                if (!TryParseIniInt64(value, v) || v < std::numeric_limits<qint32>::min()
                    || v > qint64(std::numeric_limits<quint32>::max()))
                    v = 0;
                v = qint64(quint32(v));
            } else {
                qint32 v32 = 0;
                if (TryParseIniInt32(value, v32))
                    v = v32;
            }
            p->SetInteger(Instance, v);
            break;
        }
        case TPropertyKind::Int64: {
            qint64 v = 0;
            if (!TryParseIniInt64(value, v))
                v = 0;
            p->SetInteger(Instance, v);
            break;
        }
        case TPropertyKind::Enumeration:
        case TPropertyKind::Boolean:
            p->SetEnumName(Instance, value);
            break;
        case TPropertyKind::DateTime: {
            QDateTime v;
            if (TryParseIniDateTime(value.toString(), v))
                p->SetDateTime(Instance, v);
            break;
        }
        case TPropertyKind::Float: {
            double v = 0;
            if (TryParseIniFloat(value, v))
                p->SetFloat(Instance, v);
            break;
        }
        case TPropertyKind::String:
            p->SetString(Instance, read.ToString());
            break;
        case TPropertyKind::Char:
            // One character is all the property holds; an empty value leaves it.
            if (!value.isEmpty())
                p->SetChar(Instance, value[0]);
            break;
        case TPropertyKind::Object:
            if (auto* sub = qobject_cast<TPersistent*>(p->GetObject(Instance)))
                DeserializeFromStrings(sub, SplitTextLines(value.toString()));
            break;
        case TPropertyKind::Unsupported:
            break;
        }
    }
}

QString TRTTIPersistentIni::SerializeToText(QObject* Instance)
{
    QStringList lines;
    SerializeToStrings(Instance, lines);
    return EscapeIniValue(JoinTextLines(lines));
}

void TRTTIPersistentIni::DeserializeFromText(QObject* Instance, const QString& Text)
{
    DeserializeFromStrings(Instance, SplitTextLines(UnescapeIniValue(Text)));
}
