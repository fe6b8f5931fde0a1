#pragma once
// The row sub-page of the lyric-telop page: the document's row settings in a
// list, the selected one in a settings grid, and the sample line in a
// preview window.
#include "music/FrameMusicLyricTelopListPage.h"
#include "music/render/MusicLyricTelopConfig.h"

class TFrameMusicLyricTelopRow : public TFrameMusicLyricTelopListPage
{
    Q_OBJECT
public:
    explicit TFrameMusicLyricTelopRow(QWidget* AOwner = nullptr);
    ~TFrameMusicLyricTelopRow() override;

    // Remembers both lists (not owned) and shows the row settings: an empty
    // list first gets one item "標準", and a first row without a caption
    // is named "標準". The first item is shown in the grid, selected.
    void ShowRows(TMusicLyricTelopConfigStyleList* AStyles, TMusicLyricTelopConfigRowList* ARows);

    TListBoxRTTIEditColor<TMusicLyricTelopConfigRow>* FListBox;
};
