#pragma once
// Switching a part on in a character picture itself. The program never does:
// it switches parts on in views of the one decoded picture (PartView,
// PartIndexView) and draws those, so these stay out of the picture's class;
// tests and fuzz targets use them to set a picture up the way a costume or
// a face shows it.
#include "character/PSDImageAviUtl2.h"

struct TPictureParts
{
    // Takes PartView's switching as the picture's own visibility.
    static void SetElementPart(TPSDImageAviUtl2& Picture, const QString& ElementName, const QString& PartName)
    {
        Picture.SetView(Picture.PartView(Picture.View(), ElementName, PartName));
    }
    // The same for the element at ElementIndex (from 0) and its part at
    // PartIndex (from 1); nothing for an index outside.
    static void SetElementIndexPartIndex(TPSDImageAviUtl2& Picture, int ElementIndex, int PartIndex)
    {
        const TPSDElementList& elements = *Picture.Elements();
        if (ElementIndex < 0 || ElementIndex >= elements.Count())
            return;
        const TPSDElementItem* element = elements.Items(ElementIndex);
        if (PartIndex < 1 || PartIndex > element->Parts()->Count())
            return;
        SetElementPart(Picture, element->Name(), element->Parts()->Items(PartIndex - 1)->Name());
    }
    // Takes PartIndexView's switching as the picture's own visibility.
    static void SetElementPartIndex(TPSDImageAviUtl2& Picture, qint32 Index)
    {
        Picture.SetView(Picture.PartIndexView(Picture.View(), Index));
    }
};
