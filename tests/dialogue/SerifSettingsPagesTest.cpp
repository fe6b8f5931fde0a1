// The settings, display and watch pages and the watch status bar.
#include "controls/CommonDialogs.h"
#include "controls/ListBoxTestSupport.h"
#include "controls/ListViewEditPluginDialog.h"
#include "dialogue/DialogueSettingsClasses.h"
#include "dialogue/FrameSerifAlias.h"
#include "dialogue/FrameSerifConfig.h"
#include "dialogue/FrameSerifWatcher.h"
#include "dialogue/FrameSerifWatcherList.h"
#include "host/AviUtl2Plugin.h"
#include "SerifPageSupport.h"
#include "support/AliasManagerFixture.h"
#include "support/LocaleGuard.h"
#include "support/SettingsClassCheck.h"
#include "support/TempHome.h"

#include <QFile>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Answers the folder dialog with a fixed folder and records its title.
class TFolderAnswer : public ICommonDialogRunner
{
public:
    // Installs itself as the common-dialog runner and keeps the previous one, which the destructor
    // restores, so dialogs are answered only while this object exists.
    explicit TFolderAnswer(QString Answer) : FAnswer(std::move(Answer)) { FOld = SetCommonDialogRunner(this); }
    ~TFolderAnswer() override { SetCommonDialogRunner(FOld); }

    // Colour and font dialogs are answered as cancelled.
    bool ExecuteColor(TColorDialog&, QWidget*) override { return false; }
    bool ExecuteFont(TFontDialog&, QWidget*) override { return false; }
    // Records the title, sets the chosen path and returns true, as if the user had picked the
    // folder.
    bool ExecuteOpen(TOpenDialog& Dialog, QWidget*) override
    {
        Titles << Dialog.Title();
        Dialog.SetFileName(FAnswer);
        return true;
    }
    // Returns 0 without showing anything.
    int ShowModal(QDialog&) override { return 0; }

    QStringList Titles;

private:
    QString FAnswer;
    ICommonDialogRunner* FOld = nullptr;
};

} // namespace

TEST(SerifPageSettingsClasses, TheDisplaySettingsAreRegistered)
{
    // Registration must come before the check, which covers TSerifAliasItem; a new item's
    // FLayerSerif starts at 1.
    RegisterDialogueSettingsClasses();
    ExpectRegisteredSettingsClassesPublishTheirProperties({"TSerifAliasItem"});
    TSerifAliasItem item;
    EXPECT_EQ(item.FLayerSerif, 1);
}

// ---------------------------------------------------------------------------
// The settings page

class SerifConfigPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FWindow.emplace();
        FPage = FWindow->Put(new TFrameSerifConfig);
        // Both handlers log FEnterPos at the moment they are called, so the log shows whether the
        // new value was already stored.
        FPage->OnChange = [this](QObject*) { FEvents << u"change EnterPos=%1"_s.arg(FConfig.FEnterPos); };
        FPage->OnEnterPosChange = [this](QObject*) { FEvents << u"enterpos EnterPos=%1"_s.arg(FConfig.FEnterPos); };
        ASSERT_TRUE(FWindow->Show());
        FPage->ShowItem(&FConfig);
    }
    void TearDown() override { FWindow.reset(); }

    // The C locale holds for the fixture's lifetime, so decimal text such as "0.25" is read with a
    // dot.
    TLocaleGuard FLocale{QLocale::c()};
    // Held in an optional so that TearDown can destroy the window at a known point.
    std::optional<TPageWindow> FWindow;
    TFrameSerifConfig* FPage = nullptr;
    TSerifConfigItem FConfig;
    QStringList FEvents;
};

