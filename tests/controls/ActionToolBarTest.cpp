/*
 * Tests the action tool bar frame and the table of tool bar commands. Each command kind has its
 * own caption, hint, picture index and picture. Buttons and separators are appended left to right,
 * and each click runs its own procedure. Throwing click handlers are caught and logged, and Clear
 * starts the bar over. A procedure may even rebuild the bar from its own button. The fixture shows
 * a fresh frame before each test and records what each procedure ran in FRuns, so click order can
 * be compared as one list.
 */
#include "controls/FrameToolBarAction.h"
#include "controls/PopupMenuBuilder.h"
#include "support/DebugCapture.h"
#include "support/QtPrinters.h"
#include "support/TestWindow.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Each test gets a new frame that is already shown, so the button positions and mouse clicks below
// act on laid-out widgets.
class ActionToolBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FFrame = std::make_unique<TFrameToolBarAction>();
        // The x positions read by Row and the QTest clicks depend on the frame being shown; the
        // test stops here if it is not.
        ASSERT_TRUE(ShowAndWait(FFrame.get()));
    }

    // Index counts separators as well as command buttons, so after Add, AddSeparator, Add the
    // separator is Button(1).
    TToolButton* Button(int Index) const { return FFrame->ActionToolBar->Buttons(Index); }

    // Captions of the bar from left to right, "|" for a separator.
    QStringList Row() const
    {
        QStringList out;
        // Starts at -1 so that a first button at x 0 passes the strictly-greater check; each later
        // button must lie right of the one before, which makes list order match screen order.
        int left = -1;
        for (int i = 0; i < FFrame->ActionToolBar->ButtonCount(); ++i) {
            TToolButton* b = Button(i);
            EXPECT_GT(b->x(), left) << "button " << i << " is not right of the one before";
            left = b->x();
            out << (b->Style() == TToolButtonStyle::tbsSeparator ? QStringLiteral("|") : b->Caption());
        }
        return out;
    }

    // Owned here, so each test's frame is destroyed with the fixture.
    std::unique_ptr<TFrameToolBarAction> FFrame;
    // Filled by the test procedures in the order they ran, so a comparison checks both which
    // procedures ran and their order.
    QStringList FRuns;
};

TEST(ToolBarActionDef, TableOfTheActions)
{
    // Captions and hints are UTF-16 literals, turned into QString with fromUtf16 for the
    // comparison.
    struct Case { TToolBarActionKind kind; const char16_t* caption; const char16_t* hint; };
    const Case cases[] = {
        {TToolBarActionKind::taUp, u"上へ", u"選択した要素を上へ移動"},
        {TToolBarActionKind::taDown, u"下へ", u"選択した要素を下へ移動"},
        {TToolBarActionKind::taReverse, u"逆順", u"逆順に並び替える"},
        {TToolBarActionKind::taAdd, u"追加", u"要素を追加"},
        {TToolBarActionKind::taCopy, u"複製", u"要素をコピーして追加"},
        {TToolBarActionKind::taDelete, u"削除", u"要素を削除"},
        {TToolBarActionKind::taOpen, u"開く", u"ファイルを開く"},
        {TToolBarActionKind::taMusic, u"音楽", u"音楽データを再読込"},
        {TToolBarActionKind::taRefresh, u"更新", u"画面を更新し再読込"},
        {TToolBarActionKind::taFace, u"表情", u"表情を再取得"},
        {TToolBarActionKind::taRead, u"読込", u"AviUtl2から読み込み"},
        {TToolBarActionKind::taWrite, u"書込", u"AviUtl2へ書き込み"},
        {TToolBarActionKind::taRename, u"改名", u"名前を変更"},
        {TToolBarActionKind::taSend, u"送信", u"選択中の要素をAviUtl2へ送る"},
        {TToolBarActionKind::taSendAll, u"全送", u"全ての要素をAviUtl2へ送る"},
        {TToolBarActionKind::taZoomIn, u"拡大", u"大きく表示"},
        {TToolBarActionKind::taZoomOut, u"縮小", u"小さく表示"},
        {TToolBarActionKind::taPaste, u"貼付", u"クリップボードから貼り付け"},
        {TToolBarActionKind::taParent, u"親へ", u"ひとつ上のフォルダを開く"},
        {TToolBarActionKind::taPicture, u"画像", u"画像として扱う"},
    };
    // The table must cover every kind, listed in enum order: row i is checked to have enum value i
    // and picture index i.
    ASSERT_EQ(std::size(cases), std::size_t(ToolBarActionKindCount));
    for (int i = 0; i < ToolBarActionKindCount; ++i) {
        const TToolBarActionDef& def = ToolBarActionDef(cases[i].kind);
        EXPECT_EQ(int(cases[i].kind), i);
        EXPECT_EQ(def.Caption, QString::fromUtf16(cases[i].caption));
        EXPECT_EQ(def.Hint, QString::fromUtf16(cases[i].hint));
        EXPECT_EQ(def.ImageIndex, i);
    }
}

