// The explorer's file pane: one view per folder and style, the folder index,
// the settings grid of the selected row and the tool-bar commands.
#include "explorer/ExplorerListViewPicture.h"
#include "explorer/FrameExplorerListView.h"
#include "ExplorerFixtures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using explorer_test::MakeFolder;

namespace {

// Each test gets a newly shown list-view frame on top of the alias-manager fixture.
class FrameExplorerListViewTest : public AliasManagerTest
{
protected:
    void SetUp() override
    {
        AliasManagerTest::SetUp();
        FFrame = std::make_unique<TFrameExplorerListView>();
        FFrame->show();
    }
    void TearDown() override
    {
        FFrame.reset();
        AliasManagerTest::TearDown();
    }

public:
    // Shows a folder below the home (made with the given empty files) in a
    // style.
    void Show(const QString& Name, int Style, const QStringList& Files = {})
    {
        // The folder is created below the home with the named empty files. Its path goes into the
        // one FHist that every Show reuses.
        FHist.FFolderName = MakeFolder(*this, Name, Files);
        FHist.FStyle = Style;
        // Only the folder and style of FHist change between calls, and that is what the frame
        // reacts to.
        FFrame->ShowList(&FHist);
    }
    QStringList GridCaptions() const
    {
        QStringList c;
        // The grid of settings for the selected row in the current view.
        TListViewRTTI* g = FFrame->ListViewConfig();
        // Each shown row names its property; the row setting holds its caption.
        for (int i = 0; i < g->Items()->Count(); ++i)
            c << g->GetRTTINames(g->Items()->Item(i)->Caption())->Caption();
        return c;
    }
    QString ListFile() const
    {
        // The folder index keys folders with a trailing slash, so "…/S" is looked up as "…/S/". An
        // empty string comes back when the folder is not indexed.
        const int i = FFrame->Folders()->IndexOfFolderName(FHist.FFolderName + u'/');
        // The index entry's FFileName is turned into a full path by ExplorerListFilePath.
        return i < 0 ? QString() : ExplorerListFilePath(FFrame->Folders()->Folders(i)->FFileName);
    }

    std::unique_ptr<TFrameExplorerListView> FFrame;
    TExplorerHistItem FHist;
};

} // namespace

TEST_F(FrameExplorerListViewTest, LayoutAndToolBar)
{
    // The way to the parent folder, a separator, then the row and view
    // commands.
    EXPECT_EQ(FFrame->ToolBar1->ButtonCount(), 8);
    EXPECT_EQ(FFrame->ToolBar1->Buttons(0), FFrame->tbParent);
    EXPECT_EQ(FFrame->tbParent->Caption(), u"親へ"_s);
    EXPECT_EQ(FFrame->ToolBar1->Buttons(1)->Style(), TToolButtonStyle::tbsSeparator);
    EXPECT_EQ(FFrame->ToolBar1->Buttons(2), FFrame->tbUp);
    EXPECT_EQ(FFrame->tbUp->Caption(), u"上へ"_s);
    EXPECT_EQ(FFrame->tbUp->Hint(), u"上へ移動"_s);
    EXPECT_EQ(FFrame->tbDown->Hint(), u"下へ移動"_s);
    EXPECT_EQ(FFrame->tbZoomIn->Caption(), u"拡大"_s);
    EXPECT_EQ(FFrame->tbZoomOut->Caption(), u"縮小"_s);
    EXPECT_EQ(FFrame->tbPaste->Caption(), u"貼付"_s);
    EXPECT_EQ(FFrame->tbPaste->Hint(), u"クリップボードから貼り付け"_s);
    EXPECT_EQ(FFrame->ToolBar1->ButtonWidth(), 39);
    EXPECT_EQ(FFrame->ToolBar1->ButtonHeight(), 54);
    EXPECT_EQ(FFrame->Splitter1->handleWidth(), 5);
    // With no view shown yet, the settings panel starts hidden.
    EXPECT_TRUE(FFrame->PanelConfig->isHidden());
    // No view yet: the commands do nothing.
    FFrame->tbUpClick();
    FFrame->tbZoomInClick();
    FFrame->tbPasteClick();
    // The commands do not create a view.
    EXPECT_EQ(FFrame->Explorer(), nullptr);
}

