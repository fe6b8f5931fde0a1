/*
 * Lists the open character's costumes as thumbnails. ShowList records the picture file and the
 * costume list and fills one row per costume. PrepareKey and RowView both build a row from the
 * costume's Dress layer string and from RowFlip, so a key and its drawing always agree on layers
 * and mirroring. Save goes through SaveOrOwe. PrepareKey, RowView and RowFlip use FCharaPSDs
 * without a null check, so ShowList must run before any row is prepared.
 */
#include "character/CharaListView.h"

#include "controls/OwedSaves.h"
#include "host/AviUtl2Plugin.h"


TCharaListView::TCharaListView(QWidget* AOwner) : TPSDEditableListView(AOwner, QStringLiteral("CharaPSD/Cache"))
{
    AddItemShortcuts();
}

void TCharaListView::ShowList(const QString& PSDFileName, TCharaPSDList* CharaPSDs)
{
    SetPictureFile(PSDFileName);
    FCharaPSDs = CharaPSDs;
    Fill(CharaPSDs);
}

void TCharaListView::Save()
{
    if (FCharaPSDs)
        SaveOrOwe(this, FCharaPSDs->FileName(), *FCharaPSDs);
}

QString TCharaListView::RowText(int Index) const
{
    const ThumbnailScaleItem* item = ModelItem(Index);
    if (!item)
        return QString();
    // A costume with an empty name is shown as NewCostumeCaption, so its row is never blank.
    return item->Name().isEmpty() ? NewCostumeCaption : item->Name();
}

void TCharaListView::DoGetDisplayText(int Index, int Column, QString& Text)
{
    // The full name is set before the base handler runs, so the base receives that name in Text.
    if (Column == 0 && ModelItem(Index))
        Text = RowText(Index);
    TPSDEditableListView::DoGetDisplayText(Index, Column, Text);
}

QString TCharaListView::PrepareKey(int Index)
{
    const TCharaPSDItem* costume = FCharaPSDs->PSDs(Index);
    const QString layers = costume->Dress()->LayerStr();
    const qint32 flip = RowFlip(Index);
    // A mirrored costume shows another picture than an unmirrored one with
    // the same layers; unmirrored ones keep the keys they always had.
    const QString key = PictureFile() + layers;
    // For example, flip 2 gives PictureFile() + layers + "|F2", while flip 0 gives the key with no
    // suffix.
    return flip == 0 ? key : key + QStringLiteral("|F%1").arg(flip);
}

TPSDImageView TCharaListView::RowView(int Index)
{
    // From the picture as read, whatever costume the window shows in it.
    const TPSDImageAviUtl2* picture = ViewPicture();
    TPSDImageView view = picture->LayerStringView(picture->LoadedView(), FCharaPSDs->PSDs(Index)->Dress()->LayerStr());
    view.FlipMode = RowFlip(Index);
    return view;
}

qint32 TCharaListView::RowFlip(int Index) const
{
    const qint32 flip = FCharaPSDs->PSDs(Index)->Base()->Inversion();
    // Any Inversion outside 1 to 3, such as 5 or -1, counts as 0, so the row is drawn and keyed
    // unmirrored.
    return flip >= 1 && flip <= 3 ? flip : 0;
}

bool TCharaListView::ShortcutsActive() const
{
    // Only a non-null GAviUtl2Plugin turns the shortcuts on.
    return GAviUtl2Plugin;
}
