/*
 * Implements a colour picker frame from four cooperating parts: a saturation-value area, a
 * vertical hue bar, a row of R, G and B edits with a swatch, and a screen eyedropper.
 * TFrameColorPickerDialog keeps the current colour in FColor. Whenever one part reports a change
 * through its OnChange, the dialog copies that part's colour into FColor and pushes it to the
 * other parts with SetColor. The hue bar also sets the area's base colour, and the area paints its
 * gradient from that base colour's hue. TColor keeps red in the low byte, green in the next and
 * blue in the third, and the free helpers convert between that layout, hues and HSV.
 */
#include "controls/FrameColorPickerDialog.h"
#include "controls/FillLayout.h"
#include "controls/FrameColorPickerDialog_p.h"

#include "persistence/IniValueCodec.h"
#include "platform/Numeric.h"
#include "platform/ScreenCapture.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

using platform::ColorToRGB;
using platform::RGBColor;
using platform::TColor;

namespace {

int RedOf(TColor C)
{
    return C & 0xFF;
}
int GreenOf(TColor C)
{
    return (C >> 8) & 0xFF;
}
int BlueOf(TColor C)
{
    return (C >> 16) & 0xFF;
}

// Resolves C with ColorToRGB before splitting it, so a colour that is not a plain RGB value paints
// as what it resolves to.
QColor ToQColor(TColor C)
{
    const TColor rgb = ColorToRGB(C);
    return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}

int ClampByte(int Value)
{
    return std::clamp(Value, 0, 255);
}

// An outlined rectangle covering (L, T) up to but not including (R, B).
void OutlineRect(QPainter& P, int L, int T, int R, int B, const QColor& Pen)
{
    // An empty or inverted box draws nothing.
    if (R - L < 1 || B - T < 1)
        return;
    P.setPen(QPen(Pen, 1));
    P.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width, hence the
    // minus one: L = 4 and R = 10 give an outline over x 4 to 9.
    P.drawRect(QRect(L, T, R - L - 1, B - T - 1));
}

// An outlined ellipse in the box (L, T) up to but not including (R, B).
void OutlineEllipse(QPainter& P, int L, int T, int R, int B, const QColor& Pen)
{
    P.setPen(QPen(Pen, 1));
    P.setBrush(Qt::NoBrush);
    P.drawEllipse(QRect(L, T, R - L - 1, B - T - 1));
}

// The two pictures of the eyedropper button: a pipette, drawn plain and on
// a pressed background.
QIcon EyedropperIcon()
{
    QIcon icon;
    // One pixmap is registered under QIcon::Off and one under QIcon::On, so the checkable button
    // shows the darkened picture while checked.
    for (const bool down : {false, true}) {
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        if (down)
            p.fillRect(img.rect(), QColor(0, 0, 0, 48));
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(QPointF(3, 13), QPointF(10, 6));
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(11.5, 4.5), 2.5, 2.5);
        p.end();
        icon.addPixmap(QPixmap::fromImage(img), QIcon::Normal, down ? QIcon::On : QIcon::Off);
    }
    return icon;
}

} // namespace

TColor HuePaletteColor(double A, double K)
{
    const double rad = std::numbers::pi / 180.0;
    // Each channel is a cosine of the angle, shifted by 0, 120 and 240 degrees and scaled into 0
    // to 2K: with A = 0 and K = 127, red is 254 and green and blue are (-0.5 + 1) * 127 = 63.5,
    // rounded to 64.
    const int r = platform::RoundSaturated((std::cos(A * rad) + 1) * K);
    const int g = platform::RoundSaturated((std::cos((A - 120) * rad) + 1) * K);
    const int b = platform::RoundSaturated((std::cos((A - 240) * rad) + 1) * K);
    return RGBColor(ClampByte(r), ClampByte(g), ClampByte(b));
}

