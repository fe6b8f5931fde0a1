#include "music/render/MusicLyricTelopConfig.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

TMusicLyricTelopConfigStyle::TMusicLyricTelopConfigStyle(QObject* parent)
    : TListBoxRTTIItem(parent), FFont(std::make_unique<QFont>(QStringLiteral("MS Gothic")))
{
    FCaption = QStringLiteral("標準");
}

TMusicLyricTelopConfigStyle::~TMusicLyricTelopConfigStyle() = default;

namespace {

// Character heights come from the document file: a bitmap is never made from
// a size beyond any picture the telop is drawn into.
constexpr int MaxCharacterPixels = 4096;

int CharacterPixels(int Size) { return std::clamp(Size, 1, MaxCharacterPixels); }

} // namespace

void TMusicLyricTelopConfigStyle::DrawLyricToBitmap(const QString& Text, TMusicLyricTelopConfigStyleBA Which,
                                                    QImage* Bitmap)
{
    if (!Bitmap || Text.isEmpty())
        return;
    if (!FFontName.isEmpty())
        FFont->setFamily(FFontName);
    FFont->setPixelSize(CharacterPixels(FSizeLyric));
    DrawTextToBitmap(Text, Which, Bitmap);
}

void TMusicLyricTelopConfigStyle::DrawRubiToBitmap(const QString& Text, TMusicLyricTelopConfigStyleBA Which,
                                                   QImage* Bitmap)
{
    if (!Bitmap || Text.isEmpty())
        return;
    // The face stays as the last lyric text left it.
    FFont->setPixelSize(CharacterPixels(FSizeRubi));
    DrawTextToBitmap(Text, Which, Bitmap);
}

void TMusicLyricTelopConfigStyle::DrawTextToBitmap(const QString& Text, TMusicLyricTelopConfigStyleBA Which,
                                                   QImage* Bitmap)
{
    // Measured on an image, so that the screen's resolution plays no part.
    static const QImage measureDevice(1, 1, QImage::Format_RGB32);
    const QFontMetrics metrics(*FFont, &measureDevice);
    *Bitmap = QImage(metrics.horizontalAdvance(Text), metrics.height(), QImage::Format_RGB32);
    if (Bitmap->isNull())
        return;
    Bitmap->fill(QColor(1, 1, 1));
    QPainter painter(Bitmap);
    painter.setFont(*FFont);
    painter.setPen(platform::ColorToQColor(Color(Which)));
    painter.drawText(0, metrics.ascent(), Text);
}
