#pragma once
// The face tool window (tool 2, "Face"): the character list on the left and
// the faces of the open character on the right. Like the character window it
// owns the open character's lists and one picture its frames share, and PSD
// files dropped on it become characters.
#include "character/FormCharaBase.h"
#include "controls/RTTIFormPosition.h"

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

class TFormCharaFace : public TFormCharaBase
{
    Q_OBJECT
public:
    explicit TFormCharaFace(QObject* AOwner = nullptr);
    ~TFormCharaFace() override;

    TFormCharaFaceBound& FormBound() const;

protected:
    void FormCreate();
    void FormDestroy();
    int FaceZoomIndex() const override { return FormBound().FaceZoomIndex(); }
    void SetFaceZoomIndex(int Value) override { FormBound().SetFaceZoomIndex(Value); }
};

// True from the face window's show handler to its close handler.
extern bool CharaFaceOpen;
