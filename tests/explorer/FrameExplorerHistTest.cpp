// The history frame: the folder history in a striped list with style icons,
// its tool bar (open, delete, up, down, the style buttons), renaming in
// place and the keys.
#include "explorer/ExplorerHistIcons.h"
#include "explorer/FrameExplorerHist.h"
#include "ExplorerFixtures.h"
#include "support/TestDialogRunner.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using explorer_test::MakeFolder;

namespace {

// The list box with its row drawing open to the test.
class TProbeListBox : public TListBoxExplorerHist
{
public:
    using TListBoxExplorerHist::DrawItem;
};

// Every frame event becomes one line of FLog, with its folder cut down to the part below the home,
// so a test checks what the frame reported by comparing plain strings. Each handler also checks
// that the sender is the frame itself.
class FrameExplorerHistTest : public ExplorerDataTest
{
protected:
    void SetUp() override
    {
        ExplorerDataTest::SetUp();
        // The history is bound to the test's history file, so SaveToFile in Fill and the frame's
        // own saves land where Saved() reads them back.
        FHists.SetFilename(HistFile());
        FFrame = std::make_unique<TFrameExplorerHist>();
        FFrame->OnListClick = [this](QObject* Sender, const QString& FolderName) {
            EXPECT_EQ(Sender, FFrame.get());
            FLog << u"click "_s + Short(FolderName);
        };
        // The entry count is read inside the handler. With three entries, "(3 left)" in the
        // DeletingAnEntry cases shows the event comes before the entry is removed.
        FFrame->OnListDelete = [this](QObject* Sender, const QString& FolderName) {
            EXPECT_EQ(Sender, FFrame.get());
            // The entry is still there when the event arrives.
            FLog << u"delete %1 (%2 left)"_s.arg(Short(FolderName)).arg(FHists.Count());
        };
        FFrame->OnStyleChange = [this](QObject* Sender, const QString& FolderName, int Style) {
            EXPECT_EQ(Sender, FFrame.get());
            FLog << u"style %1 %2"_s.arg(Short(FolderName)).arg(Style);
        };
        FFrame->OnFolderOpen = [this](QObject* Sender, const QString& FolderName) {
            EXPECT_EQ(Sender, FFrame.get());
            FLog << u"open "_s + Short(FolderName);
        };
        FFrame->show();
    }
    void TearDown() override
    {
        // Resetting here destroys the frame before the base teardown runs, rather than during
        // member destruction afterwards.
        FFrame.reset();
        ExplorerDataTest::TearDown();
    }

public:
    // Enters folders below the home into the history, the first one given
    // ending on top; each folder holds one file of the style asked for.
    void Fill(const QList<QPair<QString, int>>& Folders)
    {
        // The array is indexed by the style number. Style 2, for example, gives the folder an
        // a.wav.
        static const char* const sample[] = {"a.txt", "a.png", "a.wav", "a.object"};
        // The pairs are added from last to first so that the first one ends on top. For {one,
        // two}, two is added first and one then lands at row 0.
        for (auto it = Folders.crbegin(); it != Folders.crend(); ++it)
            ASSERT_NE(FHists.AddHist(MakeFolder(*this, it->first, {QString::fromLatin1(sample[it->second])})),
                      nullptr);
        // The file is saved here so that Saved() starts from the filled history, and later
        // comparisons show only what the frame itself wrote.
        FHists.SaveToFile();
        FFrame->ShowList(&FHists);
        // Anything logged while filling is dropped, so each test's log starts empty.
        FLog.clear();
    }
    // A folder path as the log shows it: its part below the home.
    QString Short(const QString& Folder) const { return Folder.mid(Home().size() + 1); }
    // Gives the row texts in display order, read from the list box rather than from the history.
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < FFrame->ListBox()->Count(); ++i)
            rows << FFrame->ListBox()->ItemText(i);
        return rows;
    }
    // Loads the history file into a fresh list, so the result reflects what is on disk and not
    // FHists in memory. Each entry reads "folder:name:style", for example "R/B:名前:2".
    QStringList Saved() const
    {
        TExplorerHistList saved;
        saved.SetFilename(FHists.Filename());
        saved.LoadFromFile();
        QStringList names;
        for (const TExplorerHistItem* item : saved)
            names << u"%1:%2:%3"_s.arg(Short(item->FFolderName), item->FName).arg(item->FStyle);
        return names;
    }
    // The tag of the style button that is down; -1 when none is, -2 when
    // more than one is.
    int DownStyle() const
    {
        int down = -1;
        for (TToolButton* b : {FFrame->tbNon, FFrame->tbPicture, FFrame->tbSound, FFrame->tbAlias})
            if (b->Down())
                down = down == -1 ? int(b->Tag()) : -2;
        return down;
    }
    // Sets the index and then calls ListClick, as a user's click would, so the style buttons
    // follow the row. The click it logs is then cleared.
    void Select(int Row)
    {
        FFrame->ListBox()->SetItemIndex(Row);
        FFrame->ListClick();
        FLog.clear();
    }
    // Keys go to the list box, where the Delete and Ctrl+Up/Down behaviour is checked.
    void Key(Qt::Key K, Qt::KeyboardModifiers Mods = {})
    {
        QTest::keyClick(FFrame->ListBox(), K, Mods);
    }

    // The fixture owns the history. The frame only points to it, which is why Hists() returns
    // &FHists.
    TExplorerHistList FHists;
    std::unique_ptr<TFrameExplorerHist> FFrame;
    QStringList FLog;
};

} // namespace

