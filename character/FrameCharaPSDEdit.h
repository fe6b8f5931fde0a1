#pragma once
// TFrameCharaPSDEdit: the editor of one costume. Four pages, chosen by four
// tool buttons, work on the same costume, element list and character picture
// (none of them owned): the costume's layers, the eye-blink and lip-sync
// parts, the part animations and the object settings.
//
// On the eye-blink/lip-sync and animation pages part clicks change the
// picture only for viewing: the frame remembers the picture's visibility
// when the first of those pages opens and puts it back when a page outside
// them opens. So that such a viewing state never becomes the costume's
// layers, the frame reports in two ways:
// - OnChange: the costume changed together with the picture's layers (the
//   layer page, the settings page, the restore); the owner stores the
//   picture's visibility into the costume and saves it;
// - OnDataChange: the costume's data changed on the eye-blink/lip-sync or
//   animation page; the owner saves the costume as it is and touches
//   neither its layers nor its name.
// Both are raised when the change is made.
#include "character/CharaPSDItem.h"
#include "character/FrameCharaPSDAnime.h"
#include "character/FrameCharaPSDConfig.h"
#include "character/FrameCharaPSDDress.h"
#include "character/FrameCharaPSDLipTalk.h"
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
    // Puts a remembered visibility back into the picture and recomposes it,
    // without raising any event (the owner may be half gone), then frees the
    // settings, animation, eye-blink/lip-sync and layer pages and the page
    // switch, in this order.
    ~TFrameCharaPSDEdit() override;

    // Shows the costume Psd with the character's Elements (neither owned):
    // a remembered visibility is dropped, not put back; page 0 opens; the
    // layer, eye-blink/lip-sync and settings pages show the costume (the
    // animation page when it is opened).
    void ShowPSD(TCharaPSDItem* Psd, TPSDElementList* Elements);
    // The layer, eye-blink/lip-sync and settings pages show the stored
    // values again; the page switch stays.
    void View();
    // When a visibility is remembered: puts it back into the picture,
    // recomposes it, raises OnChange, shows it on the layer page and forgets
    // it. Otherwise nothing.
    void UndoLayer();

    TPSDImageAviUtl2* PsdImage() const { return FPsdImage; }
    // The character picture, handed on to the layer, eye-blink/lip-sync and
    // animation pages.
    void SetPsdImage(TPSDImageAviUtl2* Value);
    TCharaPSDItem* Config() const { return FConfig; }
    TPSDElementList* Elements() const { return FElements; }
    // The remembered visibility; empty when none is remembered.
    const QString& LayerStr() const { return FLayerStr; }
    TToolBarPanelManager* TBarManager() const { return FTBarManager.get(); }

    // The costume changed, its layers included.
    TNotifyEvent OnChange;
    // The costume's eye-blink, lip-sync or animation data changed; its
    // layers did not.
    TNotifyEvent OnDataChange;
    // A part was shown on the picture for viewing and the picture was
    // recomposed: the owner redraws its preview.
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
    // A page showed a part for viewing.
    void PageListClick();

private:
    // Puts the remembered visibility back and recomposes the picture;
    // answers whether there was one.
    bool RestoreLayer();

    TPSDImageAviUtl2* FPsdImage = nullptr;
    TCharaPSDItem* FConfig = nullptr;
    TPSDElementList* FElements = nullptr;
    QString FLayerStr;
    std::unique_ptr<TToolBarPanelManager> FTBarManager;
};
