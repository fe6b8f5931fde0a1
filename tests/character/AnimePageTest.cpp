// The animation page of the costume editor: its two sub-pages, the part
// picker that appends parts to animations through its popup menu, and the
// animation list with the pattern and settings of the selected animation.
// Every change to the costume's animations is reported when it is made.
#include "CharaPictureFixture.h"

#include "character/FrameCharaPSDAnime.h"
#include "character/FrameCharaPSDAnimeList.h"
#include "character/FrameCharaPSDAnimeParts.h"
#include "character/FrameCharaPSDAnimePattern.h"
#include "character/FrameCharaPSDAnimePatternList.h"
#include "character/PSDPartViewing.h"
#include "controls/Startup.h"
#include "support/ModalAnswer.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

class AnimePageTest : public CharaPictureTest
{
protected:
    void SetUp() override
    {
        CharaPictureTest::SetUp();
        LoadPicture(Image, {G("face", {G(QStringLiteral("目"), {L("*open"), L("*half", false), L("*shut", false)}),
                                       G("mouth", {L("*a"), L("*n", false)})}),
                            L("body")});
        Elements = Image.Elements();
        ASSERT_EQ(Elements->Count(), 2);
        // The file name lies under the test home folder, so a save of the element list, such as
        // the one ReverseParts makes in the last part-picker test, leaves a file there that
        // QFile::exists can find.
        Elements->SetFileName(HomePath(QStringLiteral("elements.ini")));
    }
    qint32 PartIndex(int Element, const QString& Name) const
    {
        const TPSDElementParts* parts = Elements->Items(Element)->Parts();
        return parts->Items(parts->IndexOfName(Name))->ElementPartIndex();
    }
    // Appends the animation to Costume directly rather than through a frame, so none of the
    // counted OnChange handlers runs. Tests call it before ShowConfig or ShowList so that the
    // frames see the animation.
    TCharaPSDAnimeItem* AddAnime(const QString& Caption, const QList<qint32>& Patterns)
    {
        TCharaPSDAnimeItem* a = Costume.Animes()->AddNew();
        a->SetCaption(Caption);
        a->Patterns() = Patterns;
        return a;
    }
    // The rows of a pattern list as "element/part".
    static QStringList Rows(const TFrameCharaPSDAnimePatternList& List)
    {
        QStringList out;
        for (int i = 0; i < List.FListView->Items()->Count(); ++i) {
            const TListItem* item = List.FListView->Items()->Item(i);
            out << item->Caption() + u'/' + item->SubItem(0);
        }
        return out;
    }
    static QStringList Captions(const TCharaPSDAnimeList& Animes)
    {
        QStringList out;
        for (const TCharaPSDAnimeItem* a : Animes)
            out << a->Caption();
        return out;
    }

    // Whether the viewing shows the node of AnmText.
    bool Viewed(const QString& AnmText)
    {
        // False when the viewing shows nothing. Otherwise the check runs on the viewing's own
        // picture, which is separate from Image, so a part can be viewed while Image keeps its own
        // layer states.
        return Viewing.Shown() && Shows(Image, *Viewing.Shown(), AnmText);
    }

    // The picture whose elements the costume's patterns refer to. Elements points into it and is
    // set in SetUp.
    TPSDImageAviUtl2 Image;
    TPSDElementList* Elements = nullptr;
    TCharaPSDItem Costume;
    TPSDPartViewing Viewing;
};

// The animation page ---------------------------------------------------------------------

class AnimeFrameTest : public AnimePageTest
{
protected:
    // The viewing gets the picture before the page gets the viewing. The handlers for OnChange and
    // OnListClick check that the page itself is the sender, so an event passed on by a sub-frame
    // under its own name fails the test.
    void SetUp() override
    {
        AnimePageTest::SetUp();
        Viewing.SetPicture(&Image);
        Page.SetViewing(&Viewing);
        Page.OnChange = [this](QObject* Sender) {
            EXPECT_EQ(Sender, &Page);
            ++Changes;
        };
        Page.OnListClick = [this](QObject* Sender) {
            EXPECT_EQ(Sender, &Page);
            ++Clicks;
        };
        // Counted without a sender check. No test on this page expects it to run.
        Page.OnPSDChange = [this](QObject*) { ++PSDChanges; };
    }

