#include "character/psd/PSDImage.h"

#include "character/psd/PsdHeader.h"
#include "character/psd/PsdLayerRecords.h"

#include <QFileInfo>

#include <algorithm>

TPSDImage::TPSDImage(QObject* parent)
    : TPersistent(parent), FLayerRoot(this), FBlendModeBMPFuncs(psdblend::NormalTable()),
      FBlendModeFilterFuncs(psdblend::NormalTable())
{
}

TPSDImage::~TPSDImage() = default;

void TPSDImage::ClearPicture()
{
    FTreeLists.Clear();
    FTrees.Clear();
    FLayers.Clear();
    FVersion = FChannel = FDataBit = FColorMode = 0;
    FWidth = FHeight = 0;
    FLayerMaskLength = FLayerLength = 0;
    FLayerCount = 0;
    FFileBytes.clear();
}

int TPSDImage::AddReloadListener(TPSDImageReloadEvent Listener)
{
    const int handle = FNextReloadHandle++;
    FReloadListeners.append({handle, std::move(Listener)});
    return handle;
}

void TPSDImage::RemoveReloadListener(int Handle)
{
    FReloadListeners.removeIf([Handle](const TReloadListener& l) { return l.Handle == Handle; });
}

void TPSDImage::NotifyReload()
{
    // A copy, so that a listener that removes itself (or another) does not
    // disturb the walk; a removed listener is not told any more.
    const QList<TReloadListener> listeners = FReloadListeners;
    for (const TReloadListener& l : listeners) {
        const bool present = std::any_of(FReloadListeners.cbegin(), FReloadListeners.cend(),
                                         [&](const TReloadListener& x) { return x.Handle == l.Handle; });
        if (present && l.Listener)
            l.Listener(this);
    }
}

void TPSDImage::Clear()
{
    NotifyReload();
    FRendered = false;
    FComposedVisible.clear();
    ClearPicture();
    FFileName.clear();
    FLoadError.clear();
    FBitmap = TBitmapEx();
}

void TPSDImage::LoadFromFile(const QString& AFileName)
{
    NotifyReload();
    FRendered = false;
    FComposedVisible.clear();
    ClearPicture();
    FLoadError.clear();
    if (QFileInfo(AFileName).suffix().compare(QLatin1String("psd"), Qt::CaseInsensitive) != 0) {
        FLoadError = QStringLiteral("Not a .psd file");
        return;
    }
    try {
        TFileStreamBuf stream(AFileName);
        FFileName = AFileName;
        TPsdFileHeader header;
        if (!ReadPsdHeader(stream, header)) {
            FLoadError = QStringLiteral("Not a PSD file");
            return;
        }
        FVersion = header.Version;
        FChannel = header.Channels;
        FHeight = header.Height;
        FWidth = header.Width;
        FDataBit = header.Depth;
        FColorMode = header.ColorMode;
        SkipPsdColorModeData(stream);
        FResource.LoadFromStream(stream);
        TPsdLayerRecordReader::ReadLayerAndMask(stream, *this);
        FFileBytes = stream.Buffer();
        BuildLayerPaths();
        BuildTree();
        AppendFlat(FTrees);
    } catch (const EPsdFileError& e) {
        ClearPicture();
        FLoadError = QString::fromStdString(e.what());
        throw;
    }
}

namespace {
// The names of the enclosing groups, each followed by "/", empty ones left out.
QString GroupPath(const QStringList& Stack)
{
    QString path;
    for (const QString& name : Stack)
        if (!name.isEmpty())
            path += name + QLatin1Char('/');
    return path;
}
} // namespace

void TPSDImage::BuildLayerPaths()
{
    QStringList stack;
    for (int i = FLayers.Count() - 1; i >= 0; --i) {
        TPsdFileLayer* layer = FLayers[i];
        switch (layer->FLayerType) {
        case 0:
            layer->FAnmGroup2 = GroupPath(stack);
            layer->FAnmText = layer->FAnmGroup2 + layer->Name();
            layer->FAnmGroup = stack.isEmpty() ? layer->Name() : stack.last();
            break;
        case 1:
        case 2:
            layer->FAnmGroup2 = GroupPath(stack);
            layer->FAnmText = layer->FAnmGroup2 + layer->Name();
            stack.append(layer->Name());
            break;
        case 3:
            if (!stack.isEmpty())
                stack.removeLast();
            break;
        default: break;
        }
    }
}

void TPSDImage::BuildTree()
{
    FLayerRoot.FNameShifJis = "!v1";
    FLayerRoot.FNameUnicode.clear();
    FLayerRoot.FLayerType = 1;
    TPsdFileTree* root = FTrees.Add();
    root->FLevel = -1;
    root->FLayer = &FLayerRoot;
    root->FVisible = true;
    FLayerRoot.FTree = root;
    FindEndMarkers();
    int index = FLayers.Count() - 1;
    BuildTreeList(root->FTrees, 0, {}, index);
}

void TPSDImage::BuildTreeList(TPsdFileTrees& List, qint32 Level, const QList<TPsdFileTree*>& Owners, int& Index)
{
    while (Index >= 0) {
        const int at = Index--;
        TPsdFileLayer* layer = FLayers[at];
        switch (layer->FLayerType) {
        case 0:
        case 1:
        case 2: {
            TPsdFileTree* node = List.Add();
            node->FLevel = Level;
            node->FLayer = layer;
            node->FVisible = layer->Visible();
            node->FOwners = Owners;
            layer->FTree = node;
            // A group without its end marker stays childless; the records
            // below it become its siblings.
            if (layer->FLayerType != 0 && FHasEndMarker[at])
                BuildTreeList(node->FTrees, Level + 1, Owners + QList<TPsdFileTree*>{node}, Index);
            break;
        }
        case 3: return;
        default: break;
        }
    }
}

void TPSDImage::FindEndMarkers()
{
    // A group's end marker is the first marker below it (lower index) that
    // is not taken by a group between them: matched from the top down like
    // brackets, in one pass.
    FHasEndMarker = QList<bool>(FLayers.Count(), false);
    QList<int> open;
    for (int i = FLayers.Count() - 1; i >= 0; --i) {
        const qint32 type = FLayers[i]->FLayerType;
        if (type == 1 || type == 2)
            open.append(i);
        else if (type == 3 && !open.isEmpty())
            FHasEndMarker[open.takeLast()] = true;
    }
}

void TPSDImage::AppendFlat(const TPsdFileTrees& List)
{
    for (int i = List.Count() - 1; i >= 0; --i) {
        AppendFlat(List[i]->FTrees);
        FTreeLists.Add(List[i]);
    }
}

QString TPSDImage::LayerVisibleString()
{
    const QString text = FTreeLists.VisibleString();
    FFlipMode = FTreeLists.FlipMode();
    return text;
}

void TPSDImage::SetLayerVisibleString(const QString& Value)
{
    if (Value.isEmpty()) {
        VisibleInit();
        return;
    }
    FTreeLists.SetFlipMode(FFlipMode);
    FTreeLists.SetVisibleString(Value);
}

void TPSDImage::RenameLayer(TPsdFileLayer& Layer, const QString& Name)
{
    Layer.SetName(Name);
    Layer.FAnmText = Layer.FAnmGroup2 + Name;
}

void TPSDImage::VisibleInit()
{
    for (TPsdFileLayer* layer : FLayers)
        if (layer->FTree)
            layer->FTree->FVisible = layer->Visible();
}
