/*
 * Builds the folder chooser: a dialog whose tree is filled from the shell namespace, with each
 * node holding its folder's absolute identifier list, and the cell editor that runs the dialog.
 * When the program shows the dialog, FormShow clears the tree and lists the desktop's children
 * through TListViewEditPluginFolderList. It then expands the first top-level node and walks down
 * to the preset folder with SelectFolder and SelectPath. A node lists its sub-folders only when it
 * is first expanded. Node paths come from the stored identifier lists and are compared ignoring
 * case. FClickDisabled swallows the next click after an expansion, so OnClick fires only for plain
 * clicks.
 */
#include "controls/ListViewEditPluginDialogFolder.h"

#include "controls/FileIcons.h"
#include "controls/FillLayout.h"
#include "controls/ListViewEditPlugin.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <stdexcept>

using platform::TItemIdList;

namespace {

// A node keeps its folder's absolute identifier list as its data.
constexpr int IdListRole = Qt::UserRole + 1;

// Rebuilds the identifier list from the string list that AddNode stored under IdListRole in column
// 0.
TItemIdList NodeIdList(const QTreeWidgetItem* Node)
{
    return TItemIdList(Node->data(0, IdListRole).toStringList());
}

} // namespace

void ListViewEditPluginDialogFolderStartup()
{
    // Registration needs the editor list made by ListViewEditPluginLibStartup, so that start-up
    // must run first; without the list this does nothing.
    if (!GEditPluginList)
        return;
    GEditIdFolderDlg2 = GEditPluginList->RegisterPlugin(EditPluginClass<TListViewEditFolderDlg2>());
}

// Nothing to release here: ListViewEditPluginLibShutdown deletes the list and resets
// GEditIdFolderDlg2 to -1.
void ListViewEditPluginDialogFolderShutdown()
{
}

// TListViewEditPluginFolder ------------------------------------------------------------

void TListViewEditPluginFolder::Assign(TPersistent* Source)
{
    // Only another folder is copied field by field; any other source falls through to
    // TPersistent::Assign.
    if (auto* f = qobject_cast<TListViewEditPluginFolder*>(Source)) {
        FName = f->FName;
        FIndexIcon = f->FIndexIcon;
        FIndexSelect = f->FIndexSelect;
        FIsChild = f->FIsChild;
        FPIDListFull = f->FPIDListFull;
        return;
    }
    TPersistent::Assign(Source);
}

// pListEx is the parent and pList a child relative to it. Combined gives the absolute list that
// the name and both icon indices are read from. The result is always true.
bool TListViewEditPluginFolder::GetFileInfo(const TItemIdList& pList, const TItemIdList& pListEx)
{
    FPIDListFull = pListEx.Combined(pList);
    FName = platform::ShellDisplayName(FPIDListFull);
    FIndexIcon = GetImageIndex(FPIDListFull, platform::SHGFI_SMALLICON);
    // The selected-state index asks for the open form of the small icon.
    FIndexSelect = GetImageIndex(FPIDListFull, platform::SHGFI_SMALLICON | platform::SHGFI_OPENICON);
    return true;
}

// The argument is not read: every folder shares one small image list, which AddNode indexes with
// IndexIcon and IndexSelect.
QList<QIcon> TListViewEditPluginFolder::GetImageIcon(const TItemIdList&)
{
    return ShellSmallImageList();
}

int TListViewEditPluginFolder::GetImageIndex(const TItemIdList& p, quint32 Flags)
{
    return platform::ShellIconIndex(p, Flags);
}

// TListViewEditPluginFolderList ------------------------------------------------------------

TListViewEditPluginFolder* TListViewEditPluginFolderList::Add()
{
    FItems.push_back(std::make_unique<TListViewEditPluginFolder>());
    return FItems.back().get();
}

void TListViewEditPluginFolderList::Delete(int Index)
{
    // Valid indices run from 0 to Count() - 1; anything else throws before the vector is touched.
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("List index out of bounds");
    FItems.erase(FItems.begin() + Index);
}

