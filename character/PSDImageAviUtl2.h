#pragma once
// TPSDImageAviUtl2: the character picture the character tool and the
// thumbnail lists work with. On top of the file's layers it gives files
// without any "*" layer choose-one layers ("virtual star"), derives the
// elements and parts from the group tree, finds the mirror-layer families,
// and switches one part of one element on by names or by indexes. A new
// picture is empty (no file, 0 x 0). Its bitmap is the visible layers
// composed at the picture's size, composed when it is read after a load or
// an Invalidate; switching and flipping leave it as it is until then.
#include "character/PSDElementList.h"
#include "character/PSDImageFlipLayer.h"
#include "character/psd/PSDImage.h"
#include "controls/PSDPicture.h"
#include "host/AliasModels.h"

#include <memory>

class TPSDImageAviUtl2 : public TPSDImageAviUtl2Filter, public IPSDPicture, public IAliasPSDImage
{
    Q_OBJECT
public:
    explicit TPSDImageAviUtl2(QObject* parent = nullptr);
    ~TPSDImageAviUtl2() override;

    qint32 Width() const override { return TPSDImage::Width(); }
    qint32 Height() const override { return TPSDImage::Height(); }
    const TBitmapEx& Bitmap() override { return TPSDImage::Bitmap(); }
    TPSDElementList* Elements() const override { return FElements.get(); }
    const TPSDImageFlipLayer& Flip() const { return *FFlip; }

    // Loads the file, then (unless it has a "*" layer) applies the virtual
    // star and derives the elements and the mirror families. Nothing is
    // composed. A load that fails leaves no elements and no families.
    void LoadFromFile(const QString& AFileName) override;
    // An empty picture without elements or families.
    void Clear() override;

    // Some layer of the tree has a name beginning with "*".
    bool HasStarLayer();
    static bool HasStarLayerInTrees(const TPsdFileTrees& List);
    // In every list (the top level and each group) that directly holds two
    // or more childless nodes, those nodes become choices of one: a "*" is
    // put in front of each name that lacks it.
    void ApplyVirtualStar();
    static void ApplyVirtualStarToTrees(const TPsdFileTrees& List);

    // The next Bitmap read composes again.
    void Invalidate() { FRendered = false; }
    // Takes Mode as the flip mode and shows every mirror family's variant of
    // it. Nothing is composed.
    void ApplyFlip(qint32 Mode);

    // A costume as the host draws it: the layer string Layers (written as
    // any string is) shown mirrored by Flip, the costume's 反転 setting.
    // Nothing is composed.
    void ShowCostume(const QString& Layers, qint32 Flip);
    // The layer string to store into a costume. Unlike a plain read, the
    // picture keeps the flip it shows: the string's own flip letter is not
    // what the host mirrors by, so it must not take over the display.
    QString CostumeLayerString();
    // The view of a costume, the picture's own visibility left as it is:
    // what ShowCostume(Layers, Flip) would make the picture show.
    TPSDImageView CostumeView(const QString& Layers, qint32 Flip) const;

    // View with the part PartName of the element ElementName switched on:
    // searched first among visible nodes, then also among hidden ones whose
    // name has no "*", then among all. Element names are compared with
    // case, part names without; both with blanks and control characters
    // trimmed off. Names that do not occur switch nothing. The picture stays
    // as it is: the program switches parts on only in views.
    TPSDImageView PartView(TPSDImageView View, const QString& ElementName, const QString& PartName) const;
    // The same for the part that carries Index in the node listing; nothing
    // when none does.
    TPSDImageView PartIndexView(TPSDImageView View, qint32 Index) const;

private:
    // Search modes: 0 visible nodes only, 1 also hidden nodes without "*",
    // 2 every node. Visibility is read from and switched in Visible (one
    // flag per node of the flat list).
    static bool SearchElement(const TPsdFileTrees& List, const QString& ElementName, const QString& PartName,
                              int Mode, QList<bool>& Visible);
    static bool SelectPart(const TPsdFileTrees& List, const QString& PartName, QList<bool>& Visible);
    static bool SelectPartPath(const TPsdFileTrees& List, const QStringList& Path, int At, QList<bool>& Visible);
    // Switches Node on in Visible by the switching rules of the names.
    static void ShowNode(TPsdFileTree* Node, QList<bool>& Visible);

    std::unique_ptr<TPSDElementList> FElements;
    std::unique_ptr<TPSDImageFlipLayer> FFlip;
};
