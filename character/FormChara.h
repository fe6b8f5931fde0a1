#pragma once
// The character tool window (tool 1, "PSD"): the character list on the left
// and, on the right, two pages switched by a small tool bar: the costumes
// (立ち絵) and the faces (表情) of the open character. The window owns the
// open character's costume, face and element lists and one picture that all
// its frames share. PSD files dropped on the window become characters.
#include "character/CharaFaceList.h"
#include "character/CharaList.h"
#include "character/CharaPSDList.h"
#include "character/FrameListViewChara.h"
#include "character/FrameListViewCharaPSD.h"
#include "character/FrameListViewFace.h"
#include "character/PSDElementList.h"
#include "character/PSDImageAviUtl2.h"
#include "controls/ToolBar.h"
#include "controls/ToolBarPanelManager.h"
#include "host/Form.h"
#include "persistence/DropFile.h"
#include "persistence/RTTIFormPosition.h"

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

class TFormChara : public TToolForm
{
    Q_OBJECT
public:
    // The pages, in the order of the page buttons.
    enum TCharaPage { cpPSD, cpFace, cpEmpty };

    explicit TFormChara(QObject* AOwner = nullptr);
    ~TFormChara() override;

    // The handlers bound on the parts of the window; none lets an exception
    // out. Dropped PSD files become characters; when any was added, the
    // first character of the list opens.
    void DropReceived(QObject* Sender, QWidget* Control, const QStringList& FileNames);
    // Opens Chara (none does nothing): its picture, costumes, faces and
    // elements. A PSD file that is missing or cannot be read leaves empty,
    // disabled pages and says why under the character list.
    void OpenChara(QObject* Sender, TCharaItem* Chara);

    TFormCharaBound& FormBound() const;
    TCharaList* Charas() const { return FCharas.get(); }
    TPSDImageAviUtl2* PsdImage() const { return FPsdImage.get(); }
    TCharaFaceList* Faces() const { return FFaces.get(); }
    TCharaPSDList* CharaPSDs() const { return FCharaPSDs.get(); }
    TPSDElementList* Elements() const { return FElements.get(); }
    TToolBarPanelManager* TBarManager() const { return FTBarManager.get(); }
    TFrameListViewChara* FrameList() const { return FFrameList; }
    TFrameListViewCharaPSD* FramePSD() const { return FFramePSD; }
    TFrameListViewFace* FrameFace() const { return FFrameFace; }
    TDropFile* Drop() const { return FDrop.get(); }

    // The controls, as the layout names them.
    QFrame* PanelSelect;
    QFrame* PanelPage;
    QFrame* PanelToolBar;
    TToolBar* ToolBar1;
    TToolButton* ToolButton1;
    TToolButton* ToolButton2;
    QFrame* PanelPSD;
    QFrame* PanelFace;
    // The third page: empty.
    QFrame* PanelEmpty;

protected:
    void FormCreate();
    void FormShow() override;
    void FormClose(TCloseAction& Action) override;
    void FormDestroy();

private:
    std::unique_ptr<TCharaList> FCharas;
    std::unique_ptr<TPSDImageAviUtl2> FPsdImage;
    std::unique_ptr<TCharaFaceList> FFaces;
    std::unique_ptr<TCharaPSDList> FCharaPSDs;
    std::unique_ptr<TPSDElementList> FElements;
    std::unique_ptr<TToolBarPanelManager> FTBarManager;
    std::unique_ptr<TDropFile> FDrop;
    TFrameListViewChara* FFrameList = nullptr;
    TFrameListViewCharaPSD* FFramePSD = nullptr;
    TFrameListViewFace* FFrameFace = nullptr;
};

// True from the character window's show handler to its close handler.
extern bool CharaOpen;
