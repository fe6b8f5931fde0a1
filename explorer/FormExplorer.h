#pragma once
// The explorer tool window (tool 4, "Explorer"), and the writer of copied
// objects into the data folder's "Alias" folder.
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

class TFormExplorer : public TForm
{
    Q_OBJECT
public:
    explicit TFormExplorer(QObject* AOwner = nullptr);
    ~TFormExplorer() override;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& Action) override;

private:
    std::unique_ptr<TFormExplorerBound> FBound;
};

// True from the explorer window's show handler to its close handler.
extern bool ExplorerOpen;

// Writes Text as a new ".object" file in the data folder's "Alias" folder,
// named from the local time ("yyyyMMddhhmmsszzz"): UTF-8 without byte-order
// mark, each line followed by CR LF (an empty text gives an empty file).
// Raises EFCreateError naming the path when the file cannot be written.
void SaveObjectTextToAliasFolder(const QString& Text);