TEST_F(SerifConfigPage, RowsAndChoices)
{
    TListViewRTTI* grid = FPage->ListView();
    EXPECT_EQ(GridCaptions(grid), (QStringList{u"セリフ前(秒)"_s, u"セリフ後(秒)"_s, u"改行位置"_s}));
    EXPECT_EQ(grid->ColumnWidth(0), 100);
    EXPECT_EQ(grid->ItemHeight(), 24);
    EXPECT_EQ(grid->GetRowSetting(1, 0)->Hint(), u"セリフの前の空白の長さ"_s);
    EXPECT_EQ(grid->GetRowSetting(1, 1)->Hint(), u"セリフの後の空白の長さ"_s);
    EXPECT_EQ(grid->GetRowSetting(1, 2)->Hint(), u"セリフの改行位置"_s);
    EXPECT_EQ(grid->GetRowSetting(1, 0)->ColorBack(), platform::RGBColor(166, 202, 240));
    EXPECT_EQ(grid->GetRowSetting(1, 2)->ColorBack(), platform::RGBColor(192, 220, 192));
    // The line-break row offers 101 choices: entry 0, "自動改行なし", maps to 0, and entry 100, "100",
    // maps to 100.
    const TStringObjectList& choices = grid->GetRowSetting(1, 2)->Strings();
    ASSERT_EQ(choices.Count(), 101);
    EXPECT_EQ(choices.Strings(0), u"自動改行なし"_s);
    EXPECT_EQ(choices.Objects(0), 0);
    EXPECT_EQ(choices.Strings(100), u"100"_s);
    EXPECT_EQ(choices.Objects(100), 100);
}

TEST_F(SerifConfigPage, TheLineBreakRowReportsItselfBeforeTheChange)
{
    ChooseInGridRow(FPage->ListView(), 2, u"12"_s);
    EXPECT_EQ(FConfig.FEnterPos, 12);
    ChooseInGridRow(FPage->ListView(), 2, u"自動改行なし"_s);
    EXPECT_EQ(FConfig.FEnterPos, 0);
    // For each choice, the enterpos report comes before the change report, and both already see
    // the new value.
    EXPECT_EQ(FEvents, (QStringList{u"enterpos EnterPos=12"_s, u"change EnterPos=12"_s, u"enterpos EnterPos=0"_s,
                                    u"change EnterPos=0"_s}));

    FEvents.clear();
    TypeIntoGridRow(FPage->ListView(), 0, u"0.25"_s);
    TypeIntoGridRow(FPage->ListView(), 1, u"1.5"_s);
    EXPECT_DOUBLE_EQ(FConfig.FSecStart, 0.25);
    EXPECT_DOUBLE_EQ(FConfig.FSecEnd, 1.5);
    // The two seconds rows raise only OnChange, never OnEnterPosChange.
    EXPECT_EQ(FEvents, (QStringList{u"change EnterPos=0"_s, u"change EnterPos=0"_s}));
}

// ---------------------------------------------------------------------------
// The display page

class SerifAliasPage : public AliasManagerTest
{
protected:
    void SetUp() override
    {
        AliasManagerTest::SetUp();
        FWindow.emplace();
        FPage = FWindow->Put(new TFrameSerifAlias);
        ASSERT_TRUE(FWindow->Show());
        FPage->ShowList();
    }
    void TearDown() override
    {
        FWindow.reset();
        AliasManagerTest::TearDown();
    }

    std::optional<TPageWindow> FWindow;
    TFrameSerifAlias* FPage = nullptr;
};

TEST_F(SerifAliasPage, ShowsTheOneItemAndItsLayer)
{
    EXPECT_EQ(FPage->Panel1->text(), u"AviUtl2へD&Dでセリフ表示を送る"_s);
    ASSERT_EQ(FPage->ListBox()->Count(), 1);
    EXPECT_EQ(FPage->ListBox()->ItemText(0), u"セリフ表示"_s);
    EXPECT_EQ(FPage->ListBox()->ItemHeight(), 24);
    TListViewRTTI* grid = FPage->ListView();
    EXPECT_EQ(GridCaptions(grid), QStringList{u"参照レイヤー"_s});
    EXPECT_EQ(grid->GetRowSetting(1, 0)->Hint(), u"参照するセリフレイヤーを指定"_s);
    EXPECT_EQ(grid->ColumnWidth(0), 100);
    // Counted from 1 here, unlike the cast's layers.
    ChooseInGridRow(grid, 0, u"レイヤー 3"_s);
    EXPECT_EQ(FPage->Alias()->FLayerSerif, 3);
    ChooseInGridRow(grid, 0, u"レイヤー 1"_s);
    EXPECT_EQ(FPage->Alias()->FLayerSerif, 1);
}

