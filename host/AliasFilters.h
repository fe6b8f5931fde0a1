#pragma once
// The filter sections that the system's own effects inside the host read:
// PSD view, eye blink, talk and song lip-sync, face, part animation, piano
// roll and lyric telop. Each refers to the model it reads (never owning it)
// and writes one section when its object is written. A filter whose model
// was never set writes its section header and effect name only.
#include "host/AliasModels.h"
#include "host/AliasObject.h"

#include <array>

// Five eye or mouth states: closed, almost closed, half open, almost open,
// open; 0 is an empty state.
using TAliasStates = std::array<qint32, 5>;

// Fills the empty states of a set that has some set and some empty: each
// empty state takes the value of its nearest set neighbour, spreading one
// slot per pass (downward, then upward) until nothing changes. A set with no
// empty state, or with nothing set, stays as it is.
void FillEmptyStates(TAliasStates& States);

class TAliasManagerFilterPsd : public TAliasManagerFilterItem
{
    Q_OBJECT
public:
    using TAliasManagerFilterItem::TAliasManagerFilterItem;
    IAliasPSDItem* PSDConfig() const { return FPSDConfig; }
    void SetPSDConfig(IAliasPSDItem* Value) { FPSDConfig = Value; }
    const QString& PSDFileName() const { return FPSDFileName; }
    void SetPSDFileName(const QString& Value) { FPSDFileName = Value; }
    void SaveToAlias(TAliasStringList& Strings) override;

    // The "反転" values for the inversions 0 to 3; any other inversion (a
    // damaged file) writes the first.
    static QString InversionName(qint32 Inversion);

private:
    IAliasPSDItem* FPSDConfig = nullptr;
    QString FPSDFileName;
};

class TAliasManagerFilterEyeSyncBlink : public TAliasManagerFilterItem
{
    Q_OBJECT
public:
    using TAliasManagerFilterItem::TAliasManagerFilterItem;
    IAliasEyeSyncBlink* EyeSyncBlink() const { return FEyeSyncBlink; }
    void SetEyeSyncBlink(IAliasEyeSyncBlink* Value) { FEyeSyncBlink = Value; }
    void SaveToAlias(TAliasStringList& Strings) override;

private:
    IAliasEyeSyncBlink* FEyeSyncBlink = nullptr;
};

class TAliasManagerFilterLipSyncTalk : public TAliasManagerFilterItem
{
    Q_OBJECT
public:
    using TAliasManagerFilterItem::TAliasManagerFilterItem;
    IAliasLipSyncTalk* LipSyncTalk() const { return FLipSyncTalk; }
    void SetLipSyncTalk(IAliasLipSyncTalk* Value) { FLipSyncTalk = Value; }
    void SaveToAlias(TAliasStringList& Strings) override;

private:
    IAliasLipSyncTalk* FLipSyncTalk = nullptr;
};

class TAliasManagerFilterLipSyncSong : public TAliasManagerFilterItem
{
    Q_OBJECT
public:
    using TAliasManagerFilterItem::TAliasManagerFilterItem;
    IAliasLipSyncSong* LipSyncSong() const { return FLipSyncSong; }
    void SetLipSyncSong(IAliasLipSyncSong* Value) { FLipSyncSong = Value; }
    void SaveToAlias(TAliasStringList& Strings) override;

private:
    IAliasLipSyncSong* FLipSyncSong = nullptr;
};

// The face section carries no data of its own: the face effect reads the
// face that the object's script sets.
class TAliasManagerFilterFace : public TAliasManagerFilterItem
{
    Q_OBJECT
public:
    using TAliasManagerFilterItem::TAliasManagerFilterItem;
    void SaveToAlias(TAliasStringList& Strings) override;
};

class TAliasManagerFilterPSDAnime : public TAliasManagerFilterItem
{
    Q_OBJECT
public:
    using TAliasManagerFilterItem::TAliasManagerFilterItem;
    IAliasPSDItem* PSD() const { return FPSD; }
    void SetPSD(IAliasPSDItem* Value) { FPSD = Value; }
    IAliasPSDAnime* Anime() const { return FAnime; }
    void SetAnime(IAliasPSDAnime* Value) { FAnime = Value; }
    void SaveToAlias(TAliasStringList& Strings) override;

private:
    IAliasPSDItem* FPSD = nullptr;
    IAliasPSDAnime* FAnime = nullptr;
};

class TAliasManagerFilterPianoRoll : public TAliasManagerFilterItem
{
    Q_OBJECT
public:
    using TAliasManagerFilterItem::TAliasManagerFilterItem;
    IAliasPianoRoll* PianoRoll() const { return FPianoRoll; }
    void SetPianoRoll(IAliasPianoRoll* Value) { FPianoRoll = Value; }
    void SaveToAlias(TAliasStringList& Strings) override;

private:
    IAliasPianoRoll* FPianoRoll = nullptr;
};

class TAliasManagerFilterLyricTelop : public TAliasManagerFilterItem
{
    Q_OBJECT
public:
    using TAliasManagerFilterItem::TAliasManagerFilterItem;
    IAliasLyricTelop* LyricTelop() const { return FLyricTelop; }
    void SetLyricTelop(IAliasLyricTelop* Value) { FLyricTelop = Value; }
    const QString& MusicFileName() const { return FMusicFileName; }
    void SetMusicFileName(const QString& Value) { FMusicFileName = Value; }
    void SaveToAlias(TAliasStringList& Strings) override;

private:
    IAliasLyricTelop* FLyricTelop = nullptr;
    QString FMusicFileName;
};
