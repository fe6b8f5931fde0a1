// Music projects: the song text file beside the music file, the index file,
// the copy of a project's page files and the project page.
#include "music/FrameMusicProject.h"
#include "support/TempHome.h"
#include "support/TestWindow.h"
#include "../controls/ListBoxTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

// Each case gives a music file name and the song text path expected beside it: only the last
// extension is swapped for ".ini", a name without one gets ".ini" added, and an empty name gives a
// bare ".ini".
TEST(MusicProjectItem, MusicIniFileReplacesTheExtension)
{
    const struct
    {
        QString Music;
        QString Ini;
    } cases[] = {
        {u"/songs/a.vsqx"_s, u"/songs/a.ini"_s},
        {u"/songs/曲.mid"_s, u"/songs/曲.ini"_s},
        {u"/songs/a.b.ust"_s, u"/songs/a.b.ini"_s},
        {u"/songs/noext"_s, u"/songs/noext.ini"_s},
        // A dot in a folder name is no extension of the file.
        {u"/my.songs/noext"_s, u"/my.songs/noext.ini"_s},
        {u"C:\\songs.d\\a"_s, u"C:\\songs.d\\a.ini"_s},
        {QString(), u".ini"_s},
    };
    for (const auto& c : cases) {
        TMusicProjectItem item;
        item.SetMusicFileName(c.Music);
        // The music name is streamed so a failing case says which input it was.
        EXPECT_EQ(item.MusicIniFile(), c.Ini) << c.Music.toStdString();
    }
}

namespace {

// Gives each test a temporary home with a "Music" folder as the project root; WriteFile paths that
// start with "Music/" land inside that root.
class MusicProjectListTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // FRoot is the same folder that TMusicProjectList is built on below, so the index and
        // project folders of every test live here.
        FRoot = HomePath(u"Music"_s);
        ASSERT_TRUE(QDir().mkpath(FRoot));
    }

public:
    // Two projects, "A" with a music file and "B" without, in fixed folders.
    std::unique_ptr<TMusicProjectList> TwoProjects()
    {
        // Folder names are set by hand so the expected index bytes and file paths do not depend on
        // when the test runs.
        auto list = std::make_unique<TMusicProjectList>(FRoot);
        for (const char* folder : {"20260101000000000", "20260101000000001"}) {
            TMusicProjectItem* p = list->AddNew();
            p->SetFolderName(QString::fromLatin1(folder));
            // Each project folder is made up front, so a copy has a real source and target unless
            // a test removes one.
            EXPECT_TRUE(QDir().mkpath(FRoot + u'/' + p->FolderName()));
        }
        // Only "A" gets a music file, so the copy tests can check that it is not carried over, and
        // the index test sees one filled and one empty value.
        list->Projects(0)->SetProjectName(u"A"_s);
        list->Projects(0)->SetMusicFileName(u"/songs/a=1.mid"_s);
        list->Projects(1)->SetProjectName(u"B"_s);
        return list;
    }
    // Builds the path of a page file inside the given project's folder under the root.
    QString ProjectFile(const TMusicProjectList& List, int Index, const char* Name) const
    {
        return FRoot + u'/' + List.Projects(Index)->FolderName() + u'/' + QString::fromLatin1(Name);
    }

    QString FRoot;
};

} // namespace

// The expected bytes fix the index layout: a section per project numbered from 0, MusicFileName
// first, then ProjectName and FolderName, with CRLF line ends.
TEST_F(MusicProjectListTest, IndexFileListsEveryProjectWithItsMusicFileFirst)
{
    auto list = TwoProjects();
    list->SaveToFile();
    EXPECT_EQ(list->Filename(), FRoot + u"/MusicfProject.Ini"_s);
    EXPECT_EQ(ReadFile(list->Filename()),
              "\xEF\xBB\xBF[0]\r\nMusicFileName=/songs/a&e1.mid\r\nProjectName=A\r\nFolderName=20260101000000000\r\n"
              "[1]\r\nMusicFileName=\r\nProjectName=B\r\nFolderName=20260101000000001\r\n");

    // A fresh list on the same root reads the saved index, which proves the round trip rather than
    // the in-memory values.
    TMusicProjectList read(FRoot);
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.Projects(0)->MusicFileName(), u"/songs/a=1.mid"_s);
    EXPECT_EQ(read.Projects(1)->FolderName(), u"20260101000000001"_s);
}