TEST_F(SerifAliasPage, APressOnTheItemBuildsTheDisplayObjectOfTheChosenLayer)
{
    ChooseInGridRow(FPage->ListView(), 0, u"レイヤー 3"_s);
    TListBox* list = FPage->ListBox();
    // The object file is built under the temporary home and removed first, so its existence later
    // shows that it was rebuilt.
    const QString file = HomePath(u"Documents/Quillmar/Temp/Temp.object"_s);
    QFile::remove(file);

    QStringList files;
    // Calling the drag request directly returns the object file as the one path to drag.
    FPage->Drag()->OnDragRequest(FPage->Drag(), files);
    EXPECT_EQ(files, QStringList{file});

    // The press alone builds the file; the drag would start only on a move.
    QFile::remove(file);
    // A press and release at the row centre, with no move, are enough to write the file.
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, RowCenter(list, 0));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, RowCenter(list, 0));
    ASSERT_TRUE(QFile::exists(file));
    const QString text = QString::fromUtf8(ReadFile(file));
    // The object's own "layer=2" line differs from the script text, which carries "local layer=3",
    // the value chosen in the grid, followed by a literal backslash and n.
    EXPECT_TRUE(text.startsWith(u"[0]\r\nlayer=2\r\nframe=0,150\r\n"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"local layer=3\\n"_s)) << text.toStdString();
}

// ---------------------------------------------------------------------------
// The watch status bar

TEST(SerifWatchState, NextStateOfTheButton)
{
    using S = TSerifWatchState;
    struct Case
    {
        S from;
        bool plugin;
        S to;
    };
    // Without the plug-in, Standby and Watch alternate. With it, Watch goes on to Send. In both
    // modes Send returns to Standby.
    const Case cases[] = {
        {S::swsStandby, false, S::swsWatch}, {S::swsWatch, false, S::swsStandby}, {S::swsSend, false, S::swsStandby},
        {S::swsStandby, true, S::swsWatch},  {S::swsWatch, true, S::swsSend},     {S::swsSend, true, S::swsStandby},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextSerifWatchState(c.from, c.plugin), c.to) << int(c.from) << " plug-in " << c.plugin;
}

class SerifWatchBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FWindow.emplace();
        FBar = FWindow->Put(new TFrameSerifWatcher);
        // Checks that the bar itself is the sender and records each reported state.
        FBar->OnChange = [this](QObject* Sender, const TSerifWatchState& State) {
            EXPECT_EQ(Sender, FBar);
            FStates << State;
        };
        ASSERT_TRUE(FWindow->Show());
    }
    void TearDown() override { FWindow.reset(); }

    // Fills the list: -1 none at all (no list), 0 an empty list, 1 one entry
    // without folder, 2 one entry with a folder and a second without.
    TSerifWatcherList* Watchers(int Kind)
    {
        // Clearing on every call keeps entries from an earlier case out of the next one; Kind
        // below zero returns nullptr.
        FList.Clear();
        if (Kind < 0)
            return nullptr;
        // For kind 2 the first entry gets "/voices" and the second keeps its default folder.
        if (Kind >= 1)
            FList.AddNew()->FFolder = Kind >= 2 ? u"/voices"_s : QString();
        if (Kind >= 2)
            FList.AddNew();
        return &FList;
    }

    std::optional<TPageWindow> FWindow;
    TFrameSerifWatcher* FBar = nullptr;
    TSerifWatcherList FList;
    QList<TSerifWatchState> FStates;
};

TEST_F(SerifWatchBar, StartsStopped)
{
    EXPECT_EQ(FBar->btnStartStop->text(), u"開始"_s);
    EXPECT_EQ(FBar->btnStartStop->size(), QSize(75, 25));
    EXPECT_EQ(FBar->LabelStatus->text(), u"停止"_s);
    EXPECT_EQ(FBar->LabelWatch->text(), QString());
    EXPECT_EQ(FBar->WatchState(), TSerifWatchState::swsStandby);
    FBar->ShowWatch(u"解析中"_s);
    EXPECT_EQ(FBar->LabelWatch->text(), u"解析中"_s);
}

