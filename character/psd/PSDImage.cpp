#include "character/psd/PSDImage.h"

#include "character/psd/PsdHeader.h"
#include "character/psd/PsdImageData.h"
#include "character/psd/PsdLayerRecords.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <vector>

TPSDImage::TPSDImage(QObject* parent)
    : TPersistent(parent), FLayerRoot(this), FBlendModeBMPFuncs(psdblend::NormalTable()),
      FBlendModeFilterFuncs(psdblend::NormalTable())
{
}

TPSDImage::~TPSDImage()
{
    ClearPicture();
}

QByteArray TPSDImage::FileBytes() const
{
    return QByteArray(reinterpret_cast<const char*>(FFileBytes.Data()), qsizetype(FFileBytes.Size()));
}

void TPSDImage::ClearPicture()
{
    FTreeLists.Clear();
    FTrees.Clear();
    FLayers.Clear();
    FVersion = FChannel = FDataBit = FColorMode = 0;
    FWidth = FHeight = 0;
    FLayerMaskLength = FLayerLength = 0;
    FLayerCount = 0;
    FFileBytes.Reset();
    FSource = TPsdChannelSource();
    FLoadedView = TPSDImageView();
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
    NextLoad(false);
    ClearPicture();
    FFileName.clear();
    FLoadError.clear();
    FComposition = TPsdComposition();
}

namespace {

std::atomic<quint64> LoadSerials{0};
std::atomic<qint64> FileOpenCount{0};

} // namespace

void TPSDImage::NextLoad(bool OpensFile)
{
    FLoadSerial = ++LoadSerials;
    FComposition.ComposedVisible.clear();
    if (OpensFile)
        ++FileOpenCount;
}

qint64 TPSDImage::FileOpens()
{
    return FileOpenCount;
}

void TPSDImage::LoadFromRead(TPSDImage& Read)
{
    const QString name = Read.FFileName;
    if (&Read != this) {
        if (Read.FLoadError.isEmpty())
            FRead = std::move(Read.FFileBytes);
        // Its layers decode from the bytes taken: they go with them.
        Read.Clear();
    }
    LoadFromFile(name);
}

void TPSDImage::LoadFromFile(const QString& AFileName)
{
    TPsdBuffer read = std::move(FRead);
    NotifyReload();
    FRendered = false;
    NextLoad(false);
    ClearPicture();
    FLoadError.clear();
    if (QFileInfo(AFileName).suffix().compare(QLatin1String("psd"), Qt::CaseInsensitive) != 0) {
        FLoadError = QStringLiteral("拡張子が .psd ではありません");
        return;
    }
    try {
        NextLoad(read.IsEmpty());
        std::optional<TFileStreamBuf> reader;
        if (read.IsEmpty())
            reader.emplace(AFileName);
        else
            reader.emplace(AFileName, std::move(read));
        TFileStreamBuf& stream = *reader;
        FFileName = AFileName;
        TPsdFileHeader header;
        if (!ReadPsdHeader(stream, header)) {
            FLoadError = QStringLiteral("PSDファイルではありません");
            return;
        }
        FVersion = header.Version;
        FChannel = header.Channels;
        FHeight = header.Height;
        FWidth = header.Width;
        FDataBit = header.Depth;
        FColorMode = header.ColorMode;
        TPsdLayerSection section;
        try {
            SkipPsdColorModeData(stream);
            FResource.LoadFromStream(stream);
            TPsdLayerRecordReader::ReadLayerAndMask(stream, FDataBit, section);
        } catch (const EPsdFileError& e) {
            // The bytes end before a length in them says: cut short, unless
            // they still end as the whole file does, with its merged picture.
            if (e.Fault() == TReadFault::CutShort && PsdEndsWithImageData(stream, header))
                throw EPsdFileError(QString::fromStdString(e.what()), TReadFault::Damaged);
            throw;
        }
        FLayerMaskLength = section.LayerMaskLength;
        FLayerLength = section.LayerLength;
        FLayerCount = section.LayerCount;
        FFileBytes = stream.TakeFileBuffer();
        if (FFileBytes.IsEmpty() && stream.Size() > 0) {
            // A file read without knowing its size first: copied once.
            if (!FFileBytes.Allocate(stream.Size()))
                throw EPsdFileRefused(psdmem::NoMemoryToReadMessage(AFileName, stream.Size()));
            std::memcpy(FFileBytes.Data(), stream.Data(), size_t(stream.Size()));
        }
        FSource = {FFileBytes.Data(), FFileBytes.Size(), FDataBit, Width(), Height()};
        section.Layers.SetOwnsObjects(false);
        FLayers.SetCapacity(section.Layers.Count());
        for (TPsdFileLayer* layer : section.Layers) {
            layer->FOwner = this;
            layer->FSource = &FSource;
            FLayers.Add(layer);
        }
        BuildLayerPaths();
        BuildTree();
        AppendFlat(FTrees[0]);
        FLoadedView = {FTreeLists.VisibleFlags(), 0};
    } catch (const EPsdFileError& e) {
        ClearPicture();
        FLoadError = QString::fromStdString(e.what());
        throw;
    }
}

