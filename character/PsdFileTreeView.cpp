/*
 * Shows a picture's group tree in a QTreeWidget whose delegate paints a state mark beside each
 * node's layer thumbnail. ShowTree builds the top nodes. Expanding a node starts a
 * TPsdFileTreeViewThread that posts one event per child, and event() adds each child with its
 * thumbnail only when the event carries the current FGeneration. StopThread raises that
 * generation, and it runs before a reload, destruction or rebuild frees the nodes those events
 * point at. A left click that did not just open or close a node flips its visibility and fires
 * OnTreeClick.
 */
#include "character/PsdFileTreeView.h"

#include "character/PsdFileTreeViewThread.h"
#include "character/psd/PSDImage.h"
#include "character/psd/PsdFileLayer.h"
#include "character/psd/PsdFileTree.h"
#include "controls/ImageList.h"
#include "persistence/BitmapEx.h"
#include "platform/DebugOutput.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>

namespace {

// Each row's decoration is StateImageSize + LayerImageSize wide and LayerImageSize high: 48 x 32.
constexpr int LayerImageSize = 32;
constexpr int StateImageSize = 16;

// Each row shows its state icon, then its layer thumbnail, then its name.
class TPsdFileTreeViewDelegate : public QStyledItemDelegate
{
public:
    explicit TPsdFileTreeViewDelegate(TPsdFileTreeView* AView) : QStyledItemDelegate(AView), FView(AView) {}

protected:
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override
    {
        QStyledItemDelegate::initStyleOption(Option, Index);
        // A node without the role gets -1, which the range checks below skip; a placeholder
        // carries no state or image index, so its decoration stays blank.
        const int state = Index.data(PsdTreeStateIndexRole).isValid() ? Index.data(PsdTreeStateIndexRole).toInt() : -1;
        const int image = Index.data(PsdTreeImageIndexRole).isValid() ? Index.data(PsdTreeImageIndexRole).toInt() : -1;
        QImage icon(StateImageSize + LayerImageSize, LayerImageSize, QImage::Format_ARGB32_Premultiplied);
        icon.fill(Qt::transparent);
        {
            QPainter p(&icon);
            // The 16-pixel mark is centred vertically at x 0, y (32 - 16) / 2 = 8; the thumbnail
            // starts at x 16.
            if (state >= 0 && state < FView->ImageStates()->Count())
                p.drawImage(0, (LayerImageSize - StateImageSize) / 2, FView->ImageStates()->Image(state));
            if (image >= 0 && image < FView->ImageLayers()->Count())
                p.drawImage(StateImageSize, 0, FView->ImageLayers()->Image(image));
        }
        // The composed image replaces any icon the item has, and HasDecoration makes the style
        // draw it although no node sets a decoration role.
        Option->icon = QIcon(QPixmap::fromImage(icon));
        Option->decorationSize = icon.size();
        Option->features |= QStyleOptionViewItem::HasDecoration;
    }

private:
    TPsdFileTreeView* FView;
};

} // namespace

TPsdFileTreeView::TPsdFileTreeView(QWidget* AOwner)
    : QTreeWidget(AOwner), FExpands(std::make_unique<TPsdFileTreeViewExpands>()),
      FImageLayers(new TImageList(this)), FImageStates(new TImageList(this))
{
    FImageLayers->SetWidth(LayerImageSize);
    FImageLayers->SetHeight(LayerImageSize);
    FImageStates->SetWidth(StateImageSize);
    FImageStates->SetHeight(StateImageSize);
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setIconSize(QSize(StateImageSize + LayerImageSize, LayerImageSize));
    setItemDelegate(new TPsdFileTreeViewDelegate(this));
    // The selection stays as visible when the view loses the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
    // Both handlers set FExpanding, so the mouse press that opened or closed a node does not also
    // switch its layer.
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* Node) { platform::Guarded("TPsdFileTreeView.Expanding", [&] { Expanding(Node); }); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* Node) {
        platform::Guarded("TPsdFileTreeView.Collapsing", [&] { Collapsing(Node); });
    });
    MakeStateImages();
}

