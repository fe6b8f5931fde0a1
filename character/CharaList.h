#pragma once
// The characters the character tool knows: each is one PSD file. What the
// tool keeps about a character lives in files named after the PSD file's
// base name ("<base>.Ini") in the data-folder folders "Chara" (costumes),
// "Face" (faces), "Element" (elements) and "Dress" (only ever deleted), so
// characters whose files share a base name share them.
#include "controls/ThumbnailScaleItem.h"
#include "persistence/MergedIniList.h"

class TCharaFaceList;
class TCharaPSDList;
class TPSDElementList;
class TPSDImageAviUtl2;

class TCharaItem : public ThumbnailScaleItem
{
    Q_OBJECT
public:
    explicit TCharaItem(QObject* parent = nullptr) : ThumbnailScaleItem(parent) {}

    // The file name of FileName without its last extension ("Alice.winter"
    // for "Alice.winter.psd"); empty for an empty FileName.
    QString BaseName() const;
    // The character's file "<base>.Ini" in the data-folder folder Folder.
    QString CharaFilePath(const QString& Folder) const;
    // The files the character's lists are read from and saved to.
    QString CostumeFilePath() const { return CharaFilePath(QStringLiteral("Chara")); }
    QString FaceFilePath() const { return CharaFilePath(QStringLiteral("Face")); }
    QString ElementFilePath() const { return CharaFilePath(QStringLiteral("Element")); }
    // Every file of the character's own (costumes, faces, dress, elements).
    QStringList FileDataPaths() const;

    // Empties CharaPSDs and loads it from the costume file when there is one.
    void LoadCharaPSD(TCharaPSDList* CharaPSDs) const;
    // Empties Faces and loads it from the face file when there is one.
    void LoadCharaFace(TCharaFaceList* Faces) const;
    // Empties Elements and loads it from the element file when there is one.
    // When it comes out empty and PsdImage holds this character's own file
    // (loaded without error), it takes a copy of the picture's elements and
    // answers true: the caller saves them as it saves any change (through
    // the owed saves, compared with what stands at the file). A picture of
    // another file is never copied. False when nothing is to be saved,
    // also for elements taken while a file that could not be read stands
    // at the element file's name and could not be kept aside.
    bool LoadCharaElements(TPSDElementList* Elements, TPSDImageAviUtl2* PsdImage) const;
    // Deletes the costume, face, dress and element files, each when present.
    void DeleteFileData() const;
};

// Two programs may add characters at once: the list is saved merged, a
// character known by its PSD file (persistence/MergedIniList.h).
class TCharaList : public TMergedIniList<TCharaItem>
{
public:
    // The character at Index; an index outside the list raises the list's
    // range error.
    TCharaItem* PSDs(int Index) const { return Items(Index); }
    // The last character whose FileName equals FileName exactly; -1 when none.
    int IndexOfFileName(const QString& FileName) const;

protected:
    QString MergeKey(const TCharaItem* Item) const override { return Item->FileName(); }
};
