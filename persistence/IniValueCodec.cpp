// The number and date-time text of settings files, alias text and editors:
// written with "." as the decimal separator whatever the locale, read back in
// every form an older writer used.
#include "persistence/IniValueCodec.h"

#include "persistence/TextFile.h"

#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

namespace {

// The 15 significant digits of a finite, non-zero Value (see
// SplitDecimalDigits15) into Digits; answers how many (15).
int DecimalDigits15(double Value, char (&Digits)[16], int& Exponent)
{
    const auto split = [&](const char* First, const char* Last) {
        int n = 0;
        const char* p = First;
        for (; p < Last && *p != 'e'; ++p)
            if (*p != '.' && n < 15)
                Digits[n++] = *p;
        Exponent = 0;
        if (p < Last) {
            const char* q = p + 1;
            if (q < Last && *q == '+')
                ++q;
            std::from_chars(q, Last, Exponent);
        }
        return n;
    };
    // d.dddddddddddddde[+-]x, correctly rounded (to_chars, unlike printf,
    // ignores the C locale's decimal point). The shortest form that reads
    // back as Value is found much faster; for a normal number with at most
    // 15 digits it is that rounding: it lies within half a unit in the last
    // place of Value, and 15-digit neighbours lie several units apart.
    char buf[64];
    const double magnitude = std::fabs(Value);
    if (magnitude >= std::numeric_limits<double>::min()) {
        const auto shortest = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
        const int n = split(buf, shortest.ptr);
        const char* e = std::find(buf, shortest.ptr, 'e');
        if (e - buf - (e - buf > 1 ? 1 : 0) <= 15) {
            std::fill(Digits + n, Digits + 15, '0');
            return 15;
        }
    }
    const auto result = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
    return split(buf, result.ptr);
}

} // namespace

int FormatIniFloatChars(double Value, char* Out)
{
    const auto put = [Out](int At, const char* Text) {
        const int n = int(std::strlen(Text));
        std::memcpy(Out + At, Text, size_t(n));
        return At + n;
    };
    if (std::isnan(Value))
        return put(0, "NAN");
    if (std::isinf(Value))
        return put(0, Value < 0 ? "-INF" : "INF");
    if (Value == 0)
        return put(0, "0");
    char digits[16];
    int exponent = 0;
    int count = DecimalDigits15(Value, digits, exponent);
    while (count > 1 && digits[count - 1] == '0')
        --count;

    int at = 0;
    if (Value < 0)
        Out[at++] = '-';
    const auto append = [&](const char* From, int N) {
        std::memcpy(Out + at, From, size_t(N));
        at += N;
    };
    const auto zeros = [&](int N) {
        std::memset(Out + at, '0', size_t(N));
        at += N;
    };
    if (exponent >= -4 && exponent <= 14) {
        if (exponent >= 0) {
            const int intLen = exponent + 1;
            if (count <= intLen) {
                append(digits, count);
                zeros(intLen - count);
            } else {
                append(digits, intLen);
                Out[at++] = '.';
                append(digits + intLen, count - intLen);
            }
        } else {
            append("0.", 2);
            zeros(-exponent - 1);
            append(digits, count);
        }
    } else {
        Out[at++] = digits[0];
        if (count > 1) {
            Out[at++] = '.';
            append(digits + 1, count - 1);
        }
        Out[at++] = 'E';
        if (exponent < 0)
            Out[at++] = '-';
        const auto end = std::to_chars(Out + at, Out + 64, std::abs(exponent)).ptr;
        at = int(end - Out);
    }
    return at;
}

void SplitDecimalDigits15(double Value, std::string& Digits, int& Exponent)
{
    char digits[16];
    Digits.assign(digits, size_t(DecimalDigits15(Value, digits, Exponent)));
}

QString FormatIniFloat(double Value)
{
    char text[64];
    return QString::fromLatin1(text, FormatIniFloatChars(Value, text));
}

void AppendIniFloat(QString& Text, double Value)
{
    char text[64];
    Text.append(QLatin1StringView(text, FormatIniFloatChars(Value, text)));
}

void AppendIniInteger(QString& Text, qint64 Value)
{
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, Value).ptr;
    Text.append(QLatin1StringView(text, end - text));
}

bool TryParseIniFloat(QStringView Text, double& Value)
{
    const QStringView t = TrimmedControls(Text);
    if (t.isEmpty())
        return false;
    // Only ASCII can form a number, so the text is narrowed in place of a
    // conversion; a longer text than any number needs goes through a string.
    char small[64];
    std::string large;
    char* buffer = small;
    if (t.size() > qsizetype(sizeof small)) {
        large.resize(size_t(t.size()));
        buffer = large.data();
    }
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c > 0x7F)
            return false;
        buffer[i] = char(c);
    }
    const char* first = buffer;
    const char* last = buffer + t.size();
    bool negative = false;
    if (*first == '+' || *first == '-') {
        negative = *first == '-';
        ++first;
    }
    if (first == last || *first == '+' || *first == '-')
        return false;
    double v = 0;
    const auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
    if (ec != std::errc() || ptr != last)
        return false;
    Value = negative ? -v : v;
    return true;
}

