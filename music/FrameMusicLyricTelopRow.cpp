/*
 * The row sub-page: the shared list page with a list of row settings and a grid whose rows come
 * from kRowRows. ShowRows hands both lists to the base, makes sure a first row named "標準" exists
 * and shows it.
 */
#include "music/FrameMusicLyricTelopRow.h"

#include "controls/ListViewEditPlugin.h"

namespace {

// Caption names the row in the list; only the two offsets carry a hint.
const TLyricTelopGridRow kRowRows[] = {
    {"Caption", "名称", nullptr, &GEditIdEdit2},
    {"RowHeight", "行高さ", nullptr, &GEditIdEdit2},
    {"StartOffset", "表示開始", "事前表示秒数設定", &GEditIdEdit2},
    {"EndOffset", "表示終了", "事後継続秒数設定", &GEditIdEdit2},
};

} // namespace

TFrameMusicLyricTelopRow::TFrameMusicLyricTelopRow(QWidget* AOwner) : TFrameMusicLyricTelopListPage(AOwner)
{
    FListBox = new TListBoxRTTIEditColor<TMusicLyricTelopConfigRow>(this);
    FListBox->setObjectName(QStringLiteral("ListBox"));
    PlaceListBox(FListBox);
}

TFrameMusicLyricTelopRow::~TFrameMusicLyricTelopRow() = default;

void TFrameMusicLyricTelopRow::ShowRows(TMusicLyricTelopConfigStyleList* AStyles, TMusicLyricTelopConfigRowList* ARows)
{
    SetLists(AStyles, ARows, kRowRows, int(std::size(kRowRows)));
    // A null list is still passed on, so the list box and grid end up empty. The default row and
    // its name are written into the document itself.
    if (ARows && ARows->IsEmpty())
        ARows->AddNew()->SetCaption(QStringLiteral("標準"));
    if (ARows && !ARows->IsEmpty() && ARows->GetRows(0)->Caption().isEmpty())
        ARows->GetRows(0)->SetCaption(QStringLiteral("標準"));
    FListBox->ShowList(ARows);
    ShowFirstItem();
}
