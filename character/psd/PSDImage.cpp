#include "character/psd/PSDImage.h"

#include "character/psd/PsdHeader.h"
#include "character/psd/PsdLayerRecords.h"

#include <QFileInfo>

TPSDImage::TPSDImage(QObject* parent) : TPersistent(parent) {}

TPSDImage::~TPSDImage() = default;

void TPSDImage::ClearPicture()
{
    FLayers.Clear();
    FVersion = FChannel = FDataBit = FColorMode = 0;
    FWidth = FHeight = 0;
    FLayerMaskLength = FLayerLength = 0;
    FLayerCount = 0;
    FFileBytes.clear();
}

void TPSDImage::LoadFromFile(const QString& AFileName)
{
    ClearPicture();
    FLoadError.clear();
    if (QFileInfo(AFileName).suffix().compare(QLatin1String("psd"), Qt::CaseInsensitive) != 0) {
        FLoadError = QStringLiteral("Not a .psd file");
        return;
    }
    try {
        TFileStreamBuf stream(AFileName);
        FFileName = AFileName;
        TPsdFileHeader header;
        if (!ReadPsdHeader(stream, header)) {
            FLoadError = QStringLiteral("Not a PSD file");
            return;
        }
        FVersion = header.Version;
        FChannel = header.Channels;
        FHeight = header.Height;
        FWidth = header.Width;
        FDataBit = header.Depth;
        FColorMode = header.ColorMode;
        SkipPsdColorModeData(stream);
        FResource.LoadFromStream(stream);
        TPsdLayerRecordReader::ReadLayerAndMask(stream, *this);
        FFileBytes = stream.Buffer();
    } catch (const EPsdFileError& e) {
        ClearPicture();
        FLoadError = QString::fromStdString(e.what());
        throw;
    }
}
