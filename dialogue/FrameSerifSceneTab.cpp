/*
 * Shows the open project's scenes as tabs of an editable tab control: each tab holds its scene
 * object as tab data, and a last "+" tab holds none. Tab order mirrors the scene list, so a tab
 * index is also the scene's index, and every add, copy, delete, move or rename changes the list
 * and its tab together and then fires OnChange. FSettingTab is raised whenever the frame itself
 * inserts, removes or selects tabs, so those moves are not taken for the user's. FIsSelectChanged
 * keeps OnSelectScene from running inside itself.
 */
#include "dialogue/FrameSerifSceneTab.h"

#include "controls/FillLayout.h"

#include <QKeySequence>
#include <QVBoxLayout>

namespace {

const QString kAddTab = QStringLiteral("+");

// An entry of the tab strip's menu whose key works while the tabs have the
// focus.
TMenuItem* AddEntry(TPopupMenuBuilder* Menu, QWidget* Tabs, const QString& Caption, const QKeySequence& Key,
                    TNotifyEvent Click, bool Enabled = true)
{
    TMenuItem* item = Menu->AddMenuItem(Caption, 0, std::move(Click), Enabled);
    if (!Key.isEmpty()) {
        item->setShortcut(Key);
        // A widget shortcut fires only while the tab control has the focus, so keys such as Ctrl+C
        // or Delete still reach other widgets of the window.
        item->setShortcutContext(Qt::WidgetShortcut);
        // The action must belong to the tab control for its widget shortcut to be seen there.
        Tabs->addAction(item);
    }
    return item;
}

} // namespace

// Only the last scene's name counts, not the highest number: last "09" gives "10", "7" gives "08",
// "120" gives "121", and "A" fails toInt and gives "新シーン".
QString NextSerifSceneName(const TSerifSceneList* Scenes)
{
    if (!Scenes || Scenes->Count() == 0)
        return QStringLiteral("01");
    bool ok = false;
    const int last = Scenes->Scenes(Scenes->Count() - 1)->FName.toInt(&ok);
    if (!ok || last == -1)
        return QStringLiteral("新シーン");
    // Widening to qint64 lets a last name of 2147483647 become 2147483648 without overflowing int.
    return QString::asprintf("%2.2lld", qint64(last) + 1);
}

TFrameSerifSceneTab::TFrameSerifSceneTab(QWidget* AOwner) : QFrame(AOwner)
{
    auto* layout = FillLayout(this);
    Panel1 = new QLabel(QStringLiteral("シーン"), this);
    layout->addWidget(Panel1);
    FTabs = new TTabControlEdit(this);
    FTabs->setMouseTracking(true); // hot tracking
    layout->addWidget(FTabs);

    MenuPop = new TPopupMenuBuilder(this);
    MenuAdd = AddEntry(MenuPop, FTabs, QStringLiteral("追加"), QKeySequence(Qt::CTRL | Qt::Key_D),
                       [this](QObject*) { MenuAddClick(); });
    MenuCopy = AddEntry(MenuPop, FTabs, QStringLiteral("複製"), QKeySequence(Qt::CTRL | Qt::Key_C),
                        [this](QObject*) { MenuCopyClick(); });
    MenuDelete = AddEntry(MenuPop, FTabs, QStringLiteral("削除"), QKeySequence(Qt::Key_Delete),
                          [this](QObject*) { MenuDeleteClick(); });
    N1 = MenuPop->AddSeparatorItem();
    MenuLeft = AddEntry(MenuPop, FTabs, QStringLiteral("左に移動"), QKeySequence(Qt::CTRL | Qt::Key_Left),
                        [this](QObject*) { MenuLeftClick(); });
    MenuRight = AddEntry(MenuPop, FTabs, QStringLiteral("右に移動"), QKeySequence(Qt::CTRL | Qt::Key_Right),
                         [this](QObject*) { MenuRightClick(); });
    FTabs->SetPopupMenu(MenuPop);

    FTabs->OnTabClick = [this](QObject*) { TabsTabClick(); };
    FTabs->OnTabSelect = [this](QObject*) { TabsTabSelect(); };
    FTabs->OnEditStart = [this](QObject*, QString& EditStr) {
        if (TSerifSceneItem* scene = SelectSeen())
            EditStr = scene->FName;
    };
    // A scene renamed is saved at once, as every other edit of the scenes.
    FTabs->OnEditOk = [this](QObject*, QString EditStr) {
        if (TSerifSceneItem* scene = SelectSeen()) {
            scene->FName = EditStr;
            DoChange();
        }
    };
}

