// The explorer window: its life, the history it starts with, drops,
// folders opened, the zoom step it keeps, and the copied-object writer.
#include "ExplorerFixtures.h"
#include "ExplorerWindowFixture.h"
#include "controls/Startup.h"
#include "explorer/AliasFolderText.h"
#include "explorer/ExplorerListViewPicture.h"
#include "explorer/ExplorerSettingsClasses.h"
#include "explorer/FormExplorer.h"
#include "explorer/Startup.h"
#include "host/ToolMemory.h"
#include "persistence/TextFile.h"
#include "platform/ShellDragDrop.h"
#include "platform/KnownFolders.h"
#include "support/DebugCapture.h"
#include "support/FileWrites.h"
#include "support/InjectedWriteFailure.h"
#include "support/SettingsClassCheck.h"
#include "support/TestDialogRunner.h"
#include "support/ToolWindowCheck.h"
#include "support/WavBuilder.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using explorer_test::MakeFolder;
using explorer_test::Png;
using explorer_test::WaitUntil;
using explorer_test::WatchReady;

class ExplorerWindowTest : public TempHomeTest
{
};

TEST_F(ExplorerWindowTest, ExplorerWindowKeepsExplorerWindowIni)
{
    CheckToolWindowLifecycle<TFormExplorer>(*this, ExplorerOpen,
                                            {"Quillmar Explorer", QSize(399, 441), true, "Explorer", "ExplorerWindow.ini",
                                             "PictureZoomIndex=2\r\n"});
}

TEST(ExplorerSettingsClasses, EveryRegisteredClassPublishesItsOwnProperties)
{
    RegisterExplorerSettingsClasses();
    ExpectRegisteredSettingsClassesPublishTheirProperties();
}

TEST_F(ExplorerWindowTest, CopiedObjectTextGoesToANewFileInTheAliasFolder)
{
    SetAppFolderRoot("Quillmar");
    const QDir alias(HomePath("Documents/Quillmar/Alias"));
    struct Case { const char* why; QString text; QByteArray bytes; };
    const Case cases[] = {
        {"a lone LF", "a\nb", "a\r\nb\r\n"},
        {"mixed line ends", "x\r\ny\rz", "x\r\ny\r\nz\r\n"},
        {"a final line break adds no empty line", "[0]\r\nlayer=1\r\n", "[0]\r\nlayer=1\r\n"},
        {"UTF-8 without byte-order mark", "effect.name=テキスト", "effect.name=\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88\r\n"},
        {"empty text", "", ""},
    };
    const QRegularExpression name("^\\d{17}\\.object$");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QString before = QDateTime::currentDateTime().toString("yyyyMMddhhmmsszzz");
        SaveObjectTextToAliasFolder(c.text);
        const QString after = QDateTime::currentDateTime().toString("yyyyMMddhhmmsszzz");
        const QStringList files = alias.entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(name.match(files[0]).hasMatch()) << files[0].toStdString();
        EXPECT_GE(files[0].left(17), before);
        EXPECT_LE(files[0].left(17), after);
        EXPECT_EQ(ReadFile(alias.filePath(files[0])), c.bytes);
        QFile::remove(alias.filePath(files[0]));
    }
}

TEST_F(ExplorerWindowTest, QuickCopiesNeverOverwriteEachOther)
{
    SetAppFolderRoot("Quillmar");
    const QDir alias(HomePath("Documents/Quillmar/Alias"));
    for (int i = 0; i < 20; ++i)
        SaveObjectTextToAliasFolder(QString::number(i));
    const QStringList files = alias.entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 20);
    QStringList texts;
    for (const QString& f : files)
        texts << QString::fromUtf8(ReadFile(alias.filePath(f))).trimmed();
    texts.sort();
    QStringList expected;
    for (int i = 0; i < 20; ++i)
        expected << QString::number(i);
    expected.sort();
    EXPECT_EQ(texts, expected);
}

TEST_F(ExplorerWindowTest, CopiedObjectTextThatCannotBeWrittenRaises)
{
    SetAppFolderRoot("Quillmar");
    // A file where the folder should be.
    WriteFile("Documents/Quillmar/Alias", "not a folder");
    EXPECT_THROW(SaveObjectTextToAliasFolder("a"), EFCreateError);
}

