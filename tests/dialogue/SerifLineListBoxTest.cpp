// The list of dialogue lines: row heights, the in-place editor, the keyboard
// edits of the words and the drawing of a row.
#include "dialogue/SerifSceneMsgListBoxEditor.h"
#include "support/QtPrinters.h"
#include "SerifLinesTestSupport.h"

#include <QMenu>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A shown line editor over three lines; the measure answers each row's own
// words.
class SerifLineListBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The editor is put in the window, its callbacks are hooked, and three lines are added,
        // the second made of three text lines joined by CR LF.
        FList = FWindow.Put(new TSerifSceneMsgListBoxEditor);
        FList->OnRequestMeasure = [this](QObject*, int Index, QString& Str) {
            // The measure callback hands back the row's own voice text, which the list uses to
            // size that row.
            if (auto* msg = qobject_cast<TSerifSceneMsgItem*>(FList->Objects(Index)))
                Str = msg->FVoice;
        };
        // Each finished edit is counted here.
        FList->OnEdited = [this](QObject*) { ++FEdited; };
        // The menu is set so tests can see it put aside while editing.
        FList->SetPopupMenu(&FMenu);
        for (const QString& voice : {u"はい"_s, u"一\r\n二\r\n三"_s, u"いいえ"_s}) {
            TSerifSceneMsgItem* msg = FMsgs.AddNew();
            msg->FChara = u"春野"_s;
            msg->FVoice = voice;
        }
        FList->ShowList(&FMsgs);
        ASSERT_TRUE(FWindow.Show());
        FList->setFocus();
        // The line height is taken from the list's font, so Expected uses the same metric as the
        // list.
        FLineHeight = LineHeightOf(FList->font());
    }

    // Selects Row and opens the editor over it.
    void Edit(int Row)
    {
        FList->SetItemIndex(Row);
        FList->BeginEdit();
        // The editing state and the editor's focus are both required before a test types.
        ASSERT_TRUE(FList->IsEditing());
        ASSERT_TRUE(FList->Memo()->hasFocus());
    }

    // A row's height is its text lines, plus one speaker row of a line height plus 2, plus 12 of
    // margin. With a line height of 16, three lines give 48 + 18 + 12 = 78.
    int Expected(int TextLines) const { return TextLines * FLineHeight + (FLineHeight + 2) + 12; }

    TLinesWindow FWindow;
    TSerifSceneMsgListBoxEditor* FList = nullptr;
    TSerifSceneMsgList FMsgs;
    QMenu FMenu;
    int FEdited = 0;
    int FLineHeight = 0;
};

} // namespace

// A line longer than the row is wide wraps inside the row, which grows by
// the wrapped lines; nothing runs past the edge, so no horizontal scroll bar;
// a narrower box measures the rows again.
TEST_F(SerifLineListBox, LongLinesWrapAtTheRowsWidth)
{
    // The 100 characters are more than any row width holds, so the line must wrap.
    const QString longLine = QString(u"あいうえお"_s).repeated(20);
    FMsgs.Msgs(0)->FVoice = longLine + u"\r\n短い"_s;
    FList->RefreshItemHeight(0);
    const int width = FList->WordsWidth();
    ASSERT_GT(width, 0);
    const QStringList pieces = TSerifSceneMsgListBox::WrapLine(longLine, FList->font(), width);
    ASSERT_GT(pieces.size(), 1);
    // Joined back together, the wrapped pieces rebuild the line exactly.
    EXPECT_EQ(pieces.join(QString()), longLine);
    for (const QString& piece : pieces)
        EXPECT_LE(QFontMetrics(FList->font()).horizontalAdvance(piece), width) << piece.toStdString();
    // The height counts the wrapped pieces plus the short second line.
    EXPECT_EQ(FList->ItemHeights(0), Expected(int(pieces.size()) + 1));
    EXPECT_EQ(FList->ItemRect(0).width(), FList->viewport()->width());
    EXPECT_EQ(FList->horizontalScrollBar()->maximum(), 0);

    // A narrower box gives more pieces, and the row heights are recomputed once events are
    // processed.
    FList->resize(200, FList->height());
    QApplication::processEvents();
    const int narrow = int(TSerifSceneMsgListBox::WrapLine(longLine, FList->font(), FList->WordsWidth()).size());
    EXPECT_GT(narrow, pieces.size());
    EXPECT_EQ(FList->ItemHeights(0), Expected(narrow + 1));
}

