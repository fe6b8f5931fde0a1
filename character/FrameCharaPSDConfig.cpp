/*
 * Builds the costume settings page: a caption tool bar whose four buttons the page switch ties to
 * four property grids, an action bar shown only with the first grid, and a hidden second tool bar
 * with read and write buttons. ShowItem must run before the grids show anything: it attaches the
 * switch, rebuilds every grid's rows from the tables here and then hands each grid its settings
 * object. Grid edits reach OnChange through DoChange. Reads from the host go through ItemRead,
 * which refreshes the grids with View before it reports.
 */
#include "character/FrameCharaPSDConfig.h"

#include "controls/FillLayout.h"
#include "controls/ListViewEditPlugin.h"
#include "host/PluginOnlyCommand.h"
#include "platform/DebugOutput.h"
#include "platform/SystemColors.h"

#include <QVBoxLayout>

namespace {

using platform::TColor;

// Row colours by use: ColorBlue marks position, scale, aspect and transparency rows and the
// eye-blink timing rows, ColorGreen the centre rows, and ColorPink the rotation rows and the mouth
// timing rows.
constexpr TColor ColorBlue = platform::clSkyBlue;     // $F0CAA6
constexpr TColor ColorGreen = platform::clMoneyGreen; // $C0DCC0
constexpr TColor ColorPink = 0xCBC0FF;
// Editor id 0: the row exists but is not shown.
constexpr int EditHidden = 0;

// Fills the choice list of Row: each entry's text with the number stored
// when it is chosen.
void SetChoices(TListViewRowItem* Row, const QList<std::pair<QString, int>>& Entries)
{
    // Clearing first makes the list hold exactly Entries, in their order, even if the row already
    // had choices.
    TStringObjectList& choices = Row->Strings();
    choices.Clear();
    for (const auto& [text, value] : Entries)
        choices.AddObject(text, value);
}

// Built once, on the first call, and shared by every off/on row; the first entry stores 0 and the
// second stores 1.
const QList<std::pair<QString, int>>& OffOn()
{
    static const QList<std::pair<QString, int>> entries = {{QStringLiteral("なし"), 0}, {QStringLiteral("あり"), 1}};
    return entries;
}

} // namespace

