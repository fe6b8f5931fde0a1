/*
 * Fills the history frame's image lists. DrawIcon gives each painter routine a transparent image
 * of the list's size with a 32 x 32 design grid scaled onto it, so the routines use fixed
 * coordinates. ActionIcon instead takes the shared tool-bar picture of a kind and fits it to the
 * list. Both Fill functions clear their list and add in a fixed order, since icons are found by
 * position.
 */
#include "explorer/ExplorerHistIcons.h"

#include "controls/FrameToolBarAction.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

using TDraw = std::function<void(QPainter&)>;

// Draws on a 32 x 32 design grid scaled to the list's size.
QImage DrawIcon(const TImageList& List, const TDraw& Draw)
{
    // Premultiplied ARGB filled transparent, so whatever the drawing leaves unpainted shows the
    // background.
    QImage image(List.Width(), List.Height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Example: a 16 x 16 list scales by 0.5, so the picture frame (3, 6, 26, 20) lands at (1.5, 3,
    // 13, 10).
    p.scale(List.Width() / 32.0, List.Height() / 32.0);
    Draw(p);
    return image;
}

void Picture(QPainter& p)
{
    p.setPen(QPen(QColor(40, 110, 60), 1.5));
    p.setBrush(QColor(210, 235, 250));
    p.drawRect(QRectF(3, 6, 26, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 190, 40));
    p.drawEllipse(QPointF(10, 12), 3, 3);
    QPainterPath hill;
    hill.moveTo(4, 25);
    hill.lineTo(13, 15);
    hill.lineTo(19, 21);
    hill.lineTo(23, 17);
    hill.lineTo(28, 25);
    hill.closeSubpath();
    p.setBrush(QColor(60, 150, 80));
    p.drawPath(hill);
}

void Sound(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 60, 170));
    QPainterPath speaker;
    speaker.moveTo(4, 12);
    speaker.lineTo(10, 12);
    speaker.lineTo(17, 5);
    speaker.lineTo(17, 27);
    speaker.lineTo(10, 20);
    speaker.lineTo(4, 20);
    speaker.closeSubpath();
    p.drawPath(speaker);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(120, 60, 170), 2, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree: each arc runs from -60 to +60 degrees around the
    // rightward axis, and the two widths stand for sound waves.
    p.drawArc(QRectF(14, 10, 8, 12), -60 * 16, 120 * 16);
    p.drawArc(QRectF(14, 5, 14, 22), -60 * 16, 120 * 16);
}

void Alias(QPainter& p)
{
    p.setPen(QPen(QColor(170, 90, 20), 1.5));
    p.setBrush(QColor(250, 225, 180));
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 3, 3);
    p.setPen(QPen(QColor(170, 90, 20), 2));
    for (qreal y : {11.0, 16.0, 21.0})
        p.drawLine(QPointF(9, y), QPointF(23, y));
}

void Document(QPainter& p)
{
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    p.setBrush(Qt::white);
    QPainterPath page;
    page.moveTo(7, 3);
    page.lineTo(20, 3);
    page.lineTo(26, 9);
    page.lineTo(26, 29);
    page.lineTo(7, 29);
    page.closeSubpath();
    p.drawPath(page);
}

// The picture every tool bar shows for Kind, at the list's size.
QImage ActionIcon(const TImageList& List, TToolBarActionKind Kind)
{
    const QImage image = ToolBarActionPicture(Kind);
    // An image already at the list's size is used as is; any other is stretched smoothly to fill
    // the cell exactly, aspect ratio ignored.
    if (image.width() == List.Width() && image.height() == List.Height())
        return image;
    return image.scaled(List.Width(), List.Height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

void FillExplorerHistToolIcons(TImageList& List)
{
    // Cleared first, so a second fill does not add a second set after the first; the order of the
    // Add calls is the index callers use.
    List.Clear();
    // Open, delete, up and down look as they do on every other tool bar.
    for (TToolBarActionKind kind : {TToolBarActionKind::taOpen, TToolBarActionKind::taDelete, TToolBarActionKind::taUp,
                                    TToolBarActionKind::taDown})
        List.Add(ActionIcon(List, kind));
    List.Add(DrawIcon(List, Document));
    List.Add(ActionIcon(List, TToolBarActionKind::taPicture));
    List.Add(DrawIcon(List, Sound));
    List.Add(DrawIcon(List, Alias));
}

void FillExplorerStyleIcons(TImageList& List)
{
    List.Clear();
    // There is no icon for the normal style, because the index is style - 1.
    List.Add(DrawIcon(List, Picture));
    List.Add(DrawIcon(List, Sound));
    List.Add(DrawIcon(List, Alias));
}
