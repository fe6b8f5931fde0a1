#pragma once
// The style sub-page of the lyric-telop page: the document's text styles in a
// list, the selected one in a settings grid, and the sample line in a
// preview window.
#include "music/FrameMusicLyricTelopListPage.h"
#include "music/render/MusicLyricTelopConfig.h"

class TFrameMusicLyricTelopStyle : public TFrameMusicLyricTelopListPage
{
    Q_OBJECT
public:
    explicit TFrameMusicLyricTelopStyle(QWidget* AOwner = nullptr);
    ~TFrameMusicLyricTelopStyle() override;

    // Remembers both lists (not owned) and shows the text styles: an empty
    // list first gets one item "標準". The first item is shown in the grid,
    // selected.
    void ShowStyles(TMusicLyricTelopConfigStyleList* AStyles, TMusicLyricTelopConfigRowList* ARows);

    TListBoxRTTIEditColor<TMusicLyricTelopConfigStyle>* FListBox;
};