TEST_F(FrameExplorerHistTest, LayoutToolBarAndIcons)
{
    // A separate frame that was never shown is the one measured; FFrame is not.
    TFrameExplorerHist fresh;
    EXPECT_EQ(fresh.size(), QSize(383, 274));
    TToolBar* bar = FFrame->ToolBar1;
    EXPECT_EQ(bar->ButtonWidth(), 39);
    EXPECT_EQ(bar->ButtonHeight(), 54);
    EXPECT_TRUE(bar->ShowCaptions());
    EXPECT_TRUE(bar->AutoSize());
    EXPECT_EQ(bar->Images(), FFrame->ImageList1);
    // There is one row per tool-bar position. A null button marks the separator at position 4.
    struct Button { TToolButton* button; const char* caption; const char* hint; bool showHint; int image; };
    const Button buttons[] = {
        {FFrame->tbFolderOpen, "開く", "", false, 0},
        {FFrame->tbDelete, "削除", "履歴から削除", true, 1},
        {FFrame->tbUp, "上へ", "上へ移動", false, 2},
        {FFrame->tbDown, "下へ", "下へ移動", false, 3},
        {nullptr, "", "", false, -1},
        {FFrame->tbNon, "一般", "", false, 4},
        {FFrame->tbPicture, "画像", "", false, 5},
        {FFrame->tbSound, "音声", "", false, 6},
        {FFrame->tbAlias, "Alias", "", false, 7},
    };
    ASSERT_EQ(bar->ButtonCount(), 9);
    for (int i = 0; i < 9; ++i) {
        const Button& b = buttons[i];
        SCOPED_TRACE(i);
        if (!b.button) {
            EXPECT_EQ(bar->Buttons(i)->Style(), TToolButtonStyle::tbsSeparator);
            EXPECT_EQ(bar->Buttons(i)->Width(), 8);
            continue;
        }
        EXPECT_EQ(bar->Buttons(i), b.button);
        EXPECT_EQ(b.button->Caption(), QString::fromUtf8(b.caption));
        EXPECT_EQ(b.button->Hint(), QString::fromUtf8(b.hint));
        EXPECT_EQ(b.button->ShowHint(), b.showHint);
        EXPECT_EQ(b.button->ImageIndex(), b.image);
        // Positions 5 to 8 hold the style buttons. They are grouped check buttons with tag i - 5,
        // so tbNon is 0 and tbAlias is 3, matching the FStyle numbers used elsewhere.
        const bool style = i > 4;
        EXPECT_EQ(b.button->Style(), style ? TToolButtonStyle::tbsCheck : TToolButtonStyle::tbsButton);
        EXPECT_EQ(b.button->Grouped(), style);
        if (style) {
            EXPECT_EQ(b.button->Tag(), i - 5);
        }
    }
    EXPECT_EQ(FFrame->ImageList1->Width(), 32);
    EXPECT_EQ(FFrame->ImageList1->Count(), 8);
    EXPECT_EQ(FFrame->ImageListType->Width(), 24);
    EXPECT_EQ(FFrame->ImageListType->Height(), 24);
    // There are three type icons for four styles. The drawing test shows that style 0 draws no
    // icon and style 2 uses image 1.
    EXPECT_EQ(FFrame->ImageListType->Count(), 3);
    EXPECT_EQ(FFrame->ListBox()->FImageList, FFrame->ImageListType);
    EXPECT_EQ(FFrame->ListBox()->ItemHeight(), 24);
    EXPECT_EQ(FFrame->ShortCut()->Count(), 3);
    // Every icon has ink.
    for (TImageList* list : {FFrame->ImageList1, FFrame->ImageListType})
        for (int i = 0; i < list->Count(); ++i) {
            const QImage icon = list->Image(i);
            // The scan stops at the first pixel with non-zero alpha, so a fully transparent icon
            // fails.
            bool ink = false;
            for (int y = 0; y < icon.height() && !ink; ++y)
                for (int x = 0; x < icon.width() && !ink; ++x)
                    ink = qAlpha(icon.pixel(x, y)) != 0;
            EXPECT_TRUE(ink) << i;
        }

    // Without a history every command does nothing.
    FFrame->ItemUp();
    FFrame->ItemDelete();
    FFrame->tbClick(FFrame->tbSound);
    FFrame->ListClick();
    // An edit on row 0 is included too, even though no row exists.
    FFrame->ListEdited(0, u"x"_s);
    // An empty log proves that none of the calls raised an event.
    EXPECT_TRUE(FLog.isEmpty());
}

