#pragma once
// The lyric edit of the lyric-telop page: a multi-line edit with word wrap
// and a vertical scroll bar that shows a grey placeholder text while it is
// empty and unfocused. The placeholder is put into the edit as its text (in
// the grey-text colour) rather than drawn by the widget, and is never
// reported as an edit nor read back as lyric.
#include <QColor>
#include <QPlainTextEdit>
#include <QStringList>

#include <functional>

class TMusicLyricTelopMemo : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(QString PlaceholderText READ PlaceholderText WRITE SetPlaceholderText)
    Q_PROPERTY(bool InternalChanging READ InternalChanging WRITE SetInternalChanging)
    Q_PROPERTY(QString Lyric READ Lyric WRITE SetLyric)
public:
    explicit TMusicLyricTelopMemo(QWidget* AOwner = nullptr);
    ~TMusicLyricTelopMemo() override;

    // Empty while the placeholder is shown; otherwise the text with its
    // lines separated by CR LF.
    QString Lyric() const;
    // Sets the text (CR LF, CR or LF separate lines) without raising
    // OnChange, then shows the placeholder when the result is blank and the
    // edit has no focus.
    void SetLyric(const QString& Value);

    const QString& PlaceholderText() const { return FPlaceholderText; }
    void SetPlaceholderText(const QString& Value);
    // Set while the edit changes its own text; such changes raise no
    // OnChange.
    bool InternalChanging() const { return FInternalChanging; }
    void SetInternalChanging(bool Value) { FInternalChanging = Value; }

    // The placeholder is not shown and the text is not empty (blanks count).
    bool HasLyricText() const;
    bool ShowingPlaceholder() const { return FShowingPlaceholder; }
    // The text colour outside the placeholder, as at construction.
    QColor NormalColor() const { return FNormalColor; }
    // The colour the text is drawn in now.
    QColor FontColor() const;

    // Run once the owner has set the edit up: shows the placeholder when
    // the edit starts out empty.
    void Loaded();

    // Raised by user edits only.
    std::function<void(QObject* Sender)> OnChange;
    // A key was released in the edit, or a mouse button on it.
    std::function<void(QObject* Sender)> OnKeyUp;
    std::function<void(QObject* Sender)> OnClick;

protected:
    virtual void Change();
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    // Words committed by the input method replace the placeholder as keys do.
    void inputMethodEvent(QInputMethodEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    // Shows the placeholder for a blank edit, hides it otherwise; nothing
    // while the edit has the focus (unless the focus is just leaving).
    void UpdatePlaceholder(bool Focused);
    void ShowPlaceholder();
    void HidePlaceholder();
    void SetFontColor(const QColor& Color);
    // Replaces the whole text in one step.
    void ReplaceText(const QString& Text);

    QString FPlaceholderText;
    QStringList FPlaceholderLines;
    bool FShowingPlaceholder = false;
    QColor FNormalColor;
    bool FInternalChanging = false;
};
