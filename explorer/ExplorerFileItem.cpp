#include "explorer/ExplorerFileItem.h"

QString ExplorerLastPathPart(const QString& Path)
{
    QString path = Path;
    if (path.endsWith(u'/'))
        path.chop(1);
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString ExplorerRowNameOf(const QString& Path)
{
    QString name = ExplorerLastPathPart(Path);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

namespace {

// The values a new row of class R is given: one row made once and kept for
// the life of the program.
template <class R>
const R& NewRowValues()
{
    static const R* values = new R();
    return *values;
}

// The sound and alias rows carry the same values.
template <class R>
bool SoundValuesDiffer(const R& A, const R& B)
{
    return A.FVolume != B.FVolume || A.FPan != B.FPan || A.FPlaySpeed != B.FPlaySpeed || A.FPlayLoop != B.FPlayLoop ||
           A.FTrack != B.FTrack || A.FFadeMode != B.FFadeMode || A.FFadeIn != B.FFadeIn || A.FFadeOut != B.FFadeOut;
}

} // namespace

bool TExplorerFileSoundItem::HasOwnValues() const
{
    return SoundValuesDiffer(*this, NewRowValues<TExplorerFileSoundItem>());
}

bool TExplorerFileAliasItem::HasOwnValues() const
{
    return SoundValuesDiffer(*this, NewRowValues<TExplorerFileAliasItem>());
}

bool TExplorerFilePicturelItem::HasOwnValues() const
{
    const TExplorerFilePicturelItem& d = NewRowValues<TExplorerFilePicturelItem>();
    return FX != d.FX || FY != d.FY || FZ != d.FZ || FScale != d.FScale || FTransparent != d.FTransparent ||
           FRotateX != d.FRotateX || FRotateY != d.FRotateY || FRotateZ != d.FRotateZ || FBlendMode != d.FBlendMode ||
           FAspectRatio != d.FAspectRatio || FGroup != d.FGroup || FCenterX != d.FCenterX || FCenterY != d.FCenterY ||
           FCenterZ != d.FCenterZ;
}
