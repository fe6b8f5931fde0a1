/*
 * Draws the dialogue rows and runs the keyboard edits on the selected line's words. The free Serif
 * functions change a copy and write it back only when they return true, so a refused edit leaves
 * the words as they were. The box methods then repaint, or measure the row again when a break
 * moved. FLineIndex, the break that the Pos and Sel edits act on, is one number for the whole box:
 * ItemEnterSelPrev never takes it below 0, ItemEnterSelNext never past the selected line's break
 * count less one, and Click and DoEdited set it to 0 after their base calls.
 */
#include "dialogue/SerifSceneMsgListBoxEditor.h"

#include "platform/ObjectList.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QRegularExpression>

using platform::TColor;

namespace {

const QString kBreak = QStringLiteral("\r\n");
constexpr TColor kTagColor = 0xEEEEEE;

// The text lines of the words, as a string list splits a text: at CR LF, CR
// or LF, with no empty line after a final break.
QStringList TextLines(const QString& Text)
{
    // Static, so the pattern is built once; CR LF is tried first, so that a pair splits once and
    // leaves no empty line between its CR and LF.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = Text.split(breaks);
    // Example: a CR LF b CR LF splits into a, b and an empty string, and that last entry is
    // dropped; empty words give no lines at all.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// The edits --------------------------------------------------------------------------

int SerifBreakPosition(const QString& Voice, int LineIndex)
{
    if (LineIndex < 0)
        return -1;
    int found = 0;
    // Walks adjacent pairs and skips the LF of each match, so back-to-back breaks count
    // separately. Example: in ab CR LF cd the CR of break 0 sits at index 2, so the answer is 3,
    // and LineIndex 1 answers -1.
    for (qsizetype i = 0; i + 1 < Voice.size(); ++i) {
        if (Voice.at(i) == u'\r' && Voice.at(i + 1) == u'\n') {
            if (found == LineIndex)
                return int(i) + 1;
            ++found;
            ++i;
        }
    }
    return -1;
}

int SerifBreakCount(const QString& Voice)
{
    return int(Voice.count(kBreak));
}

bool SerifToggleEnding(QString& Voice, QChar Wide, QChar Narrow)
{
    QString t = Voice;
    // Trailing spaces and control characters, line breaks included, stay dropped even though only
    // the mark is toggled. Example: ok CR LF becomes ok plus Wide, and ok plus Narrow becomes ok.
    while (!t.isEmpty() && t.back().unicode() < 33)
        t.chop(1);
    if (t.isEmpty())
        return false;
    if (t.back() == Wide || t.back() == Narrow)
        t.chop(1);
    else
        t += Wide;
    Voice = t;
    return true;
}

bool SerifMoveBreakEarlier(QString& Voice, int LineIndex)
{
    QString t = Voice;
    const int p = SerifBreakPosition(t, LineIndex);
    // No break with that number: a new one goes before the last character, so abc becomes ab CR LF
    // c; one character has nothing to split.
    if (p < 0) {
        if (t.size() <= 1)
            return false;
        t.insert(t.size() - 1, kBreak);
        Voice = t;
        return true;
    }
    if (p <= 1)
        return false;
    const int cr = p - 1; // 0-based index of the break's CR
    // Moving it would leave an empty line behind the break before it.
    if (p > 2 && t.mid(cr - 2, 2) == kBreak)
        return false;
    // Drops the pair and puts it back one character earlier: abc CR LF d, break 0, has p 4 and cr
    // 3 and becomes ab CR LF cd.
    t.remove(cr, 2);
    t.insert(cr - 1, kBreak);
    Voice = t;
    return true;
}

bool SerifMoveBreakLater(QString& Voice, int LineIndex)
{
    const int p = SerifBreakPosition(Voice, LineIndex);
    if (p < 0)
        return false;
    const int cr = p - 1;
    QString t = Voice;
    // Removed first, so the checks below see the words without this break, and cr now indexes the
    // character that followed it.
    t.remove(cr, 2);
    // Another break right behind it: moving would leave an empty line.
    if (t.mid(cr, 2) == kBreak)
        return false;
    // A break at the very end has no character to move past.
    if (cr >= t.size())
        return false;
    // Behind the character that followed the break; before the last
    // character the break goes and the lines join.
    if (cr + 1 < t.size())
        t.insert(cr + 1, kBreak);
    // Example: ab CR LF cd, break 0, becomes abc CR LF d, while ab CR LF c becomes abc.
    Voice = t;
    return true;
}

TColor SerifContrastColor(TColor Color)
{
    const TColor rgb = platform::ColorToRGB(Color);
    const int red = rgb & 0xFF;
    const int green = (rgb >> 8) & 0xFF;
    const int blue = (rgb >> 16) & 0xFF;
    // Rec. 601 luma weights. Example: grey 128, 128, 128 gives 128, below 186, so the result is
    // white; 200, 200, 200 gives black.
    const double luminance = 0.299 * red + 0.587 * green + 0.114 * blue;
    return luminance < 186 ? platform::clWhite : platform::clBlack;
}

// TSerifSceneMsgListBoxEditor ----------------------------------------------------------------

TSerifSceneMsgListBoxEditor::TSerifSceneMsgListBoxEditor(QWidget* AOwner) : TSerifSceneMsgListBox(AOwner) {}

void TSerifSceneMsgListBoxEditor::RestoreSelection(int Index)
{
    // An index the new rows lack (the list shrank, or -1 when nothing was selected) leaves the box
    // unselected; it is repainted either way.
    if (Index >= 0 && Index < Count()) {
        SetItemIndex(Index);
        SetTopIndex(Index);
    }
    viewport()->update();
}

void TSerifSceneMsgListBoxEditor::ShowList(const TSerifSceneMsgList* Msgs)
{
    // Read before ClearItems, which drops the selection together with the rows.
    const int selected = CaretIndex();
    BeginUpdate();
    ClearItems();
    // Row indexes now belong to other lines, so no height measured before the refill may stand for
    // a new row.
    FItemHeightCache.clear();
    if (Msgs)
        for (TSerifSceneMsgItem* msg : *Msgs)
            AddItem(msg->FVoice, msg);
    EndUpdate();
    RestoreSelection(selected);
}

void TSerifSceneMsgListBoxEditor::AddList(const TSerifSceneMsgListEx* Msgs)
{
    const int selected = CaretIndex();
    BeginUpdate();
    if (Msgs)
        for (TSerifSceneMsgItem* msg : *Msgs)
            AddItem(msg->FVoice, msg);
    EndUpdate();
    RestoreSelection(selected);
}

void TSerifSceneMsgListBoxEditor::AddItemMsg(TSerifSceneMsgItem* Msg)
{
    // A null Msg still adds a row, with empty text and no object; DrawItem leaves it unpainted and
    // GetMsgs answers null for it.
    AddItem(Msg ? Msg->FVoice : QString(), Msg);
}

TSerifSceneMsgItem* TSerifSceneMsgListBoxEditor::GetMsgs(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EArgumentOutOfRangeException();
    return qobject_cast<TSerifSceneMsgItem*>(Objects(Index));
}

void TSerifSceneMsgListBoxEditor::ToggleEnding(QChar Wide, QChar Narrow)
{
    TSerifSceneMsgItem* msg = SelectedMsg();
    if (!msg)
        return;
    if (SerifToggleEnding(msg->FVoice, Wide, Narrow))
        viewport()->update();
}

void TSerifSceneMsgListBoxEditor::ItemToggleExclamation()
{
    ToggleEnding(QChar(0xFF01), u'!');
}

void TSerifSceneMsgListBoxEditor::ItemToggleQuestion()
{
    ToggleEnding(QChar(0xFF1F), u'?');
}

void TSerifSceneMsgListBoxEditor::ItemEnterPosPrev()
{
    TSerifSceneMsgItem* msg = SelectedMsg();
    if (msg && SerifMoveBreakEarlier(msg->FVoice, FLineIndex))
        RefreshItemHeight(CaretIndex());
}

void TSerifSceneMsgListBoxEditor::ItemEnterPosNext()
{
    TSerifSceneMsgItem* msg = SelectedMsg();
    if (msg && SerifMoveBreakLater(msg->FVoice, FLineIndex))
        RefreshItemHeight(CaretIndex());
}

void TSerifSceneMsgListBoxEditor::ItemEnterSelPrev()
{
    if (FLineIndex > 0) {
        --FLineIndex;
        viewport()->update();
    }
}

void TSerifSceneMsgListBoxEditor::ItemEnterSelNext()
{
    TSerifSceneMsgItem* msg = SelectedMsg();
    // Words without breaks give a bound of -1, so FLineIndex stays; two breaks allow 0 and 1.
    if (msg && FLineIndex < SerifBreakCount(msg->FVoice) - 1) {
        ++FLineIndex;
        viewport()->update();
    }
}

void TSerifSceneMsgListBoxEditor::Click()
{
    TSerifSceneMsgListBox::Click();
    FLineIndex = 0;
}

void TSerifSceneMsgListBoxEditor::DoEdited(bool ApplyChanges)
{
    // OnEdited fires inside the base call, so its handlers still see the break index from before
    // the edit.
    TSerifSceneMsgListBox::DoEdited(ApplyChanges);
    FLineIndex = 0;
}

void TSerifSceneMsgListBoxEditor::DoRequestChara(int Index, QString& aChara, TColor& aColor)
{
    if (OnRequestChara)
        OnRequestChara(this, Index, aChara, aColor);
}

void TSerifSceneMsgListBoxEditor::DrawItem(QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState State)
{
    const TSerifSceneMsgItem* msg = qobject_cast<TSerifSceneMsgItem*>(Objects(Index));
    if (!msg)
        return;
    const QColor white = platform::ColorToQColor(platform::clWhite);
    Canvas->fillRect(Rect, white);
    UpdateLineHeight();
    const TColor wordsColor =
        State.testFlag(odSelected) || State.testFlag(odFocused) ? platform::clNavy : platform::clWhite;
    const int wordsTop = Rect.top() + FCharaHeight;
    Canvas->fillRect(QRect(Rect.left(), wordsTop, Rect.width(), Rect.bottom() - wordsTop + 1),
                     platform::ColorToQColor(wordsColor));
    Canvas->fillRect(QRect(Rect.left(), Rect.top(), Rect.width(), FCharaHeight), white);

    const QFontMetrics metrics(Canvas->font());
    // Under the open editor the row gets no words or marks, as the editor covers them; its tag is
    // still drawn.
    if (!(IsEditing() && Index == FEditingIndex)) {
        Canvas->setPen(platform::ColorToQColor(SerifContrastColor(wordsColor)));
        const int y0 = Rect.top() + FLineHeight + 6;
        const int x = Rect.left() + FMargin;
        const QStringList lines = TextLines(msg->FVoice);
        const int width = WordsWidth();
        int y = y0;
        for (int i = 0; i < lines.size(); ++i) {
            // A long line wraps; its mark follows its last piece.
            const QStringList pieces = WrapLine(lines.at(i), Canvas->font(), width);
            for (const QString& piece : pieces) {
                CanvasTextOut(Canvas, Rect, x, y, piece);
                y += FLineHeight;
            }
            // i counts text lines, so the mark after line i is break i's. Example: three lines
            // with FLineIndex 1 give ↓, ▼, ←. The choice reads FLineIndex alone, not whether this
            // row is selected.
            const QString marker = i + 1 < lines.size()
                                       ? (i == FLineIndex ? QStringLiteral("▼") : QStringLiteral("↓"))
                                       : QStringLiteral("←");
            // y has already passed the last piece, so y - FLineHeight is that piece's line; the
            // mark stands 4 pixels after its text.
            CanvasTextOut(Canvas, Rect, x + metrics.horizontalAdvance(pieces.constLast()) + 4, y - FLineHeight,
                          marker);
        }
    }

    // The name tag: a slanted strip in the speaker's colour.
    TColor tagColor = kTagColor;
    QString name = msg->FChara;
    DoRequestChara(Index, name, tagColor);
    const int right = Rect.left() + Rect.width(); // one past the last pixel
    const QPolygon tag({QPoint(Rect.left(), Rect.top() + FCharaHeight), QPoint(Rect.left() + 8, Rect.top()),
                        QPoint(right - FMargin, Rect.top()), QPoint(right - FMargin + 8, Rect.top() + FCharaHeight)});
    Canvas->save();
    // With FMargin 6 the last corner lies 2 pixels past the row's right edge; the clip keeps the
    // strip inside the row, and restore drops clip, NoPen and brush again.
    Canvas->setClipRect(Rect);
    Canvas->setPen(Qt::NoPen);
    Canvas->setBrush(platform::ColorToQColor(tagColor));
    Canvas->drawPolygon(tag);
    Canvas->restore();
    Canvas->setPen(platform::ColorToQColor(SerifContrastColor(tagColor)));
    CanvasTextOut(Canvas, Rect, Rect.left() + 12, Rect.top() + 1, name);
}
