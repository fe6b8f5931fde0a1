#pragma once
// The object kinds of the alias output: sounds and pictures of the explorer,
// plain audio, the dialogue input and display scripts, song input, costume
// layers, faces, video files, virtual base objects and costumes shown as
// video. Each writes its own sections after the object header; the tool
// models they read are referred to, never owned.
#include "host/AliasModels.h"
#include "host/AliasObject.h"

#include <memory>

// A sound file of an explorer sound folder, played with the row's volume,
// pan, speed, loop, track and fades.
class TAliasManagerObjectSound : public TAliasManagerObjectItem
{
    Q_OBJECT
public:
    using TAliasManagerObjectItem::TAliasManagerObjectItem;
    IAliasSoundItem* Sound() const { return FSound; }
    void SetSound(IAliasSoundItem* Value) { FSound = Value; }
    // The sound's duration is measured each time the object is written.
    void SaveSectionsToAlias(TAliasStringList& Strings) override;

private:
    IAliasSoundItem* FSound = nullptr;
};

// A picture file of an explorer picture folder, placed as its row says.
class TAliasManagerObjectPicture : public TAliasManagerObjectItem
{
    Q_OBJECT
public:
    using TAliasManagerObjectItem::TAliasManagerObjectItem;
    IAliasPictureItem* Picture() const { return FPicture; }
    void SetPicture(IAliasPictureItem* Value) { FPicture = Value; }
    void SaveSectionsToAlias(TAliasStringList& Strings) override;

private:
    IAliasPictureItem* FPicture = nullptr;
};

// A sound file played from StartPos to EndPos (seconds).
class TAliasManagerNormalAudio : public TAliasManagerObjectItem
{
    Q_OBJECT
public:
    using TAliasManagerObjectItem::TAliasManagerObjectItem;
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }
    double StartPos() const { return FStartPos; }
    void SetStartPos(double Value) { FStartPos = Value; }
    double EndPos() const { return FEndPos; }
    void SetEndPos(double Value) { FEndPos = Value; }
    double Volume() const { return FVolume; }
    void SetVolume(double Value) { FVolume = Value; }
    double Pan() const { return FPan; }
    void SetPan(double Value) { FPan = Value; }
    void SaveSectionsToAlias(TAliasStringList& Strings) override;

private:
    QString FFileName;
    double FStartPos = 0;
    double FEndPos = 0;
    double FVolume = 100;
    double FPan = 0;
};

// The dialogue text of one line, read by the dialogue display.
class TAliasManagerScriptSerifInput : public TAliasManagerObjectItem
{
    Q_OBJECT
    Q_PROPERTY(QString Serif MEMBER FSerif)
public:
    using TAliasManagerObjectItem::TAliasManagerObjectItem;
    const QString& Serif() const { return FSerif; }
    void SetSerif(const QString& Value) { FSerif = Value; }
    void SaveSectionsToAlias(TAliasStringList& Strings) override;

private:
    QString FSerif;
};

// A text object whose script shows the dialogue text of the input objects
// on layer LayerView.
class TAliasManagerScriptSerifOutput : public TAliasManagerObjectItem
{
    Q_OBJECT
    Q_PROPERTY(int LayerView MEMBER FLayerView)
public:
    using TAliasManagerObjectItem::TAliasManagerObjectItem;
    qint32 LayerView() const { return FLayerView; }
    void SetLayerView(qint32 Value) { FLayerView = Value; }
    // The one-line display script (line breaks as backslash and n).
    QString DisplayScript() const;
    void SaveSectionsToAlias(TAliasStringList& Strings) override;

private:
    qint32 FLayerView = 0;
};

// The song file and, when a lip-sync row is set, its track.
class TAliasManagerScriptSong : public TAliasManagerObjectItem
{
    Q_OBJECT
public:
    using TAliasManagerObjectItem::TAliasManagerObjectItem;
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }
    IAliasMusicLipSync* LipSync() const { return FLipSync; }
    void SetLipSync(IAliasMusicLipSync* Value) { FLipSync = Value; }
    void SaveSectionsToAlias(TAliasStringList& Strings) override;

private:
    QString FFileName;
    IAliasMusicLipSync* FLipSync = nullptr;
};

