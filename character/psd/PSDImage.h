#pragma once
// TPSDImage: a layered PSD picture read from a file. Loading reads the file
// once and keeps its bytes, gives every layer its path in the group tree and
// builds the tree and its flat list. A composition decodes the rows it draws
// from the kept bytes a band at a time and keeps no planes, so that a
// picture holds its file and its bitmap; planes are decoded only for a layer
// asked for them (LoadImage).
#include "character/psd/FileStreamBuf.h"
#include "character/psd/PSDImageView.h"
#include "character/psd/PsdBlend.h"
#include "character/psd/PsdFileLayer.h"
#include "character/psd/PsdFileResource.h"
#include "character/psd/PsdFileTree.h"
#include "persistence/Persistent.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class TPSDImage;

// A composition of a view of a picture, owned by whoever draws the view:
// its bitmap and, per layer, whether it drew the layer (empty while the
// bitmap holds no composition of the picture's current load).
struct TPsdComposition
{
    TBitmapEx Bitmap;
    QList<bool> ComposedVisible;
    quint64 LoadSerial = 0;
};

// Told that a load is about to free the picture's layers and nodes.
using TPSDImageReloadEvent = std::function<void(TPSDImage* Sender)>;

class TPSDImage : public TPersistent
{
    Q_OBJECT
public:
    explicit TPSDImage(QObject* parent = nullptr);
    ~TPSDImage() override;

    // Reads the file's header, thumbnail and layer records; the planes stay
    // undecoded. A name whose extension is not ".psd" (compared without
    // case) or a file without the PSD signature leaves an empty picture
    // without raising. Any other failure raises EPsdFileError and leaves an
    // empty picture (no layers, 0 x 0).
    virtual void LoadFromFile(const QString& AFileName);
    // Loads the file Read loaded last from the bytes Read read of it,
    // without reading the file again, and leaves Read empty (as Clear
    // does): what LoadFromFile gives for that file while it is unchanged,
    // so that a picture read to see whether the file can be read at all
    // becomes the picture shown for one read of the file. A Read whose last
    // load failed holds no bytes: the file is read as LoadFromFile reads it.
    void LoadFromRead(TPSDImage& Read);
    // Whoever keeps pointers to the layers or nodes (a view filling in the
    // tree, messages in flight) hears from every load, before anything is
    // freed, that they are about to go. Answers a handle for removing the
    // listener; listeners may remove themselves while they are told.
    int AddReloadListener(TPSDImageReloadEvent Listener);
    void RemoveReloadListener(int Handle);
    // Empty after a load that read the file's layers; else why the last load
    // did not: the refusal of a file that is no PSD file (in Japanese: its
    // name does not end in ".psd", it lacks the signature) or the error's
    // message (EPsdFileRefused's names the file).
    QString LoadError() const { return FLoadError; }
    // Empties the picture as a failed load does (the reload listeners are
    // told first) and forgets its file name and load error: a window that
    // cannot show a file shows nothing rather than the file before.
    virtual void Clear();

    int Width() const { return int(FWidth); }
    int Height() const { return int(FHeight); }
    QString FileName() const { return FFileName; }
    TBitmapEx* BitmapThumbnail() { return FResource.Thumbnail().Bitmap(); }
    TPsdFileResource& Resource() { return FResource; }
    TPsdFileLayers& Layers() { return FLayers; }
    const TPsdFileLayers& Layers() const { return FLayers; }
    // The root node alone (empty until a file's layers were read); the
    // top-level nodes are its children.
    TPsdFileTrees& Trees() { return FTrees; }
    // Every node, each group after its contents, the root last.
    TPsdFileTreeExs& TreeLists() { return FTreeLists; }
    TPsdFileLayer* LayerRoot() { return &FLayerRoot; }
    // Every node of a layer goes back to the layer's visibility in the file;
    // the root keeps its own.
    void VisibleInit();

