#pragma once
// The navigation window: a small stay-on-top row of icon captions that starts
// the tools through the tool registry, hides while the tool it started is open
// and comes back when that tool's window is gone.
#include "controls/ImageList.h"
#include "controls/ToolbarCaptions.h"
#include "host/Form.h"

class TRTTIFormPosition;

class TFormToolBar : public TForm
{
    Q_OBJECT
public:
    explicit TFormToolBar(QObject* AOwner = nullptr);
    ~TFormToolBar() override;

    TRTTIFormPosition* Bound() const { return FBound; }
    TToolbarCaptions* ToolCaptions() const { return FToolCaptions; }
    TImageList* ImageList1() const { return FImageList1; }

    // A click of the caption bar: 0 leaves, any other tag stores the
    // window's place (StorePlace) and starts that tool, which opens whether
    // or not the place could be stored.
    void OnToolClick(QObject* Sender, int ATag);
    // The registry's report that the tool started last has gone.
    void OnToolFinish(QObject* Sender);

protected:
    // The handlers of the window's create, destroy, show and close events.
    void FormCreate();
    void FormDestroy();
    void FormShow() override;
    void FormClose(TCloseAction& Action) override;

    void resizeEvent(QResizeEvent* Event) override;

private:
    // Writes the window's place to its window file. A file that cannot be
    // written is told once, as every failed save (controls/OwedSaves.h), and
    // written by the next click that can.
    void StorePlace();

    TImageList* FImageList1;
    TRTTIFormPosition* FBound = nullptr;
    TToolbarCaptions* FToolCaptions = nullptr;
};

// True from the navigation window's show handler to its close handler.
extern bool ToolBarOpen;
