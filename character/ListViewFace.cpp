/*
 * Shows a character's faces as thumbnail rows. ShowList sets the picture file and the face list,
 * then fills the rows. Each row's cache key comes from PrepareKey and its picture from RowView,
 * which both apply the face's pairs to the file's visibility. Save writes the face list back to
 * its file.
 */
#include "character/ListViewFace.h"

#include "controls/OwedSaves.h"
#include "platform/KeyCodes.h"


TListViewFace::TListViewFace(QWidget* AOwner) : TPSDEditableListView(AOwner, QStringLiteral("Face/Cache"))
{
    FClearSelectionOnMove = false;
    AddItemShortcuts();
    // vkF1 + 1 is the key code after F1, the F2 that renames.
    FShortcuts->Add(platform::vkF1 + 1, Qt::NoModifier, [this] { ItemEditName(); });
}

void TListViewFace::ShowList(const QString& PSDFileName, TCharaFaceList* Faces)
{
    EndEditThumbnail();
    SetPictureFile(PSDFileName);
    FFaces = Faces;
    Fill(Faces);
}

void TListViewFace::Save()
{
    if (FFaces)
        SaveOrOwe(this, FFaces->Filename(), *FFaces);
}

void TListViewFace::DoGetDisplayText(int Index, int Column, QString& Text)
{
    if (Column == 0 && ModelItem(Index))
        Text = ModelItem(Index)->Name();
    // The base class runs after the name is set, so it sees the face name as the text.
    TPSDEditableListView::DoGetDisplayText(Index, Column, Text);
}

QString TListViewFace::PrepareKey(int Index)
{
    // A face's key names the layers its elements switch on: the picture's.
    EnsurePicture();
    // The picture is used without a null check, so EnsurePicture runs first.
    const TPSDImageAviUtl2* picture = ViewPicture();
    return picture->FileName() + picture->LayerVisibleString(RowView(Index));
}

TPSDImageView TListViewFace::RowView(int Index)
{
    const TPSDImageAviUtl2* picture = ViewPicture();
    return FFaces->Faces(Index)->Faces()->ElementView(*picture, picture->FileView(picture->LoadedView()));
}