// A costume's layer-visibility string for the costume script.
class TAliasManagerScriptDress : public TAliasManagerObjectItem
{
    Q_OBJECT
public:
    using TAliasManagerObjectItem::TAliasManagerObjectItem;
    const QString& DressStr() const { return FDressStr; }
    void SetDressStr(const QString& Value) { FDressStr = Value; }
    void SaveSectionsToAlias(TAliasStringList& Strings) override;

private:
    QString FDressStr;
};

// Makes the face parts list a face object owns. The character module
// installs the maker of its own list at start-up; until then (and after its
// shut-down) a face object keeps the list text as it is given.
using TAliasFacePartsFactory = std::unique_ptr<IAliasFaceParts> (*)();
void SetAliasFacePartsFactory(TAliasFacePartsFactory Factory);

// The element/part pairs of one face for the face script.
class TAliasManagerScriptFace : public TAliasManagerObjectItem
{
    Q_OBJECT
    Q_PROPERTY(QString FaceStr READ FaceStr WRITE SetFaceStr)
public:
    // Creates the owned, empty face parts list.
    explicit TAliasManagerScriptFace(QObject* parent = nullptr);
    ~TAliasManagerScriptFace() override;
    IAliasFaceParts* Faces() const { return FFaces.get(); }
    // The pairs as list text; setting it reloads the pairs.
    QString FaceStr() const { return FFaces->FacePartsText(); }
    void SetFaceStr(const QString& Value) { FFaces->SetFacePartsText(Value); }
    void SaveSectionsToAlias(TAliasStringList& Strings) override;

private:
    std::unique_ptr<IAliasFaceParts> FFaces;
};

// A video file.
class TAliasManagerObjectVideoFile : public TAliasManagerObjectItem
{
    Q_OBJECT
public:
    using TAliasManagerObjectItem::TAliasManagerObjectItem;
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }
    void SaveSectionsToAlias(TAliasStringList& Strings) override;

private:
    QString FFileName;
};

// A virtual base video: the file does not exist, its name carries the
// picture size, length, rate and scale for the reader inside the host.
class TAliasManagerInputBase : public TAliasManagerObjectItem
{
    Q_OBJECT
public:
    using TAliasManagerObjectItem::TAliasManagerObjectItem;
    qint32 Width() const { return FWidth; }
    void SetWidth(qint32 Value) { FWidth = Value; }
    qint32 Height() const { return FHeight; }
    void SetHeight(qint32 Value) { FHeight = Value; }
    double MaxSec() const { return FMaxSec; }
    void SetMaxSec(double Value) { FMaxSec = Value; }
    qint32 Rate() const { return FRate; }
    void SetRate(qint32 Value) { FRate = Value; }
    qint32 Scale() const { return FScale; }
    void SetScale(qint32 Value) { FScale = Value; }
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value) { FCaption = Value; }
    // Caption (without folder and extension) ":" Width "_" Height "_" MaxSec
    // "_" Rate "_" Scale ".quillmarbase".
    QString FileName() const;
    void SaveSectionsToAlias(TAliasStringList& Strings) override;

private:
    qint32 FWidth = 0;
    qint32 FHeight = 0;
    double FMaxSec = 0;
    qint32 FRate = 0;
    qint32 FScale = 0;
    QString FCaption;
};

// A costume's PSD file shown as a video with the costume's placement, and
// the costume's filters.
class TAliasManagerObjectPsd : public TAliasManagerObjectItem
{
    Q_OBJECT
public:
    using TAliasManagerObjectItem::TAliasManagerObjectItem;
    IAliasPSDItem* PSDConfig() const { return FPSDConfig; }
    void SetPSDConfig(IAliasPSDItem* Value) { FPSDConfig = Value; }
    IAliasPSDElements* Elements() const { return FElements; }
    void SetElements(IAliasPSDElements* Value) { FElements = Value; }
    // The two own sections; then the costume's filters are appended (those
    // of an earlier write are replaced, so the text is the same each time).
    void SaveSectionsToAlias(TAliasStringList& Strings) override;

private:
    IAliasPSDItem* FPSDConfig = nullptr;
    IAliasPSDElements* FElements = nullptr;
    QList<TAliasManagerFilterItem*> FOwnFilters;
};

// MaxSec in the shortest general form: up to 15 significant digits, no
// trailing zeros, "." as the decimal separator (9999 -> "9999",
// 12.5 -> "12.5").
QString FormatAliasGeneralFloat(double Value);

// Filename without folder and extension.
QString AliasFileTitle(const QString& FileName);
