#pragma once
// The part animations of a costume: each steps through a pattern of part
// numbers in a style, with an interval and a speed.
#include "host/AliasModels.h"
#include "persistence/ListBoxRTTIItem.h"
#include "persistence/RTTIPersistentIniList.h"

#include <QList>

class TCharaPSDAnimeItem : public TListBoxRTTIItem, public IAliasPSDAnime
{
    Q_OBJECT
    Q_PROPERTY(int StyleInt READ StyleInt WRITE SetStyleInt)
    Q_PROPERTY(QString StyleStr READ StyleStr)
    Q_PROPERTY(double Interval MEMBER FInterval)
    Q_PROPERTY(double Speed MEMBER FSpeed)
    Q_PROPERTY(QString PatternStr READ PatternStr WRITE SetPatternStr)
public:
    // No patterns, interval 4.0 s, speed 0.5 s, style 2 ("ピンポン").
    explicit TCharaPSDAnimeItem(QObject* parent = nullptr) : TListBoxRTTIItem(parent) {}

    // The part numbers of the animation, in order.
    QList<qint32>& Patterns() { return FPatterns; }
    const QList<qint32>& Patterns() const { return FPatterns; }
    qsizetype PatternCount() const override { return FPatterns.size(); }

    qint32 StyleInt() const { return FStyle; }
    void SetStyleInt(qint32 Value) { FStyle = Value; }
    // "なし", "ループ", "ピンポン", "ランダム" for the styles 0 to 3, empty
    // for any other.
    QString StyleStr() const override;
    double Interval() const override { return FInterval; }
    void SetInterval(double Value) { FInterval = Value; }
    double Speed() const override { return FSpeed; }
    void SetSpeed(double Value) { FSpeed = Value; }
    // The pattern numbers in decimal joined by "," (empty without patterns).
    QString PatternStr() const override;
    // Replaces the patterns by the numbers of a "," list; pieces that are
    // not numbers above 0 are dropped.
    void SetPatternStr(const QString& Value);

private:
    QList<qint32> FPatterns;
    qint32 FStyle = 2;
    double FInterval = 4.0;
    double FSpeed = 0.5;
};

class TCharaPSDAnimeList : public TListBoxRTTIList<TCharaPSDAnimeItem>, public IAliasPSDAnimeList
{
public:
    // The animation at Index; an index outside the list raises the list's
    // range error.
    TCharaPSDAnimeItem* GetAnimes(qsizetype Index) const override;
    qsizetype AnimeCount() const override { return Count(); }
};