TEST_F(ExplorerWindowTest, CopiedObjectTextWithoutDataFolderIsRefusedAndWritesNothing)
{
    ClearAppFolderRoot();
    const QString old = QDir::currentPath();
    QDir().mkpath(HomePath("cwd"));
    QDir::setCurrent(HomePath("cwd"));
    try {
        SaveObjectTextToAliasFolder("a");
        ADD_FAILURE() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_STREQ(e.what(), "Cannot create file \"\". No file name was given.");
    }
    const QStringList written = QDir(HomePath("cwd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QDir::setCurrent(old);
    EXPECT_EQ(written, QStringList());
}

TEST_F(ExplorerWindowRunTest, FirstShowKeepsThePicturesFolderAsAnAliasFolder)
{
    ASSERT_EQ(platform::PicturesFolder(), HomePath(u"Pictures"_s));
    MakeFolder(*this, u"Pictures"_s, {u"a.png"_s});
    Open();
    EXPECT_TRUE(ExplorerOpen);
    EXPECT_EQ(History(), QStringList{u"Pictures:3"_s});
    EXPECT_EQ(Shown(), u"Pictures/ TExplorerListViewAlias"_s);
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_TRUE(FForm->FrameHist()->tbAlias->Down());
    EXPECT_EQ(FForm->PanelHist->height(), 129);
    EXPECT_EQ(FForm->FrameHist()->parentWidget(), FForm->PanelHist);
    EXPECT_FALSE(QDir(HomePath(AliasFolder())).exists());
    EXPECT_FALSE(FForm->windowIcon().isNull());
    // Files dropped anywhere on the window reach its drop handler.
    EXPECT_NE(FForm->Drop()->FindTarget(FForm), nullptr);

    // Given the picture style, it is shown with thumbnails and saved.
    FForm->FrameHist()->tbPicture->click();
    EXPECT_EQ(Shown(), u"Pictures/ TExplorerListViewPicture"_s);
    EXPECT_TRUE(FForm->DandDDisable());
    Close();
    EXPECT_FALSE(ExplorerOpen);

    // The next show adds the "Alias" folder at the top.
    Open();
    EXPECT_EQ(History(), (QStringList{AliasFolder() + u":3"_s, u"Pictures:1"_s}));
    EXPECT_EQ(Shown(), AliasFolder() + u" TExplorerListViewAlias"_s);
    EXPECT_TRUE(QDir(HomePath(AliasFolder())).exists());
}

TEST_F(ExplorerWindowRunTest, FirstShowWithoutAPicturesFolderAddsTheAliasFolderOnly)
{
    Open();
    EXPECT_EQ(History(), QStringList{AliasFolder() + u":3"_s});
    EXPECT_EQ(Shown(), AliasFolder() + u" TExplorerListViewAlias"_s);
    EXPECT_EQ(QString::fromUtf8(ReadFile(FForm->Hists()->Filename())).count(u"[0]"_s), 1);
}

// The first show while the data folder cannot be written: the history's
// failed save is shown (in the one message of the show), and the pictures
// folder stays as an alias folder for the next save.
TEST_F(ExplorerWindowRunTest, AFirstShowThatCannotSaveTheHistoryShowsItAndKeepsItsEntry)
{
    MakeFolder(*this, u"Pictures"_s, {u"a.png"_s});
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure denied(EACCES, HomePath(u"Documents/Quillmar"_s));
        Open();
        QApplication::processEvents();
    }
    const QString hists = FForm->Hists()->Filename();
    ASSERT_EQ(runner.Messages.size(), 1);
    EXPECT_TRUE(runner.Messages[0].startsWith(u"保存できませんでした。\n%1\n"_s.arg(hists))) << qPrintable(runner.Messages[0]);
    EXPECT_TRUE(runner.Messages[0].endsWith(u"\n書き込む権限がありません"_s));
    EXPECT_EQ(History(), QStringList{u"Pictures:3"_s});
    EXPECT_FALSE(QFileInfo::exists(hists));
}

TEST_F(ExplorerWindowRunTest, DroppedNamesOpenTheirFolders)
{
    const QString a = MakeFolder(*this, u"Drop/A"_s, {u"1.png"_s, u"2.png"_s, u"3.png"_s});
    const QString b = MakeFolder(*this, u"Drop/B"_s, {u"x.wav"_s});
    const QString c = MakeFolder(*this, u"Drop/C"_s, {u"x.object"_s, u"y.OBJECT"_s});
    Open();
    WriteFile(AliasFolder() + u"note.txt"_s, "note");
    struct Case {
        const char* why;
        QStringList names;
        QStringList history;
        int selected;
        QString shown;
    };
    const QString alias = AliasFolder() + u":3"_s;
    const Case cases[] = {
        {"three files of one folder open it once", {a + u"/1.png"_s, a + u"/2.png"_s, b + u"/x.wav"_s},
         {u"Drop/A/:1"_s, alias}, 0, u"Drop/A/ TExplorerListViewPicture"_s},
        {"a saved object is ignored", {c + u"/x.object"_s}, {u"Drop/A/:1"_s, alias}, 0,
         u"Drop/A/ TExplorerListViewPicture"_s},
        {"the extension in capitals is no saved object", {c + u"/y.OBJECT"_s}, {u"Drop/C/:3"_s, u"Drop/A/:1"_s, alias},
         0, u"Drop/C/ TExplorerListViewAlias"_s},
        {"a folder opens itself", {b}, {u"Drop/B:2"_s, u"Drop/C/:3"_s, u"Drop/A/:1"_s, alias}, 0,
         u"Drop/B/ TExplorerListViewSound"_s},
        {"a missing path does nothing", {HomePath(u"Drop/none.png"_s)},
         {u"Drop/B:2"_s, u"Drop/C/:3"_s, u"Drop/A/:1"_s, alias}, 0, u"Drop/B/ TExplorerListViewSound"_s},
        {"an empty drop does nothing", {}, {u"Drop/B:2"_s, u"Drop/C/:3"_s, u"Drop/A/:1"_s, alias}, 0,
         u"Drop/B/ TExplorerListViewSound"_s},
        {"a file of a folder in the history selects it in place", {HomePath(AliasFolder() + u"note.txt"_s)},
         {u"Drop/B:2"_s, u"Drop/C/:3"_s, u"Drop/A/:1"_s, alias}, 3, AliasFolder() + u" TExplorerListViewAlias"_s},
        {"another one", {a + u"/3.png"_s},
         {u"Drop/B:2"_s, u"Drop/C/:3"_s, u"Drop/A/:1"_s, alias}, 2, u"Drop/A/ TExplorerListViewPicture"_s},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        FForm->DropReceived(nullptr, FForm, k.names);
        EXPECT_EQ(History(), k.history);
        EXPECT_EQ(SelectedRow(), k.selected);
        EXPECT_EQ(Shown(), k.shown);
    }
    // The history was saved as it changed.
    TExplorerHistList saved;
    saved.SetFilename(FForm->Hists()->Filename());
    saved.LoadFromFile();
    EXPECT_EQ(saved.Count(), 4);
    EXPECT_EQ(saved.Hists(0)->FFolderName, b);
}

TEST_F(ExplorerWindowRunTest, DropsArePausedForASecondAfterAHistoryClick)
{
    const QString a = MakeFolder(*this, u"P/A"_s, {u"a.txt"_s});
    const QString b = MakeFolder(*this, u"P/B"_s, {u"b.txt"_s});
    Open();
    EXPECT_FALSE(FForm->TimerDandD->isActive());
    EXPECT_EQ(FForm->TimerDandD->interval(), 1000);
    FForm->FrameHist()->ListBox()->SetItemIndex(0);
    FForm->FrameHist()->ListClick();
    EXPECT_TRUE(FForm->DandDDisable());
    EXPECT_TRUE(FForm->TimerDandD->isActive());
    FForm->DropReceived(nullptr, FForm, {a});
    EXPECT_EQ(History(), QStringList{AliasFolder() + u":3"_s});

    ASSERT_TRUE(WaitUntil([&] { return !FForm->DandDDisable(); }));
    EXPECT_FALSE(FForm->TimerDandD->isActive());
    FForm->DropReceived(nullptr, FForm, {a});
    EXPECT_EQ(History(), (QStringList{u"P/A:0"_s, AliasFolder() + u":3"_s}));

    // A style change pauses drops as well.
    FForm->FrameHist()->tbSound->click();
    EXPECT_TRUE(FForm->DandDDisable());
    FForm->DropReceived(nullptr, FForm, {b});
    EXPECT_EQ(History(), (QStringList{u"P/A:2"_s, AliasFolder() + u":3"_s}));
    FForm->TimerDandDTimer();
    FForm->DropReceived(nullptr, FForm, {b});
    EXPECT_EQ(History(), (QStringList{u"P/B:0"_s, u"P/A:2"_s, AliasFolder() + u":3"_s}));
}

TEST_F(ExplorerWindowRunTest, OpeningAKnownFolderKeepsItsPlaceAndStyle)
{
    const QString a = MakeFolder(*this, u"K/A"_s, {u"a.wav"_s});
    const QString b = MakeFolder(*this, u"K/B"_s, {u"b.txt"_s});
    Open();
    FForm->OpenFolder(a);
    FForm->OpenFolder(b);
    EXPECT_EQ(History(), (QStringList{u"K/B:0"_s, u"K/A:2"_s, AliasFolder() + u":3"_s}));
    FForm->Hists()->Hists(1)->FStyle = 1;
    FForm->OpenFolder(a);
    EXPECT_EQ(History(), (QStringList{u"K/B:0"_s, u"K/A:1"_s, AliasFolder() + u":3"_s}));
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_TRUE(FForm->FrameHist()->tbPicture->Down());
    EXPECT_EQ(Shown(), u"K/A/ TExplorerListViewPicture"_s);

    // An empty name and a folder that is gone change nothing.
    FForm->OpenFolder(QString());
    FForm->OpenFolder(HomePath(u"K/gone"_s));
    EXPECT_EQ(History(), (QStringList{u"K/B:0"_s, u"K/A:1"_s, AliasFolder() + u":3"_s}));
    EXPECT_EQ(Shown(), u"K/A/ TExplorerListViewPicture"_s);
}

// A folder opened is one change of the history and, new to the file pane,
// one of the folder index: each file is written once for it, and a folder
// already known writes neither.
TEST_F(ExplorerWindowRunTest, AFolderOpenedWritesTheHistoryAndTheIndexOnceEach)
{
    const QString a = MakeFolder(*this, u"W/A"_s, {u"a.wav"_s});
    const QString b = MakeFolder(*this, u"W/B"_s, {u"b.png"_s});
    Open();
    TFileWrites hists(FForm->Hists()->Filename());
    TFileWrites index(FForm->FrameExplorer()->Folders()->Filename());
    ASSERT_TRUE(hists.Watching());
    ASSERT_TRUE(index.Watching());
    struct Step { const char* why; QString folder; int hists; int index; };
    const Step steps[] = {
        {"a new folder", a, 1, 1},
        {"the folder shown, opened again", a, 0, 0},
        {"another new folder", b, 1, 1},
        {"a known folder shown again", a, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        FForm->OpenFolder(s.folder);
        EXPECT_EQ(Short(FForm->FrameExplorer()->Folder()), Short(s.folder) + u'/');
        EXPECT_EQ(hists.Take(), s.hists);
        EXPECT_EQ(index.Take(), s.index);
    }
    EXPECT_EQ(History(), (QStringList{u"W/B:1"_s, u"W/A:2"_s, AliasFolder() + u":3"_s}));
}

// Opening a sub-folder from the file pane and going up again work as drops
// do: a new folder goes to the top of the history, a known one is selected
// in place, and the pane shows it, at its first row.
TEST_F(ExplorerWindowRunTest, SubFoldersOpenInThePaneAndTheWayUpReturns)
{
    const QString top = MakeFolder(*this, u"Nav"_s, {u"Deep/"_s, u"a.wav"_s});
    QStringList many;
    for (int i = 0; i < 80; ++i)
        many << u"f%1.txt"_s.arg(i);
    MakeFolder(*this, u"Nav/Deep"_s, many);
    Open();
    FForm->OpenFolder(top);
    ASSERT_EQ(Shown(), u"Nav/ TExplorerListViewSound"_s);
    TFrameExplorerListView* pane = FForm->FrameExplorer();
    auto view = [&] { return pane->Explorer(); };
    auto settle = [] { QApplication::processEvents(); };

    // The folder row comes first; a double click opens it.
    ASSERT_EQ(view()->Items()->Item(0)->Caption(), u"Deep"_s);
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                       view()->visualRect(view()->model()->index(0, 0)).center());
    settle();
    EXPECT_EQ(Shown(), u"Nav/Deep/ TExplorerListViewNormal"_s);
    EXPECT_EQ(History(), (QStringList{u"Nav/Deep:0"_s, u"Nav:2"_s, AliasFolder() + u":3"_s}));
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_EQ(view()->verticalScrollBar()->value(), 0);

    // Up by the tool-bar button: the known folder keeps its place.
    view()->scrollToBottom();
    pane->tbParent->click();
    settle();
    EXPECT_EQ(Shown(), u"Nav/ TExplorerListViewSound"_s);
    EXPECT_EQ(History(), (QStringList{u"Nav/Deep:0"_s, u"Nav:2"_s, AliasFolder() + u":3"_s}));
    EXPECT_EQ(SelectedRow(), 1);

    // Enter on the folder row, then Backspace, then Alt+Up.
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Return);
    settle();
    EXPECT_EQ(Shown(), u"Nav/Deep/ TExplorerListViewNormal"_s);
    EXPECT_EQ(view()->verticalScrollBar()->value(), 0);
    QTest::keyClick(view(), Qt::Key_Backspace);
    settle();
    EXPECT_EQ(Shown(), u"Nav/ TExplorerListViewSound"_s);
    QTest::keyClick(view(), Qt::Key_Up, Qt::AltModifier);
    settle();
    // The home folder itself: its path below the home is empty.
    EXPECT_EQ(Shown(), u" TExplorerListViewNormal"_s);
    EXPECT_EQ(History().first(), Home() + u":0"_s);

    // A file row opens nothing.
    FForm->OpenFolder(top);
    const QString before = Shown();
    const QStringList history = History();
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                       view()->visualRect(view()->model()->index(1, 0)).center());
    settle();
    EXPECT_EQ(Shown(), before);
    EXPECT_EQ(History(), history);
}

