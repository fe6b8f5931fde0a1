// The character thumbnail list and the character list frame: dropping
// files, shared per-character files, unreadable pictures, deleting, clicks
// and the tool bar.
#include "ThumbnailListFixture.h"
#include "character/CharaPSDList.h"
#include "character/FrameListViewChara.h"
#include "support/ModalAnswer.h"
#include "support/TestDialogRunner.h"

#include <QFileInfo>
#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using TCharaView = TOpenView<TCharaPSDListView>;

const QList<TLayerNode> Picture = {G(u"eyes"_s, {L(u"*open"_s), L(u"*shut"_s, false)}), L(u"body"_s)};

// Fixture for the thumbnail view and the list frame: it holds the character list they are shown
// on, at most one view and one frame at a time, and the names that the frame's click handler
// reports.
class CharaListFrameTest : public ThumbnailListTest
{
protected:
    void SetUp() override
    {
        ThumbnailListTest::SetUp();
        FCharas.SetFilename(GetAppFilePath(u"PSD"_s, u"PSDList.Ini"_s));
    }
    void TearDown() override
    {
        // The view and frame are released here, before the base fixture's teardown runs, not later
        // during member destruction.
        FView.reset();
        FFrame.reset();
        ThumbnailListTest::TearDown();
    }

    // Every picture is written with the same layer tree, so two files give equal thumbnails; the
    // mended file's test relies on this.
    QString Psd(const QString& Relative) { return WritePicture(Picture, Relative); }
    // The name is the file's base name, so "A.psd" lists as "A". The delete tests compare against
    // these names.
    TCharaItem* AddChara(const QString& FileName)
    {
        TCharaItem* c = FCharas.AddNew();
        c->SetFileName(FileName);
        c->SetName(c->BaseName());
        return c;
    }
    // A costume file for the base name, as the costume list writes it.
    static QString WriteCostumes(const QString& Base)
    {
        TCharaPSDList costumes;
        costumes.SetFileName(GetAppFilePath(u"Chara"_s, Base + u".Ini"_s));
        costumes.AddNew()->SetName(Base + u" 制服"_s);
        costumes.SaveToFile();
        return costumes.FileName();
    }
    QStringList ListedFiles() const
    {
        QStringList out;
        for (const TCharaItem* c : FCharas)
            out << c->FileName();
        return out;
    }
    // Loads the saved list into a fresh TCharaList, so comparing it with ListedFiles checks that
    // each change was written to disk.
    QStringList SavedFiles() const
    {
        TCharaList saved;
        saved.SetFilename(FCharas.Filename());
        saved.LoadFromFile();
        QStringList out;
        for (const TCharaItem* c : saved)
            out << c->FileName();
        return out;
    }
    // Builds a new frame on every call. The handler is set after ShowList, so only clicks made
    // later are recorded. A null character is recorded as "-".
    void ShowFrame()
    {
        FFrame = std::make_unique<TFrameListViewChara>();
        FFrame->ShowList(&FCharas);
        FFrame->OnListClick = [this](QObject*, TCharaItem* Chara) { FClicked << (Chara ? Chara->Name() : u"-"_s); };
    }
    // Clears the selection first; an empty Rows leaves nothing selected.
    void Select(const QList<int>& Rows)
    {
        FFrame->FListView->SelectClear();
        for (int r : Rows)
            FFrame->FListView->Items()->Item(r)->SetSelected(true);
    }

    TCharaList FCharas;
    std::unique_ptr<TCharaView> FView;
    std::unique_ptr<TFrameListViewChara> FFrame;
    QStringList FClicked;
};

