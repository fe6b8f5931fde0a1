#pragma once
// The character tool window (tool 1, "PSD"): the character list on the left
// and, on the right, two pages switched by a small tool bar: the costumes
// (立ち絵) and the faces (表情) of the open character. The window owns the
// open character's costume, face and element lists and one picture that all
// its frames share.
#include "character/FormCharaBase.h"
#include "character/FrameListViewCharaPSD.h"
#include "controls/ToolBar.h"
#include "controls/ToolBarPanelManager.h"
#include "controls/RTTIFormPosition.h"

#include <QFrame>

#include <memory>

// The character window's file: its bounds and the zoom steps of its costume
// and face lists.
class TFormCharaBound : public TRTTIFormBounds
{
    Q_OBJECT
    Q_PROPERTY(int PSDZoomIndex MEMBER FPSDZoomIndex)
    Q_PROPERTY(int FaceZoomIndex MEMBER FFaceZoomIndex)
public:
    explicit TFormCharaBound(QObject* parent = nullptr) : TRTTIFormBounds(parent) {}

    int PSDZoomIndex() const { return FPSDZoomIndex; }
    void SetPSDZoomIndex(int Value) { FPSDZoomIndex = Value; }
    int FaceZoomIndex() const { return FFaceZoomIndex; }
    void SetFaceZoomIndex(int Value) { FFaceZoomIndex = Value; }

protected:
    int FPSDZoomIndex = 2;
    int FFaceZoomIndex = 2;
};

class TFormChara : public TFormCharaBase
{
    Q_OBJECT
public:
    // The pages, in the order of the page buttons.
    enum TCharaPage { cpPSD, cpFace, cpEmpty };

    explicit TFormChara(QObject* AOwner = nullptr);
    ~TFormChara() override;

    TFormCharaBound& FormBound() const;
    TToolBarPanelManager* TBarManager() const { return FTBarManager.get(); }
    TFrameListViewCharaPSD* FramePSD() const { return FFramePSD; }

    // The controls, as the layout names them (PanelSelect and PanelFace are
    // the base's).
    QFrame* PanelPage;
    QFrame* PanelToolBar;
    TToolBar* ToolBar1;
    TToolButton* ToolButton1;
    TToolButton* ToolButton2;
    QFrame* PanelPSD;
    // The third page: empty.
    QFrame* PanelEmpty;

protected:
    void FormCreate();
    void FormShow() override;
    void FormDestroy();
    void ShowPages(const QString& FileName, bool Opened) override;
    int FaceZoomIndex() const override { return FormBound().FaceZoomIndex(); }
    void SetFaceZoomIndex(int Value) override { FormBound().SetFaceZoomIndex(Value); }

private:
    std::unique_ptr<TToolBarPanelManager> FTBarManager;
    TFrameListViewCharaPSD* FFramePSD = nullptr;
};

// True from the character window's show handler to its close handler.
extern bool CharaOpen;
