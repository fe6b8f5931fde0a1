#include "dialogue/FrameSerifWatcher.h"

#include "controls/FillLayout.h"
#include "host/AviUtl2Plugin.h"
#include "platform/DebugOutput.h"

#include <QHBoxLayout>

namespace {

constexpr platform::TColor clBlue = platform::RGBColor(0, 0, 255);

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
        return Plugin ? TSerifWatchState::swsSend : TSerifWatchState::swsStandby;
    case TSerifWatchState::swsSend:
        break;
    }
    return TSerifWatchState::swsStandby;
}

TFrameSerifWatcher::TFrameSerifWatcher(QWidget* AOwner) : QFrame(AOwner)
{
    resize(200, 25);
    setFixedHeight(25);
    auto* layout = NoMargins(new QHBoxLayout(this));
    layout->setSpacing(4);
    btnStartStop = new QPushButton(QStringLiteral("開始"), this);
    btnStartStop->setFixedSize(75, 25);
    layout->addWidget(btnStartStop);
    LabelStatus = new QLabel(QStringLiteral("停止"), this);
    LabelStatus->setTextFormat(Qt::PlainText);
    layout->addWidget(LabelStatus);
    LabelWatch = new QLabel(this);
    LabelWatch->setTextFormat(Qt::PlainText);
    // A long reason is cut off rather than widening the window past the size
    // the user gave it.
    LabelWatch->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(LabelWatch, 1);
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
    LabelWatch->setText(Text);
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
}

void TFrameSerifWatcher::Redraw()
{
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
    SetWatchState(NextSerifWatchState(FWatchState, GAviUtl2Plugin));
    DoChange();
}

void TFrameSerifWatcher::DoChange()
{
    if (OnChange)
        OnChange(this, FWatchState);
}
