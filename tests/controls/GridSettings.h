#pragma once
// Settings classes for the property grid tests: one property of every kind,
// a property that keeps its value within bounds, and a held sub-object.
#include "persistence/RTTIPersistent.h"

#include <QDateTime>
#include <QStringList>

class TGridChild : public TRTTIPersistent
{
    Q_OBJECT
    Q_PROPERTY(int Inner MEMBER FInner)
public:
    int FInner = 0;
};

class TGridSettings : public TRTTIPersistentIni
{
    Q_OBJECT
public:
    enum TFadeMode { fmNone, fmLinear, fmCurve };
    Q_ENUM(TFadeMode)

private:
    Q_PROPERTY(int Volume MEMBER FVolume)
    Q_PROPERTY(QString FileName MEMBER FFileName)
    Q_PROPERTY(bool Loop MEMBER FLoop)
    Q_PROPERTY(TFadeMode Mode MEMBER FMode)
    Q_PROPERTY(double Rate MEMBER FRate)
    Q_PROPERTY(qint64 Big MEMBER FBig)
    Q_PROPERTY(uint Count MEMBER FCount)
    Q_PROPERTY(QChar Letter MEMBER FLetter)
    Q_PROPERTY(int Colour MEMBER FColour)
    Q_PROPERTY(QDateTime Stamp MEMBER FStamp)
    Q_PROPERTY(QStringList Names MEMBER FNames)
    Q_PROPERTY(int Percent READ Percent WRITE SetPercent)
    Q_PROPERTY(int Fixed READ Fixed)
    Q_PROPERTY(TGridChild* Child READ Child)
    Q_PROPERTY(TGridChild* Missing READ Missing)

public:
    int FVolume = 7;
    QString FFileName = QStringLiteral("a.wav");
    bool FLoop = true;
    TFadeMode FMode = fmLinear;
    double FRate = 1.5;
    qint64 FBig = 5000000000LL; // beyond 32 bits, and not 0: a failed write shows
    uint FCount = 3;
    QChar FLetter = u'q';
    int FColour = 0;
    QDateTime FStamp = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
    QStringList FNames = {QStringLiteral("n")};
    int FPercent = 50;
    TGridChild FChild;

    // Keeps the value within 0 .. 100.
    int Percent() const { return FPercent; }
    void SetPercent(int Value) { FPercent = qBound(0, Value, 100); }
    int Fixed() const { return 11; }
    TGridChild* Child() { return &FChild; }
    TGridChild* Missing() { return nullptr; }
};
