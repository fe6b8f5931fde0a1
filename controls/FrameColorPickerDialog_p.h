#pragma once
// The parts of the colour picker frame that only its own code and its tests
// use: the colour arithmetic and the four parts the frame is made of.
#include "controls/FrameColorPickerDialog.h"

// The colour of hue angle A (degrees) on the hue bar's palette: each channel
// (cos(A - 0/120/240) + 1) x K, rounded. The bar paints with K = 127 and
// picks with K = 127.5.
platform::TColor HuePaletteColor(double A, double K);

// Hue of a colour in degrees (0 <= hue < 360; 0 for greys).
double ColorToHue(platform::TColor Color);

// Colour of hue H (degrees), saturation S and value V (0 .. 1).
platform::TColor HSVToRGB(double H, double S, double V);

using TColorPickerPickEvent = std::function<void(QObject* Sender, const platform::TColor& AColor)>;

// The colour as three edits and a swatch.
class TFrameColorPickerRGBEdit : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameColorPickerRGBEdit(QWidget* AOwner = nullptr);

    platform::TColor Color() const { return FColor; }
    // Stores the colour and shows it.
    void SetColor(platform::TColor Value);
    // Writes the channels into the edits and repaints the swatch.
    void ShowCollor();

    QWidget* pBoxColor() const { return FBoxColor; }
    QLineEdit* EditR() const { return FEditR; }
    QLineEdit* EditG() const { return FEditG; }
    QLineEdit* EditB() const { return FEditB; }

    TNotifyEvent OnChange;

protected:
    virtual void DoChange();

private:
    void EditChange(QLineEdit* Sender);
    void PaintSwatch();

    QWidget* FBoxColor;
    QLineEdit* FEditR;
    QLineEdit* FEditG;
    QLineEdit* FEditB;
    platform::TColor FColor = 0;
};

// The vertical hue bar: red at the top, through the hues, red again at the
// bottom; a left press or drag picks the hue at that height.
class TColorPickerHueBar : public QWidget
{
    Q_OBJECT
public:
    explicit TColorPickerHueBar(QWidget* AOwner = nullptr);

    platform::TColor Color() const { return FColor; }
    // Stores, repaints and reports a colour that differs.
    void SetColor(platform::TColor Value);

    TNotifyEvent OnChange;

protected:
    virtual void DoChange();
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void MouseMove(Qt::MouseButtons Buttons, int Y);

    platform::TColor FColor = platform::clRed;
};

// The saturation/value square of the hue of BaseColor: saturation grows to
// the right, value upwards. A press with any button or a left drag picks.
class TColorPickerSVArea : public QWidget
{
    Q_OBJECT
public:
    explicit TColorPickerSVArea(QWidget* AOwner = nullptr);

    platform::TColor BaseColor() const { return FBaseColor; }
    void SetBaseColor(platform::TColor Value);
    platform::TColor Color() const { return FColor; }
    void SetColor(platform::TColor Value);
    // The square of the last paint.
    const QImage& SVBitmap() const { return FSVBitmap; }

    TNotifyEvent OnChange;

protected:
    virtual void DoChange();
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void MouseMove(Qt::MouseButtons Buttons, int X, int Y);

    platform::TColor FColor = platform::clRed;
    platform::TColor FBaseColor = 0;
    QImage FSVBitmap;
};

// The eyedropper: a snapshot of the screen shown in a borderless window over
// the whole screen; a left click picks the pixel under it, a right click,
// Escape or another window taking over ends it without a pick.
class TColorPickerPick : public QObject
{
    Q_OBJECT
public:
    TColorPickerPick();
    ~TColorPickerPick() override;

    bool Active() const { return FActive; }
    void Start();
    void Stop();
    // The snapshot's pixel at (X, Y) goes to OnPick.
    void PickAt(int X, int Y);
    // The overlay window while active.
    QWidget* Form() const { return FForm; }
    const QImage& Snapshot() const { return FBitmap; }

    TColorPickerPickEvent OnPick;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Capture();

    bool FActive = false;
    bool FCursorSet = false;
    QPointer<QWidget> FForm;
    QImage FBitmap;
};
