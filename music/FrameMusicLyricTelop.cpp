#include "music/FrameMusicLyricTelop.h"

#include "controls/FillLayout.h"
#include "controls/OwedSaves.h"
#include "music/render/MusicLyricTelop.h"
#include "music/render/MusicLyricTelopLayout.h"
#include "persistence/UnreadableFile.h"
#include "platform/DebugOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

TFrameMusicLyricTelop::TFrameMusicLyricTelop(QWidget* AOwner)
    : QFrame(AOwner),
      FLyricTelop(std::make_unique<TMusicLyricTelop>()),
      FLayout(std::make_unique<TMusicLyricTelopLayout>())
{
    resize(400, 480);
    QVBoxLayout* layout = FillLayout(this);

    ToolBar1 = new TToolBar(this);
    ToolBar1->SetShowCaptions(true);
    ToolBar1->SetButtonWidth(46);
    ToolBar1->SetButtonHeight(23);
    ToolBar1->SetAutoSize(true);
    int left = 1;
    const auto addButton = [&](const QString& Caption) {
        auto* button = new TToolButton(ToolBar1);
        button->SetCaption(Caption);
        button->SetToolBar(ToolBar1, left);
        left += button->width();
        return button;
    };
    tbLyric = addButton(QStringLiteral("歌詞"));
    tbSync = addButton(QStringLiteral("同期"));
    tbStyle = addButton(QStringLiteral("装飾"));
    tbRow = addButton(QStringLiteral("行設定"));
    tbSend = addButton(QStringLiteral("送信"));
    layout->addWidget(ToolBar1);
    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setWordWrap(true);
    LabelStatus->hide();
    layout->addWidget(LabelStatus);

    const auto addPanel = [&](const char* Name, QWidget* Frame, QWidget* Panel) {
        Panel->setObjectName(QLatin1String(Name));
        FillLayout(Panel)->addWidget(Frame);
        Panel->hide();
        layout->addWidget(Panel, 1);
    };
    PanelLyric = new QWidget(this);
    FFrameLyric = new TFrameMusicLyricTelopLyric(PanelLyric);
    addPanel("PanelLyric", FFrameLyric, PanelLyric);
    PanelSync = new QWidget(this);
    FFrameSync = new TFrameMusicLyricTelopSync(PanelSync);
    addPanel("PanelSync", FFrameSync, PanelSync);
    PanelStyle = new QWidget(this);
    FFrameStyle = new TFrameMusicLyricTelopStyle(PanelStyle);
    addPanel("PanelStyle", FFrameStyle, PanelStyle);
    PanelRow = new QWidget(this);
    FFRameRow = new TFrameMusicLyricTelopRow(PanelRow);
    addPanel("PanelRow", FFRameRow, PanelRow);
    PanelSend = new QWidget(this);
    FFrameSend = new TFrameMusicLyricTelopSend(PanelSend);
    addPanel("PanelSend", FFrameSend, PanelSend);

    FFrameSync->SetLyricTelop(FLyricTelop.get());
    FFrameLyric->OnLyricChange = [this](QObject*) { FrameLyricLyricChange(); };
    // A style or row setting is saved as it is made, as every other edit.
    FFrameStyle->OnChange = [this](QObject*) { SaveDocument(); };
    FFRameRow->OnChange = [this](QObject*) { SaveDocument(); };
    FTBarManager = std::make_unique<TToolBarPanelManager>();
    FTBarManager->OnChange = [this](QObject*, qint32 Index) {
        platform::Guarded("lyric telop sub-page", [this, Index] { TBarManagerChange(Index); });
    };
}

TFrameMusicLyricTelop::~TFrameMusicLyricTelop()
{
    FFrameLyric->OnLyricChange = nullptr;
    FFrameStyle->OnChange = nullptr;
    FFRameRow->OnChange = nullptr;
    FTBarManager->OnChange = nullptr;
    // What was typed since the save timer last fired must not be lost: it is
    // written, or stays owed to its file after the document is gone.
    platform::Guarded("lyric telop close", [this] { LeaveProject(); });
    platform::Guarded("lyric telop close", [this] {
        FFrameLyric->PreviewHide();
        FFrameSync->PreviewHide();
    });
    FFrameSync->OnLyricReset = nullptr;
    FFrameSync->OnSecChange = nullptr;
    // The sub-pages show the document and go first.
    delete FFrameLyric;
    FFrameLyric = nullptr;
    delete FFrameSync;
    FFrameSync = nullptr;
    delete FFrameStyle;
    FFrameStyle = nullptr;
    delete FFRameRow;
    FFRameRow = nullptr;
    delete FFrameSend;
    FFrameSend = nullptr;
    FTBarManager.reset();
    FLayout.reset();
    FLyricTelop.reset();
}

