#pragma once
// The navigation window: a small stay-on-top row of icon captions that starts
// the tools through the tool registry, hides while the tool it started is open
// and comes back when that tool's window is gone.
#include "controls/ToolbarCaptions.h"
#include "controls/ImageList.h"

#include <QWidget>

class TRTTIFormPosition;

class TFormToolBar : public QWidget
{
    Q_OBJECT
public:
    explicit TFormToolBar(QWidget* AOwner = nullptr);
    ~TFormToolBar() override;

    TRTTIFormPosition* Bound() const { return FBound; }
    TToolbarCaptions* ToolCaptions() const { return FToolCaptions; }
    TImageList& ImageList1() { return FImageList1; }

    // The handlers of the window's create, destroy, show and close events.
    void FormCreate();
    void FormDestroy();
    void FormShow();
    void FormClose();
    // A click of the caption bar: 0 leaves, any other tag starts that tool.
    void OnToolClick(QObject* Sender, int ATag);
    // The registry's report that the tool started last has gone.
    void OnToolFinish(QObject* Sender);

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    TImageList FImageList1;
    TRTTIFormPosition* FBound = nullptr;
    TToolbarCaptions* FToolCaptions = nullptr;
};

// True from the navigation window's show handler to its close handler.
extern bool GFormToolBarOpen;
