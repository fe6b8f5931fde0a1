/*
 * Implements the music preview window and its parts: a paint box that letterboxes the renderer's
 * bitmap, caption panels that turn left-button presses into callbacks, and the form itself. The
 * form keeps the play position as whole milliseconds in FPositionMs, and the track bar, the time
 * label and the renderer's picture all follow from it. The position moves through the track bar,
 * the play timer's ticks, the step timer while an arrow panel is held, and SetPositionSec, and
 * each of these ends in DrawPosition. FUpdatingUI stops the track bar's own valueChanged from
 * writing a rounded frame back into the position when the code moves the bar.
 */
#include "music/FormMusicPreview.h"

#include "controls/FillLayout.h"
#include "music/render/AviUtl2Render.h"
#include "music/render/MusicPianoRollConfig.h"
#include "platform/DebugOutput.h"
#include "platform/Numeric.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// The ceiling of the position, about 49.7 days. AddMs stops there instead of wrapping to 0.
constexpr quint32 MaxMs = std::numeric_limits<quint32>::max();

// Milliseconds of a time in seconds, to the nearest (halves to even); a
// negative time counts as 0, the position being unsigned.
quint32 SecToMs(double Sec)
{
    return platform::RoundSaturated<quint32>(Sec * 1000.0);
}

quint32 AddMs(quint32 A, quint32 B)
{
    // Comparing against MaxMs − A avoids the overflow itself. For example, with A = MaxMs − 10 and
    // B = 20, the test 20 > 10 holds and the result is MaxMs.
    return B > MaxMs - A ? MaxMs : A + B;
}

} // namespace

QString FormatPreviewTime(quint32 PositionMs)
{
    // Whole milliseconds: splitting the seconds as a real number would show
    // 1001 ms as "00:01:000".
    const quint32 sec = PositionMs / 1000;
    // For example, 61001 ms gives "01:01:001". Minutes have no upper bound, so 6000 s shows as
    // "100:00:000".
    return QString::asprintf("%.2u:%.2u:%.3u", sec / 60, sec % 60, PositionMs % 1000);
}

// TMusicPreviewPaintBox ----------------------------------------------------------------------

TMusicPreviewPaintBox::TMusicPreviewPaintBox(QWidget* AOwner) : TPreviewPaintBox(AOwner, "preview paint")
{
}

TMusicPreviewPaintBox::~TMusicPreviewPaintBox() = default;

void TMusicPreviewPaintBox::DrawBuffer(QImage& Buffer)
{
    // A null buffer, such as one for a zero-sized area, gets nothing drawn.
    if (Buffer.isNull())
        return;
    Buffer.fill(Qt::black);
    if (!FRender)
        return;
    const QImage& picture = FRender->Bitmap();
    const int w = picture.width();
    const int h = picture.height();
    if (w <= 0 || h <= 0)
        return;
    const int cw = Buffer.width();
    const int ch = Buffer.height();
    // For example, a 1920×1080 picture in an 800×600 area gives the scale min(0.4167, 0.5556) =
    // 0.4167, so it is drawn at 800×450 with left 0 and top 75.
    const double scale = std::min(double(cw) / w, double(ch) / h);
    const int dw = platform::RoundSaturated(w * scale);
    const int dh = platform::RoundSaturated(h * scale);
    const int left = (cw - dw) / 2;
    const int top = (ch - dh) / 2;
    QPainter painter(&Buffer);
    painter.drawImage(QRect(left, top, dw, dh), picture);
}

// TMusicPreviewPanel -------------------------------------------------------------------------

TMusicPreviewPanel::TMusicPreviewPanel(const QString& Caption, QWidget* AOwner) : QLabel(Caption, AOwner)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setFixedSize(41, 41);
}

void TMusicPreviewPanel::mousePressEvent(QMouseEvent* Event)
{
    QLabel::mousePressEvent(Event);
    // The base handler runs for every button; only the left button reaches the callbacks.
    if (Event->button() != Qt::LeftButton)
        return;
    platform::Guarded("preview button", [this] {
        if (OnMouseDown)
            OnMouseDown(this);
    });
}

