// The desktop program: the window a command line makes the main window, and
// the program ending with its main window, neither earlier nor later.
#include "desktop/Desktop.h"

#include "character/FormChara.h"
#include "character/FormCharaFace.h"
#include "controls/ToolBar.h"
#include "controls/ToolbarCaptions_p.h"
#include "dialogue/FormSerif.h"
#include "explorer/FrameExplorerHist.h"
#include "host/Application.h"
#include "host/BootManager.h"
#include "host/FormToolBar.h"
#include "platform/Fonts.h"
#include "support/OpenedPages.h"
#include "support/QtPrinters.h"
#include "support/ReachCheck.h"
#include "support/TempHome.h"
#include "controls/TabControlEdit.h"
#include "persistence/AppFolder.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// What a test does inside the program's message loop. The program creates
// its own application object, so the test's steps are handed over through a
// routine that Qt runs while that object is built.
std::function<void()> gInLoop;

void PostInLoopSteps()
{
    if (!gInLoop)
        return;
    auto steps = std::move(gInLoop);
    gInLoop = nullptr;
    QMetaObject::invokeMethod(QCoreApplication::instance(), steps, Qt::QueuedConnection);
    // A program that does not end is stopped, and the test fails.
    QTimer::singleShot(20000, QCoreApplication::instance(), [] {
        ADD_FAILURE() << "the program did not end with its main window";
        QCoreApplication::exit(99);
    });
}

Q_COREAPP_STARTUP_FUNCTION(PostInLoopSteps)

// Runs a step after the events now pending (deferred deletes included).
void Then(std::function<void()> Step)
{
    QTimer::singleShot(20, QCoreApplication::instance(), std::move(Step));
}

// The class names of the visible windows.
QStringList VisibleWindows()
{
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            names.append(QString::fromLatin1(w->metaObject()->className()));
    names.sort();
    return names;
}

