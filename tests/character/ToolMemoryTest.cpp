// Memory the character tool keeps for its next picture goes back to the
// system once the last tool window has closed.
#include "CharaWindowFixture.h"
#include "character/psd/PsdMemory.h"
#include "host/ToolMemory.h"
#include "support/ResidentSize.h"

#include <QCoreApplication>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 MB = ResidentMB;

// A picture of Side x Side pixels: an opaque background and a shape on a
// layer above, PackBits so that the file stays small.
QByteArray BigPicture(int Side)
{
    psd::Builder b;
    b.Width = quint32(Side);
    b.Height = quint32(Side);
    QImage back(Side, Side, QImage::Format_ARGB32);
    back.fill(QColor(200, 220, 240));
    QImage shape(Side / 2, Side / 2, QImage::Format_ARGB32);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setBrush(QColor(240, 80, 60, 200));
        p.drawEllipse(shape.rect());
    }
    psd::Layer backLayer = psd::ImageLayer(back, 0, 0, psd::PackBits, 8, "back");
    backLayer.Blocks = {psd::Luni(u"back"_s)};
    psd::Layer shapeLayer = psd::ImageLayer(shape, Side / 4, Side / 4, psd::PackBits, 8, "shape");
    shapeLayer.Blocks = {psd::Luni(u"shape"_s)};
    b.Layers = {backLayer, shapeLayer};
    return b.Build();
}

} // namespace

// A large picture opened and drawn in the character window, then the window
// closed as a user closes it: the pixel blocks the picture used are not kept
// for a next picture that no open window can ask for, and the resident size
// returns to within a few MB of what it was before the picture was opened.
TEST_F(CharaWindowTest, TheLastToolWindowClosedGivesThePictureMemoryBack)
{
    // What the first window of the process sets up once (fonts, styles,
    // caches of Qt's) stays: a small picture opens and closes first.
    ListCharas({WriteFile(u"small.psd"_s, BigPicture(200))});
    Close(Open<TFormChara>());
    QCoreApplication::processEvents();
    ListCharas({WriteFile(u"big.psd"_s, BigPicture(3000))});
    const qint64 before = ResidentBytes();

    TFormChara* chara = Open<TFormChara>();
    ASSERT_EQ(chara->PsdImage()->Width(), 3000);
    const qint64 open = ResidentBytes();
    EXPECT_GT(open - before, 30 * MB) << "the picture's pixels are resident";

    Close(chara);
    EXPECT_EQ(ToolWindowCount(), 0);
    QCoreApplication::processEvents();
    const qint64 after = ResidentBytes();
    EXPECT_EQ(psdmem::KeptBytes(), 0);
    EXPECT_LT(after - before, 6 * MB) << "before " << before / MB << " MB, open " << open / MB << " MB, after "
                                      << after / MB << " MB";
}