TFrameSerifSceneTab::~TFrameSerifSceneTab()
{
    // Cleared so that no callback into this frame runs while the child tab control is destroyed
    // after this body.
    FTabs->OnTabClick = nullptr;
    FTabs->OnTabSelect = nullptr;
    FTabs->OnEditStart = nullptr;
    FTabs->OnEditOk = nullptr;
}

TSerifSceneItem* TFrameSerifSceneTab::SceneOfTab(int Index) const
{
    if (Index < 0 || Index >= FTabs->count())
        return nullptr;
    // The "+" tab holds a null object, so it and any out-of-range index both give nullptr.
    return qobject_cast<TSerifSceneItem*>(FTabs->tabData(Index).value<QObject*>());
}

int TFrameSerifSceneTab::SceneTabCount() const
{
    // Every tab but the trailing "+"; qMax gives 0 for a tab control that is still empty.
    return qMax(0, FTabs->count() - 1);
}

TSerifSceneItem* TFrameSerifSceneTab::SelectSeen() const
{
    return SceneOfTab(FTabs->TabIndex());
}

void TFrameSerifSceneTab::AddTab(int Index, TSerifSceneItem* Scene)
{
    // Inserting may move the selection; that is no click of the user's.
    const bool old = FSettingTab;
    FSettingTab = true;
    const int i = FTabs->insertTab(Index, Scene ? Scene->FName : kAddTab);
    // The data goes to the index insertTab returns, which is where the tab actually landed.
    FTabs->setTabData(i, QVariant::fromValue<QObject*>(Scene));
    // The old value is put back rather than false, so a call inside ShowTab leaves ShowTab's own
    // setting in force.
    FSettingTab = old;
}

void TFrameSerifSceneTab::SetTab(int Index)
{
    const bool old = FSettingTab;
    FSettingTab = true;
    FTabs->SetTabIndex(Index);
    FSettingTab = old;
}

void TFrameSerifSceneTab::SelectSceneTab(int Index)
{
    // The "+" tab, at index SceneTabCount, is never selected this way.
    if (Index >= 0 && Index < SceneTabCount())
        SetTab(Index);
}

void TFrameSerifSceneTab::ShowTab(TSerifSceneList* Scenes, int Selected)
{
    FScenes = Scenes;
    const bool wasSetting = FSettingTab;
    FSettingTab = true;
    while (FTabs->count() > 0)
        FTabs->removeTab(FTabs->count() - 1);
    if (FScenes)
        for (TSerifSceneItem* scene : *FScenes)
            AddTab(FTabs->count(), scene);
    AddTab(FTabs->count(), nullptr);
    const int scenes = SceneTabCount();
    if (scenes > 0)
        FTabs->SetTabIndex(Selected >= 0 && Selected < scenes ? Selected : 0);
    FSettingTab = wasSetting;
    show();
}

void TFrameSerifSceneTab::TabsTabClick()
{
    if (FSettingTab)
        return;
    const int i = FTabs->TabIndex();
    if (i < 0)
        return;
    // A click on the "+" tab adds a scene instead of selecting one.
    if (TSerifSceneItem* scene = SceneOfTab(i))
        DoSelectScene(scene);
    else
        MenuAddClick();
}

void TFrameSerifSceneTab::TabsTabSelect()
{
    if (FSettingTab)
        return;
    if (TSerifSceneItem* scene = SelectSeen())
        DoSelectScene(scene);
}