    TFrameCharaPSDAnime Page;
    int Changes = 0;
    int Clicks = 0;
    int PSDChanges = 0;
};

TEST_F(AnimeFrameTest, ShowConfigOpensThePartPickerAndTheButtonsSwitchSubPages)
{
    AddAnime(QStringLiteral("瞬き"), {PartIndex(0, QStringLiteral("*shut"))});
    EXPECT_EQ(Page.tbParts->Caption(), QStringLiteral("表情"));
    EXPECT_EQ(Page.tbPattern->Caption(), QStringLiteral("パターン"));
    // The page hands its viewing on to the part picker when SetViewing is called, before any
    // ShowConfig.
    EXPECT_EQ(Page.FFrameParts->Viewing(), &Viewing);

    // ShowConfig starts on the part sub-page, with the picker's part list showing the first
    // element, 目.
    Page.ShowConfig(&Costume, Elements);
    EXPECT_TRUE(Page.PanelParts->isVisibleTo(&Page));
    EXPECT_FALSE(Page.PanelPattern->isVisibleTo(&Page));
    EXPECT_TRUE(Page.tbParts->Down());
    EXPECT_FALSE(Page.tbPattern->Down());
    EXPECT_EQ(Page.FFrameParts->FFrameParts->Config(), &Costume);
    EXPECT_EQ(Page.FFrameParts->FFrameParts->Element(), QStringLiteral("目"));

    // The pattern sub-page lists the costume's animations with the first one selected, so its
    // pattern rows appear without a click.
    QTest::mouseClick(Page.tbPattern, Qt::LeftButton);
    EXPECT_TRUE(Page.PanelPattern->isVisibleTo(&Page));
    EXPECT_FALSE(Page.PanelParts->isVisibleTo(&Page));
    EXPECT_EQ(Page.FFramePattern->FFrameList->Animes(), Costume.Animes());
    EXPECT_EQ(Page.FFramePattern->Anime(), Costume.Animes()->Animes(0));
    EXPECT_EQ(Rows(*Page.FFramePattern->FFramePattern), QStringList({"目/*shut"}));

    // Opening the page again starts from the part picker once more.
    Page.ShowConfig(&Costume, Elements);
    EXPECT_TRUE(Page.PanelParts->isVisibleTo(&Page));
    EXPECT_TRUE(Page.tbParts->Down());
    EXPECT_EQ(Changes + Clicks + PSDChanges, 0) << "showing changes nothing";
}

TEST_F(AnimeFrameTest, EditsOnBothSubPagesAreReportedAndPartClicksShowThePart)
{
    Page.ShowConfig(&Costume, Elements);
    TFrameCharaPSDAnimeParts* picker = Page.FFrameParts;
    // Row 2 of 目 is *shut, since the parts keep the picture's order: open, half, shut. The click
    // handler is called by hand after the row is set.
    picker->FFrameParts->FListBox->SetItemIndex(2);
    picker->FFrameParts->FListBox->OnClick(picker->FFrameParts->FListBox);
    EXPECT_EQ(Clicks, 1);
    EXPECT_TRUE(Viewed(QStringLiteral("face/目/*shut")));
    EXPECT_FALSE(Viewed(QStringLiteral("face/目/*open")));
    // Viewing a part touches only the viewing. Image still shows *open, the layer that was visible
    // when the picture loaded.
    EXPECT_TRUE(Shows(Image, QStringLiteral("face/目/*open"))) << "the picture stays as it is";
    EXPECT_EQ(Changes, 0) << "viewing a part changes no costume";

    // The menu builds its entries on aboutToShow, which here also makes 目's animation, unreported.
    // Triggering entry 0 appends the selected part and is the only change counted so far.
    emit picker->FPopupMenu->aboutToShow();
    picker->FPopupMenu->Items(0)->trigger();
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Costume.Animes()->Animes(0)->Patterns(), QList<qint32>({PartIndex(0, QStringLiteral("*shut"))}));

    // The pattern sub-page shows what was appended, and its edits report too.
    QTest::mouseClick(Page.tbPattern, Qt::LeftButton);
    TFrameCharaPSDAnimePatternList* pattern = Page.FFramePattern->FFramePattern;
    EXPECT_EQ(Rows(*pattern), QStringList({"目/*shut"}));
    // A step copy in the pattern list and a new animation in the animation list each raise the
    // page's OnChange once, which brings the count to 3. Clicks stays at the single part click.
    pattern->SetItemIndex(0);
    pattern->tbCopyClick();
    EXPECT_EQ(Changes, 2);
    Page.FFramePattern->FFrameList->ItemNew();
    EXPECT_EQ(Changes, 3);
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(PSDChanges, 0);
}