TFrameCharaPSDConfig::TFrameCharaPSDConfig(QWidget* AOwner) : QFrame(AOwner)
{
    resize(320, 480);
    QVBoxLayout* layout = FillLayout(this);

    ToolBar1 = new TToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->SetAutoSize(true);
    ToolBar1->SetButtonHeight(23);
    ToolBar1->SetButtonWidth(41);
    ToolBar1->SetShowCaptions(true);
    // ShowItem gives the panels to the page switch in this same order.
    tbBase = ToolBar1->AddButton(QStringLiteral("基本"));
    tbBase->setObjectName(QStringLiteral("tbBase"));
    tbEyeBlink = ToolBar1->AddButton(QStringLiteral("目パチ"));
    tbEyeBlink->setObjectName(QStringLiteral("tbEyeBlink"));
    tbLipTalk = ToolBar1->AddButton(QStringLiteral("トーク"));
    tbLipTalk->setObjectName(QStringLiteral("tbLipTalk"));
    tsLipSong = ToolBar1->AddButton(QStringLiteral("ソング"));
    tsLipSong->setObjectName(QStringLiteral("tsLipSong"));
    layout->addWidget(ToolBar1);

    // The visibility of this panel is switched by TBarManagerChange whenever a page opens.
    const TToolBarActionPanel tool = AddToolBarActionPanel(layout, 40);
    PanelTool = tool.Panel;
    FFrameToolBar = tool.ToolBar;

    ToolBar2 = new TToolBar(this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->SetShowCaptions(true);
    tbRead = ToolBar2->AddButton(QStringLiteral("読込"));
    tbRead->setObjectName(QStringLiteral("tbRead"));
    tbWrite = ToolBar2->AddButton(QStringLiteral("書込"));
    tbWrite->setObjectName(QStringLiteral("tbWrite"));
    // These two buttons lead to the same read and write as the action bar, but the tool bar
    // holding them is hidden.
    tbRead->OnClick = [this](QObject* Sender) { tbReadClick(Sender); };
    tbWrite->OnClick = [this](QObject* Sender) { tbWriteClick(Sender); };
    ToolBar2->hide();
    // These three panels are created hidden and are never placed in the layout.
    PanelBase = new QWidget(this);
    PanelEyeBlink = new QWidget(this);
    PanelLipTalk = new QWidget(this);
    for (QWidget* unused : {PanelBase, PanelEyeBlink, PanelLipTalk})
        unused->hide();

    FPanelBase = new TConfigPanel(this);
    FPanelEyeBlink = new TConfigPanel(this);
    FPanelLipTalk = new TConfigPanel(this);
    FPanelLipSong = new TConfigPanel(this);
    // All four grids start hidden and the page switch shows the open one; an edit in any grid is
    // reported as this page's change.
    for (TConfigPanel* panel : {FPanelBase, FPanelEyeBlink, FPanelLipTalk, FPanelLipSong}) {
        panel->hide();
        layout->addWidget(panel);
        panel->OnChange = [this](QObject*) { DoChange(); };
    }
    // The stretch takes any spare height, so the shown grid and bars stay at the top.
    layout->addStretch(1);

    // This is created after the panels it will switch already exist.
    FTBarManager = std::make_unique<TToolBarPanelManager>();
    FTBarManager->OnChange = [this](QObject*, qint32 Index) { TBarManagerChange(Index); };
}

TFrameCharaPSDConfig::~TFrameCharaPSDConfig()
{
    // The page switch is freed before the panels it was given are deleted.
    FTBarManager.reset();
    // The grids must not report into a page that is going, nor outlive the
    // costume they show.
    for (TConfigPanel* panel : {FPanelBase, FPanelEyeBlink, FPanelLipTalk, FPanelLipSong}) {
        panel->OnChange = nullptr;
        // Deleting a child widget here also takes it out of this frame's children, so Qt's own
        // cleanup does not free it a second time.
        delete panel;
    }
    FPanelBase = FPanelEyeBlink = FPanelLipTalk = FPanelLipSong = nullptr;
}

void TFrameCharaPSDConfig::ShowItem(TCharaPSDItem* Config)
{
    // Kept for ItemRead and ItemWrite, which do nothing while it is null.
    FConfig = Config;

    // The first panel added opens page 0.
    FTBarManager->Clear();
    // Clear, then Attach, binds the caption buttons anew on each call. FPanelBase is added first,
    // so page 0 is the grid that goes with the action bar.
    FTBarManager->Attach(ToolBar1);
    for (TConfigPanel* panel : {FPanelBase, FPanelEyeBlink, FPanelLipTalk, FPanelLipSong})
        FTBarManager->AddPanel(panel);

    // Each grid's rows are cleared and made again on every call, so repeated calls do not pile up
    // rows.
    SetupBaseRows();
    SetupEyeBlinkRows();
    // The talk and song grids share one row layout and differ only in their hidden mouth rows: six
    // for talk and seven for song.
    SetupLipSyncRows(FPanelLipTalk, {QStringLiteral("Mouth0"), QStringLiteral("Mouth1"), QStringLiteral("Mouth2"),
                                     QStringLiteral("Mouth3"), QStringLiteral("Mouth4"), QStringLiteral("Mouth5")});
    SetupLipSyncRows(FPanelLipSong,
                     {QStringLiteral("MouthNon"), QStringLiteral("MouthA"), QStringLiteral("MouthI"),
                      QStringLiteral("MouthU"), QStringLiteral("MouthE"), QStringLiteral("MouthO"),
                      QStringLiteral("MouthN")});

    // With Config null, each grid is given null and shows empty.
    FPanelBase->ShowConfig(Config ? Config->Base() : nullptr);
    FPanelEyeBlink->ShowConfig(Config ? Config->EyeSyncBlink() : nullptr);
    FPanelLipTalk->ShowConfig(Config ? Config->LipSyncTalk() : nullptr);
    FPanelLipSong->ShowConfig(Config ? Config->LipSyncSong() : nullptr);

    // The bar is cleared first, so each call leaves exactly one read button and one write button.
    FFrameToolBar->Clear();
    // Both act on the object selected in the host.
    TToolButton* read = FFrameToolBar->Add(TToolBarActionKind::taRead, [this] { ItemRead(); });
    TToolButton* write = FFrameToolBar->Add(TToolBarActionKind::taWrite, [this] { ItemWrite(); });
    for (TToolButton* b : {read, write})
        OfferInPluginOnly(b, b->Hint());
}

void TFrameCharaPSDConfig::SetupBaseRows()
{
    TListViewRTTI* g = FPanelBase->ListView();
    g->Clear();
    // The grid shows rows in the order they are added here; Volume is kept as a row but not shown.
    g->AddCaption(QStringLiteral("Volume"), QString(), QString(), platform::clBtnFace, EditHidden);
    g->AddCaption(QStringLiteral("PSDFile"), QStringLiteral("ファイル名"), QStringLiteral("PSDファイル名を設定"),
                  platform::clBtnFace, GEditIdOpenFileDialog);
    const struct
    {
        const char* PName;
        const char* Caption;
        TColor Color;
    } numbers[] = {
        {"X", "X", ColorBlue},
        {"Y", "Y", ColorBlue},
        {"Z", "Z", ColorBlue},
        {"CenterX", "中心X", ColorGreen},
        {"CenterY", "中心Y", ColorGreen},
        {"CenterZ", "中心Z", ColorGreen},
        {"RotateX", "X軸回転", ColorPink},
        {"RotateY", "Y軸回転", ColorPink},
        {"RotateZ", "Z軸回転", ColorPink},
        {"Scale", "拡大率", ColorBlue},
        {"AspectRatio", "縦横比", ColorBlue},
        {"Transparent", "透明度", ColorBlue},
        {"BlendMode", "合成モード", platform::clBtnFace},
    };
    // Thirteen rows, each with no hint and with the colour from the table; Caption is read as
    // UTF-8 because it holds Japanese text, while PName is plain Latin-1.
    for (const auto& row : numbers)
        g->AddCaption(QString::fromLatin1(row.PName), QString::fromUtf8(row.Caption), QString(), row.Color,
                      GEditIdEdit2);
    // Stored values 0 to 3 map to normal, left-right, upside-down and both flips, in that order.
    SetChoices(g->AddCaption(QStringLiteral("Inversion"), QStringLiteral("反転"),
                             QStringLiteral("立ち絵の上下左右反転表示"), platform::clBtnFace, GEditIdComboBoxObject),
               {{QStringLiteral("通常"), 0},
                {QStringLiteral("左右反転"), 1},
                {QStringLiteral("上下反転"), 2},
                {QStringLiteral("上下左右反転"), 3}});
    SetChoices(g->AddCaption(QStringLiteral("EyeStyle"), QStringLiteral("目パチ"),
                             QStringLiteral("目パチの有無を選択"), ColorBlue, GEditIdComboBoxObject),
               OffOn());
    // Each switch is captioned after the lip-sync its hint names.
    SetChoices(g->AddCaption(QStringLiteral("LipStyle"), QStringLiteral("トーク"),
                             QStringLiteral("口パク（トーク）の有無を選択"), ColorPink, GEditIdComboBoxObject),
               OffOn());
    SetChoices(g->AddCaption(QStringLiteral("SongStyle"), QStringLiteral("ソング"),
                             QStringLiteral("口パク（ソング）の有無を選択"), ColorPink, GEditIdComboBoxObject),
               OffOn());
    SetChoices(g->AddCaption(QStringLiteral("FaceStyle"), QStringLiteral("表情"),
                             QStringLiteral("表情設定の有無を選択"), ColorGreen, GEditIdComboBoxObject),
               OffOn());
}

void TFrameCharaPSDConfig::SetupEyeBlinkRows()
{
    TListViewRTTI* g = FPanelEyeBlink->ListView();
    g->Clear();
    // Eight hidden rows come first; only interval, speed and offset can be edited.
    for (const char* hidden : {"EyeMode", "EyeParts", "Eye0", "Eye1", "Eye2", "Eye3", "Eye4", "Eye5"})
        g->AddCaption(QString::fromLatin1(hidden), QString(), QString(), platform::clBtnFace, EditHidden);
    g->AddCaption(QStringLiteral("EyeInterval"), QStringLiteral("間隔(秒)"), QStringLiteral("瞬きの間隔を設定"),
                  ColorBlue, GEditIdEdit2);
    g->AddCaption(QStringLiteral("EyeSpeed"), QStringLiteral("早さ"), QStringLiteral("瞬きの早さを設定"), ColorBlue,
                  GEditIdEdit2);
    g->AddCaption(QStringLiteral("EyeOffset"), QStringLiteral("位置"),
                  QStringLiteral("瞬きのオフセット位置を設定"), ColorBlue, GEditIdEdit2);
}

void TFrameCharaPSDConfig::SetupLipSyncRows(TConfigPanel* Panel, const QStringList& MouthNames)
{
    TListViewRTTI* g = Panel->ListView();
    g->Clear();
    for (const QString& hidden : MouthNames)
        g->AddCaption(hidden, QString(), QString(), platform::clBtnFace, EditHidden);
    // Layers are stored counted from 0 and shown counted from 1.
    QList<std::pair<QString, int>> layers;
    // This gives 100 choices: stored 0 is shown as layer 1, and stored 99 as layer 100.
    for (int layer = 0; layer < 100; ++layer)
        layers.append({QStringLiteral("レイヤー %1").arg(layer + 1), layer});
    SetChoices(g->AddCaption(QStringLiteral("Layer"), QStringLiteral("参照レイヤー"),
                             QStringLiteral("口パクを参照するセリフレイヤーを指定"), ColorBlue,
                             GEditIdComboBoxObject),
               layers);
    g->AddCaption(QStringLiteral("MouthInterval"), QStringLiteral("間隔(秒)"), QStringLiteral("口パクの間隔を設定"),
                  ColorPink, GEditIdEdit2);
    g->AddCaption(QStringLiteral("MouthSpeed"), QStringLiteral("早さ"), QStringLiteral("口パクの早さを設定"),
                  ColorPink, GEditIdEdit2);
    g->AddCaption(QStringLiteral("MouthOffset"), QStringLiteral("位置"),
                  QStringLiteral("口パクのオフセット位置を設定"), ColorPink, GEditIdEdit2);
}

void TFrameCharaPSDConfig::View()
{
    // Only values are shown again; rows are not rebuilt.
    for (TConfigPanel* panel : {FPanelBase, FPanelEyeBlink, FPanelLipTalk, FPanelLipSong})
        panel->View();
}

void TFrameCharaPSDConfig::ItemRead()
{
    // With no costume the host is not read at all; a failed load leaves the grids alone and
    // reports nothing.
    if (!FConfig || !FConfig->Base()->LoadFromAviUtl2Object())
        return;
    View();
    // Reported at once, so that the owner saves what was read.
    DoChange();
}

void TFrameCharaPSDConfig::ItemWrite()
{
    // Only the object settings are written. The costume itself does not change, so nothing is
    // reported.
    if (FConfig)
        FConfig->Base()->SaveToAviUtl2Object();
}

void TFrameCharaPSDConfig::tbReadClick(QObject*)
{
    // Runs the same read as the action bar, wrapped by platform::Guarded under a label for this
    // action.
    platform::Guarded("costume settings read", [this] { ItemRead(); });
}

void TFrameCharaPSDConfig::tbWriteClick(QObject*)
{
    platform::Guarded("costume settings write", [this] { ItemWrite(); });
}

void TFrameCharaPSDConfig::TBarManagerChange(int Index)
{
    // Any other page hides the action bar, so read and write are offered only with the object
    // settings grid.
    PanelTool->setVisible(Index == 0);
}

void TFrameCharaPSDConfig::DoChange()
{
    // Nothing is raised while no handler is set.
    if (OnChange)
        OnChange(this);
}
