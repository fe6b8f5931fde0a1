#include "music/MusicPreviewForm.h"

#include "persistence/AppFolder.h"
#include "platform/DebugOutput.h"

#include <QApplication>
#include <QPainter>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <vector>

namespace {

constexpr const char* PreviewMark = "quillmarMusicPreview";

// The frames of the other marked previews on screen.
std::vector<QRect> OtherPreviews(const QWidget* Preview)
{
    std::vector<QRect> taken;
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != Preview && other->isVisible() && other->property(PreviewMark).toBool())
            taken.push_back(other->frameGeometry());
    return taken;
}

// Place moved down past every rectangle of Taken it covers; the list is
// walked again after each move, since a move can reach another one.
QRect BelowTaken(QRect Place, const std::vector<QRect>& Taken)
{
    for (bool moved = true; moved;) {
        moved = false;
        for (const QRect& t : Taken)
            if (t.intersects(Place)) {
                Place.moveTop(t.bottom() + 1);
                moved = true;
            }
    }
    return Place;
}

// Moves Preview beside the window its owner lives in (its parent's
// top-level window), top edges aligned, below every other preview shown
// there: to the right, or to the left where only that side lies on the
// screen. Nothing for a preview without an owner widget.
void PlaceBeside(QWidget* Preview)
{
    QWidget* owner = Preview->parentWidget() ? Preview->parentWidget()->window() : nullptr;
    if (!owner || owner == Preview)
        return;
    const QRect anchor = owner->frameGeometry();
    const QSize size = Preview->frameGeometry().size();
    const std::vector<QRect> taken = OtherPreviews(Preview);
    const QRect right = BelowTaken(QRect(QPoint(anchor.right() + 1, anchor.top()), size), taken);
    const QRect left = BelowTaken(QRect(QPoint(anchor.left() - size.width(), anchor.top()), size), taken);
    // The right side first, then the left, whichever lies wholly on the
    // music window's screen; with room on neither, the right side even where
    // part of the window then lies off the screen, rather than on the music
    // window or another preview.
    QRect place = right;
    if (const QScreen* screen = owner->screen()) {
        const QRect area = screen->availableGeometry();
        if (!area.contains(right) && area.contains(left))
            place = left;
    }
    Preview->move(place.topLeft());
}

} // namespace

// TMusicPreviewForm ---------------------------------------------------------------------------

TMusicPreviewForm::TMusicPreviewForm(QObject* AOwner, const QString& BoundFileName)
    : TForm(AOwner), FBound(std::make_unique<TRTTIFormBounds>())
{
    setWindowTitle(QStringLiteral("プレビュー"));
    // Marked, so that the placing of the other previews keeps clear of it.
    setProperty(PreviewMark, true);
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
    const bool stored = FBound->LoadFromFile();
    if (!stored)
        FBound->InitializeFromForm(this);
    FBound->SelfToForm(this);
    if (!stored)
        PlaceBeside(this);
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
