/*
 * An owner-drawn list box of dialogue lines with rows of varying height, edited in place by a
 * hidden plain-text editor. MeasureRow gets each row's text from OnRequestMeasure and wraps every
 * text line at the width left for words. It counts the lines for the height and caches the result.
 * BeginEdit lays the editor over the selected row below its speaker line, gives it the words with
 * LF breaks, and removes the popup menu. FinishEdit runs on Enter, Escape or leaving the editor.
 * It writes the words back with CR LF breaks, fires OnEdited, hides the editor, restores the menu
 * and remeasures the row.
 */
#include "dialogue/SerifSceneMsgListBox.h"

#include "platform/DebugOutput.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

using platform::Guarded;

// TSerifSceneMsgMemo ----------------------------------------------------------------

TSerifSceneMsgMemo::TSerifSceneMsgMemo(QWidget* Parent) : QPlainTextEdit(Parent)
{
    // With this, Tab moves the focus out of the editor instead of typing a tab.
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::NoContextMenu);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFrameStyle(QFrame::NoFrame);
    document()->setDocumentMargin(1);
    // Whatever would scroll the text (the caret moving past an edge, the
    // wheel) is undone at once, so the first line always stays on top.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { ScrollHome(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { ScrollHome(); });
    // The handler is copied before the call, so it may reset OnChange while it runs.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        Guarded("line editor change", [&] {
            if (OnChange) {
                const TNotifyEvent handler = OnChange;
                handler(this);
            }
        });
    });
    // The editor stays hidden until BeginEdit shows it.
    hide();
}

void TSerifSceneMsgMemo::ScrollHome()
{
    // A value is set only when it is not 0, so the valueChanged this fires finds 0 and stops
    // there.
    if (verticalScrollBar()->value() != 0)
        verticalScrollBar()->setValue(0);
    if (horizontalScrollBar()->value() != 0)
        horizontalScrollBar()->setValue(0);
}

void TSerifSceneMsgMemo::keyPressEvent(QKeyEvent* event)
{
    bool swallowed = false;
    Guarded("line editor key", [&] {
        quint16 key = platform::VirtualKeyFromKeyEvent(event);
        // Shift+Return inserts a plain LF; a plain Return goes to the handler, which finishes the
        // edit.
        if (key == platform::vkReturn && event->modifiers().testFlag(Qt::ShiftModifier)) {
            // A line break of its own, not the editor's soft line separator.
            textCursor().insertText(QStringLiteral("\n"));
            swallowed = true;
            return;
        }
        if (key != 0 && OnKeyDown) {
            const TKeyEvent handler = OnKeyDown;
            handler(this, key, platform::ShiftStateFromModifiers(event->modifiers()));
            // The handler takes Key by reference and sets it to 0 when it has handled the key;
            // only then is the editor's own handling skipped.
            swallowed = key == 0;
        }
    });
    if (!swallowed)
        QPlainTextEdit::keyPressEvent(event);
    // No key travels on to the list box: its shortcuts must not run while a
    // line is edited.
    event->accept();
}

void TSerifSceneMsgMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    // Another window or a popup taking the focus is no leaving.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    Guarded("line editor exit", [&] {
        if (OnExit) {
            const TNotifyEvent handler = OnExit;
            handler(this);
        }
    });
}

// TSerifSceneMsgListBox -----------------------------------------------------------------

TSerifSceneMsgListBox::TSerifSceneMsgListBox(QWidget* AOwner) : TListBox(AOwner)
{
    SetStyle(TListBoxStyle::lbOwnerDrawVariable);
    // Long words wrap inside the row instead of running past the edge.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UpdateLineHeight();
    // As a child of the viewport, the editor is placed in the same coordinates as the item
    // rectangles.
    FMemo = new TSerifSceneMsgMemo(viewport());
    FMemo->OnChange = [this](QObject*) { MemoChange(); };
}

TSerifSceneMsgListBox::~TSerifSceneMsgListBox()
{
    // The handlers are cleared first, so nothing the editor emits while it is deleted calls back
    // into this list box.
    FMemo->OnKeyDown = nullptr;
    FMemo->OnExit = nullptr;
    FMemo->OnChange = nullptr;
    delete FMemo;
    FMemo = nullptr;
}

int TSerifSceneMsgListBox::TextLineHeight(const QFont& Font)
{
    // The height is measured on a full-width character, so rows fit such text.
    return QFontMetrics(Font).size(Qt::TextSingleLine, QStringLiteral("あ")).height();
}

