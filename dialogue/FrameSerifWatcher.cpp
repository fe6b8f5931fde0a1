/*
 * Draws the watch status bar: a start/stop button, a coloured status text and the watch text, laid
 * out in a grid. Redraw chooses the status and the button's caption from the watcher list and
 * FWatchState. The button steps the state through NextSerifWatchState and reports it with
 * OnChange. PlaceWatch runs again after every change of the watch text, the status or the width:
 * it puts the watch text beside the status or on a wrapped row below, and fixes the bar's height
 * to match.
 */
#include "dialogue/FrameSerifWatcher.h"

#include "host/AviUtl2Plugin.h"
#include "platform/DebugOutput.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QResizeEvent>

#include <algorithm>
#include <climits>

namespace {

constexpr platform::TColor clBlue = platform::RGBColor(0, 0, 255);

// Text wrapped at Width as a word-wrapping label does, cut to Lines lines;
// the last line kept ends in "…" when anything was cut.
QString ElideToLines(const QString& Text, const QFontMetrics& Metrics, int Width, int Lines)
{
    // A width or line count of zero or less gives the text back uncut.
    if (Width <= 0 || Lines <= 0)
        return Text;
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    // The height the lines allow: with a line spacing of 16 and 3 lines, 48.
    const int most = Lines * Metrics.lineSpacing();
    // The tall rectangle lets the wrapped text take its full height without any risk of overflow.
    if (Metrics.boundingRect(QRect(0, 0, Width, INT_MAX / 2), flags, Text).height() <= most)
        return Text;
    // The longest beginning that, with "…", still fits the lines.
    const QString ellipsis = QStringLiteral("…");
    qsizetype fits = 0, fails = Text.size();
    // Binary search: a prefix of fits characters plus "…" is taken to fit (starting from the bare
    // "…"), and one of fails never fits (the whole text failed above). Once they are adjacent,
    // fits is the longest prefix that fits.
    while (fails - fits > 1) {
        const qsizetype mid = (fits + fails) / 2;
        if (Metrics.boundingRect(QRect(0, 0, Width, INT_MAX / 2), flags, Text.left(mid) + ellipsis).height() <= most)
            fits = mid;
        else
            fails = mid;
    }
    return Text.left(fits) + ellipsis;
}

} // namespace

QString SerifWaitText(TSerifWaitReason Reason)
{
    switch (Reason) {
    case TSerifWaitReason::swrNone:
        break;
    case TSerifWaitReason::swrWriting:
        return QStringLiteral("書き込み待ち");
    case TSerifWaitReason::swrCopyRefused:
        return QStringLiteral("コピー失敗・再試行待ち");
    case TSerifWaitReason::swrFolderMissing:
        return QStringLiteral("フォルダが見つかりません");
    }
    return QString();
}

TSerifWatchState NextSerifWatchState(TSerifWatchState State, bool Plugin)
{
    switch (State) {
    case TSerifWatchState::swsStandby:
        return TSerifWatchState::swsWatch;
    case TSerifWatchState::swsWatch:
        // Outside the host the button toggles between standby and watching; inside it, it runs
        // standby, watch, send and back to standby.
        return Plugin ? TSerifWatchState::swsSend : TSerifWatchState::swsStandby;
    case TSerifWatchState::swsSend:
        break;
    }
    return TSerifWatchState::swsStandby;
}

