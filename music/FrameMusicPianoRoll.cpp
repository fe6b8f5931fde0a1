#include "music/FrameMusicPianoRoll.h"

#include "controls/FillLayout.h"
#include "controls/ListViewEditPlugin.h"
#include "controls/OwedSaves.h"
#include "host/AliasFilters.h"
#include "host/AliasManager.h"
#include "music/song/SongData.h"
#include "platform/DebugOutput.h"
#include "platform/SystemColors.h"

#include <QFileInfo>
#include <QHBoxLayout>

namespace {

struct TPianoRollRow
{
    const char* Key;
    const char* Caption;
    const char* Hint;
};

// "BaseKey" and "WhiteKeyBottomMargin" are the grid's names for KeyShift (as
// the MIDI note at the centre) and KeyBottomMargin.
const TPianoRollRow kConfigVRows[] = {
    {"Scale", "拡大率", "表示の拡大率（1.0 = 1920x1080 基準）"},
    {"BaseWidth", "基準幅", "論理画面の基準幅（px）"},
    {"BaseHeight", "基準高さ", "論理画面の基準高さ（px）"},
    {"BaseKey", "基準キー", "表示中央に配置されるMIDIノート番号（例：C4=60）"},
    {"WhiteKeyWidth", "白鍵 幅", "白鍵1つあたりの横幅（px）"},
    {"WhiteKeyHeight", "白鍵 高さ", "白鍵1つあたりの縦幅（px）"},
    {"WhiteKeyMargin", "白鍵 間隔", "白鍵同士の間隔（px）"},
    {"WhiteKeyBottomMargin", "白鍵 下余白", "白鍵下端の余白（px）"},
    {"BlackKeyWidth", "黒鍵 幅", "黒鍵の横幅（px）"},
    {"BlackKeyHeight", "黒鍵 高さ", "黒鍵の縦幅（px）"},
    {"BlackKeyTopOffset", "黒鍵 上オフセット", "白鍵上端からのオフセット量（px）"},
    {"BlackKeyPadding", "黒鍵 余白", "黒鍵の見た目用余白（px）"},
};

} // namespace

// Alias output ------------------------------------------------------------------------------

TAliasManagerInputBase* AddPianoRollBase(TMusicPianoRoll* PianoRoll)
{
    TAliasManagerInputBase* base = AliasManager->AddBase();
    base->SetWidth(PianoRoll->Width());
    base->SetHeight(PianoRoll->Height());
    base->SetMaxSec(PianoRoll->MaxSec());
    base->SetRate(30);
    base->SetScale(1);
    base->SetCaption(QStringLiteral("ピアノロール"));
    return base;
}

void AddPianoRollFilter(TAliasManagerInputBase* Base, TMusicPianoRoll* PianoRoll)
{
    Base->AddPianoRoll()->SetPianoRoll(PianoRoll);
}

QString BuildPianoRollAlias(TMusicPianoRoll* PianoRoll, int Layer, bool Send)
{
    if (!PianoRoll || !AliasManager)
        return QString();
    AliasManager->Clear();
    AddPianoRollFilter(AddPianoRollBase(PianoRoll), PianoRoll);
    return HandOverMusicAlias(Layer, Send);
}

// TFrameMusicPianoRollConfigV ---------------------------------------------------------------

TFrameMusicPianoRollConfigV::TFrameMusicPianoRollConfigV(QWidget* AOwner) : QFrame(AOwner)
{
    QVBoxLayout* layout = FillLayout(this);
    FPanelConfig = new TConfigPanel(this);
    layout->addWidget(FPanelConfig);
    layout->addStretch(1);
    FPanelConfig->OnChange = [this](QObject*) { DoConfigChange(); };
}

TFrameMusicPianoRollConfigV::~TFrameMusicPianoRollConfigV()
{
    FPanelConfig->OnChange = nullptr;
    // The grid must not outlive the settings it shows.
    delete FPanelConfig;
    FPanelConfig = nullptr;
}

void TFrameMusicPianoRollConfigV::ShowConfig(TMusicPianoRollConfig* Config)
{
    FConfig = Config;
    TListViewRTTI* grid = FPanelConfig->ListView();
    grid->Clear();
    for (const TPianoRollRow& row : kConfigVRows)
        grid->AddCaption(QString::fromLatin1(row.Key), QString::fromUtf8(row.Caption), QString::fromUtf8(row.Hint),
                         platform::clBtnFace, GEditIdEdit2);
    FPanelConfig->ShowConfig(Config);
}

