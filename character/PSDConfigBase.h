#pragma once
// The settings objects of a costume that the alias output reads: the
// object settings, the eye-blink and the two lip-sync settings, and the
// costume-layer setting.
#include "host/AliasModels.h"
#include "host/AviUtl2RTTIBind.h"
#include "persistence/RTTIPersistent.h"

// The settings of the host object that shows a costume. Thirteen of them are
// bound to the items of the host's effect "映像再生", so they can be read
// from and written to the object focused in the host; the file, volume,
// flip and the four filter switches are not.
class TPSDConfigBase : public TAviUtl2RTTIBind, public IAliasPSDConfigBase
{
    Q_OBJECT
    Q_PROPERTY(QString PSDFile MEMBER FPSDFile)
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
    Q_PROPERTY(double Volume MEMBER FVolume)
    Q_PROPERTY(double CenterX MEMBER FCenterX)
    Q_PROPERTY(double CenterY MEMBER FCenterY)
    Q_PROPERTY(double CenterZ MEMBER FCenterZ)
    Q_PROPERTY(int Inversion MEMBER FInversion)
    Q_PROPERTY(int EyeStyle MEMBER FEyeStyle)
    Q_PROPERTY(int LipStyle MEMBER FLipStyle)
    Q_PROPERTY(int FaceStyle MEMBER FFaceStyle)
    Q_PROPERTY(int SongStyle MEMBER FSongStyle)
public:
    // Blend mode "通常", scale and volume 100, everything else 0 or empty.
    explicit TPSDConfigBase(QObject* parent = nullptr);

    QString PSDFile() const override { return FPSDFile; }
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
    double Volume() const override { return FVolume; }
    QString BlendMode() const override { return FBlendMode; }
    qint32 Inversion() const override { return FInversion; }
    qint32 EyeStyle() const override { return FEyeStyle; }
    qint32 LipStyle() const override { return FLipStyle; }
    qint32 SongStyle() const override { return FSongStyle; }
    qint32 FaceStyle() const override { return FFaceStyle; }

    QString FPSDFile;
    double FX = 0;
    double FY = 0;
    double FZ = 0;
    double FScale = 100.0;
    double FTransparent = 0;
    double FRotateX = 0;
    double FRotateY = 0;
    double FRotateZ = 0;
    QString FBlendMode = QStringLiteral("通常");
    double FAspectRatio = 0;
    double FVolume = 100.0;
    double FCenterX = 0;
    double FCenterY = 0;
    double FCenterZ = 0;
    qint32 FInversion = 0;
    qint32 FEyeStyle = 0;
    qint32 FLipStyle = 0;
    qint32 FFaceStyle = 0;
    qint32 FSongStyle = 0;
};

