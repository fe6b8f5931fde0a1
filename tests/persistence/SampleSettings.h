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

// A derived class that declares a property of its base again, with another
// case: a name search must stop at the first of the two, whatever order the
// lines come in.
class TSampleShadowBase : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(int Value MEMBER FBaseValue)
    Q_PROPERTY(int Size MEMBER FSize)
public:
    int FBaseValue = 0;
    int FSize = 0;
};

class TSampleShadow : public TSampleShadowBase
{
    Q_OBJECT
    Q_PROPERTY(int value MEMBER FValue)
    Q_PROPERTY(QString Name MEMBER FName)
public:
    int FValue = 0;
    QString FName;
};

// Types written through Qt's conversion (an enumeration of one byte, flags,
// short integers) beside the ones written directly, and a property with a
// setter and a change signal.
class TSampleTypes : public TRTTIPersistentIni
{
    Q_OBJECT
public:
    enum class TByteMode : quint8 { bmA, bmB, bmC };
    Q_ENUM(TByteMode)
    enum TOption { opNone = 0, opOne = 1, opTwo = 2 };
    Q_DECLARE_FLAGS(TOptions, TOption)
    Q_FLAG(TOptions)
private:
    Q_PROPERTY(TByteMode ByteMode MEMBER FByteMode)
    Q_PROPERTY(TOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(short Short MEMBER FShort)
    Q_PROPERTY(uchar Byte MEMBER FByte)
    Q_PROPERTY(int Level READ Level WRITE SetLevel NOTIFY LevelChanged)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
public:
    int Level() const { return FLevel; }
    void SetLevel(int Value)
    {
        ++FLevelWrites;
        if (Value == FLevel)
            return;
        FLevel = Value;
        emit LevelChanged();
    }
    TOptions Options() const { return FOptions; }
    void SetOptions(TOptions Value) { FOptions = Value; }
    QString Title() const { return FTitle; }
    void SetTitle(const QString& Value) { FTitle = Value.toUpper(); }

    TByteMode FByteMode = TByteMode::bmA;
    TOptions FOptions;
    short FShort = 0;
    uchar FByte = 0;
    int FLevel = 0;
    int FLevelWrites = 0;
    QString FTitle;

signals:
    void LevelChanged();
};