void TMusicPreviewPanel::mouseReleaseEvent(QMouseEvent* Event)
{
    QLabel::mouseReleaseEvent(Event);
    if (Event->button() != Qt::LeftButton)
        return;
    // A release outside the panel cancels the click, but OnMouseUp still runs, so a held step
    // button stops even when the pointer has slid off it.
    const bool inside = rect().contains(Event->position().toPoint());
    platform::Guarded("preview button", [this, inside] {
        if (OnMouseUp)
            OnMouseUp(this);
        if (inside && OnClick)
            OnClick(this);
    });
}

// TFormMusicPreview --------------------------------------------------------------------------

TFormMusicPreview::TFormMusicPreview(QObject* AOwner)
    : TMusicPreviewForm(AOwner, QStringLiteral("PreviewWindow.ini"))
{
    auto* layout = FillLayout(this);
    FPaintBox = new TMusicPreviewPaintBox(this);
    FPaintBox->setObjectName(QStringLiteral("PaintBox"));
    layout->addWidget(FPaintBox, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    auto* bottom = FillLayout<QHBoxLayout>(Panel1);
    TrackBar1 = new QSlider(Qt::Horizontal, Panel1);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    // A placeholder length until SetMaxSec. At 30 positions a second, the tick marks fall every 10
    // s and a page step is two thirds of a second.
    TrackBar1->setRange(0, 10000);
    TrackBar1->setPageStep(20);
    TrackBar1->setTickInterval(300);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    bottom->addWidget(TrackBar1, 1);

    Panel2 = new QWidget(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(264);
    auto* buttons = FillLayout<QHBoxLayout>(Panel2);
    PanelTime = new QLabel(Panel2);
    PanelTime->setObjectName(QStringLiteral("PanelTime"));
    PanelTime->setAlignment(Qt::AlignCenter);
    PanelTime->setFixedSize(100, 41);
    buttons->addWidget(PanelTime);
    PanelStop = new TMusicPreviewPanel(QStringLiteral("■"), Panel2);
    PanelPlay = new TMusicPreviewPanel(QStringLiteral("▶"), Panel2);
    PanelLeft = new TMusicPreviewPanel(QStringLiteral("←"), Panel2);
    PanelRight = new TMusicPreviewPanel(QStringLiteral("→"), Panel2);
    for (TMusicPreviewPanel* p : {PanelStop, PanelPlay, PanelLeft, PanelRight})
        buttons->addWidget(p);
    buttons->addStretch(1);
    bottom->addWidget(Panel2);
    layout->addWidget(Panel1);

    TimerMouseDown = new QTimer(this);
    // The step timer starts in FormCreate and keeps running; FBtnType decides what each tick does.
    TimerMouseDown->setInterval(100);

    connect(TrackBar1, &QSlider::valueChanged, this,
            [this] { platform::Guarded("preview track bar", [this] { TrackBar1Change(); }); });
    PanelPlay->OnClick = [this](QObject*) { PanelPlayClick(); };
    PanelStop->OnClick = [this](QObject*) { PanelStopClick(); };
    PanelLeft->OnMouseDown = [this](QObject*) { PanelLeftMouseDown(); };
    PanelLeft->OnMouseUp = [this](QObject*) { PanelLeftMouseUp(); };
    PanelRight->OnMouseDown = [this](QObject*) { PanelRightMouseDown(); };
    PanelRight->OnMouseUp = [this](QObject*) { PanelRightMouseUp(); };
    connect(TimerMouseDown, &QTimer::timeout, this,
            [this] { platform::Guarded("preview step timer", [this] { TimerMouseDownTimer(); }); });

    FormCreate();
}

TFormMusicPreview::~TFormMusicPreview()
{
    FormDestroy();
}

void TFormMusicPreview::FormCreate()
{
    FTimer = new TMMTimer(this);
    FTimer->SetEnabled(false);
    FTimer->SetInterval(5);
    // PlayStep adds the timer's GetTickCnt to the position, and a count of 0 leaves the position
    // and the picture untouched.
    FTimer->OnTimer = [this](QObject*) { platform::Guarded("preview play", [this] { PlayStep(); }); };
    FPositionMs = 0;
    TimerMouseDown->start();
}

void TFormMusicPreview::FormDestroy()
{
    TimerMouseDown->stop();
    if (FTimer) {
        // The timer is stopped and its callback dropped before the delete, so no tick can reach
        // PlayStep during teardown.
        FTimer->Stop();
        FTimer->OnTimer = nullptr;
        delete FTimer;
        FTimer = nullptr;
    }
    // The renderer belongs to the page: nothing may draw it from here on.
    FRender = nullptr;
    FPaintBox->SetRender(nullptr);
}

void TFormMusicPreview::FormShow()
{
    TMusicPreviewForm::FormShow();
    // Each show starts again at 0 ms and draws that frame.
    SetPositionSec(0);
}

void TFormMusicPreview::FormClose(TCloseAction& Action)
{
    TMusicPreviewForm::FormClose(Action);
    // A hidden window does not play on.
    FTimer->SetEnabled(false);
}

void TFormMusicPreview::SetRender(TAviUtl2Render* Value)
{
    FRender = Value;
    FPaintBox->SetRender(Value);
    // Only the track bar moves here. The new renderer's picture appears at the next DrawPosition,
    // for example from View.
    MoveTrackBar();
}

void TFormMusicPreview::SetSongData(TSongData*)
{
}

void TFormMusicPreview::SetMaxSec(double MaxSec)
{
    // For example, 95.5 s gives a maximum of 2865. If the slider's value lies beyond the new
    // maximum, Qt pulls it back, and the resulting valueChanged moves the position with it.
    TrackBar1->setMaximum(MaxSec <= 0 ? 0 : std::max(0, platform::RoundSaturated(MaxSec * TrackFramesPerSec)));
}

void TFormMusicPreview::SetPositionSec(double Sec)
{
    FPositionMs = SecToMs(Sec);
    MoveTrackBar();
    DrawPosition();
}

void TFormMusicPreview::View()
{
    DrawPosition();
}

void TFormMusicPreview::MoveTrackBar()
{
    FUpdatingUI = true;
    // For example, 1001 ms gives 30.03, which rounds to 30. The flag keeps TrackBar1Change from
    // turning that back into 1000 ms and losing the odd millisecond.
    TrackBar1->setValue(platform::RoundSaturated(FPositionMs / 1000.0 * TrackFramesPerSec));
    FUpdatingUI = false;
}

void TFormMusicPreview::DrawPosition()
{
    const QString label = FormatPreviewTime(FPositionMs);
    // The label is set only when its text changes, which saves a relayout on each tick within the
    // same millisecond.
    if (PanelTime->text() != label)
        PanelTime->setText(label);
    if (FRender)
        FRender->Render(FPositionMs / 1000.0);
    FPaintBox->update();
}

void TFormMusicPreview::TrackBar1Change()
{
    if (FUpdatingUI)
        return;
    // For example, a slider value of 45 gives 1.5 s, which is 1500 ms. The position is always a
    // whole number of frames here.
    FPositionMs = SecToMs(double(TrackBar1->value()) / TrackFramesPerSec);
    DrawPosition();
}

void TFormMusicPreview::PlayStep()
{
    const quint32 d = FTimer->GetTickCnt();
    if (d == 0)
        return;
    // Playback runs on past the end of the time line.
    FPositionMs = AddMs(FPositionMs, d);
    // The bar is moved with the flag set, so the rounding above does not pull the playing position
    // back.
    MoveTrackBar();
    DrawPosition();
}

void TFormMusicPreview::PanelPlayClick()
{
    FTimer->Start();
    // Play continues from the current position. Stop only disables the timer, so the position
    // stays where playback left it.
    FTimer->SetEnabled(true);
}

void TFormMusicPreview::PanelStopClick()
{
    FTimer->SetEnabled(false);
}

void TFormMusicPreview::PanelLeftMouseDown() { FBtnType = btLeft; }
void TFormMusicPreview::PanelLeftMouseUp() { FBtnType = btNil; }
void TFormMusicPreview::PanelRightMouseDown() { FBtnType = btRight; }
void TFormMusicPreview::PanelRightMouseUp() { FBtnType = btNil; }

void TFormMusicPreview::TimerMouseDownTimer()
{
    if (FBtnType == btLeft) {
        // Holding the left panel moves back 33 ms every 100 ms and stops short of 0. For example,
        // a position of 20 ms stays at 20 ms.
        if (FPositionMs >= StepMs)
            FPositionMs -= StepMs;
    } else if (FBtnType == btRight) {
        // Stepping right saturates at MaxMs, as playback does, and may pass the end of the time
        // line.
        FPositionMs = AddMs(FPositionMs, StepMs);
    }
    MoveTrackBar();
    DrawPosition();
}
