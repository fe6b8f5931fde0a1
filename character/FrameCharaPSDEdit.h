#pragma once
// TFrameCharaPSDEdit: the editor of one costume. Four pages, chosen by four
// tool buttons, work on the same costume, element list and character picture
// (none of them owned): the costume's layers, the eye-blink and lip-sync
// parts, the part animations and the object settings.
//
// The picture's own visibility is the costume being edited: of the four
// pages only the layer page and the settings page change it. On the eye-blink/lip-sync and
// animation pages part clicks are shown in a part viewing of the frame's
// own, a view that starts from the costume when the first of those pages
// opens, is kept between the two and ends when a page outside them opens;
// the picture never changes for viewing, so nothing is put back. The frame
// reports in three ways:
// - OnChange: the costume changed together with the picture's layers (the
//   layer page, the settings page); the owner stores the picture's
//   visibility into the costume and saves it;
// - OnDataChange: the costume's data changed on the eye-blink/lip-sync or
//   animation page; the owner saves the costume as it is and touches
//   neither its layers nor its name;
// - OnPreview: what the preview shows changed (a part was shown, a viewing
//   began or ended); the owner hands the preview ShownView.
// Each is raised when the change is made.
#include "character/CharaPSDItem.h"
#include "character/FrameCharaPSDAnime.h"
#include "character/FrameCharaPSDConfig.h"
#include "character/FrameCharaPSDDress.h"
#include "character/FrameCharaPSDLipTalk.h"
#include "character/PSDPartViewing.h"
#include "controls/ToolBar.h"
#include "controls/ToolBarPanelManager.h"

#include <QFrame>

#include <memory>

class TPSDElementList;
class TPSDImageAviUtl2;

class TFrameCharaPSDEdit : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameCharaPSDEdit(QWidget* AOwner = nullptr);
    // Raises no event (the owner may be half gone) and frees the settings,
    // animation, eye-blink/lip-sync and layer pages and the page switch, in
    // this order.
    ~TFrameCharaPSDEdit() override;

    // Shows the costume Psd with the character's Elements (neither owned):
    // a viewing under way ends, raising nothing; page 0 opens; the layer,
    // eye-blink/lip-sync and settings pages show the costume (the animation
    // page when it is opened).
    void ShowPSD(TCharaPSDItem* Psd, TPSDElementList* Elements);
    // The layer, eye-blink/lip-sync and settings pages show the stored
    // values again; the page switch stays.
    void View();

    TPSDImageAviUtl2* PsdImage() const { return FPsdImage; }
    // The character picture, handed on to the layer page and the part
    // viewing of the eye-blink/lip-sync and animation pages.
    void SetPsdImage(TPSDImageAviUtl2* Value);
    TCharaPSDItem* Config() const { return FConfig; }
    TPSDElementList* Elements() const { return FElements; }
    // What the eye-blink/lip-sync and animation pages show.
    const TPSDPartViewing& Viewing() const { return FViewing; }
    // The view the preview shows: the part viewing's while one is under way;
    // none otherwise, and then the preview shows the picture's own
    // visibility, the costume being edited.
    const std::optional<TPSDImageView>& ShownView() const { return FViewing.Shown(); }
    TToolBarPanelManager* TBarManager() const { return FTBarManager.get(); }

    // The costume changed, its layers included.
    TNotifyEvent OnChange;
    // The costume's eye-blink, lip-sync or animation data changed; its
    // layers did not.
    TNotifyEvent OnDataChange;
    // ShownView changed: the owner redraws its preview with it.
    TNotifyEvent OnPreview;
    // Offered for the owner; the frame raises none.
    TNotifyEvent OnEditCancel;

    // Designed parts.
    QWidget* PanelToolBar;
    TToolBar* ToolBar1;
    TToolButton* ToolButton1;
    TToolButton* ToolButton3;
    TToolButton* tbAnime;
    TToolButton* ToolButton4;
    QWidget* PanelDress;
    QWidget* PanelLipTalk;
    QWidget* PanelAnime;
    QWidget* PanelConfig;

    TFrameCharaPSDDress* FFrameDress;
    TFrameCharaPSDLipTalk* FFrameLipTalk;
    TFrameCharaPSDAnime* FFrameAnime;
    TFrameCharaPSDConfig* FFrameConfig;

protected:
    virtual void DoChange();
    virtual void DoPreview();
    virtual void DoEditCancel();
    virtual void DoDataChange();

    // Page Index was opened.
    void TBarManagerChange(int Index);
    // The layer or settings page changed the costume: the picture takes
    // the costume's flip first.
    void PageChange();
    // A page showed a part in the viewing.
    void PageListClick();

private:
    TPSDImageAviUtl2* FPsdImage = nullptr;
    TCharaPSDItem* FConfig = nullptr;
    TPSDElementList* FElements = nullptr;
    TPSDPartViewing FViewing;
    std::unique_ptr<TToolBarPanelManager> FTBarManager;
};