int TSerifSceneMsgListBox::MeasureText(const QString& Text, int LineHeight, int Margin)
{
    // For example, "a\nb" with LineHeight 16 and Margin 4 gives 2×16 + 18 + 8 = 58.
    const int lines = 1 + int(Text.count(u'\n'));
    const int charaHeight = LineHeight + 2;
    return lines * LineHeight + charaHeight + 2 * Margin;
}

QStringList TSerifSceneMsgListBox::WrapLine(const QString& Line, const QFont& Font, int Width)
{
    // An empty line, or no width to wrap at, stays as one piece.
    if (Line.isEmpty() || Width <= 0)
        return {Line};
    QTextLayout layout(Line, Font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList pieces;
    layout.beginLayout();
    // Each layout line gets the full width, and its slice of Line becomes one piece.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(Width);
        pieces << Line.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    if (pieces.isEmpty())
        pieces << Line;
    return pieces;
}

int TSerifSceneMsgListBox::WordsWidth() const
{
    // The line-end marks ("▼", "↓", "←") stand 4 pixels after the words.
    const int mark = QFontMetrics(font()).horizontalAdvance(QStringLiteral("▼")) + 4;
    return viewport()->width() - 2 * FMargin - mark;
}

void TSerifSceneMsgListBox::resizeEvent(QResizeEvent* Event)
{
    TListBox::resizeEvent(Event);
    // Only a change of width changes wrapping, so a change of height alone measures nothing.
    if (viewport()->width() == FMeasuredWidth)
        return;
    FMeasuredWidth = viewport()->width();
    for (int i = 0; i < Count(); ++i)
        SetItemHeights(i, MeasureRow(i));
    // The rows take the new width even where no height changed.
    doItemsLayout();
}

void TSerifSceneMsgListBox::UpdateLineHeight()
{
    FLineHeight = TextLineHeight(font());
    FCharaHeight = FLineHeight + 2;
}

int TSerifSceneMsgListBox::CachedHeight(int Index) const
{
    // Gives 0 for an index outside the cache.
    return Index >= 0 && Index < FItemHeightCache.size() ? FItemHeightCache.at(Index) : 0;
}

int TSerifSceneMsgListBox::CaretIndex() const
{
    // With multiple selection, the caret is the current row, which need not be selected.
    if (!MultiSelect())
        return ItemIndex();
    const int caret = currentRow();
    return caret >= 0 && caret < Count() ? caret : -1;
}

void TSerifSceneMsgListBox::SetCaretIndex(int Index)
{
    // With single selection or an index out of range, the index is selected; otherwise only the
    // current row moves and the selection stays (NoUpdate).
    if (!MultiSelect() || Index < 0 || Index >= Count()) {
        SetItemIndex(Index);
        return;
    }
    selectionModel()->setCurrentIndex(model()->index(Index, 0), QItemSelectionModel::NoUpdate);
}

TSerifSceneMsgItem* TSerifSceneMsgListBox::SelectedMsg() const
{
    const int i = CaretIndex();
    if (i < 0 || i >= Count())
        return nullptr;
    // Gives null when the row's object is not a line.
    return qobject_cast<TSerifSceneMsgItem*>(Objects(i));
}

int TSerifSceneMsgListBox::MeasureRow(int Index)
{
    QString text;
    // Without a handler the text stays empty and the row measures one text line.
    if (OnRequestMeasure)
        OnRequestMeasure(this, Index, text);
    // The line height is refreshed here, so a change of font takes effect.
    UpdateLineHeight();
    // Each text line takes as many lines as it wraps into at the row's width.
    QString shown;
    const int width = WordsWidth();
    // CR LF becomes LF first, then each lone CR becomes LF, so every break counts once.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            shown += u'\n';
        shown += WrapLine(lines.at(i), font(), width).join(u'\n');
    }
    const int height = MeasureText(shown, FLineHeight, FMargin);
    // The cache grows to at least Count entries.
    if (Index >= FItemHeightCache.size())
        FItemHeightCache.resize(qMax(Count(), Index + 1));
    FItemHeightCache[Index] = height;
    return height;
}

void TSerifSceneMsgListBox::MeasureItem(int Index, int& Height)
{
    Height = MeasureRow(Index);
}

