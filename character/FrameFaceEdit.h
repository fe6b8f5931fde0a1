#pragma once
// TFrameFaceEdit: the face editor of the face page. It shows one row per
// element of the character (TFaceElementEditPanel); every choice changes the
// face's pairs at once, shows the face on the window's shared picture and
// raises OnChange, on which the page names and saves the face.
#include "character/FaceElementEditPanel.h"
#include "character/PSDImageAviUtl2.h"

#include <QFrame>

class TFrameFaceEdit : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameFaceEdit(QWidget* AOwner = nullptr);
    ~TFrameFaceEdit() override;

    // The window's shared picture (not owned).
    void SetPsdImage(TPSDImageAviUtl2* Value) { FPsdImage = Value; }
    TPSDImageAviUtl2* PsdImage() const { return FPsdImage; }
    // Stores the list and gives the rows a copy of it, in which every
    // element and part without a caption is captioned by its name.
    void SetElements(TPSDElementList* Value);
    TPSDElementList* Elements() const { return FElements; }
    TListViewFaceParts* Faces() const { return FFaces; }
    TFaceElementEditPanel* PanelElement() const { return FPanelElement; }

    // Edits the pairs Faces: applies them to the shared picture and shows
    // one row per element with the face's choices.
    void ShowImage(TListViewFaceParts* Faces);

    TNotifyEvent OnChange;

protected:
    // A row changed a pair: the shared picture shows the file's visibility
    // with the face applied, then OnChange.
    void PanelChange();
    virtual void DoChange();

private:
    TFaceElementEditPanel* FPanelElement;
    TPSDImageAviUtl2* FPsdImage = nullptr;
    TPSDElementList* FElements = nullptr;
    TListViewFaceParts* FFaces = nullptr;
};