    // The mirror mode: 0 none, 1 left-right, 2 top-bottom, 3 both.
    qint32 FlipMode() const { return FFlipMode; }
    void SetFlipMode(qint32 Value) { FFlipMode = Value; }
    // The flip mode and every node's visibility as one short text (the flat
    // list's VisibleString). Reading it also takes the flat list's flip mode
    // as the picture's. Writing an empty text returns every node to the
    // file's visibility; any other text is read with the picture's flip mode
    // as the flat list's starting one. Neither composes.
    QString LayerVisibleString();
    void SetLayerVisibleString(const QString& Value);

    // What the picture's own visibility shows: every node's flag and the
    // flip mode. Drawing something else starts from it and leaves it alone.
    TPSDImageView View() const;
    // What the picture showed when its file was read (flip mode 0): where
    // every view of a row, a face or a costume starts from, whatever the
    // picture's own visibility is now.
    TPSDImageView LoadedView() const { return FLoadedView; }
    // Takes View's flags as the nodes' visibility and its flip mode as the
    // picture's; a view with another number of flags (made from another
    // load) changes nothing. Nothing is composed.
    void SetView(const TPSDImageView& View);
    // View with every layer's node at the layer's visibility in the file
    // (what VisibleInit does to the picture).
    TPSDImageView FileView(TPSDImageView View) const;
    // View with the text Value read into it as SetLayerVisibleString reads
    // it into the picture: an empty text gives the file's visibility, nodes
    // the text holds nothing for keep View's. The flip mode stays View's.
    TPSDImageView LayerStringView(TPSDImageView View, const QString& Value) const;
    // The visibility string of View, with the flip letter a read of the
    // picture's own visibility would write at this moment.
    QString LayerVisibleString(const TPSDImageView& View) const;

    // The last composition at the picture's size (bytes blue, green, red,
    // alpha; not premultiplied); when there is none since the load or an
    // Invalidate, the picture's own visibility is composed first.
    // Empty when the composition did not fit into memory (LoadError says so).
    const TBitmapEx& Bitmap();
    // Composes the visible layers into Bitmap now, from rows decoded from
    // the kept bytes: white with alpha 0, then the tree's visible pixel
    // layers from the bottom up, each through its blend mode's entry of the
    // bitmap table. After a first composition only the region that can
    // differ is composed again: the union of the layers whose effective
    // visibility changed since, cleared and drawn again by every visible
    // layer. The picture's own visibility (View) is drawn.
    virtual void Render();
    // Composes View the same way into Into, a composition its caller owns,
    // and answers Into's bitmap: again only where it can differ from what
    // Into holds of this load of the picture (a new composition is composed
    // whole). Nothing of the picture is read but its layers as loaded, and
    // nothing of it is changed, so any number of callers draw their views
    // from one decoded picture, also on several threads at once (while no
    // load runs). A composition that does not fit into memory leaves Into
    // with an empty bitmap.
    const TBitmapEx& Render(const TPSDImageView& View, TPsdComposition& Into) const;
    bool Rendered() const { return FRendered; }
    const TPsdBlendTable& BlendModeBMPFuncs() const { return FBlendModeBMPFuncs; }
    const TPsdBlendTable& BlendModeFilterFuncs() const { return FBlendModeFilterFuncs; }

    quint16 Version() const { return FVersion; }
    quint16 Channel() const { return FChannel; }
    quint16 DataBit() const { return FDataBit; }
    quint16 ColorMode() const { return FColorMode; }
    quint32 LayerMaskLength() const { return FLayerMaskLength; }
    quint32 LayerLength() const { return FLayerLength; }
    qint32 LayerCount() const { return FLayerCount; }
    // The bytes of the file last loaded, kept until the next load (a copy).
    QByteArray FileBytes() const;
    // How many times any picture of this process opened a file to load it
    // (thread-safe): what tests count the loads of one file by.
    static qint64 FileOpens();

protected:
    // Frees the layers and the tree and forgets the header values and the
    // file's bytes.
    void ClearPicture();
    // The part of Layer that lies on the picture.
    QRect LayerCanvasRect(const TPsdFileLayer& Layer) const;
    // Gives Layer a new (Unicode) name and the path that goes with it.
    static void RenameLayer(TPsdFileLayer& Layer, const QString& Name);