TEST_F(SerifLineListBox, EachRowIsAsTallAsItsTextLinesPlusTheSpeakerRowAndMargins)
{
    ASSERT_GT(FLineHeight, 0);
    EXPECT_EQ(FList->LineHeight(), FLineHeight);
    EXPECT_EQ(FList->ItemHeights(0), Expected(1));
    EXPECT_EQ(FList->ItemHeights(1), Expected(3));
    EXPECT_EQ(FList->CachedHeight(1), Expected(3));
    // The view lays the rows out with those heights.
    EXPECT_EQ(FList->ItemRect(1).height(), Expected(3));
    // The rows stack without a gap: the next row's top is the previous row's bottom plus one.
    EXPECT_EQ(FList->ItemRect(2).top(), FList->ItemRect(1).bottom() + 1);

    // A changed line is measured again only when asked.
    FMsgs.Msgs(0)->FVoice = u"a\r\nb"_s;
    // The row keeps its old height until RefreshItemHeight is called.
    EXPECT_EQ(FList->ItemHeights(0), Expected(1));
    FList->RefreshItemHeight(0);
    EXPECT_EQ(FList->ItemHeights(0), Expected(2));
    // Row 1 now starts where the taller row 0 ends.
    EXPECT_EQ(FList->ItemRect(1).top(), Expected(2));
    FList->RefreshItemHeight(-1); // only repaints
    EXPECT_EQ(FList->ItemHeights(0), Expected(2));
}

