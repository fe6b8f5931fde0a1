#pragma once
// TImageList: pictures of one size, addressed by index, that list views show
// as item icons. Changing the size drops the pictures, as they no longer fit.
#include <QImage>
#include <QList>
#include <QObject>

class TImageList : public QObject
{
    Q_OBJECT
public:
    explicit TImageList(QObject* AOwner = nullptr) : QObject(AOwner) {}

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetWidth(int Value);
    void SetHeight(int Value);

    int Count() const { return int(FImages.size()); }
    // Appends a picture (scaled to the list's size when it differs); returns
    // its index.
    int Add(const QImage& Image);
    QImage Image(int Index) const;
    void Clear();

signals:
    void Changed();

private:
    int FWidth = 16;
    int FHeight = 16;
    QList<QImage> FImages;
};