// Animation list and pattern ----------------------------------------------------------------

class AnimePatternTest : public AnimePageTest
{
protected:
    // Only OnChange is hooked. The frame is sized and shown before each test.
    void SetUp() override
    {
        AnimePageTest::SetUp();
        Frame.OnChange = [this](QObject* Sender) {
            EXPECT_EQ(Sender, &Frame);
            ++Changes;
        };
        Frame.resize(600, 500);
        Frame.show();
    }
    TFrameCharaPSDAnimeList* List() { return Frame.FFrameList; }
    // Selecting a row by itself does not count as a click. The list's click handler is what makes
    // the frame show the selected animation's pattern and settings.
    void ClickRow(int Index)
    {
        List()->SetItemIndex(Index);
        List()->FListBox->OnClick(List()->FListBox);
    }
    // PanelAnime holds the selected animation's settings. It is hidden whenever Anime() is null.
    bool SettingsShown() const { return Frame.PanelAnime->isVisibleTo(&Frame); }

    TFrameCharaPSDAnimePattern Frame;
    int Changes = 0;
};

TEST_F(AnimePatternTest, WithoutAnimationsOnlyTheListShowsUntilAnAddedOneIsSelected)
{
    Frame.ShowList(Costume.Animes(), Elements);
    EXPECT_FALSE(SettingsShown());
    EXPECT_EQ(Frame.Anime(), nullptr);
    // The tool bar has five commands, and the sixth button is a separator between them.
    EXPECT_EQ(List()->FFrameToolBar->Count(), 5);
    EXPECT_EQ(List()->FFrameToolBar->ActionToolBar->ButtonCount(), 6) << "five commands and a separator";

    // ItemNew gives the animation a default caption and reports it once, but leaves it unselected.
    // The settings therefore stay hidden until ClickRow(0).
    List()->ItemNew();
    EXPECT_EQ(Captions(*Costume.Animes()), QStringList({"新規アニメーション"}));
    EXPECT_EQ(List()->FListBox->ItemText(0), QStringLiteral("新規アニメーション"));
    EXPECT_EQ(Changes, 1);
    EXPECT_FALSE(SettingsShown()) << "the new animation is not selected yet";

    ClickRow(0);
    EXPECT_TRUE(SettingsShown());
    EXPECT_EQ(Frame.Anime(), Costume.Animes()->Animes(0));
    EXPECT_EQ(Frame.FPanelConfig->Config(), Costume.Animes()->Animes(0));

    // A copy goes below the selected animation and is reported.
    List()->ItemCopy();
    EXPECT_EQ(Captions(*Costume.Animes()), QStringList({"新規アニメーション", "新規アニメーション（コピー）"}));
    EXPECT_EQ(Changes, 2);
}

TEST_F(AnimePatternTest, ShowListSelectsAndShowsTheFirstAnimation)
{
    const qint32 shut = PartIndex(0, QStringLiteral("*shut"));
    const qint32 a = PartIndex(1, QStringLiteral("*a"));
    AddAnime(QStringLiteral("瞬き"), {shut});
    AddAnime(QStringLiteral("口"), {a, a});
    // With animations present, ShowList selects row 0 by itself and shows its pattern. Showing or
    // clicking rows reports nothing.
    Frame.ShowList(Costume.Animes(), Elements);
    EXPECT_TRUE(SettingsShown());
    EXPECT_EQ(List()->ItemIndex(), 0);
    EXPECT_EQ(Rows(*Frame.FFramePattern), QStringList({"目/*shut"}));

    ClickRow(1);
    EXPECT_EQ(Frame.Anime(), Costume.Animes()->Animes(1));
    // A pattern may hold the same part twice, and each step gets its own row.
    EXPECT_EQ(Rows(*Frame.FFramePattern), QStringList({"mouth/*a", "mouth/*a"}));
    EXPECT_EQ(Changes, 0);
}