TPsdFileTreeView::~TPsdFileTreeView()
{
    // The worker is stopped and joined before the listeners go and before FThread is freed, so no
    // running thread is destroyed.
    StopThread();
    DetachPicture();
    FThread.reset();
}

// The picture -------------------------------------------------------------------

void TPsdFileTreeView::SetPsdImage(TPSDImage* Value)
{
    // Setting the same picture again keeps the tree as it is.
    if (FPsdImage == Value)
        return;
    // The nodes shown belong to the picture before.
    PictureGoes();
    // FPsdImage still holds the old picture here, so its reload listener is removed from the right
    // object.
    DetachPicture();
    FPsdImage = Value;
    if (!Value)
        return;
    // Each reload frees the picture's nodes, so it clears the view; the handle is kept for
    // RemoveReloadListener.
    FReloadHandle = Value->AddReloadListener([this](TPSDImage*) { PictureGoes(); });
    // The picture's nodes go with it; the view hears it before it handles
    // any further message.
    FDestroyedConnection = connect(Value, &QObject::destroyed, this, [this] {
        PictureGoes();
        // The picture is going, so DetachPicture must not try to remove the listener from it
        // later.
        FReloadHandle = 0;
    });
}

void TPsdFileTreeView::DetachPicture()
{
    disconnect(FDestroyedConnection);
    // FPsdImage is a QPointer and reads null after the picture's destruction, so nothing is
    // removed from a freed picture.
    if (FPsdImage && FReloadHandle)
        FPsdImage->RemoveReloadListener(FReloadHandle);
    FReloadHandle = 0;
}

void TPsdFileTreeView::PictureGoes()
{
    // A pending deferred build is cancelled, so a later show builds nothing until ShowTree runs
    // again; the selection pointers point into the freed nodes and are dropped.
    FTreePending = false;
    StopThread();
    clear();
    FExpands->Clear();
    FSelectTree = nullptr;
    FSelectTrees = nullptr;
    FExpanding = false;
}

// The worker ----------------------------------------------------------------------

bool TPsdFileTreeView::IsThread() const
{
    // FThreading stays true from Expanding until the worker's done event is handled or StopThread
    // runs.
    return FThread && FThreading;
}

void TPsdFileTreeView::StopThread()
{
    if (FThread) {
        // Terminate only asks; wait blocks until Execute returns, which is after at most the post
        // under way.
        FThread->Terminate();
        FThread->wait();
    }
    // Whatever the stopped worker posted and the view has not handled yet
    // is of an older generation now.
    ++FGeneration;
    FThreading = false;
}

void TPsdFileTreeView::Expanding(QTreeWidgetItem* Node)
{
    // Set even when nothing is loaded, so the click that opened the node does not switch its
    // layer.
    FExpanding = true;
    // One worker at a time: an expansion while one runs loads nothing.
    if (IsThread())
        return;
    TPsdFileTree* tree = TreeOf(Node);
    if (!tree)
        return;
    TPsdFileTrees* list = &tree->Trees();
    // A list already loaded or being loaded is not loaded again; the set is cleared on each
    // rebuild and picture change.
    if (FExpands->IsExpand(list))
        return;
    // The placeholder keeps the node open until its children come.
    auto* placeholder = new QTreeWidgetItem(Node);
    // It carries the node's text and picture node but no state or thumbnail, and it is the first
    // node the worker asks to delete.
    placeholder->setText(0, Node->text(0));
    placeholder->setData(0, PsdTreeNodeRole, QVariant::fromValue(quintptr(tree)));
    FExpands->AddExpand(list);
    FThreading = true;
    if (FThread)
        FThread->wait(); // it has posted its last message already
    // Any message left from an earlier worker is stale before the new one starts; the new worker
    // stamps each of its messages with this value.
    ++FGeneration;
    FThread = std::make_unique<TPsdFileTreeViewThread>(this, FGeneration, Node, placeholder, *list);
    FThread->start();
}

void TPsdFileTreeView::Collapsing(QTreeWidgetItem*)
{
    FExpanding = true;
}

