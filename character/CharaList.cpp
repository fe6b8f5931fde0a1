#include "character/CharaList.h"

#include "character/CharaFaceList.h"
#include "character/CharaPSDList.h"
#include "character/PSDImageAviUtl2.h"
#include "persistence/AppFolder.h"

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

void TCharaItem::LoadCharaElements(TPSDElementList* Elements, TPSDImageAviUtl2* PsdImage) const
{
    Elements->Clear();
    Elements->SetFileName(ElementFilePath());
    Elements->LoadFromFile();
    if (Elements->Count() > 0 || !PsdImage)
        return;
    // Only the picture of this very file may stand for its elements: the
    // picture shown may still be another character's, or a failed load.
    if (PsdImage->FileName() != FFileName || !PsdImage->LoadError().isEmpty())
        return;
    Elements->Assign(PsdImage->Elements());
    Elements->SaveToFile();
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