TEST_F(AnimePatternTest, DeletingAnAnimationAsksReportsAndLetsGoOfIt)
{
    AddAnime(QStringLiteral("一"), {PartIndex(0, QStringLiteral("*open"))});
    AddAnime(QStringLiteral("二"), {PartIndex(0, QStringLiteral("*half"))});
    Frame.ShowList(Costume.Animes(), Elements);
    ClickRow(1);

    {
        // The answerer presses Escape on the confirmation, and Shown counts the dialogs it met.
        // Each answerer sits in its own block, so it stops answering when the block ends.
        TModalAnswer cancel(Qt::Key_Escape);
        List()->ItemDelete();
        EXPECT_EQ(cancel.Shown(), 1);
    }
    EXPECT_EQ(Costume.Animes()->Count(), 2);
    EXPECT_EQ(Changes, 0) << "a refused deletion changes nothing";

    {
        TModalAnswer ok(Qt::Key_Return);
        // Through the Delete key of the list, as the user does it.
        QTest::keyClick(List()->FListBox, Qt::Key_Delete);
        EXPECT_EQ(ok.Shown(), 1);
    }
    EXPECT_EQ(Captions(*Costume.Animes()), QStringList({"一"}));
    EXPECT_EQ(Changes, 1);
    // The row left selected is shown in place of the deleted animation.
    EXPECT_EQ(List()->ItemIndex(), 0);
    EXPECT_EQ(Frame.Anime(), Costume.Animes()->Animes(0));
    EXPECT_EQ(Frame.FPanelConfig->Config(), Costume.Animes()->Animes(0));
    EXPECT_TRUE(SettingsShown());

    {
        TModalAnswer ok(Qt::Key_Return);
        // Deleting the only animation leaves nothing selected. Anime and the settings panel's
        // Config both become null, and the panel hides.
        List()->ItemDelete();
    }
    EXPECT_EQ(Costume.Animes()->Count(), 0);
    EXPECT_EQ(Changes, 2);
    EXPECT_EQ(Frame.Anime(), nullptr);
    EXPECT_EQ(Frame.FPanelConfig->Config(), nullptr);
    EXPECT_FALSE(SettingsShown());
}

// Rows skip pattern values that name no part, so each command must work on the position behind its
// row. With start {open, 999, shut, a}, row 1 is position 2. Up on row 1 swaps positions 2 and 0,
// skipping 999, which gives {shut, 999, open, a}. Down on row 1 swaps positions 2 and 3. Copy on
// row 1 inserts another shut right after position 2.
TEST_F(AnimePatternTest, PatternCommandsActOnTheValueTheRowShows)
{
    const qint32 open = PartIndex(0, QStringLiteral("*open"));
    const qint32 shut = PartIndex(0, QStringLiteral("*shut"));
    const qint32 a = PartIndex(1, QStringLiteral("*a"));
    // 999 names no part: it gets no row, and rows 1 and 2 show positions 2
    // and 3 of the pattern.
    const QList<qint32> start = {open, 999, shut, a};

    enum class Op { Copy, Delete, Up, Down };
    // Selected -1 means the selection after the command is not checked. Reported is the number of
    // OnChange calls the command must raise: 0 when it cannot act, as at the ends or with no row.
    struct Case
    {
        const char* What;
        Op Command;
        int Row;
        QList<qint32> Pattern;
        QStringList Shown;
        int Selected;
        int Reported;
    };
    // The rows of the unchanged start pattern. 999 has no row.
    const QStringList rows = {"目/*open", "目/*shut", "mouth/*a"};
    const Case cases[] = {
        {"copy after an unlisted value", Op::Copy, 1, {open, 999, shut, shut, a},
         {"目/*open", "目/*shut", "目/*shut", "mouth/*a"}, 1, 1},
        {"copy the last row", Op::Copy, 2, {open, 999, shut, a, a}, {"目/*open", "目/*shut", "mouth/*a", "mouth/*a"},
         2, 1},
        {"delete after an unlisted value", Op::Delete, 1, {open, 999, a}, {"目/*open", "mouth/*a"}, -1, 1},
        {"delete the first row", Op::Delete, 0, {999, shut, a}, {"目/*shut", "mouth/*a"}, -1, 1},
        {"up over an unlisted value", Op::Up, 1, {shut, 999, open, a}, {"目/*shut", "目/*open", "mouth/*a"}, 0, 1},
        {"down after an unlisted value", Op::Down, 1, {open, 999, a, shut}, {"目/*open", "mouth/*a", "目/*shut"}, 2,
         1},
        {"up from the first row", Op::Up, 0, start, rows, 0, 0},
        {"down from the last row", Op::Down, 2, start, rows, 2, 0},
        {"copy without a selection", Op::Copy, -1, start, rows, -1, 0},
        {"delete without a selection", Op::Delete, -1, start, rows, -1, 0},
        {"up without a selection", Op::Up, -1, start, rows, -1, 0},
        {"down without a selection", Op::Down, -1, start, rows, -1, 0},
    };
    // One animation serves every case. Its pattern is reset, then ShowList rebuilds the rows, in
    // that order, so each case starts from start.
    TCharaPSDAnimeItem* anime = AddAnime(QStringLiteral("目"), start);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        anime->Patterns() = start;
        Frame.ShowList(Costume.Animes(), Elements);
        TFrameCharaPSDAnimePatternList* list = Frame.FFramePattern;
        // Stops the loop if the rows before a command are already wrong.
        ASSERT_EQ(Rows(*list), rows);
        list->SetItemIndex(c.Row);
        // Reset after ShowList, so only the command itself is counted.
        Changes = 0;
        switch (c.Command) {
        case Op::Copy: list->tbCopyClick(); break;
        case Op::Delete: list->tbDeleteClick(); break;
        case Op::Up: list->tbUpClick(); break;
        case Op::Down: list->tbDownClick(); break;
        }
        EXPECT_EQ(anime->Patterns(), c.Pattern);
        EXPECT_EQ(Rows(*list), c.Shown);
        if (c.Selected >= 0) {
            EXPECT_EQ(list->ItemIndex(), c.Selected);
        }
        EXPECT_EQ(Changes, c.Reported);
    }
}

