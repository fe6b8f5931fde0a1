#pragma once
// TListBoxEditPart<T>: the striped list box of the parts of one element. In
// front of each part's caption it shows which eye state, talking mouth and
// sung vowel of the costume use that part: the talk icon is drawn over the
// eye icon in the row's first square, the song icon in the second, and the
// caption starts after them.
#include "character/CharaPSDItem.h"
#include "controls/ImageList.h"
#include "controls/ListBoxRTTIEdit.h"

class TPSDElementPart;

// The slot that shows part number N: the first of Eye0..Eye5, of the talk
// Mouth0..Mouth5, of the song MouthNon..MouthN that holds N; -1 when none
// does, without a costume, or for N = 0 (the number of an empty slot, never
// a part's).
int PartEyeIconIndex(const TCharaPSDItem* Config, qint32 N);
int PartTalkIconIndex(const TCharaPSDItem* Config, qint32 N);
int PartSongIconIndex(const TCharaPSDItem* Config, qint32 N);

// Draws picture Index of List stretched into Square, on Background first
// (a transparent colour leaves the row showing through); an index outside
// the list draws nothing.
void DrawPartIcon(QPainter* Canvas, const TImageList* List, int Index, const QRect& Square, const QColor& Background);

// Paints one row of a part list box: the striped background, then (for a
// row that carries a part) the three icons and the caption from x = 2h.
// With the row selected or focused the eye and talk icons stand on white.
void DrawEditPartRow(QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState State, const QString& Caption,
                     const TPSDElementPart* Part, const TCharaPSDItem* Config, const TImageList* Eye,
                     const TImageList* Talk, const TImageList* Song);

template <class T>
class TListBoxEditPart : public TListBoxRTTIEditColor<T>
{
public:
    explicit TListBoxEditPart(QWidget* AOwner = nullptr) : TListBoxRTTIEditColor<T>(AOwner) {}

    // The costume whose assignments the icons show (not owned).
    TCharaPSDItem* FConfig = nullptr;
    // The icon lists of the owning frame (not owned).
    TImageList* FImageListEye = nullptr;
    TImageList* FImageListTalk = nullptr;
    TImageList* FImageListSong = nullptr;

protected:
    void DrawItem(QPainter* Canvas, int Index, const QRect& Rect, TOwnerDrawState State) override
    {
        DrawEditPartRow(Canvas, Index, Rect, State, this->ItemText(Index), qobject_cast<T*>(this->Objects(Index)),
                        FConfig, FImageListEye, FImageListTalk, FImageListSong);
    }
};
