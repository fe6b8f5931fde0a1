#pragma once
// The file rows of the explorer: one settings object per file of a folder,
// kept in the folder's list file so that each file keeps its own settings
// (the volume of a sound, the placement of a picture) from run to run.
#include "host/AliasModels.h"
#include "persistence/RTTIPersistent.h"
#include "persistence/RTTIPersistentIniList.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <climits>
#include <vector>

// The base of every row: the file's full path and the row's caption.
class TExplorerFileItem : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(QString FileName MEMBER FFileName)
    Q_PROPERTY(QString Name MEMBER FName)
public:
    explicit TExplorerFileItem(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    // True when a value of the row differs from what the row class gives a
    // new row (the file and the name aside): a setting the user made.
    virtual bool HasOwnValues() const { return false; }

    QString FFileName;
    QString FName;
    // Where the row's file stood in the folder's listing, in the order new
    // rows are appended, when the folder was last shown; -1 for a row that
    // did not come from a listing. Not stored.
    int FListRank = -1;
};

// A row of a plain folder: nothing beyond the file and its caption.
class TExplorerFileNormalItem : public TExplorerFileItem
{
    Q_OBJECT
public:
    explicit TExplorerFileNormalItem(QObject* parent = nullptr) : TExplorerFileItem(parent) {}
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

    bool HasOwnValues() const override;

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

    bool HasOwnValues() const override;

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

// A row of a folder of saved objects: the sound row's values, kept in the
// list file for the row.
class TExplorerFileAliasItem : public TExplorerFileItem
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
    explicit TExplorerFileAliasItem(QObject* parent = nullptr) : TExplorerFileItem(parent) {}

    bool HasOwnValues() const override;

    double FVolume = 100;
    double FPan = 0;
    double FPlaySpeed = 100;
    qint32 FPlayLoop = 0;
    qint32 FTrack = 0;
    qint32 FFadeMode = 0;
    double FFadeIn = 2;
    double FFadeOut = 2;
};

// The last part of a path once one trailing "/" is removed ("/" gives "").
QString ExplorerLastPathPart(const QString& Path);
// The name a row gets from its file: the last part of the path without its
// extension (from the last dot on), so a name whose only dot is its first
// character becomes empty.
QString ExplorerRowNameOf(const QString& Path);

// A folder of at most this many entries is short: its list file holds every
// row, and its view is filled at once.
constexpr int ExplorerShortFolderEntries = 1000;

// The rows of one folder, in the order of its list view. Every name offered
// is taken, whatever its kind.
template <class T>
class TExplorerFileList : public TRTTIPersistentIniList<T>
{
    static_assert(std::is_base_of_v<TExplorerFileItem, T>, "rows derive from TExplorerFileItem");

public:
    // Brings the rows in line with a folder listing (full paths): rows whose
    // file is not listed go, in their order the others stay, and each listed
    // path without a row gets a new row at the end. Rows are found through a
    // hash of their paths, so a large folder costs one pass. Every row
    // learns where its file stands in the listing (FListRank).
    void AddFiles(const QStringList& FileNames)
    {
        QHash<QString, int> listed;
        listed.reserve(FileNames.size());
        for (int i = 0; i < FileNames.size(); ++i)
            listed.insert(FileNames[i], i);
        std::vector<T*> kept;
        std::vector<T*> gone;
        kept.reserve(size_t(this->Count()));
        for (T* row : *this) {
            const auto it = listed.constFind(row->FFileName);
            row->FListRank = it == listed.cend() ? -1 : it.value();
            (it != listed.cend() ? kept : gone).push_back(row);
        }
        if (!gone.empty()) {
            // Take the rows out without freeing them, put the kept ones back
            // in their order, then free the others.
            this->SetOwnsObjects(false);
            this->Clear();
            this->SetOwnsObjects(true);
            for (T* row : kept)
                this->Add(row);
            for (T* row : gone)
                delete row;
        }
        QSet<QString> present;
        present.reserve(this->Count() + FileNames.size());
        for (T* row : *this)
            present.insert(row->FFileName);
        for (int i = 0; i < FileNames.size(); ++i) {
            const QString& path = FileNames[i];
            if (present.contains(path))
                continue;
            T* row = this->AddNew();
            row->FFileName = path;
            row->FName = ExplorerRowNameOf(path);
            row->FListRank = i;
            present.insert(path);
        }
    }

    // The list file of a short folder holds every row. That of a longer one
    // holds the rows up to the last one that carries something of the
    // user's: a setting, a name of its own, a place the user gave it or a
    // place at the top for a file that arrived while shown. The rows after
    // it stand as a show appends new rows (listing order, the values a new
    // row gets), so the next show makes them again, and a folder of many
    // files nobody touched costs the data folder next to nothing.
    int StoredCount() const override
    {
        if (this->Count() <= ExplorerShortFolderEntries)
            return this->Count();
        int next = INT_MAX;
        for (int i = this->Count() - 1; i >= 0; --i) {
            const T* row = this->Items(i);
            if (row->FListRank < 0 || row->FListRank >= next || row->HasOwnValues() ||
                row->FName != ExplorerRowNameOf(row->FFileName))
                return i + 1;
            next = row->FListRank;
        }
        return 0;
    }

    // The index of the last row whose FileName equals FileName exactly; -1
    // when none.
    int IndexOfFileName(const QString& FileName) const
    {
        for (int i = this->Count() - 1; i >= 0; --i)
            if (this->Items(i)->FFileName == FileName)
                return i;
        return -1;
    }

    // The row at Index; an index out of range raises the list's range error.
    T* Files(int Index) const { return this->Items(Index); }
};

class TExplorerFileNormalList : public TExplorerFileList<TExplorerFileNormalItem>
{
};

class TExplorerFileSoundList : public TExplorerFileList<TExplorerFileSoundItem>
{
};

class TExplorerFilePictureList : public TExplorerFileList<TExplorerFilePicturelItem>
{
};

class TExplorerFileAliasList : public TExplorerFileList<TExplorerFileAliasItem>
{
};
