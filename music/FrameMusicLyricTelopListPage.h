#pragma once
// The common part of the style and row sub-pages of the lyric-telop page:
// a list of the document's items at the top, the selected item's settings
// grid below it, and a preview window showing a sample line drawn with the
// document's first style and first row setting.
#include "controls/ConfigPanel.h"
#include "controls/ListBoxRTTIEdit.h"
#include "music/FormMusicPreview.h"

#include <QFrame>
#include <QPointer>

#include <memory>

class TMusicLyricTelopConfigRowList;
class TMusicLyricTelopConfigStyleList;
class TMusicLyricTelopItem;
class TMusicLyricTelopTestRender;

// Both colours of a style would otherwise read "文字色": the second row,
// the colour of the characters the wipe has not reached yet, says so.
inline constexpr const char* WipeColorCaption = "ワイプ前の文字色";
inline constexpr const char* WipeColorHint = "ワイプが届く前の文字の色を設定";

// One grid row: the property, its caption and hint, and the editor id.
struct TLyricTelopGridRow
{
    const char* PName;
    const char* Caption;
    const char* Hint;
    const int* EditId;
};

class TFrameMusicLyricTelopListPage : public QFrame
{
    Q_OBJECT
public:
    ~TFrameMusicLyricTelopListPage() override;

    // Makes the preview window when missing, hands it the sample renderer,
    // shows it and draws the sample with the remembered styles and rows.
    void PreviewShow();
    // Saves the place of an existing preview window and hides it.
    void PreviewHide();

    TMusicLyricTelopTestRender* Render() const { return FRender.get(); }
    TMusicLyricTelopItem* LyricItem() const { return FLyricItem.get(); }
    // Null before the first PreviewShow.
    TFormMusicPreview* FormPreview() const { return FFormPreview; }
    TMusicLyricTelopConfigStyleList* Styles() const { return FStyles; }
    TMusicLyricTelopConfigRowList* Rows() const { return FRows; }

    // The settings of the selected item; edits go straight into the item.
    TConfigPanel* FPaneConfig;
    // A grid edit was made: the owner saves the document.
    TNotifyEvent OnChange;

protected:
    explicit TFrameMusicLyricTelopListPage(QWidget* AOwner);

    // Puts the page's list box above the grid and listens to its clicks.
    void PlaceListBox(TListBoxRTTIEditBase* ListBox);
    // Remembers the document's lists (not owned) and sets up the grid rows.
    void SetLists(TMusicLyricTelopConfigStyleList* AStyles, TMusicLyricTelopConfigRowList* ARows,
                  const TLyricTelopGridRow* GridRows, int GridRowCount);
    // Shows Item in the grid and refreshes the preview window.
    void ShowInGrid(TRTTIPersistentIni* Item);
    // Shows the first row of the list box in the grid, selected.
    void ShowFirstItem();

private:
    void ListBoxClick();

    QPointer<TFormMusicPreview> FFormPreview;
    TListBoxRTTIEditBase* FListBoxBase = nullptr;
    std::unique_ptr<TMusicLyricTelopTestRender> FRender;
    std::unique_ptr<TMusicLyricTelopItem> FLyricItem;
    TMusicLyricTelopConfigStyleList* FStyles = nullptr;
    TMusicLyricTelopConfigRowList* FRows = nullptr;
};
