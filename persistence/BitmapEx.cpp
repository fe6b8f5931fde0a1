/*
 * Loads BMP, GIF, JPEG and PNG files into 32-bit ARGB images, writes them back, and fits pictures
 * or desktop icons into rectangles. Loading picks a decoder by the lower-case extension, reads the
 * whole file into memory through ReadWholeFile and decodes it there with DecodePicture, so a read
 * or decode failure raises EInvalidGraphic naming the file. Saving encodes into memory first and
 * hands the bytes to SaveBytesToFile. ShrinkRectToFit and FitRectToAspect compute the target
 * rectangles that StretchDraw, CenterDraw and TImageLoader pass to StretchDrawBitmap. TImageLoader
 * turns to the icon source set with SetFileIconSource for files that are not pictures.
 */
#include "persistence/BitmapEx.h"

#include "persistence/RegularFileRead.h"
#include "persistence/TextFile.h"
#include "platform/GifImage.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace {

// Marked noreturn so that ReadWholeFile may end in its catch block without a return.
[[noreturn]] void RaiseInvalidGraphic(const QString& FileName, const QString& Reason)
{
    throw EInvalidGraphic(QStringLiteral("Cannot read picture \"%1\". %2").arg(FileName, Reason).toStdString());
}

// Any reading failure (a missing file among them) is raised again as EInvalidGraphic with the
// reader's message as the reason.
QByteArray ReadWholeFile(const QString& FileName)
{
    try {
        return ReadRegularFileBytes(FileName, NoFileSizeBound);
    } catch (const std::exception& e) {
        RaiseInvalidGraphic(FileName, QString::fromUtf8(e.what()));
    }
}

// Decodes picture bytes of the given format into 32-bit pixels.
QImage DecodePicture(const QString& FileName, const QByteArray& Bytes, const char* Format)
{
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, Format);
    // Orientation metadata is not applied: the pixels come out as the file stores them.
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull())
        RaiseInvalidGraphic(FileName, reader.errorString());
    // Every decoded picture leaves here as ARGB32, whatever its stored format, so later per-pixel
    // code can read 32-bit words.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Encodes the picture first and writes it through the one file writer, so a
// failed write leaves no half file.
void WriteImageFile(const QImage& Image, const QString& FileName, const char* Format,
                    TFileDurability Durability = TFileDurability::Durable)
{
    // An encoder failure raises before any file is touched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, Format);
    if (!writer.write(Image))
        RaiseCreateFileError(FileName, writer.errorString());
    buffer.close();
    SaveBytesToFile(bytes, FileName, Durability);
}