bool TPsdFileTreeView::event(QEvent* e)
{
    if (e->type() == TPsdTreeAddNodeEvent::EventType) {
        const auto* m = static_cast<TPsdTreeAddNodeEvent*>(e);
        // Stale messages are still consumed (true is returned), so the base class never sees them.
        if (m->Generation == FGeneration)
            platform::Guarded("WM_PSDTREE_ADDNODE", [&] { WMPsdTreeAddNode(m->Node, m->Tree); });
        return true;
    }
    if (e->type() == TPsdTreeDoneEvent::EventType) {
        if (static_cast<TPsdTreeDoneEvent*>(e)->Generation == FGeneration)
            WMPsdTreeDone();
        return true;
    }
    return QTreeWidget::event(e);
}

void TPsdFileTreeView::WMPsdTreeAddNode(QTreeWidgetItem* Node, TPsdFileTree* Tree)
{
    if (!Node)
        return;
    // A message without a picture node removes its view node, the placeholder, and only while it
    // still belongs to this view.
    if (!Tree) {
        if (Node->treeWidget() == this)
            delete Node;
        return;
    }
    // Children are appended in posting order, which is the order of the child list when the node
    // was expanded.
    auto* child = new QTreeWidgetItem(Node);
    SetupNode(child, Tree);
    if (FImageLayers)
        MakeLayerImage(child, Tree);
}

void TPsdFileTreeView::WMPsdTreeDone()
{
    // Only now may a later expansion start another worker.
    FThreading = false;
}

// Nodes -------------------------------------------------------------------------------

TPsdFileTree* TPsdFileTreeView::TreeOf(const QTreeWidgetItem* Node)
{
    // The pointer is stored as a quintptr; a node without the role yields 0, that is null.
    return Node ? reinterpret_cast<TPsdFileTree*>(Node->data(0, PsdTreeNodeRole).value<quintptr>()) : nullptr;
}

int TPsdFileTreeView::StateIndexOf(const TPsdFileTree* Tree)
{
    // Indices into the state images: 2 (●) for a visible node, 1 (○) for a hidden one; the blank 0
    // is never chosen here.
    return Tree->Visible() ? 2 : 1;
}

