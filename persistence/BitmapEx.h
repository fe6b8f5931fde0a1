#pragma once
// Pictures of 32 bits per pixel that load and save themselves by file
// extension, and the loader that draws any picture file (or, for other
// files, the file's icon) fitted into a caller's bitmap.
//
// TBitmapEx is a QImage, so it goes wherever a bitmap is asked for. Its
// pixel operations treat it as four bytes per pixel in the order blue, green,
// red, alpha (QImage::Format_ARGB32 in memory), alpha not premultiplied.
#include "persistence/Persistent.h"
#include "persistence/TextFile.h"
#include "platform/PngInfo.h"
#include "platform/SystemColors.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>
#include <stdexcept>

using platform::TPngTransparencyMode;

// The picture of a file's icon at up to Size x Size pixels (with FolderOnly
// the generic folder icon), or a null image when there is none. The icons
// come from the widget side, which installs its source at start-up; without
// one every file is a file without an icon.
using TFileIconSource = std::function<QImage(const QString& FileName, bool FolderOnly, int Size)>;
void SetFileIconSource(TFileIconSource Source);

// A picture file that exists but cannot be decoded.
class EInvalidGraphic : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A rectangle by its edges; Right and Bottom lie just outside it.
struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    QRect ToQRect() const { return QRect(Left, Top, Width(), Height()); }
    bool operator==(const TRect&) const = default;
};

// Shrinks R (which starts at 0, 0) to fit within A x B, keeping its aspect up
// to truncation; never enlarges. Nothing when A or B is 0.
void ShrinkRectToFit(TRect& R, int A, int B);

// Fits a picture of PW x PH into R = (0, 0, W, H) by the picture's longer
// side, centred on the other axis. Nothing when PW or PH is 0. When the area
// is far from square the result may reach beyond it (a negative top or left).
void FitRectToAspect(TRect& R, int PW, int PH);

class TBitmapEx : public QImage
{
public:
    TBitmapEx();
    TBitmapEx(int AWidth, int AHeight);
    // The picture as 32 bits per pixel.
    explicit TBitmapEx(const QImage& Image);

    int Width() const { return width(); }
    int Height() const { return height(); }
    // Resizes to AWidth x AHeight, 32 bits per pixel. The pixels are kept when
    // the size does not change; a new size starts transparent black.
    void SetSize(int AWidth, int AHeight);

    platform::TColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(platform::TColor Value) { FBackgroundColor = Value; }
    platform::TColor TransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(platform::TColor Value) { FTransparentColor = Value; }
    TPngTransparencyMode TransparencyMode() const { return FTransparencyMode; }
    void SetTransparencyMode(TPngTransparencyMode Value) { FTransparencyMode = Value; }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value) { FTransparent = Value; }

    // 1 bmp, 2 gif, 3 jpg/jpeg, 4 png (extension compared without regard to
    // case); 0 any other or none.
    static int ImageKindOf(const QString& FileName);

    // Loads by kind; a missing file or kind 0 changes nothing. A file that
    // cannot be decoded raises EInvalidGraphic.
    void LoadFromFile(const QString& FileName);
    // Saves by kind; kind 0 writes nothing. Raises EFCreateError naming the
    // path when the file cannot be written.
    void SaveToFile(const QString& FileName);
    // PNG of colour type 6 (RGBA, 8 bits per sample) made from the 32-bit
    // pixels as they are (premultiplied pixels are not divided back).
    // Durability: see SaveBytesToFile.
    void SavePngRgba(const QString& FileName, TFileDurability Durability = TFileDurability::Durable);

    // Becomes a copy of Bmp, mirrored: mode 1 left-right, 2 top-bottom,
    // 3 both; any other mode copies plainly.
    void DrawInvert(const QImage& Bmp, int Mode);
    // Every pixel becomes transparent black; alpha is in use, not
    // premultiplied.
    void Clear();
    // Becomes a copy of Bmp shrunk to fit within AWidth x AHeight.
    void StretchDraw(int AWidth, int AHeight, const QImage& Bmp);
    // Becomes an AWidth x AHeight picture with Bmp fitted and centred on
    // transparent black.
    void CenterDraw(int AWidth, int AHeight, const QImage& Bmp);
    // A decoded JPEG made into 32-bit pixels; a JPEG has no alpha, so every
    // pixel is opaque.
    void AssignJpeg(const QImage& Jpeg);
    void AssignTransparent(const TBitmapEx& Source);

private:
    void LoadPng(const QString& FileName);
    void LoadDecoded(const QString& FileName, const char* Format);

    platform::TColor FBackgroundColor = platform::clWhite;
    platform::TColor FTransparentColor = 0;
    TPngTransparencyMode FTransparencyMode = TPngTransparencyMode::ptmNone;
    bool FTransparent = false;
};

// Stretch-draws Source into Dest (in Target's coordinates) on Target, with
// smooth scaling. A null source draws nothing.
void StretchDrawBitmap(QImage& Target, const QRect& Dest, const QImage& Source);

class TImageLoader : public TPersistent
{
    Q_OBJECT
public:
    explicit TImageLoader(QObject* parent = nullptr) : TPersistent(parent) {}

    // Draws the picture of FileName, aspect-fitted and centred, into
    // DestBitmap, which is not cleared first. Files that are not pictures
    // show their icon. False only for a missing PNG (nothing is drawn then);
    // a missing or broken JPEG, GIF or BMP raises EInvalidGraphic.
    bool LoadToBitmap(const QString& FileName, TBitmapEx& DestBitmap);

    // True for the kinds LoadToBitmap decodes itself (PNG, JPEG, GIF, BMP),
    // which any thread may load; other files show the desktop's icon, which
    // only the user-interface thread may ask for.
    static bool IsPictureFile(const QString& FileName);

    // The file's icon rendered into Source (the icon's own size).
    static void LoadShellIcon(const QString& FileName, TBitmapEx& Source);
    // B becomes W x H with the icon I drawn into it; then B is marked
    // transparent with black as its transparent colour.
    static void DrawIconFitted(TBitmapEx& B, const QImage& I, int W, int H);
};
