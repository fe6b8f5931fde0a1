#pragma once
// TPSDPartViewing: what the costume editor's part pages show of the
// character picture. A click on a part shows the costume being edited with
// that part switched on, and the parts clicked after it add to what is
// shown, as a view of its own: the picture's own visibility (the costume)
// and its bitmap stay as they are, so leaving the pages has nothing to put
// back. The preview draws the view into a composition of its own.
#include "character/psd/PSDImageView.h"

#include <QString>

#include <optional>

class TPSDImageAviUtl2;

class TPSDPartViewing
{
public:
    // The character picture (not owned); a new one ends a viewing, whose
    // view belongs to the load before.
    void SetPicture(TPSDImageAviUtl2* Value);
    TPSDImageAviUtl2* Picture() const { return FPicture; }

    // Starts a viewing from the costume being edited (the picture's own
    // view); one under way goes on as it is.
    void Begin();
    // Ends the viewing: the costume is what is shown again.
    void End();
    // The view shown while a viewing is under way; none otherwise.
    const std::optional<TPSDImageView>& Shown() const { return FShown; }

    // Switches the part PartName of the element ElementName on in the view
    // shown, as the picture would switch it (a viewing is begun first when
    // none is under way). Names that do not occur change nothing.
    void ShowPart(const QString& ElementName, const QString& PartName);
    // The same for the part that carries Index in the node listing.
    void ShowPartIndex(qint32 Index);

private:
    TPSDImageAviUtl2* FPicture = nullptr;
    std::optional<TPSDImageView> FShown;
};