double ColorToHue(TColor Color)
{
    const TColor rgb = ColorToRGB(Color);
    const double r = RedOf(rgb) / 255.0;
    const double g = GreenOf(rgb) / 255.0;
    const double b = BlueOf(rgb) / 255.0;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    // A grey, with all channels equal, has no hue and answers 0.
    if (mx == mn)
        return 0;
    double h;
    // Example: pure green (0, 255, 0) has green as its largest channel, so h = 60 * (0 - 0) / 1 +
    // 120 = 120.
    if (mx == r)
        h = 60 * (g - b) / (mx - mn);
    else if (mx == g)
        h = 60 * (b - r) / (mx - mn) + 120;
    else
        h = 60 * (r - g) / (mx - mn) + 240;
    // Red-led colours with more blue than green come out negative: (255, 0, 128) gives about
    // -30.1, which becomes about 329.9.
    if (h < 0)
        h += 360;
    return h;
}

TColor HSVToRGB(double H, double S, double V)
{
    // H is first wrapped into 0 to 360, so -30 becomes 330 and 420 becomes 60; dividing by 60 then
    // gives the sextant 0 to 6.
    const double h = (H - 360 * std::floor(H / 360)) / 60;
    const double c = V * S;
    // c is the largest channel and x the middle one, before m lifts all three up to V.
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    const double m = V - c;
    double r, g, b;
    if (h >= 0 && h < 1) {
        r = c, g = x, b = 0;
    } else if (h >= 1 && h < 2) {
        r = x, g = c, b = 0;
    } else if (h >= 2 && h < 3) {
        r = 0, g = c, b = x;
    } else if (h >= 3 && h < 4) {
        r = 0, g = x, b = c;
    } else if (h >= 4 && h < 5) {
        r = x, g = 0, b = c;
    } else {
        // Sextant 5 to 6, and any h the ranges above did not take.
        r = c, g = 0, b = x;
    }
    // Example: H = 0, S = 1, V = 1 gives c = 1, x = 0 and m = 0, so pure red (255, 0, 0).
    return RGBColor(ClampByte(platform::RoundSaturated((r + m) * 255)), ClampByte(platform::RoundSaturated((g + m) * 255)),
                    ClampByte(platform::RoundSaturated((b + m) * 255)));
}

// TFrameColorPickerRGBEdit ---------------------------------------------------------

namespace {

// The swatch: a paint box that the edit frame paints.
class TPaintBox : public QWidget
{
public:
    explicit TPaintBox(QWidget* parent) : QWidget(parent) {}
    std::function<void(QPainter&)> OnPaint;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (OnPaint)
            OnPaint(p);
    }
};

} // namespace

TFrameColorPickerRGBEdit::TFrameColorPickerRGBEdit(QWidget* AOwner) : QFrame(AOwner)
{
    resize(265, 17);
    auto* row = FillLayout<QHBoxLayout>(this);
    auto* box = new TPaintBox(this);
    box->setObjectName(QStringLiteral("pBoxColor"));
    // Paints white, then a grey outline 4 pixels in, then the colour one pixel inside that
    // outline.
    box->OnPaint = [this](QPainter& p) {
        const QRect r = FBoxColor->rect();
        p.fillRect(r, Qt::white);
        OutlineRect(p, r.left() + 4, r.top() + 4, r.right() + 1 - 4, r.bottom() + 1 - 4, Qt::gray);
        const QRect inner(QPoint(r.left() + 5, r.top() + 5), QPoint(r.right() - 5, r.bottom() - 5));
        // A box under 11 pixels on a side has no inner rectangle, so only the outline shows.
        if (inner.isValid())
            p.fillRect(inner, ToQColor(FColor));
    };
    FBoxColor = box;
    row->addWidget(FBoxColor, 1);

    auto group = [this, row](const char* Caption, int Tag, const char* Name) {
        auto* base = new QWidget(this);
        base->setObjectName(QStringLiteral("PanelBase") + QLatin1String(Caption));
        base->setFixedWidth(55);
        auto* l = FillLayout<QHBoxLayout>(base);
        auto* label = new QLabel(QLatin1String(Caption), base);
        label->setObjectName(QStringLiteral("Panel") + QLatin1String(Caption));
        label->setAlignment(Qt::AlignCenter);
        label->setFixedWidth(24);
        auto* edit = new QLineEdit(base);
        edit->setObjectName(QLatin1String(Name));
        edit->setFixedWidth(31);
        // The Tag property, 0, 1 or 2, tells EditChange which byte of the colour this edit sets.
        edit->setProperty("Tag", Tag);
        l->addWidget(label);
        l->addWidget(edit);
        row->addWidget(base);
        // setText in ShowCollor fires textChanged as well, so a colour set from outside also comes
        // back through EditChange and OnChange.
        connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString&) { EditChange(edit); });
        return edit;
    };
    FEditR = group("R", 0, "EditR");
    FEditG = group("G", 1, "EditG");
    FEditB = group("B", 2, "EditB");
}

