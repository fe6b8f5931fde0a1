#include "character/CharaFaceList.h"

TCharaFaceItem::TCharaFaceItem(QObject* parent)
    : ThumbnailScaleItem(parent), FFaces(std::make_unique<TListViewFaceParts>())
{
    FName = QStringLiteral("新しい表情");
}

TCharaFaceItem::~TCharaFaceItem() = default;
