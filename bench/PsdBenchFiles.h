#pragma once
// The PSD pictures the opening and composition benchmarks share, made by the
// test-side writer into a folder: 2000 x 800 with transparency and 7 layers
// (two hidden, two with masks, one in soft light, PackBits and raw channels,
// one of 2907 x 1124 reaching past every edge) and 1920 x 1080 with 4 layers
// (ZIP, ZIP with prediction and PackBits), and 2000 x 1500 with 12,000 small
// ZIP layers in groups; each file stores its merged
// picture as our composition draws it.
#include "character/psd/PSDImage.h"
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
inline QString& Folder()
{
    static QString dir;
    return dir;
}

// The files go into QUILLMAR_PSD_BENCH_DIR when it is set (and stay there,
// so that other readers can be timed on the same bytes), else into Temp.
inline void UseFolder(const QTemporaryDir& Temp)
{
    const QString given = qEnvironmentVariable("QUILLMAR_PSD_BENCH_DIR");
    Folder() = given.isEmpty() ? Temp.path() : given;
}

inline QString WriteFile(const QString& Name, psd::Builder& B)
{
    const QString path = Folder() + QLatin1Char('/') + Name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(B.Build()) < 0)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A user mask over the layer's rectangle inset by a tenth: a soft ramp.
inline void AddMask(psd::Layer& L)
{
    const int w = L.Right - L.Left, h = L.Bottom - L.Top;
    const QRect r(L.Left + w / 10, L.Top + h / 10, w - w / 5, h - h / 5);
    QByteArray mask(qsizetype(r.width()) * r.height(), '\0');
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            mask[qsizetype(y) * r.width() + x] = char(255 * x / std::max(1, r.width() - 1));
    L.Channels.append(psd::Channel{65534, psd::EncodeChannel(mask, r.width(), r.height(), 8, psd::PackBits), {}});
    L.Mask = psd::I32(r.top()) + psd::I32(r.left()) + psd::I32(r.top() + r.height()) + psd::I32(r.left() + r.width())
             + QByteArray("\0\0\0\0", 4);
}

inline psd::Builder Wide()
{
    psd::Builder b;
    b.Width = 2000;
    b.Height = 800;
    b.Channels = 4;
    const QSize full(2000, 800), part(600, 400);
    b.Layers = {psd::ImageLayer(Art(full, QColor(90, 140, 200), false, 1), 0, 0, psd::PackBits, 8, "body"),
                psd::ImageLayer(Art(QSize(2907, 1124), QColor(200, 80, 60), false, 2), -450, -160, psd::PackBits, 8,
                                "large"),
                psd::ImageLayer(Art(full, QColor(200, 160, 60), false, 3), 0, 0, psd::Raw, 8, "hidden full"),
                psd::ImageLayer(Art(QSize(1200, 600), QColor(120, 120, 220), false, 4), 500, 100, psd::PackBits, 8,
                                "soft light"),
                psd::ImageLayer(Art(part, QColor(60, 200, 90), false, 5), 300, 200, psd::Raw, 8, "masked"),
                psd::ImageLayer(Art(part, QColor(60, 200, 190), false, 6), 1300, 300, psd::PackBits, 8,
                                "masked hidden"),
                psd::ImageLayer(Art(QSize(700, 500), QColor(230, 90, 160), false, 7), 800, 250, psd::PackBits, 8,
                                "top")};
    b.Layers[2].Flags = 2;
    b.Layers[5].Flags = 2;
    b.Layers[3].BlendKey = "sLit";
    AddMask(b.Layers[4]);
    AddMask(b.Layers[5]);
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

// 2000 x 1500 with 12,000 small parts: 32 x 32 layers of ZIP data, a
// hundred to a group.
inline psd::Builder ZipParts12000()
{
    return psd::ManySmallLayers(QSize(2000, 1500), 12000, QSize(32, 32), psd::Zip);
}

// Name written once from Make(); the benchmark functions run several times.
inline QString File(const QString& Name, psd::Builder (*Make)())
{
    static QHash<QString, QString> written;
    if (!written.contains(Name)) {
        psd::Builder b = Make();
        const QString path = WriteFile(Name, b);
        // Written again with the merged picture the layers compose to.
        TPsdImageBitmap image;
        image.LoadFromFile(path);
        b.Merged = image.Bitmap();
        written.insert(Name, WriteFile(Name, b));
    }
    return written.value(Name);
}

} // namespace psdbench