TEST_F(FrameExplorerListViewTest, GridRowsPerStyle)
{
    // editors pairs a property name with the EditType its grid row must have.
    struct Case { int style; const char* view; QStringList captions; QList<QPair<QString, int>> editors; };
    const Case cases[] = {
        {2, "TExplorerListViewSound",
         {u"音量"_s, u"位置"_s, u"早さ"_s, u"ループ"_s, u"トラック"_s, u"フェード種類"_s, u"フェードイン(秒)"_s,
          u"フェードアウト(秒)"_s},
         {{u"FileName"_s, 0}, {u"Name"_s, 0}, {u"Volume"_s, 2}, {u"PlayLoop"_s, 3}, {u"FadeMode"_s, 5}}},
        {1, "TExplorerListViewPicture",
         {u"X"_s, u"Y"_s, u"Z"_s, u"中心X"_s, u"中心Y"_s, u"中心Z"_s, u"X軸回転"_s, u"Y軸回転"_s, u"Z軸回転"_s,
          u"拡大率"_s, u"縦横比"_s, u"透明度"_s, u"合成モード"_s},
         {{u"Group"_s, 0}, {u"BlendMode"_s, 2}}},
        {3, "TExplorerListViewAlias", {u"テキスト"_s}, {{u"Name"_s, 0}, {u"Text"_s, 2}}},
        {0, "TExplorerListViewNormal", {}, {}},
        {7, "TExplorerListViewNormal", {}, {}},
    };
    // Each case gets its own folder, G0 and onwards, so every case is a change of folder. The same
    // f.wav goes into each.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        Show(u"G%1"_s.arg(n++), c.style, {u"f.wav"_s});
        // The view class follows the style. Style 7 falls back to the normal view, just as 0 does.
        EXPECT_STREQ(FFrame->Explorer()->metaObject()->className(), c.view);
        EXPECT_EQ(GridCaptions(), c.captions);
        for (const auto& e : c.editors)
            EXPECT_EQ(FFrame->ListViewConfig()->GetRTTINames(e.first)->EditType(), e.second) << e.first.toStdString();
        // The panel is hidden exactly when the style has no grid rows.
        EXPECT_EQ(FFrame->PanelConfig->isHidden(), c.captions.isEmpty());
        // Zooming is offered only for style 1.
        EXPECT_EQ(FFrame->tbZoomIn->isEnabled(), c.style == 1);
        EXPECT_EQ(FFrame->tbZoomOut->isEnabled(), c.style == 1);
    }
}

TEST_F(FrameExplorerListViewTest, SameFolderAndStyleKeepTheViewAndAnEmptyFolderHidesTheGrid)
{
    Show(u"K"_s, 2, {u"a.wav"_s, u"b.wav"_s});
    // QPointer turns null once the view is deleted, which the folder change below relies on.
    QPointer<TExplorerListViewBase> view = FFrame->Explorer();
    view->SelectClear();
    view->Items()->Item(1)->SetSelected(true);
    // Showing the same folder and style again keeps the view object and its selection on row 1.
    Show(u"K"_s, 2);
    EXPECT_EQ(FFrame->Explorer(), view);
    EXPECT_EQ(view->ItemIndex(), 1);

    Show(u"Empty"_s, 2);
    // A different folder replaces the view, and the old one is deleted.
    EXPECT_TRUE(view.isNull());
    EXPECT_TRUE(FFrame->PanelConfig->isHidden());
    // The sound rows are ready for a file that arrives later.
    EXPECT_EQ(FFrame->ListViewConfig()->GetRTTINames(u"Volume"_s)->Caption(), u"音量"_s);
    EXPECT_EQ(FFrame->ListViewConfig()->GetRTTINames(u"FadeMode"_s)->Strings().Count(), 4);

    // A file that arrives later: a click on its row shows the grid with it.
    auto* sound = static_cast<TExplorerListViewSound*>(FFrame->Explorer());
    // The watcher is stopped so the only addition the view sees is the one injected next.
    sound->Watch()->Stop();
    sound->WatchFileAdd({HomePath(u"Empty/new.wav"_s)});
    TExplorerFileItem* clicked = nullptr;
    FFrame->OnListClick = [&](QObject*, TExplorerFileItem* Item) { clicked = Item; };
    // Pending events are handled so the added file becomes a row before the click.
    QApplication::processEvents();
    QTest::mouseClick(sound->viewport(), Qt::LeftButton, {}, sound->ItemRect(0).center());
    // The click reports the file item behind row 0 and brings the grid back.
    EXPECT_EQ(clicked, sound->Files(0));
    EXPECT_FALSE(FFrame->PanelConfig->isHidden());
    EXPECT_EQ(GridCaptions().value(0), u"音量"_s);
}

