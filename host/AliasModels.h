#pragma once
// What the alias output reads of the tools' models. The costume settings of
// the character tool and the piano roll and lyric telop of the music tool
// live in libraries above this one; their classes implement these views, and
// the filter sections refer to them through these views only (never owning
// them).
#include <QString>

// The costume's object settings.
// Where and how an object is drawn: the items of its drawing section.
class IAliasPlacement
{
public:
    virtual ~IAliasPlacement() = default;
    virtual double X() const = 0;
    virtual double Y() const = 0;
    virtual double Z() const = 0;
    virtual double CenterX() const = 0;
    virtual double CenterY() const = 0;
    virtual double CenterZ() const = 0;
    virtual double RotateX() const = 0;
    virtual double RotateY() const = 0;
    virtual double RotateZ() const = 0;
    virtual double Scale() const = 0;
    virtual double AspectRatio() const = 0;
    virtual double Transparent() const = 0;
    virtual QString BlendMode() const = 0;
};

class IAliasPSDConfigBase : public IAliasPlacement
{
public:
    virtual QString PSDFile() const = 0;
    virtual double Volume() const = 0;
    // 0 none, 1 left-right, 2 top-bottom, 3 both.
    virtual qint32 Inversion() const = 0;
    // Above 0: the object carries the eye-blink, talk lip-sync, song
    // lip-sync and face filters.
    virtual qint32 EyeStyle() const = 0;
    virtual qint32 LipStyle() const = 0;
    virtual qint32 SongStyle() const = 0;
    virtual qint32 FaceStyle() const = 0;
};

class IAliasEyeSyncBlink
{
public:
    virtual ~IAliasEyeSyncBlink() = default;
    virtual double EyeInterval() const = 0;
    virtual double EyeSpeed() const = 0;
    virtual qint32 Eye0() const = 0;
    // Eye0 to Eye5 for the indexes 0 to 5, 0 for any other index.
    virtual qint32 GetEyes(int Index) const = 0;
};

class IAliasLipSyncTalk
{
public:
    virtual ~IAliasLipSyncTalk() = default;
    virtual qint32 Layer() const = 0;
    virtual double MouthSpeed() const = 0;
    virtual qint32 Mouth0() const = 0;
    // Mouth0 to Mouth5 for the indexes 0 to 5, 0 for any other index.
    virtual qint32 GetMouths(int Index) const = 0;
};

class IAliasLipSyncSong
{
public:
    virtual ~IAliasLipSyncSong() = default;
    virtual qint32 Layer() const = 0;
    virtual double MouthSpeed() const = 0;
    // MouthNon, MouthA, MouthI, MouthU, MouthE, MouthO, MouthN for the
    // indexes 0 to 6, 0 for any other index.
    virtual qint32 GetMouths(int Index) const = 0;
};

// The costume-layer setting.
class IAliasPSDDress
{
public:
    virtual ~IAliasPSDDress() = default;
    virtual QString LayerStr() const = 0;
};

// One part animation of a costume.
class IAliasPSDAnime
{
public:
    virtual ~IAliasPSDAnime() = default;
    virtual qsizetype PatternCount() const = 0;
    virtual double Interval() const = 0;
    virtual double Speed() const = 0;
    // "なし", "ループ", "ピンポン", "ランダム" for the styles 0 to 3, empty otherwise.
    virtual QString StyleStr() const = 0;
    // The pattern numbers in decimal joined by ",".
    virtual QString PatternStr() const = 0;
};

// The animations of a costume, in list order.
class IAliasPSDAnimeList
{
public:
    virtual ~IAliasPSDAnimeList() = default;
    virtual qsizetype AnimeCount() const = 0;
    // The animation at Index; an index outside the list raises the list's
    // range error.
    virtual IAliasPSDAnime* GetAnimes(qsizetype Index) const = 0;
};

// One costume with the settings it owns.
class IAliasPSDItem
{
public:
    virtual ~IAliasPSDItem() = default;
    virtual IAliasPSDConfigBase* Base() const = 0;
    virtual IAliasEyeSyncBlink* EyeSyncBlink() const = 0;
    virtual IAliasLipSyncTalk* LipSyncTalk() const = 0;
    virtual IAliasLipSyncSong* LipSyncSong() const = 0;
    virtual IAliasPSDDress* Dress() const = 0;
    virtual IAliasPSDAnimeList* Animes() const = 0;
};

class IAliasPianoRollConfig
{
public:
    virtual ~IAliasPianoRollConfig() = default;
    // The display scale.
    virtual double Scale() const = 0;
};

// The piano-roll model.
class IAliasPianoRoll
{
public:
    virtual ~IAliasPianoRoll() = default;
    // Its settings file.
    virtual QString PianoRollFileName() const = 0;
    virtual IAliasPianoRollConfig* Config() const = 0;
};

// The lyric-telop model.
class IAliasLyricTelop
{
public:
    virtual ~IAliasLyricTelop() = default;
    // Its settings file.
    virtual QString LyricTelopFileName() const = 0;
};

// One row of an explorer sound folder.
class IAliasSoundItem
{
public:
    virtual ~IAliasSoundItem() = default;
    // The sound file.
    virtual QString FileName() const = 0;
    virtual double Volume() const = 0;
    virtual double Pan() const = 0;
    virtual double PlaySpeed() const = 0;
    virtual qint32 PlayLoop() const = 0;
    virtual qint32 Track() const = 0;
    // 0 none, 1 fade in, 2 fade out, 3 both.
    virtual qint32 FadeMode() const = 0;
    // Seconds.
    virtual double FadeIn() const = 0;
    virtual double FadeOut() const = 0;
};

// One row of an explorer picture folder.
class IAliasPictureItem : public IAliasPlacement
{
public:
    // The picture file.
    virtual QString FileName() const = 0;
    virtual qint32 Group() const = 0;
};

// One lip-sync setting of a song: the song track it follows.
class IAliasMusicLipSync
{
public:
    virtual ~IAliasMusicLipSync() = default;
    virtual qint32 TrackIndex() const = 0;
};

// The element/part pairs of one face, carried as their list text.
class IAliasFaceParts
{
public:
    virtual ~IAliasFaceParts() = default;
    // The pairs as list text.
    virtual QString FacePartsText() const = 0;
    // Replaces the pairs by those of list text.
    virtual void SetFacePartsText(const QString& Text) = 0;
};

// The element groups of a PSD picture; the alias output reads their count.
class IAliasPSDElements
{
public:
    virtual ~IAliasPSDElements() = default;
    virtual qsizetype ElementCount() const = 0;
};

// The PSD picture of a costume.
class IAliasPSDImage
{
public:
    virtual ~IAliasPSDImage() = default;
    // Pixels.
    virtual qint32 Width() const = 0;
    virtual qint32 Height() const = 0;
    virtual IAliasPSDElements* Elements() const = 0;
};