TListViewEditPluginFolder* TListViewEditPluginFolderList::GetFolders(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("List index out of bounds");
    return FItems[size_t(Index)].get();
}

bool TListViewEditPluginFolderList::GetFolder(QWidget*, const TItemIdList* pList, quint32 Flags)
{
    // Enumerates before clearing, so a failed read leaves the current entries in place. On success
    // each child is resolved against parent. IsChild records whether the shell reports
    // sub-folders, which decides the tree's expand indicator.
    const TItemIdList parent = pList ? *pList : platform::ShellDesktop();
    QList<TItemIdList> children;
    if (!platform::ShellEnumObjects(parent, Flags, children))
        return false;
    Clear();
    for (const TItemIdList& child : children) {
        TListViewEditPluginFolder* f = Add();
        f->GetFileInfo(child, parent);
        f->SetIsChild(platform::ShellAttributes(f->PIDListFull(), platform::SFGAO_HASSUBFOLDER) != 0);
    }
    return true;
}

// TFormListViewEditPluginFolder ---------------------------------------------------------------

TFormListViewEditPluginFolder::TFormListViewEditPluginFolder(QWidget* AOwner) : QDialog(AOwner)
{
    setWindowTitle(QStringLiteral("フォルダを選択"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    resize(505, 231);

    auto* column = FillLayout(this);
    FTreeDir = new QTreeWidget(this);
    FTreeDir->setHeaderHidden(true);
    FTreeDir->setColumnCount(1);
    FTreeDir->setSelectionMode(QAbstractItemView::SingleSelection);
    FTreeDir->setIconSize(QSize(16, 16));
    FPanel1 = new QWidget(this);
    FPanel1->setObjectName(QStringLiteral("Panel1"));
    FPanel1->setFixedHeight(31);
    FBtnOk = new QPushButton(QStringLiteral("OK"), FPanel1);
    FBtnOk->setObjectName(QStringLiteral("btnOk"));
    FBtnOk->setDefault(true);
    FBtnCancel = new QPushButton(QStringLiteral("キャンセル"), FPanel1);
    FBtnCancel->setObjectName(QStringLiteral("btnCancel"));
    FBtnCancel->setAutoDefault(false);
    // The tree takes all spare height (stretch 1) above the fixed 31-pixel button panel.
    column->addWidget(FTreeDir, 1);
    column->addWidget(FPanel1);
    // The panel has no layout; its resize events reach eventFilter, which splits it between the
    // two buttons.
    FPanel1->installEventFilter(this);

    connect(FBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // An expansion marks the next click as not the user's, so TreeClick ignores the click that
    // opened the node.
    connect(FTreeDir, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* Node) {
        FClickDisabled = true;
        // A node lists its sub-folders once; expanding it again shows them.
        if (Node->childCount() == 0)
            ListChildren(Node);
    });
    connect(FTreeDir, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem*, int) { TreeClick(); });
}

TFormListViewEditPluginFolder::~TFormListViewEditPluginFolder() = default;

bool TFormListViewEditPluginFolder::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FPanel1 && Event->type() == QEvent::Resize) {
        const int w = FPanel1->width();
        const int h = FPanel1->height();
        // OK gets the left half and Cancel the rest, so Cancel takes an odd pixel: a width of 101
        // gives 50 and 51.
        FBtnOk->setGeometry(0, 0, w / 2, h);
        FBtnCancel->setGeometry(w / 2, 0, w - w / 2, h);
    }
    return QDialog::eventFilter(Watched, Event);
}

void TFormListViewEditPluginFolder::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show the program requests refills the tree. A spontaneous show from the window system
    // keeps the current tree and selection.
    if (!event->spontaneous())
        FormShow();
}

void TFormListViewEditPluginFolder::ClearNodes()
{
    // The flag stays set while the tree is rebuilt; FormShow clears it at the end.
    FClickDisabled = true;
    FTreeDir->clear();
}