TEST_F(ExplorerWindowRunTest, DeletingAHistoryEntryForgetsItsListFile)
{
    const QString a = MakeFolder(*this, u"L/A"_s, {u"a.txt"_s});
    Open();
    FForm->OpenFolder(a);
    TExplorerFolderList* folders = FForm->FrameExplorer()->Folders();
    const int i = folders->IndexOfFolderName(a + u'/');
    ASSERT_GE(i, 0);
    const QString listFile = ExplorerListFilePath(folders->Folders(i)->FFileName);
    ASSERT_TRUE(QFileInfo::exists(listFile));
    FForm->FrameHist()->ItemDelete();
    EXPECT_FALSE(QFileInfo::exists(listFile));
    EXPECT_EQ(History(), QStringList{AliasFolder() + u":3"_s});
    EXPECT_EQ(Shown(), AliasFolder() + u" TExplorerListViewAlias"_s);
}

TEST_F(ExplorerWindowRunTest, TheZoomStepIsKeptInTheWindowFile)
{
    MakeFolder(*this, u"Z"_s, {u"p.png"_s});
    Open();
    FForm->OpenFolder(HomePath(u"Z"_s));
    auto* view = qobject_cast<TExplorerListViewPicture*>(FForm->FrameExplorer()->Explorer());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ZoomIndex(), 2);
    FForm->FrameExplorer()->tbZoomInClick();
    FForm->FrameExplorer()->tbZoomInClick();
    EXPECT_EQ(FForm->Bound()->PictureZoomIndex(), 4);
    const QString file = HomePath(u"Documents/Quillmar/Explorer/ExplorerWindow.ini"_s);
    EXPECT_FALSE(QFileInfo::exists(file));
    Close();
    EXPECT_TRUE(ReadFile(file).startsWith("\xEF\xBB\xBFPictureZoomIndex=4\r\nWindowState=0\r\n"));

    Open();
    EXPECT_EQ(FForm->Bound()->PictureZoomIndex(), 4);
    FForm->FrameHist()->SetSelectFolder(HomePath(u"Z"_s));
    FForm->FrameHist()->ListClick();
    view = qobject_cast<TExplorerListViewPicture*>(FForm->FrameExplorer()->Explorer());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ZoomIndex(), 4);
}