namespace {

template <typename Int>
bool ParseIniInteger(QStringView Text, Int& Value)
{
    using U = std::make_unsigned_t<Int>;
    qsizetype i = 0;
    const qsizetype n = Text.size();
    while (i < n && Text[i].unicode() <= 0x20)
        ++i;
    bool negative = false;
    if (i < n && (Text[i] == u'+' || Text[i] == u'-')) {
        negative = Text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && Text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && Text[i] == u'0' && (Text[i + 1] == u'x' || Text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    } else if (i < n && (Text[i] == u'x' || Text[i] == u'X')) {
        base = 16;
        ++i;
    }
    if (i >= n)
        return false;
    // Hexadecimal covers the whole unsigned range (as a bit pattern);
    // decimal must fit the signed range.
    const U limit = base == 16 ? std::numeric_limits<U>::max()
                               : (negative ? U(std::numeric_limits<Int>::max()) + 1 : U(std::numeric_limits<Int>::max()));
    U acc = 0;
    for (; i < n; ++i) {
        const char16_t c = Text[i].unicode();
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            return false;
        if (acc > (limit - U(d)) / U(base))
            return false;
        acc = acc * U(base) + U(d);
    }
    Value = negative ? Int(U(0) - acc) : Int(acc);
    return true;
}

// "a/b/c" with an optional " h:m[:s[.zzz]]"; Order 0 = month/day/year,
// 1 = year/month/day.
bool ParseSlashDateTime(const QString& text, bool yearFirst, QDateTime& value)
{
    const QString t = TrimControls(text);
    const qsizetype blank = t.indexOf(u' ');
    const QString datePart = blank < 0 ? t : t.left(blank);
    const QString timePart = blank < 0 ? QString() : TrimControls(t.mid(blank + 1));
    const QStringList d = datePart.split(u'/');
    if (d.size() != 3)
        return false;
    // A month or day has at most two digits: "0005/01/02" is the fifth year
    // as this program writes it, not May of the second.
    if (!yearFirst && (d[0].size() > 2 || d[1].size() > 2))
        return false;
    int f[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        if (d[i].isEmpty() || d[i].size() > 4)
            return false;
        for (QChar c : d[i])
            if (!c.isDigit() || c.unicode() > 0x7F)
                return false;
        f[i] = d[i].toInt(&ok);
        if (!ok)
            return false;
    }
    const QDate date = yearFirst ? QDate(f[0], f[1], f[2]) : QDate(f[2], f[0], f[1]);
    if (!date.isValid())
        return false;
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        time = QTime::fromString(timePart, QStringLiteral("H:m:s.z"));
        if (!time.isValid())
            time = QTime::fromString(timePart, QStringLiteral("H:m:s"));
        if (!time.isValid())
            time = QTime::fromString(timePart, QStringLiteral("H:m"));
        if (!time.isValid())
            return false;
    }
    value = QDateTime(date, time);
    return value.isValid();
}

} // namespace

bool TryParseIniInt32(QStringView Text, qint32& Value) { return ParseIniInteger(Text, Value); }
bool TryParseIniInt64(QStringView Text, qint64& Value) { return ParseIniInteger(Text, Value); }

QString FormatIniDateTime(const QDateTime& Value)
{
    const QDate date = Value.date();
    const QTime time = Value.time();
    QString text = QStringLiteral("%1/%2/%3")
                       .arg(date.year(), 4, 10, QLatin1Char('0'))
                       .arg(date.month(), 2, 10, QLatin1Char('0'))
                       .arg(date.day(), 2, 10, QLatin1Char('0'));
    if (time.isValid() && time != QTime(0, 0))
        text += QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
    return text;
}

// Read in the order: the invariant form (month/day/year), the form this
// program writes (year/month/day), ISO 8601 (taken as UTC when it names no
// offset, and expressed in UTC).
bool TryParseIniDateTime(const QString& Text, QDateTime& Value)
{
    if (TrimControls(Text).isEmpty())
        return false;
    QDateTime v;
    if (ParseSlashDateTime(Text, false, v) || ParseSlashDateTime(Text, true, v)) {
        Value = v;
        return true;
    }
    QDateTime iso = QDateTime::fromString(TrimControls(Text), Qt::ISODateWithMs);
    if (!iso.isValid())
        return false;
    if (iso.timeSpec() == Qt::LocalTime)
        iso.setTimeZone(QTimeZone::utc());
    const QDateTime utc = iso.toUTC();
    // Expressed in UTC the year may leave the range that can be written.
    if (!IsWritableIniDateTime(utc))
        return false;
    Value = QDateTime(utc.date(), utc.time());
    return true;
}

bool IsWritableIniDateTime(const QDateTime& Value)
{
    const QDate date = Value.date();
    return !date.isValid() || (date.year() >= 1 && date.year() <= 9999);
}
