// The two lists of the sync page and the settings under the line list: the
// track menu, the grids and what their edits mark, the group list's texts,
// and how both lists hand their keys to the page's shortcut table.
#include "music/FrameMusicLyricTelopConfig.h"
#include "music/FrameMusicLyricTelopSyncLine.h"
#include "music/FrameMusicLyricTelopSyncWord.h"

#include "LyricTelopSyncFixture.h"
#include "controls/ListViewEditPlugin.h"
#include "controls/Startup.h"
#include "support/LocaleGuard.h"
#include "support/TempHome.h"
#include "support/TestWindow.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Each test builds a fresh song and an empty document. The line and word frames are made on first
// use by Line() and Word(), so a test shows only the frames it asks for.
class SyncListsTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ControlsStartup(TControlsDeliverable::Desktop);
        telopsync::BuildSong(FSong);
    }
    void TearDown() override
    {
        // The frames are destroyed before ControlsShutdown, the reverse of the order in which they
        // were made.
        FLine.reset();
        FWord.reset();
        ControlsShutdown();
        TempHomeTest::TearDown();
    }

public:
    TFrameMusicLyricTelopSyncLine* Line()
    {
        if (!FLine) {
            FLine = std::make_unique<TFrameMusicLyricTelopSyncLine>();
            FLine->resize(300, 600);
            // EXPECT_TRUE is used rather than ASSERT because gtest's ASSERT cannot be used in a
            // function that returns a value.
            EXPECT_TRUE(ShowAndWait(FLine.get()));
        }
        return FLine.get();
    }
    TFrameMusicLyricTelopSyncWord* Word()
    {
        if (!FWord) {
            FWord = std::make_unique<TFrameMusicLyricTelopSyncWord>();
            FWord->resize(400, 300);
            EXPECT_TRUE(ShowAndWait(FWord.get()));
        }
        return FWord.get();
    }
    // Types Text into the text editor of row Index of Grid and confirms it.
    static void TypeIntoRow(TListViewRTTI* Grid, int Index, const QString& Text)
    {
        Grid->SelectClear();
        Grid->Items()->Item(Index)->SetSelected(true);
        Grid->setFocus();
        Grid->EditBegin(1);
        QApplication::processEvents();
        auto* edit = qobject_cast<QLineEdit*>(Grid->ComponentEdit());
        // A failed ASSERT here leaves only this helper, and the test goes on.
        ASSERT_NE(edit, nullptr) << "row " << Index << " has no text editor";
        edit->setText(Text);
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
    }

    TSongData FSong;
    TMusicLyricTelop FTelop;
    std::unique_ptr<TFrameMusicLyricTelopSyncLine> FLine;
    std::unique_ptr<TFrameMusicLyricTelopSyncWord> FWord;
};

} // namespace