void TFormListViewEditPluginFolder::FormShow()
{
    FTreeDir->setUpdatesEnabled(false);
    ClearNodes();
    const TItemIdList desktop = platform::ShellDesktop();
    // The image list is read once per show and reused by every AddNode, including nodes added
    // later on expansion.
    FHWDIamge = TListViewEditPluginFolder::GetImageIcon(desktop);
    TListViewEditPluginFolderList list;
    // A failed desktop read leaves an empty tree; SelectFolder then finds no root and selects
    // nothing.
    if (list.GetFolder(this, nullptr, FFlags))
        for (int i = 0; i < list.Count(); ++i)
            AddNode(nullptr, *list.GetFolders(i));
    // Expanding the first node fires itemExpanded, which lists its children and sets
    // FClickDisabled; the flag is cleared again below.
    if (QTreeWidgetItem* first = FTreeDir->topLevelItem(0))
        first->setExpanded(true);
    FTreeDir->setUpdatesEnabled(true);
    SelectFolder(FFolder);
    FClickDisabled = false;
}

void TFormListViewEditPluginFolder::AddNode(QTreeWidgetItem* Parent, const TListViewEditPluginFolder& Folder)
{
    auto* node = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(FTreeDir);
    node->setText(0, Folder.Name());
    QIcon icon;
    // A pixmap is added only for an index inside the image list; -1 or an index past the end
    // leaves that state without one.
    if (Folder.IndexIcon() >= 0 && Folder.IndexIcon() < FHWDIamge.size())
        icon.addPixmap(FHWDIamge[Folder.IndexIcon()].pixmap(16, 16), QIcon::Normal);
    if (Folder.IndexSelect() >= 0 && Folder.IndexSelect() < FHWDIamge.size())
        icon.addPixmap(FHWDIamge[Folder.IndexSelect()].pixmap(16, 16), QIcon::Selected);
    node->setIcon(0, icon);
    // With IsChild the indicator shows before any children exist, so the user can expand a node
    // whose sub-folders are not yet listed.
    node->setChildIndicatorPolicy(Folder.IsChild() ? QTreeWidgetItem::ShowIndicator
                                                   : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    node->setData(0, IdListRole, Folder.PIDListFull().Ids());
}

void TFormListViewEditPluginFolder::ListChildren(QTreeWidgetItem* Node)
{
    // Restores the caller's update state instead of enabling updates, because SelectPath can call
    // this while SelectFolder has updates off.
    const bool updates = FTreeDir->updatesEnabled();
    FTreeDir->setUpdatesEnabled(false);
    TListViewEditPluginFolderList list;
    const TItemIdList id = NodeIdList(Node);
    if (list.GetFolder(this, &id, FFlags)) {
        for (int i = 0; i < list.Count(); ++i) {
            AddNode(Node, *list.GetFolders(i));
            // A large folder keeps the window answering.
            if (i % 10 == 0)
                QCoreApplication::processEvents();
        }
    }
    FTreeDir->setUpdatesEnabled(updates);
}

QString TFormListViewEditPluginFolder::NodePath(QTreeWidgetItem* Node) const
{
    if (!Node)
        return QString();
    QString path = platform::ShellPathOf(NodeIdList(Node));
    // A list without a file-system path stays empty, with no separator added; others end in "/",
    // so "C:/Data" becomes "C:/Data/".
    if (path.isEmpty())
        return path;
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString TFormListViewEditPluginFolder::Folder() const
{
    const QList<QTreeWidgetItem*> selected = FTreeDir->selectedItems();
    // With single selection the first selected item is the only one; no selection gives an empty
    // string.
    return selected.isEmpty() ? QString() : NodePath(selected.constFirst());
}

QTreeWidgetItem* TFormListViewEditPluginFolder::FindNodeByPath(const QString& Path) const
{
    // Walks every node now in the tree, collapsed ones included, and returns the first whose path
    // matches ignoring case. Sub-folders not yet listed are never found.
    for (QTreeWidgetItemIterator it(FTreeDir); *it; ++it)
        if (NodePath(*it).compare(Path, Qt::CaseInsensitive) == 0)
            return *it;
    return nullptr;
}

void TFormListViewEditPluginFolder::SelectFolder(const QString& Path)
{
    if (Path.isEmpty())
        return;
    const bool updates = FTreeDir->updatesEnabled();
    FTreeDir->setUpdatesEnabled(false);
    QString p = Path;
    if (!p.endsWith(u'/'))
        p += u'/';
    // Example: "C:/Data/Sub" becomes "C:/Data/Sub/" and splits into "C:", "Data", "Sub" and a
    // final empty part. The root is looked up as "C:/" and the walk starts at part 1.
    const QStringList parts = p.split(u'/');
    if (QTreeWidgetItem* node = FindNodeByPath(parts.constFirst() + u'/')) {
        SelectPath(node, parts, 1);
        // Scrolls only when the walk actually left a node current and selected.
        if (QTreeWidgetItem* selected = FTreeDir->currentItem(); selected && selected->isSelected())
            FTreeDir->scrollToItem(selected, QAbstractItemView::PositionAtTop);
        FTreeDir->setFocus();
    }
    FTreeDir->setUpdatesEnabled(updates);
}

void TFormListViewEditPluginFolder::SelectPath(QTreeWidgetItem* Node, const QStringList& Parts, int K)
{
    // Each level processes pending events first, so the window keeps answering during a deep walk.
    QCoreApplication::processEvents();
    // K is past the last part, so Node is the target.
    if (Parts.size() - 1 < K) {
        FTreeDir->setCurrentItem(Node);
        return;
    }
    // The root part of an absolute path is empty; the parts below it must
    // not be.
    QString prefix = Parts.constFirst() + u'/';
    // Builds the path down to part K: for K = 2 in the example this gives "C:/Data/Sub/". The
    // trailing empty part stops the walk at the node reached so far.
    for (int i = 1; i <= K; ++i) {
        if (Parts.at(i).isEmpty()) {
            FTreeDir->setCurrentItem(Node);
            return;
        }
        prefix += Parts.at(i) + u'/';
    }
    Node->setExpanded(true);
    // Lists the children before matching, in case the expansion did not list them.
    if (Node->childCount() == 0)
        ListChildren(Node);
    // When no child matches, the walk stops without changing the current item.
    for (int i = 0; i < Node->childCount(); ++i) {
        QTreeWidgetItem* child = Node->child(i);
        if (NodePath(child).compare(prefix, Qt::CaseInsensitive) == 0) {
            SelectPath(child, Parts, K + 1);
            return;
        }
    }
}

void TFormListViewEditPluginFolder::TreeClick()
{
    // Ignores exactly one click after an expansion or refill, then clears the flag.
    if (FClickDisabled) {
        FClickDisabled = false;
        return;
    }
    if (OnClick)
        OnClick(this);
}

// TListViewEditFolderDlg2 ---------------------------------------------------------------------

TListViewEditFolderDlg2::TListViewEditFolderDlg2() : FForm(std::make_unique<TFormListViewEditPluginFolder>())
{
}

TListViewEditFolderDlg2::~TListViewEditFolderDlg2() = default;

void TListViewEditFolderDlg2::OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect,
                                         TListViewRowItem* Row)
{
    TListViewEditPluginDialog::OpenEditor(Parent, EditControl, Rect, Row);
    // Places the chooser at the cell's top-left, using Rect as given.
    FForm->move(Rect.left(), Rect.top());
}

void TListViewEditFolderDlg2::RunDialog()
{
    // The cell's value becomes the folder selected on show; an empty value selects nothing.
    FForm->SetFolder(RowValue());
    // Any result other than Accepted leaves the cell and the frame unchanged.
    if (CommonDialogRunner().ShowModal(*FForm) != QDialog::Accepted)
        return;
    // A node without a file-system path (or none selected) names no folder:
    // nothing is committed and the frame stays for another choice.
    const QString folder = FForm->Folder();
    if (!folder.isEmpty())
        Commit(folder);
}
