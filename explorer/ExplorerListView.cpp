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


TExplorerListViewNormal::TExplorerListViewNormal(QWidget* AOwner) : TExplorerListView(AOwner)
{
    SetFiles(std::make_unique<TExplorerFileNormalList>());
    SetThumbnailSize(TViewStyle::vsReport, 24, 24, false);
    FDrag = AttachExplorerDrag(this, &TExplorerListViewNormal::DragRequest);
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
    FDrag = AttachExplorerDrag(this, &TExplorerListViewSound::DragRequest);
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

TExplorerListViewAlias::TExplorerListViewAlias(QWidget* AOwner) : TExplorerListView(AOwner)
{
    SetFiles(std::make_unique<TExplorerFileAliasList>());
    SetThumbnailSize(TViewStyle::vsReport, 24, 24, false);
    FDrag = AttachExplorerDrag(this, &TExplorerListViewAlias::DragRequest);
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
