// Character pictures: the bytes are loaded as a PSD file into the picture the
// character tool uses (virtual star, elements and parts, mirror families);
// then every part is switched on by its indexes, every flip mode applied,
// the visibility string read, written back and read again unchanged, and
// the input's last bytes read as a visibility string, into a view drawn
// beside the picture's own visibility and into the picture itself. After
// each change a region composition must equal a whole one.
#include "fuzz/support/FuzzSupport.h"

#include "character/PSDImageAviUtl2.h"
#include "character/PSDImageAviUtl2_p.h"

#include <QTemporaryDir>

namespace {

QString gFolder;

class TFuzzPicture : public TPSDImageAviUtl2
{
public:
    // Composes what changed, then the whole picture into a composition of
    // its own; both must agree.
    void CheckRegionRender()
    {
        Render();
        TPsdComposition whole;
        fuzz::Require(QImage(Bitmap()) == QImage(Render(View(), whole)),
                      "a region composition differs from a whole one");
    }
};

constexpr qint64 MaxPixels = 256 * 256;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Initialize(argc, argv);
    gFolder = fuzz::DataFolder() + QStringLiteral("FuzzChara");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray bytes = fuzz::Bytes(Data, Size);
    const QString path = fuzz::WriteInputFile(gFolder, QStringLiteral("In.psd"), bytes);
    TFuzzPicture image;
    try {
        image.LoadFromFile(path);
    } catch (const EPsdFileError&) {
        fuzz::Require(image.Elements()->Count() == 0 && image.Flip().Items().Count() == 0,
                      "a failed load leaves elements or mirror families");
        return 0;
    }
    if (qint64(image.Width()) * image.Height() > MaxPixels)
        return 0;
    image.Bitmap();
    for (int e = 0; e < image.Elements()->Count(); ++e)
        for (int p = 1; p <= image.Elements()->Items(e)->Parts()->Count(); ++p)
            TPictureParts::SetElementIndexPartIndex(image, e, p);
    image.CheckRegionRender();
    for (qint32 mode = -1; mode <= 4; ++mode) {
        image.ApplyFlip(mode);
        image.CheckRegionRender();
    }
    const QString text = image.LayerVisibleString();
    image.SetLayerVisibleString(text);
    fuzz::Require(image.LayerVisibleString() == text, "the visibility string does not read back");
    // A view read from those bytes draws what the picture draws once it
    // shows the view, and drawing it changes nothing in the picture.
    const TPSDImageView before = image.View();
    const QImage shown = QImage(image.Bitmap()).copy();
    const TPSDImageView view = image.CostumeView(QString::fromLatin1(bytes.right(40)), 1);
    TPsdComposition composition;
    const QImage drawn = QImage(image.Render(view, composition)).copy();
    fuzz::Require(image.View() == before, "drawing a view changed the picture's visibility");
    fuzz::Require(shown == QImage(image.Bitmap()), "drawing a view changed the picture's bitmap");
    image.SetView(view);
    image.CheckRegionRender();
    fuzz::Require(drawn == QImage(image.Bitmap()), "a view draws other pixels than the picture showing it");
    image.SetLayerVisibleString(QString::fromLatin1(bytes.right(40)));
    image.CheckRegionRender();
    image.SetLayerVisibleString(QString());
    image.CheckRegionRender();
    return 0;
}
