#pragma once
// TFormPSDPreview: the window that shows a view of the character picture
// (the costume being edited, or what an editor page shows) in a preview
// frame. It stays on top of other windows, has no title-bar buttons
// and remembers its bounds in "PreviewWindow.ini" of the "Dress" folder.
// Each show places it clear of the window it belongs to (its owner's
// window; controls/PreviewPlacement.h): where it was last put when that
// keeps clear of the window, else beside the window, else where it was last
// put.
// Closing frees it (also a close from the window manager): holders keep it
// through a QPointer and make a new one when it has gone.
#include "character/PSDImageAviUtl2.h"
#include "host/Form.h"
#include "controls/RTTIFormPosition.h"

#include <QPointer>

#include <memory>
#include <optional>

class TFramePSDPreview;

class TFormPSDPreview : public TForm
{
    Q_OBJECT
public:
    explicit TFormPSDPreview(QObject* AOwner = nullptr);
    ~TFormPSDPreview() override;

    // Remembers Image and gives it to the frame (a view handed before is
    // dropped); draws nothing.
    void ShowImage(TPSDImageAviUtl2* Image);
    // What to show: a view of the picture, or none for the picture's own
    // visibility (the frame's SetView). Draws nothing.
    void SetView(std::optional<TPSDImageView> Value);
    // Composes and draws the view shortly (the frame's ViewImage).
    void View();

    TPSDImageAviUtl2* PsdImage() const { return FPsdImage.data(); }
    TFramePSDPreview* FramePreview() const { return FFramePreview; }
    TRTTIFormBounds& Bound() const { return *FBound; }
    // Saves the window's place now (before it is hidden, so that the next
    // show finds it where the user put it).
    void PositionSave();

protected:
    void FormShow() override;
    void FormClose(TCloseAction& Action) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<TRTTIFormBounds> FBound;
    QPointer<TPSDImageAviUtl2> FPsdImage;
    TFramePSDPreview* FFramePreview;
};