TEST_F(SyncListsTest, TrackMenuPutsTheSelectedLinesOnATrackOrTakesThemOffTheNotes)
{
    telopsync::BuildTelop(FTelop, {u"あい"_s, u"う"_s, u"えお"_s, u""_s, u"か"_s});
    for (TMusicLyricTelopGroupItem* g : *FTelop.Syncs()) {
        g->SetStartSec(5);
        g->SetEndSec(6);
        g->SetSyncScale(3);
    }
    for (TMusicLyricTelopItem* l : *FTelop.Lines()) {
        l->SetTrackIndex(2);
        l->SetAnimeStyle(1);
    }
    TFrameMusicLyricTelopSyncLine* f = Line();
    f->SetSongData(&FSong);
    f->ShowLyric(&FTelop);
    ASSERT_EQ(f->LBoxLyric->Count(), 5);
    EXPECT_EQ(f->LBoxLyric->ItemText(2), u"えお"_s);
    int changes = 0;
    f->OnDataChange = [&](QObject* Sender) {
        EXPECT_EQ(Sender, f);
        ++changes;
    };

    f->PopupMenuPopup();
    // The menu holds "同期しない" with tag -1, then one entry per song track whose tag is the track's
    // index.
    ASSERT_EQ(f->FPopupMenu->Count(), 1 + FSong.Tracks()->Count());
    EXPECT_EQ(f->FPopupMenu->Items(0)->text(), u"同期しない"_s);
    EXPECT_EQ(f->FPopupMenu->Items(0)->Tag(), -1);
    for (int i = 0; i < FSong.Tracks()->Count(); ++i) {
        EXPECT_EQ(f->FPopupMenu->Items(1 + i)->text(), FSong.Tracks()->GetTracks(i)->Caption());
        EXPECT_EQ(f->FPopupMenu->Items(1 + i)->Tag(), i);
    }

    // Lines 0 to 2 and the empty line 3 are chosen; line 4 is not.
    f->LBoxLyric->SetItemIndex(0);
    for (int i : {1, 2, 3})
        f->LBoxLyric->SetSelected(i, true);
    // Taking four lines off the notes raises OnDataChange once, not once per line.
    f->FPopupMenu->Items(0)->trigger();
    EXPECT_EQ(changes, 1);
    // Each chosen line is off its track with style 0. Its outer times become 0.1 for the first
    // group's start and 1.0 for the last group's end, and every group's scale becomes 0.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TMusicLyricTelopItem* l = FTelop.Lines()->GetLines(i);
        EXPECT_EQ(l->TrackIndex(), -1);
        EXPECT_EQ(l->AnimeStyle(), 0);
        EXPECT_EQ(l->Groups()->First()->StartSec(), 0.1);
        EXPECT_EQ(l->Groups()->Last()->EndSec(), 1.0);
        for (const TMusicLyricTelopGroupItem* g : *l->Groups())
            EXPECT_EQ(g->SyncScale(), 0);
    }
    // The first group's end and the last group's start stay.
    EXPECT_EQ(FTelop.Lines()->GetLines(0)->Groups()->First()->EndSec(), 6);
    EXPECT_EQ(FTelop.Lines()->GetLines(0)->Groups()->Last()->StartSec(), 5);
    EXPECT_EQ(FTelop.Lines()->GetLines(3)->TrackIndex(), -1);
    EXPECT_EQ(FTelop.Lines()->GetLines(3)->AnimeStyle(), 0);
    const TMusicLyricTelopItem* untouched = FTelop.Lines()->GetLines(4);
    EXPECT_EQ(untouched->TrackIndex(), 2);
    EXPECT_EQ(untouched->AnimeStyle(), 1);
    EXPECT_EQ(untouched->Groups()->First()->SyncScale(), 3);

    // A track: the number and the style only, the times stay.
    f->LBoxLyric->SetItemIndex(4);
    f->PopupMenuPopup();
    f->FPopupMenu->Items(1)->trigger();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(untouched->TrackIndex(), 0);
    EXPECT_EQ(untouched->AnimeStyle(), 0);
    EXPECT_EQ(untouched->Groups()->First()->StartSec(), 5);
    EXPECT_EQ(untouched->Groups()->First()->SyncScale(), 3);
    EXPECT_EQ(FTelop.Lines()->GetLines(0)->TrackIndex(), -1);

    // The document lost its lines behind the list's back: the entries name
    // nothing any more, and the menu changes nothing.
    FTelop.Clear();
    f->LBoxLyric->SetSelected(0, true);
    f->FPopupMenu->Items(0)->trigger();
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(f->LineAt(0), nullptr);

    // Without a song the menu is empty.
    f->SetSongData(nullptr);
    f->PopupMenuPopup();
    EXPECT_EQ(f->FPopupMenu->Count(), 0);
}

TEST_F(SyncListsTest, IsListSelectCountsSelectedAndCurrentEntriesOnly)
{
    telopsync::BuildTelop(FTelop);
    TFrameMusicLyricTelopSyncLine* f = Line();
    f->ShowLyric(&FTelop);
    f->LBoxLyric->SetItemIndex(1);
    f->LBoxLyric->SetSelected(2, true);
    const struct
    {
        int Index;
        bool Expected;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {2, true}, {3, false}, {1000, false}};
    for (const auto& c : cases)
        EXPECT_EQ(f->IsListSelect(c.Index), c.Expected) << c.Index;
    // LineAt maps a list index to the document's line. Here indices 3 and -1 give nullptr.
    EXPECT_EQ(f->LineAt(1), FTelop.Lines()->GetLines(1));
    EXPECT_EQ(f->LineAt(3), nullptr);
    EXPECT_EQ(f->LineAt(-1), nullptr);
}

