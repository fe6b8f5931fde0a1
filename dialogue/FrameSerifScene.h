#pragma once
// TFrameSerifScene: the page "セリフ" of the dialogue window: the scene tabs on
// top and the lines of the selected scene below. It hands the project's
// models to both, passes their change events on to the window, and carries
// the window's requests (new lines from the analyzer, automatic sending, the
// line-break position, redrawing) to the lines of the selected scene.
#include "dialogue/FrameSerifSceneMsg.h"
#include "dialogue/FrameSerifSceneTab.h"
#include "dialogue/SerifWatcherList.h"

#include <QFrame>

class TFrameSerifScene : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameSerifScene(QWidget* AOwner = nullptr);
    ~TFrameSerifScene() override;

    // Keeps the project's folder (with its final "/") and models (not
    // owned). A project without scenes gets the scene "01": answers true
    // then, and the window saves it (the page saves nothing itself, so that
    // a save that fails is shown and the lines are shown all the same).
    // Shows the tabs and the lines of the scene the settings' SceneIndex
    // names (the first scene when it names none).
    bool ShowList(const QString& ProjectFolder, TSerifSceneList* Scenes, TSerifCharaList* Charas,
                  TSerifWatcherList* Watchers, TSerifConfigItem* Config);
    // Appends new lines to the selected scene (sending them while automatic
    // sending is on). With no scene selected they go to the last scene,
    // which is selected. True when the lines were appended.
    bool AddsMsg(const TSerifSceneMsgListEx* Msgs);
    // The scene AddsMsg would append to, selecting nothing; nil when there
    // is none.
    TSerifSceneItem* SceneForAdds() const;
    // Rebreaks the lines of the selected scene only.
    void SetLinePosition(int LineIndex);
    // Redraws the lines of the selected scene.
    void View();

    TSerifSceneItem* SelectScene() const { return FSelectScene; }
    void SetAutoSend(bool Value);

    TFrameSerifSceneTab* FrameTabs() const { return FFrameTabs; }
    TFrameSerifSceneMsg* FrameMsgs() const { return FFrameMsgs; }

    TNotifyEvent OnChange;
    TNotifyEvent OnCharaChange;
    // The selected scene has another place among the scenes: the settings'
    // SceneIndex now names it and wants saving.
    TNotifyEvent OnSceneChange;

    QWidget* PanelTab = nullptr;

protected:
    virtual void DoChange();
    virtual void DoCharaChange();

private:
    void SceneSelected(TSerifSceneItem* Scene);
    // Keeps the selected scene's place in the settings (SceneIndex), so that
    // the project opens on it again, and fires OnSceneChange when it moved.
    void RememberScene();
    void ShowScene();

    TFrameSerifSceneTab* FFrameTabs = nullptr;
    TFrameSerifSceneMsg* FFrameMsgs = nullptr;
    TSerifSceneList* FScenes = nullptr;
    TSerifCharaList* FCharas = nullptr;
    TSerifWatcherList* FWatchers = nullptr;
    TSerifConfigItem* FConfig = nullptr;
    QString FProjectFolder;
    TSerifSceneItem* FSelectScene = nullptr;
};