// Dropping a folder walks its subfolders. The extension check ignores case (B.PSD is taken), while
// .txt and .psd.bak files are skipped. A.psd, reached both directly and through its folder, is
// added once.
TEST_F(CharaListFrameTest, DroppedFoldersAddEveryPsdBelowThemOnce)
{
    const QString a = Psd(u"drop/A.psd"_s);
    const QString b = Psd(u"drop/deep/er/B.PSD"_s);
    WriteFile(u"drop/notes.txt"_s, "x");
    WriteFile(u"drop/deep/C.psd.bak"_s, "x");
    FView = std::make_unique<TCharaView>();
    FView->ShowList(&FCharas);
    EXPECT_EQ(FView->LargeIcons()->Width(), 128);

    EXPECT_TRUE(FView->DropANMFiles({HomePath(u"drop"_s), a}));
    QStringList listed = ListedFiles();
    listed.sort();
    EXPECT_EQ(listed, (QStringList{a, b}));
    EXPECT_EQ(SavedFiles(), ListedFiles());
    EXPECT_EQ(FCharas.PSDs(FCharas.IndexOfFileName(b))->Name(), u"B"_s);
    EXPECT_EQ(FView->Items()->Count(), 2);

    // The same paths again add nothing, but the list is saved all the same.
    QFile::remove(FCharas.Filename());
    EXPECT_FALSE(FView->DropANMFiles({a, HomePath(u"drop"_s)}));
    EXPECT_EQ(FCharas.Count(), 2);
    EXPECT_TRUE(QFileInfo::exists(FCharas.Filename()));

    // Rows show the character's name; the hint names the file.
    QString text = u"x"_s, hint;
    FView->DoGetDisplayText(0, 0, text);
    EXPECT_EQ(text, FCharas.PSDs(0)->Name());
    FView->DoGetHint(FCharas.IndexOfFileName(b), hint);
    EXPECT_EQ(hint, u"B"_s);
}

// Rows 0 to 4 are: a good file, a damaged file, a missing file, a file that is not a picture, and
// the good file again with thumbnail scale 6.
TEST_F(CharaListFrameTest, ThumbnailsAreCachedByFileAndCropAndUnreadableFilesAreMarked)
{
    const QString good = Psd(u"pics/Good.psd"_s);
    // The file opens with a PSD header and is followed by filler bytes, so it is a damaged picture
    // rather than a non-picture.
    const QString broken = WriteFile(u"pics/Broken.psd"_s, QByteArray("8BPS\0\1", 6) + QByteArray(40, '\xFF'));
    const QString other = WriteFile(u"pics/Other.psd"_s, "not a picture at all");
    AddChara(good);
    AddChara(broken);
    AddChara(u"/nowhere/Gone.psd"_s);
    AddChara(other);
    AddChara(good)->SetThumbnailScale(6);
    FView = std::make_unique<TCharaView>();
    QStringList status;
    FView->OnStatus = [&](QObject*, const QString& Text) { status << Text; };
    FView->ShowList(&FCharas);
    EXPECT_EQ(FView->Cache()->Filename(), GetAppFilePath(u"PSD/Cache"_s, u"Cache.Ini"_s));

    const QImage whole = Thumbnail(*FView, 0);
    EXPECT_FALSE(IsBlank(whole));
    // A file that cannot be read (damaged, missing, no PSD file) shows the
    // one mark in its picture's place, and the row knows why.
    const QImage mark = Thumbnail(*FView, 1);
    EXPECT_FALSE(IsBlank(mark));
    EXPECT_NE(mark, whole);
    for (int i : {2, 3})
        EXPECT_EQ(Thumbnail(*FView, i), mark) << i;
    EXPECT_EQ(FView->UnreadableWhy(1), u"「%1」は壊れています。読み込めません。"_s.arg(broken));
    EXPECT_EQ(FView->UnreadableWhy(2), u"PSDファイルが見つかりません: /nowhere/Gone.psd"_s);
    EXPECT_EQ(FView->UnreadableWhy(3), u"「%1」は PSD ファイルではありません。読み込めません。"_s.arg(other));
    EXPECT_EQ(FView->UnreadableWhy(0), QString());
    // A row's picture is drawn whenever the row is: its failure stays off
    // the status line, which speaks of the character the user chose.
    EXPECT_EQ(status, QStringList());
    // Row 4 reads the same file as row 0 but with another scale, so it gets its own picture and
    // its own cache entry. That makes 2 entries, from rows 0 and 4.
    EXPECT_NE(Thumbnail(*FView, 4), whole);
    EXPECT_EQ(FView->Cache()->Count(), 2) << "marked rows are not cached";

    // The file mended: its row shows its picture.
    WriteFile(u"pics/Broken.psd"_s, PictureBytes(Picture));
    EXPECT_EQ(Thumbnail(*FView, 1), whole);
    EXPECT_EQ(FView->UnreadableWhy(1), QString());
    // A scaled row's cache key is the file name followed by "|0,0,6", and the test looks it up at
    // 40 by 40. The plain row's key is just the file name.
    EXPECT_GE(FView->Cache()->IndexOfKey(good + u"|0,0,6"_s, 40, 40), 0);

    // From the cache, without reading the file again.
    QFile::remove(good);
    // The file is gone, so this thumbnail can only have come from the cache.
    EXPECT_EQ(Thumbnail(*FView, 0), whole);
    // Refresh drops the selected character's thumbnails only.
    FView->SetItemIndex(4);
    FView->Refresh();
    EXPECT_GE(FView->Cache()->IndexOfKey(good, 40, 40), 0);
    EXPECT_LT(FView->Cache()->IndexOfKey(good + u"|0,0,6"_s, 40, 40), 0);
}

