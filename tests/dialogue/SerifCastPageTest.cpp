// The cast page: its colour rule and drawing, the grid of the selected
// speaker, and removing and reordering speakers.
#include "controls/ListBoxTestSupport.h"
#include "dialogue/FrameSerifCharaList.h"
#include "SerifPageSupport.h"
#include "support/TempHome.h"

#include <QDir>
#include <QLabel>

#include <optional>

using namespace Qt::StringLiterals;
using platform::RGBColor;
using platform::TColor;

// Each case pairs a background with the text colour SerifCharaTextColor must pick. The grey 185,
// 186 and 187 rows pin the switch point: 185 still gets white text, and 186 is the first grey that
// gets black.
TEST(SerifCastColours, TextIsBlackOnLightAndWhiteOnDarkBackgrounds)
{
    struct Case
    {
        const char* name;
        TColor back;
        TColor text;
    };
    const Case cases[] = {
        {"white", platform::clWhite, platform::clBlack},
        {"navy", platform::clNavy, platform::clWhite},
        {"black", platform::clBlack, platform::clWhite},
        {"grey 185", RGBColor(185, 185, 185), platform::clWhite},
        {"grey 186", RGBColor(186, 186, 186), platform::clBlack},
        {"grey 187", RGBColor(187, 187, 187), platform::clBlack},
        // Green weighs most: pure green is light, pure red and blue are dark.
        {"green", RGBColor(0, 255, 0), platform::clWhite},
        {"yellow", RGBColor(255, 255, 0), platform::clBlack},
        {"pink", RGBColor(255, 192, 203), platform::clBlack},
        // System colours are resolved first (the window colour is white).
        {"window", platform::clWindow, platform::clBlack},
    };
    // The case name is streamed into each failure so that a wrong row is named in the output.
    for (const Case& c : cases)
        EXPECT_EQ(SerifCharaTextColor(c.back), c.text) << c.name;
}

// The fixture is a shown window holding one cast page over a three-speaker cast kept in a file
// under the temporary home, and FChanges counts the page's change reports.
class SerifCastPage : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The window is built only after the base setup, so it lives within the temporary home's
        // lifetime.
        FWindow.emplace();
        FPage = FWindow->Put(new TFrameSerifCharaList);
        // The page saves nothing itself: the window saves the cast on each
        // report, as this does.
        FPage->OnChange = [this](QObject* Sender) {
            // Every report must name the page itself as its sender.
            EXPECT_EQ(Sender, FPage);
            ++FChanges;
            // Saving on each report is what lets later checks read the file back. A removed file
            // that stays absent proves that no report came.
            FCharas.SaveToFile();
        };
        // The file name is set before anything can be saved, because the first report already
        // writes the file.
        FCharas.SetFilename(HomePath(u"Charas.ini"_s));
        for (const char* name : {"春野", "夏木", "秋山"}) {
            TSerifCharaItem* chara = FCharas.AddChara(QString::fromUtf8(name));
            // Every speaker starts on a white background, so the drawing test begins from known
            // colours.
            chara->FColorBack = platform::clWhite;
        }
        ASSERT_TRUE(FWindow->Show());
        // ShowList fills the list and the grid from FCharas, so it must follow all the additions
        // above.
        FPage->ShowList(&FCharas);
    }
    void TearDown() override
    {
        // Destroying the window first removes the page before the base teardown runs.
        FWindow.reset();
        TempHomeTest::TearDown();
    }

    // Names reads the cast itself and RowNames reads the list box rows. Tests compare the two to
    // catch a model and a view that disagree.
    QStringList Names() const
    {
        QStringList names;
        for (TSerifCharaItem* chara : FCharas)
            names << chara->FName;
        return names;
    }
    QStringList RowNames() const
    {
        QStringList names;
        // Each row's object is its cast entry, and the name is read from that entry.
        for (int i = 0; i < FPage->ListBox()->Count(); ++i)
            names << qobject_cast<TSerifCharaItem*>(FPage->ListBox()->Objects(i))->FName;
        return names;
    }
    // The names in the saved cast file, in order.
    QStringList SavedNames() const
    {
        // A fresh list reading the same file shows what was actually written, not what FCharas
        // holds in memory.
        TSerifCharaList saved;
        saved.SetFilename(FCharas.Filename());
        saved.LoadFromFile();
        QStringList names;
        for (TSerifCharaItem* chara : saved)
            names << chara->FName;
        return names;
    }
    // The value the grid shows in row Index.
    QString GridValue(int Index) const { return ::GridValue(FPage->ListView(), Index); }

    // The window is held in std::optional so that SetUp can build it and TearDown can destroy it
    // at a chosen point.
    std::optional<TPageWindow> FWindow;
    TFrameSerifCharaList* FPage = nullptr;
    TSerifCharaList FCharas;
    int FChanges = 0;
};

