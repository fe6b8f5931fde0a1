#include "character/CharaListView.h"

#include "host/AviUtl2Plugin.h"

#include <QFileInfo>

TCharaListView::TCharaListView(QWidget* AOwner) : TPSDEditableListView(AOwner, QStringLiteral("CharaPSD/Cache"))
{
    AddItemShortcuts();
}

void TCharaListView::ShowList(const QString& PSDFileName, TCharaPSDList* CharaPSDs)
{
    if (QFileInfo(PSDFileName).isFile())
        Guard("ShowList", [&] { ViewPicture()->LoadFromFile(PSDFileName); });
    FCharaPSDs = CharaPSDs;
    Fill(CharaPSDs);
}

QString TCharaListView::RowText(int Index) const
{
    const ThumbnailScaleItem* item = ModelItem(Index);
    if (!item)
        return QString();
    return item->Name().isEmpty() ? NewCostumeCaption : item->Name();
}

void TCharaListView::DoGetDisplayText(int Index, int Column, QString& Text)
{
    if (Column == 0 && ModelItem(Index))
        Text = RowText(Index);
    TPSDEditableListView::DoGetDisplayText(Index, Column, Text);
}

QString TCharaListView::PrepareKey(int Index)
{
    const QString layers = FCharaPSDs->PSDs(Index)->Dress()->LayerStr();
    ViewPicture()->SetLayerVisibleString(layers);
    return ViewPicture()->FileName() + layers;
}

bool TCharaListView::ShortcutsActive() const
{
    return GAviUtl2Plugin;
}
