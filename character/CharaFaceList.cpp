/*
 * Builds a face item named NewFaceCaption that owns a new parts list.
 */
#include "character/CharaFaceList.h"

TCharaFaceItem::TCharaFaceItem(QObject* parent)
    : ThumbnailScaleItem(parent), FFaces(std::make_unique<TListViewFaceParts>())
{
    FName = NewFaceCaption;
}

TCharaFaceItem::~TCharaFaceItem() = default;
