#pragma once
// The colour picker: an embeddable frame in which a colour is chosen four
// ways: typing red, green and blue, clicking a vertical hue bar, clicking a
// saturation/value square in the current hue, or picking a pixel of the
// screen with an eyedropper. Every part shows the same colour; a change in
// one part is passed on to the others. Colours are $00BBGGRR values; system
// colours are resolved before any arithmetic.
#include "controls/ListViewEx.h"
#include "persistence/BitmapEx.h"
#include "platform/SystemColors.h"

#include <QFrame>
#include <QImage>
#include <QPointer>

#include <functional>

class QLabel;
class TColorPickerHueBar;
class TColorPickerPick;
class TColorPickerSVArea;
class TFrameColorPickerRGBEdit;
class QLineEdit;
class QToolButton;

class TFrameColorPickerDialog : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameColorPickerDialog(QWidget* AOwner = nullptr);
    ~TFrameColorPickerDialog() override;

    platform::TColor Color() const { return FColor; }
    void SetColor(platform::TColor Value) { FColor = Value; }
    // Shows Color in every part; callers set Color first.
    void ShowCollor();

    TFrameColorPickerRGBEdit* Edit() const { return FEdit; }
    TColorPickerHueBar* HueBar() const { return FHueBar; }
    TColorPickerSVArea* SVArea() const { return FSVArea; }
    TColorPickerPick* Pick() const { return FPick; }
    QToolButton* spdBtn() const { return FSpdBtn; }
    QWidget* PanelHueBar() const { return FPanelHueBar; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void EditChange();
    void HueBarChange();
    void SVAreaChange();
    void Picked(platform::TColor AColor);
    void spdBtnClick();

    QWidget* FPanelEdit;
    QToolButton* FSpdBtn;
    QWidget* FPanel1;
    QWidget* FPanelHueBar;
    QWidget* FPanelSVArea;
    TFrameColorPickerRGBEdit* FEdit;
    TColorPickerHueBar* FHueBar;
    TColorPickerPick* FPick;
    TColorPickerSVArea* FSVArea;
    platform::TColor FColor = 0;
};
