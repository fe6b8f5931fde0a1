#pragma once
// One face of a character: for some of the PSD picture's elements, the part
// chosen for it.
#include "host/AliasModels.h"
#include "persistence/RTTIPersistent.h"
#include "persistence/RTTIPersistentIniList.h"

#include <memory>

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
};

// The face parts list a face object of the alias output owns.
std::unique_ptr<IAliasFaceParts> NewAliasFaceParts();
