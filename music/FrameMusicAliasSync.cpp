#include "music/FrameMusicAliasSync.h"

#include "controls/FillLayout.h"
#include "controls/GuideText.h"
#include "controls/ListViewEditPluginDialog.h"
#include "controls/OwedSaves.h"
#include "host/AviUtl2Plugin.h"
#include "host/HostEdit.h"
#include "music/MusicConfigRows.h"
#include "persistence/TextFile.h"
#include "platform/DebugOutput.h"
#include "platform/SystemColors.h"

#include <QVBoxLayout>

TFrameMusicAliasSync::TFrameMusicAliasSync(QWidget* AOwner)
    : QFrame(AOwner),
      FAliasSync(std::make_unique<TMusicAliasSync>()),
      FAlias(std::make_unique<TALiasList>()),
      FAliasCtrl(std::make_unique<TAliasControl>()),
      FAliasBuild(std::make_unique<TMusicAliasSyncBuilder>())
{
    FAliasCtrl->SetAlias(FAlias.get());
    resize(400, 300);
    auto* layout = FillLayout(this);
    btnExecute = new QPushButton(QStringLiteral("AviUtl2に反映"), this);
    btnExecute->setObjectName(QStringLiteral("btnExecute"));
    btnExecute->setMinimumHeight(33);
    layout->addWidget(btnExecute);
    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->hide();
    layout->addWidget(LabelStatus);
    FPaneConfig = new TConfigPanel(this);
    layout->addWidget(FPaneConfig);
    // The room below the settings says how the page is used.
    auto* blank = new QWidget(this);
    layout->addWidget(blank, 1);
    GuideStart = new TGuideText(blank, QStringLiteral("トラックと同期させるオブジェクトを選び、「AviUtl2に反映」を押してください"));

    connect(btnExecute, &QPushButton::clicked, this, [this] { btnExecuteClick(); });
    FPaneConfig->OnChange = [this](QObject*) { ConfigChange(); };
    FPaneConfig->ListView()->OnSettingInstance = [this](QObject* Sender) { SettingInstance(Sender); };
}

TFrameMusicAliasSync::~TFrameMusicAliasSync()
{
    FPaneConfig->OnChange = nullptr;
    FPaneConfig->ListView()->OnSettingInstance = nullptr;
    // The grid must not outlive the settings it shows.
    delete FPaneConfig;
    FPaneConfig = nullptr;
}

void TFrameMusicAliasSync::ShowItem(const QString& ProjectFolder, TMusicProjectItem* Project, TSongData* SongData)
{
    FSongData = SongData;
    // Each project starts from its own file alone: values of the project
    // shown before must not pass into this one on the next save. What the
    // settings still owe the project shown before is written or kept for
    // it, and a change still owed to this project's file comes back.
    const QString file = MusicProjectPageFile(ProjectFolder, Project, QStringLiteral("AliasSync.Ini"));
    ReadOwed(this, file, *FAliasSync, [&] {
        TMusicAliasSync defaults;
        FAliasSync->Assign(&defaults);
        FAliasSync->SetFilename(file);
        if (!file.isEmpty())
            FAliasSync->LoadFromFile();
    });

    TListViewRTTI* grid = FPaneConfig->ListView();
    grid->Clear();
    AddMusicTrackRow(grid);
    AddMusicChoiceRow(grid, QStringLiteral("SyncStyle"), QStringLiteral("同期モード"), QStringLiteral("同期の種類を設定"),
                      QString(), 0, -1)
        ->Strings()
        .Add(QStringLiteral("テンポ"));
    grid->AddCaption(QStringLiteral("AliasSyncFile"), QStringLiteral("オブジェクト"),
                     QStringLiteral("同期させるオブジェクトを設定"), platform::clSkyBlue, GEditIdOpenFileDialog);
    AddMusicChoiceRow(grid, QStringLiteral("AliasSyncLayer"), QStringLiteral("配置レイヤー"),
                      QStringLiteral("オブジェクト配置レイヤー"), QStringLiteral("レイヤー "), 1, 100);
    FPaneConfig->ShowConfig(FAliasSync.get());
}

void TFrameMusicAliasSync::SettingInstance(QObject* Sender)
{
    auto* editor = qobject_cast<TListViewEditOpenFileDialog*>(Sender);
    if (!editor || !editor->OpenDialog())
        return;
    editor->OpenDialog()->SetFilter(OpenDialogFilter(QStringLiteral("エリアスファイル (*.Object)")));
    editor->OpenDialog()->SetDefaultExt(QStringLiteral("Object"));
}

void TFrameMusicAliasSync::ConfigChange()
{
    // Runs inside the grid's commit: a file that cannot be written stays
    // owed and is shown, never thrown into the event loop.
    SaveOrOwe(this, FAliasSync->Filename(), *FAliasSync);
}

void TFrameMusicAliasSync::btnExecuteClick()
{
    try {
        Execute();
    } catch (const std::exception& e) {
        const QString reason = QString::fromLocal8Bit(e.what());
        platform::OutputDebugString(QStringLiteral("beat copies: %1").arg(reason));
        ShowStatus(QStringLiteral("反映できません：") + reason);
    } catch (...) {
        platform::OutputDebugString(QStringLiteral("beat copies: unknown exception"));
        ShowStatus(QStringLiteral("反映できません"));
    }
}

void TFrameMusicAliasSync::Execute()
{
    ShowStatus(QString());
    // The copies of the previous run go first, also when no new copy can be
    // made.
    FAliasCtrl->Clear();
    FAliasBuild->Build(FAlias.get(), FSongData, FAliasSync.get());
    if (FAlias->Count() == 0) {
        const QString reason = FAliasBuild->LastError();
        platform::OutputDebugString(QStringLiteral("beat copies: none built: %1").arg(reason));
        ShowStatus(QStringLiteral("反映できません：") + reason);
        return;
    }
    FAlias->SaveToTempFile();
    if (GAviUtl2Plugin)
        SendCopies();
}

void TFrameMusicAliasSync::SendCopies()
{
    const int layer = FAliasSync->AliasSyncLayer();
    for (TALiasItem* copy : *FAlias) {
        // Clear finds each copy again at its own layer and start frame.
        copy->SetLayer(layer);
        QStringList lines;
        copy->SaveToStrings(&lines, 0);
        CreateObjectFromAlias(copy->Frames().StartFrame(), copy->Frames().EndFrame(), layer, JoinTextLines(lines));
    }
}

void TFrameMusicAliasSync::ShowStatus(const QString& Text)
{
    LabelStatus->setText(Text);
    LabelStatus->setVisible(!Text.isEmpty());
}
