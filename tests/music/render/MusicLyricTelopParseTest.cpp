// Parsing a telop line's text into word groups, characters and sync slots.
#include "music/render/MusicLyricTelop.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A group as "lyric(ruby) first..last" (the ruby part only when the group
// has ruby characters), with its sync slot range.
QStringList Describe(const TMusicLyricTelopItem& Line)
{
    // Each group is listed with its lyric text, then its ruby in brackets if it has any, then its
    // first..last sync slot.
    QStringList out;
    for (const TMusicLyricTelopGroupItem* g : *Line.Groups()) {
        QString rubi;
        for (const TMusicLyricTelopWordItem* w : *g->Rubis())
            rubi += w->Text();
        out.append(g->Lyric() + (g->Rubis()->IsEmpty() ? QString() : u'(' + rubi + u')')
                   + u" %1..%2"_s.arg(g->StartSyncIndex()).arg(g->EndSyncIndex()));
    }
    return out;
}

// Everything a parse makes must hang together: indexes, flags and slots.
void ExpectConsistent(const TMusicLyricTelopItem& Line)
{
    // Slots are counted across groups to check that Syncs holds exactly one slot with empty text
    // per lyric character, in order. Each slot names its group and its index in the group. A fresh
    // parse leaves every group at scale 1 with a zero span.
    int slot = 0;
    for (int n = 0; n < Line.Groups()->Count(); ++n) {
        const TMusicLyricTelopGroupItem* g = Line.Groups()->GetGroups(n);
        EXPECT_EQ(g->LyricGroupIndex(), n);
        EXPECT_EQ(g->SyncScale(), 1);
        EXPECT_EQ(g->StartSec(), 0.0);
        EXPECT_EQ(g->EndSec(), 0.0);
        const auto words = [n](const TMusicLyricTelopWordList* List, bool IsRubi) {
            for (int k = 0; k < List->Count(); ++k) {
                EXPECT_EQ(List->GetWords(k)->GroupIndex(), n);
                EXPECT_EQ(List->GetWords(k)->IndexInGroup(), k);
                EXPECT_EQ(List->GetWords(k)->IsRubi(), IsRubi);
            }
        };
        words(g->Lyrics(), false);
        words(g->Rubis(), true);
        for (int k = 0; k < g->Lyrics()->Count(); ++k, ++slot) {
            const TMusicLyricTelopWordItem* s = Line.Syncs()->GetWords(slot);
            EXPECT_EQ(s->GroupIndex(), n);
            EXPECT_EQ(s->IndexInGroup(), k);
            EXPECT_EQ(s->Text(), QString());
        }
    }
    EXPECT_EQ(Line.Syncs()->Count(), slot);
}

} // namespace

