#pragma once
// The cast of a dialogue project ("Charas.ini"): per speaker, the layers of
// its text and audio objects, the volume and pan of its voice and the colour
// of its lines in the tool. Lines find their entry by the speaker name.
#include "persistence/RTTIPersistent.h"
#include "persistence/RTTIPersistentIniList.h"

#include <QString>

// S without half-width " " and full-width "　" blanks, the letters A to Z in
// small letters; every other character as it is. Speaker names are compared
// in this form.
QString SerifSpeakerKey(const QString& S);

class TSerifCharaItem : public TRTTIPersistentIni
{
    Q_OBJECT
    // The speaker name lines are matched against.
    Q_PROPERTY(QString Name MEMBER FName)
    // The search word; equal to Name when the entry was made from a line.
    Q_PROPERTY(QString Keyword MEMBER FKeyword)
    // The emotion of the line that made the entry.
    Q_PROPERTY(QString Emotion MEMBER FEmotion)
    // Layers of the text and audio objects, counted from 0.
    Q_PROPERTY(int LayerSerif MEMBER FLayerSerif)
    Q_PROPERTY(int LayerWave MEMBER FLayerWave)
    Q_PROPERTY(int ColorFont MEMBER FColorFont)
    // Colour of the speaker's lines and list entry in the tool.
    Q_PROPERTY(int ColorBack MEMBER FColorBack)
    // Volume and pan of the audio objects.
    Q_PROPERTY(double Volume MEMBER FVolume)
    Q_PROPERTY(double Pan MEMBER FPan)
public:
    explicit TSerifCharaItem(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    // True when Name and S are equal once blanks are removed, the letters A
    // to Z compared without regard to case.
    bool IsMatch(const QString& S) const;

    QString FName;
    QString FKeyword;
    QString FEmotion;
    qint32 FLayerSerif = 0;
    qint32 FLayerWave = 1;
    qint32 FColorFont = 0;
    qint32 FColorBack = 0;
    double FVolume = 100.0;
    double FPan = 0.0;
};

class TSerifCharaList : public TRTTIPersistentIniList<TSerifCharaItem>
{
public:
    TSerifCharaItem* GetCharas(int Index) const { return Items(Index); }
    TSerifCharaItem* Charas(int Index) const { return Items(Index); }

    // Appends an entry with the defaults, its Name and Keyword set to Name.
    TSerifCharaItem* AddChara(const QString& Name);
    // The first entry that matches Keyword (IsMatch), or -1. Every lookup of
    // a line's cast entry goes through it.
    int indexOfKeyword(const QString& Keyword) const;
};