void TFrameColorPickerRGBEdit::SetColor(TColor Value)
{
    FColor = Value;
    ShowCollor();
}

void TFrameColorPickerRGBEdit::ShowCollor()
{
    const TColor rgb = ColorToRGB(FColor);
    FEditR->setText(QString::number(RedOf(rgb)));
    FEditG->setText(QString::number(GreenOf(rgb)));
    FEditB->setText(QString::number(BlueOf(rgb)));
    FBoxColor->update();
}

void TFrameColorPickerRGBEdit::EditChange(QLineEdit* Sender)
{
    if (Sender != FEditR && Sender != FEditG && Sender != FEditB)
        return;
    const QString text = Sender->text();
    qint32 v = 0;
    // Empty or unparsable text leaves the colour as it was.
    if (text.isEmpty() || !TryParseIniInt32(text, v))
        return;
    // The edit keeps what was typed; only the colour is clamped.
    v = ClampByte(v);
    TColor rgb = ColorToRGB(FColor);
    switch (Sender->property("Tag").toInt()) {
    case 0:
        // Example: 300 typed into the G edit clamps to 255 and replaces bits 8 to 15, so (10, 20,
        // 30) becomes (10, 255, 30).
        rgb = (rgb & ~0xFF) | v;
        break;
    case 1:
        rgb = (rgb & ~0xFF00) | (v << 8);
        break;
    case 2:
        rgb = (rgb & ~0xFF0000) | (v << 16);
        break;
    default:
        // An unknown Tag changes nothing and raises no event.
        return;
    }
    FColor = rgb;
    FBoxColor->update();
    DoChange();
}

void TFrameColorPickerRGBEdit::DoChange()
{
    if (OnChange)
        OnChange(this);
}

// TColorPickerHueBar ----------------------------------------------------------------

TColorPickerHueBar::TColorPickerHueBar(QWidget* AOwner) : QWidget(AOwner)
{
    // Every pixel is painted on each paint, so Qt can skip erasing the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
}

void TColorPickerHueBar::SetColor(TColor Value)
{
    // Setting the colour it already holds raises nothing. Unlike the SV area's SetColor, a change
    // here raises OnChange, so the dialog's EditChange and SVAreaChange also run HueBarChange,
    // which resets the area's base colour.
    if (Value == FColor)
        return;
    FColor = Value;
    update();
    DoChange();
}

void TColorPickerHueBar::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TColorPickerHueBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    const int h = r.height();
    for (int y = r.top(); y < r.top() + h; ++y) {
        // Row y gets hue y * 360 / (h - 1), so both the top row and the bottom row are red; max(1,
        // ...) keeps a one-row bar from dividing by zero.
        const double a = double(y - r.top()) * 360 / std::max(1, h - 1);
        p.setPen(ToQColor(HuePaletteColor(a, 127)));
        p.drawLine(r.left(), y, r.left() + r.width() - 1, y);
    }
    // The marker at the colour's hue, from integer channels.
    const TColor rgb = ColorToRGB(FColor);
    // Same formula as ColorToHue, but on 0 to 255 integers instead of fractions; the ratios, and
    // so the hue, come out the same.
    const int cr = RedOf(rgb), cg = GreenOf(rgb), cb = BlueOf(rgb);
    const int mx = std::max({cr, cg, cb});
    const int mn = std::min({cr, cg, cb});
    double hue = 0;
    if (mx != mn) {
        if (mx == cr)
            hue = 60.0 * (cg - cb) / (mx - mn);
        else if (mx == cg)
            hue = 60.0 * (cb - cr) / (mx - mn) + 120;
        else
            hue = 60.0 * (cr - cg) / (mx - mn) + 240;
        if (hue < 0)
            hue += 360;
    }
    // Example: with h = 181 and pure green (hue 120), yh = top + 60, and the marker is a black
    // outline with a white one inside it.
    const int yh = r.top() + platform::RoundSaturated(hue / 360 * (h - 1));
    const int right = r.left() + r.width();
    OutlineRect(p, r.left(), yh - 3, right, yh + 3, Qt::black);
    OutlineRect(p, r.left() + 1, yh - 2, right - 1, yh + 2, Qt::white);
}