TEST_F(SerifCastPage, ShowsTheCastAndTheFirstEntryInTheGrid)
{
    EXPECT_EQ(RowNames(), (QStringList{u"春野"_s, u"夏木"_s, u"秋山"_s}));
    // After ShowList the first entry is the selected one.
    EXPECT_EQ(FPage->ListBox()->ItemIndex(), 0);
    EXPECT_EQ(FPage->ListBox()->ItemHeight(), 24);
    TListViewRTTI* grid = FPage->ListView();
    EXPECT_EQ(GridCaptions(grid), (QStringList{u"名称"_s, u"キーワード"_s, u"感情"_s, u"セリフレイヤー"_s,
                                               u"音声レイヤー"_s, u"音量"_s, u"位置"_s, u"背景色"_s, u"文字色"_s}));
    EXPECT_EQ(grid->ColumnWidth(0), 100);
    EXPECT_EQ(grid->ItemHeight(), 24);
    // Grid row 0 holds the name of the selected speaker.
    EXPECT_EQ(GridValue(0), u"春野"_s);

    struct Row
    {
        const char* name;
        const char* hint;
        TColor colour;
        int editor;
    };
    const Row rows[] = {
        {"Name", "配役の名称としてわかりやすくする", RGBColor(166, 202, 240), 2},
        {"Keyword", "受け取るときの検索ワード", RGBColor(166, 202, 240), 2},
        {"Emotion", "受け取るときの感情ワード（未使用）", RGBColor(166, 202, 240), 2},
        {"LayerSerif", "セリフテキストの送信先レイヤー", RGBColor(192, 220, 192), 6},
        {"LayerWave", "セリフ音声の送信先レイヤー", RGBColor(192, 220, 192), 6},
        {"Volume", "セリフの音量", RGBColor(192, 220, 192), 2},
        {"Pan", "セリフの発生位置", RGBColor(192, 220, 192), 2},
        {"ColorBack", "このアプリでの表示色", RGBColor(255, 192, 203), 8},
        {"ColorFont", "このアプリでの表示色（未使用）", RGBColor(255, 192, 203), 8},
    };
    // Each of the nine grid rows is checked in the order of the captions above: its property name,
    // hint, background colour and editor kind.
    for (int i = 0; i < int(std::size(rows)); ++i) {
        TListViewRowItem* row = grid->GetRowSetting(1, i);
        EXPECT_EQ(row->PName(), QString::fromLatin1(rows[i].name));
        EXPECT_EQ(row->Hint(), QString::fromUtf8(rows[i].hint)) << rows[i].name;
        EXPECT_EQ(row->ColorBack(), rows[i].colour) << rows[i].name;
        EXPECT_EQ(row->EditType(), rows[i].editor) << rows[i].name;
    }
    // Both layer lists count from 1 in their texts and from 0 in their values.
    for (int i : {3, 4}) {
        // Rows 3 and 4 are the two layer rows. Each offers 100 choices, so choosing the text "レイヤー
        // 3" stores the value 2.
        const TStringObjectList& choices = grid->GetRowSetting(1, i)->Strings();
        ASSERT_EQ(choices.Count(), 100);
        EXPECT_EQ(choices.Strings(0), u"レイヤー 1"_s);
        EXPECT_EQ(choices.Objects(0), 0);
        EXPECT_EQ(choices.Strings(99), u"レイヤー 100"_s);
        EXPECT_EQ(choices.Objects(99), 99);
    }

    // A click shows that entry.
    ClickRow(FPage->ListBox(), 2);
    // Clicking row 2 shows the third speaker.
    EXPECT_EQ(GridValue(0), u"秋山"_s);
    // Selecting a row is no change, so nothing is reported or saved.
    EXPECT_EQ(FChanges, 0);

    // An empty cast clears the grid.
    TSerifCharaList empty;
    // A local empty list leaves zero rows in both the list box and the grid.
    FPage->ShowList(&empty);
    EXPECT_EQ(FPage->ListBox()->Count(), 0);
    EXPECT_EQ(grid->Items()->Count(), 0);
}

