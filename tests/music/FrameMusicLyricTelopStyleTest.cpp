// The style and row sub-pages of the lyric telop: the default item an empty
// list gets, the grid over the selected item, and the sample line that is
// always drawn with the first style.
#include "music/FrameMusicLyricTelopRow.h"
#include "music/FrameMusicLyricTelopStyle.h"

#include "LyricTelopPixels.h"
#include "controls/ListViewEditPlugin.h"
#include "controls/Startup.h"
#include "music/render/MusicLyricTelop.h"
#include "music/render/MusicLyricTelopRender.h"
#include "persistence/AppFolder.h"
#include "support/TempHome.h"
#include "support/TestWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Each test gets a fresh style page and row page, both shown at 320×480 before the body runs, and
// an empty document FDoc that the tests fill. A page sees FDoc's lists only after ShowStyles or
// ShowRows is called with them.
class LyricTelopListPageTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The controls layer is started before the pages are built, and TearDown undoes this in
        // reverse: pages first, then ControlsShutdown.
        ControlsStartup(TControlsDeliverable::Desktop);
        FStyle = std::make_unique<TFrameMusicLyricTelopStyle>();
        FRow = std::make_unique<TFrameMusicLyricTelopRow>();
        for (QWidget* w : {static_cast<QWidget*>(FStyle.get()), static_cast<QWidget*>(FRow.get())}) {
            w->resize(320, 480);
            // A fatal failure here ends SetUp, so gtest skips the test body when a page cannot be
            // shown.
            ASSERT_TRUE(ShowAndWait(w));
        }
    }
    void TearDown() override
    {
        // The pages are destroyed while the controls layer is still running, the reverse of the
        // order in SetUp.
        FStyle.reset();
        FRow.reset();
        ControlsShutdown();
        ClearAppFolderRoot();
        TempHomeTest::TearDown();
    }

public:
    // Gives the item texts in list order. An empty caption comes back as an empty QString, which
    // is how the cases below write an unnamed row.
    static QStringList RowTexts(TListBox* Box)
    {
        QStringList out;
        for (int i = 0; i < Box->Count(); ++i)
            out << Box->ItemText(i);
        return out;
    }
    // The shown grid rows as "property caption hint editor".
    static QStringList GridRows(TFrameMusicLyricTelopListPage* Page)
    {
        QStringList out;
        TListViewRTTI* g = Page->FPaneConfig->ListView();
        for (int i = 0; i < g->RowSettings()->Count(); ++i) {
            const TListViewRowItem* row = g->RowSettings()->GetRows(i);
            // Rows with edit type 0 carry no editor and are left out, so each expected list holds
            // only the rows a user can edit.
            if (row->EditType() == 0)
                continue;
            // Only colour combos and plain text edits get their own word. Any other editor, such
            // as a string combo, shows as "other".
            const QString editor = row->EditType() == GEditIdComboBoxColor ? u"colour"_s
                                   : row->EditType() == GEditIdEdit2       ? u"text"_s
                                                                           : u"other"_s;
            // An empty hint leaves two spaces between caption and editor, as in "Caption 名称
            // text".
            out << row->PName() + u' ' + row->Caption() + u' ' + row->Hint() + u' ' + editor;
        }
        return out;
    }
    // Clicks row Index of the list box.
    static void ClickRow(TListBox* Box, int Index)
    {
        // The click lands at the centre of the item's rectangle in viewport coordinates.
        // processEvents lets the page react, for example by moving its pane to the clicked item.
        const QRect r = Box->visualItemRect(Box->item(Index));
        QTest::mouseClick(Box->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QApplication::processEvents();
    }
    // Types Text into grid row Index of Page and confirms it.
    static void TypeIntoRow(TFrameMusicLyricTelopListPage* Page, int Index, const QString& Text)
    {
        TListViewRTTI* g = Page->FPaneConfig->ListView();
        // The selection is cleared so that only row Index is selected when EditBegin(1) opens the
        // editor on column 1. Return then commits the typed text.
        g->SelectClear();
        g->Items()->Item(Index)->SetSelected(true);
        g->setFocus();
        g->EditBegin(1);
        QApplication::processEvents();
        auto* edit = qobject_cast<QLineEdit*>(g->ComponentEdit());
        // An ASSERT in a void helper leaves only the helper, so the calling test goes on after
        // this failure.
        ASSERT_NE(edit, nullptr) << "row " << Index << " has no text editor";
        edit->setText(Text);
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
    }

    TMusicLyricTelop FDoc;
    std::unique_ptr<TFrameMusicLyricTelopStyle> FStyle;
    std::unique_ptr<TFrameMusicLyricTelopRow> FRow;
};

} // namespace

