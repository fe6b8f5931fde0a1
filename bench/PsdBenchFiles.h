#pragma once
// The PSD pictures the opening and composition benchmarks share, made by the
// test-side writer into a temporary folder: 2000 x 800 with 7 layers (an
// opaque background, three full-size partly transparent layers, three of
// 600 x 400; two hidden; PackBits except two raw layers) and 1920 x 1080 with
// 4 layers (ZIP, ZIP with prediction and PackBits).
#include "support/PsdBuilder.h"

#include <QFile>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>

namespace psdbench {

// A picture of Size with a soft gradient and a few shapes; Opaque fills the
// whole of it, otherwise it is transparent around the shapes.
inline QImage Art(QSize Size, QColor Color, bool Opaque, int Seed)
{
    QImage image(Size, QImage::Format_ARGB32);
    image.fill(Opaque ? Color : Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (Opaque) {
        QLinearGradient g(0, 0, Size.width(), Size.height());
        g.setColorAt(0, Color);
        g.setColorAt(1, Color.darker(160));
        p.fillRect(image.rect(), g);
    }
    for (int i = 0; i < 6; ++i) {
        const int w = Size.width() / (3 + (i + Seed) % 4), h = Size.height() / (2 + (i * 7 + Seed) % 5);
        const QRect r((i * 131 + Seed * 71) % std::max(1, Size.width() - w), (i * 97 + Seed * 37) % std::max(1, Size.height() - h), w, h);
        QColor c = Color.lighter(110 + 15 * i);
        c.setAlpha(160 + 15 * i);
        p.setBrush(c);
        p.setPen(QPen(Qt::black, 3));
        p.drawEllipse(r);
    }
    return image;
}

// The folder the files are written to (set by the benchmark's main).
inline QTemporaryDir*& Folder()
{
    static QTemporaryDir* dir = nullptr;
    return dir;
}

inline QString WriteFile(const QString& Name, psd::Builder& B)
{
    const QString path = Folder()->filePath(Name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(B.Build()) < 0)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

inline psd::Builder Wide()
{
    psd::Builder b;
    b.Width = 2000;
    b.Height = 800;
    const QSize full(2000, 800), part(600, 400);
    b.Layers = {psd::ImageLayer(Art(full, QColor(90, 140, 200), true, 1), 0, 0, psd::PackBits, 8, "bg")};
    for (int i = 0; i < 3; ++i)
        b.Layers << psd::ImageLayer(Art(full, QColor(200, 80 + 40 * i, 60), false, 2 + i), 0, 0,
                                    i == 1 ? psd::Raw : psd::PackBits, 8, "full");
    for (int i = 0; i < 3; ++i)
        b.Layers << psd::ImageLayer(Art(part, QColor(60, 200, 90 + 50 * i), false, 5 + i), 300 + 500 * i, 200 + 50 * i,
                                    i == 2 ? psd::Raw : psd::PackBits, 8, "part");
    b.Layers[2].Flags = 2;
    b.Layers[5].Flags = 2;
    return b;
}

inline psd::Builder Hd()
{
    psd::Builder b;
    b.Width = 1920;
    b.Height = 1080;
    const QSize full(1920, 1080);
    b.Layers = {psd::ImageLayer(Art(full, QColor(240, 230, 200), true, 11), 0, 0, psd::Zip, 8, "bg"),
                psd::ImageLayer(Art(full, QColor(30, 90, 160), false, 12), 0, 0, psd::ZipPredicted, 8, "a"),
                psd::ImageLayer(Art(QSize(900, 700), QColor(160, 40, 90), false, 13), 500, 200, psd::PackBits, 8, "b"),
                psd::ImageLayer(Art(QSize(700, 500), QColor(20, 160, 40), false, 14), 100, 500, psd::Zip, 8, "c")};
    return b;
}

// Name written once from Make(); the benchmark functions run several times.
inline QString File(const QString& Name, psd::Builder (*Make)())
{
    static QHash<QString, QString> written;
    if (!written.contains(Name)) {
        psd::Builder b = Make();
        written.insert(Name, WriteFile(Name, b));
    }
    return written.value(Name);
}

} // namespace psdbench