// Bob has his own costume file, which shows that removing Alice's file leaves other base names
// alone.
TEST_F(CharaListFrameTest, CharactersOfOneBaseNameShareTheirFilesUntilTheLastGoes)
{
    const QString first = Psd(u"a/Alice.psd"_s);
    const QString bob = Psd(u"b/Bob.psd"_s);
    const QString costumes = WriteCostumes(u"Alice"_s);
    const QString bobCostumes = WriteCostumes(u"Bob"_s);
    AddChara(first);
    AddChara(bob);
    ShowFrame();

    // Another folder's Alice is added and shares the first one's costumes.
    const QString second = Psd(u"c/Alice.psd"_s);
    EXPECT_TRUE(FFrame->DropANMFiles({second}));
    ASSERT_EQ(FCharas.Count(), 3);
    TCharaPSDList shared;
    FCharas.PSDs(2)->LoadCharaPSD(&shared);
    ASSERT_EQ(shared.Count(), 1);
    EXPECT_EQ(shared.PSDs(0)->Name(), u"Alice 制服"_s);

    {
        // TModalAnswer presses Return on the next modal dialog, and Shown counts how many dialogs
        // appeared.
        TModalAnswer ok(Qt::Key_Return);
        Select({0});
        FFrame->DeleteSelected();
        EXPECT_EQ(ok.Shown(), 1);
    }
    EXPECT_EQ(ListedFiles(), (QStringList{bob, second}));
    // One Alice is still listed, so the shared costume file stays. It goes only when the second
    // Alice is deleted.
    EXPECT_TRUE(QFileInfo::exists(costumes)) << "the other Alice still uses them";
    {
        TModalAnswer ok(Qt::Key_Return);
        Select({1});
        FFrame->DeleteSelected();
    }
    EXPECT_EQ(ListedFiles(), (QStringList{bob}));
    EXPECT_FALSE(QFileInfo::exists(costumes));
    EXPECT_TRUE(QFileInfo::exists(bobCostumes));
    EXPECT_EQ(SavedFiles(), (QStringList{bob}));
}