void TFrameSerifSceneTab::MenuAddClick()
{
    if (!FScenes)
        return;
    // The name is taken before AddNew, while the last scene is still the previous one; afterwards
    // the new, unnamed scene would be the last.
    const QString name = NextSerifSceneName(FScenes);
    TSerifSceneItem* scene = FScenes->AddNew();
    scene->FName = name;
    // One past the last scene tab, which is just before "+".
    const int index = SceneTabCount();
    AddTab(index, scene);
    SetTab(index);
    DoSelectScene(scene);
    DoChange();
}

void TFrameSerifSceneTab::MenuCopyClick()
{
    if (FTabs->Editing() || !FScenes)
        return;
    TSerifSceneItem* source = SceneOfTab(FTabs->TabIndex());
    // The copy goes right after its source. The "+" tab, or a scene missing from the list (IndexOf
    // -1), gives 0 and the copy is refused.
    const int index = source ? FScenes->IndexOf(source) + 1 : 0;
    if (index <= 0)
        return;
    TSerifSceneItem* scene = FScenes->InsertNew(index);
    scene->FName = source->FName + QStringLiteral("コピー");
    // The copied lines name the same voice and text files as the originals;
    // deleting lines keeps a file while any line of the project names it.
    for (TSerifSceneMsgItem* line : *source->Msgs())
        scene->Msgs()->AddNew()->Assign(line);
    AddTab(index, scene);
    SetTab(index);
    DoSelectScene(scene);
    DoChange();
}

void TFrameSerifSceneTab::MenuDeleteClick()
{
    if (FTabs->Editing() || !FScenes)
        return;
    const int i = FTabs->TabIndex();
    TSerifSceneItem* scene = SceneOfTab(i);
    // The project always keeps at least one scene.
    if (!scene || FScenes->Count() <= 1)
        return;
    const int index = FScenes->IndexOf(scene);
    if (index < 0)
        return;
    // The lines' voice and text files stay on disk.
    const bool old = FSettingTab;
    FSettingTab = true;
    FTabs->removeTab(i);
    FScenes->Delete(index);
    // The next scene moves into the deleted tab's place; only when the last scene was deleted does
    // the previous one take over. With A, B, C, deleting C at 2 leaves two scenes and selects 1
    // (B); deleting A at 0 selects 0 (B).
    const int target = i < SceneTabCount() ? i : i - 1;
    FTabs->SetTabIndex(target);
    FSettingTab = old;
    if (TSerifSceneItem* selected = SceneOfTab(target)) {
        DoChange();
        DoSelectScene(selected);
    }
}

void TFrameSerifSceneTab::Move(int Step)
{
    if (!FScenes)
        return;
    const int i = FTabs->TabIndex();
    const int j = i + Step;
    // Only a scene tab moves, and never onto "+": at tab 0, Step -1 gives -1, and at the last
    // scene Step 1 reaches SceneTabCount; both are refused.
    if (!SceneOfTab(i) || j < 0 || j >= SceneTabCount())
        return;
    // Scene and tab indexes are equal, so swapping the list entries and then the captions and data
    // keeps each tab on its scene.
    FScenes->Exchange(i, j);
    const QString text = FTabs->tabText(i);
    const QVariant data = FTabs->tabData(i);
    FTabs->setTabText(i, FTabs->tabText(j));
    FTabs->setTabData(i, FTabs->tabData(j));
    FTabs->setTabText(j, text);
    FTabs->setTabData(j, data);
    SetTab(j);
    DoChange();
}

void TFrameSerifSceneTab::MenuLeftClick()
{
    Move(-1);
}

void TFrameSerifSceneTab::MenuRightClick()
{
    Move(1);
}

void TFrameSerifSceneTab::DoSelectScene(TSerifSceneItem* Scene)
{
    // An OnSelectScene handler that selects a tab and leads back here is ignored; TReset clears
    // the flag on every exit, an exception included.
    if (FIsSelectChanged)
        return;
    FIsSelectChanged = true;
    struct TReset
    {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{FIsSelectChanged};
    if (OnSelectScene)
        OnSelectScene(this, Scene);
}

void TFrameSerifSceneTab::DoChange()
{
    if (OnChange)
        OnChange(this);
}