TEST_F(FrameExplorerHistTest, ShowListSelectsTheFirstEntryAndPressesItsStyle)
{
    // Row 0 is "one" with style 2, and row 1 is "two" with style 1.
    Fill({{u"P/one"_s, 2}, {u"P/two"_s, 1}});
    EXPECT_EQ(Rows(), (QStringList{u"one"_s, u"two"_s}));
    EXPECT_EQ(FFrame->ListBox()->ItemIndex(), 0);
    // The row holds a pointer to the history entry itself, so changes to FHists show on the next
    // ShowList.
    EXPECT_EQ(FFrame->ListBox()->Entry(1), FHists.Hists(1));
    EXPECT_EQ(DownStyle(), 2);
    EXPECT_EQ(FFrame->Hists(), &FHists);
    // The row text is the last part of the entry's name.
    FHists.Hists(1)->FName = u"a/b/shown"_s;
    FFrame->ShowList(&FHists);
    EXPECT_EQ(Rows(), (QStringList{u"one"_s, u"shown"_s}));

    // A click shows the clicked entry's style and reports its folder.
    Select(0);
    // Clicking row 1 after row 0 moves the pressed button from style 2 to style 1.
    FFrame->ListBox()->SetItemIndex(1);
    FFrame->ListClick();
    EXPECT_EQ(DownStyle(), 1);
    EXPECT_EQ(FLog, QStringList{u"click P/two"_s});

    // A style outside 0..3 leaves the buttons as they are.
    FHists.Hists(0)->FStyle = 7;
    // Style 7 matches no button, so tbPicture from the previous click stays down.
    Select(0);
    EXPECT_EQ(DownStyle(), 1);

    // An empty history: no rows, no selection.
    TExplorerHistList empty;
    // A local, empty list is shown, so the frame is left with no rows.
    FFrame->ShowList(&empty);
    EXPECT_EQ(FFrame->ListBox()->Count(), 0);
    EXPECT_EQ(FFrame->ListBox()->ItemIndex(), -1);
}

