#include "explorer/ExplorerListView.h"

#include "host/AliasBuilders.h"

void ExplorerGuarded(const char* Where, const std::function<void()>& Body)
{
    try {
        Body();
    } catch (const std::exception& e) {
        platform::OutputDebugString(QStringLiteral("%1: %2").arg(QLatin1String(Where), QString::fromLocal8Bit(e.what())));
    } catch (...) {
        platform::OutputDebugString(QStringLiteral("%1: unknown exception").arg(QLatin1String(Where)));
    }
}

void TExplorerListViewBase::DoZoomChange(int ZoomIndex)
{
    if (OnZoomChange)
        OnZoomChange(this, ZoomIndex);
}

namespace {

// Binds a view's drag source: the view's handler fills the files to drag.
template <class V>
TDragShellFile* AttachDrag(V* View, void (V::*Handler)(QStringList&))
{
    auto* drag = new TDragShellFile(View);
    drag->Attach(View);
    drag->OnDragRequest = [View, Handler](QObject*, QStringList& FileNames) { (View->*Handler)(FileNames); };
    return drag;
}

} // namespace

TExplorerListViewNormal::TExplorerListViewNormal(QWidget* AOwner) : TExplorerListView(AOwner)
{
    SetFiles(std::make_unique<TExplorerFileNormalList>());
    SetThumbnailSize(TViewStyle::vsReport, 24, 24, false);
    FDrag = AttachDrag(this, &TExplorerListViewNormal::DragRequest);
}

TExplorerListViewNormal::~TExplorerListViewNormal()
{
    delete FDrag;
}

void TExplorerListViewNormal::DragRequest(QStringList& FileNames)
{
    const int i = ItemIndex();
    if (i < 0 || i >= FFiles->Count())
        return;
    FileNames.clear();
    FileNames.append(Files(i)->FFileName);
}

TExplorerListViewSound::TExplorerListViewSound(QWidget* AOwner) : TExplorerListView(AOwner)
{
    SetFiles(std::make_unique<TExplorerFileSoundList>());
    SetThumbnailSize(TViewStyle::vsReport, 24, 24, false);
    FDrag = AttachDrag(this, &TExplorerListViewSound::DragRequest);
}

TExplorerListViewSound::~TExplorerListViewSound()
{
    delete FDrag;
}

void TExplorerListViewSound::DragRequest(QStringList& FileNames)
{
    const int i = ItemIndex();
    if (i < 0 || i >= FFiles->Count())
        return;
    FileNames.clear();
    FileNames.append(MakeSoundAlias(Files(i)));
}

TExplorerListViewPicture::TExplorerListViewPicture(QWidget* AOwner) : TExplorerListView(AOwner)
{
    SetFiles(std::make_unique<TExplorerFilePictureList>());
    SetThumbnailSize(TViewStyle::vsIcon, 100, 100, true);
    FDrag = AttachDrag(this, &TExplorerListViewPicture::DragRequest);
}

TExplorerListViewPicture::~TExplorerListViewPicture()
{
    delete FDrag;
}

void TExplorerListViewPicture::DragRequest(QStringList& FileNames)
{
    const int i = ItemIndex();
    if (i < 0 || i >= FFiles->Count())
        return;
    FileNames.clear();
    FileNames.append(MakePictureAlias(Files(i)));
}

TExplorerListViewAlias::TExplorerListViewAlias(QWidget* AOwner) : TExplorerListView(AOwner)
{
    SetFiles(std::make_unique<TExplorerFileAliasList>());
    SetThumbnailSize(TViewStyle::vsReport, 24, 24, false);
    FDrag = AttachDrag(this, &TExplorerListViewAlias::DragRequest);
}

TExplorerListViewAlias::~TExplorerListViewAlias()
{
    delete FDrag;
}

void TExplorerListViewAlias::DragRequest(QStringList& FileNames)
{
    const int i = ItemIndex();
    if (i < 0 || i >= FFiles->Count())
        return;
    FileNames.clear();
    FileNames.append(Files(i)->FFileName);
}