void TFrameMusicPianoRollConfigV::DoConfigChange()
{
    if (OnConfigChange)
        OnConfigChange(this);
}

// TFrameMusicPianoRollConfig ----------------------------------------------------------------

TFrameMusicPianoRollConfig::TFrameMusicPianoRollConfig(QWidget* AOwner) : QFrame(AOwner)
{
    QVBoxLayout* layout = FillLayout(this);
    PanelMenu = new QWidget(this);
    PanelMenu->setFixedHeight(25);
    auto* menu = FillLayout<QHBoxLayout>(PanelMenu);
    LabelStyle = new QLabel(QStringLiteral("種類"), PanelMenu);
    LabelStyle->setAlignment(Qt::AlignCenter);
    LabelStyle->setFixedWidth(73);
    menu->addWidget(LabelStyle);
    cBoxStyle = new QComboBox(PanelMenu);
    // The list has no kinds to choose from yet: a control that can do
    // nothing is shown disabled.
    cBoxStyle->setEnabled(false);
    menu->addWidget(cBoxStyle, 1);
    layout->addWidget(PanelMenu);

    PanelV = new QWidget(this);
    FillLayout(PanelV)->addWidget(FFrameV = new TFrameMusicPianoRollConfigV(PanelV));
    layout->addWidget(PanelV, 1);
    FFrameV->OnConfigChange = [this](QObject*) { DoConfigChange(); };
}

TFrameMusicPianoRollConfig::~TFrameMusicPianoRollConfig()
{
    FFrameV->OnConfigChange = nullptr;
}

void TFrameMusicPianoRollConfig::ShowConfig(TMusicPianoRoll* PianoRoll)
{
    FPianoRoll = PianoRoll;
    PanelV->hide();
    if (PianoRoll && PianoRoll->Base()->Style() == TPianoRollStyle::prsVertical) {
        FFrameV->ShowConfig(PianoRoll->Config());
        PanelV->show();
    }
}

void TFrameMusicPianoRollConfig::DoConfigChange()
{
    if (OnConfigChange)
        OnConfigChange(this);
}

// TFrameMusicPianoRollSend ------------------------------------------------------------------

// The piano roll itself plays in the preview window beside the page.
TFrameMusicPianoRollSend::TFrameMusicPianoRollSend(QWidget* AOwner)
    : TFrameMusicLayerSend(AOwner, "piano-roll send", QStringLiteral("横のプレビューで確かめ、"))
{
}

void TFrameMusicPianoRollSend::ShowSend(TMusicPianoRoll* PianoRoll)
{
    ShowLayers();
    FPianoRoll = PianoRoll;
}

QString TFrameMusicPianoRollSend::BuildAlias(int Layer, bool Send)
{
    return BuildPianoRollAlias(FPianoRoll, Layer, Send);
}

// TFrameMusicPianoRoll ----------------------------------------------------------------------

TFrameMusicPianoRoll::TFrameMusicPianoRoll(QWidget* AOwner)
    : QFrame(AOwner),
      FPianoRoll(std::make_unique<TMusicPianoRoll>()),
      FRender(std::make_unique<TMusicPianoRollRender>())
{
    FRender->SetPianoRoll(FPianoRoll.get());
    resize(400, 480);
    QVBoxLayout* layout = FillLayout(this);

    ToolBar1 = new TToolBar(this);
    ToolBar1->SetShowCaptions(true);
    ToolBar1->SetButtonWidth(33);
    ToolBar1->SetButtonHeight(23);
    ToolBar1->SetAutoSize(true);
    // The send button comes first: the page manager downs the button of the
    // page's own index, and the send panel is its page 0, the settings its
    // page 1.
    tbSend = new TToolButton(ToolBar1);
    tbSend->SetCaption(QStringLiteral("出力"));
    tbSend->SetToolBar(ToolBar1, 1);
    tbConfig = new TToolButton(ToolBar1);
    tbConfig->SetCaption(QStringLiteral("設定"));
    tbConfig->SetToolBar(ToolBar1, tbSend->width() + 1);
    layout->addWidget(ToolBar1);

    PanelConfig = new QWidget(this);
    PanelConfig->setObjectName(QStringLiteral("PanelConfig"));
    FillLayout(PanelConfig)->addWidget(FFrameConfig = new TFrameMusicPianoRollConfig(PanelConfig));
    PanelConfig->hide();
    layout->addWidget(PanelConfig, 1);
    PanelSend = new QWidget(this);
    PanelSend->setObjectName(QStringLiteral("PanelSend"));
    FillLayout(PanelSend)->addWidget(FFrameSend = new TFrameMusicPianoRollSend(PanelSend));
    layout->addWidget(PanelSend, 1);

    FFrameConfig->OnConfigChange = [this](QObject*) { ConfigChange(); };
    FTBarManager = std::make_unique<TToolBarPanelManager>();
    FTBarManager->OnChange = [this](QObject*, qint32 Index) { TBarManagerChange(Index); };
}

