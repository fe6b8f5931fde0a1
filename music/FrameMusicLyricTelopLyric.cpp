/*
 * The lyric edit page. The constructor sets up a save timer and its own default style and row
 * list, used only by the preview, and hooks the memo's change, key-up and click events. Each edit
 * redraws the caret line in the preview and restarts the timer. When the timer fires it stops and
 * raises OnLyricChange, which tells the owner to take the text over. A key-up or click redraws the
 * preview only when the caret has moved to another line.
 */
#include "music/FrameMusicLyricTelopLyric.h"

#include "controls/FillLayout.h"
#include "music/LyricTelopSamplePreview.h"
#include "music/render/MusicLyricTelop.h"
#include "music/render/MusicLyricTelopConfig.h"
#include "music/render/MusicLyricTelopRender.h"
#include "platform/DebugOutput.h"
#include "platform/TickCounter.h"

#include <QTextBlock>

#include <algorithm>

// SetLyric joins these lines with CR LF into the memo's placeholder.
const QStringList TFrameMusicLyricTelopLyric::PlaceholderLines = {
    QStringLiteral("ここに歌詞を入力してください。"),
    QStringLiteral("[漢字](ルビ) の形式でルビを指定できます。"),
    QStringLiteral("例："),
    QStringLiteral("[世界](せかい)は広い"),
};

TFrameMusicLyricTelopLyric::TFrameMusicLyricTelopLyric(QWidget* AOwner)
    : QFrame(AOwner),
      FRender(std::make_unique<TMusicLyricTelopTestRender>()),
      FLyricItem(std::make_unique<TMusicLyricTelopItem>()),
      FStyles(std::make_unique<TMusicLyricTelopConfigStyleList>()),
      FRows(std::make_unique<TMusicLyricTelopConfigRowList>())
{
    resize(320, 240);
    TimerSave = new QTimer(this);
    // The interval set here is only a starting value, since MemoLyricChange passes its own
    // interval to every start.
    TimerSave->setInterval(SavePauseMs);
    connect(TimerSave, &QTimer::timeout, this,
            [this] { platform::Guarded("lyric save timer", [this] { TimerSaveTimer(); }); });

    // The preview shows the default look, whatever the document holds.
    FStyles->AddNew();
    // The row list gets its one default item as well, alongside the default style.
    FRows->AddNew();
    FRender->SetLyric(FLyricItem.get());

    QVBoxLayout* layout = FillLayout(this);
    FMemoLyric = new TMusicLyricTelopMemo(this);
    FMemoLyric->setObjectName(QStringLiteral("MemoLyric"));
    layout->addWidget(FMemoLyric);
    FMemoLyric->OnChange = [this](QObject*) { MemoLyricChange(); };
    FMemoLyric->OnKeyUp = [this](QObject*) { MemoLyricCaretMove(); };
    FMemoLyric->OnClick = [this](QObject*) { MemoLyricCaretMove(); };
    FMemoLyric->Loaded();
}

TFrameMusicLyricTelopLyric::~TFrameMusicLyricTelopLyric()
{
    // The timer is stopped and the memo's handlers cleared first, so neither can call into this
    // frame while it is being destroyed.
    TimerSave->stop();
    FMemoLyric->OnChange = nullptr;
    FMemoLyric->OnKeyUp = nullptr;
    FMemoLyric->OnClick = nullptr;
    FreeLyricTelopSamplePreview(FFormPreview);
}

QString TFrameMusicLyricTelopLyric::Lyric() const
{
    return FMemoLyric->Lyric();
}

void TFrameMusicLyricTelopLyric::SetLyric(const QString& Value)
{
    // The placeholder is set again before each text, so an empty lyric always shows it.
    FMemoLyric->SetPlaceholderText(PlaceholderLines.join(QLatin1String("\r\n")));
    FMemoLyric->SetLyric(Value);
}

void TFrameMusicLyricTelopLyric::PreviewShow()
{
    ShowLyricTelopSamplePreview(FFormPreview, this, FRender.get());
}

void TFrameMusicLyricTelopLyric::PreviewHide()
{
    HideLyricTelopSamplePreview(FFormPreview);
}

void TFrameMusicLyricTelopLyric::ShowLyric()
{
    if (FFormPreview)
        FFormPreview->SetRender(FRender.get());
}

void TFrameMusicLyricTelopLyric::TimerSaveTimer()
{
    TimerSave->stop();
    DoLyricChange();
}

void TFrameMusicLyricTelopLyric::DoLyricChange()
{
    if (OnLyricChange)
        OnLyricChange(this);
}

int TFrameMusicLyricTelopLyric::CaretLine() const
{
    // selectionStart is used, so a selection made upward or downward gives the line where it
    // begins. Each memo block is one text line.
    return FMemoLyric->document()->findBlock(FMemoLyric->textCursor().selectionStart()).blockNumber();
}

void TFrameMusicLyricTelopLyric::PreviewCaretLine()
{
    const int line = CaretLine();
    const QTextBlock block = FMemoLyric->document()->findBlockByNumber(line);
    // A position outside the document gives block number -1, and nothing is drawn.
    if (line < 0 || !block.isValid())
        return;
    FLyricItem->SetLyric(block.text());
    FLyricItem->AnalyzeLyricLine();
    // The sample is drawn with this page's default lists, never the document's styles.
    DrawLyricTelopSample(*FRender, *FLyricItem, FStyles.get(), FRows.get());
    if (FFormPreview)
        FFormPreview->View();
}

void TFrameMusicLyricTelopLyric::MemoLyricChange()
{
    PreviewCaretLine();
    if (FFormPreview)
        FFormPreview->View();
    // A running timer means an edit before this one is not reported yet:
    // the longest wait counts from that one, not from this.
    const quint64 now = platform::GetTickCount64();
    if (!TimerSave->isActive())
        FFirstUnsavedTick = now;
    // Example: a first edit at t=0 with the timer idle gives waited 0, left 3000, so the timer
    // starts for 1000. Edits every 800 ms keep it running. An edit at t=2500 gives waited 2500,
    // left 500, so it fires at 3000 despite the typing. Once waited reaches 3000, left is 0 and
    // the timer fires on the next pass of the event loop.
    const quint64 waited = now - FFirstUnsavedTick;
    const quint64 left = waited < quint64(LongestSaveWaitMs) ? quint64(LongestSaveWaitMs) - waited : 0;
    TimerSave->start(int(std::min<quint64>(SavePauseMs, left)));
}

void TFrameMusicLyricTelopLyric::MemoLyricCaretMove()
{
    const int line = CaretLine();
    // A key-up or click on the same line does nothing, so moving along a line does not redraw the
    // preview.
    if (line == FLastLyricLine)
        return;
    FLastLyricLine = line;
    PreviewCaretLine();
}
