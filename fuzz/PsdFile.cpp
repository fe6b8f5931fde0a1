// PSD files: the bytes are written to a temporary ".psd" file and loaded;
// every layer of a picture that loads is decoded and the picture composed,
// into its bitmap and into a filter buffer, before and after every node of
// the tree was switched on. A load either succeeds or raises the reader's own
// error and leaves an empty picture. A picture that loads, cut short at
// any of a few places, loads still or is told as cut short (or empty):
// never as damaged, unless what is left still ends as a whole file does
// (with a whole merged picture).
#include "character/psd/PSDImage.h"
#include "character/psd/PsdHeader.h"
#include "character/psd/PsdImageData.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

QTemporaryDir* gDir = nullptr;

// Planes hold at most the picture: pictures of many megapixels only cost
// memory, so their layers are read but not decoded here.
constexpr qint64 MaxDecodedPixels = 4 * 1024 * 1024;

// Whether the file at Path ends with the whole merged picture its header
// gives.
bool EndsWithImageData(const QString& Path)
{
    TFileStreamBuf stream(Path);
    TPsdFileHeader header;
    return ReadPsdHeader(stream, header) && PsdEndsWithImageData(stream, header);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gDir = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (!gDir)
        LLVMFuzzerInitialize(nullptr, nullptr);
    const QString path = gDir->filePath(QStringLiteral("In.psd"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(Data), qint64(Size));
    }
    TPSDImageAviUtl2Filter image;
    try {
        image.LoadFromFile(path);
    } catch (const EPsdFileError&) {
        if (image.Layers().Count() != 0 || image.Width() != 0 || image.LoadError().isEmpty())
            std::abort();
        return 0;
    }
    // Cut shorter and shorter: each cut keeps a start of the file.
    if (image.LoadError().isEmpty())
        for (int part = 7; part >= 1; --part) {
            QFile file(path);
            if (!file.resize(qint64(Size) * part / 8))
                std::abort();
            TPSDImage cut;
            try {
                cut.LoadFromFile(path);
            } catch (const EPsdFileError& e) {
                if (e.Fault() != TReadFault::CutShort && e.Fault() != TReadFault::Empty
                    && !(e.Fault() == TReadFault::Damaged && EndsWithImageData(path)))
                    std::abort();
            }
        }
    if (qint64(image.Width()) * image.Height() > MaxDecodedPixels)
        return 0;
    // Composed from rows decoded as they are drawn: the whole picture, the
    // region of the layers switched on, the filter buffer.
    image.Bitmap();
    for (TPsdFileTree* node : image.TreeLists())
        node->SetVisible(true);
    image.Render();
    std::vector<quint8> buffer(size_t(image.Width()) * size_t(image.Height()) * 4);
    image.RenderAviUtlFilter(buffer.data());
    // Then every layer's planes decoded whole, none larger than the
    // picture, and the picture composed again beside them.
    for (TPsdFileLayer* layer : image.Layers()) {
        layer->LoadImage();
        for (const TPsdFileChannel* channel : layer->Channels())
            if (qint64(channel->PlaneRect().width()) * channel->PlaneRect().height()
                > qint64(image.Width()) * image.Height())
                std::abort();
    }
    image.RenderAviUtlFilter(buffer.data());
    return 0;
}