TEST_F(SyncListsTest, SettingsGridsAddWhatIsMissingAndShowTheFirstStyleAndRow)
{
    TFrameMusicLyricTelopSyncLine* f = Line();
    // An empty document gets one style and one row on ShowLyric. The new style takes its font name
    // from the config frame's font, here "Some Face".
    f->FFrameConfig->setFont(QFont(u"Some Face"_s));
    ASSERT_TRUE(FTelop.Styles()->IsEmpty());
    ASSERT_TRUE(FTelop.Rows()->IsEmpty());
    f->ShowLyric(&FTelop);
    ASSERT_EQ(FTelop.Styles()->Count(), 1);
    ASSERT_EQ(FTelop.Rows()->Count(), 1);
    EXPECT_EQ(FTelop.Styles()->GetStyles(0)->FontName(), u"Some Face"_s);
    EXPECT_EQ(f->FFrameConfig->FPaneConfigStyle->Config(), FTelop.Styles()->GetStyles(0));
    EXPECT_EQ(f->FFrameConfig->FPaneConfigRow->Config(), FTelop.Rows()->GetRows(0));

    const struct
    {
        TConfigPanel* Pane;
        const char* Key;
        const char* Caption;
        const char* Hint;
        int EditType;
    } rows[] = {
        {f->FFrameConfig->FPaneConfigStyle, "FontName", "フォント名", "使用フォントを設定", GEditIdComboBoxStr},
        {f->FFrameConfig->FPaneConfigStyle, "ColorAfter", "文字色", "文字の色を設定", GEditIdComboBoxColor},
        {f->FFrameConfig->FPaneConfigStyle, "ColorBefore", "ワイプ前の文字色", "ワイプが届く前の文字の色を設定", GEditIdComboBoxColor},
        {f->FFrameConfig->FPaneConfigStyle, "SizeLyric", "歌詞サイズ", "", GEditIdEdit2},
        {f->FFrameConfig->FPaneConfigStyle, "SizeRubi", "ルビサイズ", "", GEditIdEdit2},
        {f->FFrameConfig->FPaneConfigRow, "RowHeight", "行間", "", GEditIdEdit2},
        {f->FFrameConfig->FPaneConfigRow, "StartOffset", "事前表示時間", "", GEditIdEdit2},
        {f->FFrameConfig->FPaneConfigRow, "EndOffset", "事後待機時間", "", GEditIdEdit2},
    };
    // Style rows and row rows are counted separately, so the table's entries map to grid rows 0 to
    // 4 of the style pane and 0 to 2 of the row pane.
    int styleRow = 0;
    int rowRow = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Key);
        TListViewRTTI* grid = r.Pane->ListView();
        const int index = r.Pane == f->FFrameConfig->FPaneConfigStyle ? styleRow++ : rowRow++;
        // GetRowSetting(1, index) reads the setting of column 1 of that grid row, the column that
        // holds the editor.
        TListViewRowItem* setting = grid->GetRowSetting(1, index);
        ASSERT_NE(setting, nullptr);
        EXPECT_EQ(setting->PName(), QString::fromLatin1(r.Key));
        EXPECT_EQ(setting->Caption(), QString::fromUtf8(r.Caption));
        EXPECT_EQ(setting->Hint(), QString::fromUtf8(r.Hint));
        // Every setting row uses the same background colour.
        EXPECT_EQ(setting->ColorBack(), 0xF0CAA6);
        EXPECT_EQ(setting->EditType(), r.EditType);
    }
    EXPECT_EQ(f->FFrameConfig->FPaneConfigStyle->ListView()->Items()->Count(), 5);
    // The row pane here has three editable rows, with no Caption row, unlike the four on the
    // separate row page.
    EXPECT_EQ(f->FFrameConfig->FPaneConfigRow->ListView()->Items()->Count(), 3);
    // The font choices are the installed fonts.
    const TStringObjectList& fonts = f->FFrameConfig->FPaneConfigStyle->ListView()->GetRTTINames(u"FontName"_s)->Strings();
    QStringList names;
    for (int i = 0; i < fonts.Count(); ++i)
        names << fonts.Strings(i);
    // The font choices match the installed families one for one and in the same order.
    EXPECT_EQ(names, QFontDatabase::families());

    // A style that names its font keeps it; nothing more is added.
    FTelop.Styles()->GetStyles(0)->SetFontName(u"IPAGothic"_s);
    f->ShowLyric(&FTelop);
    EXPECT_EQ(FTelop.Styles()->Count(), 1);
    EXPECT_EQ(FTelop.Rows()->Count(), 1);
    EXPECT_EQ(FTelop.Styles()->GetStyles(0)->FontName(), u"IPAGothic"_s);
}

