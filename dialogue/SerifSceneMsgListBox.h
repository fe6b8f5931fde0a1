#pragma once
// TSerifSceneMsgListBox: the list box of dialogue lines. Every row is one line
// (its object the TSerifSceneMsgItem it shows) and is as tall as the line's
// words need: a speaker row above the text lines and a margin around them. A
// multi-line editor opens over a row (BeginEdit) and writes the words back into
// the line. The box draws nothing itself; the line editor derived from it
// draws the rows.
//
// The editor: Enter applies, Escape drops the change, Shift+Enter breaks the
// line, and leaving it applies. Either way the edit finishes exactly once and
// OnEdited fires. The editor never scrolls: it grows with its text instead.
#include "controls/ListBox.h"
#include "dialogue/SerifSceneMsgList.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QVector>

// Asks the owner for the text by which row Index is measured.
using TSerifSceneMsgListBoxRequestMeasureEvent = std::function<void(QObject* Sender, int Index, QString& Str)>;

// The in-place editor of a line: plain text, no tabs, no scroll bars, no
// context menu of its own. It keeps every key to itself (none reaches the
// list box below), hands each key to OnKeyDown first and reports leaving for
// another control of the window through OnExit.
class TSerifSceneMsgMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TSerifSceneMsgMemo(QWidget* Parent);

    TKeyEvent OnKeyDown;
    TNotifyEvent OnExit;
    TNotifyEvent OnChange;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Keeps the first line at the top and the text at the left edge.
    void ScrollHome();
};

class TSerifSceneMsgListBox : public TListBox
{
    Q_OBJECT
public:
    explicit TSerifSceneMsgListBox(QWidget* AOwner = nullptr);
    ~TSerifSceneMsgListBox() override;

    // Opens the editor over the caret row; nothing when there is no row with
    // a line.
    void BeginEdit();
    // Closes the editor, writing its text into the line when ApplyChanges is
    // set.
    void EndEdit(bool ApplyChanges);
    // Measures row Index again (with the text OnRequestMeasure answers) and
    // gives the row that height; Index -1 only repaints. aText is not used.
    void RefreshItemHeight(int Index, const QString& aText = QString());
    bool IsEditing() const { return FIsEditing; }

    // The row the edits work on: with multiple selection the caret row,
    // selected or not; otherwise the selected row. -1 when none.
    int CaretIndex() const;
    // Moves the caret to Index without selecting it (multiple selection);
    // otherwise selects the row.
    void SetCaretIndex(int Index);
    // The line of the caret row; nil when there is none.
    TSerifSceneMsgItem* SelectedMsg() const;

    TSerifSceneMsgMemo* Memo() const { return FMemo; }
    int EditingIndex() const { return FEditingIndex; }
    int LineHeight() const { return FLineHeight; }
    int CharaHeight() const { return FCharaHeight; }
    int Margin() const { return FMargin; }
    // The height last measured for row Index; 0 when it was never measured.
    int CachedHeight(int Index) const;

    // The height of one text line: the height of "あ" in Font.
    static int TextLineHeight(const QFont& Font);
    // The height of a row showing Text: one text line per LF plus one, the
    // speaker row and the margin above and below.
    static int MeasureText(const QString& Text, int LineHeight, int Margin = 6);
    // One text line as the row shows it in Width pixels of Metrics' font:
    // broken where it would pass the right edge (at a word boundary where
    // there is one), never into no piece at all.
    static QStringList WrapLine(const QString& Line, const QFont& Font, int Width);
    // The width a row gives its words: the row less the margins and the room
    // of the line-end mark.
    int WordsWidth() const;

    TSerifSceneMsgListBoxRequestMeasureEvent OnRequestMeasure;
    TNotifyEvent OnEdited;

protected:
    // Fires OnEdited after every finished edit, applied or not.
    virtual void DoEdited(bool ApplyChanges);
    // Sets FLineHeight and FCharaHeight from the box's font.
    void UpdateLineHeight();

    void MeasureItem(int Index, int& Height) override;
    // The rows' words wrap at the box's width: a new width measures them
    // again.
    void resizeEvent(QResizeEvent* Event) override;

    TSerifSceneMsgMemo* FMemo = nullptr;
    int FEditingIndex = -1;
    bool FIsEditing = false;
    bool FIsEdited = false;
    QPointer<QMenu> FSavedPopup;
    int FLineHeight = 0;
    int FCharaHeight = 0;
    int FMargin = 6;
    QVector<int> FItemHeightCache;
    int FMeasuredWidth = -1;

private:
    void MemoKeyDown(quint16& Key, TShiftState Shift);
    void MemoExit();
    void MemoChange();
    void FinishEdit(bool ApplyChanges);
    int MeasureRow(int Index);
};
