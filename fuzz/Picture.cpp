// Picture loading: the first input byte picks the extension (PNG, JPEG, BMP,
// GIF), the rest is the file, loaded by the bitmap and by the image loader.
// A file that cannot be decoded raises the graphic error and nothing else; a
// PNG's transparency is read from its chunks whatever they hold.
#include "fuzz/support/FuzzSupport.h"

#include "persistence/BitmapEx.h"
#include "platform/PngInfo.h"

#include <QImageReader>

namespace {

QString gFolder;

const char* const kExtensions[] = {".png", ".jpg", ".jpeg", ".bmp", ".gif", ".PNG"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Initialize(argc, argv);
    // Headers may claim any size: keep decoding within a fuzzer's memory.
    QImageReader::setAllocationLimit(64);
    gFolder = fuzz::DataFolder() + QStringLiteral("FuzzPicture");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 1)
        return 0;
    const QByteArray bytes = fuzz::Bytes(Data + 1, Size - 1);
    const platform::TPngTransparency info = platform::ReadPngTransparency(bytes);
    fuzz::Require(info.Mode == platform::TPngTransparencyMode::ptmBit || info.TransparentColor == 0,
                  "a transparent colour outside the one-colour mode");

    const fuzz::TTreeState before = fuzz::SnapshotOutsideDataFolder();
    const QString name = QStringLiteral("Picture") + QLatin1String(kExtensions[Data[0] % 6]);
    const QString file = fuzz::WriteInputFile(gFolder, name, bytes);
    try {
        TBitmapEx bitmap;
        bitmap.LoadFromFile(file);
        fuzz::Require(!bitmap.isNull(), "a picture loaded without an error is empty");
    } catch (const EInvalidGraphic&) {
    }
    try {
        TImageLoader loader;
        TBitmapEx dest(64, 48);
        loader.LoadToBitmap(file, dest);
    } catch (const EInvalidGraphic&) {
    }
    fuzz::RequireNothingOutsideDataFolder(before, "picture loading");
    return 0;
}
