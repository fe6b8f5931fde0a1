// The costume settings page: the rows of its four grids, the action bar of
// the first page, edits through the grids' editors, and reading and writing
// the object settings through the host.
#include "SettingsGridInput.h"
#include "character/FrameCharaPSDConfig.h"
#include "controls/FillLayout.h"
#include "controls/ListViewEditPlugin.h"
#include "controls/Startup.h"
#include "host/AviUtl2Plugin.h"
#include "host/HostEdit.h"
#include "host/PluginOnlyCommand.h"
#include "platform/SystemColors.h"
#include "support/SimHost.h"
#include "support/TestWindow.h"

#include <QLocale>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class CostumeSettingsPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Controls are started before any widget is built, and TearDown destroys the window before
        // ControlsShutdown.
        ControlsStartup(TControlsDeliverable::Desktop);
        Window = std::make_unique<QWidget>();
        Window->resize(320, 600);
        auto* layout = NoMargins(new QVBoxLayout(Window.get()));
        Page = new TFrameCharaPSDConfig(Window.get());
        layout->addWidget(Page);
        // Every change report must come from the page itself. Tests check the count to show which
        // actions report a change and which do not.
        Page->OnChange = [this](QObject* Sender) {
            EXPECT_EQ(Sender, Page);
            ++Changes;
        };
    }
    void TearDown() override
    {
        Window.reset();
        ControlsShutdown();
    }
    void Show()
    {
        // The window must be shown before the grids' editors can be opened by the input helpers.
        ASSERT_TRUE(ShowAndWait(Window.get()));
        QApplication::processEvents();
    }

    // Choose and Type find a grid row by its caption and drive its editor through the
    // SettingsGridInput helpers.
    static void Choose(TListViewRTTI* Grid, const QString& Caption, const QString& Entry)
    {
        ChooseInGrid(Grid, Caption, Entry);
    }
    static void Type(TListViewRTTI* Grid, const QString& Caption, const QString& Text)
    {
        TypeInGrid(Grid, Caption, Text);
    }
    // Visibility is judged relative to Page, so the check works whether or not the window is
    // shown.
    bool ToolShown() const { return Page->PanelTool->isVisibleTo(Page); }

    std::unique_ptr<QWidget> Window;
    TFrameCharaPSDConfig* Page = nullptr;
    TCharaPSDItem Costume;
    int Changes = 0;
};

// Editor points at a global edit id, so Expected reads the id's value when it builds the strings.
struct TRow
{
    QString PName, Caption, Hint;
    platform::TColor Color;
    int* Editor;
};

// The shown rows of a grid, in order, as "property|caption|hint|colour|editor".
QStringList ShownRows(TListViewRTTI* Grid)
{
    QStringList out;
    for (int i = 0; i < Grid->Items()->Count(); ++i) {
        // Each row's settings are read with GetRowSetting(1, i), and the colour is written in hex.
        const TListViewRowItem* r = Grid->GetRowSetting(1, i);
        out << u"%1|%2|%3|%4|%5"_s.arg(r->PName(), r->Caption(), r->Hint())
                   .arg(quint32(r->ColorBack()), 0, 16)
                   .arg(r->EditType());
    }
    return out;
}

QStringList Expected(const QList<TRow>& Rows)
{
    QStringList out;
    for (const TRow& r : Rows)
        out << u"%1|%2|%3|%4|%5"_s.arg(r.PName, r.Caption, r.Hint).arg(quint32(r.Color), 0, 16).arg(*r.Editor);
    return out;
}

} // namespace