TEST_F(SyncListsTest, AStyleEditMarksEveryLineForANewLayoutARowEditDoesNot)
{
    telopsync::BuildTelop(FTelop);
    TFrameMusicLyricTelopSyncLine* f = Line();
    f->ShowLyric(&FTelop);
    int changes = 0;
    // Both kinds of edit raise OnConfigChange with the line frame as sender.
    f->OnConfigChange = [&](QObject* Sender) {
        EXPECT_EQ(Sender, f);
        ++changes;
    };
    const auto markAll = [&] {
        for (TMusicLyricTelopItem* l : *FTelop.Lines())
            l->SetMakedBitmap(true);
    };

    // Every line is flagged first, so the test can see which edit clears the flags.
    markAll();
    // Grid row 0 of the row pane is RowHeight. The edit raises a change but leaves every line's
    // flag set.
    TypeIntoRow(f->FFrameConfig->FPaneConfigRow->ListView(), 0, u"150"_s);
    EXPECT_EQ(FTelop.Rows()->GetRows(0)->RowHeight(), 150);
    EXPECT_EQ(changes, 1);
    for (const TMusicLyricTelopItem* l : *FTelop.Lines())
        EXPECT_TRUE(l->MakedBitmap());

    // Grid row 3 of the style pane is SizeLyric. The edit clears the flag on every line.
    TypeIntoRow(f->FFrameConfig->FPaneConfigStyle->ListView(), 3, u"120"_s);
    EXPECT_EQ(FTelop.Styles()->GetStyles(0)->SizeLyric(), 120);
    EXPECT_EQ(changes, 2);
    for (const TMusicLyricTelopItem* l : *FTelop.Lines())
        EXPECT_FALSE(l->MakedBitmap());
}

TEST_F(SyncListsTest, GroupListShowsEveryGroupWithItsScaleAndSpan)
{
    // Under a German locale the cells still use a point, as in "1.5", so number formatting does
    // not follow the locale.
    TGermanLocale german;
    telopsync::BuildTelop(FTelop, {u"あい"_s, u"[う](ruby)"_s});
    // あい splits into あ and い, and [う](ruby) is one group, giving three in all.
    ASSERT_EQ(FTelop.Syncs()->Count(), 3);
    FTelop.Syncs()->GetGroups(0)->SetStartSec(1.5);
    FTelop.Syncs()->GetGroups(0)->SetEndSec(2);
    FTelop.Syncs()->GetGroups(1)->SetSyncScale(-2);
    // One third is shown to 15 significant digits: "0.333333333333333".
    FTelop.Syncs()->GetGroups(2)->SetEndSec(1.0 / 3);
    TFrameMusicLyricTelopSyncWord* f = Word();
    EXPECT_EQ(f->FListView->ColumnCount(), 4);
    const QStringList headers = {u"歌詞"_s, u"同期"_s, u"開始"_s, u"終了"_s};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(f->FListView->ColumnCaption(c), headers[c]);
    EXPECT_EQ(f->FListView->ColumnWidth(0), 80);
    EXPECT_EQ(f->FListView->ColumnWidth(1), 80);
    EXPECT_EQ(f->FListView->ColumnWidth(2), 100);
    // The last column takes the rest of the width.
    QApplication::processEvents();
    // 260 is the sum of the first three columns, 80 + 80 + 100.
    const int rest = f->FListView->viewport()->width() - 260;
    EXPECT_EQ(f->FListView->ColumnWidth(3), rest);
    EXPECT_TRUE(f->FListView->ReadOnly());
    // The detail list stays hidden but is filled anyway, in the form "text (scale) [start][end]".
    EXPECT_TRUE(f->LBoxDetail->isHidden());

    f->ShowLyric(&FTelop);
    EXPECT_TRUE(f->FListView->isVisible());
    // A scale that was never set shows as 1, and unset times show as 0.
    const QStringList rows[] = {
        {u"あ"_s, u"1"_s, u"1.5"_s, u"2"_s},
        {u"い"_s, u"-2"_s, u"0"_s, u"0"_s},
        {u"う"_s, u"1"_s, u"0"_s, u"0.333333333333333"_s},
    };
    ASSERT_EQ(f->FListView->Items()->Count(), 3);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(f->FListView->Cells(c, r), rows[r][c]) << r << "," << c;
        // Each row's Data points at its group in the document.
        EXPECT_EQ(f->FListView->Items()->Item(r)->Data(), FTelop.Syncs()->GetGroups(r));
    }
    ASSERT_EQ(f->LBoxDetail->Count(), 3);
    EXPECT_EQ(f->LBoxDetail->ItemText(0), u"あ (1) [1.5][2]"_s);
    EXPECT_EQ(f->LBoxDetail->ItemText(1), u"い (-2) [0][0]"_s);

    // ViewLyric writes the new values into the rows it has.
    FTelop.Syncs()->GetGroups(1)->SetSyncScale(4);
    FTelop.Syncs()->GetGroups(1)->SetStartSec(2.25);
    // ViewLyric rewrites the cells and detail texts of the rows already there, without rebuilding
    // the list.
    f->ViewLyric();
    EXPECT_EQ(f->FListView->Cells(1, 1), u"4"_s);
    EXPECT_EQ(f->FListView->Cells(2, 1), u"2.25"_s);
    EXPECT_EQ(f->LBoxDetail->ItemText(1), u"い (4) [2.25][0]"_s);

    // The current row is resolved against the document's group sequence.
    f->SetItemIndex(2);
    EXPECT_EQ(f->ItemIndex(), 2);
    EXPECT_EQ(f->SelectGroup(), FTelop.Syncs()->GetGroups(2));
    // After Clear, SelectGroup finds no group at index 2. ViewLyric then leaves the old cell text
    // alone, and only ShowLyric(nullptr) empties the list.
    FTelop.Clear();
    EXPECT_EQ(f->SelectGroup(), nullptr);
    f->ViewLyric();
    EXPECT_EQ(f->FListView->Cells(1, 1), u"4"_s);
    f->ShowLyric(nullptr);
    EXPECT_EQ(f->FListView->Items()->Count(), 0);
}

