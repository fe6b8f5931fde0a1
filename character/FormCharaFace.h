#pragma once
// The face tool window (tool 2, "Face").
#include "host/Form.h"
#include "persistence/RTTIFormPosition.h"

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
};

// True from the face window's show handler to its close handler.
extern bool CharaFaceOpen;
