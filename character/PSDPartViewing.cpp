/*
 * Keeps an optional view that starts as the picture's own view; each part call moves it through
 * PartView or PartIndexView and stores the result.
 */
#include "character/PSDPartViewing.h"

#include "character/PSDImageAviUtl2.h"

void TPSDPartViewing::SetPicture(TPSDImageAviUtl2* Value)
{
    FPicture = Value;
    // The old view belonged to the previous picture.
    FShown.reset();
}

void TPSDPartViewing::Begin()
{
    if (!FShown && FPicture)
        FShown = FPicture->View();
}

void TPSDPartViewing::End()
{
    FShown.reset();
}

void TPSDPartViewing::ShowPart(const QString& ElementName, const QString& PartName)
{
    Begin();
    if (FShown)
        FShown = FPicture->PartView(*std::move(FShown), ElementName, PartName);
}

void TPSDPartViewing::ShowPartIndex(qint32 Index)
{
    Begin();
    if (FShown)
        FShown = FPicture->PartIndexView(*std::move(FShown), Index);
}