void TPsdFileTreeView::SetupNode(QTreeWidgetItem* Node, TPsdFileTree* Tree)
{
    // The root stands for the whole picture: it is shown as the picture's
    // file, not under the reader's own name for it.
    if (Tree->Level() < 0)
        Node->setText(0, FPsdImage ? QFileInfo(FPsdImage->FileName()).completeBaseName() : QString());
    else
        Node->setText(0, Tree->Layer() ? Tree->Layer()->Name() : QString());
    Node->setData(0, PsdTreeNodeRole, QVariant::fromValue(quintptr(Tree)));
    Node->setData(0, PsdTreeStateIndexRole, StateIndexOf(Tree));
    // A node with children shows an expander before any child exists, which is what lets its first
    // expansion start the worker.
    Node->setChildIndicatorPolicy(Tree->IsChildren() ? QTreeWidgetItem::ShowIndicator
                                                     : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // The picture node keeps a back-pointer to its view node; ShowTree clears these before clear()
    // frees the items.
    Tree->SetNode(Node);
}

void TPsdFileTreeView::MakeLayerImage(QTreeWidgetItem* Node, TPsdFileTree* Tree)
{
    // White fills the part of the square the layer's shape leaves empty, and the whole square when
    // the layer gives no bitmap.
    QImage icon(LayerImageSize, LayerImageSize, QImage::Format_ARGB32);
    icon.fill(Qt::white);
    TBitmapEx layer;
    if (Tree->Layer() && Tree->Layer()->ImageToBitmap(layer)) {
        // The largest centred rectangle of the layer's aspect ratio.
        TRect r{0, 0, LayerImageSize, LayerImageSize};
        FitRectToAspect(r, layer.Width(), layer.Height());
        StretchDrawBitmap(icon, r.ToQRect(), layer);
    }
    // The delegate looks the image up again by this index on every paint.
    const int index = FImageLayers->Add(icon);
    Node->setData(0, PsdTreeImageIndexRole, index);
}

void TPsdFileTreeView::MakeStateImages()
{
    // The order fixes the indices StateIndexOf relies on: 0 blank, 1 ○, 2 ●.
    const QString marks[] = {QString(), QStringLiteral("○"), QStringLiteral("●")};
    QFont font(QStringLiteral("MS UI Gothic"));
    font.setPixelSize(13);
    for (const QString& mark : marks) {
        QImage image(StateImageSize, StateImageSize, QImage::Format_ARGB32);
        image.fill(Qt::white);
        if (!mark.isEmpty()) {
            QPainter p(&image);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(QRect(2, 2, StateImageSize, StateImageSize), Qt::AlignLeft | Qt::AlignTop, mark);
        }
        FImageStates->Add(image);
    }
}

void TPsdFileTreeView::ShowTree()
{
    if (!FPsdImage)
        return;
    // The worker stops before the nodes its messages point at go.
    StopThread();
    setUpdatesEnabled(false);
    // The picture nodes forget the view nodes that go now.
    for (TPsdFileTree* tree : FPsdImage->TreeLists())
        tree->SetNode(nullptr);
    clear();
    FExpands->Clear();
    // Thumbnails go even when the build is deferred, since the nodes that held their indices are
    // gone.
    FImageLayers->Clear();
    // Example: with DeferWhileHidden set and the view hidden, only the old nodes are freed, and
    // showEvent calls ShowTree again later.
    FTreePending = FDeferWhileHidden && !isVisible();
    if (FTreePending) {
        setUpdatesEnabled(true);
        return;
    }
    FImageStates->Clear();
    MakeStateImages();
    for (TPsdFileTree* tree : FPsdImage->Trees()) {
        auto* node = new QTreeWidgetItem(this);
        SetupNode(node, tree);
    }
    setUpdatesEnabled(true);
    // Expanding the first node emits itemExpanded, which starts the worker for its children.
    if (topLevelItemCount() > 0)
        topLevelItem(0)->setExpanded(true);
    // Opening the first node is no click of the user's: the next click
    // switches.
    FExpanding = false;
}

void TPsdFileTreeView::ShowTreeCheck()
{
    // A placeholder carries its parent's picture node too, so it also gets that node's state.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (const TPsdFileTree* tree = TreeOf(*it))
            (*it)->setData(0, PsdTreeStateIndexRole, StateIndexOf(tree));
}

TPsdFileTree* TPsdFileTreeView::SelectTreeOwner() const
{
    // The last owner is taken as the direct parent; none for a node without owners or when nothing
    // was clicked.
    return FSelectTree && !FSelectTree->Owners().isEmpty() ? FSelectTree->Owners().last() : nullptr;
}

// Clicks ---------------------------------------------------------------------------------

void TPsdFileTreeView::DoTreeClick()
{
    if (OnTreeClick)
        OnTreeClick(this);
}

void TPsdFileTreeView::showEvent(QShowEvent* event)
{
    QTreeWidget::showEvent(event);
    // A build deferred while the view was hidden is made now that it is shown.
    if (FTreePending)
        platform::Guarded("TPsdFileTreeView.Show", [this] { ShowTree(); });
}

void TPsdFileTreeView::mousePressEvent(QMouseEvent* event)
{
    platform::Guarded("TPsdFileTreeView.MouseDown", [&] {
        // The view handles the button first, which may open or close a node.
        QTreeWidget::mousePressEvent(event);
        if (event->button() != Qt::LeftButton)
            return;
        TPsdFileTree* tree = TreeOf(itemAt(event->position().toPoint()));
        if (!tree)
            return;
        // The selection is recorded even for a press that only opened or closed the node.
        FSelectTree = tree;
        FSelectTrees = &tree->Trees();
        // itemExpanded and itemCollapsed are emitted inside the base handler above, so a press
        // that opened or closed the node only clears the flag.
        if (FExpanding) {
            FExpanding = false;
            return;
        }
        // The flip may change other nodes through the picture's switching rules, so every node's
        // mark is refreshed, not only this one.
        tree->SetVisible(!tree->Visible());
        ShowTreeCheck();
        DoTreeClick();
    });
}
