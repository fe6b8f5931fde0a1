#pragma once
// The file pane of the explorer window: the folder of one history entry in
// the list view of the entry's style, the folder index that names each
// folder's list file, a tool bar (parent folder, up, down, zoom, paste) above
// the list and a settings grid of the selected row below it. Folders the view
// asks for (a sub-folder opened, the folder above) go out through
// OnFolderOpen: the window enters them in the history and shows them here.
#include "controls/ListViewRTTI.h"
#include "controls/ToolBar.h"
#include "explorer/ExplorerFolderList.h"
#include "explorer/ExplorerHist.h"
#include "explorer/ExplorerListView.h"

#include <QFrame>
#include <QLabel>
#include <QSplitter>

#include <functional>
#include <memory>

using TFrameExplorerListViewListClick = std::function<void(QObject* Sender, TExplorerFileItem* Item)>;
using TFrameExplorerListViewFolderOpen = std::function<void(QObject* Sender, const QString& AFolder)>;

class TFrameExplorerListView : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameExplorerListView(QWidget* AOwner = nullptr);
    ~TFrameExplorerListView() override;

    // Shows the folder of a history entry in the view of its style; nothing
    // when that folder and style are shown already.
    void ShowList(TExplorerHistItem* Hist);
    // Forgets a folder: its list file and its index entry.
    void DeleteHistItem(const QString& HistFolderName);
    // The zoom step given to picture views made from now on (write only).
    void SetPictureZoomIndex(int Value) { FPictureZoomIndex = Value; }

    // Row Index of the shown view's list (the normal view's for styles
    // outside 1..3).
    TExplorerFileItem* GetFileItem(int Style, int Index) const;

    // Opens the folder above the shown one (through OnFolderOpen).
    void tbParentClick();
    void tbUpClick();
    void tbDownClick();
    void tbZoomInClick();
    void tbZoomOutClick();
    void tbPasteClick();

    TFrameExplorerListViewListClick OnListClick;
    TFrameExplorerListViewFolderOpen OnFolderOpen;
    TNotifyEvent OnStyleChange;
    TNotifyEvent OnDataChange;
    TExplorerListViewZoomChangeEvent OnZoomChange;

    // The controls, as the layout names them.
    QFrame* PanelBase;
    TToolBar* ToolBar1;
    TImageList* ImageList1;
    TToolButton* tbParent;
    TToolButton* tbUp;
    TToolButton* tbDown;
    TToolButton* tbZoomIn;
    TToolButton* tbZoomOut;
    TToolButton* tbPaste;
    QSplitter* Splitter1;
    QWidget* PanelExplorer;
    QWidget* PanelConfig;
    // Above the list: says that the shown folder could not be read (hidden
    // otherwise).
    QLabel* LabelReadFail;

    const QString& Folder() const { return FFolder; }
    int Style() const { return FStyle; }
    TExplorerFolderList* Folders() const { return FFolders.get(); }
    TExplorerListViewBase* Explorer() const { return FExplorer; }
    TListViewRTTI* ListViewConfig() const { return FListViewConfig; }

protected:
    virtual void DoListClick(TExplorerFileItem* Item);
    virtual void DoFolderOpen(const QString& AFolder);
    virtual void DoStyleChange();
    virtual void DoDataChange();

    // The shown view's click: the selected row goes into the grid.
    void ExplorerClick();
    // An edited grid value: the row list is saved.
    void ConfigDataChange();
    void ExplorerZoomChange(int ZoomIndex);
    void AlignColumns();
    // The grid rows of each style.
    void ShowSoundItemConfig();
    void ShowPictureItemConfig();
    void ShowAliasItemConfig();

    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowConfigRows(int Style);
    // Selects the shown view's first row and shows it in the grid; nothing
    // when the view has no row or a row is selected already.
    void SelectFirstRow();

    QString FFolder;
    int FStyle = ExplorerStyleNormal;
    std::unique_ptr<TExplorerFolderList> FFolders;
    TExplorerListViewBase* FExplorer = nullptr;
    TListViewRTTI* FListViewConfig = nullptr;
    int FPictureZoomIndex = 2;
};
