/*
 * Holds one face's element/part pairs. The pairs pass through the alias interface as text, and
 * they are applied in list order either to a picture itself or to a separate view of it.
 */
#include "character/ListViewFaceParts.h"

#include "character/PSDImageAviUtl2.h"

QString TListViewFaceParts::FacePartsText() const
{
    // Writing the list text changes nothing in the list.
    return const_cast<TListViewFaceParts*>(this)->SerializeToText();
}

std::unique_ptr<IAliasFaceParts> NewAliasFaceParts()
{
    // The list is handed out as its alias interface.
    return std::make_unique<TListViewFaceParts>();
}

int TListViewFaceParts::IndexOfElement(const QString& AElement) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->FElement.compare(AElement, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TListViewFaceParts::ElementToPSD(TPSDImageAviUtl2* PSD) const
{
    if (PSD)
        PSD->SetView(ElementView(*PSD, PSD->View()));
}

TPSDImageView TListViewFaceParts::ElementView(const TPSDImageAviUtl2& PSD, TPSDImageView View) const
{
    // View is taken by value and passed through each PartView in turn, so the caller's view stays
    // unchanged.
    for (const TListViewFacePart* pair : *this)
        if (!pair->FPart.isEmpty())
            View = PSD.PartView(std::move(View), pair->FElement, pair->FPart);
    return View;
}
