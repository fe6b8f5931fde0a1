#pragma once
// Numbers and date-times as settings text writes and reads them, apart from
// the settings serializer so that editors and alias text can use them alone.
#include <QDateTime>
#include <QString>

#include <string>

bool TryParseIniDateTime(const QString& Text, QDateTime& Value);
bool TryParseIniFloat(QStringView Text, double& Value);
inline bool TryParseIniFloat(const QString& Text, double& Value) { return TryParseIniFloat(QStringView(Text), Value); }

// The written forms of numbers and date-times in settings text ("." as the
// decimal separator whatever the locale).
QString FormatIniFloat(double Value);
// The same appended to Text, and an integer as QString::number writes it, for
// writers of long texts that make no text per number.
void AppendIniFloat(QString& Text, double Value);
void AppendIniInteger(QString& Text, qint64 Value);
// The same as characters, for writers that make no text at all: Out needs
// IniFloatChars characters of room; answers the length written.
constexpr int IniFloatChars = 64;
int FormatIniFloatChars(double Value, char* Out);
// The magnitude of a finite, non-zero Value rounded to 15 significant digits:
// Digits holds them without a decimal point (d1 d2 ... d15) and Value's
// magnitude is d1.d2...d15 times ten to the power Exponent.
void SplitDecimalDigits15(double Value, std::string& Digits, int& Exponent);
QString FormatIniDateTime(const QDateTime& Value);
// False for a date-time whose year lies outside 1 to 9999: its text could
// not be read back, so the settings text leaves it out. (No date at all is
// written as it always was, and reads as no value.)
bool IsWritableIniDateTime(const QDateTime& Value);
// Reads a 32-bit integer the way settings text does (decimal with optional
// sign, or hexadecimal after "$", "0x" or "x"); false when it does not parse
// or does not fit.
bool TryParseIniInt32(QStringView Text, qint32& Value);
bool TryParseIniInt64(QStringView Text, qint64& Value);
inline bool TryParseIniInt32(const QString& Text, qint32& Value) { return TryParseIniInt32(QStringView(Text), Value); }
inline bool TryParseIniInt64(const QString& Text, qint64& Value) { return TryParseIniInt64(QStringView(Text), Value); }
