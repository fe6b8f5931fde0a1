#pragma once
// The common base of the music tool's picture renderers: one off-screen
// picture of a full-HD video frame, into which a renderer draws its document
// at a song time. The preview holds renderers through this type, asks for a
// second and shows Bitmap.
#include <QImage>
#include <QString>

class TAviUtl2Render
{
public:
    // Allocates the picture once (1920 x 1080, whatever the document says);
    // every frame reuses it.
    TAviUtl2Render();
    virtual ~TAviUtl2Render();
    TAviUtl2Render(const TAviUtl2Render&) = delete;
    TAviUtl2Render& operator=(const TAviUtl2Render&) = delete;

    static constexpr int BitmapWidth = 1920;
    static constexpr int BitmapHeight = 1080;

    // Background choice of Clear: False (black) after creation.
    bool AviUtl2() const { return FAviUtl2; }
    void SetAviUtl2(bool Value) { FAviUtl2 = Value; }

    // The owned picture: opaque RGB (RGB32 is the format QPainter draws into
    // fastest). Callers borrow it.
    QImage& Bitmap() { return FBitmap; }
    const QImage& Bitmap() const { return FBitmap; }
    int Width() const { return FBitmap.width(); }
    int Height() const { return FBitmap.height(); }

    // Reads a document file; the base has none and does nothing.
    virtual void LoadFromFile(const QString& FileName);
    // Draws the picture at Sec. The base draws nothing; every concrete
    // renderer overrides it and clears first.
    virtual void Render(double Sec);
    // Fills the whole picture in one step: black, or $010101 with AviUtl2
    // (a background that is never pure black).
    void Clear();

private:
    bool FAviUtl2 = false;
    QImage FBitmap;
};
