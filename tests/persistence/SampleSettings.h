#pragma once
// Settings classes used only by the tests: one property of every kind the
// settings text handles, a nested object, and a class of another family.
#include "persistence/RTTIPersistent.h"

class TSampleSub : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(int Count MEMBER FCount)
    Q_PROPERTY(QString Label MEMBER FLabel)
public:
    int FCount = 0;
    QString FLabel;
};

class TSampleSettings : public TRTTIPersistentIni
{
    Q_OBJECT
public:
    enum TMode { mdNone, mdFast, mdSlow };
    Q_ENUM(TMode)
private:
    Q_PROPERTY(int Number MEMBER FNumber)
    Q_PROPERTY(double Ratio MEMBER FRatio)
    Q_PROPERTY(QString Text MEMBER FText)
    Q_PROPERTY(bool Flag MEMBER FFlag)
    Q_PROPERTY(TMode Mode MEMBER FMode)
    Q_PROPERTY(QDateTime CreatedAt MEMBER FCreatedAt)
    Q_PROPERTY(qint64 Big MEMBER FBig)
    Q_PROPERTY(uint Unsigned MEMBER FUnsigned)
    Q_PROPERTY(QChar Letter MEMBER FLetter)
    Q_PROPERTY(float Single MEMBER FSingle)
    Q_PROPERTY(int Fixed READ Fixed)
    Q_PROPERTY(TSampleSub* Sub READ Sub WRITE SetSub)
public:
    explicit TSampleSettings(QObject* parent = nullptr) : TRTTIPersistentIni(parent), FSub(new TSampleSub) {}
    ~TSampleSettings() override { delete FSub; }

    int Fixed() const { return 7; }
    TSampleSub* Sub() const { return FSub; }
    void SetSub(TSampleSub* Value) { FSub->Assign(Value); }

    int FNumber = 0;
    double FRatio = 0;
    QString FText;
    bool FFlag = false;
    TMode FMode = mdNone;
    QDateTime FCreatedAt;
    qint64 FBig = 0;
    uint FUnsigned = 0;
    QChar FLetter;
    float FSingle = 0;
    TSampleSub* FSub;
};

// Shares some property names with TSampleSettings, but is no kin of it.
class TSampleOther : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(int Number MEMBER FNumber)
    Q_PROPERTY(QString Ratio MEMBER FRatio)
    Q_PROPERTY(QString Text MEMBER FText)
public:
    int FNumber = 0;
    QString FRatio;
    QString FText;
};

// A TPersistent that is not a settings object.
class TSamplePlain : public TPersistent
{
    Q_OBJECT
};
