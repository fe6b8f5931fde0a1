#pragma once
// The beat-sync page of the music tool: the settings of the beat copies and
// the command "AviUtl2に反映", which removes the copies of its previous run
// from the host, builds the copies anew and writes them to "Temp.object";
// inside the host it also creates each copy there, on the chosen layer at its
// own frames. When no copy was built nothing is written or sent and the
// status line says why.
#include "controls/ConfigPanel.h"
#include "host/AliasList.h"
#include "music/MusicAliasSync.h"
#include "music/MusicProject.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <memory>

class TSongData;

class TFrameMusicAliasSync : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameMusicAliasSync(QWidget* AOwner = nullptr);
    ~TFrameMusicAliasSync() override;

    // Shows the settings of Project, read from "AliasSync.Ini" in its folder
    // below ProjectFolder; a project without that file starts from the
    // defaults. SongData (not owned) is the song the copies follow.
    void ShowItem(const QString& ProjectFolder, TMusicProjectItem* Project, TSongData* SongData);

    // The command of btnExecute. Nothing raised in it leaves it.
    void btnExecuteClick();

    TMusicAliasSync* AliasSync() const { return FAliasSync.get(); }
    // The copies of the last run.
    TALiasList* Alias() const { return FAlias.get(); }

    QPushButton* btnExecute;
    // One line: why the last run placed nothing (empty otherwise).
    QLabel* LabelStatus;
    TConfigPanel* FPaneConfig;
    // The grey line below the settings: how to start.
    class TGuideText* GuideStart = nullptr;

protected:
    // A grid change: the settings are saved at once.
    void ConfigChange();
    // The grid made an editor: the file editor offers ".Object" files.
    void SettingInstance(QObject* Sender);

private:
    void Execute();
    // Creates each copy in the host on AliasSyncLayer at its own frames.
    void SendCopies();
    void ShowStatus(const QString& Text);

    std::unique_ptr<TMusicAliasSync> FAliasSync;
    std::unique_ptr<TALiasList> FAlias;
    std::unique_ptr<TAliasControl> FAliasCtrl;
    std::unique_ptr<TMusicAliasSyncBuilder> FAliasBuild;
    TSongData* FSongData = nullptr;
};
