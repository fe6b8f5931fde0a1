#include "character/CharaList.h"

#include "character/CharaFaceList.h"
#include "character/CharaPSDList.h"
#include "character/PSDImageAviUtl2.h"
#include "persistence/AppFolder.h"
#include "persistence/UnreadableFile.h"

#include <QFile>
#include <QFileInfo>

QString TCharaItem::BaseName() const
{
    return FFileName.isEmpty() ? QString() : QFileInfo(FFileName).completeBaseName();
}

QString TCharaItem::CharaFilePath(const QString& Folder) const
{
    // The name always ends in ".Ini" and QFileInfo gives no separator, so it
    // is one plain name inside the folder, whatever the stored path holds.
    return GetAppFilePath(Folder, BaseName() + QStringLiteral(".Ini"));
}

void TCharaItem::LoadCharaPSD(TCharaPSDList* CharaPSDs) const
{
    CharaPSDs->Clear();
    CharaPSDs->SetFileName(CostumeFilePath());
    CharaPSDs->LoadFromFile();
}

void TCharaItem::LoadCharaFace(TCharaFaceList* Faces) const
{
    Faces->Clear();
    Faces->SetFilename(FaceFilePath());
    if (QFileInfo::exists(Faces->Filename()))
        Faces->LoadFromFile();
}

bool TCharaItem::LoadCharaElements(TPSDElementList* Elements, TPSDImageAviUtl2* PsdImage) const
{
    Elements->Clear();
    Elements->SetFileName(ElementFilePath());
    Elements->LoadFromFile();
    if (Elements->Count() > 0 || !PsdImage)
        return false;
    // Only the picture of this very file may stand for its elements: the
    // picture shown may still be another character's, or a failed load.
    if (PsdImage->FileName() != FFileName || !PsdImage->LoadError().isEmpty())
        return false;
    Elements->Assign(PsdImage->Elements());
    // Saved by the caller as any change is, compared with what stands
    // there; not over a file that could not be read and stays where it is
    // (the user was told that nothing is saved there).
    return !SaveOverUnreadableRefused(Elements->FileName());
}

QStringList TCharaItem::FileDataPaths() const
{
    return {CostumeFilePath(), FaceFilePath(), CharaFilePath(QStringLiteral("Dress")), ElementFilePath()};
}

void TCharaItem::DeleteFileData() const
{
    for (const QString& path : FileDataPaths()) {
        if (!path.isEmpty() && QFileInfo::exists(path))
            QFile::remove(path);
    }
}

int TCharaList::IndexOfFileName(const QString& FileName) const
{
    int found = -1;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->FileName() == FileName)
            found = i;
    return found;
}
