/*
 * Implements the preview window of the music pages and the strip widget drawn inside it. The
 * window names its bounds file when it is built, places itself from those bounds when shown, and
 * stores them when closed or on PositionSave. A strip draws through PaintBuffer, which fits the
 * picture to the client size and calls the subclass's DrawBuffer; paintEvent then copies that
 * picture to the screen.
 */
#include "music/MusicPreviewForm.h"

#include "controls/PreviewPlacement.h"
#include "persistence/AppFolder.h"
#include "platform/DebugOutput.h"

#include <QPainter>

// TMusicPreviewForm ---------------------------------------------------------------------------

TMusicPreviewForm::TMusicPreviewForm(QObject* AOwner, const QString& BoundFileName)
    : TForm(AOwner), FBound(std::make_unique<TRTTIFormBounds>())
{
    setWindowTitle(QStringLiteral("プレビュー"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(624, 441);
    FixAppFolderRoot();
    SetBoundFileName(BoundFileName);
}

TMusicPreviewForm::~TMusicPreviewForm() = default;

void TMusicPreviewForm::SetBoundFileName(const QString& FileName)
{
    FBound->SetFilename(GetAppFilePath(QStringLiteral("Music"), FileName));
}

void TMusicPreviewForm::FormShow()
{
    PlacePreview(this, *FBound);
}

void TMusicPreviewForm::FormClose(TCloseAction& Action)
{
    StoreFormBound(*FBound, this);
    // The window stays for the next show.
    Action = caHide;
}

void TMusicPreviewForm::PositionSave()
{
    StoreFormBound(*FBound, this);
}

// TPreviewPaintBox ----------------------------------------------------------------------------

TPreviewPaintBox::TPreviewPaintBox(QWidget* AOwner, const char* Name) : QWidget(AOwner), FName(Name)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TPreviewPaintBox::~TPreviewPaintBox() = default;

void TPreviewPaintBox::PaintBuffer()
{
    // A picture of the same size is reused without being cleared, and WA_OpaquePaintEvent stops Qt
    // from erasing the widget, so DrawBuffer must cover every pixel.
    if (FBuffer.size() != size())
        FBuffer = QImage(size(), QImage::Format_RGB888);
    DrawBuffer(FBuffer);
}

void TPreviewPaintBox::paintEvent(QPaintEvent*)
{
    platform::Guarded(FName, [this] {
        PaintBuffer();
        QPainter painter(this);
        painter.drawImage(0, 0, FBuffer);
    });
}
