/*
 * Base for the style and row sub-pages. The constructor parses a fixed sample line into a private
 * item and attaches it to a test renderer. A subclass calls PlaceListBox to put its list above the
 * grid, then SetLists to give the grid its rows. A click in the list shows the chosen item in the
 * grid and refreshes the preview. PreviewShow draws the sample with the remembered lists, and grid
 * edits are passed on as OnChange.
 */
#include "music/FrameMusicLyricTelopListPage.h"

#include "controls/FillLayout.h"
#include "music/LyricTelopSamplePreview.h"
#include "music/render/MusicLyricTelop.h"
#include "music/render/MusicLyricTelopConfig.h"
#include "music/render/MusicLyricTelopRender.h"
#include "platform/DebugOutput.h"
#include "platform/SystemColors.h"


TFrameMusicLyricTelopListPage::TFrameMusicLyricTelopListPage(QWidget* AOwner)
    : QFrame(AOwner),
      FRender(std::make_unique<TMusicLyricTelopTestRender>()),
      FLyricItem(std::make_unique<TMusicLyricTelopItem>())
{
    resize(320, 480);
    // The sample uses the ruby markup, so the preview shows both lyric and ruby sizes. It is
    // analysed once here, since this file never sets another text on the item.
    FLyricItem->SetLyric(QStringLiteral("[歌詞](かし)の[Sample](サンプル)"));
    FLyricItem->SetLyricUpdate(true);
    FLyricItem->AnalyzeLyricLine();
    FRender->SetLyric(FLyricItem.get());

    QVBoxLayout* layout = FillLayout(this);
    FPaneConfig = new TConfigPanel(this);
    FPaneConfig->setObjectName(QStringLiteral("PaneConfig"));
    layout->addWidget(FPaneConfig);
    layout->addStretch(1);
    FPaneConfig->OnChange = [this](QObject*) {
        if (OnChange)
            OnChange(this);
    };
}

TFrameMusicLyricTelopListPage::~TFrameMusicLyricTelopListPage()
{
    // OnChange is cleared first, so tearing down the grid or the list cannot report an edit to the
    // owner.
    OnChange = nullptr;
    FPaneConfig->OnChange = nullptr;
    FreeLyricTelopSamplePreview(FFormPreview);
    // The grid and the list must not outlive the document's items they show.
    delete FPaneConfig;
    FPaneConfig = nullptr;
    if (FListBoxBase) {
        FListBoxBase->OnClick = nullptr;
        delete FListBoxBase;
        FListBoxBase = nullptr;
    }
}

void TFrameMusicLyricTelopListPage::PlaceListBox(TListBoxRTTIEditBase* ListBox)
{
    FListBoxBase = ListBox;
    ListBox->SetItemHeight(24);
    // layout() is the QVBoxLayout made by FillLayout in the constructor; index 0 puts the list
    // above the grid and its stretch.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, ListBox);
    ListBox->OnClick = [this](QObject*) { platform::Guarded("lyric telop list click", [this] { ListBoxClick(); }); };
}

void TFrameMusicLyricTelopListPage::SetLists(TMusicLyricTelopConfigStyleList* AStyles,
                                             TMusicLyricTelopConfigRowList* ARows, const TLyricTelopGridRow* GridRows,
                                             int GridRowCount)
{
    FStyles = AStyles;
    FRows = ARows;
    // The grid drops the item it showed before its rows are rebuilt, so it cannot keep showing an
    // item from the previous document.
    FPaneConfig->ShowConfig(nullptr);
    TListViewRTTI* grid = FPaneConfig->ListView();
    grid->Clear();
    for (int i = 0; i < GridRowCount; ++i) {
        const TLyricTelopGridRow& row = GridRows[i];
        // The property name is read as Latin-1, the caption and hint as UTF-8, and a null hint
        // gives an empty one. EditId is read through its pointer when the row is added.
        grid->AddCaption(QString::fromLatin1(row.PName), QString::fromUtf8(row.Caption),
                         row.Hint ? QString::fromUtf8(row.Hint) : QString(), platform::clSkyBlue, *row.EditId);
    }
}

void TFrameMusicLyricTelopListPage::ShowInGrid(TRTTIPersistentIni* Item)
{
    FPaneConfig->ShowConfig(Item);
    // FFormPreview is a QPointer, so it is null before the first PreviewShow and again once the
    // window is destroyed.
    if (FFormPreview)
        FFormPreview->View();
}

void TFrameMusicLyricTelopListPage::ShowFirstItem()
{
    // With no list box or an empty list, the grid stays as SetLists left it, showing no item.
    if (!FListBoxBase || FListBoxBase->Count() == 0)
        return;
    FListBoxBase->SetItemIndex(0);
    ShowInGrid(qobject_cast<TRTTIPersistentIni*>(FListBoxBase->Objects(0)));
}

void TFrameMusicLyricTelopListPage::ListBoxClick()
{
    const int i = FListBoxBase->ItemIndex();
    // An index of -1 (nothing selected) or one past the end is ignored, as is an object that is
    // not a TRTTIPersistentIni.
    if (i < 0 || i >= FListBoxBase->Count())
        return;
    if (auto* item = qobject_cast<TRTTIPersistentIni*>(FListBoxBase->Objects(i)))
        ShowInGrid(item);
}

void TFrameMusicLyricTelopListPage::PreviewShow()
{
    // The window is made or shown before drawing, so FFormPreview is set by the time View is
    // called below.
    ShowLyricTelopSamplePreview(FFormPreview, this, FRender.get());
    DrawLyricTelopSample(*FRender, *FLyricItem, FStyles, FRows);
    FFormPreview->View();
}

void TFrameMusicLyricTelopListPage::PreviewHide()
{
    HideLyricTelopSamplePreview(FFormPreview);
}