TEST_F(CostumeSettingsPageTest, TheFourGridsShowTheirRowsOnly)
{
    Page->ShowItem(&Costume);
    const platform::TColor blue = 0xF0CAA6, green = 0xC0DCC0, pink = 0xCBC0FF, face = platform::clBtnFace;
    int* text = &GEditIdEdit2;
    int* choice = &GEditIdComboBoxObject;
    // Pinning the ids fixes the numbers that the expected row strings contain.
    ASSERT_EQ(GEditIdEdit2, 2);
    ASSERT_EQ(GEditIdComboBoxObject, 6);
    ASSERT_EQ(GEditIdOpenFileDialog, 10);

    // The display order differs from the key order in the file: scale comes after the rotations,
    // and FaceStyle comes last.
    const QStringList base = Expected({
        {u"PSDFile"_s, u"ファイル名"_s, u"PSDファイル名を設定"_s, face, &GEditIdOpenFileDialog},
        {u"X"_s, u"X"_s, {}, blue, text},
        {u"Y"_s, u"Y"_s, {}, blue, text},
        {u"Z"_s, u"Z"_s, {}, blue, text},
        {u"CenterX"_s, u"中心X"_s, {}, green, text},
        {u"CenterY"_s, u"中心Y"_s, {}, green, text},
        {u"CenterZ"_s, u"中心Z"_s, {}, green, text},
        {u"RotateX"_s, u"X軸回転"_s, {}, pink, text},
        {u"RotateY"_s, u"Y軸回転"_s, {}, pink, text},
        {u"RotateZ"_s, u"Z軸回転"_s, {}, pink, text},
        {u"Scale"_s, u"拡大率"_s, {}, blue, text},
        {u"AspectRatio"_s, u"縦横比"_s, {}, blue, text},
        {u"Transparent"_s, u"透明度"_s, {}, blue, text},
        {u"BlendMode"_s, u"合成モード"_s, {}, face, text},
        {u"Inversion"_s, u"反転"_s, u"立ち絵の上下左右反転表示"_s, face, choice},
        {u"EyeStyle"_s, u"目パチ"_s, u"目パチの有無を選択"_s, blue, choice},
        // Captioned after the lip-sync their hints name.
        {u"LipStyle"_s, u"トーク"_s, u"口パク（トーク）の有無を選択"_s, pink, choice},
        {u"SongStyle"_s, u"ソング"_s, u"口パク（ソング）の有無を選択"_s, pink, choice},
        {u"FaceStyle"_s, u"表情"_s, u"表情設定の有無を選択"_s, green, choice},
    });
    const QStringList eye = Expected({
        {u"EyeInterval"_s, u"間隔(秒)"_s, u"瞬きの間隔を設定"_s, blue, text},
        {u"EyeSpeed"_s, u"早さ"_s, u"瞬きの早さを設定"_s, blue, text},
        {u"EyeOffset"_s, u"位置"_s, u"瞬きのオフセット位置を設定"_s, blue, text},
    });
    const QStringList lip = Expected({
        {u"Layer"_s, u"参照レイヤー"_s, u"口パクを参照するセリフレイヤーを指定"_s, blue, choice},
        {u"MouthInterval"_s, u"間隔(秒)"_s, u"口パクの間隔を設定"_s, pink, text},
        {u"MouthSpeed"_s, u"早さ"_s, u"口パクの早さを設定"_s, pink, text},
        {u"MouthOffset"_s, u"位置"_s, u"口パクのオフセット位置を設定"_s, pink, text},
    });
    // Each grid is paired with the part object it edits, the rows it shows and the properties it
    // keeps hidden.
    const struct
    {
        TConfigPanel* Panel;
        TRTTIPersistentIni* Object;
        QStringList Rows;
        QStringList Hidden;
    } grids[] = {
        {Page->FPanelBase, Costume.Base(), base, {u"Volume"_s}},
        {Page->FPanelEyeBlink, Costume.EyeSyncBlink(), eye,
         {u"EyeMode"_s, u"EyeParts"_s, u"Eye0"_s, u"Eye1"_s, u"Eye2"_s, u"Eye3"_s, u"Eye4"_s, u"Eye5"_s}},
        {Page->FPanelLipTalk, Costume.LipSyncTalk(), lip,
         {u"Mouth0"_s, u"Mouth1"_s, u"Mouth2"_s, u"Mouth3"_s, u"Mouth4"_s, u"Mouth5"_s}},
        {Page->FPanelLipSong, Costume.LipSyncSong(), lip,
         {u"MouthNon"_s, u"MouthA"_s, u"MouthI"_s, u"MouthU"_s, u"MouthE"_s, u"MouthO"_s, u"MouthN"_s}},
    };
    for (const auto& g : grids) {
        SCOPED_TRACE(g.Rows.first().toStdString());
        TListViewRTTI* grid = g.Panel->ListView();
        // Config is the costume's own part object, so edits in the grid change Costume directly.
        EXPECT_EQ(g.Panel->Config(), g.Object);
        EXPECT_EQ(ShownRows(grid), g.Rows);
        EXPECT_EQ(grid->FixedWidth(), 100);
        // The hidden rows exist with editor 0, ahead of the shown ones.
        QStringList hidden;
        for (int i = 0; i < grid->RowSettings()->Count(); ++i)
            if (grid->RowSettings()->GetRows(i)->EditType() == 0)
                hidden << grid->RowSettings()->GetRows(i)->PName();
        // Volume is the only hidden base property. The part numbers of eye, talk and song are
        // hidden in their grids.
        EXPECT_EQ(hidden, g.Hidden);
    }

    // The choice lists and the numbers they store.
    auto entries = [](TListViewRTTI* Grid, const QString& PName) {
        QStringList out;
        const TStringObjectList& s = Grid->GetRTTINames(PName)->Strings();
        for (int i = 0; i < s.Count(); ++i)
            out << u"%1=%2"_s.arg(s.Strings(i)).arg(s.Objects(i));
        return out;
    };
    TListViewRTTI* b = Page->FPanelBase->ListView();
    EXPECT_EQ(entries(b, u"Inversion"_s),
              QStringList({u"通常=0"_s, u"左右反転=1"_s, u"上下反転=2"_s, u"上下左右反転=3"_s}));
    for (const QString& p : {u"EyeStyle"_s, u"LipStyle"_s, u"SongStyle"_s, u"FaceStyle"_s})
        EXPECT_EQ(entries(b, p), QStringList({u"なし=0"_s, u"あり=1"_s})) << p.toStdString();
    // Layer choices are shown counting from 1 but stored counting from 0: layer 1 stores 0 and
    // layer 100 stores 99.
    for (TConfigPanel* p : {Page->FPanelLipTalk, Page->FPanelLipSong}) {
        const QStringList layers = entries(p->ListView(), u"Layer"_s);
        ASSERT_EQ(layers.size(), 100);
        EXPECT_EQ(layers.first(), u"レイヤー 1=0"_s);
        EXPECT_EQ(layers.last(), u"レイヤー 100=99"_s);
    }

    // Showing another costume builds the same rows again, not twice.
    TCharaPSDItem other;
    // The rows match the base list exactly, so the old rows were replaced. Showing a costume
    // reports no change.
    Page->ShowItem(&other);
    EXPECT_EQ(ShownRows(b), base);
    EXPECT_EQ(Page->FPanelBase->Config(), other.Base());
    EXPECT_EQ(Changes, 0);
}

