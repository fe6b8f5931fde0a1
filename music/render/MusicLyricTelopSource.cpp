/*
 * Splits lyric text into characters that keep surrogate pairs whole, and parses a line's telop
 * mark-up into an owned list of source pieces. Parse walks the line once from left to right. At
 * each position it chooses between an escape, a bracket group, a character with ruby and a plain
 * character. Each branch appends one piece and moves past what it read. Positions stored in pieces
 * are 1-based and clamped to the int range.
 */
#include "music/render/MusicLyricTelopSource.h"

#include "platform/ObjectList.h"

#include <climits>

namespace {

// Code units of the character at Index: 2 for a whole surrogate pair.
qsizetype CharLength(const QString& Text, qsizetype Index)
{
    // A high surrogate without a following low one, or a lone low surrogate, counts as one
    // character.
    return Text[Index].isHighSurrogate() && Index + 1 < Text.size() && Text[Index + 1].isLowSurrogate() ? 2 : 1;
}

qsizetype CharCount(const QString& Text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < Text.size(); i += CharLength(Text, i))
        ++count;
    return count;
}

// Positions past INT_MAX are stored as INT_MAX rather than wrapping.
int ToInt(qsizetype Value) { return Value > qsizetype(INT_MAX) ? INT_MAX : int(Value); }

} // namespace

std::vector<QString> SplitLyricCharacters(const QString& Text)
{
    std::vector<QString> chars;
    for (qsizetype i = 0; i < Text.size();) {
        const qsizetype len = CharLength(Text, i);
        chars.push_back(Text.mid(i, len));
        i += len;
    }
    return chars;
}

TMusicLyricTelopSourceItem* TMusicLyricTelopSourceList::Add(const QString& Display, const QString& Rubi, int StartPos,
                                                            int Length, bool HasRubi, bool IsBracket)
{
    // The list owns the piece; the returned pointer lives until Clear or the list's destruction.
    auto item = std::make_unique<TMusicLyricTelopSourceItem>();
    item->Display = Display;
    item->Rubi = Rubi;
    item->StartPos = StartPos;
    item->Length = Length;
    item->HasRubi = HasRubi;
    item->IsBracket = IsBracket;
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

TMusicLyricTelopSourceItem* TMusicLyricTelopSourceList::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EArgumentOutOfRangeException();
    return FItems[size_t(Index)].get();
}

void TMusicLyricTelopSourceList::Parse(const QString& Line)
{
    // Earlier pieces are dropped, so the list holds only this line's pieces.
    Clear();
    const qsizetype n = Line.size();
    // The text from From up to the next Close (or the line's end); Next is
    // set to the position after the Close, or to the line's end.
    const auto upTo = [&](qsizetype From, QChar Close, qsizetype& Next) {
        const qsizetype close = Line.indexOf(Close, From);
        Next = close < 0 ? n : close + 1;
        return Line.mid(From, (close < 0 ? n : close) - From);
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = Line[i];
        if (c == u'\\') {
            if (i + 1 >= n)
                break; // a final backslash escapes nothing
            const qsizetype len = CharLength(Line, i + 1);
            // The escaped character's 1-based position is i + 2. The escape branch never looks for
            // ruby, so a "(" after the escaped character is parsed as a new piece.
            Add(Line.mid(i + 1, len), QString(), ToInt(i + 2), 1, false, false);
            i += 1 + len;
        } else if (c == u'[') {
            qsizetype next = 0;
            // Ruby is looked for only when the bracket was closed; an unclosed bracket runs to the
            // line's end.
            const bool closed = Line.indexOf(u']', i + 1) >= 0;
            const QString display = upTo(i + 1, u']', next);
            QString rubi;
            if (closed && next < n && Line[next] == u'(')
                rubi = upTo(next + 1, u')', next);
            i = next;
            // StartPos is next in 1-based terms: in "[ab](xy)z", next is 8 after the ")", giving
            // 9, the position of z. HasRubi needs a non-empty ruby, so "[ab]()" has none.
            Add(display, rubi, ToInt(i + 1), ToInt(CharCount(display)), !rubi.isEmpty(), true);
        } else {
            const qsizetype len = CharLength(Line, i);
            // Outside brackets, a "(" right after a character opens its ruby, and HasRubi is set
            // even for an empty "()". In "a(b)c" the piece gets StartPos 5, the position of c.
            if (i + len < n && Line[i + len] == u'(') {
                qsizetype next = 0;
                const QString rubi = upTo(i + len + 1, u')', next);
                Add(Line.mid(i, len), rubi, ToInt(next + 1), 1, true, false);
                i = next;
            } else {
                Add(Line.mid(i, len), QString(), ToInt(i + 1), 1, false, false);
                i += len;
            }
        }
    }
}
