/*
 * Draws the navigation window's tool-bar icons in code. Each is a 64 x 64 transparent image
 * holding a coloured rounded square, on which a lambda paints a white figure. FillToolBarIcons
 * adds them in a fixed order, so each icon's place in the list is its index; the unused slots get
 * a blank grey square so the later indices keep their places.
 */
#include "host/ToolBarIcons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

QImage DrawIcon(const QColor& Back, const std::function<void(QPainter&)>& Draw)
{
    // The transparent fill keeps the corners outside the rounded square see-through.
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Back);
    // A 4-pixel margin on every side: 4 + 56 = 60, which leaves 4 pixels before the far edge.
    p.drawRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
    // The white pen and brush are what every figure starts with; a figure drawn as an outline sets
    // Qt::NoBrush itself.
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    Draw(p);
    return image;
}

} // namespace

void FillToolBarIcons(TImageList& List)
{
    // Cleared first, so a second call replaces the eight icons instead of adding eight more.
    List.Clear();
    // 0: leave, an arrow out of a door.
    List.Add(DrawIcon(QColor(200, 70, 70), [](QPainter& p) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(16, 14, 20, 36));
        p.drawLine(QPointF(28, 32), QPointF(50, 32));
        p.drawLine(QPointF(42, 24), QPointF(50, 32));
        p.drawLine(QPointF(42, 40), QPointF(50, 32));
    }));
    // 1: character, a standing figure.
    List.Add(DrawIcon(QColor(70, 120, 200), [](QPainter& p) {
        p.drawEllipse(QPointF(32, 20), 8, 8);
        QPainterPath body;
        body.moveTo(18, 52);
        body.quadTo(18, 30, 32, 30);
        body.quadTo(46, 30, 46, 52);
        body.closeSubpath();
        p.drawPath(body);
    }));
    // 2: face.
    List.Add(DrawIcon(QColor(230, 150, 50), [](QPainter& p) {
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(32, 32), 20, 20);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(25, 27), 2.5, 2.5);
        p.drawEllipse(QPointF(39, 27), 2.5, 2.5);
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree: from 200° counter-clockwise through 270°
        // to 340°, the lower part of the ellipse.
        p.drawArc(QRectF(22, 26, 20, 16), 200 * 16, 140 * 16);
    }));
    // 3: not used.
    List.Add(DrawIcon(QColor(150, 150, 150), [](QPainter&) {}));
    // 4: dialogue, a speech balloon.
    List.Add(DrawIcon(QColor(60, 170, 110), [](QPainter& p) {
        p.drawRoundedRect(QRectF(12, 14, 40, 26), 8, 8);
        QPainterPath tail;
        tail.moveTo(20, 38);
        tail.lineTo(18, 52);
        tail.lineTo(32, 38);
        tail.closeSubpath();
        p.drawPath(tail);
    }));
    // 5: explorer, a folder.
    List.Add(DrawIcon(QColor(190, 160, 40), [](QPainter& p) {
        p.drawRoundedRect(QRectF(12, 16, 18, 10), 3, 3);
        p.drawRoundedRect(QRectF(12, 22, 40, 28), 3, 3);
    }));
    // 6: not used.
    List.Add(DrawIcon(QColor(150, 150, 150), [](QPainter&) {}));
    // 7: music, a note.
    List.Add(DrawIcon(QColor(150, 80, 190), [](QPainter& p) {
        p.drawEllipse(QPointF(24, 46), 7, 5);
        p.drawEllipse(QPointF(44, 42), 7, 5);
        p.drawLine(QPointF(30, 46), QPointF(30, 16));
        p.drawLine(QPointF(50, 42), QPointF(50, 12));
        p.drawLine(QPointF(30, 16), QPointF(50, 12));
    }));
}