void TPSDImage::BuildLayerPaths()
{
    // The groups open at the record being read, innermost last.
    std::vector<const TPsdFileLayer*> stack;
    for (int i = FLayers.Count() - 1; i >= 0; --i) {
        TPsdFileLayer* layer = FLayers[i];
        switch (layer->FLayerType) {
        case 0:
        case 1:
        case 2:
            layer->FHasPath = true;
            layer->FPathName = layer->Name();
            layer->FAnmName = layer->FPathName;
            layer->FPathGroup = stack.empty() ? nullptr : stack.back();
            if (layer->FLayerType != 0)
                stack.push_back(layer);
            break;
        case 3:
            if (!stack.empty())
                stack.pop_back();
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
    BuildTreeList(root);
}

void TPSDImage::BuildTreeList(TPsdFileTree* Root)
{
    // The groups open at the record being read, innermost last; the root's
    // list holds the top-level nodes, whose parent is none.
    struct TOpen
    {
        TPsdFileTrees* List;
        TPsdFileTree* Parent;
    };
    std::vector<TOpen> open{{&Root->FTrees, nullptr}};
    for (int at = FLayers.Count() - 1; at >= 0 && !open.empty(); --at) {
        TPsdFileLayer* layer = FLayers[at];
        switch (layer->FLayerType) {
        case 0:
        case 1:
        case 2: {
            const TOpen here = open.back();
            TPsdFileTree* node = here.List->Add();
            node->FLevel = qint32(open.size()) - 1;
            node->FLayer = layer;
            node->FVisible = layer->Visible();
            node->FParent = here.Parent;
            layer->FTree = node;
            // A group without its end marker stays childless; the records
            // below it become its siblings.
            if (layer->FLayerType != 0 && FHasEndMarker[at])
                open.push_back({&node->FTrees, node});
            break;
        }
        case 3:
            // Closes the innermost group; one at the top level ends the tree.
            open.pop_back();
            break;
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

void TPSDImage::AppendFlat(TPsdFileTree* Root)
{
    // Each node after its contents, a list's nodes from its last to its first.
    struct TStep
    {
        TPsdFileTree* Node;
        bool ContentsDone;
    };
    std::vector<TStep> steps{{Root, false}};
    while (!steps.empty()) {
        TStep& step = steps.back();
        if (step.ContentsDone) {
            step.Node->FListIndex = FTreeLists.Count();
            FTreeLists.Add(step.Node);
            steps.pop_back();
            continue;
        }
        step.ContentsDone = true;
        // Pushed first to last, so that the last is taken first.
        TPsdFileTree* node = step.Node;
        for (TPsdFileTree* child : node->FTrees)
            steps.push_back({child, false});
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

TPSDImageView TPSDImage::View() const
{
    return {FTreeLists.VisibleFlags(), FFlipMode};
}

void TPSDImage::SetView(const TPSDImageView& View)
{
    if (View.Visible.size() != FTreeLists.Count())
        return;
    for (int k = 0; k < FTreeLists.Count(); ++k)
        FTreeLists[k]->FVisible = View.Visible[k];
    FFlipMode = View.FlipMode;
}

TPSDImageView TPSDImage::FileView(TPSDImageView View) const
{
    for (const TPsdFileLayer* layer : FLayers)
        if (layer->FTree && layer->FTree->FListIndex >= 0 && layer->FTree->FListIndex < View.Visible.size())
            View.Visible[layer->FTree->FListIndex] = layer->Visible();
    return View;
}

TPSDImageView TPSDImage::LayerStringView(TPSDImageView View, const QString& Value) const
{
    if (Value.isEmpty())
        return FileView(std::move(View));
    qint32 letter = View.FlipMode;
    TPsdFileTreeExs::ReadVisibleString(Value, View.Visible, letter);
    return View;
}

QString TPSDImage::LayerVisibleString(const TPSDImageView& View) const
{
    return TPsdFileTreeExs::VisibleStringOf(View.Visible, FTreeLists.FlipMode());
}

void TPSDImage::RenameLayer(TPsdFileLayer& Layer, const QString& Name)
{
    // The paths of the layers inside a renamed group keep the name read.
    Layer.SetName(Name);
    Layer.FAnmName = Name;
}

void TPSDImage::VisibleInit()
{
    SetView(FileView(View()));
}