class DesktopTest : public TempHomeTest
{
protected:
    // Runs the program with the arguments after the program name, the
    // platform option of Qt first, and Steps inside its message loop.
    int Run(const QStringList& Args, std::function<void()> Steps)
    {
        QList<QByteArray> bytes = {"Quillmar_Desktop", "-platform", "offscreen"};
        for (const QString& a : Args)
            bytes.append(a.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        gInLoop = std::move(Steps);
        return run(int(bytes.size()), argv.data());
    }
};

// The main window, with the same title as the plug-in gives that tool; the
// Windows design fonts are drawn with the Japanese font from the start.
TEST_F(DesktopTest, TheFirstArgumentChoosesTheMainWindow)
{
    struct TCase
    {
        QStringList Args;
        QString MainWindow;
        QString Title;
    };
    const std::vector<TCase> cases = {
        {{}, "TFormToolBar", "Quillmar"},
        {{"psd"}, "TFormChara", "Quillmar 立ち絵編集"},
        {{"Serif"}, "TFormSerif", "Quillmar セリフ編集"},
        {{"EXPLORER"}, "TFormExplorer", "Quillmar Explorer"},
        {{"music", "x"}, "TFormMusic", "Quillmar 音楽ツール"},
        {{"Nothing"}, "TFormToolBar", "Quillmar"},
        {{"-style", "fusion", "Face"}, "TFormCharaFace", "Quillmar 表情編集"},
        {{"debug"}, "TFormDebug", "Quillmar Debug"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Args.join(' ').toStdString());
        QStringList seen;
        QString mainForm;
        QString title;
        bool history = false;
        int pageButtons = 0;
        bool projectPage = false;
        const int result = Run(c.Args, [&] {
            seen = VisibleWindows();
            mainForm = QString::fromLatin1(Application->MainForm()->metaObject()->className());
            title = Application->MainForm()->windowTitle();
            // The explorer shows its folder history.
            const auto* frame = Application->MainForm()->findChild<TFrameExplorerHist*>();
            history = frame && frame->isVisible();
            // The dialogue window shows its page buttons, the project page's
            // alone until a project is opened.
            if (const auto* serif = qobject_cast<TFormSerif*>(Application->MainForm())) {
                pageButtons = serif->ToolBar1->ButtonCount();
                projectPage = serif->tbProject->isVisible() && serif->PanelProject->isVisible();
            }
            EXPECT_EQ(BootManager->Entries().size(), 6u);
            EXPECT_EQ(QFont::substitute("MS UI Gothic"), "ipagothic");
            Application->MainForm()->close();
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(seen, QStringList{c.MainWindow});
        EXPECT_EQ(mainForm, c.MainWindow);
        EXPECT_EQ(title, c.Title);
        EXPECT_EQ(history, c.MainWindow == "TFormExplorer");
        EXPECT_EQ(pageButtons, c.MainWindow == "TFormSerif" ? 8 : 0);
        EXPECT_EQ(projectPage, c.MainWindow == "TFormSerif");
    }
}

// "PSD" and "Face" make the working character windows the main window.
TEST_F(DesktopTest, TheCharacterToolsRunWithTheirPages)
{
    bool costumes = false;
    EXPECT_EQ(Run({"PSD"}, [&] {
                  const auto* w = qobject_cast<TFormChara*>(Application->MainForm());
                  costumes = w && w->FrameList()->isVisible() && w->FramePSD()->isVisible()
                             && w->ToolButton1->Down();
                  Application->MainForm()->close();
              }),
              0);
    EXPECT_TRUE(costumes);
    bool faces = false;
    EXPECT_EQ(Run({"Face"}, [&] {
                  const auto* w = qobject_cast<TFormCharaFace*>(Application->MainForm());
                  faces = w && w->FrameList()->isVisible() && w->FrameFace()->isVisible();
                  Application->MainForm()->close();
              }),
              0);
    EXPECT_TRUE(faces);
}

TEST_F(DesktopTest, RegistersTheSixToolsInOrder)
{
    std::vector<std::pair<int, QString>> tools;
    Run({}, [&] {
        for (const TBootEntry& e : BootManager->Entries())
            tools.emplace_back(e.ID, e.Arg);
        Application->MainForm()->close();
    });
    const std::vector<std::pair<int, QString>> expected = {{1, "psd"},      {2, "face"},  {3, "serif"},
                                                           {4, "explorer"}, {5, "music"}, {6, "debug"}};
    EXPECT_EQ(tools, expected);
}

TEST_F(DesktopTest, ClosingAToolBringsTheNavigationWindowBackAndTheProgramGoesOn)
{
    QPointer<TFormToolBar> nav;
    QPointer<TForm> face;
    bool backAgain = false;
    const int result = Run({}, [&] {
        nav = qobject_cast<TFormToolBar*>(Application->MainForm());
        ASSERT_TRUE(nav);
        // 表情: the fourth entry.
        QTest::mousePress(nav->ToolCaptions()->Items().at(3)->Icon(), Qt::LeftButton, {}, QPoint(5, 5));
        face = BootManager->RunningForm();
        ASSERT_TRUE(face);
        EXPECT_TRUE(qobject_cast<TFormCharaFace*>(face.data()));
        EXPECT_EQ(VisibleWindows(), QStringList{"TFormCharaFace"});
        // The last visible window closes; the program must go on.
        face->close();
        Then([&] {
            EXPECT_TRUE(face.isNull());
            backAgain = nav && nav->isVisible();
            EXPECT_EQ(VisibleWindows(), QStringList{"TFormToolBar"});
            // Exit.
            QTest::mousePress(nav->ToolCaptions()->Items().at(0)->Icon(), Qt::LeftButton, {}, QPoint(5, 5));
        });
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(backAgain);
}

TEST_F(DesktopTest, ClosingTheMainWindowEndsTheProgramWhileOtherWindowsAreOpen)
{
    QPointer<QWidget> debug;
    const int result = Run({"Explorer"}, [&] {
        ASSERT_TRUE(BootManager->RunByID(6));
        debug = BootManager->RunningForm();
        EXPECT_EQ(VisibleWindows(), QStringList({"TFormDebug", "TFormExplorer"}));
        Application->MainForm()->close();
    });
    EXPECT_EQ(result, 0);
    // The windows still open were freed with the program.
    EXPECT_TRUE(debug.isNull());
}

} // namespace

// Every control of the program's windows within reach and every text
// readable at the windows' first sizes, in the Japanese font, at screen
// scales 1 and 2: the navigation window and each tool as the main window,
// with every page its page bars switch to.
TEST_F(DesktopTest, EveryWindowAndPageKeepsItsControlsWithinReach)
{
    const QList<QStringList> programs = {{}, {"psd"}, {"face"}, {"serif"}, {"explorer"}, {"music"}};
    for (const char* scale : {"1", "2"}) {
        qputenv("QT_SCALE_FACTOR", scale);
        for (const QStringList& args : programs) {
            SCOPED_TRACE(args.join(' ').toStdString() + " at scale " + scale);
            QStringList problems;
            EXPECT_EQ(Run(args, [&] {
                          ASSERT_GE(QFontDatabase::addApplicationFont(platform::JapaneseFontFile), 0);
                          QFont f = QApplication::font();
                          f.setFamily(platform::JapaneseFontFamily);
                          QApplication::setFont(f);
                          QWidget* w = Application->MainForm();
                          problems = reach::Unreachable(w, args.isEmpty() ? QStringLiteral("navigation") : args[0]);
                          w->close();
                      }),
                      0);
            EXPECT_EQ(problems, QStringList());
        }
    }
    qunsetenv("QT_SCALE_FACTOR");
}

// The same with something open in each tool: the costume and face editors,
// a dialogue project's lines, a song's pages.
TEST_F(DesktopTest, EveryPageWithSomethingOpenKeepsItsControlsWithinReach)
{
    for (const char* scale : {"1", "2"}) {
        qputenv("QT_SCALE_FACTOR", scale);
        for (const opened::TOpenedTool& tool : opened::OpenedTools()) {
            SCOPED_TRACE(std::string(tool.ProgramArg) + " at scale " + scale);
            QStringList problems;
            QString what;
            EXPECT_EQ(Run({QString::fromLatin1(tool.ProgramArg)}, [&] {
                          ASSERT_GE(QFontDatabase::addApplicationFont(platform::JapaneseFontFile), 0);
                          QFont f = QApplication::font();
                          f.setFamily(platform::JapaneseFontFamily);
                          QApplication::setFont(f);
                          QWidget* w = Application->MainForm();
                          what = tool.Open(w, HomePath(u"files"_s));
                          if (!what.isEmpty())
                              problems = reach::Unreachable(w, QString::fromUtf8(tool.Name) + u" > "_s + what);
                          w->close();
                      }),
                      0);
            EXPECT_FALSE(what.isEmpty());
            EXPECT_EQ(problems, QStringList());
        }
    }
    qunsetenv("QT_SCALE_FACTOR");
}

// Every tool bar tall enough for a picture above its captions shows one on
// each of its buttons, and a command shows the same picture on every bar.
TEST_F(DesktopTest, EveryPictureToolBarButtonHasAPicture)
{
    QStringList missing;
    QHash<QString, QImage> pictureOf;
    QStringList differing;
    int checked = 0;
    for (const QString& tool : {u"psd"_s, u"face"_s, u"serif"_s, u"explorer"_s, u"music"_s}) {
        EXPECT_EQ(Run({tool}, [&] {
                      for (const TToolBar* bar : Application->MainForm()->findChildren<TToolBar*>()) {
                          if (!bar->ShowCaptions() || bar->ButtonHeight() < 54)
                              continue;
                          for (int i = 0; i < bar->ButtonCount(); ++i) {
                              const TToolButton* b = bar->Buttons(i);
                              if (b->Style() == TToolButtonStyle::tbsSeparator)
                                  continue;
                              ++checked;
                              const QString where = tool + u':' + bar->parentWidget()->metaObject()->className() +
                                                    u':' + b->Caption();
                              const TImageList* images = bar->Images();
                              if (!images || b->ImageIndex() < 0 || b->ImageIndex() >= images->Count() ||
                                  images->Image(b->ImageIndex()).isNull()) {
                                  missing << where;
                                  continue;
                              }
                              const QImage picture = images->Image(b->ImageIndex());
                              const auto known = pictureOf.constFind(b->Caption());
                              if (known == pictureOf.cend())
                                  pictureOf.insert(b->Caption(), picture);
                              else if (known.value() != picture)
                                  differing << where;
                          }
                      }
                      Application->MainForm()->close();
                  }),
                  0);
    }
    EXPECT_GT(checked, 30);
    EXPECT_EQ(missing, QStringList());
    EXPECT_EQ(differing, QStringList());
}

namespace {

// The program's own start with the Japanese font the windows are drawn in.
void UseJapaneseFont()
{
    ASSERT_GE(QFontDatabase::addApplicationFont(platform::JapaneseFontFile), 0);
    QFont f = QApplication::font();
    f.setFamily(platform::JapaneseFontFamily);
    QApplication::setFont(f);
}

// Opens the first project of the dialogue window's project page the way a
// user does: a double-click on its row.
void DoubleClickFirstProject(TFormSerif* Serif)
{
    auto* projects = Serif->FrameProject()->ListBox();
    ASSERT_GT(projects->count(), 0);
    const QPoint row = projects->visualItemRect(projects->item(0)).center();
    QTest::mouseClick(projects->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(projects->viewport(), Qt::LeftButton, {}, row);
    reach::Settle();
}

// A click on a tab where the user sees it.
void ClickTab(QTabBar* Tabs, int Index)
{
    const QPoint at = Tabs->tabRect(Index).center();
    QTest::mouseMove(Tabs, at);
    QTest::mousePress(Tabs, Qt::LeftButton, {}, at);
    QTest::mouseRelease(Tabs, Qt::LeftButton, {}, at);
    reach::Settle();
}

} // namespace

// The scene tabs of an opened project have room in every start, whatever
// the window's size and the screen's scale, so that a user adds a scene with
// "+" and switches scenes by clicking their tabs. Starts come fresh (no data
// folder yet) and again with what the starts before left.
TEST_F(DesktopTest, SceneTabsCanBeClickedInEveryStart)
{
    const QList<QSize> sizes = {{292, 441}, {293, 441}, {600, 700}, {1, 1}};
    int start = 0;
    for (const char* scale : {"1", "2"}) {
        qputenv("QT_SCALE_FACTOR", scale);
        for (const QSize& size : sizes) {
            for (int again = 0; again < 6; ++again, ++start) {
                SCOPED_TRACE(QStringLiteral("start %1 at %2 x %3, scale %4")
                                 .arg(start).arg(size.width()).arg(size.height()).arg(QString::fromLatin1(scale))
                                 .toStdString());
                if (again == 0)
                    QDir(HomePath(u"Documents"_s)).removeRecursively();
                QSize tabSize;
                int scenesBefore = -1;
                int scenesAfter = -1;
                int selectedAfterAdd = -1;
                int selectedAfterSwitch = -1;
                bool firstSceneShown = false;
                EXPECT_EQ(Run({u"serif"_s}, [&] {
                              UseJapaneseFont();
                              auto* serif = qobject_cast<TFormSerif*>(Application->MainForm());
                              ASSERT_TRUE(serif);
                              serif->resize(size);
                              reach::Settle();
                              DoubleClickFirstProject(serif);
                              TTabControlEdit* tabs = serif->FrameScene()->FrameTabs()->Tabs();
                              tabSize = tabs->size();
                              scenesBefore = serif->Scenes()->Count();
                              if (!tabs->isVisible() || tabs->height() <= 0) {
                                  serif->close();
                                  return;
                              }
                              ClickTab(tabs, tabs->count() - 1); // "+"
                              scenesAfter = serif->Scenes()->Count();
                              selectedAfterAdd = tabs->currentIndex();
                              ClickTab(tabs, 0);
                              selectedAfterSwitch = tabs->currentIndex();
                              firstSceneShown = serif->FrameScene()->FrameTabs()->SelectSeen()
                                                == serif->Scenes()->Scenes(0);
                              serif->close();
                          }),
                          0);
                EXPECT_GT(tabSize.width(), 0);
                EXPECT_GT(tabSize.height(), 0);
                EXPECT_GE(scenesBefore, 1);
                EXPECT_EQ(scenesAfter, scenesBefore + 1);
                EXPECT_EQ(selectedAfterAdd, scenesBefore);
                EXPECT_EQ(selectedAfterSwitch, 0);
                EXPECT_TRUE(firstSceneShown);
            }
        }
    }
    qunsetenv("QT_SCALE_FACTOR");
}

// 送信 in the desktop program places nothing (there is no host) but marks
// the chosen line as sent; the scene file says so once the window has been
// closed the way a user closes it.
TEST_F(DesktopTest, SendingALineMarksItAsSentInTheSceneFile)
{
    QString sceneFile;
    bool markedInWindow = false;
    EXPECT_EQ(Run({u"serif"_s}, [&] {
                  UseJapaneseFont();
                  auto* serif = qobject_cast<TFormSerif*>(Application->MainForm());
                  ASSERT_TRUE(serif);
                  DoubleClickFirstProject(serif);
                  sceneFile = serif->Scenes()->Filename();
                  serif->Charas()->AddChara(u"春野"_s);
                  TSerifSceneMsgList lines;
                  TSerifSceneMsgListEx added;
                  for (const QString& words : {u"おはよう"_s, u"こんにちは"_s}) {
                      TSerifSceneMsgItem* line = lines.AddNew();
                      line->FChara = u"春野"_s;
                      line->FVoice = words;
                      line->FWaveLength = 1.0;
                      added.Add(line);
                  }
                  ASSERT_TRUE(serif->FrameScene()->AddsMsg(&added));
                  reach::Settle();
                  // The user chooses the second line and presses 送信.
                  TFrameSerifSceneMsg* page = serif->FrameScene()->FrameMsgs();
                  auto* list = page->Lbox();
                  ASSERT_EQ(list->count(), 2);
                  const QPoint row = list->visualItemRect(list->item(1)).center();
                  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
                  ASSERT_TRUE(page->tbSend->isVisible());
                  QTest::mouseClick(page->tbSend, Qt::LeftButton, {}, page->tbSend->rect().center());
                  reach::Settle();
                  markedInWindow = serif->Scenes()->Scenes(0)->Msgs()->GetMsgs(1)->FIsOutput
                                   && !serif->Scenes()->Scenes(0)->Msgs()->GetMsgs(0)->FIsOutput;
                  serif->close();
              }),
              0);
    EXPECT_TRUE(markedInWindow);
    TSerifSceneList saved;
    saved.SetFilename(sceneFile);
    saved.LoadFromFile();
    ASSERT_GE(saved.Count(), 1);
    ASSERT_EQ(saved.Scenes(0)->Msgs()->Count(), 2);
    EXPECT_FALSE(saved.Scenes(0)->Msgs()->GetMsgs(0)->FIsOutput);
    EXPECT_TRUE(saved.Scenes(0)->Msgs()->GetMsgs(1)->FIsOutput);
}
