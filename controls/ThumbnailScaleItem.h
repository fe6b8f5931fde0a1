#pragma once
// ThumbnailScaleItem: a settings item that names a file and shows a square
// region of a picture as its thumbnail. The region is ThumbnailScale picture
// pixels on each side; the picture is drawn into it at (ThumbnailX,
// ThumbnailY), so the region's top left corner lies at picture point
// (-ThumbnailX, -ThumbnailY). A side of 0 or less shows the whole picture,
// fitted. Characters, costumes and faces derive from it.
#include "persistence/RTTIPersistent.h"

#include <QString>

class ThumbnailScaleItem : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(QString FileName MEMBER FFileName)
    Q_PROPERTY(QString Name MEMBER FName)
    Q_PROPERTY(int ThumbnailX MEMBER FThumbnailX)
    Q_PROPERTY(int ThumbnailY MEMBER FThumbnailY)
    Q_PROPERTY(int ThumbnailScale MEMBER FThumbnailScale)
public:
    explicit ThumbnailScaleItem(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    QString FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }
    QString Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    qint32 ThumbnailX() const { return FThumbnailX; }
    void SetThumbnailX(qint32 Value) { FThumbnailX = Value; }
    qint32 ThumbnailY() const { return FThumbnailY; }
    void SetThumbnailY(qint32 Value) { FThumbnailY = Value; }
    qint32 ThumbnailScale() const { return FThumbnailScale; }
    void SetThumbnailScale(qint32 Value) { FThumbnailScale = Value; }

protected:
    QString FFileName;
    QString FName;
    qint32 FThumbnailX = 0;
    qint32 FThumbnailY = 0;
    qint32 FThumbnailScale = 0;
};