// The question names what goes, and its OK always deletes it: the last
// characters too (the window is then told of no character). Without a
// selection nothing is asked.
TEST_F(CharaListFrameTest, DeleteSelected)
{
    // One table row per selection. Left holds the names expected to stay in order, and Clicked
    // holds what the frame announces afterwards.
    struct Case
    {
        const char* What;
        int Key;
        QList<int> Selected;
        QString Question; // empty: none asked
        QStringList Left;
        QStringList Clicked; // "-": no character
    };
    const Case cases[] = {
        {"two of three", Qt::Key_Return, {0, 1}, u"「A」「B」を削除しますか？"_s, {u"C"_s}, {u"C"_s}},
        {"the last two select the one before", Qt::Key_Return, {1, 2}, u"「B」「C」を削除しますか？"_s, {u"A"_s}, {u"A"_s}},
        {"all of them", Qt::Key_Return, {0, 1, 2}, u"「A」「B」「C」を削除しますか？"_s, {}, {u"-"_s}},
        {"none: no question", Qt::Key_Return, {}, QString(), {u"A"_s, u"B"_s, u"C"_s}, {}},
        {"cancelled", Qt::Key_Escape, {0, 1}, u"「A」「B」を削除しますか？"_s, {u"A"_s, u"B"_s, u"C"_s}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The list is cleared and rebuilt for every case, and the costume files are written again,
        // so no case sees another's deletions.
        FCharas.Clear();
        QStringList costumes;
        for (const QString& name : {u"A"_s, u"B"_s, u"C"_s}) {
            AddChara(Psd(name + u".psd"_s));
            costumes << WriteCostumes(name);
        }
        FCharas.SaveToFile();
        ShowFrame();
        Select(c.Selected);
        // The caption is cleared so that a question left over from an earlier case cannot satisfy
        // the check.
        FFrame->FDialog->PanelCaption()->clear();
        TModalAnswer answer(c.Key);
        FFrame->DeleteSelected();
        EXPECT_EQ(answer.Shown(), c.Question.isEmpty() ? 0 : 1);
        EXPECT_EQ(FFrame->FDialog->PanelCaption()->text(), c.Question);
        QStringList left;
        for (const TCharaItem* chara : FCharas)
            left << chara->Name();
        EXPECT_EQ(left, c.Left);
        EXPECT_EQ(SavedFiles(), ListedFiles());
        EXPECT_EQ(FFrame->FListView->Items()->Count(), FCharas.Count());
        // The costume file of 'A'+i must exist exactly when that name is still listed. For
        // example, deleting A and B leaves only C.Ini.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(QFileInfo::exists(costumes[i]), c.Left.contains(QString(QChar(u'A' + i)))) << i;
        EXPECT_EQ(FClicked, c.Clicked);
        // When characters remain and one was announced, the first row becomes current and is the
        // only row selected.
        if (!c.Left.isEmpty() && !c.Clicked.isEmpty()) {
            EXPECT_EQ(FFrame->ItemIndex(), 0);
            EXPECT_EQ(FFrame->FListView->selectionModel()->selectedRows().size(), 1);
        }
        // The click log is reset so that each case's expectation counts only its own
        // announcements.
        FClicked.clear();
    }
}

// Many characters chosen: the question names the first few and counts the
// rest.
TEST_F(CharaListFrameTest, TheDeleteQuestionNamesAFewAndCountsTheRest)
{
    for (const QString& name : {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s})
        AddChara(Psd(name + u".psd"_s));
    ShowFrame();
    Select({0, 1, 2, 3, 4});
    TModalAnswer cancel(Qt::Key_Escape);
    FFrame->DeleteSelected();
    // With five chosen, the first three are named and "ほか2件" counts the remaining 5−3=2. The
    // dialog is cancelled, so all five remain.
    EXPECT_EQ(FFrame->FDialog->PanelCaption()->text(), u"「A」「B」「C」ほか2件を削除しますか？"_s);
    EXPECT_EQ(FCharas.Count(), 5);
}

// Unlike DeleteSelected, the Delete key leaves A's costume file in place even though no other A is
// listed. Afterwards no row is current (-1).
TEST_F(CharaListFrameTest, TheDeleteKeyRemovesOnlyTheCharacter)
{
    const QString costumes = WriteCostumes(u"A"_s);
    AddChara(Psd(u"A.psd"_s));
    AddChara(Psd(u"B.psd"_s));
    ShowFrame();
    Show(FFrame.get());
    FFrame->SetItemIndex(0);
    QTest::keyClick(FFrame->FListView, Qt::Key_Delete);
    EXPECT_EQ(ListedFiles(), (QStringList{HomePath(u"B.psd"_s)}));
    EXPECT_EQ(SavedFiles(), ListedFiles());
    EXPECT_TRUE(QFileInfo::exists(costumes));
    EXPECT_EQ(FFrame->ItemIndex(), -1);
}

TEST_F(CharaListFrameTest, ClicksToolBarAndOpenDialog)
{
    AddChara(Psd(u"A.psd"_s));
    AddChara(Psd(u"B.psd"_s));
    ShowFrame();
    EXPECT_EQ(FFrame->size(), QSize(290, 480));
    EXPECT_EQ(FFrame->PanelTool->height(), 89);
    EXPECT_TRUE(FFrame->FListView->ReadOnly());
    EXPECT_TRUE(FFrame->FListView->MultiSelect());
    Show(FFrame.get());

    // Clicking the open character again announces it again.
    const QPoint row = FFrame->FListView->ItemRect(1).center();
    QTest::mouseClick(FFrame->FListView->viewport(), Qt::LeftButton, Qt::NoModifier, row);
    QTest::mouseClick(FFrame->FListView->viewport(), Qt::LeftButton, Qt::NoModifier, row + QPoint(0, 10));
    EXPECT_EQ(FClicked, (QStringList{u"B"_s, u"B"_s}));
    EXPECT_EQ(FFrame->toolTip(), u"B"_s);

    QStringList captions;
    TToolBar* bar = FFrame->FFrameToolBar->ActionToolBar;
    for (int i = 0; i < bar->ButtonCount(); ++i)
        captions << bar->Buttons(i)->Caption();
    // The button order fixes the indexes used below: 3 is 表情 and 4 is 上へ.
    EXPECT_EQ(captions, (QStringList{u"開く"_s, u"削除"_s, u"更新"_s, u"表情"_s, u"上へ"_s, u"下へ"_s}));
    int reloads = 0;
    FFrame->OnElementReLoad = [&](QObject*) { ++reloads; };
    bar->Buttons(3)->click();
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(FCharas.Count(), 2) << "表情 does nothing else";
    // Row 1 (B) was current after the clicks, so moving it up puts B first.
    bar->Buttons(4)->click(); // 上へ
    EXPECT_EQ(FCharas.PSDs(0)->Name(), u"B"_s);

    // 開く adds every chosen file; a cancelled dialog adds nothing.
    TTestDialogRunner runner;
    bar->Buttons(0)->click();
    EXPECT_EQ(FCharas.Count(), 2);
    // The dialog offers PSD files first, then every file.
    EXPECT_EQ(FFrame->DlgOpen->Filter(), u"PSDファイル (*.psd);;すべてのファイル (*)"_s);
    // A.psd is already listed and is not added again, so the count goes from 2 to 4.
    runner.AnswerFiles = {Psd(u"more/C.psd"_s), Psd(u"more/D.psd"_s), HomePath(u"A.psd"_s)};
    bar->Buttons(0)->click();
    EXPECT_EQ(FCharas.Count(), 4);
    EXPECT_EQ(SavedFiles(), ListedFiles());

    // A non-empty status shows the label, and an empty one hides it again.
    FFrame->ShowStatus(u"読めません"_s);
    EXPECT_TRUE(FFrame->LabelStatus->isVisibleTo(FFrame.get()));
    FFrame->ShowStatus(QString());
    EXPECT_FALSE(FFrame->LabelStatus->isVisibleTo(FFrame.get()));
}

} // namespace