void TColorPickerHueBar::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // A press picks at once, before the mouse moves at all.
    MouseMove(event->buttons(), event->position().toPoint().y());
}

void TColorPickerHueBar::mouseMoveEvent(QMouseEvent* event)
{
    MouseMove(event->buttons(), event->position().toPoint().y());
}

void TColorPickerHueBar::MouseMove(Qt::MouseButtons Buttons, int Y)
{
    if (!(Buttons & Qt::LeftButton))
        return;
    // Drags above or below the bar clamp to its ends.
    const int y = std::clamp(Y, 0, std::max(0, height() - 1));
    const double a = double(y) * 360 / std::max(1, height() - 1);
    // Picks with 127.5, so a pick reaches 255 where the painted bar has 254.
    SetColor(HuePaletteColor(a, 255.0 / 2));
}

// TColorPickerSVArea ------------------------------------------------------------------

TColorPickerSVArea::TColorPickerSVArea(QWidget* AOwner) : QWidget(AOwner)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
}

void TColorPickerSVArea::SetBaseColor(TColor Value)
{
    if (Value == FBaseColor)
        return;
    FBaseColor = Value;
    update();
}

void TColorPickerSVArea::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    update();
}

void TColorPickerSVArea::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TColorPickerSVArea::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    if (w >= 1 && h >= 1) {
        // The image is reallocated only when the size changes, but its pixels are recomputed on
        // every paint from the base colour's hue.
        if (FSVBitmap.size() != QSize(w, h))
            FSVBitmap = QImage(w, h, QImage::Format_RGB888);
        const double hue = ColorToHue(FBaseColor);
        for (int y = 0; y < h; ++y) {
            uchar* line = FSVBitmap.scanLine(y);
            // Rows run from value 1 at the top to 0 at the bottom; columns run from saturation 0
            // at the left to 1 at the right.
            const double v = 1 - double(y) / std::max(1, h - 1);
            for (int x = 0; x < w; ++x) {
                const TColor c = HSVToRGB(hue, double(x) / std::max(1, w - 1), v);
                // RGB888 stores each pixel as three bytes in red, green, blue order, hence x * 3.
                line[x * 3] = uchar(RedOf(c));
                line[x * 3 + 1] = uchar(GreenOf(c));
                line[x * 3 + 2] = uchar(BlueOf(c));
            }
        }
    }
    if (!FSVBitmap.isNull())
        p.drawImage(0, 0, FSVBitmap);
    const TColor rgb = ColorToRGB(FColor);
    const int mx = std::max({RedOf(rgb), GreenOf(rgb), BlueOf(rgb)});
    const int mn = std::min({RedOf(rgb), GreenOf(rgb), BlueOf(rgb)});
    // The marker comes from the colour's own channels: value is max / 255 and saturation is 1 -
    // min / max. Example: (255, 128, 0) in a 100 x 100 area gives x = 99 and y = 0; max(1, mx)
    // keeps black from dividing by zero.
    const int x = platform::RoundSaturated((1 - double(mn) / std::max(1, mx)) * (w - 1));
    const int y = platform::RoundSaturated((1 - double(mx) / 255) * (h - 1));
    p.setRenderHint(QPainter::Antialiasing, true);
    OutlineEllipse(p, x - 4, y - 4, x + 4, y + 4, Qt::black);
    OutlineEllipse(p, x - 3, y - 3, x + 3, y + 3, Qt::white);
}

void TColorPickerSVArea::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    const QPoint pt = event->position().toPoint();
    // The left button is added, so a press of any button picks, while a plain move needs the left
    // button held.
    MouseMove(event->buttons() | Qt::LeftButton, pt.x(), pt.y());
}

void TColorPickerSVArea::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pt = event->position().toPoint();
    MouseMove(event->buttons(), pt.x(), pt.y());
}