TFrameSerifWatcher::TFrameSerifWatcher(QWidget* AOwner) : QFrame(AOwner)
{
    resize(200, RowHeight);
    setFixedHeight(RowHeight);
    FLayout = new QGridLayout(this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setHorizontalSpacing(4);
    FLayout->setVerticalSpacing(0);
    btnStartStop = new QPushButton(QStringLiteral("開始"), this);
    btnStartStop->setFixedSize(75, RowHeight);
    FLayout->addWidget(btnStartStop, 0, 0);
    LabelStatus = new QLabel(QStringLiteral("停止"), this);
    LabelStatus->setTextFormat(Qt::PlainText);
    FLayout->addWidget(LabelStatus, 0, 1);
    LabelWatch = new QLabel(this);
    LabelWatch->setTextFormat(Qt::PlainText);
    // A long reason never widens the window past the size the user gave it:
    // it goes to a line of its own below and wraps there (PlaceWatch).
    LabelWatch->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    FLayout->addWidget(LabelWatch, 0, 2);
    FLayout->setColumnStretch(2, 1);
    connect(btnStartStop, &QPushButton::clicked, this,
            [this] { platform::Guarded("watch button", [this] { btnStartStopClick(); }); });
}

TFrameSerifWatcher::~TFrameSerifWatcher() = default;

void TFrameSerifWatcher::ShowStatus(TSerifWatcherList* Watchers)
{
    FWatchers = Watchers;
    Redraw();
}

void TFrameSerifWatcher::ShowWatch(const QString& Text)
{
    FWatchText = Text;
    LabelWatch->setText(Text);
    PlaceWatch();
}

void TFrameSerifWatcher::resizeEvent(QResizeEvent* Event)
{
    QFrame::resizeEvent(Event);
    PlaceWatch();
}

void TFrameSerifWatcher::PlaceWatch()
{
    const QString& text = FWatchText;
    const QFontMetrics metrics = LabelWatch->fontMetrics();
    const int spacing = FLayout->horizontalSpacing();
    // The room left in row 0 is the width minus the button, the status and the two gaps between
    // the three columns: width 400, button 75, status 60 and spacing 4 leave 257.
    const int beside = width() - btnStartStop->width() - LabelStatus->sizeHint().width() - 2 * spacing;
    const bool below = !text.isEmpty() && metrics.horizontalAdvance(text) > beside;
    // The label moves only when its place changes, not on every resize.
    if (below != FWatchBelow) {
        FWatchBelow = below;
        FLayout->removeWidget(LabelWatch);
        if (below)
            FLayout->addWidget(LabelWatch, 1, 0, 1, 3);
        else
            FLayout->addWidget(LabelWatch, 0, 2);
        LabelWatch->setWordWrap(below);
        LabelWatch->setAlignment(below ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter);
    }
    // At most a few lines below: a reason longer than that (many skipped
    // files, a long path) ends in "…" there and is read whole in the
    // tooltip, and the pages keep their room.
    QString shown = text;
    if (below)
        shown = ElideToLines(text, metrics, width(), WatchLinesBelow);
    if (LabelWatch->text() != shown)
        LabelWatch->setText(shown);
    // The tooltip appears only when the text was cut.
    LabelWatch->setToolTip(shown == text ? QString() : text);
    int height = RowHeight;
    // The row plus the wrapped text, capped at WatchLinesBelow lines: 25 + min(height, 3 × 16) is
    // at most 73.
    if (below)
        height += std::min(LabelWatch->heightForWidth(width()), WatchLinesBelow * metrics.lineSpacing());
    // Set only when it differs, so the resize that setFixedHeight causes, which runs PlaceWatch
    // again, sets nothing more.
    if (minimumHeight() != height || maximumHeight() != height)
        setFixedHeight(height);
}

void TFrameSerifWatcher::SetWatchState(TSerifWatchState Value)
{
    FWatchState = Value;
    Redraw();
}

void TFrameSerifWatcher::SetStatus(const QString& Text, platform::TColor Color, bool Bold)
{
    FStatusColor = Color;
    LabelStatus->setText(Text);
    QPalette palette = LabelStatus->palette();
    palette.setColor(QPalette::WindowText, platform::ColorToQColor(Color));
    LabelStatus->setPalette(palette);
    QFont font = LabelStatus->font();
    font.setBold(Bold);
    LabelStatus->setFont(font);
    // The status's width decides whether the watch text still fits beside it.
    PlaceWatch();
}

void TFrameSerifWatcher::Redraw()
{
    // Each early return below leaves the button disabled; only a drawn watch state reaches the
    // line that enables it.
    btnStartStop->setEnabled(false);
    // Only the first entry's folder decides whether watching is possible.
    if (!FWatchers) {
        SetStatus(QStringLiteral("台本が開かれていません"), platform::clRed, true);
        return;
    }
    if (FWatchers->Count() == 0) {
        SetStatus(QStringLiteral("監視するアプリが設定されていません"), platform::clRed, true);
        return;
    }
    if (FWatchers->Items(0)->FFolder.isEmpty()) {
        SetStatus(QStringLiteral("監視フォルダが設定されていません"), platform::clRed, true);
        return;
    }
    switch (FWatchState) {
    case TSerifWatchState::swsStandby:
        SetStatus(QStringLiteral("待機中"), platform::clBlack, false);
        btnStartStop->setText(QStringLiteral("開始"));
        break;
    case TSerifWatchState::swsWatch:
        SetStatus(QStringLiteral("監視中"), platform::clRed, true);
        // The caption names where a press leads, as NextSerifWatchState decides: "流入" inside the
        // host, else "停止".
        btnStartStop->setText(GAviUtl2Plugin ? QStringLiteral("流入") : QStringLiteral("停止"));
        break;
    case TSerifWatchState::swsSend:
        SetStatus(QStringLiteral("流入中"), clBlue, true);
        btnStartStop->setText(QStringLiteral("停止"));
        break;
    }
    btnStartStop->setEnabled(true);
}

void TFrameSerifWatcher::btnStartStopClick()
{
    // The state is set and redrawn before OnChange, so the handler reads the new state.
    SetWatchState(NextSerifWatchState(FWatchState, GAviUtl2Plugin));
    DoChange();
}

void TFrameSerifWatcher::DoChange()
{
    if (OnChange)
        OnChange(this, FWatchState);
}
