#include "character/PSDPartIcons.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

using TDraw = std::function<void(QPainter&)>;

// Draws on a 24 x 24 design grid scaled to the list's size.
QImage DrawIcon(const TImageList& List, const TDraw& Draw)
{
    QImage image(qMax(List.Width(), 1), qMax(List.Height(), 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(image.width() / 24.0, image.height() / 24.0);
    Draw(p);
    return image;
}

// How far a state opens, 0 (closed) to 1 (open); state 0 has no opening.
qreal Opening(int State)
{
    return (State - 1) / 4.0;
}

// "No state": a grey ring with a slash.
void NoState(QPainter& p)
{
    p.setPen(QPen(QColor(120, 120, 120), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(12, 12), 8, 8);
    p.drawLine(QPointF(6.5, 17.5), QPointF(17.5, 6.5));
}

// An eye whose lids stand apart by the state's opening; the pupil sits in
// the middle and shows once the eye is at least half open.
void Eye(QPainter& p, int State)
{
    const qreal half = 1 + 6 * Opening(State);
    QPainterPath outline;
    outline.moveTo(2, 12);
    outline.quadTo(12, 12 - 2 * half, 22, 12);
    outline.quadTo(12, 12 + 2 * half, 2, 12);
    p.setPen(QPen(QColor(20, 40, 110), 1.6));
    p.setBrush(QColor(235, 240, 255));
    p.drawPath(outline);
    if (State >= 3) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 60, 170));
        p.drawEllipse(QPointF(12, 12), half * 0.8, half * 0.8);
    }
}

// A mouth opened by the state's opening: a line when closed, a red oval
// over the middle otherwise.
void Mouth(QPainter& p, int State)
{
    const qreal half = 0.8 + 6.5 * Opening(State);
    p.setPen(QPen(QColor(140, 20, 30), 1.6));
    p.setBrush(QColor(220, 50, 60));
    p.drawEllipse(QPointF(12, 12), 8, half);
}

// A green note disc with the vowel written on it.
void Vowel(QPainter& p, const QString& Text)
{
    p.setPen(QPen(QColor(20, 100, 40), 1.4));
    p.setBrush(QColor(190, 235, 195));
    p.drawEllipse(QPointF(12, 12), 10.5, 10.5);
    QFont font = p.font();
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(10, 70, 25));
    p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, Text);
}

} // namespace

void FillEyeStateIcons(TImageList& List)
{
    List.Clear();
    List.Add(DrawIcon(List, NoState));
    for (int state = 1; state <= 5; ++state)
        List.Add(DrawIcon(List, [state](QPainter& p) { Eye(p, state); }));
}

void FillTalkStateIcons(TImageList& List)
{
    List.Clear();
    List.Add(DrawIcon(List, NoState));
    for (int state = 1; state <= 5; ++state)
        List.Add(DrawIcon(List, [state](QPainter& p) { Mouth(p, state); }));
}

void FillSongVowelIcons(TImageList& List)
{
    List.Clear();
    // The resting mouth is a closed one.
    List.Add(DrawIcon(List, [](QPainter& p) { Mouth(p, 1); }));
    for (const QString& vowel : {QStringLiteral("あ"), QStringLiteral("い"), QStringLiteral("う"), QStringLiteral("え"),
                                 QStringLiteral("お"), QStringLiteral("ん")})
        List.Add(DrawIcon(List, [vowel](QPainter& p) { Vowel(p, vowel); }));
}