TEST_F(SerifCastPage, AGridEditSavesTheCastAndReportsIt)
{
    // The second speaker is selected, so the edits below land on entry 1.
    ClickRow(FPage->ListBox(), 1);
    // Choosing the third layer text stores 2, since the values count from 0.
    ChooseInGridRow(FPage->ListView(), 3, u"レイヤー 3"_s);
    EXPECT_EQ(FCharas.Items(1)->FLayerSerif, 2);
    EXPECT_EQ(FChanges, 1);
    // Reading the file back shows that the report saved the edit.
    TSerifCharaList saved;
    saved.SetFilename(FCharas.Filename());
    saved.LoadFromFile();
    ASSERT_EQ(saved.Count(), 3);
    EXPECT_EQ(saved.Items(1)->FLayerSerif, 2);

    ChooseInGridRow(FPage->ListView(), 4, u"レイヤー 1"_s);
    EXPECT_EQ(FCharas.Items(1)->FLayerWave, 0);
    TypeIntoGridRow(FPage->ListView(), 0, u"冬木"_s);
    EXPECT_EQ(FCharas.Items(1)->FName, u"冬木"_s);
    // Three edits give three reports: the two layer choices and the typed name.
    EXPECT_EQ(FChanges, 3);
    EXPECT_EQ(SavedNames(), (QStringList{u"春野"_s, u"冬木"_s, u"秋山"_s}));
}

