#include "music/FormMusicPreview.h"

#include "music/MusicPreviewPlace.h"

#include "music/render/AviUtl2Render.h"
#include "music/render/MusicPianoRollConfig.h"
#include "persistence/AppFolder.h"
#include "platform/DebugOutput.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

constexpr quint32 MaxMs = std::numeric_limits<quint32>::max();

// Milliseconds of a time in seconds, to the nearest (halves to even); a
// negative time counts as 0, the position being unsigned.
quint32 SecToMs(double Sec)
{
    const double ms = Sec * 1000.0;
    if (std::isnan(ms) || ms <= 0)
        return 0;
    if (ms >= double(MaxMs))
        return MaxMs;
    return quint32(std::nearbyint(ms));
}

quint32 AddMs(quint32 A, quint32 B)
{
    return B > MaxMs - A ? MaxMs : A + B;
}

} // namespace

QString FormatPreviewTime(quint32 PositionMs)
{
    // Whole milliseconds: splitting the seconds as a real number would show
    // 1001 ms as "00:01:000".
    const quint32 sec = PositionMs / 1000;
    return QString::asprintf("%.2u:%.2u:%.3u", sec / 60, sec % 60, PositionMs % 1000);
}

// TMusicPreviewPaintBox ----------------------------------------------------------------------

TMusicPreviewPaintBox::TMusicPreviewPaintBox(QWidget* AOwner) : QWidget(AOwner)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TMusicPreviewPaintBox::~TMusicPreviewPaintBox() = default;

void TMusicPreviewPaintBox::PaintBuffer()
{
    const int cw = width();
    const int ch = height();
    if (FBuffer.width() != cw || FBuffer.height() != ch)
        FBuffer = QImage(cw, ch, QImage::Format_RGB888);
    if (FBuffer.isNull())
        return;
    FBuffer.fill(Qt::black);
    if (!FRender)
        return;
    const QImage& picture = FRender->Bitmap();
    const int w = picture.width();
    const int h = picture.height();
    if (w <= 0 || h <= 0)
        return;
    const double scale = std::min(double(cw) / w, double(ch) / h);
    const int dw = RoundToInt32(w * scale);
    const int dh = RoundToInt32(h * scale);
    const int left = (cw - dw) / 2;
    const int top = (ch - dh) / 2;
    QPainter painter(&FBuffer);
    painter.drawImage(QRect(left, top, dw, dh), picture);
}

void TMusicPreviewPaintBox::paintEvent(QPaintEvent*)
{
    platform::Guarded("preview paint", [this] {
        PaintBuffer();
        QPainter painter(this);
        painter.drawImage(0, 0, FBuffer);
    });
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
    const bool inside = rect().contains(Event->position().toPoint());
    platform::Guarded("preview button", [this, inside] {
        if (OnMouseUp)
            OnMouseUp(this);
        if (inside && OnClick)
            OnClick(this);
    });
}

// TFormMusicPreview --------------------------------------------------------------------------

TFormMusicPreview::TFormMusicPreview(QObject* AOwner) : TForm(AOwner)
{
    setWindowTitle(QStringLiteral("プレビュー"));
    MarkMusicPreview(this);
    // A title without buttons: the page decides when the window goes.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(624, 441);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FPaintBox = new TMusicPreviewPaintBox(this);
    FPaintBox->setObjectName(QStringLiteral("PaintBox"));
    layout->addWidget(FPaintBox, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    auto* bottom = new QHBoxLayout(Panel1);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    TrackBar1 = new QSlider(Qt::Horizontal, Panel1);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setRange(0, 10000);
    TrackBar1->setPageStep(20);
    TrackBar1->setTickInterval(300);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    bottom->addWidget(TrackBar1, 1);

    Panel2 = new QWidget(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(264);
    auto* buttons = new QHBoxLayout(Panel2);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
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
    FBound = std::make_unique<TRTTIFormBounds>();
    FixAppFolderRoot();
    FBound->SetFilename(GetAppFilePath(QStringLiteral("Music"), QStringLiteral("PreviewWindow.ini")));
    FTimer = new TMMTimer(this);
    FTimer->SetEnabled(false);
    FTimer->SetInterval(5);
    FTimer->OnTimer = [this](QObject*) { platform::Guarded("preview play", [this] { PlayStep(); }); };
    FPositionMs = 0;
    TimerMouseDown->start();
}

void TFormMusicPreview::FormDestroy()
{
    TimerMouseDown->stop();
    if (FTimer) {
        FTimer->Stop();
        FTimer->OnTimer = nullptr;
        delete FTimer;
        FTimer = nullptr;
    }
    // The renderer belongs to the page: nothing may draw it from here on.
    FRender = nullptr;
    FPaintBox->SetRender(nullptr);
    FBound.reset();
}

void TFormMusicPreview::FormShow()
{
    const bool stored = FBound->LoadFromFile();
    if (!stored)
        FBound->InitializeFromForm(this);
    FBound->SelfToForm(this);
    if (!stored)
        PlaceMusicPreviewBeside(this);
    SetPositionSec(0);
}

void TFormMusicPreview::SetBoundFileName(const QString& FileName)
{
    FBound->SetFilename(GetAppFilePath(QStringLiteral("Music"), FileName));
}

void TFormMusicPreview::FormClose(TCloseAction& Action)
{
    StoreFormBound(*FBound, this);
    // The window stays for the next show; a hidden window does not play on.
    FTimer->SetEnabled(false);
    Action = caHide;
}

void TFormMusicPreview::PositionSave()
{
    StoreFormBound(*FBound, this);
}

void TFormMusicPreview::SetRender(TAviUtl2Render* Value)
{
    FRender = Value;
    FPaintBox->SetRender(Value);
    MoveTrackBar();
}

void TFormMusicPreview::SetSongData(TSongData*)
{
}

void TFormMusicPreview::SetMaxSec(double MaxSec)
{
    TrackBar1->setMaximum(MaxSec <= 0 ? 0 : std::max(0, RoundToInt32(MaxSec * TrackFramesPerSec)));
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
    TrackBar1->setValue(RoundToInt32(FPositionMs / 1000.0 * TrackFramesPerSec));
    FUpdatingUI = false;
}

void TFormMusicPreview::DrawPosition()
{
    const QString label = FormatPreviewTime(FPositionMs);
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
    MoveTrackBar();
    DrawPosition();
}

void TFormMusicPreview::PanelPlayClick()
{
    FTimer->Start();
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
        if (FPositionMs >= StepMs)
            FPositionMs -= StepMs;
    } else if (FBtnType == btRight) {
        FPositionMs = AddMs(FPositionMs, StepMs);
    }
    MoveTrackBar();
    DrawPosition();
}
