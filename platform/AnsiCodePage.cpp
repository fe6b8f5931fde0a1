#include "platform/AnsiCodePage.h"

#include <QStringDecoder>

#include <array>
#include <mutex>

namespace platform {
namespace {

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

constexpr char16_t kUnmapped = 0;

// Double-byte characters, indexed by lead * 256 + trail; 0 where the code page
// assigns nothing. Built once from the converter of the Qt/ICU build, one pair
// at a time, so that an unassigned pair can never shift its neighbours.
const std::array<char16_t, 65536>& DoubleByteTable()
{
    static std::array<char16_t, 65536> table{};
    static std::once_flag once;
    std::call_once(once, [] {
        QStringDecoder decoder("windows-31j", QStringConverter::Flag::Stateless);
        if (!decoder.isValid())
            decoder = QStringDecoder("Shift_JIS", QStringConverter::Flag::Stateless);
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLeadByte(static_cast<unsigned char>(lead)))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (!IsTrailByte(static_cast<unsigned char>(trail)))
                    continue;
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                // hasError() stays set once any pair failed, so the output alone decides.
                decoder.resetState();
                const QString s = decoder.decode(QByteArrayView(pair, 2));
                if (s.size() == 1 && s[0].unicode() != 0x1A && s[0].unicode() != 0xFFFD)
                    table[lead * 256 + trail] = s[0].unicode();
            }
        }
    });
    return table;
}

} // namespace

QString DecodeAnsiCodePage(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    const std::array<char16_t, 65536>* table = nullptr;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out.append(QChar(b));
        } else if (b >= 0xA1 && b <= 0xDF) {
            out.append(QChar(char16_t(0xFF61 + (b - 0xA1)))); // half-width katakana
        } else if (IsLeadByte(b) && i + 1 < n && IsTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
            if (!table)
                table = &DoubleByteTable();
            const char16_t c = (*table)[b * 256 + static_cast<unsigned char>(bytes[i + 1])];
            if (c != kUnmapped) {
                out.append(QChar(c));
                ++i;
            } else {
                out.append(QChar(QChar::ReplacementCharacter));
            }
        } else {
            out.append(QChar(QChar::ReplacementCharacter));
        }
    }
    return out;
}

} // namespace platform