TEST_F(AnimePatternTest, PatternKeysAndButtons)
{
    const qint32 open = PartIndex(0, QStringLiteral("*open"));
    const qint32 shut = PartIndex(0, QStringLiteral("*shut"));
    TCharaPSDAnimeItem* anime = AddAnime(QStringLiteral("目"), {open, shut});
    Frame.ShowList(Costume.Animes(), Elements);
    TFrameCharaPSDAnimePatternList* list = Frame.FFramePattern;

    struct Button
    {
        TToolButton* B;
        const char* Caption;
        const char* Hint;
    };
    // The copy button has an empty hint, and every button's image index must name an image that
    // exists in ImageList1.
    for (const Button& b : {Button{list->tbCopy, "複製", ""}, Button{list->tbDelete, "削除", "アニメーションを解除"},
                            Button{list->tbUp, "上へ", "上へ移動"}, Button{list->tbDown, "下へ", "下へ移動"}}) {
        EXPECT_EQ(b.B->Caption(), QString::fromUtf8(b.Caption));
        EXPECT_EQ(b.B->Hint(), QString::fromUtf8(b.Hint));
        EXPECT_FALSE(list->ImageList1->Image(b.B->ImageIndex()).isNull());
    }
    EXPECT_EQ(list->FListView->ColumnCaption(0), QStringLiteral("大分類"));
    EXPECT_EQ(list->FListView->ColumnCaption(1), QStringLiteral("小分類"));
    EXPECT_EQ(list->FListView->ColumnWidth(0), 100);

    list->SetItemIndex(1);
    // Ctrl+Up moves row 1 up and the selection follows it to row 0. Ctrl+Down moves it back and
    // leaves row 1, shut, selected. The copy click then duplicates shut, and Delete removes one
    // shut. That makes four reported changes in all.
    QTest::keyClick(list->FListView, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(anime->Patterns(), QList<qint32>({shut, open}));
    EXPECT_EQ(list->ItemIndex(), 0);
    QTest::keyClick(list->FListView, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(anime->Patterns(), QList<qint32>({open, shut}));
    QTest::mouseClick(list->tbCopy, Qt::LeftButton);
    EXPECT_EQ(anime->Patterns(), QList<qint32>({open, shut, shut}));
    {
        // Escape would cancel any question. Shown 0 shows that deleting a step asks none.
        TModalAnswer none(Qt::Key_Escape);
        QTest::keyClick(list->FListView, Qt::Key_Delete);
        EXPECT_EQ(none.Shown(), 0) << "deleting a step asks nothing";
    }
    EXPECT_EQ(anime->Patterns(), QList<qint32>({open, shut}));
    EXPECT_EQ(Changes, 4);
}

TEST_F(AnimePatternTest, TheGridShowsFourRowsAndEditsAreReported)
{
    TCharaPSDAnimeItem* anime = AddAnime(QStringLiteral("目"), {});
    // asLoop must appear as StyleInt "1", its index in the style list checked below.
    anime->SetStyle(asLoop);
    Frame.ShowList(Costume.Animes(), Elements);
    TListViewRTTI* g = Frame.FPanelConfig->ListView();

    struct Row
    {
        const char* Key;
        const char* Caption;
        const char* Hint;
        int EditType;
    };
    const Row rows[] = {
        {"StyleInt", "種類", "アニメーションの種類を選択", 5},
        {"Interval", "間隔", "アニメーションの間隔を選択", 2},
        {"Speed", "速度", "アニメーションの速度を選択", 2},
        {"Offset", "オフセット", "アニメーションの開始位置を選択", 2},
    };
    ASSERT_EQ(g->Items()->Count(), int(std::size(rows)));
    for (int i = 0; i < int(std::size(rows)); ++i) {
        SCOPED_TRACE(rows[i].Key);
        TListViewRowItem* row = g->GetRowSetting(1, i);
        EXPECT_EQ(row->PName(), QString::fromLatin1(rows[i].Key));
        EXPECT_EQ(row->Caption(), QString::fromUtf8(rows[i].Caption));
        EXPECT_EQ(row->Hint(), QString::fromUtf8(rows[i].Hint));
        EXPECT_EQ(row->ColorBack(), platform::clBtnFace);
        EXPECT_EQ(row->EditType(), rows[i].EditType);
    }
    // Each style's object is its own index, 0 to 3, which is the value stored as StyleInt.
    const TStringObjectList& styles = g->GetRowSetting(1, 0)->Strings();
    ASSERT_EQ(styles.Count(), 4);
    const char* names[] = {"なし", "ループ", "ピンポン", "ランダム"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(styles.Strings(i), QString::fromUtf8(names[i]));
        EXPECT_EQ(styles.Objects(i), i);
    }
    EXPECT_EQ(g->Propertys()->GetValue(QStringLiteral("StyleInt")), QStringLiteral("1"));

    // A typed interval lands in the animation and is reported.
    struct TEditors
    {
        TEditors() { ControlsStartup(TControlsDeliverable::Desktop); }
        ~TEditors() { ControlsShutdown(); }
    } editors;
    QApplication::processEvents();
    // Row 1, Interval, is made the only selected row and given focus before EditBegin(1) opens its
    // editor. The processEvents calls let the editor appear and commit between the steps.
    g->SelectClear();
    g->Items()->Item(1)->SetSelected(true);
    g->setFocus();
    g->EditBegin(1);
    QApplication::processEvents();
    auto* edit = qobject_cast<QLineEdit*>(g->ComponentEdit());
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("3"));
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(anime->Interval(), 3.0);
    EXPECT_EQ(Changes, 1);
}

// Part picker --------------------------------------------------------------------------------

class AnimePartsTest : public AnimePageTest
{
protected:
    // ShowConfig comes last, so each test starts with element 目 selected and its parts listed in
    // the picker.
    void SetUp() override
    {
        AnimePageTest::SetUp();
        Viewing.SetPicture(&Image);
        Picker.SetViewing(&Viewing);
        Picker.OnChange = [this](QObject* Sender) {
            EXPECT_EQ(Sender, &Picker);
            ++Changes;
        };
        Picker.ShowConfig(&Costume, Elements);
    }
    // aboutToShow is what builds the entries. It also makes the selected element's animation when
    // that animation is missing, so calling this can change Costume.
    QStringList Entries()
    {
        emit Picker.FPopupMenu->aboutToShow();
        QStringList out;
        for (int i = 0; i < Picker.FPopupMenu->Count(); ++i)
            out << Picker.FPopupMenu->Items(i)->text();
        return out;
    }
    // The entry's Tag must equal its position, and it must be enabled, before it is triggered.
    void Choose(int Index)
    {
        TMenuItem* item = Picker.FPopupMenu->Items(Index);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Tag(), Index);
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
    }
    // Only selects the row. No click handler runs, so the viewing is left as it is.
    void SelectPart(int Index) { Picker.FFrameParts->FListBox->SetItemIndex(Index); }

    TFrameCharaPSDAnimeParts Picker;
    int Changes = 0;
};