// Only the file name part is searched, so a dot in a folder name does not count: "/a.b/Photo.JPG"
// gives ".jpg", "/a.b/readme" gives an empty string.
QString LowerExtensionWithDot(const QString& FileName)
{
    const QString name = QFileInfo(FileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

} // namespace

// Geometry --------------------------------------------------------------------

void ShrinkRectToFit(TRect& R, int A, int B)
{
    // A zero bound leaves R as it is. With a 400x200 rectangle and bounds 100x100, the width step
    // gives 100x50 and the height step leaves it, since 50 <= 100.
    if (A == 0 || B == 0)
        return;
    if (R.Width() > A) {
        R.Bottom = R.Top + R.Height() * A / R.Width();
        R.Right = R.Left + A;
    }
    if (R.Height() > B) {
        R.Right = R.Left + R.Width() * B / R.Height();
        R.Bottom = R.Top + B;
    }
}

// Fills the full width when the picture is wider than tall, else the full height, and centres the
// other side; R's old offset is dropped. With R 100x100 and a 200x100 picture, NH = 50 and Top =
// 25, giving rows 25 to 75; equal sides take the second branch.
void FitRectToAspect(TRect& R, int PW, int PH)
{
    if (PW == 0 || PH == 0)
        return;
    const int W = R.Width();
    const int H = R.Height();
    // C++ integer division truncates toward zero, also for a negative
    // difference, as the fitting expects.
    if (PW > PH) {
        const int NH = W * PH / PW;
        R.Left = 0;
        R.Right = W;
        R.Top = (H - NH) / 2;
        R.Bottom = R.Top + NH;
    } else {
        const int NW = H * PW / PH;
        R.Top = 0;
        R.Bottom = H;
        R.Left = (W - NW) / 2;
        R.Right = R.Left + NW;
    }
}

// Scales Source into Dest with smooth filtering; an empty source, target or rectangle draws
// nothing.
void StretchDrawBitmap(QImage& Target, const QRect& Dest, const QImage& Source)
{
    if (Source.isNull() || Target.isNull() || Dest.isEmpty())
        return;
    QPainter painter(&Target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(Dest, Source);
}

// TBitmapEx -------------------------------------------------------------------

TBitmapEx::TBitmapEx() = default;

TBitmapEx::TBitmapEx(int AWidth, int AHeight)
{
    SetSize(AWidth, AHeight);
}

// A null image stays null; any other is held as an ARGB32 copy.
TBitmapEx::TBitmapEx(const QImage& Image) : QImage(Image.isNull() ? Image : Image.convertToFormat(Format_ARGB32)) {}

// A non-positive side gives a null image. The same size keeps the pixels and converts only the
// format; a new size gives a fresh image of all-zero, fully transparent pixels.
void TBitmapEx::SetSize(int AWidth, int AHeight)
{
    if (AWidth <= 0 || AHeight <= 0) {
        static_cast<QImage&>(*this) = QImage();
        return;
    }
    if (width() == AWidth && height() == AHeight) {
        if (format() != Format_ARGB32)
            static_cast<QImage&>(*this) = convertToFormat(Format_ARGB32);
        return;
    }
    QImage image(AWidth, AHeight, Format_ARGB32);
    image.fill(0);
    static_cast<QImage&>(*this) = std::move(image);
}

// 1 BMP, 2 GIF, 3 JPEG, 4 PNG, 0 anything else; LoadFromFile and SaveToFile both switch on these
// numbers.
int TBitmapEx::ImageKindOf(const QString& FileName)
{
    const QString ext = LowerExtensionWithDot(FileName);
    if (ext == QLatin1String(".bmp"))
        return 1;
    if (ext == QLatin1String(".gif"))
        return 2;
    if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg"))
        return 3;
    if (ext == QLatin1String(".png"))
        return 4;
    return 0;
}

// A path that is no regular file, or an unknown extension, leaves the image as it was and raises
// nothing, so a caller starting from an empty bitmap sees isNull.
void TBitmapEx::LoadFromFile(const QString& FileName)
{
    if (!QFileInfo(FileName).isFile())
        return;
    switch (ImageKindOf(FileName)) {
    case 1:
        LoadDecoded(FileName, "bmp");
        break;
    case 2:
        LoadDecoded(FileName, "gif");
        break;
    case 3:
        // Through AssignJpeg, so the loaded picture is opaque.
        AssignJpeg(DecodePicture(FileName, ReadWholeFile(FileName), "jpeg"));
        break;
    case 4:
        LoadPng(FileName);
        break;
    default:
        break;
    }
}

void TBitmapEx::LoadDecoded(const QString& FileName, const char* Format)
{
    static_cast<QImage&>(*this) = DecodePicture(FileName, ReadWholeFile(FileName), Format);
}

void TBitmapEx::LoadPng(const QString& FileName)
{
    const QByteArray bytes = ReadWholeFile(FileName);
    QImage image = DecodePicture(FileName, bytes, "png");
    // The transparency data is taken from the same bytes; a failed decode raises before it,
    // leaving the old transparency fields untouched.
    const platform::TPngTransparency info = platform::ReadPngTransparency(bytes);
    FTransparentColor = info.TransparentColor;
    FTransparencyMode = info.Mode;
    FTransparent = info.Transparent();
    static_cast<QImage&>(*this) = std::move(image);
}

// An unknown extension writes nothing and raises nothing.
void TBitmapEx::SaveToFile(const QString& FileName)
{
    switch (ImageKindOf(FileName)) {
    case 1:
        WriteImageFile(convertToFormat(Format_ARGB32), FileName, "bmp");
        break;
    case 2: {
        // An empty picture is refused, and an empty encoder result counts as a failure.
        if (isNull())
            RaiseCreateFileError(FileName, QStringLiteral("The picture is empty."));
        const QByteArray bytes = platform::EncodeGifImage(*this);
        if (bytes.isEmpty())
            RaiseCreateFileError(FileName, QStringLiteral("The GIF file could not be written."));
        SaveBytesToFile(bytes, FileName);
        break;
    }
    case 3:
        // JPEG holds no alpha, so the picture is written as RGB32.
        WriteImageFile(convertToFormat(Format_RGB32), FileName, "jpeg");
        break;
    case 4:
        SavePngRgba(FileName);
        break;
    default:
        break;
    }
}

void TBitmapEx::SavePngRgba(const QString& FileName, TFileDurability Durability)
{
    // Any 32-bit format is used as it stands; only other depths are converted.
    const QImage source = depth() == 32 ? static_cast<const QImage&>(*this) : convertToFormat(Format_ARGB32);
    // The four bytes of each pixel are taken as blue, green, red and alpha
    // as they stand, whatever the image's own reading of them.
    const QImage rgba(source.constBits(), source.width(), source.height(), source.bytesPerLine(), Format_ARGB32);
    WriteImageFile(rgba, FileName, "png", Durability);
}

// Mode 1 mirrors left to right, 2 top to bottom, 3 both; other values copy. With W = 4, pixel x =
// 0 goes to x = 3 under mirroring.
void TBitmapEx::DrawInvert(const QImage& Bmp, int Mode)
{
    const QImage source = Bmp.depth() == 32 ? Bmp : Bmp.convertToFormat(Format_ARGB32);
    const int W = source.width();
    const int H = source.height();
    QImage dest(qMax(W, 0), qMax(H, 0), Format_ARGB32);
    const bool mirrorX = Mode == 1 || Mode == 3;
    const bool mirrorY = Mode == 2 || Mode == 3;
    for (int y = 0; y < H; ++y) {
        const auto* from = reinterpret_cast<const quint32*>(source.constScanLine(y));
        auto* to = reinterpret_cast<quint32*>(dest.scanLine(mirrorY ? H - 1 - y : y));
        for (int x = 0; x < W; ++x)
            to[mirrorX ? W - 1 - x : x] = from[x];
    }
    static_cast<QImage&>(*this) = std::move(dest);
}

// A null image stays null; another format is replaced by an ARGB32 image of the same size, then
// every pixel is set to transparent zero.
void TBitmapEx::Clear()
{
    if (isNull())
        return;
    if (format() != Format_ARGB32)
        static_cast<QImage&>(*this) = QImage(width(), height(), Format_ARGB32);
    fill(0);
}

// The bitmap takes Bmp's size shrunk to fit AWidth by AHeight with its aspect kept: a 400x200 Bmp
// in 100x100 gives a 100x50 bitmap. A zero bound keeps Bmp's full size.
void TBitmapEx::StretchDraw(int AWidth, int AHeight, const QImage& Bmp)
{
    TRect R{0, 0, Bmp.width(), Bmp.height()};
    ShrinkRectToFit(R, AWidth, AHeight);
    SetSize(R.Width(), R.Height());
    Clear();
    StretchDrawBitmap(*this, R.ToQRect(), Bmp);
}

// The bitmap is exactly AWidth by AHeight; the picture is centred in it with its aspect kept, and
// the margins stay transparent.
void TBitmapEx::CenterDraw(int AWidth, int AHeight, const QImage& Bmp)
{
    TRect R{0, 0, AWidth, AHeight};
    FitRectToAspect(R, Bmp.width(), Bmp.height());
    SetSize(AWidth, AHeight);
    Clear();
    StretchDrawBitmap(*this, R.ToQRect(), Bmp);
}

void TBitmapEx::AssignJpeg(const QImage& Jpeg)
{
    // RGB32 holds 0xFF in every pixel's top byte, so the copy is opaque.
    DrawInvert(Jpeg.convertToFormat(Format_RGB32), 0);
}

// Only the transparency settings are copied, not the pixels.
void TBitmapEx::AssignTransparent(const TBitmapEx& Source)
{
    FTransparent = Source.FTransparent;
    FTransparentColor = Source.FTransparentColor;
    FTransparencyMode = Source.FTransparencyMode;
}

// TImageLoader -------------------------------------------------------------------

namespace {

// The loaders of the picture kinds: a file that is missing or cannot be
// decoded raises, except a missing PNG, which answers false.
bool LoadPngFile(const QString& FileName, TBitmapEx& Source)
{
    // A missing PNG answers false without raising; the other loaders raise through ReadWholeFile.
    if (!QFileInfo(FileName).isFile())
        return false;
    Source.LoadFromFile(FileName);
    return true;
}

bool LoadDecodedFile(const QString& FileName, TBitmapEx& Source, const char* Format)
{
    Source = TBitmapEx(DecodePicture(FileName, ReadWholeFile(FileName), Format));
    return true;
}

bool LoadJpegFile(const QString& FileName, TBitmapEx& Source)
{
    Source.AssignJpeg(DecodePicture(FileName, ReadWholeFile(FileName), "jpeg"));
    return true;
}

} // namespace

namespace {

// Empty until SetFileIconSource is called; LoadShellIcon then draws nothing.
TFileIconSource gFileIconSource;

} // namespace

void SetFileIconSource(TFileIconSource Source)
{
    gFileIconSource = std::move(Source);
}

// DestBitmap keeps its size and contents, and the picture is drawn centred over it. The answer is
// false only for a missing PNG; other names go to the icon source and answer true even when no
// icon came back. An empty source leaves DestBitmap untouched, since FitRectToAspect and
// StretchDrawBitmap both stop on zero sizes.
bool TImageLoader::LoadToBitmap(const QString& FileName, TBitmapEx& DestBitmap)
{
    const QString ext = LowerExtensionWithDot(FileName);
    TBitmapEx source;
    bool loaded = true;
    if (ext == QLatin1String(".png"))
        loaded = LoadPngFile(FileName, source);
    else if (ext == QLatin1String(".jpeg") || ext == QLatin1String(".jpg"))
        loaded = LoadJpegFile(FileName, source);
    else if (ext == QLatin1String(".gif"))
        loaded = LoadDecodedFile(FileName, source, "gif");
    else if (ext == QLatin1String(".bmp"))
        loaded = LoadDecodedFile(FileName, source, "bmp");
    else
        LoadShellIcon(FileName, source);

    TRect R{0, 0, DestBitmap.Width(), DestBitmap.Height()};
    FitRectToAspect(R, source.Width(), source.Height());
    StretchDrawBitmap(DestBitmap, R.ToQRect(), source);
    return loaded;
}

bool TImageLoader::IsPictureFile(const QString& FileName)
{
    const QString ext = LowerExtensionWithDot(FileName);
    return ext == QLatin1String(".png") || ext == QLatin1String(".jpeg") || ext == QLatin1String(".jpg")
           || ext == QLatin1String(".gif") || ext == QLatin1String(".bmp");
}

void TImageLoader::LoadShellIcon(const QString& FileName, TBitmapEx& Source)
{
    // The parent-folder entry gets the generic folder icon, whatever is on
    // the disk. The largest icons the desktop offers are 256 pixels wide.
    const bool parentEntry = QFileInfo(FileName).fileName() == QLatin1String("..");
    const QImage icon = gFileIconSource ? gFileIconSource(FileName, parentEntry, 256) : QImage();
    if (icon.isNull())
        return;
    DrawIconFitted(Source, icon, icon.width(), icon.height());
}

void TImageLoader::DrawIconFitted(TBitmapEx& B, const QImage& I, int W, int H)
{
    B = TBitmapEx(I);
    // A bitmap's transparent colour is that of its bottom-left pixel.
    const bool blackCorner = !B.isNull() && (B.pixel(0, B.height() - 1) & 0xFFFFFF) == 0;
    // A black corner would make black the transparent colour of the drawn picture, so the icon is
    // drawn fitted onto a white W by H background instead.
    if (blackCorner) {
        const TBitmapEx C = B;
        B.SetSize(W, H);
        B.fill(QColor(Qt::white));
        TRect R{0, 0, W, H};
        FitRectToAspect(R, I.width(), I.height());
        StretchDrawBitmap(B, R.ToQRect(), C);
    } else {
        // Called from LoadShellIcon with the icon's own size, this branch copies the icon unscaled
        // onto a transparent bitmap.
        TBitmapEx C(I.width(), I.height());
        StretchDrawBitmap(C, QRect(0, 0, W, H), I);
        B = TBitmapEx(W, H);
        StretchDrawBitmap(B, QRect(0, 0, W, H), C);
    }
    // Black is marked as the transparent colour in both branches.
    B.SetTransparentColor(platform::clBlack);
    B.SetTransparent(true);
}
