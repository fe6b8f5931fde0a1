/*
 * Sets up the style sub-page: the list box edits TMusicLyricTelopConfigStyle items, and kStyleRows
 * names the grid rows that show the selected style's fields. ShowStyles hands both lists and these
 * rows to the list-page base first, then adds a default style when needed, lists the styles and
 * shows the first one.
 */
#include "music/FrameMusicLyricTelopStyle.h"

#include "controls/ListViewEditPlugin.h"

namespace {

// The font face is chosen on the sync page; it has no row here.
const TLyricTelopGridRow kStyleRows[] = {
    {"Caption", "名称", nullptr, &GEditIdEdit2},
    {"ColorAfter", "文字色", "文字の色を設定", &GEditIdComboBoxColor},
    {"ColorBefore", WipeColorCaption, WipeColorHint, &GEditIdComboBoxColor},
    {"SizeLyric", "歌詞サイズ", nullptr, &GEditIdEdit2},
    {"SizeRubi", "ルビサイズ", nullptr, &GEditIdEdit2},
};

} // namespace

TFrameMusicLyricTelopStyle::TFrameMusicLyricTelopStyle(QWidget* AOwner) : TFrameMusicLyricTelopListPage(AOwner)
{
    FListBox = new TListBoxRTTIEditColor<TMusicLyricTelopConfigStyle>(this);
    FListBox->setObjectName(QStringLiteral("ListBox"));
    PlaceListBox(FListBox);
}

TFrameMusicLyricTelopStyle::~TFrameMusicLyricTelopStyle() = default;

void TFrameMusicLyricTelopStyle::ShowStyles(TMusicLyricTelopConfigStyleList* AStyles,
                                            TMusicLyricTelopConfigRowList* ARows)
{
    // The styles are handed over before a default is added. A null AStyles also goes through, and
    // it gets no default item.
    SetLists(AStyles, ARows, kStyleRows, int(std::size(kStyleRows)));
    if (AStyles && AStyles->IsEmpty())
        AStyles->AddNew()->SetCaption(QStringLiteral("標準"));
    FListBox->ShowList(AStyles);
    ShowFirstItem();
}