QStringList TFrameMusicLyricTelop::SplitLyricLines(const QString& Lyric)
{
    if (Lyric.isEmpty())
        return {};
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = Lyric.split(breaks);
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TFrameMusicLyricTelop::ShowItem(const QString& ProjectFolder, TMusicProjectItem* Project, TSongData* SongData)
{
    // The document shown so far keeps what was edited since its last save:
    // the style and row edits and the lyric typed since.
    SaveLyricTelop();

    FProject = Project;
    FSongData = SongData;
    FFrameSync->SetSongData(SongData);

    // What could not be written stays owed to the project shown before; a
    // change still owed to this project's file is shown instead of the file.
    const QString file = MusicProjectPageFile(ProjectFolder, Project, QLatin1String(DocumentFileName));
    ReadOwed(this, file, *FLyricTelop, [&] {
        FLyricTelop->SetFilename(file);
        LoadDocument();
    });
    FFrameLyric->SetLyric(FLyricTelop->Base()->Lyric());

    FFrameSync->OnLyricReset = [this](QObject*) { FLyricTelop->Clear(); };
    FFrameSync->OnSecChange = [](QObject*, double) {};

    FTBarManager->Clear();
    FTBarManager->Attach(ToolBar1);
    FTBarManager->AddPanel(PanelLyric);
    FTBarManager->AddPanel(PanelSync);
    FTBarManager->AddPanel(PanelStyle);
    FTBarManager->AddPanel(PanelRow);
    FTBarManager->AddPanel(PanelSend);
}

void TFrameMusicLyricTelop::LoadDocument()
{
    ShowStatus(QString());
    QString reason;
    try {
        // A missing file (or no usable folder) gives an empty document.
        FLyricTelop->LoadFromFile();
        return;
    } catch (const std::exception& E) {
        reason = QString::fromUtf8(E.what());
    } catch (...) {
    }
    platform::OutputDebugString(QStringLiteral("lyric telop file: ") + reason);
    // Whatever was read before the failure is no document either.
    platform::Guarded("lyric telop file", [this] { FLyricTelop->LoadFromStrings(nullptr); });
    // The page goes on empty, and its next save must not take the place of
    // the file it could not read.
    const QString kept = KeepUnreadableFile(FLyricTelop->Filename(), reason);
    QString status = reason.isEmpty() ? QStringLiteral("歌詞テロップのデータを読み込めません")
                                      : QStringLiteral("歌詞テロップのデータを読み込めません：") + reason;
    if (!kept.isEmpty())
        status += QStringLiteral("（元のファイルは %1 として残しました）").arg(QFileInfo(kept).fileName());
    ShowStatus(status);
}

void TFrameMusicLyricTelop::ShowStatus(const QString& Text)
{
    LabelStatus->setText(Text);
    LabelStatus->setVisible(!Text.isEmpty());
}

void TFrameMusicLyricTelop::PreviewHide()
{
    FFrameLyric->PreviewHide();
    FFrameSync->PreviewHide();
    FFrameStyle->PreviewHide();
    FFRameRow->PreviewHide();
}

void TFrameMusicLyricTelop::SaveLyricTelop()
{
    if (FLyricTelop->Filename().isEmpty())
        return;
    platform::Guarded("lyric telop save", [this] { TakeLyric(); });
    SaveDocument();
}

void TFrameMusicLyricTelop::LeaveProject()
{
    SaveLyricTelop();
    LeaveOwed(*FLyricTelop);
    FLyricTelop->SetFilename(QString());
}

void TFrameMusicLyricTelop::TBarManagerChange(int Index)
{
    PreviewHide();
    switch (Index) {
    case 0:
        UpdateLyricTelop();
        FFrameLyric->PreviewShow();
        break;
    case 1:
        FFrameSync->SetLyricTelop(FLyricTelop.get());
        UpdateLyricTelop();
        FFrameSync->SetLayout(FLayout.get());
        FFrameSync->SetLyricTelop(FLyricTelop.get());
        FFrameSync->PreviewShow();
        FFrameSync->ShowLyric();
        break;
    case 2:
        // Every sub-page change saves what the sub-page left holds.
        SaveLyricTelop();
        FFrameStyle->ShowStyles(FLyricTelop->Styles(), FLyricTelop->Rows());
        FFrameStyle->PreviewShow();
        break;
    case 3:
        SaveLyricTelop();
        FFRameRow->ShowRows(FLyricTelop->Styles(), FLyricTelop->Rows());
        FFRameRow->PreviewShow();
        break;
    case 4:
        // The object sent names the document file: it must hold what the
        // other sub-pages changed and have not saved yet (a sync edit still
        // waiting for its delayed save, style and row edits).
        FFrameSync->FlushSave();
        SaveLyricTelop();
        FFrameSend->ShowSend(FProject ? FProject->MusicFileName() : QString(), FLyricTelop.get());
        break;
    default:
        break;
    }
}

void TFrameMusicLyricTelop::FrameLyricLyricChange()
{
    // What is typed reaches its file a second after the last key, and while
    // the user keeps typing a few seconds after the first key not saved,
    // so that a crash or a kill loses no more than those seconds.
    SaveLyricTelop();
}

void TFrameMusicLyricTelop::TakeLyric()
{
    FLyricTelop->Base()->SetLyric(FFrameLyric->Lyric());
}

void TFrameMusicLyricTelop::UpdateLyricTelop()
{
    FFrameSync->SetLyricTelop(FLyricTelop.get());
    // The lines are rebuilt from the text on screen: the text saved with
    // them must be that same text, or the next visit rebuilds them from an
    // older one.
    TakeLyric();
    FLyricTelop->UpdateFromLyrics(SplitLyricLines(FLyricTelop->Base()->Lyric()));
    FFrameSync->MakeLyricSync();
    FLyricTelop->UpdateTime();
    SaveDocument();
}

bool TFrameMusicLyricTelop::SaveDocument()
{
    const QString file = FLyricTelop->Filename();
    if (file.isEmpty())
        return true;
    // A project deleted through the program keeps its folder deleted: what
    // its page still holds goes with it. A folder that is away (the data
    // folder's disk unmounted or the folder renamed) is no deletion: the save
    // fails, is told and stays owed until the folder is back.
    const QString folder = QFileInfo(file).absolutePath();
    if (!ProjectFolderExists(folder) && ProjectFolderDeletedHere(folder))
        return true;
    return SaveOrOwe(this, file, *FLyricTelop);
}