// Eye blinking: the part numbers of the six eye states (0 = no part) and
// the timing.
class TPSDEyeSyncBlinkItem : public TRTTIPersistentIni, public IAliasEyeSyncBlink
{
    Q_OBJECT
    Q_PROPERTY(int EyeMode MEMBER FEyeMode)
    Q_PROPERTY(int EyeParts MEMBER FEyeParts)
    Q_PROPERTY(int Eye0 MEMBER FEye0)
    Q_PROPERTY(int Eye1 MEMBER FEye1)
    Q_PROPERTY(int Eye2 MEMBER FEye2)
    Q_PROPERTY(int Eye3 MEMBER FEye3)
    Q_PROPERTY(int Eye4 MEMBER FEye4)
    Q_PROPERTY(int Eye5 MEMBER FEye5)
    Q_PROPERTY(double EyeInterval MEMBER FEyeInterval)
    Q_PROPERTY(double EyeSpeed MEMBER FEyeSpeed)
    Q_PROPERTY(int EyeOffset MEMBER FEyeOffset)
public:
    explicit TPSDEyeSyncBlinkItem(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    double EyeInterval() const override { return FEyeInterval; }
    double EyeSpeed() const override { return FEyeSpeed; }
    qint32 Eye0() const override { return FEye0; }
    // Eye0 to Eye5 for the indexes 0 to 5; 0 for any other index.
    qint32 GetEyes(int Index) const override;
    // Sets Eye0 to Eye5; any other index changes nothing.
    void SetEyes(int Index, qint32 Value);

    // Stored only: the alias output does not write them.
    qint32 FEyeMode = 0;
    qint32 FEyeParts = 0;
    qint32 FEye0 = 0;
    qint32 FEye1 = 0;
    qint32 FEye2 = 0;
    qint32 FEye3 = 0;
    qint32 FEye4 = 0;
    qint32 FEye5 = 0;
    double FEyeInterval = 4.0;
    double FEyeSpeed = 0.25;
    qint32 FEyeOffset = 0;
};

// Lip-sync while talking: the part numbers of the six mouth states.
class TPSDLipSyncTalkItem : public TRTTIPersistentIni, public IAliasLipSyncTalk
{
    Q_OBJECT
    Q_PROPERTY(int Layer MEMBER FLayer)
    Q_PROPERTY(int Mouth0 MEMBER FMouth0)
    Q_PROPERTY(int Mouth1 MEMBER FMouth1)
    Q_PROPERTY(int Mouth2 MEMBER FMouth2)
    Q_PROPERTY(int Mouth3 MEMBER FMouth3)
    Q_PROPERTY(int Mouth4 MEMBER FMouth4)
    Q_PROPERTY(int Mouth5 MEMBER FMouth5)
    Q_PROPERTY(double MouthInterval MEMBER FMouthInterval)
    Q_PROPERTY(double MouthSpeed MEMBER FMouthSpeed)
    Q_PROPERTY(int MouthOffset MEMBER FMouthOffset)
public:
    explicit TPSDLipSyncTalkItem(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    qint32 Layer() const override { return FLayer; }
    double MouthSpeed() const override { return FMouthSpeed; }
    qint32 Mouth0() const override { return FMouth0; }
    // Mouth0 to Mouth5 for the indexes 0 to 5; 0 for any other index.
    qint32 GetMouths(int Index) const override;
    void SetMouths(int Index, qint32 Value);

    qint32 FLayer = 0;
    qint32 FMouth0 = 0;
    qint32 FMouth1 = 0;
    qint32 FMouth2 = 0;
    qint32 FMouth3 = 0;
    qint32 FMouth4 = 0;
    qint32 FMouth5 = 0;
    // Stored only: the alias output does not write it.
    double FMouthInterval = 1.0;
    double FMouthSpeed = 0.5;
    qint32 FMouthOffset = 0;
};

// Lip-sync while singing: the part numbers of the resting mouth and the
// vowels.
class TPSDLipSyncSongItem : public TRTTIPersistentIni, public IAliasLipSyncSong
{
    Q_OBJECT
    Q_PROPERTY(int Layer MEMBER FLayer)
    Q_PROPERTY(int MouthNon MEMBER FMouthNon)
    Q_PROPERTY(int MouthA MEMBER FMouthA)
    Q_PROPERTY(int MouthI MEMBER FMouthI)
    Q_PROPERTY(int MouthU MEMBER FMouthU)
    Q_PROPERTY(int MouthE MEMBER FMouthE)
    Q_PROPERTY(int MouthO MEMBER FMouthO)
    Q_PROPERTY(int MouthN MEMBER FMouthN)
    Q_PROPERTY(double MouthInterval MEMBER FMouthInterval)
    Q_PROPERTY(double MouthSpeed MEMBER FMouthSpeed)
    Q_PROPERTY(int MouthOffset MEMBER FMouthOffset)
public:
    explicit TPSDLipSyncSongItem(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    qint32 Layer() const override { return FLayer; }
    double MouthSpeed() const override { return FMouthSpeed; }
    // MouthNon, MouthA, MouthI, MouthU, MouthE, MouthO, MouthN for the
    // indexes 0 to 6; 0 for any other index.
    qint32 GetMouths(int Index) const override;
    void SetMouths(int Index, qint32 Value);

    qint32 FLayer = 0;
    qint32 FMouthNon = 0;
    qint32 FMouthA = 0;
    qint32 FMouthI = 0;
    qint32 FMouthU = 0;
    qint32 FMouthE = 0;
    qint32 FMouthO = 0;
    qint32 FMouthN = 0;
    // Stored only: the alias output does not write it.
    double FMouthInterval = 1.0;
    double FMouthSpeed = 0.5;
    qint32 FMouthOffset = 0;
};

// The costume's layer-visibility string, bound to the item "服装" of the
// host effect "服装設定@Quillmar_Script".
class TCharaPSDDressItem : public TAviUtl2RTTIBind, public IAliasPSDDress
{
    Q_OBJECT
    Q_PROPERTY(QString LayerStr MEMBER FLayerStr)
public:
    explicit TCharaPSDDressItem(QObject* parent = nullptr);
    QString LayerStr() const override { return FLayerStr; }

    QString FLayerStr;
};
