#include "music/MusicPreviewForm.h"

#include "persistence/AppFolder.h"
#include "platform/DebugOutput.h"
#include "platform/Monitors.h"

#include <QApplication>
#include <QPainter>
#include <QRect>
#include <QWidget>

#include <algorithm>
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

// The work area of the monitor that holds the most of Window; empty when
// there is no monitor.
QRect WorkAreaOf(const QRect& Window)
{
    const platform::TMonitorList monitors = platform::Monitors();
    const int i = platform::MonitorIndexFromRect(monitors, Window);
    return i >= 0 ? monitors[i].WorkArea : QRect();
}

// Place moved the least that brings it into Area (its top-left corner
// into Area when it is larger).
QRect IntoArea(QRect Place, const QRect& Area)
{
    Place.moveLeft(qMax(Area.left(), qMin(Place.left(), Area.right() + 1 - Place.width())));
    Place.moveTop(qMax(Area.top(), qMin(Place.top(), Area.bottom() + 1 - Place.height())));
    return Place;
}

// Moves Preview beside the window its owner lives in (its parent's
// top-level window), top edges aligned, below every other preview shown
// there, always wholly inside the work area of that window's monitor.
// Nothing for a preview without an owner widget.
void PlaceBeside(QWidget* Preview)
{
    QWidget* owner = Preview->parentWidget() ? Preview->parentWidget()->window() : nullptr;
    if (!owner || owner == Preview)
        return;
    const QRect anchor = owner->frameGeometry();
    const QSize size = Preview->frameGeometry().size();
    std::vector<QRect> taken = OtherPreviews(Preview);
    // The columns tried, in this order: right of the window, left of it,
    // then right and left of each other preview.
    std::vector<int> columns{anchor.right() + 1, anchor.left() - size.width()};
    for (const QRect& t : taken) {
        columns.push_back(t.right() + 1);
        columns.push_back(t.left() - size.width());
    }
    taken.push_back(anchor);
    const QRect area = WorkAreaOf(anchor);
    const auto atTop = [&](int Left) { return QRect(QPoint(Left, anchor.top()), size); };
    const auto clear = [&](const QRect& Place) {
        return std::none_of(taken.begin(), taken.end(), [&](const QRect& t) { return t.intersects(Place); });
    };
    // The first column where the place below the others lies wholly in the
    // work area.
    for (const int left : columns) {
        const QRect place = BelowTaken(atTop(left), taken);
        if (area.isEmpty() || area.contains(place)) {
            Preview->move(place.topLeft());
            return;
        }
    }
    // Else the first column where the place moved into the work area keeps
    // clear of the window and the other previews; else, in the work area all
    // the same, right of the window below the others as far as it fits.
    for (const int left : columns) {
        const QRect place = IntoArea(atTop(left), area);
        if (clear(place)) {
            Preview->move(place.topLeft());
            return;
        }
    }
    Preview->move(IntoArea(BelowTaken(atTop(columns.front()), taken), area).topLeft());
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
