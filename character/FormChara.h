#pragma once
// The character tool window (tool 1, "PSD").
#include "host/Form.h"
#include "persistence/RTTIFormPosition.h"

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
    explicit TFormChara(QObject* AOwner = nullptr);
    ~TFormChara() override;
};

// True from the character window's show handler to its close handler.
extern bool CharaOpen;