TEST_F(FrameExplorerHistTest, DeletingAnEntry)
{
    struct Case {
        const char* why;
        int select;
        std::function<void(FrameExplorerHistTest&)> act;
        QStringList rows;
        int selected;
        QStringList log;
        int down;
    };
    // These are the three ways of deleting. The cases show that all of them lead to the same
    // removal, save and follow-up click.
    const auto del = [](FrameExplorerHistTest& t) { t.FFrame->ItemDelete(); };
    const auto button = [](FrameExplorerHistTest& t) { t.FFrame->tbDelete->click(); };
    const auto key = [](FrameExplorerHistTest& t) { t.Key(Qt::Key_Delete); };
    // Worked case: deleting B at row 1 leaves A and C, with C moved into row 1. The frame then
    // reports a click on D/C, and C's style 3 is pressed.
    const Case cases[] = {
        {"the middle one: its follower takes its place", 1, del, {u"A"_s, u"C"_s}, 1,
         {u"delete D/B (3 left)"_s, u"click D/C"_s}, 3},
        {"the last one: the new last is selected", 2, button, {u"A"_s, u"B"_s}, 1,
         {u"delete D/C (3 left)"_s, u"click D/B"_s}, 2},
        {"the first one, by the Delete key", 0, key, {u"B"_s, u"C"_s}, 0, {u"delete D/A (3 left)"_s, u"click D/B"_s},
         2},
        {"Shift+Delete is no shortcut", 0, [](FrameExplorerHistTest& t) { t.Key(Qt::Key_Delete, Qt::ShiftModifier); },
         {u"A"_s, u"B"_s, u"C"_s}, 0, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case refills from the same three folders, with styles 1, 2 and 3 from top to
        // bottom.
        Fill({{u"D/A"_s, 1}, {u"D/B"_s, 2}, {u"D/C"_s, 3}});
        Select(c.select);
        c.act(*this);
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(FFrame->ListBox()->ItemIndex(), c.selected);
        EXPECT_EQ(FLog, c.log);
        // The buttons follow the entry now selected.
        EXPECT_EQ(DownStyle(), c.down);
        QStringList saved;
        for (const QString& r : c.rows)
            saved << u"D/%1:%1:%2"_s.arg(r).arg(r == u"A"_s ? 1 : r == u"B"_s ? 2 : 3);
        EXPECT_EQ(Saved(), saved);
        EXPECT_EQ(FHists.Count(), c.rows.size());
        // Fill appends to FHists, so the history is cleared before the next case fills it again.
        FHists.Clear();
    }
}

TEST_F(FrameExplorerHistTest, TheLastEntryIsNeverDeleted)
{
    Fill({{u"Only"_s, 1}});
    // The direct call, the button and the key are all tried on the single entry.
    FFrame->ItemDelete();
    FFrame->tbDelete->click();
    Key(Qt::Key_Delete);
    EXPECT_EQ(Rows(), QStringList{u"Only"_s});
    EXPECT_EQ(FHists.Count(), 1);
    EXPECT_TRUE(FLog.isEmpty());

    // Nor without a selection.
    FHists.Clear();
    Fill({{u"X"_s, 0}, {u"Y"_s, 0}});
    // With no row selected, ItemDelete has no entry to act on, even though two exist.
    FFrame->ListBox()->SetItemIndex(-1);
    FFrame->ItemDelete();
    EXPECT_EQ(FHists.Count(), 2);
    EXPECT_TRUE(FLog.isEmpty());
}

TEST_F(FrameExplorerHistTest, AStyleButtonChangesTheEntryButDoesNotSave)
{
    Fill({{u"S/A"_s, 1}, {u"S/B"_s, 2}});
    // The file's state before the click, to compare against afterwards.
    const QStringList before = Saved();
    Select(1);
    // The alias button has tag 3. It sets the selected entry's style and reports the change.
    FFrame->tbAlias->click();
    EXPECT_EQ(FHists.Hists(1)->FStyle, 3);
    EXPECT_EQ(FLog, QStringList{u"style S/B 3"_s});
    EXPECT_EQ(DownStyle(), 3);
    // The file is unchanged, so a style change lives only in memory until something else saves.
    EXPECT_EQ(Saved(), before);

    // The entry drawn with its new icon: the square shows the alias icon.
    FLog.clear();
    FFrame->tbNon->click();
    EXPECT_EQ(FHists.Hists(1)->FStyle, 0);
    EXPECT_EQ(FLog, QStringList{u"style S/B 0"_s});
    // The entry that was not selected keeps its style 1.
    EXPECT_EQ(FHists.Hists(0)->FStyle, 1);
}

TEST_F(FrameExplorerHistTest, RenamingChangesOnlyTheName)
{
    Fill({{u"R/A"_s, 0}, {u"R/B"_s, 2}});
    Select(1);
    TListBoxExplorerHist* box = FFrame->ListBox();
    // A double-click at the centre of row 1 starts editing in place.
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, box->ItemRect(1).center());
    ASSERT_TRUE(box->IsEditing());
    box->EditBox()->setText(u"名前"_s);
    // Return commits the text. It changes only FName, and the row and file pick up the new name.
    QTest::keyClick(box->EditBox(), Qt::Key_Return);
    EXPECT_FALSE(box->IsEditing());
    EXPECT_EQ(Rows(), (QStringList{u"A"_s, u"名前"_s}));
    // Folder and style stay as they were. Only the middle field of the saved line changes.
    EXPECT_EQ(Saved(), (QStringList{u"R/A:A:0"_s, u"R/B:名前:2"_s}));

    // Escape keeps the old name and saves nothing.
    box->BeginEdit(0);
    // Text typed into the box is thrown away by Escape.
    QTest::keyClicks(box->EditBox(), u"zzz"_s);
    QTest::keyClick(box->EditBox(), Qt::Key_Escape);
    EXPECT_EQ(FHists.Hists(0)->FName, u"A"_s);
    // The file still holds the name from the earlier Return.
    EXPECT_EQ(Saved(), (QStringList{u"R/A:A:0"_s, u"R/B:名前:2"_s}));
}

