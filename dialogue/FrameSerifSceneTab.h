#pragma once
// TFrameSerifSceneTab: the scenes of the open project as tabs, one per scene
// captioned with its name, and a last tab "+" that adds a scene. Captions
// are renamed in place; the popup menu adds, deletes and moves scenes.
#include "controls/PopupMenuBuilder.h"
#include "controls/TabControlEdit.h"
#include "dialogue/SerifSceneList.h"

#include <QFrame>
#include <QLabel>

#include <functional>

using TFrameSerifSceneTabEvent = std::function<void(QObject* Sender, TSerifSceneItem* Scene)>;

// The name of a scene added after a scene named LastName ("01" when there
// is no scene): the next number in at least two digits, or "新シーン" when
// the name is no number or is -1.
QString NextSerifSceneName(const TSerifSceneList* Scenes);

class TFrameSerifSceneTab : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameSerifSceneTab(QWidget* AOwner = nullptr);
    ~TFrameSerifSceneTab() override;

    // Shows the scenes (not owned) as tabs and selects scene Selected, or
    // the first scene when there is no such scene. Raises no event.
    void ShowTab(TSerifSceneList* Scenes, int Selected = 0);
    // The scene of the selected tab; nil for none or "+".
    TSerifSceneItem* SelectSeen() const;
    // Selects the tab of scene Index without raising an event.
    void SelectSceneTab(int Index);

    void MenuAddClick();
    // Inserts after the selected scene a copy of it, lines included, named
    // with "コピー" appended, and selects it.
    void MenuCopyClick();
    void MenuDeleteClick();
    void MenuLeftClick();
    void MenuRightClick();

    TTabControlEdit* Tabs() const { return FTabs; }

    TFrameSerifSceneTabEvent OnSelectScene;
    TNotifyEvent OnChange;

    QLabel* Panel1 = nullptr;
    TPopupMenuBuilder* MenuPop = nullptr;
    TMenuItem* MenuAdd = nullptr;
    TMenuItem* MenuCopy = nullptr;
    TMenuItem* MenuDelete = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* MenuLeft = nullptr;
    TMenuItem* MenuRight = nullptr;

protected:
    virtual void DoSelectScene(TSerifSceneItem* Scene);
    virtual void DoChange();

private:
    TSerifSceneItem* SceneOfTab(int Index) const;
    int SceneTabCount() const;
    void AddTab(int Index, TSerifSceneItem* Scene);
    void SetTab(int Index);
    void TabsTabClick();
    void TabsTabSelect();
    void Move(int Step);

    TSerifSceneList* FScenes = nullptr;
    TTabControlEdit* FTabs = nullptr;
    bool FIsSelectChanged = false;
    // Set while the frame itself moves the tab selection, so that the move
    // is not taken for the user's click.
    bool FSettingTab = false;
};
