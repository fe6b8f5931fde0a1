#pragma once
// The folder chooser cell editor (id 12, plug-in only): a window with the
// shell's folder tree, opened from the dialog editors' frame, committing the
// chosen folder's path with a trailing separator. The tree lists a folder's
// sub-folders when it is first expanded and descends to the folder to select
// level by level.
#include "controls/ListViewEditPluginDialog.h"
#include "persistence/Persistent.h"
#include "platform/ShellFolders.h"

#include <QDialog>
#include <QIcon>
#include <QList>

#include <memory>
#include <vector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

void ListViewEditPluginDialogFolderStartup();
void ListViewEditPluginDialogFolderShutdown();

// One shell folder of the tree.
class TListViewEditPluginFolder : public TPersistent
{
    Q_OBJECT
public:
    explicit TListViewEditPluginFolder(QObject* parent = nullptr) : TPersistent(parent) {}

    QString Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    int IndexIcon() const { return FIndexIcon; }
    void SetIndexIcon(int Value) { FIndexIcon = Value; }
    int IndexSelect() const { return FIndexSelect; }
    void SetIndexSelect(int Value) { FIndexSelect = Value; }
    bool IsChild() const { return FIsChild; }
    void SetIsChild(bool Value) { FIsChild = Value; }
    const platform::TItemIdList& PIDListFull() const { return FPIDListFull; }
    void SetPIDListFull(const platform::TItemIdList& Value) { FPIDListFull = Value; }

    // Copies all five from another folder; other sources as the base does.
    void Assign(TPersistent* Source) override;

    // Fills the folder from the child pList of the folder pListEx.
    bool GetFileInfo(const platform::TItemIdList& pList, const platform::TItemIdList& pListEx);
    // The system image list of small icons.
    static QList<QIcon> GetImageIcon(const platform::TItemIdList& pList);
    // The icon index the shell reports for the flags.
    static int GetImageIndex(const platform::TItemIdList& p, quint32 Flags);

private:
    QString FName;
    int FIndexIcon = 0;
    int FIndexSelect = 0;
    bool FIsChild = false;
    platform::TItemIdList FPIDListFull;
};

class TListViewEditPluginFolderList
{
public:
    int Count() const { return int(FItems.size()); }
    TListViewEditPluginFolder* Add();
    void Clear() { FItems.clear(); }
    void Delete(int Index);
    // Entry Index; std::out_of_range outside the list.
    TListViewEditPluginFolder* GetFolders(int Index) const;
    // Lists the sub-items of pList (the desktop when nil) with Flags; false
    // when the folder cannot be read, the list then unchanged.
    bool GetFolder(QWidget* Handle, const platform::TItemIdList* pList, quint32 Flags);

private:
    std::vector<std::unique_ptr<TListViewEditPluginFolder>> FItems;
};

class TFormListViewEditPluginFolder : public QDialog
{
    Q_OBJECT
public:
    explicit TFormListViewEditPluginFolder(QWidget* AOwner = nullptr);
    ~TFormListViewEditPluginFolder() override;

    quint32 Flags() const { return FFlags; }
    void SetFlags(quint32 Value) { FFlags = Value; }
    // Read: the path of the selected node (empty when none has a path);
    // write: the folder to select when the window shows.
    QString Folder() const;
    void SetFolder(const QString& Value) { FFolder = Value; }

    QTreeWidget* TreeDir() const { return FTreeDir; }
    QPushButton* btnOk() const { return FBtnOk; }
    QPushButton* btnCancel() const { return FBtnCancel; }
    QWidget* Panel1() const { return FPanel1; }

    // Fills the tree from the desktop and selects Folder.
    void FormShow();
    void SelectFolder(const QString& Path);
    // The file-system path of a node with a trailing "/"; empty without one.
    QString NodePath(QTreeWidgetItem* Node) const;
    QTreeWidgetItem* FindNodeByPath(const QString& Path) const;

    TNotifyEvent OnClick;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void AddNode(QTreeWidgetItem* Parent, const TListViewEditPluginFolder& Folder);
    void ListChildren(QTreeWidgetItem* Node);
    void SelectPath(QTreeWidgetItem* Node, const QStringList& Parts, int K);
    void ClearNodes();
    void TreeClick();

    quint32 FFlags = platform::SHCONTF_FOLDERS | platform::SHCONTF_INCLUDEHIDDEN;
    QTreeWidget* FTreeDir;
    QList<QIcon> FHWDIamge;
    bool FClickDisabled = false;
    QString FFolder;
    QWidget* FPanel1;
    QPushButton* FBtnOk;
    QPushButton* FBtnCancel;
};

// A folder from the chooser window (id 12).
class TListViewEditFolderDlg2 : public TListViewEditPluginDialog
{
    Q_OBJECT
public:
    TListViewEditFolderDlg2();
    ~TListViewEditFolderDlg2() override;

    void OpenEditor(QWidget* Parent, QWidget*& EditControl, const QRect& Rect, TListViewRowItem* Row) override;
    void RunDialog() override;

    TFormListViewEditPluginFolder* Form() const { return FForm.get(); }

private:
    std::unique_ptr<TFormListViewEditPluginFolder> FForm;
};
