/*
 * Combines the scene tabs and the lines of one scene into the lines page. FSelectScene is the
 * scene whose lines are on screen. It is refreshed from the tabs by tab clicks, ShowList, AddsMsg,
 * SetLinePosition and View. Events from the tabs and the lines are passed out as OnChange and
 * OnCharaChange. The selected tab's index is written to the settings, and OnSceneChange fires,
 * when that index moves.
 */
#include "dialogue/FrameSerifScene.h"

#include "controls/FillLayout.h"

#include <QVBoxLayout>

TFrameSerifScene::TFrameSerifScene(QWidget* AOwner) : QFrame(AOwner)
{
    auto* layout = FillLayout(this);
    PanelTab = new QWidget(this);
    auto* tabLayout = NoMargins(new QVBoxLayout(PanelTab));
    FFrameTabs = new TFrameSerifSceneTab(PanelTab);
    tabLayout->addWidget(FFrameTabs);
    // The tabs keep their height when the window has little room (a status
    // that takes lines above the pages): the lines below give it up.
    PanelTab->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(PanelTab);
    FFrameMsgs = new TFrameSerifSceneMsg(this);
    layout->addWidget(FFrameMsgs, 1);

    // Choosing a tab shows its lines and then stores its index.
    FFrameTabs->OnSelectScene = [this](QObject*, TSerifSceneItem* Scene) { SceneSelected(Scene); };
    FFrameTabs->OnChange = [this](QObject*) {
        RememberScene(); // a scene moved, copied or deleted
        DoChange();
    };
    FFrameMsgs->OnChange = [this](QObject*) { DoChange(); };
    FFrameMsgs->OnCharaChange = [this](QObject*) { DoCharaChange(); };
}

TFrameSerifScene::~TFrameSerifScene()
{
    FFrameTabs->OnSelectScene = nullptr;
    FFrameTabs->OnChange = nullptr;
    OnSceneChange = nullptr;
    FFrameMsgs->OnChange = nullptr;
    FFrameMsgs->OnCharaChange = nullptr;
}

bool TFrameSerifScene::ShowList(const QString& ProjectFolder, TSerifSceneList* Scenes, TSerifCharaList* Charas,
                                TSerifWatcherList* Watchers, TSerifConfigItem* Config)
{
    FProjectFolder = ProjectFolder;
    FScenes = Scenes;
    FCharas = Charas;
    FWatchers = Watchers;
    FConfig = Config;
    FFrameMsgs->SetScenes(Scenes);
    // A project whose scene list is present but empty gets one new scene named "01". For example,
    // with 0 scenes, made is true, the count becomes 1, and the caller learns that it must save.
    // With no scene list at all, made is false.
    const bool made = FScenes && FScenes->Count() == 0;
    if (made)
        FScenes->AddNew()->FName = QStringLiteral("01");
    // The settings' SceneIndex picks the starting tab. Without settings, tab 0 is used.
    FFrameTabs->ShowTab(FScenes, FConfig ? FConfig->FSceneIndex : 0);
    // The lines shown are those of whichever tab ShowTab left selected, read back from the tabs
    // rather than looked up by index.
    FSelectScene = FFrameTabs->SelectSeen();
    ShowScene();
    return made;
}

void TFrameSerifScene::ShowScene()
{
    // With no selected scene, the lines frame keeps whatever it showed before.
    if (FSelectScene)
        FFrameMsgs->ShowList(FProjectFolder, FSelectScene->Msgs(), FCharas, FConfig);
}

void TFrameSerifScene::SceneSelected(TSerifSceneItem* Scene)
{
    FSelectScene = Scene;
    ShowScene();
    RememberScene();
}

void TFrameSerifScene::RememberScene()
{
    TSerifSceneItem* selected = FFrameTabs->SelectSeen();
    // Nothing is stored without settings, a scene list and a selected tab.
    if (!FConfig || !FScenes || !selected)
        return;
    const int index = FScenes->IndexOf(selected);
    // An index that is unchanged, or a scene not found in the list, fires nothing. So reselecting
    // the scene already stored saves nothing.
    if (index < 0 || index == FConfig->FSceneIndex)
        return;
    FConfig->FSceneIndex = index;
    if (OnSceneChange)
        OnSceneChange(this);
}

bool TFrameSerifScene::AddsMsg(const TSerifSceneMsgListEx* Msgs)
{
    if (!FScenes || !Msgs)
        return false;
    if (!FFrameTabs->SelectSeen()) {
        // The lines of a batch are never dropped: without a selected scene
        // they go to the last one.
        if (FScenes->Count() == 0)
            return false;
        // For example, with three scenes and none selected, tab 2 is selected.
        FFrameTabs->SelectSceneTab(FScenes->Count() - 1);
        if (!FFrameTabs->SelectSeen())
            return false;
    }
    // If the tabs now point at a scene other than the one on screen, that scene's lines are shown
    // first, so the new lines are appended to the list being displayed.
    if (FFrameTabs->SelectSeen() != FSelectScene) {
        FSelectScene = FFrameTabs->SelectSeen();
        ShowScene();
    }
    FFrameMsgs->AddList(Msgs);
    return true;
}

TSerifSceneItem* TFrameSerifScene::SceneForAdds() const
{
    if (!FScenes)
        return nullptr;
    // This picks the same target as AddsMsg, but reads the tabs without changing them.
    if (TSerifSceneItem* selected = FFrameTabs->SelectSeen())
        return selected;
    return FScenes->Count() > 0 ? FScenes->Scenes(FScenes->Count() - 1) : nullptr;
}

void TFrameSerifScene::SetLinePosition(int LineIndex)
{
    // Refreshed from the tabs so the line positions change in the scene the user sees.
    FSelectScene = FFrameTabs->SelectSeen();
    if (FSelectScene)
        FSelectScene->Msgs()->SetLinePosition(LineIndex);
}

void TFrameSerifScene::View()
{
    FSelectScene = FFrameTabs->SelectSeen();
    if (FSelectScene)
        FFrameMsgs->View();
}

void TFrameSerifScene::SetAutoSend(bool Value)
{
    FFrameMsgs->SetAutoSend(Value);
}

void TFrameSerifScene::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TFrameSerifScene::DoCharaChange()
{
    if (OnCharaChange)
        OnCharaChange(this);
}