TEST_F(FrameExplorerListViewTest, StyleChangesReuseTheListFile)
{
    Show(u"S"_s, 0, {u"a.wav"_s});
    // Showing a folder writes its list file, which is found through the index.
    const QString listFile = ListFile();
    ASSERT_TRUE(QFile::exists(listFile));
    Show(u"S"_s, 2);
    // GetFileItem(2, 0) is the style 2 item for row 0.
    auto* row = static_cast<TExplorerFileSoundItem*>(FFrame->GetFileItem(2, 0));
    EXPECT_EQ(row->FVolume, 100); // the sound defaults over the normal rows
    // Changing the style keeps the same list file path.
    EXPECT_EQ(ListFile(), listFile);

    // An edit in the grid is saved at once and reported.
    int changes = 0;
    FFrame->OnDataChange = [&](QObject* Sender) {
        EXPECT_EQ(Sender, FFrame.get());
        ++changes;
    };
    row->FVolume = 55;
    // The grid's change event is called directly, as an edit in the grid would call it.
    FFrame->ListViewConfig()->OnDataChange(FFrame->ListViewConfig());
    EXPECT_EQ(changes, 1);
    // The new volume is already in the file, so the save happens as part of the change.
    EXPECT_TRUE(QString::fromUtf8(ReadFile(listFile)).contains(u"Volume=55"_s));

    // Through the normal style the sound values are lost.
    Show(u"S"_s, 0);
    Show(u"S"_s, 2);
    // After going through style 0 and back to 2, the volume is back at its default of 100.
    EXPECT_EQ(static_cast<TExplorerFileSoundItem*>(FFrame->GetFileItem(2, 0))->FVolume, 100);
}

TEST_F(FrameExplorerListViewTest, PictureViewsOpenAtTheRememberedZoomAndReportChanges)
{
    QList<QPair<QObject*, int>> zooms;
    FFrame->OnZoomChange = [&](QObject* Sender, int ZoomIndex) { zooms << qMakePair(Sender, ZoomIndex); };
    // The remembered zoom step, applied to each picture view the frame creates.
    FFrame->SetPictureZoomIndex(4);
    Show(u"Z"_s, 1, {u"p.png"_s});
    auto* view = static_cast<TExplorerListViewPicture*>(FFrame->Explorer());
    EXPECT_EQ(view->ZoomIndex(), 4);
    // Zooming in one step takes the view from 4 to 5.
    FFrame->tbZoomInClick();
    EXPECT_EQ(view->ZoomIndex(), 5);
    // Both the opening step 4 and the new step 5 are reported, and the frame is the sender of
    // each.
    EXPECT_EQ(zooms, (QList<QPair<QObject*, int>>{{FFrame.get(), 4}, {FFrame.get(), 5}}));
    // The frame's own step is not changed by the view's.
    Show(u"Z2"_s, 1);
    // A new picture view opens at the frame's step 4 again, not at the 5 the last view reached.
    EXPECT_EQ(static_cast<TExplorerListViewPicture*>(FFrame->Explorer())->ZoomIndex(), 4);
}

TEST_F(FrameExplorerListViewTest, DeleteHistItemForgetsTheListFileAndTheIndexEntry)
{
    Show(u"D"_s, 0, {u"a"_s});
    const QString listFile = ListFile();
    ASSERT_TRUE(QFile::exists(listFile));
    // A folder that is not indexed leaves the list file alone.
    FFrame->DeleteHistItem(HomePath(u"other"_s));
    EXPECT_TRUE(QFile::exists(listFile));
    FFrame->DeleteHistItem(HomePath(u"D"_s));
    EXPECT_FALSE(QFile::exists(listFile));
    // The index is reloaded from its file, which shows the entry's removal was saved.
    TExplorerFolderList index;
    index.SetFilename(FFrame->Folders()->Filename());
    index.LoadFromFile();
    EXPECT_EQ(index.IndexOfFolderName(HomePath(u"D/"_s)), -1);
}
