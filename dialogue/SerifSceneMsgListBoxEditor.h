#pragma once
// TSerifSceneMsgListBoxEditor: the list of dialogue lines that the scene lines
// page and the correction page show. Each row draws a slanted name tag in the
// speaker's colour above the words, which stand on navy while the row is
// selected; after every text line but the last a marker shows the line break
// ("▼" the selected break, "↓" the others) and "←" ends the words.
//
// The keyboard edits work on the selected row's line: a final "！" or "？" on
// and off, and the selected break moved one character earlier or later. The
// selected break (FLineIndex) is one number for the whole box; a click and a
// finished in-place edit set it back to the first break. The edits raise no
// event: the owner decides what follows.
#include "dialogue/SerifSceneMsgListBox.h"
#include "platform/SystemColors.h"

// Asks the name and the tag colour of the speaker of row Index.
using TSerifSceneMsgListBoxEditorRequestEvent =
    std::function<void(QObject* Sender, int Index, QString& aChara, platform::TColor& aColor)>;

// The edits of a line's words, as the box runs them on the selected line.
// Line breaks are CR LF pairs; a CR without LF is no break.

// The 1-based position of the CR of break number LineIndex (counted from 0),
// -1 when the words have fewer breaks.
int SerifBreakPosition(const QString& Voice, int LineIndex);
// The number of breaks.
int SerifBreakCount(const QString& Voice);
// Drops the trailing blanks and line breaks (characters below 33), then
// removes a final Wide or Narrow mark or appends Wide. Words of blanks only
// stay as they are (false).
bool SerifToggleEnding(QString& Voice, QChar Wide, QChar Narrow);
// Moves break LineIndex one character earlier; without that break, breaks
// the words before their last character. False when nothing changed (the
// break is at the start, or would meet the break before it).
bool SerifMoveBreakEarlier(QString& Voice, int LineIndex);
// Moves break LineIndex one character later; before the last character the
// break goes and the two text lines join. False when there is no such break
// or another break follows it at once.
bool SerifMoveBreakLater(QString& Voice, int LineIndex);

// White for colours darker than a luminance of 186 (of 255), else black.
platform::TColor SerifContrastColor(platform::TColor Color);

class TSerifSceneMsgListBoxEditor : public TSerifSceneMsgListBox
{
    Q_OBJECT
public:
    explicit TSerifSceneMsgListBoxEditor(QWidget* AOwner = nullptr);

    // Replaces the rows by the lines of Msgs (text the words, object the
    // line), each measured; the selected index is kept when it still exists
    // and scrolled to the top.
    void ShowList(const TSerifSceneMsgList* Msgs);
    // Appends a row per line of Msgs, each measured; the selection is kept
    // as ShowList keeps it.
    void AddList(const TSerifSceneMsgListEx* Msgs);
    // Appends one row for Msg.
    void AddItemMsg(TSerifSceneMsgItem* Msg);
    // The line of row Index; an index outside the rows raises
    // EArgumentOutOfRangeException.
    TSerifSceneMsgItem* GetMsgs(int Index) const;

    void ItemToggleExclamation();
    void ItemToggleQuestion();
    void ItemEnterPosPrev();
    void ItemEnterPosNext();
    void ItemEnterSelPrev();
    void ItemEnterSelNext();

    int LineIndex() const { return FLineIndex; }

    TSerifSceneMsgListBoxEditorRequestEvent OnRequestChara;

protected:
    void DrawItem(QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState State) override;
    void Click() override;
    void DoEdited(bool ApplyChanges) override;
    virtual void DoRequestChara(int Index, QString& aChara, platform::TColor& aColor);

    int FLineIndex = 0;

private:
    void ToggleEnding(QChar Wide, QChar Narrow);
    // Keeps the selected index of before a refill: selected again and at the
    // top when it still exists.
    void RestoreSelection(int Index);
};
