/*
 * Shows TSerifConfigItem in one property grid with rows for the gap before, the gap after and the
 * line-break position, and turns grid edits into events. ListViewDataChange recognises a
 * line-break edit by the grid's current row, so it depends on the order in which ShowItem adds
 * rows.
 */
#include "dialogue/FrameSerifConfig.h"

#include "controls/FillLayout.h"
#include "dialogue/SerifGridRows.h"

#include <QVBoxLayout>

namespace {

// The grid row of the line-break position.
constexpr int EnterPosRow = 2;

} // namespace

TFrameSerifConfig::TFrameSerifConfig(QWidget* AOwner) : QFrame(AOwner)
{
    auto* layout = NoMargins(new QVBoxLayout(this));
    FListView = new TListViewRTTI(this);
    FListView->SetItemHeight(serifgrid::RowHeight);
    layout->addWidget(FListView);
    FListView->OnDataChange = [this](QObject*) { ListViewDataChange(); };
}

TFrameSerifConfig::~TFrameSerifConfig()
{
    // Cleared first so no edit is reported while the grid is being deleted.
    FListView->OnDataChange = nullptr;
    delete FListView;
}

void TFrameSerifConfig::ShowItem(TSerifConfigItem* Config)
{
    using namespace serifgrid;
    TListViewRTTI* g = FListView;
    g->Clear();
    g->AddCaption(QStringLiteral("SecStart"), QStringLiteral("セリフ前(秒)"), QStringLiteral("セリフの前の空白の長さ"),
                  ColorBlue, EditText);
    g->AddCaption(QStringLiteral("SecEnd"), QStringLiteral("セリフ後(秒)"), QStringLiteral("セリフの後の空白の長さ"),
                  ColorBlue, EditText);
    TListViewRowItem* enterPos = g->AddCaption(QStringLiteral("EnterPos"), QStringLiteral("改行位置"),
                                               QStringLiteral("セリフの改行位置"), ColorGreen, EditChoice);
    // Choice 0 means no automatic break. Choices 1 to 100 carry their own number, so picking "40"
    // stores 40.
    enterPos->Strings().AddObject(QStringLiteral("自動改行なし"), 0);
    for (int i = 1; i <= 100; ++i)
        enterPos->Strings().AddObject(QString::number(i), i);
    g->LoadFromObject(Config);
    g->SetFixedWidth(NameColumnWidth);
}

void TFrameSerifConfig::ListViewDataChange()
{
    // Rows count from 0: SecStart is 0, SecEnd 1 and EnterPos 2. Adding a row ahead of EnterPos
    // would send its edits here.
    if (FListView->ItemIndex() == EnterPosRow)
        DoEnterPosChange();
    DoChange();
}

void TFrameSerifConfig::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TFrameSerifConfig::DoEnterPosChange()
{
    if (OnEnterPosChange)
        OnEnterPosChange(this);
}