TEST_F(ActionToolBarTest, DesignedParts)
{
    // One 32 x 32 picture per command kind, with alpha.
    EXPECT_EQ(FFrame->imgList->Count(), ToolBarActionKindCount);
    EXPECT_EQ(FFrame->imgList->Width(), 32);
    EXPECT_EQ(FFrame->imgList->Height(), 32);
    EXPECT_TRUE(FFrame->imgList->Image(0).hasAlphaChannel());
    EXPECT_EQ(FFrame->ActionToolBar->ButtonHeight(), 54);
    EXPECT_EQ(FFrame->ActionToolBar->ButtonWidth(), 39);
    EXPECT_TRUE(FFrame->ActionToolBar->ShowCaptions());
    EXPECT_EQ(FFrame->ActionToolBar->Images(), FFrame->imgList);
    // A fresh frame has no actions and a total width of 0.
    EXPECT_EQ(FFrame->Count(), 0);
    EXPECT_EQ(FFrame->TotalWidth(), 0);
}

TEST_F(ActionToolBarTest, ButtonsInOrderWithSeparatorAndEachRunsItsOwnProcedure)
{
    FFrame->Add(TToolBarActionKind::taDelete, [this] { FRuns << QStringLiteral("delete"); });
    // The separator's width is given here as 8 pixels and is checked below.
    TToolButton* sep = FFrame->AddSeparator(8);
    FFrame->Add(TToolBarActionKind::taAdd, [this] { FRuns << QStringLiteral("add"); });
    // The same kind added twice gives two buttons, each keeping its own procedure.
    FFrame->Add(TToolBarActionKind::taAdd, [this] { FRuns << QStringLiteral("add again"); });

    EXPECT_EQ(Row(), (QStringList{QStringLiteral("削除"), QStringLiteral("|"), QStringLiteral("追加"),
                                  QStringLiteral("追加")}));
    // Count is 3 while the bar holds 4 buttons: the separator is not counted.
    EXPECT_EQ(FFrame->Count(), 3);
    ASSERT_NE(sep, nullptr);
    EXPECT_EQ(sep, Button(1));
    EXPECT_EQ(sep->width(), 8);
    EXPECT_EQ(Button(0)->Hint(), QStringLiteral("要素を削除"));
    EXPECT_EQ(Button(0)->toolTip(), QStringLiteral("要素を削除"));
    // taAdd has enum value 3, so its button shows picture 3.
    EXPECT_EQ(Button(2)->ImageIndex(), 3);
    EXPECT_FALSE(Button(2)->icon().isNull());
    EXPECT_EQ(Button(2)->height(), 54);
    // The width is at least the bar's ButtonWidth of 39; a caption may make it wider.
    EXPECT_GE(Button(2)->width(), 39);
    int sum = 0;
    for (int i = 0; i < FFrame->ActionToolBar->ButtonCount(); ++i)
        sum += Button(i)->width();
    // TotalWidth is the sum of every button's width, the 8-pixel separator included.
    EXPECT_EQ(FFrame->TotalWidth(), sum);
    EXPECT_EQ(FFrame->height(), 54);

    QTest::mouseClick(Button(2), Qt::LeftButton);
    QTest::mouseClick(Button(3), Qt::LeftButton);
    QTest::mouseClick(Button(0), Qt::LeftButton);
    // Clicking the separator runs nothing, so FRuns ends with three entries.
    QTest::mouseClick(sep, Qt::LeftButton);
    EXPECT_EQ(FRuns, (QStringList{QStringLiteral("add"), QStringLiteral("add again"), QStringLiteral("delete")}));
}