TEST_F(FrameExplorerHistTest, SelectFolderMatchesExactly)
{
    Fill({{u"F/a"_s, 0}, {u"F/b"_s, 2}, {u"F/B"_s, 3}});
    // A trailing slash and a leading space both fail to match, so row 0, selected by Fill, stays
    // selected.
    FFrame->SetSelectFolder(HomePath(u"F/b/"_s));
    FFrame->SetSelectFolder(u" "_s + HomePath(u"F/b"_s));
    EXPECT_EQ(FFrame->ListBox()->ItemIndex(), 0);
    // Case counts: "F/B" selects row 2, not "F/b" at row 1, and its style 3 is pressed.
    FFrame->SetSelectFolder(HomePath(u"F/B"_s));
    EXPECT_EQ(FFrame->ListBox()->ItemIndex(), 2);
    EXPECT_EQ(DownStyle(), 3);
    FFrame->SetSelectFolder(HomePath(u"F/b"_s));
    EXPECT_EQ(FFrame->ListBox()->ItemIndex(), 1);
    EXPECT_EQ(DownStyle(), 2);
    // Selecting by folder changes the selection and buttons without raising any event.
    EXPECT_TRUE(FLog.isEmpty());
}

TEST_F(FrameExplorerHistTest, MovingEntriesSavesTheOrder)
{
    Fill({{u"M/a"_s, 0}, {u"M/b"_s, 1}, {u"M/c"_s, 2}});
    struct Step { const char* what; std::function<void()> act; QStringList rows; int selected; };
    // The steps run in turn on the same list, each starting from the order the previous step left.
    // Ctrl+Down on "a" at row 0 moves it to row 1 and keeps it selected. Moves at either end
    // change nothing.
    const Step steps[] = {
        {"Ctrl+Down", [&] { Key(Qt::Key_Down, Qt::ControlModifier); }, {u"b"_s, u"a"_s, u"c"_s}, 1},
        {"下へ", [&] { FFrame->tbDown->click(); }, {u"b"_s, u"c"_s, u"a"_s}, 2},
        {"down at the bottom", [&] { FFrame->ItemDown(); }, {u"b"_s, u"c"_s, u"a"_s}, 2},
        {"Ctrl+Up", [&] { Key(Qt::Key_Up, Qt::ControlModifier); }, {u"b"_s, u"a"_s, u"c"_s}, 1},
        {"上へ", [&] { FFrame->tbUp->click(); }, {u"a"_s, u"b"_s, u"c"_s}, 0},
        {"up at the top", [&] { FFrame->ItemUp(); }, {u"a"_s, u"b"_s, u"c"_s}, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(Rows(), s.rows);
        EXPECT_EQ(FFrame->ListBox()->ItemIndex(), s.selected);
        QStringList saved;
        for (int i = 0; i < FHists.Count(); ++i) {
            // Rows and history entries must stay paired position by position after every move.
            EXPECT_EQ(FFrame->ListBox()->Entry(i), FHists.Hists(i));
            saved << Short(FHists.Hists(i)->FFolderName);
        }
        QStringList expected;
        for (const QString& r : s.rows)
            expected << u"M/"_s + r;
        EXPECT_EQ(saved, expected);
        QStringList file;
        for (const QString& line : Saved())
            file << line.section(u':', 0, 0);
        EXPECT_EQ(file, expected);
    }
    // Moving entries raises no events.
    EXPECT_TRUE(FLog.isEmpty());
}

TEST_F(FrameExplorerHistTest, TheFolderDialogOpensTheChosenFolder)
{
    Fill({{u"O"_s, 0}});
    // The runner answers the folder dialog with Answer and records in Seen how the dialog was
    // asked for.
    TTestDialogRunner runner;
    runner.Answer = HomePath(u"chosen"_s);
    FFrame->tbFolderOpen->click();
    EXPECT_EQ(runner.Seen, QStringList{u"open:フォルダの選択|||folders"_s});
    // The chosen folder is reported as an open, shortened below the home.
    EXPECT_EQ(FLog, QStringList{u"open chosen"_s});

    FLog.clear();
    // An empty answer leaves the dialog without a folder, so nothing is reported.
    runner.Answer.clear();
    FFrame->tbFolderOpenClick();
    EXPECT_TRUE(FLog.isEmpty());
    // Opening never adds to the history by itself; Count stays at 1.
    EXPECT_EQ(FHists.Count(), 1);
}

TEST_F(FrameExplorerHistTest, RowsShowTheStyleIconInASquare)
{
    Fill({{u"I/none"_s, 0}, {u"I/sound"_s, 2}});
    // A standalone box with only the frame's type icons, so DrawItem can be called on chosen rows.
    TProbeListBox box;
    box.FImageList = FFrame->ImageListType;
    box.AddItem(u"none"_s, FHists.Hists(0));
    box.AddItem(u"sound"_s, FHists.Hists(1));
    // A row added without an entry, to check drawing when the row carries no history entry.
    box.AddItem(u"no entry"_s);
    const auto draw = [&](int Index, TOwnerDrawState State) {
        QImage image(200, 24, QImage::Format_RGB32);
        // The image is painted red first, so any pixel the row leaves untouched stands out.
        image.fill(qRgb(255, 0, 0));
        QPainter p(&image);
        box.DrawItem(&p, Index, QRect(0, 0, 200, 24), State);
        return image;
    };
    // Rows 0 and 2 draw in the even stripe colour, and row 1 in the odd one.
    const QRgb even = qRgb(240, 240, 255);
    const QRgb odd = qRgb(192, 192, 255);
    const QRgb navy = qRgb(0, 0, 128);
    // Style 0: the square stays the row's colour.
    QImage row = draw(0, {});
    for (const QPoint at : {QPoint(1, 1), QPoint(12, 12), QPoint(22, 22)})
        EXPECT_EQ(row.pixel(at), even);
    // Selected: a white square, the rest navy.
    row = draw(0, odSelected);
    EXPECT_EQ(row.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(row.pixel(199, 2), navy);
    // Style 2: the sound icon, stretched into the square.
    const QImage icon = FFrame->ImageListType->Image(1);
    row = draw(1, {});
    // Counts the fully opaque icon pixels that appear unchanged in the 24 by 24 square. More than
    // 20 is required rather than all of them, since the icon is stretched.
    int same = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            if (qAlpha(icon.pixel(x, y)) == 255)
                same += row.pixel(x, y) == (icon.pixel(x, y) | 0xFF000000u) ? 1 : 0;
    EXPECT_GT(same, 20);
    // The bottom-right pixel shows that row 1 uses the odd stripe colour.
    EXPECT_EQ(row.pixel(199, 23), odd);
    // The name right of the square, not over it: ink beyond x = 24 only.
    bool inkRight = false;
    for (int y = 0; y < 24; ++y)
        for (int x = 24; x < 200; ++x)
            inkRight = inkRight || row.pixel(x, y) != odd;
    EXPECT_TRUE(inkRight);
    // A row without an entry is a plain striped row.
    row = draw(2, {});
    // Without an entry, row 2 still gets its even stripe colour.
    EXPECT_EQ(row.pixel(199, 23), even);
}