TEST_F(SerifCastPage, DeleteAsksThenSelectsTheEntryAbove)
{
    struct Case
    {
        const char* name;
        int row;
        int answer;
        QStringList left;
        int selected;
        QString shown; // the grid's name, empty for a cleared grid
        int changes;
    };
    // A deletion normally selects the row above the removed one. Removing the first entry leaves
    // nothing above it, so the selection becomes -1 and the grid clears. Cancelling with Escape
    // keeps all three entries, keeps row 0 selected and reports nothing.
    const Case cases[] = {
        {"first, OK", 0, Qt::Key_Return, {u"夏木"_s, u"秋山"_s}, -1, QString(), 1},
        {"middle, OK", 1, Qt::Key_Return, {u"春野"_s, u"秋山"_s}, 0, u"春野"_s, 1},
        {"last, OK", 2, Qt::Key_Return, {u"春野"_s, u"夏木"_s}, 1, u"夏木"_s, 1},
        {"first, cancel", 0, Qt::Key_Escape, {u"春野"_s, u"夏木"_s, u"秋山"_s}, 0, u"春野"_s, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the cast and shows it again, so no case sees another's deletion.
        FCharas.Clear();
        for (const char* name : {"春野", "夏木", "秋山"})
            FCharas.AddChara(QString::fromUtf8(name));
        FPage->ShowList(&FCharas);
        ClickRow(FPage->ListBox(), c.row);
        // The counter is reset and the file removed after the click, so only the deletion's own
        // reports and save are counted.
        FChanges = 0;
        QFile::remove(FCharas.Filename());
        // TModalAnswer answers the confirmation with the given key, and Shown counts how often the
        // confirmation appeared.
        TModalAnswer answer(c.answer);
        QTest::mouseClick(FPage->tbDelete, Qt::LeftButton);
        EXPECT_EQ(answer.Shown(), 1);
        EXPECT_EQ(Names(), c.left);
        EXPECT_EQ(RowNames(), c.left);
        EXPECT_EQ(FPage->ListBox()->ItemIndex(), c.selected);
        if (c.shown.isEmpty())
            EXPECT_EQ(FPage->ListView()->Items()->Count(), 0);
        else
            EXPECT_EQ(GridValue(0), c.shown);
        EXPECT_EQ(FChanges, c.changes) << "one report, so one save, per deletion";
        // When nothing was reported the file stays removed, so only the cases with a change read
        // it back.
        if (c.changes > 0) {
            EXPECT_EQ(SavedNames(), c.left);
        }
    }
    // The confirmation text is checked once, after all the cases have run.
    EXPECT_EQ(FPage->Dialog()->PanelCaption()->text(), u"削除しますか？"_s);
}

TEST_F(SerifCastPage, DeleteWithoutSelectionChangesNothing)
{
    // No row is selected. The Return answer would confirm a dialog if one appeared, yet the cast
    // must keep all three entries.
    FPage->ListBox()->SetItemIndex(-1);
    TModalAnswer answer(Qt::Key_Return);
    FPage->ItemDelete();
    EXPECT_EQ(Names().size(), 3);
    EXPECT_EQ(FChanges, 0);
}

TEST_F(SerifCastPage, UpAndDownReportEachMoveOnce)
{
    TListBox* list = FPage->ListBox();
    // The second row is moved up to become the first.
    ClickRow(list, 1);
    QTest::mouseClick(FPage->tbUp, Qt::LeftButton);
    EXPECT_EQ(Names(), (QStringList{u"夏木"_s, u"春野"_s, u"秋山"_s}));
    EXPECT_EQ(RowNames(), Names());
    EXPECT_EQ(SavedNames(), Names());
    // The selection follows the moved entry to row 0.
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(FChanges, 1);

    // Nothing above the first.
    QFile::remove(FCharas.Filename());
    // The selected entry is now first, so ItemUp must not save. The removed file staying absent
    // proves it.
    FPage->ItemUp();
    EXPECT_FALSE(QFile::exists(FCharas.Filename()));

    // The keys go through the page's shortcuts (Qt's own Ctrl+Down would only
    // move the selection).
    list->setFocus();
    // Two Ctrl+Down presses move the entry at row 0 to row 1 and then to row 2, the last. Each
    // move is one report, which takes FChanges from 1 to 3.
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Names(), (QStringList{u"春野"_s, u"秋山"_s, u"夏木"_s}));
    EXPECT_EQ(SavedNames(), Names());
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(FChanges, 3);

    // Nothing below the last.
    QFile::remove(FCharas.Filename());
    // At the last row the Down button neither saves nor reports.
    QTest::mouseClick(FPage->tbDown, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(FCharas.Filename()));
    EXPECT_EQ(FChanges, 3);

    // Delete goes through the shortcuts as well.
    TModalAnswer answer(Qt::Key_Return);
    // The Delete key on the list asks once and removes the selected last entry.
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(answer.Shown(), 1);
    EXPECT_EQ(Names(), (QStringList{u"春野"_s, u"秋山"_s}));
}

TEST_F(SerifCastPage, CopyInsertsTheEntryNamedWithCopyAfterIt)
{
    // The source gets non-default values so the copy can be shown to take them over.
    FCharas.Items(0)->FLayerSerif = 4;
    FCharas.Items(0)->FColorBack = 0x123456;
    ClickRow(FPage->ListBox(), 0);
    // The copy is inserted right after its source.
    FPage->ItemCopy();
    EXPECT_EQ(Names(), (QStringList{u"春野"_s, u"春野コピー"_s, u"夏木"_s, u"秋山"_s}));
    EXPECT_EQ(RowNames(), Names());
    EXPECT_EQ(FCharas.Items(1)->FLayerSerif, 4);
    EXPECT_EQ(FCharas.Items(1)->FColorBack, 0x123456);
    // The copy's name gets the suffix, but its keyword stays the source's name.
    EXPECT_EQ(FCharas.Items(1)->FKeyword, u"春野"_s);
    // The selection and the grid move to the copy, and the copy makes one report.
    EXPECT_EQ(FPage->ListBox()->ItemIndex(), 1);
    EXPECT_EQ(GridValue(0), u"春野コピー"_s);
    EXPECT_EQ(FChanges, 1);
}

