/*
 * Wraps a TFramePSDPreview in a stay-on-top window. ShowImage, SetView and View pass straight to
 * the frame. The window keeps the image in a guarded pointer and stores its bounds to the ini file
 * on request and on close.
 */
#include "character/FormPSDPreview.h"

#include "character/FramePSDPreview.h"
#include "controls/FillLayout.h"
#include "controls/PreviewPlacement.h"
#include "persistence/AppFolder.h"
#include "platform/DebugOutput.h"

#include <QVBoxLayout>

TFormPSDPreview::TFormPSDPreview(QObject* AOwner)
    : TForm(AOwner), FBound(std::make_unique<TRTTIFormBounds>()), FFramePreview(new TFramePSDPreview(this))
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("プレビュー"));
    SetDesignFont(QStringLiteral("Segoe UI"), 12);
    resize(280, 337);
    FixAppFolderRoot();
    FBound->SetFilename(GetAppFilePath(QStringLiteral("Dress"), QStringLiteral("PreviewWindow.ini")));
    auto* layout = NoMargins(new QVBoxLayout(this));
    layout->addWidget(FFramePreview);
}

TFormPSDPreview::~TFormPSDPreview() = default;

void TFormPSDPreview::ShowImage(TPSDImageAviUtl2* Image)
{
    // FPsdImage is a QPointer, so PsdImage() returns null once the image object has been
    // destroyed.
    FPsdImage = Image;
    FFramePreview->SetPsdImage(Image);
}

void TFormPSDPreview::SetView(std::optional<TPSDImageView> Value)
{
    FFramePreview->SetView(std::move(Value));
}

void TFormPSDPreview::View()
{
    FFramePreview->ViewImage();
}

void TFormPSDPreview::FormShow()
{
    PlacePreview(this, *FBound);
}

void TFormPSDPreview::PositionSave()
{
    StoreFormBound(*FBound, this);
}

void TFormPSDPreview::FormClose(TCloseAction& Action)
{
    // Bounds are stored before caFree lets the close free the window, while its geometry can still
    // be read.
    StoreFormBound(*FBound, this);
    Action = caFree;
}

void TFormPSDPreview::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    platform::Guarded("TFormPSDPreview.FormResize", [&] { FFramePreview->ProcResize(); });
}