// A watch text longer than the lines below the bar (many skipped files):
// what the bar shows is seen whole and ends in "…", the tooltip holds the
// whole text, and the bar grows no further; a short text again is shown
// as it is.
TEST_F(SerifWatchBar, AWatchTextLongerThanItsLinesEndsInAnEllipsisAndIsWholeOnHover)
{
    // Forty long file names are joined, so the text cannot fit in the label's lines; the ASSERT_NE
    // below confirms that it was cut.
    const QString whole = u"飛ばしたファイル: "_s + QStringList(40, u"とても長い名前の音声ファイル.wav"_s).join(u"、"_s);
    FBar->ShowWatch(whole);
    QApplication::processEvents();
    QLabel* label = FBar->LabelWatch;
    // WatchText keeps the full text even though the label shows a shortened one.
    EXPECT_EQ(FBar->WatchText(), whole);
    ASSERT_NE(label->text(), whole);
    EXPECT_TRUE(label->text().endsWith(u"…"_s)) << label->text().toStdString();
    // With "…" removed, the shown text is the start of the whole text, so the cut is made at the
    // end.
    EXPECT_TRUE(whole.startsWith(label->text().chopped(1)));
    EXPECT_EQ(label->toolTip(), whole);
    // The bar grows at most by WatchLinesBelow lines of the label's font above RowHeight.
    const int lines = TFrameSerifWatcher::WatchLinesBelow * label->fontMetrics().lineSpacing();
    EXPECT_LE(FBar->height(), TFrameSerifWatcher::RowHeight + lines);
    // The word-wrapped bounds of the shown text fit inside the label's contents, so none of it is
    // clipped.
    const int flags = int(label->alignment()) | Qt::TextWordWrap;
    const QRect needed = label->fontMetrics().boundingRect(label->contentsRect(), flags, label->text());
    EXPECT_TRUE(label->contentsRect().contains(needed))
        << needed.width() << "x" << needed.height() << " in " << label->contentsRect().width() << "x"
        << label->contentsRect().height();

    // A short text is shown unchanged, clears the tooltip and brings the bar back to RowHeight.
    FBar->ShowWatch(u"解析中"_s);
    QApplication::processEvents();
    EXPECT_EQ(label->text(), u"解析中"_s);
    EXPECT_TRUE(label->toolTip().isEmpty());
    EXPECT_EQ(FBar->height(), TFrameSerifWatcher::RowHeight);
}