TFrameMusicPianoRoll::~TFrameMusicPianoRoll()
{
    FFrameConfig->OnConfigChange = nullptr;
    FTBarManager.reset();
    // The page forgets the preview before freeing it.
    TFormMusicPreview* preview = FFormPreview;
    FFormPreview = nullptr;
    delete preview;
    delete FFrameSend;
    FFrameSend = nullptr;
    // The settings grid must not outlive the document it shows.
    delete FFrameConfig;
    FFrameConfig = nullptr;
    FRender.reset();
    FPianoRoll.reset();
}

void TFrameMusicPianoRoll::ShowItem(const QString& ProjectFolder, TMusicProjectItem* Project, TSongData* SongData)
{
    const QString file = MusicProjectPageFile(ProjectFolder, Project, QStringLiteral("PianoRoll.Ini"));
    FSongData = SongData;
    bool made = false;
    // Each project starts from its own file alone: the settings of the
    // project shown before must not pass into this one's file. What the
    // document still owes the project shown before is written or kept for
    // it, and a change still owed to this project's file comes back.
    ReadOwed(this, file, *FPianoRoll, [&] {
        TMusicPianoRollBase base;
        FPianoRoll->Base()->Assign(&base);
        TMusicPianoRollConfig config;
        FPianoRoll->Config()->Assign(&config);
        FPianoRoll->SetFilename(file);
        platform::Guarded("piano-roll file", [&] {
            if (!file.isEmpty() && QFileInfo::exists(file)) {
                FPianoRoll->LoadFromFile();
            } else {
                FPianoRoll->LoadFromSong(SongData);
                made = !file.isEmpty();
            }
        });
    });
    // The song as first seen stays the source from now on.
    if (made)
        SaveOrOwe(this, file, *FPianoRoll);

    FFrameConfig->ShowConfig(FPianoRoll.get());
    ShowPreview();

    FTBarManager->Clear();
    FTBarManager->Attach(ToolBar1);
    FTBarManager->AddPanel(PanelSend);
    FTBarManager->AddPanel(PanelConfig);
}

void TFrameMusicPianoRoll::ShowPreview()
{
    if (!FFormPreview) {
        FFormPreview = new TFormMusicPreview(this);
        FFormPreview->setWindowTitle(QStringLiteral("プレビュー - ピアノロール"));
    }
    FFormPreview->SetRender(FRender.get());
    FFormPreview->SetSongData(FSongData);
    FFormPreview->SetMaxSec(FSongData ? FSongData->LengthSec() : 0);
    FRender->BuildLayout();
    FFormPreview->show();
}

void TFrameMusicPianoRoll::PreviewHide()
{
    if (!FFormPreview)
        return;
    FFormPreview->PositionSave();
    FFormPreview->hide();
}

void TFrameMusicPianoRoll::TBarManagerChange(int Index)
{
    if (Index == 0)
        FFrameSend->ShowSend(FPianoRoll.get());
    else if (Index == 1)
        FFrameConfig->ShowConfig(FPianoRoll.get());
}

void TFrameMusicPianoRoll::ConfigChange()
{
    // Runs inside the grid's commit: nothing may be thrown into the event
    // loop from here; a file that cannot be written stays owed and is shown.
    if (!FPianoRoll->Filename().isEmpty())
        SaveOrOwe(this, FPianoRoll->Filename(), *FPianoRoll);
    platform::Guarded("piano-roll settings", [this] {
        // Rebuilds the layout from the new settings and shows them.
        ShowPreview();
        FFormPreview->View();
    });
}