TEST_F(AnimePartsTest, TheMenuMakesTheElementsAnimationOnceAndAppendsTheSelectedPart)
{
    EXPECT_EQ(Picker.FFrameParts->FListBox->PopupMenu(), Picker.FPopupMenu);
    // Row 2 of 目 is *shut.
    const qint32 shut = PartIndex(0, QStringLiteral("*shut"));
    EXPECT_EQ(Entries(), QStringList({"目に追加"}));
    // The first menu build made one animation, captioned with the element's name.
    EXPECT_EQ(Captions(*Costume.Animes()), QStringList({"目"}));
    EXPECT_EQ(Changes, 0) << "making the animation is not reported";

    SelectPart(2);
    Choose(0);
    EXPECT_EQ(Costume.Animes()->Animes(0)->Patterns(), QList<qint32>({shut}));
    EXPECT_EQ(Changes, 1);

    // The same element makes nothing new; the same part may come again.
    EXPECT_EQ(Entries(), QStringList({"目に追加"}));
    Choose(0);
    EXPECT_EQ(Costume.Animes()->Animes(0)->Patterns(), QList<qint32>({shut, shut}));
    EXPECT_EQ(Changes, 2);

    // Another element gets its own animation, listed after the first.
    Picker.FFrameElement->SetItemIndex(1);
    Picker.FFrameElement->FListBox->OnClick(Picker.FFrameElement->FListBox);
    EXPECT_EQ(Entries(), QStringList({"目に追加", "mouthに追加"}));
    SelectPart(0);
    Choose(1);
    EXPECT_EQ(Costume.Animes()->Animes(1)->Patterns(), QList<qint32>({PartIndex(1, QStringLiteral("*a"))}));
    EXPECT_EQ(Changes, 3);
}