TEST_F(SerifWatchBar, StatusTextColourAndButtonByStateAndWatchers)
{
    using S = TSerifWatchState;
    struct Case
    {
        S state;
        bool plugin;
        int watchers;
        const char* text;
        platform::TColor colour;
        bool bold;
        bool enabled;
        const char* caption; // nullptr: the caption stays as it was
    };
    const platform::TColor red = platform::clRed, black = platform::clBlack, blue = platform::RGBColor(0, 0, 255);
    // A missing list, an empty list or an entry without a folder each give a bold red message, a
    // disabled button and an unchanged caption, whatever the state. Kind 2 counts as ready even
    // though its second entry has no folder; only then do the state and the plug-in mode choose
    // the text, colour and caption.
    const Case cases[] = {
        {S::swsStandby, false, -1, "台本が開かれていません", red, true, false, nullptr},
        {S::swsWatch, true, -1, "台本が開かれていません", red, true, false, nullptr},
        {S::swsStandby, false, 0, "監視するアプリが設定されていません", red, true, false, nullptr},
        {S::swsSend, true, 0, "監視するアプリが設定されていません", red, true, false, nullptr},
        {S::swsStandby, false, 1, "監視フォルダが設定されていません", red, true, false, nullptr},
        {S::swsWatch, false, 1, "監視フォルダが設定されていません", red, true, false, nullptr},
        {S::swsStandby, false, 2, "待機中", black, false, true, "開始"},
        {S::swsStandby, true, 2, "待機中", black, false, true, "開始"},
        {S::swsWatch, false, 2, "監視中", red, true, true, "停止"},
        {S::swsWatch, true, 2, "監視中", red, true, true, "流入"},
        {S::swsSend, true, 2, "流入中", blue, true, true, "停止"},
        {S::swsSend, false, 2, "流入中", blue, true, true, "停止"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::string(" state ") + std::to_string(int(c.state)) + " plug-in " +
                     std::to_string(c.plugin) + " watchers " + std::to_string(c.watchers));
        // Sets the plug-in mode for this one case only.
        const TPluginFlag plugin(c.plugin);
        // The caption "前" and an enabled button are set first, so the checks can tell an unchanged
        // caption and a disabled button apart from leftovers of the previous case.
        FBar->btnStartStop->setText(u"前"_s);
        FBar->btnStartStop->setEnabled(true);
        FBar->SetWatchState(c.state);
        FBar->ShowStatus(Watchers(c.watchers));
        EXPECT_EQ(FBar->LabelStatus->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(FBar->StatusColor(), c.colour);
        EXPECT_EQ(FBar->LabelStatus->palette().color(QPalette::WindowText), platform::ColorToQColor(c.colour));
        EXPECT_EQ(FBar->LabelStatus->font().bold(), c.bold);
        EXPECT_EQ(FBar->btnStartStop->isEnabled(), c.enabled);
        EXPECT_EQ(FBar->btnStartStop->text(), c.caption ? QString::fromUtf8(c.caption) : u"前"_s);
        EXPECT_EQ(FBar->WatchState(), c.state);
    }
    // SetWatchState and ShowStatus never raise OnChange.
    EXPECT_TRUE(FStates.isEmpty()) << "only the button reports";
}

TEST_F(SerifWatchBar, TheButtonCyclesTheStates)
{
    using S = TSerifWatchState;
    struct Case
    {
        bool plugin;
        QList<S> states;
        QStringList captions;
    };
    const Case cases[] = {
        {false, {S::swsWatch, S::swsStandby, S::swsWatch}, {u"停止"_s, u"開始"_s, u"停止"_s}},
        {true,
         {S::swsWatch, S::swsSend, S::swsStandby, S::swsWatch},
         {u"流入"_s, u"停止"_s, u"開始"_s, u"流入"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plugin ? "plug-in" : "desktop");
        const TPluginFlag plugin(c.plugin);
        // Each mode starts from Standby with a ready list and an empty log.
        FBar->SetWatchState(S::swsStandby);
        FBar->ShowStatus(Watchers(2));
        FStates.clear();
        QStringList captions;
        for (int i = 0; i < c.states.size(); ++i) {
            // Each click moves to the next state and reports it; the caption after each click is
            // the one ShowStatus gives for that state in the test above.
            QTest::mouseClick(FBar->btnStartStop, Qt::LeftButton);
            captions << FBar->btnStartStop->text();
        }
        EXPECT_EQ(FStates, c.states);
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(FBar->WatchState(), c.states.last());
    }
}

// ---------------------------------------------------------------------------
// The watched-folder page

class SerifWatcherPage : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        FWindow.emplace();
        FPage = FWindow->Put(new TFrameSerifWatcherList);
        // The page saves nothing itself: the window saves the list on each
        // report, as this does.
        FPage->OnChange = [this](QObject* Sender) {
            // Checks that the page is the sender, then saves as the window would, so the later
            // reloads read what each report wrote.
            EXPECT_EQ(Sender, FPage);
            ++FChanges;
            FWatchers.SaveToFile();
        };
        FWatchers.SetFilename(HomePath(u"Watchers.ini"_s));
        TSerifWatcherItem* a = FWatchers.AddNew();
        a->FName = u"音声合成ソフト"_s;
        a->FDelaySec = 0.5;
        TSerifWatcherItem* b = FWatchers.AddNew();
        b->FName = u"別のソフト"_s;
        b->FDelaySec = 2;
        ASSERT_TRUE(FWindow->Show());
        FPage->ShowList(&FWatchers);
    }
    void TearDown() override
    {
        FWindow.reset();
        TempHomeTest::TearDown();
    }

    TLocaleGuard FLocale{QLocale::c()};
    std::optional<TPageWindow> FWindow;
    TFrameSerifWatcherList* FPage = nullptr;
    TSerifWatcherList FWatchers;
    int FChanges = 0;
};

