#include "persistence/TextAutoDetect.h"

#include "persistence/FileState.h"

#include "persistence/RegularFileRead.h"
#include "platform/AnsiCodePage.h"


#include <algorithm>

bool IsValidUTF8(const QByteArray& Bytes, bool& HasMultiByte)
{
    HasMultiByte = false;
    const auto* p = reinterpret_cast<const unsigned char*>(Bytes.constData());
    const qsizetype n = Bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char lead = p[i];
        if (lead <= 0x7F) {
            ++i;
            continue;
        }
        int trail;
        if (lead >= 0xC2 && lead <= 0xDF)
            trail = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
            trail = 2;
        else if (lead >= 0xF0 && lead <= 0xF4)
            trail = 3;
        else
            return false;
        HasMultiByte = true;
        if (n - i - 1 < trail)
            return false;
        // The first continuation byte is narrower after four lead bytes.
        unsigned char lo = 0x80, hi = 0xBF;
        switch (lead) {
        case 0xE0: lo = 0xA0; break; // overlong
        case 0xED: hi = 0x9F; break; // surrogates
        case 0xF0: lo = 0x90; break; // overlong
        case 0xF4: hi = 0x8F; break; // above U+10FFFF
        default: break;
        }
        if (p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (int k = 2; k <= trail; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        i += trail + 1;
    }
    return true;
}

QByteArray ReadAllBytes(const QString& FileName)
{
    QByteArray bytes;
    ReadAllBytes(FileName, bytes);
    return bytes;
}

void ReadAllBytes(const QString& FileName, QByteArray& Bytes)
{
    ReadRegularFileBytes(FileName, MaxOtherProgramFileBytes, Bytes);
}

QString DecodeUtf8OrAnsiCodePage(const QByteArray& Bytes)
{
    bool multi = false;
    if (IsValidUTF8(Bytes, multi) && multi)
        return QString::fromUtf8(Bytes);
    return platform::DecodeAnsiCodePage(Bytes);
}

QString DecodeMarkedUtf8(const QByteArray& Bytes)
{
    // The mark says UTF-8 even where a byte is not: a damaged byte costs
    // that character, never the whole file. Marks repeated right after it
    // (a file saved twice with its mark) are no text either: kept, one would
    // stand before the first line and hide what that line is.
    QByteArrayView text(Bytes);
    while (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    return QString::fromUtf8(text);
}

namespace {

QString DecodeUtf16(const QByteArray& Bytes, qsizetype Start, bool BigEndian)
{
    // Code units are copied as they stand; a last odd byte is ignored. A mark
    // repeated right after the first (a file saved twice with its mark) is
    // no text either: kept, it would be taken for the mark of the UTF-8 text
    // the document is saved as and vanish on the next read.
    const auto* p = reinterpret_cast<const unsigned char*>(Bytes.constData());
    while (Start + 1 < Bytes.size()
           && (BigEndian ? p[Start] == 0xFE && p[Start + 1] == 0xFF : p[Start] == 0xFF && p[Start + 1] == 0xFE))
        Start += 2;
    const qsizetype units = (Bytes.size() - Start) / 2;
    QString text(units, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype k = 0; k < units; ++k) {
        const unsigned char a = p[Start + 2 * k], b = p[Start + 2 * k + 1];
        out[k] = QChar(char16_t(BigEndian ? (a << 8) | b : (b << 8) | a));
    }
    // A surrogate without its partner is no character: kept, it would be
    // written to UTF-8 as "?" and read back as something else.
    for (qsizetype k = 0; k < units; ++k) {
        if (out[k].isHighSurrogate() && k + 1 < units && out[k + 1].isLowSurrogate())
            ++k;
        else if (out[k].isSurrogate())
            out[k] = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

} // namespace

QString LoadTextFileAutoDetect(const QString& FileName, qint64 MaxBytes)
{
    const QByteArray bytes = ReadRegularFileBytes(FileName, MaxBytes);
    // A document read so (the lyric telop) is compared with these bytes
    // before its file is replaced.
    TFileReadWatch::NoteBytes(FileName, bytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return DecodeMarkedUtf8(bytes);
    if (bytes.startsWith("\xFF\xFE"))
        return DecodeUtf16(bytes, 2, false);
    if (bytes.startsWith("\xFE\xFF"))
        return DecodeUtf16(bytes, 2, true);
    return DecodeUtf8OrAnsiCodePage(bytes);
}
