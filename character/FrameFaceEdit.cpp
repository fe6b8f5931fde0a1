/*
 * Hosts one TFaceElementEditPanel that fills the frame. SetElements gives the panel its own
 * captioned copy of the element list. ShowImage hands the panel the face and applies the face to
 * the shared picture. Every change in the panel reapplies the face to the picture, when one is
 * set, before OnChange is raised.
 */
#include "character/FrameFaceEdit.h"

#include "controls/FillLayout.h"
#include "platform/DebugOutput.h"

#include <QVBoxLayout>

TFrameFaceEdit::TFrameFaceEdit(QWidget* AOwner) : QFrame(AOwner)
{
    resize(640, 480);
    auto* layout = NoMargins(new QVBoxLayout(this));
    FPanelElement = new TFaceElementEditPanel(this);
    FPanelElement->OnChange = [this](QObject*) { PanelChange(); };
    layout->addWidget(FPanelElement);
}

TFrameFaceEdit::~TFrameFaceEdit()
{
    FPanelElement->OnChange = nullptr;
}

void TFrameFaceEdit::SetElements(TPSDElementList* Value)
{
    FElements = Value;
    TPSDElementList* copy = FPanelElement->Elements();
    // A null list empties the copy rather than leaving the previous character's elements on the
    // rows.
    if (Value)
        copy->Assign(Value);
    else
        copy->Clear();
    for (TPSDElementItem* element : *copy) {
        if (element->Caption().isEmpty())
            element->SetCaption(element->Name());
        for (TPSDElementPart* part : *element->Parts())
            if (part->Caption().isEmpty())
                part->SetCaption(part->Name());
    }
}

void TFrameFaceEdit::ShowImage(TListViewFaceParts* Faces)
{
    FFaces = Faces;
    FPanelElement->SetFaces(Faces);
    // Only a present face is applied to the picture, but the rows are shown in either case.
    if (Faces)
        Faces->ElementToPSD(FPsdImage);
    FPanelElement->ShowFaces();
}

void TFrameFaceEdit::PanelChange()
{
    if (FPsdImage) {
        // Visibility is reset before the face is applied, so each change starts from the file's
        // own visibility rather than building on the previous face. With no picture set, only
        // OnChange is raised.
        FPsdImage->VisibleInit();
        if (FFaces)
            FFaces->ElementToPSD(FPsdImage);
    }
    DoChange();
}

void TFrameFaceEdit::DoChange()
{
    // The handler runs inside platform::Guarded under this label.
    if (OnChange)
        platform::Guarded("TFrameFaceEdit.OnChange", [this] { OnChange(this); });
}