TEST_F(SerifLineListBox, TheEditorFinishesOnceWithEnterEscapeOrAClickOnAnotherRow)
{
    struct Case
    {
        const char* name;
        int key; // Qt::Key_unknown: a click on row 2
        QString voice;
    };
    // Qt::Key_unknown marks the case that finishes with a click instead of a key.
    const Case cases[] = {
        {"Enter applies", Qt::Key_Return, u"yes"_s},
        {"Escape keeps the words", Qt::Key_Escape, u"はい"_s},
        {"a click on another row applies", Qt::Key_unknown, u"yes"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FMsgs.Msgs(0)->FVoice = u"はい"_s;
        FEdited = 0;
        Edit(0);
        EXPECT_EQ(FList->Memo()->toPlainText(), u"はい"_s);
        // Ctrl+A selects all, so the typed text replaces the old words.
        QTest::keyClick(FList->Memo(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(FList->Memo(), u"yes"_s);
        if (c.key == Qt::Key_unknown)
            ClickListRow(FList, 2);
        else
            QTest::keyClick(FList->Memo(), Qt::Key(c.key));
        QApplication::processEvents();
        EXPECT_EQ(FMsgs.Msgs(0)->FVoice, c.voice);
        // Every way of finishing, Escape included, reports exactly one edit.
        EXPECT_EQ(FEdited, 1);
        EXPECT_FALSE(FList->IsEditing());
        EXPECT_TRUE(FList->Memo()->isHidden());
        EXPECT_TRUE(FList->hasFocus());
        // A later EndEdit finds nothing to finish.
        FList->EndEdit(true);
        // A second EndEdit adds no report, so FEdited stays at 1.
        EXPECT_EQ(FEdited, 1);
    }
}

TEST_F(SerifLineListBox, ShiftEnterBreaksTheLineAndTheWordsAreStoredWithCrLf)
{
    Edit(0);
    // Shift+Enter inserts a line break into the editor.
    QTest::keyClick(FList->Memo(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(FList->Memo(), u"desu"_s);
    EXPECT_TRUE(FList->IsEditing()) << "Shift+Enter does not finish";
    // The editor grows with its lines instead of scrolling.
    EXPECT_EQ(FList->Memo()->height(), 2 * FLineHeight + 4);
    QTest::keyClick(FList->Memo(), Qt::Key_Return, Qt::ShiftModifier);
    // Each added line grows the editor by one line height, and 4 pixels stay on top of the lines.
    EXPECT_EQ(FList->Memo()->height(), 3 * FLineHeight + 4);
    EXPECT_EQ(FList->Memo()->verticalScrollBar()->value(), 0);
    // Backspace removes the second break, leaving two lines.
    QTest::keyClick(FList->Memo(), Qt::Key_Backspace);
    QTest::keyClick(FList->Memo(), Qt::Key_Return);
    // The editor's plain line breaks are stored as CR LF.
    EXPECT_EQ(FMsgs.Msgs(0)->FVoice, u"はい\r\ndesu"_s);
    EXPECT_EQ(FList->ItemHeights(0), Expected(2)) << "re-measured after the edit";
    EXPECT_EQ(FList->ItemIndex(), 0) << "the row stays selected";
}

TEST_F(SerifLineListBox, TheEditorOpensBelowTheSpeakerRowWithTheCaretAtTheEnd)
{
    Edit(1);
    const QRect row = FList->ItemRect(1);
    // The editor starts one pixel below the speaker row, which is a line height plus 2 tall.
    EXPECT_EQ(FList->Memo()->geometry().top(), row.top() + FLineHeight + 2 + 1);
    EXPECT_EQ(FList->Memo()->geometry().left(), row.left());
    EXPECT_EQ(FList->Memo()->toPlainText(), u"一\n二\n三"_s);
    // The stored CR LF breaks appear as single newlines in the editor, so the caret at 5 sits
    // after the last of the five characters.
    EXPECT_EQ(FList->Memo()->textCursor().position(), 5);
    EXPECT_FALSE(FList->Memo()->textCursor().hasSelection());
    EXPECT_EQ(FList->EditingIndex(), 1);
}

TEST_F(SerifLineListBox, ThePopupMenuIsPutAsideWhileEditing)
{
    Edit(0);
    // The popup menu is taken away while editing and handed back after Escape.
    EXPECT_EQ(FList->PopupMenu(), nullptr);
    QTest::keyClick(FList->Memo(), Qt::Key_Escape);
    EXPECT_EQ(FList->PopupMenu(), &FMenu);
}

TEST_F(SerifLineListBox, NoKeyOfTheEditorReachesTheList)
{
    int listKeys = 0;
    // This counts every key that reaches the list's own key handler.
    FList->OnKeyDown = [&](QObject*, quint16&, TShiftState) { ++listKeys; };
    Edit(0);
    QTest::keyClick(FList->Memo(), Qt::Key_F5);
    QTest::keyClick(FList->Memo(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(listKeys, 0);
    EXPECT_TRUE(FList->IsEditing());
}

TEST_F(SerifLineListBox, BeginEditWithoutASelectedLineDoesNothing)
{
    FList->SetItemIndex(-1);
    FList->BeginEdit();
    EXPECT_FALSE(FList->IsEditing());
    EXPECT_TRUE(FList->Memo()->isHidden());
    EXPECT_EQ(FList->PopupMenu(), &FMenu);

    // A row without a line is no line either.
    FList->AddItem(u"x"_s);
    FList->SetItemIndex(3);
    FList->BeginEdit();
    EXPECT_FALSE(FList->IsEditing());
    EXPECT_EQ(FEdited, 0);
}

// --- the keyboard edits -----------------------------------------------------------------

TEST(SerifLineEdits, TogglingTheFinalMark)
{
    struct Case
    {
        QString voice;
        bool changed;
        QString result;
    };
    // Trailing blanks and line breaks are cut first. Then a final full-width or ASCII mark is
    // removed, or the full-width mark is appended. Text that is empty or only blanks is left as it
    // is and reported unchanged.
    const Case cases[] = {
        {u"はい"_s, true, u"はい！"_s},
        {u"はい！"_s, true, u"はい"_s},
        {u"はい!"_s, true, u"はい"_s},
        {u"はい\r\n"_s, true, u"はい！"_s},
        {u"はい！ \t\r\n"_s, true, u"はい"_s},
        {u"  \r\n"_s, false, u"  \r\n"_s},
        {QString(), false, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.voice.toStdString());
        QString voice = c.voice;
        EXPECT_EQ(SerifToggleEnding(voice, QChar(0xFF01), u'!'), c.changed);
        EXPECT_EQ(voice, c.result);
    }
    // The same toggling works with the question marks.
    QString question = u"本当"_s;
    SerifToggleEnding(question, QChar(0xFF1F), u'?');
    EXPECT_EQ(question, u"本当？"_s);
    SerifToggleEnding(question, QChar(0xFF1F), u'?');
    EXPECT_EQ(question, u"本当"_s);
}

TEST(SerifLineEdits, MovingABreak)
{
    struct Case
    {
        const char* name;
        bool later;
        int lineIndex;
        QString voice;
        QString result; // equal to voice: nothing changes
    };
    // Moving a break earlier shifts it one character left. If the given break does not exist, a
    // new break goes before the last character. Nothing happens at the start, right behind the
    // previous break, or on a single character. Moving a break later shifts it right, and moving
    // it past the last character joins the two lines. A lone CR is not a break.
    const Case cases[] = {
        {"earlier without a break: before the last character", false, 0, u"あいうえお"_s, u"あいうえ\r\nお"_s},
        {"earlier without that break", false, 1, u"あい\r\nう"_s, u"あい\r\n\r\nう"_s},
        {"earlier on one character", false, 0, u"あ"_s, u"あ"_s},
        {"earlier", false, 0, u"あいう\r\nえお"_s, u"あい\r\nうえお"_s},
        {"earlier at the start", false, 0, u"\r\nあ"_s, u"\r\nあ"_s},
        {"earlier right behind the break before", false, 1, u"あ\r\n\r\nい"_s, u"あ\r\n\r\nい"_s},
        {"earlier, second break", false, 1, u"あ\r\nいう\r\nえ"_s, u"あ\r\nい\r\nうえ"_s},
        {"later", true, 0, u"あい\r\nうえお"_s, u"あいう\r\nえお"_s},
        {"later before the last character joins", true, 0, u"あいうえ\r\nお"_s, u"あいうえお"_s},
        {"later without a break", true, 0, u"あいう"_s, u"あいう"_s},
        {"later right before the next break", true, 0, u"あ\r\n\r\nい"_s, u"あ\r\n\r\nい"_s},
        {"later, break at the end", true, 0, u"あい\r\n"_s, u"あい\r\n"_s},
        {"a lone CR is no break", true, 0, u"あ\rいう"_s, u"あ\rいう"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString voice = c.voice;
        const bool changed = c.later ? SerifMoveBreakLater(voice, c.lineIndex) : SerifMoveBreakEarlier(voice, c.lineIndex);
        EXPECT_EQ(voice, c.result);
        // The returned flag must say whether the text changed.
        EXPECT_EQ(changed, c.result != c.voice);
    }
}

TEST(SerifLineEdits, BreakPositionsAndCount)
{
    const QString voice = u"ab\r\nc\rd\r\ne"_s;
    EXPECT_EQ(SerifBreakCount(voice), 2);
    // In "ab\r\nc\rd\r\ne" each position is the index of the LF of a CR LF, which gives 3 and 8.
    // The lone CR at index 5 is not a break.
    EXPECT_EQ(SerifBreakPosition(voice, 0), 3);
    EXPECT_EQ(SerifBreakPosition(voice, 1), 8);
    // Asking past the last break gives -1.
    EXPECT_EQ(SerifBreakPosition(voice, 2), -1);
    EXPECT_EQ(SerifBreakPosition(u"abc"_s, 0), -1);
}

TEST_F(SerifLineListBox, TheBoxEditsTheSelectedLineAndItsSelectedBreak)
{
    FList->SetItemIndex(1); // 一 CR LF 二 CR LF 三
    // LineIndex chooses which break of the selected line the keys move.
    FList->ItemEnterSelNext();
    EXPECT_EQ(FList->LineIndex(), 1);
    FList->ItemEnterSelNext();
    EXPECT_EQ(FList->LineIndex(), 1) << "stops at the last break";
    // Break 1 sits before the last character, so moving it later joins the last two text lines.
    FList->ItemEnterPosNext();
    EXPECT_EQ(FMsgs.Msgs(1)->FVoice, u"一\r\n二三"_s) << "the second break moved past the last character";
    EXPECT_EQ(FList->ItemHeights(1), Expected(2)) << "re-measured";
    FList->ItemEnterSelPrev();
    EXPECT_EQ(FList->LineIndex(), 0);
    FList->ItemEnterSelPrev();
    EXPECT_EQ(FList->LineIndex(), 0) << "stops at the first break";

    FList->SetItemIndex(0);
    FList->ItemToggleQuestion();
    EXPECT_EQ(FMsgs.Msgs(0)->FVoice, u"はい？"_s);
    // With LineIndex 0 and no break in the line, a new break is inserted before the last
    // character.
    FList->ItemEnterPosPrev();
    EXPECT_EQ(FMsgs.Msgs(0)->FVoice, u"はい\r\n？"_s);
    EXPECT_EQ(FList->ItemHeights(0), Expected(2));

    // Without a selected line nothing changes.
    FList->SetItemIndex(-1);
    // With no line selected, none of these edits changes anything.
    FList->ItemToggleExclamation();
    FList->ItemEnterPosNext();
    FList->ItemEnterSelNext();
    EXPECT_EQ(FMsgs.Msgs(0)->FVoice, u"はい\r\n？"_s);
    EXPECT_EQ(FList->LineIndex(), 0);
}

TEST_F(SerifLineListBox, AClickOrAFinishedEditSelectsTheFirstBreakAgain)
{
    FList->SetItemIndex(1);
    FList->ItemEnterSelNext();
    ASSERT_EQ(FList->LineIndex(), 1);
    ClickListRow(FList, 1);
    // A click puts LineIndex back to 0.
    EXPECT_EQ(FList->LineIndex(), 0);

    FList->ItemEnterSelNext();
    ASSERT_EQ(FList->LineIndex(), 1);
    Edit(1);
    QTest::keyClick(FList->Memo(), Qt::Key_Escape);
    // Finishing an edit with Escape also puts LineIndex back to 0.
    EXPECT_EQ(FList->LineIndex(), 0);
}

// --- drawing ----------------------------------------------------------------------------------

TEST_F(SerifLineListBox, TheTagTakesTheSpeakersColourAndTheWordsAreaIsNavyWhenSelected)
{
    constexpr platform::TColor tagColour = platform::RGBColor(0x20, 0xA0, 0x40);
    // Only row 1 is given a colour; the other rows leave aColor untouched.
    FList->OnRequestChara = [&](QObject*, int Index, QString&, platform::TColor& aColor) {
        if (Index == 1)
            aColor = tagColour;
    };
    FList->SetItemIndex(0);
    // A repaint is forced so the selection is drawn before the pixels are read.
    FList->viewport()->update();
    QApplication::processEvents();

    auto tagPoint = [&](int Row) {
        const QRect r = FList->ItemRect(Row);
        return QPoint(r.left() + r.width() / 2 + 40, r.top() + 1); // right of the name, inside the tag
    };
    auto wordsPoint = [&](int Row) {
        const QRect r = FList->ItemRect(Row);
        return QPoint(r.right() - 3, r.bottom() - 2); // right of the words, inside the words area
    };
    // The alpha bits of qRgb are masked off to compare a plain RGB value.
    EXPECT_EQ(ListPixel(FList, tagPoint(1)), qRgb(0x20, 0xA0, 0x40) & 0xFFFFFF);
    EXPECT_EQ(ListPixel(FList, tagPoint(2)), 0xEEEEEEu) << "no answer: the default tag colour";
    EXPECT_EQ(ListPixel(FList, wordsPoint(0)), 0x000080u) << "selected: navy";
    EXPECT_EQ(ListPixel(FList, wordsPoint(2)), 0xFFFFFFu) << "not selected: white";
}

TEST(SerifLineColours, TheContrastColourIsWhiteBelowALuminanceOf186)
{
    // Navy is dark, so it gets white; the light grey 0xEEEEEE gets black. Grey 185 still gets
    // white and 186 gets black.
    EXPECT_EQ(SerifContrastColor(platform::clNavy), platform::clWhite);
    EXPECT_EQ(SerifContrastColor(0xEEEEEE), platform::clBlack);
    EXPECT_EQ(SerifContrastColor(platform::RGBColor(185, 185, 185)), platform::clWhite);
    EXPECT_EQ(SerifContrastColor(platform::RGBColor(186, 186, 186)), platform::clBlack);
    // Red weighs least after blue: pure red and pure blue are dark, green light.
    EXPECT_EQ(SerifContrastColor(platform::RGBColor(255, 0, 0)), platform::clWhite);
    EXPECT_EQ(SerifContrastColor(platform::RGBColor(0, 255, 0)), platform::clWhite);
    EXPECT_EQ(SerifContrastColor(platform::RGBColor(255, 255, 0)), platform::clBlack);
}