// Clicks arrive through Qt's signals: a handler that throws is reported to
// the debugger output and the click ends there, the button, menu item and
// bar going on working.
TEST_F(ActionToolBarTest, ThrowingClickHandlersAreCaughtAndLogged)
{
    TDebugOutputCapture debug;
    FFrame->Add(TToolBarActionKind::taDelete, [] { throw std::runtime_error("disk full"); });
    FFrame->Add(TToolBarActionKind::taAdd, [this] { FRuns << QStringLiteral("add"); });
    QTest::mouseClick(Button(0), Qt::LeftButton);
    // The first handler threw, yet this second click still runs and the error yields one line,
    // prefixed "tool bar action: " with the exception's message.
    QTest::mouseClick(Button(1), Qt::LeftButton);
    EXPECT_EQ(FRuns, QStringList{QStringLiteral("add")});
    EXPECT_EQ(debug.Lines, QStringList{QStringLiteral("tool bar action: disk full")});

    debug.Lines.clear();
    TToolButton button;
    // A thrown value that is not a std::exception is logged as "unknown exception".
    button.OnClick = [](QObject*) { throw 42; };
    button.click();
    EXPECT_EQ(debug.Lines, QStringList{QStringLiteral("tool button click: unknown exception")});

    debug.Lines.clear();
    TMenuItem item(nullptr);
    int runs = 0;
    item.OnClick = [&runs](QObject*) {
        ++runs;
        throw std::logic_error("no such file");
    };
    item.trigger();
    // A second trigger still reaches the handler, so the item keeps working after a throw; each
    // throw logs its own line.
    item.trigger();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(debug.Lines, (QStringList{QStringLiteral("menu item click: no such file"),
                                        QStringLiteral("menu item click: no such file")}));
}

TEST_F(ActionToolBarTest, EmptyProcedureAddsNothing)
{
    // A null procedure adds no button at all, not even an inert one.
    FFrame->Add(TToolBarActionKind::taUp, nullptr);
    EXPECT_EQ(FFrame->Count(), 0);
    EXPECT_EQ(FFrame->ActionToolBar->ButtonCount(), 0);
    FFrame->Add(TToolBarActionKind::taUp, [this] { FRuns << QStringLiteral("up"); });
    // The first button's Tag is 0.
    EXPECT_EQ(Button(0)->Tag(), 0);
    QTest::mouseClick(Button(0), Qt::LeftButton);
    EXPECT_EQ(FRuns, QStringList{QStringLiteral("up")});
}

TEST_F(ActionToolBarTest, ClearStartsAgainAtTheLeftEnd)
{
    FFrame->Add(TToolBarActionKind::taUp, [this] { FRuns << QStringLiteral("up"); });
    FFrame->AddSeparator(8);
    FFrame->Add(TToolBarActionKind::taDown, [this] { FRuns << QStringLiteral("down"); });
    FFrame->Clear();
    EXPECT_EQ(FFrame->Count(), 0);
    EXPECT_EQ(FFrame->TotalWidth(), 0);
    EXPECT_EQ(FFrame->ActionToolBar->ButtonCount(), 0);

    FFrame->Add(TToolBarActionKind::taWrite, [this] { FRuns << QStringLiteral("write"); });
    EXPECT_EQ(Row(), QStringList{QStringLiteral("書込")});
    // After Clear the next button starts again at x 0 with Tag 0, not after the removed buttons.
    EXPECT_EQ(Button(0)->x(), 0);
    EXPECT_EQ(Button(0)->Tag(), 0);
    QTest::mouseClick(Button(0), Qt::LeftButton);
    EXPECT_EQ(FRuns, QStringList{QStringLiteral("write")});
}

