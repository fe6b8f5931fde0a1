#pragma once
// The explorer tool window (tool 4, "Explorer").
#include "host/Form.h"
#include "persistence/RTTIFormPosition.h"

#include <QString>

#include <memory>

// The explorer window's file: its bounds and the zoom step of its pictures.
class TFormExplorerBound : public TRTTIFormBounds
{
    Q_OBJECT
    Q_PROPERTY(int PictureZoomIndex MEMBER FPictureZoomIndex)
public:
    explicit TFormExplorerBound(QObject* parent = nullptr) : TRTTIFormBounds(parent) {}

    int PictureZoomIndex() const { return FPictureZoomIndex; }
    void SetPictureZoomIndex(int Value) { FPictureZoomIndex = Value; }

protected:
    int FPictureZoomIndex = 2;
};

class TFormExplorer : public TToolForm
{
    Q_OBJECT
public:
    explicit TFormExplorer(QObject* AOwner = nullptr);
    ~TFormExplorer() override;
};

// True from the explorer window's show handler to its close handler.
extern bool ExplorerOpen;