void TSerifSceneMsgListBox::RefreshItemHeight(int Index, const QString&)
{
    if (Index >= 0 && Index < Count())
        SetItemHeights(Index, MeasureRow(Index));
    viewport()->update();
}

void TSerifSceneMsgListBox::BeginEdit()
{
    const int i = CaretIndex();
    if (i < 0 || i >= Count())
        return;
    TSerifSceneMsgItem* msg = qobject_cast<TSerifSceneMsgItem*>(Objects(i));
    if (!msg)
        return;
    const QRect r = ItemRect(i);
    // The speaker row stays visible above the editor.
    FMemo->setGeometry(r.left(), r.top() + FCharaHeight + 1, r.width(), ItemHeights(i) - FCharaHeight + 6);
    FMemo->OnKeyDown = [this](QObject*, quint16& Key, TShiftState Shift) { MemoKeyDown(Key, Shift); };
    FMemo->OnExit = [this](QObject*) { MemoExit(); };
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FMemo->show();
    QString voice = msg->FVoice;
    // The editor works with LF breaks; FinishEdit restores CR LF.
    voice.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    FMemo->setPlainText(voice);
    QTextCursor cursor = FMemo->textCursor();
    // The caret starts at the end of the words.
    cursor.movePosition(QTextCursor::End);
    FMemo->setTextCursor(cursor);
    // The popup menu is taken away while editing, so its shortcuts cannot run.
    FSavedPopup = PopupMenu();
    FIsEditing = true;
    FEditingIndex = i;
    SetPopupMenu(nullptr);
    FMemo->setFocus(Qt::OtherFocusReason);
}

void TSerifSceneMsgListBox::EndEdit(bool ApplyChanges)
{
    FinishEdit(ApplyChanges);
}

void TSerifSceneMsgListBox::MemoKeyDown(quint16& Key, TShiftState Shift)
{
    // A plain Return commits and Escape discards; setting Key to 0 tells the editor the key is
    // handled.
    if (Key == platform::vkReturn && !Shift.testFlag(Qt::ShiftModifier)) {
        Key = 0;
        FinishEdit(true);
    } else if (Key == platform::vkEscape) {
        Key = 0;
        FinishEdit(false);
    }
}

void TSerifSceneMsgListBox::MemoExit()
{
    if (FIsEditing)
        FinishEdit(true);
}

void TSerifSceneMsgListBox::MemoChange()
{
    // For example, 3 text blocks with a line height of 16 give 3×16 + 4 = 52 pixels.
    const int lines = qMax(FMemo->blockCount(), 1);
    const int height = lines * TextLineHeight(font()) + 4;
    if (FMemo->height() != height)
        FMemo->resize(FMemo->width(), height);
    // This keeps the first line on top after the resize.
    FMemo->verticalScrollBar()->setValue(0);
}

void TSerifSceneMsgListBox::FinishEdit(bool ApplyChanges)
{
    // Only a running edit finishes, and only once: hiding the editor takes
    // the focus away from it, and that leaving must not finish it again.
    if (FIsEdited || !FIsEditing)
        return;
    FIsEdited = true;
    if (ApplyChanges) {
        TSerifSceneMsgItem* msg = qobject_cast<TSerifSceneMsgItem*>(Objects(FEditingIndex));
        if (msg) {
            QString text = FMemo->toPlainText();
            text.replace(QChar::LineSeparator, u'\n');
            text.remove(u'\r');
            // For example, "a\r\nb" becomes "a\nb" and then "a\r\nb"; line separators become
            // breaks as well.
            text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
            msg->FVoice = text;
        }
    }
    Guarded("line editor edited", [&] { DoEdited(ApplyChanges); });
    // The focus goes back to the list box before the editor is hidden.
    setFocus(Qt::OtherFocusReason);
    FMemo->hide();
    FIsEditing = false;
    SetPopupMenu(FSavedPopup);
    FSavedPopup = nullptr;
    // The row is remeasured, because the new words may wrap into a different number of lines.
    RefreshItemHeight(FEditingIndex);
    // Selecting the row again repaints it with its new words.
    const int i = CaretIndex();
    if (i >= 0) {
        SetItemIndex(-1);
        SetItemIndex(i);
    }
    // The flag is cleared again, so the next edit can finish.
    FIsEdited = false;
}

void TSerifSceneMsgListBox::DoEdited(bool)
{
    if (OnEdited)
        OnEdited(this);
}