TEST_F(ActionToolBarTest, AProcedureMayRebuildTheBarFromItsOwnButton)
{
    // rebuild captures itself by reference so it can add itself again. Clicking it clears the bar,
    // including the button being clicked.
    std::function<void()> rebuild = [this, &rebuild] {
        FRuns << QStringLiteral("rebuild");
        FFrame->Clear();
        FFrame->Add(TToolBarActionKind::taRefresh, rebuild);
        FFrame->Add(TToolBarActionKind::taOpen, [this] { FRuns << QStringLiteral("open"); });
    };
    FFrame->Add(TToolBarActionKind::taRefresh, rebuild);
    QTest::mouseClick(Button(0), Qt::LeftButton);
    // Delivers pending deferred deletions before the bar is inspected and clicked again.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Row(), (QStringList{QStringLiteral("更新"), QStringLiteral("開く")}));
    QTest::mouseClick(Button(1), Qt::LeftButton);
    EXPECT_EQ(FRuns, (QStringList{QStringLiteral("rebuild"), QStringLiteral("open")}));
}

} // namespace

// A bar of its own gets its buttons appended in order; each shows the one
// picture of its command, put into a 32 x 32 list the bar owns when it had
// none, and runs its own click.
TEST(ToolBarAddButton, AppendsInOrderWithPictureHintAndClick)
{
    // A bare bar with no image list: the first command button gives it a 32 x 32 list of its own.
    TToolBar bar;
    QStringList runs;
    TToolButton* up = AddToolBarActionButton(&bar, TToolBarActionKind::taUp, QStringLiteral("上へ"),
                                             QStringLiteral("上へ移動"), [&] { runs << QStringLiteral("up"); });
    TToolButton* gap = bar.AddSeparator(8);
    // A plain button gets no picture (ImageIndex -1) and no click procedure, so clicking it adds
    // nothing to runs.
    TToolButton* plain = bar.AddButton(QStringLiteral("開く"));
    TToolButton* zoom = AddToolBarActionButton(&bar, TToolBarActionKind::taZoomIn, QStringLiteral("拡大"), QString(),
                                               [&] { runs << QStringLiteral("zoom"); });
    ASSERT_EQ(bar.ButtonCount(), 4);
    EXPECT_EQ(bar.Buttons(0), up);
    EXPECT_EQ(bar.Buttons(1), gap);
    EXPECT_EQ(bar.Buttons(2), plain);
    EXPECT_EQ(bar.Buttons(3), zoom);
    EXPECT_EQ(gap->Style(), TToolButtonStyle::tbsSeparator);
    EXPECT_EQ(gap->Width(), 8);
    EXPECT_TRUE(up->ShowHint());
    // An empty hint turns hint display off for that button.
    EXPECT_FALSE(zoom->ShowHint()) << "no hint, none shown";
    EXPECT_EQ(plain->ImageIndex(), -1);
    ASSERT_NE(bar.Images(), nullptr);
    EXPECT_EQ(bar.Images()->Width(), 32);
    EXPECT_EQ(bar.Images()->Image(up->ImageIndex()), ToolBarActionPicture(TToolBarActionKind::taUp));
    EXPECT_EQ(bar.Images()->Image(zoom->ImageIndex()), ToolBarActionPicture(TToolBarActionKind::taZoomIn));
    zoom->click();
    up->click();
    plain->click();
    // Runs follow click order, zoom before up, not the order the buttons were added.
    EXPECT_EQ(runs, (QStringList{QStringLiteral("zoom"), QStringLiteral("up")}));
}

// Every command has a picture of its own.
TEST(ToolBarActionDef, EveryKindHasItsOwnPicture)
{
    // Each picture is 32 x 32 and is compared with every earlier kind's picture, so all pairs are
    // checked once.
    for (int i = 0; i < ToolBarActionKindCount; ++i) {
        const QImage a = ToolBarActionPicture(TToolBarActionKind(i));
        EXPECT_EQ(a.size(), QSize(32, 32));
        for (int j = 0; j < i; ++j)
            EXPECT_NE(a, ToolBarActionPicture(TToolBarActionKind(j))) << i << " " << j;
    }
}