TEST_F(SerifWatcherPage, ShowsTheEntriesAndTheSelectedOneInTheGrid)
{
    TListBox* list = FPage->ListBox();
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->ItemText(0), u"音声合成ソフト"_s);
    EXPECT_EQ(list->ItemText(1), u"別のソフト"_s);
    EXPECT_EQ(list->ItemIndex(), 0);
    TListViewRTTI* grid = FPage->ListView();
    EXPECT_EQ(GridCaptions(grid), (QStringList{u"監視フォルダ"_s, u"出力待ち時間(秒)"_s}));
    EXPECT_EQ(grid->GetRowSetting(1, 0)->Hint(), u"音声合成ソフトが出力するフォルダ"_s);
    EXPECT_EQ(grid->GetRowSetting(1, 0)->EditType(), 11);
    EXPECT_EQ(grid->GetRowSetting(1, 0)->ColorBack(), platform::RGBColor(192, 220, 192));
    EXPECT_EQ(grid->GetRowSetting(1, 1)->Hint(), u"出力が落ち着くまでの待ち時間(秒)"_s);
    EXPECT_EQ(grid->GetRowSetting(1, 1)->ColorBack(), platform::RGBColor(255, 192, 203));
    // Designed 100 wide: "出力待ち時間(秒)" needs more, and the column gives it
    // rather than cutting the caption.
    EXPECT_EQ(grid->FixedWidth(), 100);
    EXPECT_GE(grid->ColumnWidth(0),
              QFontMetrics(grid->viewport()->font()).horizontalAdvance(u"出力待ち時間(秒)"_s) + 14);
    EXPECT_EQ(GridValue(grid, 1), u"0.5"_s);

    // Selecting row 1 shows its delay of 2 in the grid and raises no OnChange.
    ClickRow(list, 1);
    EXPECT_EQ(GridValue(grid, 1), u"2"_s);
    EXPECT_EQ(FChanges, 0);

    // An empty list clears both the list box and the grid rows.
    TSerifWatcherList empty;
    FPage->ShowList(&empty);
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(grid->Items()->Count(), 0);
}

TEST_F(SerifWatcherPage, EditsSaveTheListAndReport)
{
    ClickRow(FPage->ListBox(), 1);
    // The edit goes to entry 1, the selected row, and raises exactly one report.
    TypeIntoGridRow(FPage->ListView(), 1, u"1.25"_s);
    EXPECT_DOUBLE_EQ(FWatchers.Items(1)->FDelaySec, 1.25);
    EXPECT_EQ(FChanges, 1);
    // A separate list reads the file written by the handler in SetUp, which shows that the report
    // came after the value was stored.
    TSerifWatcherList saved;
    saved.SetFilename(FWatchers.Filename());
    saved.LoadFromFile();
    ASSERT_EQ(saved.Count(), 2);
    EXPECT_DOUBLE_EQ(saved.Items(1)->FDelaySec, 1.25);

    // The folder row asks the folder dialog.
    const QString folder = HomePath(u"voices"_s);
    TFolderAnswer answer(folder);
    // The folder row opens an editor that has a dialog button; the cast fails for any other kind
    // of editor.
    auto* editor = qobject_cast<TFrameListViewEditPluginDialog*>(OpenGridRow(FPage->ListView(), 0));
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->btnDialog(), Qt::LeftButton);
    QApplication::processEvents();
    // The folder dialog is opened once, with its title recorded by TFolderAnswer.
    EXPECT_EQ(answer.Titles, QStringList{u"監視フォルダの選択"_s});
    // The chosen path is stored in the selected entry, raises a second report and reaches the
    // file.
    EXPECT_EQ(FWatchers.Items(1)->FFolder, folder);
    EXPECT_EQ(FChanges, 2);
    saved.LoadFromFile();
    EXPECT_EQ(saved.Items(1)->FFolder, folder);
}
