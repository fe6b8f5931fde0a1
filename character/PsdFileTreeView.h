#pragma once
// TPsdFileTreeView: the group tree of a character picture, one node per
// layer or group, each with a state icon (○ hidden, ● shown) and a 32 x 32
// thumbnail of its layer. A click on a node switches its layer by the
// picture's switching rules; the owner recomposes on OnTreeClick. A node's
// children are added when it is first expanded, by a worker that posts one
// message per child, so that thumbnails are made one per message.
//
// The picture's nodes that posted messages point at are freed by a reload of
// the picture: the view hears every reload of its picture (and its
// destruction), stops its worker first, forgets its nodes and drops every
// message of a stopped worker.
#include "character/PsdFileTreeViewExpands.h"
#include "character/psd/PSDImage.h"

#include <QPointer>
#include <QTreeWidget>

#include <functional>
#include <memory>

class TImageList;
class TPsdFileTree;
class TPsdFileTrees;
class TPsdFileTreeViewThread;

// Item data roles the view keeps on every node.
enum TPsdFileTreeViewRole {
    // The picture node (TPsdFileTree*, as quintptr).
    PsdTreeNodeRole = Qt::UserRole + 1,
    // The state icon's index: 0 none, 1 hidden (○), 2 shown (●).
    PsdTreeStateIndexRole,
    // The thumbnail's index in the layer image list; -1 for none.
    PsdTreeImageIndexRole,
};

using TPsdFileTreeViewNotifyEvent = std::function<void(QObject* Sender)>;

class TPsdFileTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TPsdFileTreeView(QWidget* AOwner = nullptr);
    ~TPsdFileTreeView() override;

    TPSDImage* PsdImage() const { return FPsdImage.data(); }
    // The picture shown (not owned). Shows nothing until ShowTree.
    void SetPsdImage(TPSDImage* Value);

    // Rebuilds the view from PsdImage: one top node per node of the
    // picture's root list, the first of them expanded (which starts
    // loading its children). Nothing without a picture. With DeferWhileHidden
    // a hidden view only lets go of its nodes and builds the new ones when it
    // is shown.
    void ShowTree();
    // Whether a hidden view waits until it is shown before it builds a tree:
    // the layer thumbnails decode every layer of the picture, which a
    // character switch need not wait for while no one sees the tree.
    void SetDeferWhileHidden(bool Value) { FDeferWhileHidden = Value; }
    // The view was asked for a tree it has not built yet (it was hidden).
    bool TreePending() const { return FTreePending; }
    // Sets every node's state icon from its picture node's visibility.
    void ShowTreeCheck();
    // A worker exists and is adding nodes.
    bool IsThread() const;

    // The child list of the last clicked picture node, the node itself and
    // its direct parent (none when it has none or nothing was clicked).
    TPsdFileTrees* SelectTrees() const { return FSelectTrees; }
    TPsdFileTree* SelectTree() const { return FSelectTree; }
    TPsdFileTree* SelectTreeOwner() const;

    TImageList* ImageLayers() const { return FImageLayers; }
    TImageList* ImageStates() const { return FImageStates; }
    const TPsdFileTreeViewExpands& Expands() const { return *FExpands; }
    TPsdFileTreeViewThread* Thread() const { return FThread.get(); }
    // The picture node a view node carries; none for none.
    static TPsdFileTree* TreeOf(const QTreeWidgetItem* Node);

    // Fired after a click switched a layer.
    TPsdFileTreeViewNotifyEvent OnTreeClick;

protected:
    virtual void DoTreeClick();
    // The view's expanding and collapsing handlers.
    void Expanding(QTreeWidgetItem* Node);
    void Collapsing(QTreeWidgetItem* Node);
    // The messages of the worker.
    void WMPsdTreeAddNode(QTreeWidgetItem* Node, TPsdFileTree* Tree);
    void WMPsdTreeDone();

    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Asks a running worker to stop, waits for it and drops whatever it
    // has posted and not yet been handled.
    void StopThread();
    // The picture is about to free its nodes: stop the worker and forget
    // every node that points at them.
    void PictureGoes();
    void DetachPicture();
    // The state icons: 0 blank, 1 "○", 2 "●".
    void MakeStateImages();
    // Gives Node its text, picture node, state and child indicator.
    void SetupNode(QTreeWidgetItem* Node, TPsdFileTree* Tree);
    void MakeLayerImage(QTreeWidgetItem* Node, TPsdFileTree* Tree);
    static int StateIndexOf(const TPsdFileTree* Tree);

    QPointer<TPSDImage> FPsdImage;
    int FReloadHandle = 0;
    QMetaObject::Connection FDestroyedConnection;
    bool FExpanding = false;
    bool FDeferWhileHidden = false;
    bool FTreePending = false;
    std::unique_ptr<TPsdFileTreeViewExpands> FExpands;
    bool FThreading = false;
    std::unique_ptr<TPsdFileTreeViewThread> FThread;
    // The generation of the messages the view accepts; raised whenever a
    // worker is stopped or started.
    int FGeneration = 0;
    TPsdFileTrees* FSelectTrees = nullptr;
    TPsdFileTree* FSelectTree = nullptr;
    TImageList* FImageLayers;
    TImageList* FImageStates;
};
