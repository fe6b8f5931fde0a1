#pragma once
// TFrameCharaPSDDress: the costume editor's layer page. It shows the layer
// tree of the character picture with the state of every layer; a click in
// the tree switches a layer (the tree does that itself), and the page then
// stores the picture's whole layer-visibility text, flip mode included, as
// the costume's layer setting and reports the change.
#include "character/CharaPSDItem.h"
#include "character/PsdFileTreeView.h"
#include "controls/ListViewEx.h"
#include "controls/ToolBar.h"

#include <QFrame>

class TPSDImageAviUtl2;

class TFrameCharaPSDDress : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameCharaPSDDress(QWidget* AOwner = nullptr);
    ~TFrameCharaPSDDress() override;

    // Shows the costume Psd (not owned): the tree is built anew from the
    // picture and marks each layer's state.
    void ShowDress(TCharaPSDItem* Psd);
    // Marks the layers' states again, without building the tree anew (after
    // the picture changed elsewhere).
    void View();

    TPSDImageAviUtl2* PsdImage() const { return FPsdImage; }
    // The character picture (not owned), shown by the tree.
    void SetPsdImage(TPSDImageAviUtl2* Value);
    TCharaPSDItem* Config() const { return FConfig; }

    // The costume's layer setting changed.
    TNotifyEvent OnChange;
    // A right-button press in the tree.
    TNotifyEvent OnEditCancel;

    // Designed parts. The tool bar stays hidden; nothing uses its buttons.
    TToolBar* ToolBar1;
    TToolButton* ToolButtonChara;
    TToolButton* ToolButtonDress;
    TToolButton* ToolButtonImage;
    TPsdFileTreeView* FTreeView;

protected:
    virtual void DoChange();
    virtual void DoEditCancel();
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void TreeClick();

    TCharaPSDItem* FConfig = nullptr;
    TPSDImageAviUtl2* FPsdImage = nullptr;
};