void TColorPickerSVArea::MouseMove(Qt::MouseButtons Buttons, int X, int Y)
{
    if (!(Buttons & Qt::LeftButton))
        return;
    const int w = width();
    const int h = height();
    const int x = std::clamp(X, 0, std::max(0, w - 1));
    const int y = std::clamp(Y, 0, std::max(0, h - 1));
    // The hue always comes from the base colour rather than from FColor, so picking a grey does
    // not lose the hue the bar set.
    FColor = HSVToRGB(ColorToHue(FBaseColor), double(x) / std::max(1, w - 1), 1 - double(y) / std::max(1, h - 1));
    update();
    // Unlike SetColor, a pick with the mouse raises OnChange.
    DoChange();
}

// TColorPickerPick ----------------------------------------------------------------------

TColorPickerPick::TColorPickerPick() = default;

TColorPickerPick::~TColorPickerPick()
{
    // Ends any pick in progress, so the override cursor is restored and the pick window hidden.
    Stop();
    delete FForm.data();
}

void TColorPickerPick::Capture()
{
    // The screen is captured once, at Start; the pick window shows this still image, and picks
    // read from it rather than from the live screen.
    FBitmap = platform::CapturePrimaryScreen();
}

void TColorPickerPick::Start()
{
    // A second Start while picking is ignored, so the override cursor is pushed only once and
    // matched by the single restore in Stop.
    if (FActive)
        return;
    FActive = true;
    Capture();
    QApplication::setOverrideCursor(Qt::CrossCursor);
    FCursorSet = true;
    auto* form = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    form->setAttribute(Qt::WA_OpaquePaintEvent);
    form->setFocusPolicy(Qt::StrongFocus);
    // The window is placed at (0, 0) with the image's size, and PickAt reads the image at the
    // click's window coordinates.
    form->setGeometry(0, 0, FBitmap.width(), FBitmap.height());
    form->installEventFilter(this);
    FForm = form;
    form->show();
    form->raise();
    // Activated and focused, so that Escape reaches the filter and leaving the window raises the
    // deactivation that ends the pick.
    form->activateWindow();
    form->setFocus();
}

void TColorPickerPick::Stop()
{
    if (!FActive)
        return;
    // Cleared before the teardown, so a nested Stop, such as one from the deactivation the hide
    // below may cause, returns at once.
    FActive = false;
    if (FForm) {
        // Stop runs from the window's own handlers: it goes once they have
        // returned.
        QWidget* form = FForm;
        FForm = nullptr;
        form->removeEventFilter(this);
        form->hide();
        form->deleteLater();
    }
    // FCursorSet pairs the one restoreOverrideCursor with the setOverrideCursor in Start.
    if (FCursorSet) {
        FCursorSet = false;
        QApplication::restoreOverrideCursor();
    }
}

void TColorPickerPick::PickAt(int X, int Y)
{
    // A click outside the captured image picks nothing.
    if (!FBitmap.valid(X, Y))
        return;
    const QRgb px = FBitmap.pixel(X, Y);
    const TColor c = RGBColor(qRed(px), qGreen(px), qBlue(px));
    if (OnPick)
        OnPick(this, c);
}

bool TColorPickerPick::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched != FForm)
        return QObject::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::Paint: {
        QPainter p(FForm);
        p.drawImage(0, 0, FBitmap);
        // The event is consumed after painting, so the window shows only the captured image.
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(Event);
        if (e->button() == Qt::LeftButton) {
            const QPoint pt = e->position().toPoint();
            PickAt(pt.x(), pt.y());
            // Picks before stopping, so OnPick runs while the pick is still active; the right
            // button cancels without picking.
            Stop();
        } else if (e->button() == Qt::RightButton) {
            Stop();
        }
        return true;
    }
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape)
            Stop();
        // Every key press is swallowed, and only Escape ends the pick.
        return true;
    case QEvent::WindowDeactivate:
        Stop();
        // Switching to another window cancels the pick; false lets the window handle the
        // deactivation as well.
        return false;
    default:
        return QObject::eventFilter(Watched, Event);
    }
}

// TFrameColorPickerDialog ----------------------------------------------------------------