TEST_F(AnimePartsTest, WithoutAPartOrAnElementTheMenuChangesNothing)
{
    // No part selected: the entry appends nothing.
    EXPECT_EQ(Entries(), QStringList({"目に追加"}));
    // Triggering with no part selected appends nothing and reports nothing. The animation made by
    // the build stays.
    Choose(0);
    EXPECT_TRUE(Costume.Animes()->Animes(0)->Patterns().isEmpty());
    EXPECT_EQ(Changes, 0);

    // No element selected: the entries built last time stay.
    Picker.FFrameElement->SetItemIndex(-1);
    AddAnime(QStringLiteral("other"), {});
    EXPECT_EQ(Entries(), QStringList({"目に追加"}));
    EXPECT_EQ(Costume.Animes()->Count(), 2);

    // An entry whose animation is gone does nothing.
    TMenuItem* stale = Picker.FPopupMenu->Items(0);
    Costume.Animes()->Clear();
    SelectPart(0);
    stale->trigger();
    EXPECT_EQ(Changes, 0);
}

TEST_F(AnimePartsTest, PartClicksShowThePartAndRenamesSaveTheElementFile)
{
    int clicks = 0;
    // Set here, so only this test counts part clicks. The sender must be the picker itself.
    Picker.OnPartsListClick = [&](QObject* Sender) {
        EXPECT_EQ(Sender, &Picker);
        ++clicks;
    };
    // Row 1 is *half, which was hidden when the picture loaded. The viewing shows it while Image
    // keeps it hidden.
    SelectPart(1);
    Picker.FFrameParts->FListBox->OnClick(Picker.FFrameParts->FListBox);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Viewed(QStringLiteral("face/目/*half")));
    EXPECT_FALSE(Shows(Image, QStringLiteral("face/目/*half"))) << "the picture stays as it is";

    // Reversing the parts saves the element list to the file set in SetUp. This is not reported as
    // an animation change.
    Picker.FFrameParts->ReverseParts();
    EXPECT_TRUE(QFile::exists(Elements->FileName()));
    EXPECT_EQ(Changes, 0) << "the part list's own changes are no animation change";
}

} // namespace