TEST_F(SerifCastPage, RowsAreDrawnInTheSpeakersColours)
{
    TListBox* list = FPage->ListBox();
    // Rows 1 and 2 get a dark and a light background, so both text colours are tested.
    FCharas.Items(1)->FColorBack = platform::clNavy;
    FCharas.Items(2)->FColorBack = RGBColor(255, 192, 203);
    list->SetItemIndex(0);
    // Focus is removed and events are processed so that the grab shows the repainted unfocused
    // drawing of the selected row.
    list->clearFocus();
    QApplication::processEvents();
    QImage image = list->viewport()->grab().toImage();
    auto at = [&](int x, int y) { return QColor(image.pixel(x, y)); };

    // Unselected rows: their own colour.
    EXPECT_EQ(RowColour(list, 1), 0x000080u);
    EXPECT_EQ(RowColour(list, 2), 0xFFC0CBu);

    // The selected row: dark grey inside a white and a black frame.
    const QRect r = list->ItemRect(0);
    const int y = r.center().y();
    EXPECT_EQ(at(r.left(), y), QColor(Qt::white));
    EXPECT_EQ(at(r.left() + 1, y), QColor(Qt::white));
    EXPECT_EQ(at(r.left() + 2, y), QColor(Qt::black));
    EXPECT_EQ(at(r.right() - 2, y), QColor(Qt::black));
    EXPECT_EQ(at(r.right(), y), QColor(Qt::white));
    EXPECT_EQ(at(r.right() - 6, y), QColor(85, 85, 85));
    EXPECT_EQ(at(r.center().x(), r.top()), QColor(Qt::white));
    EXPECT_EQ(at(r.center().x(), r.top() + 2), QColor(Qt::black));
    // The marker is white ink left of the name.
    int marker = 0;
    // This scans the band from 3 to 21 pixels in from the left, inside the frame, counting pure
    // white pixels.
    for (int x = r.left() + 3; x < r.left() + 22; ++x)
        for (int yy = r.top() + 3; yy < r.bottom() - 2; ++yy)
            marker += at(x, yy) == QColor(Qt::white);
    EXPECT_GT(marker, 0);

    // Navy: the name is written in white; pink: in black. Glyph edges are
    // smoothed, so ink is told by being near white or near black.
    auto inkOf = [&](int row, bool light) {
        const QRect rr = list->ItemRect(row);
        int n = 0;
        // The scan starts 24 pixels in, to the right of the marker band, so that only the name is
        // counted.
        for (int x = rr.left() + 24; x < rr.right() - 3; ++x)
            for (int yy = rr.top() + 1; yy < rr.bottom(); ++yy) {
                const QColor c = at(x, yy);
                // A pixel counts as near white when all three channels are above 230, and as near
                // black when all three are below 60.
                n += light ? qMin(c.red(), qMin(c.green(), c.blue())) > 230
                           : qMax(c.red(), qMax(c.green(), c.blue())) < 60;
            }
        return n;
    };
    EXPECT_GT(inkOf(1, true), 0);
    EXPECT_GT(inkOf(2, false), 0);
    // The pink row has no near-white ink, so its name is drawn in black only.
    EXPECT_EQ(inkOf(2, true), 0);

    // Under the mouse: light grey.
    // The move is sent with no button held: Qt may still count a button
    // pressed by an earlier test, and a move with a button held selects the
    // row under it.
    const QPoint hover = RowCenter(list, 2);
    // Qt::NoButton is passed both as the button and as the held buttons.
    QMouseEvent move(QEvent::MouseMove, QPointF(hover), QPointF(list->viewport()->mapToGlobal(hover)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    QApplication::processEvents();
    // HotIndex follows the row under the mouse.
    EXPECT_EQ(FPage->ListBox()->HotIndex(), 2);
    EXPECT_EQ(RowColour(list, 2), 0xEEEEEEu);
}
