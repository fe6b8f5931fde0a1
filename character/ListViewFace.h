#pragma once
// TListViewFace: the faces of the open character as thumbnails, each drawn
// with the character's picture in the file's visibility with the face's
// parts switched on. Its shortcuts always act, F2 renames.
#include "character/CharaFaceList.h"
#include "character/PSDThumbnailListView.h"

class TListViewFace : public TPSDEditableListView<TCharaFaceItem>
{
public:
    explicit TListViewFace(QWidget* AOwner = nullptr);

    TCharaFaceList* Faces() const { return FFaces; }
    // Ends a crop edit and shows one row per face, drawn from PSDFileName
    // when it exists (read when a row first needs it).
    void ShowList(const QString& PSDFileName, TCharaFaceList* Faces);
    // Saves the face file; a failure stays owed and is shown once.
    void Save() override;

protected:
    // The face's full name.
    void DoGetDisplayText(int Index, int Column, QString& Text) override;
    // The picture file name followed by the picture's layer string once the
    // face is applied (the file's visibility, then the face's pairs).
    QString PrepareKey(int Index) override;
    // The file's visibility with the face's pairs switched on.
    TPSDImageView RowView(int Index) override;

private:
    TCharaFaceList* FFaces = nullptr;
};
