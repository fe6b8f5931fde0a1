#pragma once
// The file rows of the explorer: one settings object per file of a folder,
// kept in the folder's list file so that each file keeps its own settings
// (the volume of a sound, the placement of a picture) from run to run.
#include "host/AliasModels.h"
#include "persistence/RTTIPersistent.h"
#include "persistence/RTTIPersistentIniList.h"

// The base of every row: the file's full path and the row's caption.
class TExplorerFileItem : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(QString FileName MEMBER FFileName)
    Q_PROPERTY(QString Name MEMBER FName)
public:
    explicit TExplorerFileItem(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    QString FFileName;
    QString FName;
};

// A row of a sound folder: how the sound is played when dragged out.
class TExplorerFileSoundItem : public TExplorerFileItem, public IAliasSoundItem
{
    Q_OBJECT
    Q_PROPERTY(double Volume MEMBER FVolume)
    Q_PROPERTY(double Pan MEMBER FPan)
    Q_PROPERTY(double PlaySpeed MEMBER FPlaySpeed)
    Q_PROPERTY(int PlayLoop MEMBER FPlayLoop)
    Q_PROPERTY(int Track MEMBER FTrack)
    Q_PROPERTY(int FadeMode MEMBER FFadeMode)
    Q_PROPERTY(double FadeIn MEMBER FFadeIn)
    Q_PROPERTY(double FadeOut MEMBER FFadeOut)
public:
    explicit TExplorerFileSoundItem(QObject* parent = nullptr) : TExplorerFileItem(parent) {}

    QString FileName() const override { return FFileName; }
    double Volume() const override { return FVolume; }
    double Pan() const override { return FPan; }
    double PlaySpeed() const override { return FPlaySpeed; }
    qint32 PlayLoop() const override { return FPlayLoop; }
    qint32 Track() const override { return FTrack; }
    qint32 FadeMode() const override { return FFadeMode; }
    double FadeIn() const override { return FFadeIn; }
    double FadeOut() const override { return FFadeOut; }

    double FVolume = 100;
    double FPan = 0;
    double FPlaySpeed = 100;
    // 0 no loop, 1 loop.
    qint32 FPlayLoop = 0;
    qint32 FTrack = 0;
    // 0 none, 1 fade in, 2 fade out, 3 both.
    qint32 FFadeMode = 0;
    // Seconds.
    double FFadeIn = 2;
    double FFadeOut = 2;
};

// A row of a picture folder: where and how the picture is shown when
// dragged out.
class TExplorerFilePicturelItem : public TExplorerFileItem, public IAliasPictureItem
{
    Q_OBJECT
    Q_PROPERTY(double X MEMBER FX)
    Q_PROPERTY(double Y MEMBER FY)
    Q_PROPERTY(double Z MEMBER FZ)
    Q_PROPERTY(double Scale MEMBER FScale)
    Q_PROPERTY(double Transparent MEMBER FTransparent)
    Q_PROPERTY(double RotateX MEMBER FRotateX)
    Q_PROPERTY(double RotateY MEMBER FRotateY)
    Q_PROPERTY(double RotateZ MEMBER FRotateZ)
    Q_PROPERTY(QString BlendMode MEMBER FBlendMode)
    Q_PROPERTY(double AspectRatio MEMBER FAspectRatio)
    Q_PROPERTY(int Group MEMBER FGroup)
    Q_PROPERTY(double CenterX MEMBER FCenterX)
    Q_PROPERTY(double CenterY MEMBER FCenterY)
    Q_PROPERTY(double CenterZ MEMBER FCenterZ)
public:
    explicit TExplorerFilePicturelItem(QObject* parent = nullptr) : TExplorerFileItem(parent) {}

    QString FileName() const override { return FFileName; }
    double X() const override { return FX; }
    double Y() const override { return FY; }
    double Z() const override { return FZ; }
    double CenterX() const override { return FCenterX; }
    double CenterY() const override { return FCenterY; }
    double CenterZ() const override { return FCenterZ; }
    double RotateX() const override { return FRotateX; }
    double RotateY() const override { return FRotateY; }
    double RotateZ() const override { return FRotateZ; }
    double Scale() const override { return FScale; }
    double AspectRatio() const override { return FAspectRatio; }
    double Transparent() const override { return FTransparent; }
    qint32 Group() const override { return FGroup; }
    QString BlendMode() const override { return FBlendMode; }

    double FX = 0;
    double FY = 0;
    double FZ = 0;
    double FScale = 100;
    double FTransparent = 0;
    double FRotateX = 0;
    double FRotateY = 0;
    double FRotateZ = 0;
    QString FBlendMode = QStringLiteral("通常");
    double FAspectRatio = 0;
    qint32 FGroup = 1;
    double FCenterX = 0;
    double FCenterY = 0;
    double FCenterZ = 0;
};

// The rows of one folder, in the order of its list view.
template <class T>
class TExplorerFileList : public TRTTIPersistentIniList<T>
{
    static_assert(std::is_base_of_v<TExplorerFileItem, T>, "rows derive from TExplorerFileItem");
};

class TExplorerFileSoundList : public TExplorerFileList<TExplorerFileSoundItem>
{
};

class TExplorerFilePictureList : public TExplorerFileList<TExplorerFilePicturelItem>
{
};