// The markup gives three groups. Group 0 is 歌詞 with ruby かし, so two lyric and two ruby characters.
// Group 1 is the plain の with no ruby. Group 2 is Sample with the four ruby characters サンプル.
TEST_F(LyricTelopListPageTest, TheSampleLineIsParsedIntoItsThreeGroups)
{
    TMusicLyricTelopItem* line = FStyle->LyricItem();
    EXPECT_EQ(line->Lyric(), u"[歌詞](かし)の[Sample](サンプル)"_s);
    ASSERT_EQ(line->Groups()->Count(), 3);
    EXPECT_EQ(line->Groups()->GetGroups(0)->Lyrics()->Count(), 2);
    EXPECT_EQ(line->Groups()->GetGroups(0)->Rubis()->Count(), 2);
    EXPECT_EQ(line->Groups()->GetGroups(1)->Rubis()->Count(), 0);
    EXPECT_EQ(line->Groups()->GetGroups(2)->Rubis()->Count(), 4);
}

TEST_F(LyricTelopListPageTest, EmptyListsAndAnUnnamedFirstRowBecomeStandard)
{
    struct TCase
    {
        const char* Name;
        int Rows;           // rows in the document before
        QString FirstCaption;
        QStringList Shown;  // the row page's list afterwards
    };
    // Only the first row's caption is looked at. An empty list gets one row named 標準, an empty
    // first caption becomes 標準, and a named first row keeps its name. The second row stays unnamed
    // in both cases.
    const TCase cases[] = {
        {"no row", 0, QString(), {u"標準"_s}},
        {"unnamed first row", 2, QString(), {u"標準"_s, QString()}},
        {"named first row", 2, u"上段"_s, {u"上段"_s, QString()}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The document is cleared before each case, so the row counts do not carry over from one
        // case to the next.
        FDoc.Rows()->Clear();
        for (int i = 0; i < c.Rows; ++i)
            FDoc.Rows()->AddNew();
        if (c.Rows > 0)
            FDoc.Rows()->GetRows(0)->SetCaption(c.FirstCaption);
        FRow->ShowRows(FDoc.Styles(), FDoc.Rows());
        EXPECT_EQ(FDoc.Rows()->Count(), c.Shown.size());
        EXPECT_EQ(RowTexts(FRow->FListBox), c.Shown);
        // In every case the pane edits row 0 and the list's current entry is 0.
        EXPECT_EQ(FRow->FPaneConfig->Config(), FDoc.Rows()->GetRows(0));
        EXPECT_EQ(FRow->FListBox->ItemIndex(), 0);
    }

    // An empty style list also gets one 標準 style. Unlike the row page, an existing style with an
    // empty caption is not renamed.
    FDoc.Styles()->Clear();
    FStyle->ShowStyles(FDoc.Styles(), FDoc.Rows());
    ASSERT_EQ(FDoc.Styles()->Count(), 1);
    EXPECT_EQ(FDoc.Styles()->GetStyles(0)->Caption(), u"標準"_s);
    EXPECT_EQ(RowTexts(FStyle->FListBox), QStringList{u"標準"_s});
    EXPECT_EQ(FStyle->FPaneConfig->Config(), FDoc.Styles()->GetStyles(0));
    // The style page leaves a style's empty caption alone.
    FDoc.Styles()->GetStyles(0)->SetCaption(QString());
    FStyle->ShowStyles(FDoc.Styles(), FDoc.Rows());
    EXPECT_EQ(FDoc.Styles()->GetStyles(0)->Caption(), QString());
}

TEST_F(LyricTelopListPageTest, TheGridsShowTheirRowsAndWriteEditsIntoTheShownItemOnly)
{
    FDoc.Styles()->Clear();
    FDoc.Styles()->AddNew()->SetCaption(u"a"_s);
    FDoc.Styles()->AddNew()->SetCaption(u"b"_s);
    FDoc.Rows()->Clear();
    FDoc.Rows()->AddNew()->SetCaption(u"r"_s);
    FStyle->ShowStyles(FDoc.Styles(), FDoc.Rows());
    FRow->ShowRows(FDoc.Styles(), FDoc.Rows());
    EXPECT_EQ(GridRows(FStyle.get()), (QStringList{
                                          u"Caption 名称  text"_s,
                                          u"ColorAfter 文字色 文字の色を設定 colour"_s,
                                          u"ColorBefore ワイプ前の文字色 ワイプが届く前の文字の色を設定 colour"_s,
                                          u"SizeLyric 歌詞サイズ  text"_s,
                                          u"SizeRubi ルビサイズ  text"_s,
                                      }));
    EXPECT_EQ(GridRows(FRow.get()), (QStringList{
                                        u"Caption 名称  text"_s,
                                        u"RowHeight 行高さ  text"_s,
                                        u"StartOffset 表示開始 事前表示秒数設定 text"_s,
                                        u"EndOffset 表示終了 事後継続秒数設定 text"_s,
                                    }));
    // The grid holds exactly the five editable rows listed above.
    EXPECT_EQ(FStyle->FPaneConfig->ListView()->Items()->Count(), 5);

    ClickRow(FStyle->FListBox, 1);
    EXPECT_EQ(FStyle->FPaneConfig->Config(), FDoc.Styles()->GetStyles(1));
    // Grid row 3 is SizeLyric (Caption, ColorAfter, ColorBefore, SizeLyric, SizeRubi). The edit
    // goes only into style 1, the one picked in the list; style 0 keeps its default of 96.
    TypeIntoRow(FStyle.get(), 3, u"120"_s);
    EXPECT_EQ(FDoc.Styles()->GetStyles(1)->SizeLyric(), 120);
    EXPECT_EQ(FDoc.Styles()->GetStyles(0)->SizeLyric(), 96);
    // The text is built with the current locale, so the decimal separator matches what the editor
    // accepts, for example "0,5" under a comma locale. Row page grid row 3 is EndOffset and row 1
    // is RowHeight.
    TypeIntoRow(FRow.get(), 3, QLocale().toString(0.5));
    EXPECT_DOUBLE_EQ(FDoc.Rows()->GetRows(0)->EndOffset(), 0.5);
    TypeIntoRow(FRow.get(), 1, u"150"_s);
    EXPECT_EQ(FDoc.Rows()->GetRows(0)->RowHeight(), 150);
}

TEST_F(LyricTelopListPageTest, TheSampleKeepsTheFirstStyleWhileAnotherIsChosen)
{
    // The pixel checks need the telop font, so without it there is no point going on.
    ASSERT_TRUE(LoadLyricTelopFont());
    FDoc.Styles()->Clear();
    // Style 0 wipes from red and style 1 from green. The sample is drawn before the wipe, so its
    // colour shows which style was used.
    FDoc.Styles()->AddNew()->SetColorBefore(platform::RGBColor(255, 0, 0));
    FDoc.Styles()->AddNew()->SetColorBefore(platform::RGBColor(0, 255, 0));
    FStyle->ShowStyles(FDoc.Styles(), FDoc.Rows());
    ClickRow(FStyle->FListBox, 1);
    EXPECT_EQ(FStyle->FPaneConfig->Config(), FDoc.Styles()->GetStyles(1));

    FStyle->PreviewShow();
    ASSERT_NE(FStyle->FormPreview(), nullptr);
    EXPECT_TRUE(FStyle->FormPreview()->isVisible());
    const QImage& picture = FStyle->Render()->Bitmap();
    // More than 500 red pixels and no green ones mean the sample used style 0 even though style 1
    // is the one shown in the grid.
    EXPECT_GT(CountColor(picture, qRgb(255, 0, 0)), 500);
    EXPECT_EQ(CountColor(picture, qRgb(0, 255, 0)), 0);
    // On the bottom row, whatever the row settings say.
    const QRect box = DrawnBox(picture);
    // The bottom of the drawn text lies within 40 pixels of the picture's lower edge.
    EXPECT_GE(box.bottom(), picture.height() - 40);

    FStyle->PreviewHide();
    EXPECT_FALSE(FStyle->FormPreview()->isVisible());
}

TEST_F(LyricTelopListPageTest, ALyricSizeChangeShowsAtTheNextPreviewShow)
{
    ASSERT_TRUE(LoadLyricTelopFont());
    FDoc.Styles()->Clear();
    FDoc.Styles()->AddNew();
    FStyle->ShowStyles(FDoc.Styles(), FDoc.Rows());
    FStyle->PreviewShow();
    const QRect before = DrawnBox(FStyle->Render()->Bitmap());
    ASSERT_FALSE(before.isNull());

    // Grid row 3 is SizeLyric, so the only style grows from its default size to 150.
    TypeIntoRow(FStyle.get(), 3, u"150"_s);
    ASSERT_EQ(FDoc.Styles()->GetStyles(0)->SizeLyric(), 150);
    // The grid edit alone draws nothing new.
    EXPECT_EQ(DrawnBox(FStyle->Render()->Bitmap()), before);

    FStyle->PreviewHide();
    // The preview is redrawn only once the styles are shown again and the preview is reopened.
    FStyle->ShowStyles(FDoc.Styles(), FDoc.Rows());
    FStyle->PreviewShow();
    const QRect after = DrawnBox(FStyle->Render()->Bitmap());
    // A jump to size 150 makes the drawn text more than 40 pixels taller and wider than before.
    EXPECT_GT(after.height(), before.height() + 40);
    EXPECT_GT(after.width(), before.width());
}