TEST_F(CostumeSettingsPageTest, TheActionBarBelongsToTheFirstPage)
{
    Page->ShowItem(&Costume);
    EXPECT_EQ(Page->ToolBar1->ButtonCount(), 4);
    QStringList captions;
    for (int i = 0; i < Page->ToolBar1->ButtonCount(); ++i)
        captions << Page->ToolBar1->Buttons(i)->Caption();
    EXPECT_EQ(captions, QStringList({u"基本"_s, u"目パチ"_s, u"トーク"_s, u"ソング"_s}));
    // The first page's frame toolbar holds the read and write actions.
    ASSERT_EQ(Page->FFrameToolBar->ActionToolBar->ButtonCount(), 2);
    EXPECT_EQ(Page->FFrameToolBar->ActionToolBar->Buttons(0)->Caption(), u"読込"_s);
    EXPECT_EQ(Page->FFrameToolBar->ActionToolBar->Buttons(1)->Caption(), u"書込"_s);
    EXPECT_FALSE(Page->ToolBar2->isVisibleTo(Page));

    TConfigPanel* panels[] = {Page->FPanelBase, Page->FPanelEyeBlink, Page->FPanelLipTalk, Page->FPanelLipSong};
    EXPECT_TRUE(ToolShown());
    EXPECT_TRUE(Page->FPanelBase->isVisibleTo(Page));
    // Pages are visited out of order, so each change of page, including leaving page 0 and
    // returning to it, shows only the active panel. The tool panel is shown only on page 0.
    for (int page : {1, 3, 0, 2}) {
        Page->ToolBar1->Buttons(page)->click();
        EXPECT_EQ(Page->TBarManager()->ActiveIndex(), page);
        EXPECT_EQ(ToolShown(), page == 0) << page;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(panels[i]->isVisibleTo(Page), i == page) << page << " " << i;
    }
    // Another costume opens page 0 with its actions again.
    Page->ShowItem(&Costume);
    EXPECT_EQ(Page->TBarManager()->ActiveIndex(), 0);
    EXPECT_TRUE(ToolShown());
    // Showing a costume again does not add the actions a second time.
    EXPECT_EQ(Page->FFrameToolBar->Count(), 2);
    EXPECT_EQ(Changes, 0);
}

