#pragma once
// What the preview windows of the music tool share. The window: a title
// without buttons (the page decides when it goes), its place kept in a window
// file of the music folder, and each time it is shown placed clear of the
// window its page lives in (controls/PreviewPlacement.h): where it was last
// put when that keeps clear of the window, else beside the window and the
// other previews shown there, wholly inside the work area of that window's
// monitor, else where it was last put. Closing it saves its place and hides
// it; the page that made it frees it. The strips it shows: widgets that draw
// into a picture of their client size and put that on screen.
#include "controls/RTTIFormPosition.h"
#include "host/Form.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>

class TMusicPreviewForm : public TForm
{
    Q_OBJECT
public:
    ~TMusicPreviewForm() override;

    // Saves the window's place now.
    void PositionSave();
    // The window file in the music folder that keeps this window's place:
    // each kind of preview keeps its own.
    void SetBoundFileName(const QString& FileName);
    TRTTIFormBounds& Bound() const { return *FBound; }

protected:
    // A window titled "プレビュー" of the designed size whose place is kept in
    // BoundFileName.
    TMusicPreviewForm(QObject* AOwner, const QString& BoundFileName);

    // Takes the stored size and places the window (PlacePreview).
    void FormShow() override;
    // Saves the place and hides the window (the owner frees it).
    void FormClose(TCloseAction& Action) override;

private:
    std::unique_ptr<TRTTIFormBounds> FBound;
};

// A strip of a preview window: painting brings a 24-bit picture to the
// client size (kept while the size stays), lets the strip draw into it and
// shows it. A failure to draw is logged under the strip's name.
class TPreviewPaintBox : public QWidget
{
    Q_OBJECT
public:
    ~TPreviewPaintBox() override;

    // Brings the buffer to the client size and draws into it.
    void PaintBuffer();
    // The drawing buffer as last painted.
    const QImage& Buffer() const { return FBuffer; }

protected:
    // Name: what the log calls the strip.
    TPreviewPaintBox(QWidget* AOwner, const char* Name);

    // Draws the whole of Buffer, which has the client size (and is null for
    // an empty client area).
    virtual void DrawBuffer(QImage& Buffer) = 0;
    void paintEvent(QPaintEvent* Event) override;

private:
    const char* FName;
    QImage FBuffer;
};
