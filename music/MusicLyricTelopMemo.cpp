#include "music/MusicLyricTelopMemo.h"

#include "platform/DebugOutput.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QScrollBar>

namespace {

// The edit keeps LF between lines; the lyric is handed on with CR LF.
QString ToEditText(const QString& Text)
{
    QString s = Text;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

} // namespace

TMusicLyricTelopMemo::TMusicLyricTelopMemo(QWidget* AOwner) : QPlainTextEdit(AOwner)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    FNormalColor = palette().color(QPalette::Active, QPalette::Text);
    connect(this, &QPlainTextEdit::textChanged, this,
            [this] { platform::Guarded("lyric edit change", [this] { Change(); }); });
}

TMusicLyricTelopMemo::~TMusicLyricTelopMemo() = default;

QString TMusicLyricTelopMemo::Lyric() const
{
    if (FShowingPlaceholder)
        return QString();
    QString s = toPlainText();
    s.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return s;
}

void TMusicLyricTelopMemo::SetLyric(const QString& Value)
{
    FInternalChanging = true;
    ReplaceText(ToEditText(Value));
    FShowingPlaceholder = false;
    SetFontColor(FNormalColor);
    FInternalChanging = false;
    UpdatePlaceholder(hasFocus());
}

void TMusicLyricTelopMemo::SetPlaceholderText(const QString& Value)
{
    if (Value == FPlaceholderText)
        return;
    FPlaceholderText = Value;
    FPlaceholderLines = ToEditText(Value).split(QLatin1Char('\n'));
    // A text that ends with a line break has no further line.
    if (!FPlaceholderLines.isEmpty() && FPlaceholderLines.last().isEmpty())
        FPlaceholderLines.removeLast();
    UpdatePlaceholder(hasFocus());
}

bool TMusicLyricTelopMemo::HasLyricText() const
{
    return !FShowingPlaceholder && !toPlainText().isEmpty();
}

QColor TMusicLyricTelopMemo::FontColor() const
{
    return palette().color(QPalette::Active, QPalette::Text);
}

void TMusicLyricTelopMemo::Loaded()
{
    UpdatePlaceholder(hasFocus());
}

void TMusicLyricTelopMemo::Change()
{
    if (!FInternalChanging && OnChange)
        OnChange(this);
}

void TMusicLyricTelopMemo::focusInEvent(QFocusEvent* Event)
{
    platform::Guarded("lyric edit enter", [this] { HidePlaceholder(); });
    QPlainTextEdit::focusInEvent(Event);
}

void TMusicLyricTelopMemo::focusOutEvent(QFocusEvent* Event)
{
    QPlainTextEdit::focusOutEvent(Event);
    // The focus is leaving: the placeholder may come back whatever the
    // application still reports as the focus widget.
    platform::Guarded("lyric edit exit", [this] { UpdatePlaceholder(false); });
}

void TMusicLyricTelopMemo::keyPressEvent(QKeyEvent* Event)
{
    // Typing into the edit before it has seen its focus arrive (a window not
    // yet active) must not write into the placeholder, nor in its grey.
    if (FShowingPlaceholder && !Event->text().isEmpty())
        platform::Guarded("lyric edit key", [this] { HidePlaceholder(); });
    QPlainTextEdit::keyPressEvent(Event);
}

void TMusicLyricTelopMemo::inputMethodEvent(QInputMethodEvent* Event)
{
    // Japanese arrives as committed words rather than as key presses: it
    // must not land in the placeholder either, nor be wiped with it by the
    // next key.
    if (FShowingPlaceholder && (!Event->commitString().isEmpty() || !Event->preeditString().isEmpty()))
        platform::Guarded("lyric edit input", [this] { HidePlaceholder(); });
    QPlainTextEdit::inputMethodEvent(Event);
}

void TMusicLyricTelopMemo::keyReleaseEvent(QKeyEvent* Event)
{
    QPlainTextEdit::keyReleaseEvent(Event);
    platform::Guarded("lyric edit key", [this] {
        if (OnKeyUp)
            OnKeyUp(this);
    });
}

void TMusicLyricTelopMemo::mouseReleaseEvent(QMouseEvent* Event)
{
    QPlainTextEdit::mouseReleaseEvent(Event);
    platform::Guarded("lyric edit click", [this] {
        if (OnClick)
            OnClick(this);
    });
}

void TMusicLyricTelopMemo::UpdatePlaceholder(bool Focused)
{
    if (Focused)
        return;
    if (toPlainText().trimmed().isEmpty() && !FPlaceholderLines.isEmpty())
        ShowPlaceholder();
    else
        HidePlaceholder();
}

void TMusicLyricTelopMemo::ShowPlaceholder()
{
    if (FShowingPlaceholder)
        return;
    FInternalChanging = true;
    FShowingPlaceholder = true;
    ReplaceText(FPlaceholderLines.join(QLatin1Char('\n')));
    SetFontColor(palette().color(QPalette::Disabled, QPalette::Text));
    FInternalChanging = false;
}

void TMusicLyricTelopMemo::HidePlaceholder()
{
    if (!FShowingPlaceholder)
        return;
    FInternalChanging = true;
    FShowingPlaceholder = false;
    ReplaceText(QString());
    SetFontColor(FNormalColor);
    FInternalChanging = false;
}

void TMusicLyricTelopMemo::SetFontColor(const QColor& Color)
{
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::Text, Color);
    p.setColor(QPalette::Inactive, QPalette::Text, Color);
    setPalette(p);
}

void TMusicLyricTelopMemo::ReplaceText(const QString& Text)
{
    setPlainText(Text);
}