TEST_F(SyncListsTest, BothListsHandTheirKeysAndClicksOn)
{
    telopsync::BuildTelop(FTelop);
    TShortcutAction shortcuts;
    QStringList ran;
    // The table holds Left with no modifier, Ctrl+Right, and the character 3.
    shortcuts.Add(platform::vkLeft, TShiftState(), [&] { ran << u"left"_s; });
    shortcuts.Add(platform::vkRight, Qt::ControlModifier, [&] { ran << u"ctrl+right"_s; });
    shortcuts.Add(QChar(u'3'), [&] { ran << u"3"_s; });

    TFrameMusicLyricTelopSyncLine* line = Line();
    TFrameMusicLyricTelopSyncWord* word = Word();
    line->ShowLyric(&FTelop);
    word->ShowLyric(&FTelop);
    int lineClicks = 0;
    int wordClicks = 0;
    line->OnListClick = [&](QObject*) { ++lineClicks; };
    word->OnListClick = [&](QObject*) { ++wordClicks; };

    // Without a table the keys do their usual work.
    line->LBoxLyric->setFocus();
    QTest::keyClick(line->LBoxLyric, Qt::Key_Left);
    EXPECT_TRUE(ran.isEmpty());

    line->SetShortcuts(&shortcuts);
    word->SetShortcuts(&shortcuts);
    for (QWidget* w : {static_cast<QWidget*>(line->LBoxLyric), static_cast<QWidget*>(word->FListView)}) {
        ran.clear();
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Left);
        QTest::keyClick(w, Qt::Key_Right, Qt::ControlModifier);
        // Shift+Right has no entry, so it runs nothing. The expected list holds only the three
        // matched actions, in the order pressed.
        QTest::keyClick(w, Qt::Key_Right, Qt::ShiftModifier); // not in the table
        QTest::keyClick(w, Qt::Key_3);
        EXPECT_EQ(ran, (QStringList{u"left"_s, u"ctrl+right"_s, u"3"_s})) << w->objectName().toStdString();
    }

    // A typed "3" never reaches the list's own search.
    line->LBoxLyric->SetItemIndex(0);
    line->LBoxLyric->setFocus();
    QTest::keyClick(line->LBoxLyric, Qt::Key_3);
    EXPECT_EQ(line->ItemIndex(), 0);

    lineClicks = 0;
    wordClicks = 0;
    // A click on an entry raises OnListClick once and makes that entry current, in both the line
    // list and the group list.
    const QRect lineRow = line->LBoxLyric->ItemRect(1);
    QTest::mouseClick(line->LBoxLyric->viewport(), Qt::LeftButton, Qt::NoModifier, lineRow.center());
    EXPECT_EQ(lineClicks, 1);
    EXPECT_EQ(line->ItemIndex(), 1);
    const QRect wordRow = word->FListView->ItemRect(2);
    QTest::mouseClick(word->FListView->viewport(), Qt::LeftButton, Qt::NoModifier, wordRow.center());
    EXPECT_EQ(wordClicks, 1);
    EXPECT_EQ(word->ItemIndex(), 2);
}
