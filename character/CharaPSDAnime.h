#pragma once
// The part animations of a costume: each steps through a pattern of part
// numbers in a style, with an interval and a speed.
#include "host/AliasModels.h"
#include "persistence/ListBoxRTTIItem.h"
#include "persistence/RTTIPersistentIniList.h"

#include <QList>

// How an animation runs through its pattern.
enum TCharaPSDAnimeStyle : quint8 { asNil, asLoop, asPingPong, asRandom };

class TCharaPSDAnimeItem : public TListBoxRTTIItem, public IAliasPSDAnime
{
    Q_OBJECT
    Q_PROPERTY(int StyleInt READ StyleInt WRITE SetStyleInt)
    Q_PROPERTY(QString StyleStr READ StyleStr)
    Q_PROPERTY(double Interval MEMBER FInterval)
    Q_PROPERTY(double Speed MEMBER FSpeed)
    Q_PROPERTY(int Offset MEMBER FOffset)
    Q_PROPERTY(QString PatternStr READ PatternStr WRITE SetPatternStr)
public:
    // No patterns, interval 4.0 s, speed 0.5 s, style asPingPong, offset 0.
    explicit TCharaPSDAnimeItem(QObject* parent = nullptr) : TListBoxRTTIItem(parent) {}

    // The part numbers of the animation, in order.
    QList<qint32>& Patterns() { return FPatterns; }
    const QList<qint32>& Patterns() const { return FPatterns; }
    qsizetype PatternCount() const override { return FPatterns.size(); }

    // The style is kept in one byte: any ordinal up to 255 may stand in it,
    // though only 0 to 3 have a name.
    TCharaPSDAnimeStyle Style() const { return TCharaPSDAnimeStyle(FStyle); }
    void SetStyle(TCharaPSDAnimeStyle Value) { FStyle = Value; }
    qint32 StyleInt() const { return FStyle; }
    // Keeps the low byte of Value.
    void SetStyleInt(qint32 Value) { FStyle = quint8(Value & 0xFF); }
    // "なし", "ループ", "ピンポン", "ランダム" for the styles 0 to 3, empty
    // for any other.
    QString StyleStr() const override;
    double Interval() const override { return FInterval; }
    void SetInterval(double Value) { FInterval = Value; }
    double Speed() const override { return FSpeed; }
    void SetSpeed(double Value) { FSpeed = Value; }
    // Stored only: the alias output does not write it.
    qint32 Offset() const { return FOffset; }
    void SetOffset(qint32 Value) { FOffset = Value; }
    // The pattern numbers in decimal joined by "," (empty without patterns).
    QString PatternStr() const override;
    // Replaces the patterns by the numbers of a "," list; pieces that are
    // not numbers above 0 are dropped.
    void SetPatternStr(const QString& Value);

private:
    QList<qint32> FPatterns;
    quint8 FStyle = asPingPong;
    double FInterval = 4.0;
    double FSpeed = 0.5;
    qint32 FOffset = 0;
};

// The animations of a costume; in the costume file they are the sections
// "<0>", "<1>", ... of its "Anime" section.
class TCharaPSDAnimeList : public TListBoxRTTIList<TCharaPSDAnimeItem>, public IAliasPSDAnimeList
{
public:
    using TListBoxRTTIList<TCharaPSDAnimeItem>::LoadFromStrings;
    using TListBoxRTTIList<TCharaPSDAnimeItem>::SaveToStrings;

    // The animation at Index; an index outside the list raises the list's
    // range error.
    TCharaPSDAnimeItem* Animes(int Index) const { return Items(Index); }
    // The first animation whose Caption equals Caption exactly; -1 when none.
    int IndexOfCaption(const QString& Caption) const;
    // Appends (the list is not cleared) the animations of the "<i>" sections
    // of Src, up to the first missing number.
    void LoadFromStrings(const QStringList& Src);
    // Appends one "<i>" section per animation to Dest.
    void SaveToStrings(QStringList& Dest);

    // The animation at Index; an index outside the list raises the list's
    // range error.
    TCharaPSDAnimeItem* GetAnimes(qsizetype Index) const override;
    qsizetype AnimeCount() const override { return Count(); }
};