// A folder dropped on the history while the data folder cannot be written:
// the window says in one message which files were not saved and why, in
// Japanese (the history, the folder list, the folder's own list file); the
// style chosen next, failing for the same reason, adds none; the folder is
// listed with its rows and shown, and the next saves once the data folder
// can be written keep all of it.
TEST_F(ExplorerWindowRunTest, AHistoryThatCannotBeSavedIsShownAndTheNextSaveKeepsIt)
{
    const QString a = MakeFolder(*this, u"E/A"_s, {u"a.png"_s});
    const QString b = MakeFolder(*this, u"E/B"_s, {u"b.png"_s});
    Open();
    const QString hists = FForm->Hists()->Filename();
    const QString folders = HomePath(u"Documents/Quillmar/Explorer/Folders.ini"_s);
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure denied(EACCES, HomePath(u"Documents/Quillmar"_s));
        FForm->DropReceived(nullptr, FForm, {a});
        QApplication::processEvents();
        FForm->FrameHist()->tbSound->click();
        QApplication::processEvents();
    }
    TExplorerFolderList* shownFolders = FForm->FrameExplorer()->Folders();
    const int row = shownFolders->IndexOfFolderName(a + u'/');
    ASSERT_GE(row, 0);
    // The folder's own list file (its row order and captions) is written
    // when its rows are filled, once per style shown.
    const QString list = ExplorerListFilePath(shownFolders->Folders(row)->FFileName);
    EXPECT_EQ(runner.Messages,
              QStringList{u"保存できませんでした。\n%1\n%2\n%3\n書き込む権限がありません"_s.arg(hists, folders, list)});
    EXPECT_EQ(History(), (QStringList{u"E/A:2"_s, AliasFolder() + u":3"_s}));
    EXPECT_EQ(Shown(), u"E/A/ TExplorerListViewSound"_s);
    EXPECT_EQ(FForm->FrameExplorer()->Explorer()->Items()->Count(), 1);
    EXPECT_FALSE(QFileInfo::exists(list));

    FForm->TimerDandDTimer();
    FForm->DropReceived(nullptr, FForm, {b});
    QApplication::processEvents();
    EXPECT_EQ(runner.Messages.size(), 1);
    FForm->OpenFolder(a);
    EXPECT_TRUE(ReadFile(list).contains("a.png"));
    TExplorerHistList saved;
    saved.SetFilename(hists);
    saved.LoadFromFile();
    ASSERT_EQ(saved.Count(), 3);
    EXPECT_EQ(saved.Hists(1)->FFolderName, a);
    EXPECT_EQ(saved.Hists(1)->FStyle, 2);
    TExplorerFolderList listed;
    listed.SetFilename(folders);
    listed.LoadFromFile();
    EXPECT_GE(listed.IndexOfFolderName(a + u'/'), 0);
    EXPECT_GE(listed.IndexOfFolderName(b + u'/'), 0);
}