TEST(MusicLyricTelopParse, LinesBecomeGroupsAndSlots)
{
    struct TCase
    {
        QString line;
        QStringList groups;
    };
    // A backslash makes the next mark literal, and a trailing backslash is dropped. An unclosed
    // "[" still forms a group. An empty ruby or an unclosed ruby after "]" adds no ruby. A space
    // is a group of its own. Inside "[...]" the backslash stays as text, so "a\(b" is four
    // characters with slots 0..3. A ruby-only group has slots −1..−1, and the next group still
    // starts at slot 0.
    const std::vector<TCase> cases = {
        {u"[世界](せかい)は広い"_s, {u"世界(せかい) 0..1"_s, u"は 2..2"_s, u"広 3..3"_s, u"い 4..4"_s}},
        {u"字(じ)"_s, {u"字(じ) 0..0"_s}},
        {u"[歌詞](かし)の[Sample](サンプル)"_s, {u"歌詞(かし) 0..1"_s, u"の 2..2"_s, u"Sample(サンプル) 3..8"_s}},
        {u"\\[a]"_s, {u"[ 0..0"_s, u"a 1..1"_s, u"] 2..2"_s}},
        {QString(), {}},
        {u"[ABC"_s, {u"ABC 0..2"_s}},
        {u"[ABC]x(y)"_s, {u"ABC 0..2"_s, u"x(y) 3..3"_s}},
        {u"[AB]("_s, {u"AB 0..1"_s}},
        {u"x()"_s, {u"x 0..0"_s}},
        {u"a\\"_s, {u"a 0..0"_s}},
        {u"a b"_s, {u"a 0..0"_s, u"  1..1"_s, u"b 2..2"_s}},
        // No mark means anything inside a bracket or a ruby.
        {u"[a\\(b](c[d)"_s, {u"a\\(b(c[d) 0..3"_s}},
        // Lone closing marks, a ruby that is never closed, a "(" taken as ruby.
        {u"])a(b"_s, {u"] 0..0"_s, u") 1..1"_s, u"a(b) 2..2"_s}},
        {u"((x)"_s, {u"((x) 0..0"_s}},
        // A group without lyric characters has no slot.
        {u"[](る)a"_s, {u"(る) -1..-1"_s, u"a 0..0"_s}},
        // A character outside the basic plane is one character with one slot.
        {u"𠮷(よ)"_s, {u"𠮷(よ) 0..0"_s}},
        {u"\\𠮷𠮷"_s, {u"𠮷 0..0"_s, u"𠮷 1..1"_s}},
        {u"[𠮷野](よしの)"_s, {u"𠮷野(よしの) 0..1"_s}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        TMusicLyricTelopItem line;
        line.SetLyric(c.line);
        line.AnalyzeLyricLine();
        EXPECT_EQ(Describe(line), c.groups);
        ExpectConsistent(line);
        // A second parse gives the same.
        line.AnalyzeLyricLine();
        EXPECT_EQ(Describe(line), c.groups);
        ExpectConsistent(line);
    }
}

TEST(MusicLyricTelopParse, SurrogatePairIsOneCharacter)
{
    TMusicLyricTelopItem line;
    line.SetLyric(u"𠮷(よ)"_s);
    line.AnalyzeLyricLine();
    ASSERT_EQ(line.Groups()->Count(), 1);
    const TMusicLyricTelopGroupItem* g = line.Groups()->GetGroups(0);
    ASSERT_EQ(g->Lyrics()->Count(), 1);
    EXPECT_EQ(g->Lyrics()->GetWords(0)->Text(), u"𠮷"_s);
    EXPECT_EQ(g->Rubis()->Count(), 1);
    EXPECT_EQ(line.Syncs()->Count(), 1);
    // A lone half stays a character of its own.
    line.SetLyric(QString(QChar(0xD842)) + u"a"_s);
    line.AnalyzeLyricLine();
    EXPECT_EQ(line.Groups()->Count(), 2);
}

TEST(MusicLyricTelopParse, PiecesRecordTheirMarks)
{
    struct TPiece
    {
        QString display;
        QString rubi;
        bool hasRubi;
        bool isBracket;
        int startPos;
        int length;
    };
    struct TCase
    {
        QString line;
        std::vector<TPiece> pieces;
    };
    // Length counts a surrogate pair as one character, so "[𠮷a" has length 2. HasRubi is set by
    // the empty ruby in "x()" even though Rubi stays empty. It is not set when the "(" after "]"
    // is never closed.
    const std::vector<TCase> cases = {
        {u"[世界](せかい)は"_s, {{u"世界"_s, u"せかい"_s, true, true, 10, 2}, {u"は"_s, {}, false, false, 10, 1}}},
        {u"字(じ)x"_s, {{u"字"_s, u"じ"_s, true, false, 5, 1}, {u"x"_s, {}, false, false, 5, 1}}},
        {u"\\[x()"_s, {{u"["_s, {}, false, false, 2, 1}, {u"x"_s, {}, true, false, 6, 1}}},
        {u"[ab]("_s, {{u"ab"_s, {}, false, true, 6, 2}}},
        {u"[𠮷a"_s, {{u"𠮷a"_s, {}, false, true, 5, 2}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        TMusicLyricTelopItem line;
        line.SetLyric(c.line);
        line.SetRow(3);
        line.SetTrackIndex(-1);
        line.SetLyricUpdate(true);
        line.AnalyzeLyricLine();
        const TMusicLyricTelopSourceList& pieces = *line.Sources();
        ASSERT_EQ(pieces.Count(), int(c.pieces.size()));
        for (int i = 0; i < pieces.Count(); ++i) {
            const TPiece& e = c.pieces[size_t(i)];
            EXPECT_EQ(pieces[i]->Display, e.display) << i;
            EXPECT_EQ(pieces[i]->Rubi, e.rubi) << i;
            EXPECT_EQ(pieces[i]->HasRubi, e.hasRubi) << i;
            EXPECT_EQ(pieces[i]->IsBracket, e.isBracket) << i;
            EXPECT_EQ(pieces[i]->StartPos, e.startPos) << i;
            EXPECT_EQ(pieces[i]->Length, e.length) << i;
        }
        // The line's own settings are left alone.
        EXPECT_EQ(line.Row(), 3);
        EXPECT_EQ(line.TrackIndex(), -1);
        EXPECT_TRUE(line.LyricUpdate());
    }
    // Asking an empty piece list for index 0 throws.
    TMusicLyricTelopSourceList list;
    EXPECT_THROW(list.Items(0), EArgumentOutOfRangeException);
}
