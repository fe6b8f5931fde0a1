#pragma once
// The pieces a lyric line's text is parsed into, before they become word
// groups. The mark-up:
//
//     \c        the character c as it stands (a final "\" is dropped)
//     [text]    the characters of text as one group; "[text](ruby)" adds ruby
//     c(ruby)   the character c with ruby
//     c         any other character: a group of its own
//
// Inside a bracket or a ruby text no mark has a meaning; the first "]" or
// ")" ends it, and an unclosed one runs to the end of the line. A character
// outside the basic plane (a surrogate pair) counts as one character.
#include <QString>

#include <memory>
#include <vector>

class TMusicLyricTelopSourceItem
{
public:
    QString Display;
    QString Rubi;
    bool HasRubi = false;
    bool IsBracket = false;
    // 1-based position in the line: a plain or escaped character's own; for
    // a bracket piece or a character with ruby, the position just after its
    // closing mark (one past the line's end when it was not closed).
    int StartPos = 0;
    // Characters of Display for a bracket piece, otherwise 1.
    int Length = 1;
};

class TMusicLyricTelopSourceList
{
public:
    TMusicLyricTelopSourceList() = default;
    TMusicLyricTelopSourceList(const TMusicLyricTelopSourceList&) = delete;
    TMusicLyricTelopSourceList& operator=(const TMusicLyricTelopSourceList&) = delete;

    void Clear() { FItems.clear(); }
    int Count() const { return static_cast<int>(FItems.size()); }
    TMusicLyricTelopSourceItem* Add(const QString& Display, const QString& Rubi, int StartPos, int Length, bool HasRubi,
                                    bool IsBracket);
    // Raises EArgumentOutOfRangeException for an index the list lacks.
    TMusicLyricTelopSourceItem* Items(int Index) const;
    TMusicLyricTelopSourceItem* operator[](int Index) const { return Items(Index); }

    // Replaces the pieces by those of Line.
    void Parse(const QString& Line);

private:
    std::vector<std::unique_ptr<TMusicLyricTelopSourceItem>> FItems;
};

// The characters of Text in order: one code unit each, but a surrogate pair
// stays together as one character.
std::vector<QString> SplitLyricCharacters(const QString& Text);