// A press on a row and a move of 80 pixels with the button held start a
// drag in every view style, made on the widget the user sees at the row:
// the report, or the icon display of the picture view's icon steps. The
// press chooses the row dragged.
TEST_F(ExplorerWindowRunTest, APressAndAMoveOnTheRowShownStartADragInEveryStyle)
{
    const QString folder = HomePath(u"Drag"_s);
    WriteFile(u"Drag/a.png"_s, Png(8, 8, qRgb(1, 2, 3)));
    WriteFile(u"Drag/b.wav"_s, wav::File({wav::Fmt(1, 1, 8000, 8), wav::Data(800)}));
    const QString pressed = folder + u"/b.wav"_s;
    const QString temp = HomePath(u"Documents/Quillmar/Temp/Temp.object"_s);
    std::vector<QStringList> drags;
    struct TLoop {
        platform::TDoDragDropHandler Old;
        ~TLoop() { platform::SetDoDragDropHandler(std::move(Old)); }
    } loop{platform::SetDoDragDropHandler([&](platform::IDataObject* Data, platform::IDropSource*, quint32,
                                              quint32* Effect) {
        drags.push_back(Data->Files());
        *Effect = platform::DROPEFFECT_COPY;
        return platform::DRAGDROP_S_DROP;
    })};
    Open();
    FForm->OpenFolder(folder);
    TFrameExplorerListView* pane = FForm->FrameExplorer();
    struct Case {
        const char* style;
        std::function<TToolButton*()> button;
        int zoom; // -1: the style has no zoom
        bool object; // a built object file is offered, not the file itself
    };
    TFrameExplorerHist* hist = FForm->FrameHist();
    const Case cases[] = {
        {"一般", [&] { return hist->tbNon; }, -1, false},
        {"画像, a list", [&] { return hist->tbPicture; }, 0, true},
        {"画像, small tiles", [&] { return hist->tbPicture; }, 1, true},
        {"画像, tiles", [&] { return hist->tbPicture; }, 2, true},
        {"画像, the largest tiles", [&] { return hist->tbPicture; }, 5, true},
        {"音声", [&] { return hist->tbSound; }, -1, true},
        {"Alias", [&] { return hist->tbAlias; }, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        c.button()->click();
        QApplication::processEvents();
        TExplorerListViewBase* view = pane->Explorer();
        ASSERT_NE(view, nullptr);
        if (c.zoom >= 0)
            view->SetZoomIndex(c.zoom);
        ASSERT_EQ(view->FileNames(1), pressed);
        // The first row is selected: the press must choose the second.
        view->SelectClear();
        view->Items()->Item(0)->SetSelected(true);
        view->Items()->Item(0)->SetFocused(true);
        QFile::remove(temp);
        drags.clear();

        // The display that shows the rows now, and the widget a user
        // reaches at the second row.
        QAbstractItemView* shown = view->IconView()->isVisible() ? static_cast<QAbstractItemView*>(view->IconView()) : view;
        const QModelIndex row = shown->model()->index(1, 0);
        shown->scrollTo(row);
        const QPoint at = shown->visualRect(row).center();
        QWidget* seen = FForm->childAt(FForm->mapFromGlobal(shown->viewport()->mapToGlobal(at)));
        ASSERT_EQ(seen, shown->viewport());
        QTest::mousePress(seen, Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(view->ItemIndex(), 1);
        QTest::mouseMove(seen, at + QPoint(80, 0));
        QTest::mouseRelease(seen, Qt::LeftButton, Qt::NoModifier, at + QPoint(80, 0));
        QApplication::processEvents();

        ASSERT_EQ(drags.size(), 1u);
        if (c.object) {
            EXPECT_EQ(drags[0], QStringList{temp});
            const QString text = QString::fromUtf8(ReadFile(temp));
            EXPECT_TRUE(text.contains(pressed)) << text.toStdString();
        } else {
            EXPECT_EQ(drags[0], QStringList{pressed});
            EXPECT_FALSE(QFile::exists(temp));
        }
    }
}

// What the user sees: pictures as thumbnails over a checkerboard, a pasted
// clipboard picture, a picture dragged out as a picture object, and a sound
// folder chosen in the folder dialog whose row values reach its list file.
TEST_F(ExplorerWindowRunTest, EndToEnd)
{
    WriteFile(u"Pictures/wide.png"_s, Png(20, 10, qRgb(0, 0, 255)));
    WriteFile(u"Pictures/tall.png"_s, Png(10, 20, qRgb(0, 255, 0)));
    Open();
    FForm->FrameHist()->tbPicture->click();
    auto* view = qobject_cast<TExplorerListViewPicture*>(FForm->FrameExplorer()->Explorer());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WatchReady(view->Watch()));
    ASSERT_EQ(view->Files()->Count(), 2);
    // The drawing thread gives each item its picture.
    ASSERT_TRUE(WaitUntil([&] {
        return view->Items()->Item(0)->ImageIndex() >= 0 && view->Items()->Item(1)->ImageIndex() >= 0;
    }));
    for (int i = 0; i < 2; ++i) {
        const bool wide = view->Files(i)->FName == u"wide"_s;
        SCOPED_TRACE(view->Files(i)->FName.toStdString());
        const QImage thumb = view->LargeIcons()->Image(view->Items()->Item(i)->ImageIndex());
        ASSERT_EQ(thumb.size(), QSize(100, 100));
        EXPECT_EQ(thumb.pixel(50, 50), wide ? qRgb(0, 0, 255) : qRgb(0, 255, 0));
        // The margins beside the picture show the checkerboard.
        EXPECT_EQ(thumb.pixel(4, 4), qRgb(0xCC, 0xCC, 0xCC));
        EXPECT_EQ(thumb.pixel(12, 4), qRgb(0x99, 0x99, 0x99));
    }

    // Paste: a "Screenshot_" file arrives at the top.
    QImage shot(4, 4, QImage::Format_RGB32);
    shot.fill(qRgb(9, 8, 7));
    QGuiApplication::clipboard()->setImage(shot);
    FForm->FrameExplorer()->tbPasteClick();
    ASSERT_TRUE(WaitUntil([&] { return view->Files()->Count() == 3; }));
    EXPECT_TRUE(view->Files(0)->FName.startsWith(u"Screenshot_"_s));
    EXPECT_TRUE(QFileInfo(view->Files(0)->FFileName).isFile());

    // The drag of the selected row: the picture object naming its file.
    const int wideRow = view->Files()->IndexOfFileName(HomePath(u"Pictures/wide.png"_s));
    ASSERT_GE(wideRow, 0);
    view->SelectClear();
    view->Items()->Item(wideRow)->SetSelected(true);
    view->Items()->Item(wideRow)->SetFocused(true);
    QStringList files;
    view->Drag()->OnDragRequest(view->Drag(), files);
    const QString temp = HomePath(u"Documents/Quillmar/Temp/Temp.object"_s);
    EXPECT_EQ(files, QStringList{temp});
    const QString object = QString::fromUtf8(ReadFile(temp));
    EXPECT_TRUE(object.contains(HomePath(u"Pictures/wide.png"_s))) << object.toStdString();

    // A folder of sounds chosen in the dialog gets the sound style.
    WriteFile(u"Voices/a.wav"_s, wav::File({wav::Fmt(1, 1, 8000, 8), wav::Data(800)}));
    WriteFile(u"Voices/b.wav"_s, wav::File({wav::Fmt(1, 1, 8000, 8), wav::Data(800)}));
    TTestDialogRunner runner;
    runner.Answer = HomePath(u"Voices"_s);
    FForm->FrameHist()->tbFolderOpen->click();
    EXPECT_EQ(History().value(0), u"Voices:2"_s);
    EXPECT_EQ(Shown(), u"Voices/ TExplorerListViewSound"_s);
    EXPECT_TRUE(FForm->FrameHist()->tbSound->Down());

    // The first row's Volume edited in the grid reaches the list file.
    TListViewRTTI* grid = FForm->FrameExplorer()->ListViewConfig();
    ASSERT_FALSE(FForm->FrameExplorer()->PanelConfig->isHidden());
    int volumeRow = -1;
    for (int i = 0; i < grid->Items()->Count(); ++i)
        if (grid->Items()->Item(i)->Caption() == u"Volume"_s)
            volumeRow = i;
    ASSERT_GE(volumeRow, 0);
    grid->SelectClear();
    grid->Items()->Item(volumeRow)->SetSelected(true);
    grid->setFocus();
    grid->EditBegin(1);
    QApplication::processEvents();
    auto* edit = qobject_cast<QLineEdit*>(grid->ComponentEdit());
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, u"55"_s);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    auto* sounds = qobject_cast<TExplorerListViewSound*>(FForm->FrameExplorer()->Explorer());
    ASSERT_NE(sounds, nullptr);
    EXPECT_EQ(sounds->Files(0)->FVolume, 55);
    TExplorerFolderList* folders = FForm->FrameExplorer()->Folders();
    const int f = folders->IndexOfFolderName(HomePath(u"Voices/"_s));
    ASSERT_GE(f, 0);
    const QString list = QString::fromUtf8(ReadFile(ExplorerListFilePath(folders->Folders(f)->FFileName)));
    EXPECT_TRUE(list.contains(u"[0]\r\nVolume=55\r\n"_s)) << list.toStdString();
    EXPECT_TRUE(list.contains(u"FileName=%1\r\nName=%2\r\n[1]\r\n"_s.arg(sounds->Files(0)->FFileName, sounds->Files(0)->FName))) << list.toStdString();
    EXPECT_EQ(list.count(u"Volume=55"_s), 1);
}