TFrameColorPickerDialog::TFrameColorPickerDialog(QWidget* AOwner) : QFrame(AOwner)
{
    setFrameShape(QFrame::NoFrame);
    resize(320, 235);
    auto* column = FillLayout(this);

    FPanel1 = new QWidget(this);
    auto* top = FillLayout<QHBoxLayout>(FPanel1);
    FPanelSVArea = new QWidget(FPanel1);
    FPanelHueBar = new QWidget(FPanel1);
    FPanelHueBar->setFixedWidth(24);
    top->addWidget(FPanelSVArea, 1);
    top->addWidget(FPanelHueBar);

    FPanelEdit = new QWidget(this);
    FPanelEdit->setFixedHeight(24);
    auto* bottom = FillLayout<QHBoxLayout>(FPanelEdit);
    FEdit = new TFrameColorPickerRGBEdit(FPanelEdit);
    FSpdBtn = new QToolButton(FPanelEdit);
    FSpdBtn->setObjectName(QStringLiteral("spdBtn"));
    FSpdBtn->setCheckable(true);
    FSpdBtn->setAutoRaise(true);
    FSpdBtn->setIcon(EyedropperIcon());
    FSpdBtn->setFixedSize(23, 24);
    bottom->addWidget(FEdit, 1);
    bottom->addWidget(FSpdBtn);

    column->addWidget(FPanel1, 1);
    column->addWidget(FPanelEdit);

    FHueBar = new TColorPickerHueBar(FPanelHueBar);
    auto* hueLayout = NoMargins(new QHBoxLayout(FPanelHueBar));
    hueLayout->addWidget(FHueBar);
    // FPick has no parent; the destructor deletes it.
    FPick = new TColorPickerPick();
    FSVArea = new TColorPickerSVArea(FPanelSVArea);
    auto* svLayout = NoMargins(new QHBoxLayout(FPanelSVArea));
    svLayout->addWidget(FSVArea);

    FEdit->OnChange = [this](QObject*) { EditChange(); };
    FHueBar->OnChange = [this](QObject*) { HueBarChange(); };
    FSVArea->OnChange = [this](QObject*) { SVAreaChange(); };
    FPick->OnPick = [this](QObject*, const TColor& AColor) { Picked(AColor); };
    connect(FSpdBtn, &QToolButton::clicked, this, [this] { spdBtnClick(); });
}

TFrameColorPickerDialog::~TFrameColorPickerDialog()
{
    // The handlers are cleared first, so no part calls back into a dialog that is being destroyed.
    FEdit->OnChange = nullptr;
    FHueBar->OnChange = nullptr;
    FSVArea->OnChange = nullptr;
    FPick->OnPick = nullptr;
    delete FPick;
}

void TFrameColorPickerDialog::ShowCollor()
{
    FEdit->SetColor(FColor);
    FSVArea->SetColor(FColor);
    // The eyedropper button takes the hue bar's width, here and on every resize, so that the two
    // line up.
    FSpdBtn->setFixedWidth(FPanelHueBar->width());
}

void TFrameColorPickerDialog::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    FSpdBtn->setFixedWidth(FPanelHueBar->width());
}

void TFrameColorPickerDialog::EditChange()
{
    FColor = FEdit->Color();
    FHueBar->SetColor(FColor);
    FSVArea->SetColor(FColor);
}

void TFrameColorPickerDialog::HueBarChange()
{
    FColor = FHueBar->Color();
    FEdit->SetColor(FColor);
    // A new hue regenerates the area's gradient, and the area then marks the hue bar's colour as
    // its current one.
    FSVArea->SetBaseColor(FColor);
    FSVArea->SetColor(FColor);
}

void TFrameColorPickerDialog::SVAreaChange()
{
    FColor = FSVArea->Color();
    FHueBar->SetColor(FColor);
    FEdit->SetColor(FColor);
}

void TFrameColorPickerDialog::Picked(TColor AColor)
{
    FColor = AColor;
    FEdit->SetColor(AColor);
    FHueBar->SetColor(AColor);
    FSVArea->SetColor(AColor);
    // Unchecks the eyedropper. Stop here ends the pick from inside the click handler, and the
    // handler's own Stop afterwards finds the pick inactive and returns.
    FSpdBtn->setChecked(false);
    FPick->Stop();
}

void TFrameColorPickerDialog::spdBtnClick()
{
    // Checking the button starts a screen pick; unchecking it cancels the pick.
    if (FSpdBtn->isChecked())
        FPick->Start();
    else
        FPick->Stop();
}