// ProjectCopy(1, 0) copies from project 0 into project 1: the page files arrive byte for byte, an
// older target file is replaced, and PianoRoll.Ini and the music file name stay behind.
TEST_F(MusicProjectListTest, CopyCarriesThePageFilesButNotThePianoRoll)
{
    auto list = TwoProjects();
    // Bytes that no text reading would keep as they are.
    const QByteArray lip("\xEF\xBB\xBF[0]\r\nCaption=\x82\xA0\r\nTrackIndex=3\r\n\x00\xFF", 35);
    // The mixed bytes are compared exactly below, so any copy that parses or re-encodes the file
    // would fail here.
    WriteFile(u"Music/20260101000000000/LipSync.Ini"_s, lip);
    WriteFile(u"Music/20260101000000000/AliasSync.Ini"_s, "AliasSyncLayer=4\r\n");
    WriteFile(u"Music/20260101000000000/LyricTelopData.Ini"_s, "telop");
    WriteFile(u"Music/20260101000000000/PianoRoll.Ini"_s, "notes of the source song");
    // An older file in the target is replaced.
    WriteFile(u"Music/20260101000000001/LipSync.Ini"_s, "old");

    EXPECT_TRUE(list->ProjectCopy(1, 0));
    EXPECT_EQ(ReadFile(ProjectFile(*list, 1, "LipSync.Ini")), lip);
    EXPECT_EQ(ReadFile(ProjectFile(*list, 1, "AliasSync.Ini")), "AliasSyncLayer=4\r\n");
    EXPECT_EQ(ReadFile(ProjectFile(*list, 1, "LyricTelopData.Ini")), "telop");
    EXPECT_FALSE(QFile::exists(ProjectFile(*list, 1, "PianoRoll.Ini")));
    EXPECT_EQ(list->Projects(1)->MusicFileName(), QString());
}

// Every case but an index outside the list reports success, even when nothing is copied.
TEST_F(MusicProjectListTest, CopyWithoutSourceFilesOrWithABadFolderNameCopiesNothingAndSucceeds)
{
    auto list = TwoProjects();
    // A source folder holding only one of the files: the others are no error.
    WriteFile(u"Music/20260101000000000/AliasSync.Ini"_s, "x");
    EXPECT_TRUE(list->ProjectCopy(1, 0));
    EXPECT_EQ(QDir(FRoot + u"/20260101000000001"_s).entryList(QDir::Files), QStringList{u"AliasSync.Ini"_s});

    // A missing target folder is made.
    QDir(FRoot + u"/20260101000000001"_s).removeRecursively();
    // With the target folder removed, the copy makes it again before writing into it.
    EXPECT_TRUE(list->ProjectCopy(1, 0));
    EXPECT_TRUE(QFile::exists(ProjectFile(*list, 1, "AliasSync.Ini")));

    // Folder names that are not one plain name reach nothing outside the
    // music folder, in either direction.
    WriteFile(u"outside/LipSync.Ini"_s, "outside");
    // Each bad name is tried once as the source folder, which must copy nothing into B, and once
    // as the target folder, which must leave the "outside" file as it was.
    for (const QString& bad : {u"../outside"_s, u".."_s, QString(), u"a/b"_s}) {
        SCOPED_TRACE(bad.toStdString());
        // A fresh list for each half, so the bad name set in one half does not carry into the
        // next.
        auto l = TwoProjects();
        l->Projects(0)->SetFolderName(bad);
        EXPECT_TRUE(l->ProjectCopy(1, 0));
        EXPECT_FALSE(QFile::exists(ProjectFile(*l, 1, "LipSync.Ini")));
        l = TwoProjects();
        l->Projects(1)->SetFolderName(bad);
        // A real source file is written so a target name that escapes the root would have
        // something to copy over "outside".
        WriteFile(u"Music/20260101000000000/LipSync.Ini"_s, "inside");
        EXPECT_TRUE(l->ProjectCopy(1, 0));
        EXPECT_EQ(ReadFile(HomePath(u"outside/LipSync.Ini"_s)), "outside");
        // Removed again so the next bad name starts from the same source folder.
        QFile::remove(HomePath(u"Music/20260101000000000/LipSync.Ini"_s));
    }
    // A source folder that is gone: nothing, and true.
    QDir(FRoot + u"/20260101000000000"_s).removeRecursively();
    // With the source folder gone there is nothing to copy, and the result is still true.
    EXPECT_TRUE(list->ProjectCopy(1, 0));
    // An index outside the list raises nothing; there is no copy to keep.
    EXPECT_FALSE(list->ProjectCopy(5, 0));
}

