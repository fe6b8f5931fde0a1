#pragma once
// The faces of one character: each face chooses a part for some of the
// picture's elements. Kept as list text in the character's face file.
#include "character/ListViewFaceParts.h"
#include "controls/ThumbnailScaleItem.h"
#include "persistence/MergedIniList.h"

#include <memory>

// The name of a face made new, and of a face whose parts give it none.
inline const QString NewFaceCaption = QStringLiteral("新しい表情");

class TCharaFaceItem : public ThumbnailScaleItem
{
    Q_OBJECT
    // The pairs as list text; writing it replaces them.
    Q_PROPERTY(QString FaceStr READ FaceStr WRITE SetFaceStr)
public:
    // Named NewFaceCaption, without pairs.
    explicit TCharaFaceItem(QObject* parent = nullptr);
    ~TCharaFaceItem() override;

    TListViewFaceParts* Faces() const { return FFaces.get(); }
    QString FaceStr() const { return FFaces->FacePartsText(); }
    void SetFaceStr(const QString& Value) { FFaces->SetFacePartsText(Value); }

private:
    std::unique_ptr<TListViewFaceParts> FFaces;
};

// Saved merged with what another program saved (persistence/MergedIniList.h).
// A face has no key of its own (names repeat): it is known by its whole text.
class TCharaFaceList : public TMergedIniList<TCharaFaceItem>
{
public:
    // The face at Index; an index outside the list raises the list's range
    // error.
    TCharaFaceItem* Faces(int Index) const { return Items(Index); }
};
