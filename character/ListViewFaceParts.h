#pragma once
// One face of a character: for some of the PSD picture's elements, the part
// chosen for it.
#include "host/AliasModels.h"
#include "persistence/RTTIPersistent.h"
#include "persistence/RTTIPersistentIniList.h"

#include <memory>

class TPSDImageAviUtl2;
struct TPSDImageView;

// One element/part pair; an empty Part leaves the element as it is.
class TListViewFacePart : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(QString Element MEMBER FElement)
    Q_PROPERTY(QString Part MEMBER FPart)
public:
    explicit TListViewFacePart(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    QString FElement;
    QString FPart;
};

// The pairs of one face, in order.
class TListViewFaceParts : public TRTTIPersistentIniList<TListViewFacePart>, public IAliasFaceParts
{
public:
    QString FacePartsText() const override;
    void SetFacePartsText(const QString& Text) override { DeserializeFromText(Text); }

    // The first pair whose Element equals AElement without regard to case;
    // -1 when none.
    int IndexOfElement(const QString& AElement) const;
    // Switches on each pair's part in PSD, in list order (a pair without a
    // part changes nothing). Callers reset the picture's visibility first.
    void ElementToPSD(TPSDImageAviUtl2* PSD) const;
    // View of PSD with each pair's part switched on the same way; PSD
    // itself stays as it is.
    TPSDImageView ElementView(const TPSDImageAviUtl2& PSD, TPSDImageView View) const;
};

// The face parts list a face object of the alias output owns.
std::unique_ptr<IAliasFaceParts> NewAliasFaceParts();