TEST_F(CostumeSettingsPageTest, EditsStoreTheChosenValueAndReportIt)
{
    // Layer 7 is set first, so choosing layer 1 (stored as 0) is a real change.
    Costume.LipSyncTalk()->FLayer = 7;
    Costume.LipSyncSong()->FLayer = 7;
    Page->ShowItem(&Costume);
    Show();

    Choose(Page->FPanelBase->ListView(), u"反転"_s, u"左右反転"_s);
    EXPECT_EQ(Costume.Base()->FInversion, 1);
    EXPECT_EQ(Changes, 1);
    Choose(Page->FPanelBase->ListView(), u"ソング"_s, u"あり"_s);
    EXPECT_EQ(Costume.Base()->FSongStyle, 1);
    // The row captioned ソング sets SongStyle, and LipStyle stays 0.
    EXPECT_EQ(Costume.Base()->FLipStyle, 0) << "the song row switches the song lip-sync";
    // The grid reads and shows decimals in the user's locale.
    Type(Page->FPanelBase->ListView(), u"拡大率"_s, QLocale().toString(150.5));
    EXPECT_EQ(Costume.Base()->FScale, 150.5);
    // Three edits give three reports.
    EXPECT_EQ(Changes, 3);

    // Switch to the page whose grid is edited next.
    Page->ToolBar1->Buttons(1)->click();
    Type(Page->FPanelEyeBlink->ListView(), u"早さ"_s, QLocale().toString(0.5));
    EXPECT_EQ(Costume.EyeSyncBlink()->FEyeSpeed, 0.5);

    Page->ToolBar1->Buttons(2)->click();
    Choose(Page->FPanelLipTalk->ListView(), u"参照レイヤー"_s, u"レイヤー 1"_s);
    EXPECT_EQ(Costume.LipSyncTalk()->FLayer, 0);
    Page->ToolBar1->Buttons(3)->click();
    Choose(Page->FPanelLipSong->ListView(), u"参照レイヤー"_s, u"レイヤー 100"_s);
    EXPECT_EQ(Costume.LipSyncSong()->FLayer, 99);
    EXPECT_EQ(Costume.LipSyncTalk()->FLayer, 0);
    // Six edits so far, one report each.
    EXPECT_EQ(Changes, 6);
}

TEST_F(CostumeSettingsPageTest, ReadAndWriteGoThroughTheFocusedHostObject)
{
    // No host handle is left, so the first checks run with no host at all.
    HostEditShutdown();
    Costume.Base()->FX = 5;
    Costume.Base()->FInversion = 2;
    // Outside the plug-in both are disabled, their hints saying why.
    Page->ShowItem(&Costume);
    for (int i = 0; i < 2; ++i) {
        TToolButton* b = Page->FFrameToolBar->ActionToolBar->Buttons(i);
        EXPECT_FALSE(b->isEnabled());
        // Each hint ends with PluginOnlyNote.
        EXPECT_TRUE(b->Hint().endsWith(PluginOnlyNote)) << b->Hint().toStdString();
    }
    struct TPlugin
    {
        // The flag is set for the rest of the test and cleared when the scope ends, even if an
        // assertion returns early.
        TPlugin() { GAviUtl2Plugin = true; }
        ~TPlugin() { GAviUtl2Plugin = false; }
    } plugin;
    // Showing the costume again rebuilds the buttons under plug-in mode.
    Page->ShowItem(&Costume);
    QToolButton* read = Page->FFrameToolBar->ActionToolBar->Buttons(0);
    QToolButton* write = Page->FFrameToolBar->ActionToolBar->Buttons(1);
    EXPECT_EQ(read->toolTip(), u"AviUtl2から読み込み"_s);

    // Without a host, then without a focused object: nothing changes, nothing
    // is reported.
    read->click();
    write->click();
    {
        TSimHost host;
        EditHandle = host.Handle();
        const ObjectHandle obj = host.AddObject(1, 0, 99);
        const QString video = u"映像再生"_s;
        host.SetItem(obj, video, u"X"_s, u"12.5"_s);
        host.SetItem(obj, video, u"拡大率"_s, u"80"_s);
        host.SetItem(obj, video, u"Y"_s, u"3"_s);
        // A host is present but no object is focused, so FX stays 5 and nothing is reported.
        read->click();
        EXPECT_EQ(Costume.Base()->FX, 5);
        EXPECT_EQ(Changes, 0);

        host.Focus = obj;
        read->click();
        EXPECT_EQ(Costume.Base()->FX, 12.5);
        EXPECT_EQ(Costume.Base()->FScale, 80);
        EXPECT_EQ(Costume.Base()->FInversion, 2) << "not bound to the host";
        // After a read, the grid shows the new value in locale text, so the grid was refreshed.
        EXPECT_EQ(Page->FPanelBase->ListView()->Propertys()->GetValue(u"X"_s), QLocale().toString(12.5));
        EXPECT_EQ(Changes, 1) << "a successful read is reported";

        Costume.Base()->FY = -40;
        write->click();
        EXPECT_EQ(host.Item(obj, video, u"Y"_s), u"-40"_s);
        // A write does not change the costume, so it reports nothing and Changes stays 1.
        EXPECT_EQ(Changes, 1);
        // The handle is shut down before the host goes out of scope.
        HostEditShutdown();
    }
    // Without a costume the actions do nothing.
    Page->ShowItem(nullptr);
    Page->FFrameToolBar->ActionToolBar->Buttons(0)->click();
    // With no costume, neither the read button nor a direct call to ItemWrite reports a change.
    Page->ItemWrite();
    EXPECT_EQ(Changes, 1);
}
