/*
 * Turns an animation's style byte into its Japanese name and converts the pattern list to and from
 * a comma text. It also gives the animation list a qsizetype index and a lookup by caption, and
 * reads and writes the list with "<" ">" section brackets.
 */
#include "character/CharaPSDAnime.h"

#include "persistence/TextFile.h"

#include <limits>

QString TCharaPSDAnimeItem::StyleStr() const
{
    switch (FStyle) {
    case 0: return QStringLiteral("なし");
    case 1: return QStringLiteral("ループ");
    case 2: return QStringLiteral("ピンポン");
    case 3: return QStringLiteral("ランダム");
    default: return QString();
    }
}

QString TCharaPSDAnimeItem::PatternStr() const
{
    QStringList numbers;
    numbers.reserve(FPatterns.size());
    for (qint32 n : FPatterns)
        numbers << QString::number(n);
    // Patterns {1, 3, 2} give "1,3,2".
    return numbers.join(u',');
}

void TCharaPSDAnimeItem::SetPatternStr(const QString& Value)
{
    FPatterns.clear();
    if (Value.isEmpty())
        return;
    for (const QString& piece : Value.split(u',')) {
        bool ok = false;
        // Each piece is passed through TrimControls before it is parsed. So "2,x,0,3" keeps 2 and
        // 3 and drops "x" and 0.
        const int n = TrimControls(piece).toInt(&ok);
        if (ok && n > 0)
            FPatterns << n;
    }
}

TCharaPSDAnimeItem* TCharaPSDAnimeList::GetAnimes(qsizetype Index) const
{
    // The upper check comes before the narrowing to int, so an index too large for int throws
    // instead of wrapping round to a small one.
    if (Index < 0 || Index > std::numeric_limits<int>::max())
        throw EArgumentOutOfRangeException();
    return Items(int(Index));
}

int TCharaPSDAnimeList::IndexOfCaption(const QString& Caption) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Caption() == Caption)
            return i;
    return -1;
}

void TCharaPSDAnimeList::LoadFromStrings(const QStringList& Src)
{
    TListBoxRTTIList<TCharaPSDAnimeItem>::LoadFromStrings(Src, QStringLiteral("<"), QStringLiteral(">"));
}

void TCharaPSDAnimeList::SaveToStrings(QStringList& Dest)
{
    TListBoxRTTIList<TCharaPSDAnimeItem>::SaveToStrings(Dest, QStringLiteral("<"), QStringLiteral(">"));
}