// The file icons the views keep per kind and size (a folder tile's up to
// 256 x 256) serve while a tool window is open and are given back once the
// last one has closed.
TEST_F(ExplorerWindowRunTest, TheLastToolWindowClosedGivesTheFileIconsBack)
{
    ExplorerStartup();
    const QString folder = MakeFolder(*this, u"I"_s, {u"Sub/"_s, u"p.png"_s});
    MakeFolder(*this, u"I/Sub"_s, {u"a.txt"_s, u"b.object"_s, u"c.mid"_s});
    Open();
    FForm->OpenFolder(folder + u"/Sub"_s);
    FForm->FrameExplorer()->Explorer()->viewport()->grab();
    const qint64 rows = ExplorerEntryIconBytes();
    EXPECT_GT(rows, 0) << "the report rows' icons are kept";
    FForm->OpenFolder(folder);
    auto* view = qobject_cast<TExplorerListViewPicture*>(FForm->FrameExplorer()->Explorer());
    ASSERT_NE(view, nullptr);
    while (view->ZoomIndex() < 5)
        FForm->FrameExplorer()->tbZoomInClick();
    view->viewport()->grab();
    // At a screen scale of 2 the rows' icons may already be as large as the
    // biggest tile the platform draws, so the tile need not add to them.
    const qint64 open = ExplorerEntryIconBytes();
    EXPECT_GE(open, rows) << "the folder tile's icon is kept";

    Close();
    EXPECT_EQ(ToolWindowCount(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(ExplorerEntryIconBytes(), 0) << "kept while open: rows " << rows << ", with the tile " << open;
    ExplorerShutdown();
}
