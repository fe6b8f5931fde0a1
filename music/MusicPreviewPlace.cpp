#include "music/MusicPreviewPlace.h"

#include <QApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

constexpr const char* PreviewMark = "quillmarMusicPreview";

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
    QRect place(QPoint(anchor.right() + 1, anchor.top()), size);
    // Down past each preview the place would cover; the list is walked again
    // after each move, since a move can reach another one.
    for (bool moved = true; moved;) {
        moved = false;
        for (QWidget* other : QApplication::topLevelWidgets()) {
            if (other == Preview || !other->isVisible() || !other->property(PreviewMark).toBool())
                continue;
            const QRect taken = other->frameGeometry();
            if (taken.intersects(place)) {
                place.moveTop(taken.bottom() + 1);
                moved = true;
            }
        }
    }
    // Kept on the screen of the music window: no part of it lies off that
    // screen's work area where it can be helped.
    if (const QScreen* screen = owner->screen()) {
        const QRect area = screen->availableGeometry();
        place.moveLeft(std::max(area.left(), std::min(place.left(), area.right() + 1 - place.width())));
        place.moveTop(std::max(area.top(), std::min(place.top(), area.bottom() + 1 - place.height())));
    }
    Preview->move(place.topLeft());
}