    TPsdFileLayer FLayerRoot;
    TPsdFileLayers FLayers;
    TPsdFileTrees FTrees;
    TPsdFileTreeExs FTreeLists;
    QList<bool> FHasEndMarker; // per record, while the tree is built
    TPsdFileResource FResource;
    quint16 FVersion = 0;
    quint16 FChannel = 0;
    quint32 FHeight = 0;
    quint32 FWidth = 0;
    quint16 FDataBit = 0;
    quint16 FColorMode = 0;
    quint32 FLayerMaskLength = 0;
    quint32 FLayerLength = 0;
    qint32 FLayerCount = 0;
    QString FFileName;
    // The file's bytes; the layers decode from them, so they go after the
    // layers.
    TPsdBuffer FFileBytes;
    // What every layer decodes from: the file's bytes, depth and size.
    TPsdChannelSource FSource;
    QString FLoadError;
    // The picture's own composition (what Bitmap answers).
    TPsdComposition FComposition;
    bool FRendered = false;
    qint32 FFlipMode = 0;
    TPsdBlendTable FBlendModeBMPFuncs;
    TPsdBlendTable FBlendModeFilterFuncs;
    // Which load of a file (or emptying) the layers are from, unique among
    // every picture's loads: a composition of another one is made afresh.
    quint64 FLoadSerial = 0;
    TPSDImageView FLoadedView;
    // The bytes LoadFromRead took for the next load to read instead of its
    // file; that load takes them, whatever it answers.
    TPsdBuffer FRead;
    // Counts a file opened for a load and sets the load's serial.
    void NextLoad(bool OpensFile);
    // Tells the reload listeners, in the order they were added.
    void NotifyReload();

private:
    friend class TPSDImageAviUtl2Filter;
    struct TReloadListener
    {
        int Handle;
        TPSDImageReloadEvent Listener;
    };
    QList<TReloadListener> FReloadListeners;
    int FNextReloadHandle = 1;
    // Per node of the flat list: the node, its groups and the root are
    // visible by Visible (one flag per node), so that its layer is drawn.
    std::vector<char> DrawnNodes(const QList<bool>& Visible) const;
    static bool IsLayerDrawn(const TPsdFileLayer& Layer, const std::vector<char>& Nodes);
    // The pixel layers of the drawn nodes, bottom first (each group's
    // contents before it).
    QList<const TPsdFileLayer*> DrawnLayers(const std::vector<char>& Nodes) const;
    bool ComposeRegion(const QRect& Region, const std::vector<char>& Nodes, TPsdComposition& Into) const;
    // Brings Into to the composition of Visible, again only where it can
    // differ from the last one it holds of this load; false when memory ran
    // out (Into is left empty).
    bool ComposeView(const QList<bool>& Visible, TPsdComposition& Into) const;
    bool ComposeAll(const QList<bool>& Visible, TPsdComposition& Into) const;
    // Ends a composition that ran out of memory: an empty bitmap. False.
    static bool FailForMemory(TPsdComposition& Into);
    // The paths AnmGroup2, AnmText and AnmGroup of every layer.
    void BuildLayerPaths();
    void BuildTree();
    // Appends the nodes of the records from the top down under Root, each
    // group's records up to its end marker inside it.
    void BuildTreeList(TPsdFileTree* Root);
    void FindEndMarkers();
    void AppendFlat(TPsdFileTree* Root);
};

// The picture with its own functions for multiply, linear burn, screen,
// pass, linear dodge and overlay in the bitmap table.
class TPsdImageBitmap : public TPSDImage
{
    Q_OBJECT
public:
    explicit TPsdImageBitmap(QObject* parent = nullptr);
};

// The picture with the same six modes also in the filter table, and the
// composition into a filter buffer.
class TPSDImageAviUtl2Filter : public TPsdImageBitmap
{
    Q_OBJECT
public:
    explicit TPSDImageAviUtl2Filter(QObject* parent = nullptr);
    // Composes the visible layers into Buffer (Width x Height x 4 bytes red,
    // green, blue, alpha; zeroed first) through the filter table. Nothing
    // without a buffer. Bitmap is neither composed nor marked as composed.
    void RenderAviUtlFilter(quint8* Buffer);
};
