/*
 * Builds object-alias text as a list of lines. TAliasStringList numbers object and section headers
 * and writes key=value items, with floats fixed to a given number of decimals and values kept on
 * one line. AddObject must come before an object's sections, because AddSectionFilter numbers them
 * from the current object index. FormatAliasFloat rounds by string arithmetic on 15 significant
 * digits.
 */
#include "host/AliasStringList.h"

#include "host/AliasObject.h"
#include "persistence/IniValueCodec.h"
#include "persistence/TextFile.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

QString FormatAliasFloat(double Value, int Digits)
{
    // A negative count is treated as 0, and then no decimal point is written.
    if (Digits < 0)
        Digits = 0;
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    std::string digits;
    int exponent = 0;
    if (Value != 0)
        SplitDecimalDigits15(Value, digits, exponent);
    else
        digits = "0";

    // Place the digits around the decimal point.
    std::string whole;
    std::string fraction;
    // digits holds the significant digits, and exponent is the power of ten of the first one. For
    // example, 1.005 gives whole "1" and fraction "005"; 0.0456 (exponent -2) gives whole "0" and
    // fraction "0456".
    if (exponent >= 0) {
        const std::size_t n = std::size_t(exponent) + 1;
        if (digits.size() <= n) {
            whole = digits + std::string(n - digits.size(), '0');
        } else {
            whole = digits.substr(0, n);
            fraction = digits.substr(n);
        }
    } else {
        whole = "0";
        fraction = std::string(std::size_t(-exponent - 1), '0') + digits;
    }

    // Round half away from zero at the last requested decimal (the digits
    // are the magnitude, so rounding up is away from zero).
    const bool roundUp = fraction.size() > std::size_t(Digits) && fraction[std::size_t(Digits)] >= '5';
    fraction.resize(std::size_t(Digits), '0');
    if (roundUp) {
        // The carry runs over the whole and fraction parts together. For 1.005 at 2 decimals,
        // "100" becomes "101", giving "1.01". For 9.996, "999" becomes "000" and a 1 is inserted,
        // giving "10.00".
        std::string all = whole + fraction;
        int i = int(all.size()) - 1;
        for (; i >= 0; --i) {
            if (all[std::size_t(i)] == '9') {
                all[std::size_t(i)] = '0';
            } else {
                ++all[std::size_t(i)];
                break;
            }
        }
        if (i < 0)
            all.insert(all.begin(), '1');
        whole = all.substr(0, all.size() - fraction.size());
        fraction = all.substr(all.size() - fraction.size());
    }
    const std::size_t firstDigit = whole.find_first_not_of('0');
    // This keeps at least one integer digit, so the whole part is never empty.
    whole = firstDigit == std::string::npos ? std::string("0") : whole.substr(firstDigit);

    // A value that rounds to zero carries no sign: -0.001 at 2 decimals gives "0.00".
    const bool isZero = whole == "0" && fraction.find_first_not_of('0') == std::string::npos;
    std::string text = (Value < 0 && !isZero) ? "-" : "";
    text += whole;
    if (Digits > 0)
        text += '.' + fraction;
    return QString::fromLatin1(text.c_str());
}

QString ReplaceAliasLineBreaks(const QString& Text)
{
    if (!Text.contains(u'\r') && !Text.contains(u'\n'))
        return Text;
    QString result;
    result.reserve(Text.size() + 8);
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text[i];
        if (c == u'\r') {
            // CR followed by LF counts as one break.
            if (i + 1 < n && Text[i + 1] == u'\n')
                ++i;
            result += u"\\n";
        } else if (c == u'\n') {
            result += u"\\n";
        } else {
            result += c;
        }
    }
    return result;
}

void TAliasStringList::Clear()
{
    FStrings.clear();
    // Starting at -1 makes the first AddSectionObject number its object 0.
    FIndexObject = -1;
    FIndexFilter = 0;
}

void TAliasStringList::AddSectionObject()
{
    ++FIndexObject;
    FIndexFilter = 0;
    if (FObjectName.isEmpty())
        FStrings << QStringLiteral("[%1]").arg(FIndexObject);
    else
        FStrings << u'[' + FObjectName + u']';
}

void TAliasStringList::AddSectionFilter()
{
    if (FObjectName.isEmpty())
        FStrings << QStringLiteral("[%1.%2]").arg(FIndexObject).arg(FIndexFilter);
    else
        FStrings << u'[' + FObjectName + u'.' + QString::number(FIndexFilter) + u']';
    // The number is written first and raised afterwards, so an object's sections read .0, .1, .2.
    ++FIndexFilter;
}

void TAliasStringList::AddKeyValue(const QString& Key, const QString& Value)
{
    FStrings << Key + u'=' + ReplaceAliasLineBreaks(Value);
}

void TAliasStringList::AddKeyValue(const QString& Key, qint32 Value)
{
    FStrings << Key + u'=' + QString::number(Value);
}

void TAliasStringList::AddKeyFloat(const QString& Key, double Value, int Digits)
{
    FStrings << Key + u'=' + FormatAliasFloat(Value, Digits);
}

void TAliasStringList::AddLayer(qint32 Layer)
{
    if (FObjectName.isEmpty())
        AddKeyValue(QStringLiteral("layer"), Layer);
}

void TAliasStringList::AddFrame(const TAliasManagerObjectItem& AObject)
{
    if (!FObjectName.isEmpty())
        return;
    // For example, FrameStart 10, positions at frames 20 and 35, and FrameEnd 50 give
    // "frame=10,20,35,50".
    QString line = QStringLiteral("frame=") + QString::number(AObject.FrameStart());
    const TAliasManagerPositionList& positions = AObject.Positions();
    for (int i = 0; i < positions.Count(); ++i)
        line += u',' + QString::number(positions.Positions(i)->Frame());
    line += u',' + QString::number(AObject.FrameEnd());
    FStrings << line;
}

void TAliasStringList::AddGroup(qint32 Group)
{
    if (Group != 0)
        AddKeyValue(QStringLiteral("group"), Group);
}

void TAliasStringList::AddObject(const TAliasManagerObjectItem& AObject)
{
    AddSectionObject();
    AddLayer(AObject.Layer());
    AddFrame(AObject);
    AddGroup(AObject.Group());
}

void TAliasStringList::SaveToFile(const QString& FileName) const
{
    SaveStringsUtf8(FStrings, FileName);
}

QString TAliasStringList::SaveToText() const
{
    return JoinTextLines(FStrings);
}
