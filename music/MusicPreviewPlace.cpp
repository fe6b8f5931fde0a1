#include "music/MusicPreviewPlace.h"

#include <QApplication>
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

} // namespace

void MarkMusicPreview(QWidget* Form)
{
    Form->setProperty(PreviewMark, true);
}

void PlaceMusicPreviewBeside(QWidget* Preview)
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
