#pragma once
// The face tool window (tool 2, "Face"): the character list on the left and
// the faces of the open character on the right. Like the character window it
// owns the open character's lists and one picture its frames share.
#include "character/CharaFaceList.h"
#include "character/CharaList.h"
#include "character/CharaPSDList.h"
#include "character/FrameListViewChara.h"
#include "character/FrameListViewFace.h"
#include "character/PSDElementList.h"
#include "character/PSDImageAviUtl2.h"
#include "host/Form.h"
#include "persistence/RTTIFormPosition.h"

#include <QFrame>

#include <memory>

// The face window's file: its bounds and the zoom step of its face list.
class TFormCharaFaceBound : public TRTTIFormBounds
{
    Q_OBJECT
    Q_PROPERTY(int FaceZoomIndex MEMBER FFaceZoomIndex)
public:
    explicit TFormCharaFaceBound(QObject* parent = nullptr) : TRTTIFormBounds(parent) {}

    int FaceZoomIndex() const { return FFaceZoomIndex; }
    void SetFaceZoomIndex(int Value) { FFaceZoomIndex = Value; }

protected:
    int FFaceZoomIndex = 2;
};

class TFormCharaFace : public TToolForm
{
    Q_OBJECT
public:
    explicit TFormCharaFace(QObject* AOwner = nullptr);
    ~TFormCharaFace() override;

    // Opens Chara (none does nothing) as the character window does, on the
    // face page alone.
    void OpenChara(QObject* Sender, TCharaItem* Chara);

    TFormCharaFaceBound& FormBound() const;
    TCharaList* Charas() const { return FCharas.get(); }
    TPSDImageAviUtl2* PsdImage() const { return FPsdImage.get(); }
    TCharaFaceList* Faces() const { return FFaces.get(); }
    TCharaPSDList* CharaPSDs() const { return FCharaPSDs.get(); }
    TPSDElementList* Elements() const { return FElements.get(); }
    TFrameListViewChara* FrameList() const { return FFrameList; }
    TFrameListViewFace* FrameFace() const { return FFrameFace; }

    // The controls, as the layout names them.
    QFrame* PanelSelect;
    QFrame* PanelFace;

protected:
    void FormCreate();
    void FormShow() override;
    void FormClose(TCloseAction& Action) override;
    void FormDestroy();

private:
    std::unique_ptr<TCharaList> FCharas;
    std::unique_ptr<TCharaPSDList> FCharaPSDs;
    std::unique_ptr<TCharaFaceList> FFaces;
    std::unique_ptr<TPSDElementList> FElements;
    std::unique_ptr<TPSDImageAviUtl2> FPsdImage;
    TFrameListViewChara* FFrameList = nullptr;
    TFrameListViewFace* FFrameFace = nullptr;
};

// True from the face window's show handler to its close handler.
extern bool CharaFaceOpen;