namespace {

// The project page over two saved projects "A" and "B", shown.
class FrameMusicProjectTest : public MusicProjectListTest
{
protected:
    // Each frame callback appends a short tag to FEvents, so tests can check which callbacks
    // fired, with which index and in what order.
    void SetUp() override
    {
        MusicProjectListTest::SetUp();
        FProjects = std::make_unique<TMusicProjectList>(FRoot);
        FFrame = std::make_unique<TFrameMusicProject>();
        FFrame->resize(400, 400);
        FFrame->OnProjectOpen = [this](QObject* Sender, int Index) {
            // Every open must name the frame itself as the sender.
            EXPECT_EQ(Sender, FFrame.get());
            FEvents << u"open %1"_s.arg(Index);
        };
        FFrame->OnProjectDeleteIni = [this](QObject*, int Index) { FEvents << u"reread %1"_s.arg(Index); };
        FFrame->OnFileOpenClick = [this](QObject*) { FEvents << u"file"_s; };
        FFrame->OnFileCopyOpenClick = [this](QObject*) { FEvents << u"music"_s; };
        FFrame->OnProjectChange = [this](QObject*) { FEvents << u"change"_s; };
        // The list is handed over last, after every handler is in place.
        FFrame->SetProjects(FProjects.get());
    }
    void TearDown() override
    {
        // The frame holds the list by raw pointer, so it is destroyed before the list it points
        // to.
        FFrame.reset();
        FProjects.reset();
        MusicProjectListTest::TearDown();
    }

public:
    // Unlike TwoProjects this goes through ProjectAdd, and saves the index so later reads of the
    // root see both projects.
    void AddTwo()
    {
        FProjects->ProjectAdd()->SetProjectName(u"A"_s);
        FProjects->ProjectAdd()->SetProjectName(u"B"_s);
        FProjects->SaveToFile();
    }
    // Reads the action bar in order, with separators shown as "|", so the whole layout can be
    // compared at once.
    QStringList Buttons() const
    {
        QStringList out;
        TToolBar* bar = FFrame->FToolBar->ActionToolBar;
        for (int i = 0; i < bar->ButtonCount(); ++i)
            out << (bar->Buttons(i)->Style() == TToolButtonStyle::tbsSeparator ? u"|"_s : bar->Buttons(i)->Caption());
        return out;
    }
    // Clicks the first button whose caption matches, and fails the test if there is none.
    void Press(const QString& Caption)
    {
        TToolBar* bar = FFrame->FToolBar->ActionToolBar;
        for (int i = 0; i < bar->ButtonCount(); ++i)
            if (bar->Buttons(i)->Caption() == Caption) {
                QTest::mouseClick(bar->Buttons(i), Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << Caption.toStdString();
    }
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < FFrame->FListBox->Count(); ++i)
            rows << FFrame->FListBox->ItemText(i);
        return rows;
    }

    std::unique_ptr<TMusicProjectList> FProjects;
    std::unique_ptr<TFrameMusicProject> FFrame;
    QStringList FEvents;
};

} // namespace

TEST_F(FrameMusicProjectTest, EmptyListShowsNoLineButTheWholeToolBar)
{
    ASSERT_TRUE(ShowAndWait(FFrame.get()));
    FFrame->ShowList();
    EXPECT_EQ(FFrame->FListBox->Count(), 0);
    // An empty list has no selection, reported as -1.
    EXPECT_EQ(FFrame->ItemIndex(), -1);
    const QStringList expected{u"開く"_s, u"音楽"_s, u"複製"_s, u"削除"_s, u"更新"_s, u"|"_s, u"上へ"_s, u"下へ"_s};
    EXPECT_EQ(Buttons(), expected);
    // At least the designed 42, and as tall as its bar's rows.
    EXPECT_GE(FFrame->PanelTool->height(), 42);
    EXPECT_EQ(FFrame->FListBox->ItemHeight(), 24);

    // Commands on an empty list do nothing; open and music still ask.
    for (const QString& b : {u"更新"_s, u"複製"_s, u"上へ"_s, u"下へ"_s, u"開く"_s, u"音楽"_s})
        Press(b);
    // Refresh, copy, up and down need a selected project and do nothing here, while open and music
    // fire without one.
    EXPECT_EQ(FEvents, (QStringList{u"file"_s, u"music"_s}));
    EXPECT_EQ(FProjects->Count(), 0);

    // Every ShowList builds the bar anew, not on top of the old one.
    FFrame->ShowList();
    // The same eight buttons after a second ShowList show the bar was cleared first, not appended
    // to.
    EXPECT_EQ(Buttons(), expected);
}

