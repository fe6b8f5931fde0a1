#pragma once
// The song text written either as a text or straight as the UTF-8 bytes of
// its file: a song of tens of thousands of notes makes megabytes of text,
// and written as bytes it needs neither the text nor its conversion. The
// writers append their pieces through these, whichever they write.
#include "persistence/IniValueCodec.h"
#include "persistence/RTTIPersistent.h"

#include <QByteArray>
#include <QString>

#include <charconv>

namespace songtext {

// Piece holds ASCII only (names, numbers, brackets, line ends).
inline void AppendAscii(QString& Out, QLatin1StringView Piece)
{
    Out += Piece;
}
inline void AppendAscii(QByteArray& Out, QLatin1StringView Piece)
{
    Out.append(Piece.data(), Piece.size());
}

inline void Append(QString& Out, QStringView Text)
{
    Out += Text;
}
inline void Append(QByteArray& Out, QStringView Text)
{
    if (!Text.isEmpty())
        Out += Text.toUtf8();
}

template <class Out>
void AppendInteger(Out& Text, qint64 Value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, Value).ptr;
    AppendAscii(Text, QLatin1StringView(digits, end - digits));
}

template <class Out>
void AppendFloat(Out& Text, double Value)
{
    char digits[IniFloatChars];
    AppendAscii(Text, QLatin1StringView(digits, FormatIniFloatChars(Value, digits)));
}

// A settings value escaped as AppendEscapedIniValue escapes it.
inline void AppendEscaped(QString& Out, QStringView Value)
{
    AppendEscapedIniValue(Out, Value);
}
inline void AppendEscaped(QByteArray& Out, QStringView Value)
{
    if (Value.isEmpty())
        return;
    QString escaped;
    AppendEscapedIniValue(escaped, Value);
    Out += escaped.toUtf8();
}

} // namespace songtext