TEST_F(FrameMusicProjectTest, ButtonsAndDoubleClickReportTheSelectedProject)
{
    AddTwo();
    ASSERT_TRUE(ShowAndWait(FFrame.get()));
    FFrame->ShowList();
    EXPECT_EQ(Rows(), (QStringList{u"A"_s, u"B"_s}));
    // ShowList selects the first row when there is one.
    EXPECT_EQ(FFrame->ItemIndex(), 0);

    ClickRow(FFrame->FListBox, 1);
    Press(u"更新"_s);
    Press(u"開く"_s);
    Press(u"音楽"_s);
    DoubleClickRow(FFrame->FListBox, 1);
    ClickRow(FFrame->FListBox, 0);
    DoubleClickRow(FFrame->FListBox, 0);
    // Refresh reports the selected index through OnProjectDeleteIni; the open button fires
    // OnFileOpenClick, while a double click fires OnProjectOpen with the clicked row.
    EXPECT_EQ(FEvents, (QStringList{u"reread 1"_s, u"file"_s, u"music"_s, u"open 1"_s, u"open 0"_s}));
}

TEST_F(FrameMusicProjectTest, ListCommandsChangeTheIndexFileAndCopyThePageFiles)
{
    AddTwo();
    // The music file is set after AddTwo saved the index, so finding it in the saved index later
    // shows that the list commands save the index again.
    FProjects->Projects(0)->SetMusicFileName(u"/songs/a.mid"_s);
    WriteFile(u"Music/"_s + FProjects->Projects(0)->FolderName() + u"/LipSync.Ini"_s, "lip");
    ASSERT_TRUE(ShowAndWait(FFrame.get()));
    FFrame->ShowList();

    Press(u"複製"_s);
    // The copy is placed just after its source with "(コピー)" added to the name, and it becomes the
    // selection.
    EXPECT_EQ(Rows(), (QStringList{u"A"_s, u"A(コピー)"_s, u"B"_s}));
    EXPECT_EQ(FFrame->ItemIndex(), 1);
    EXPECT_EQ(ReadFile(FRoot + u'/' + FProjects->Projects(1)->FolderName() + u"/LipSync.Ini"_s), "lip");
    EXPECT_EQ(FProjects->Projects(1)->MusicFileName(), QString());

    Press(u"下へ"_s);
    // Down moves the selected copy one row, and the selection follows it, so the two presses of up
    // bring it to the top.
    EXPECT_EQ(Rows(), (QStringList{u"A"_s, u"B"_s, u"A(コピー)"_s}));
    Press(u"上へ"_s);
    Press(u"上へ"_s);
    EXPECT_EQ(Rows(), (QStringList{u"A(コピー)"_s, u"A"_s, u"B"_s}));
    {
        // TModalAnswer answers the delete question with Return, and Shown counts that exactly one
        // dialog appeared.
        TModalAnswer answer(Qt::Key_Return);
        Press(u"削除"_s);
        EXPECT_EQ(answer.Shown(), 1);
    }
    EXPECT_EQ(Rows(), (QStringList{u"A"_s, u"B"_s}));
    TMusicProjectList saved(FRoot);
    ASSERT_EQ(saved.Count(), 2);
    EXPECT_EQ(saved.Projects(0)->ProjectName(), u"A"_s);
    EXPECT_EQ(saved.Projects(0)->MusicFileName(), u"/songs/a.mid"_s);
    // None of these commands fires a frame callback.
    EXPECT_TRUE(FEvents.isEmpty()) << FEvents.join(u',').toStdString();
}

TEST_F(FrameMusicProjectTest, ACopyThatFailsMidwayLeavesNoHalfProjectListed)
{
    AddTwo();
    const QString source = FRoot + u'/' + FProjects->Projects(0)->FolderName();
    WriteFile(u"Music/"_s + FProjects->Projects(0)->FolderName() + u"/LipSync.Ini"_s, "lip");
    // The second page file cannot be read: a folder stands in its place.
    ASSERT_TRUE(QDir().mkpath(source + u"/AliasSync.Ini"_s));
    // Taken before the copy, to show that the new project's folder is removed again afterwards.
    const QStringList foldersBefore = QDir(FRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    FFrame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FFrame.get()));
    FFrame->ShowList();
    FFrame->FListBox->SetItemIndex(0);

    Press(u"複製"_s);
    // The failed copy is undone: no new row, the selection stays on A, and neither the list nor
    // the saved index gains a project.
    EXPECT_EQ(Rows(), (QStringList{u"A"_s, u"B"_s}));
    EXPECT_EQ(FFrame->ItemIndex(), 0);
    EXPECT_EQ(FProjects->Count(), 2);
    TMusicProjectList saved(FRoot);
    ASSERT_EQ(saved.Count(), 2);
    EXPECT_EQ(saved.Projects(1)->ProjectName(), u"B"_s);
    // Nor is its folder left behind, half filled.
    EXPECT_EQ(QDir(FRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot), foldersBefore);
}
