// The desktop program: the window a command line makes the main window, and
// the program ending with its main window, neither earlier nor later.
#include "ProgramRun.h"

#include "character/FormChara.h"
#include "character/FormCharaFace.h"
#include "controls/ToolBar.h"
#include "controls/RTTIFormPosition.h"
#include "controls/ToolbarCaptions_p.h"
#include "dialogue/FormSerif.h"
#include "explorer/FrameExplorerHist.h"
#include "host/Application.h"
#include "host/BootManager.h"
#include "host/FormToolBar.h"
#include "platform/Fonts.h"
#include "dialogue/FrameSerifProject.h"
#include "support/FileDrop.h"
#include "support/PsdBuilder.h"
#include "support/SmfBuilder.h"
#include "controls/OwedSaves.h"
#include "explorer/ExplorerListView.h"
#include "explorer/ExplorerFolderList.h"
#include "explorer/FrameExplorerListView.h"
#include "explorer/FormExplorer.h"
#include "support/TwoPrograms.h"
#include "support/LockHolder.h"
#include "support/InjectedWriteFailure.h"
#include "support/OpenedPages.h"
#include "support/QtPrinters.h"
#include "support/ReachCheck.h"
#include "support/TempHome.h"
#include "support/TestDialogRunner.h"
#include "controls/FileProblemNotice.h"
#include "character/FrameCharaPSDConfig.h"
#include "character/FrameCharaPSDEdit.h"
#include "character/FrameListViewCharaPSD.h"
#include "controls/FrameToolBarAction.h"
#include "controls/TabControlEdit.h"
#include "host/PluginOnlyCommand.h"
#include "persistence/AppFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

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
    int Run(const QStringList& Args, std::function<void()> Steps) { return RunDesktopProgram(Args, std::move(Steps)); }
};

// A data folder that is gone at the start: the question names it under the
// program's name and tells a user whose disk is away to start the program
// again once it is connected, and "いいえ" ends the program with one line
// that says so and why, making nothing.
TEST_F(DesktopTest, NoNewDataFolderEndsTheProgramSayingWhy)
{
    const QString gone = HomePath(u"away/Quillmar/"_s);
    WriteFile(u".config/Quillmar/DataFolder.ini"_s, "\xEF\xBB\xBFQuillmar=" + gone.toUtf8() + "\r\n");
    TTestDialogRunner runner;
    QStringList titles;
    runner.OnModal = [&](QDialog& Dialog) {
        titles << Dialog.windowTitle();
        auto* box = qobject_cast<QMessageBox*>(&Dialog);
        if (box && box->button(QMessageBox::No))
            box->button(QMessageBox::No)->click();
    };
    EXPECT_EQ(Run({u"PSD"_s}, nullptr), 0);
    EXPECT_EQ(runner.Messages, (QStringList{u"前回使ったデータフォルダ「"_s + gone + u"」が見つかりません。\n"_s
                                                u"ディスクがつながっていないときは「いいえ」を選び、"_s
                                                u"つないでから Quillmar を起動し直してください。\n"_s
                                                u"新しいデータフォルダを作って続けますか？"_s,
                                            u"データフォルダが見つからないため、Quillmar を終了します。"_s}));
    EXPECT_EQ(titles, (QStringList{u"Quillmar"_s, u"Quillmar"_s}));
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_FALSE(QFileInfo::exists(HomePath(u"Documents/Quillmar"_s)));
}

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

// The program ends (its main window closed) while a second tool window owes
// a change it could not save: the window's end writes it when it can, and
// names it in the end's one message when it still cannot; the files hold
// what the next start reads.
TEST_F(DesktopTest, TheEndWritesWhatAnOpenToolWindowOwesOrNamesItInOneMessage)
{
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "the data folder can be written at the end" : "it still cannot");
        const QString folder = HomePath(writable ? u"Shots/Writable"_s : u"Shots/ReadOnly"_s);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString history = HomePath(u"Documents/Quillmar/Explorer/ExplorerHist.Ini"_s);
        TTestDialogRunner runner;
        std::unique_ptr<TInjectedWriteFailure> failure;
        QPointer<QWidget> explorer;
        int toldAtTheDrop = 0;
        const int result = Run({"Debug"}, [&] {
            ASSERT_TRUE(BootManager->RunByID(4));
            explorer = BootManager->RunningForm();
            ASSERT_TRUE(explorer);
            failure = std::make_unique<TInjectedWriteFailure>(EACCES, GetAppFolderRoot());
            EXPECT_TRUE(DropFilesOn(explorer, {folder}));
            QApplication::processEvents();
            toldAtTheDrop = int(runner.Messages.size());
            if (writable)
                failure.reset();
            Application->MainForm()->close();
        });
        failure.reset();
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(explorer.isNull());
        EXPECT_EQ(toldAtTheDrop, 1);
        const QString held = QString::fromUtf8(ReadFile(history));
        if (writable) {
            EXPECT_EQ(runner.Messages.size(), 1) << qPrintable(runner.Messages.join(u"|"_s));
            EXPECT_TRUE(held.contains(QDir::toNativeSeparators(folder)) || held.contains(folder)) << qPrintable(held);
            continue;
        }
        ASSERT_EQ(runner.Messages.size(), 2) << qPrintable(runner.Messages.join(u"|"_s));
        const QString end = runner.Messages[1];
        EXPECT_TRUE(end.startsWith(u"保存できませんでした。\n"_s + history + u'\n')) << qPrintable(end);
        EXPECT_TRUE(end.contains(u"\n書き込む権限がありません\n"_s)) << qPrintable(end);
        EXPECT_TRUE(end.endsWith(u"\n終了するため、これらの変更は保存されていません。"_s)) << qPrintable(end);
        EXPECT_FALSE(held.contains(folder)) << qPrintable(held);
    }
}

// A tool started as the program's main window and closed while another
// program keeps the lock of a list it saves: the close is the program's
// end, so one message names the list, as the end names what it could not
// write; no close message first promises a save the end then withdraws.
TEST_F(DesktopTest, ClosingTheMainToolWindowOwingASaveShowsOneMessage)
{
    struct TCase
    {
        QString Tool;
        QString List; // below the data folder
        std::function<void(QWidget* Window)> Edit;
    };
    const QString song = WriteFile(u"songs/a.mid"_s, smf::Header(0, 1, 480)
                                                         + smf::Track(smf::NoteOn(0, 60, 100) + smf::NoteOff(480, 60)
                                                                      + smf::EndOfTrack()));
    const QString folder = HomePath(u"Shots"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString picture = WriteFile(u"pictures/a.psd"_s, psd::ShapesFile({QSize(16, 16), 1, QSize(8, 8)}).Build());
    const std::vector<TCase> cases = {
        {u"Explorer"_s, u"Explorer/ExplorerHist.Ini"_s, [&](QWidget* Window) { EXPECT_TRUE(DropFilesOn(Window, {folder})); }},
        {u"Music"_s, u"Music/MusicfProject.Ini"_s, [&](QWidget* Window) { EXPECT_TRUE(DropFilesOn(Window, {song})); }},
        {u"psd"_s, u"PSD/PSDList.Ini"_s, [&](QWidget* Window) { EXPECT_TRUE(DropFilesOn(Window, {picture})); }},
        {u"serif"_s, u"Serif/SerifProject.Ini"_s,
         [&](QWidget* Window) {
             auto* serif = qobject_cast<TFormSerif*>(Window);
             ASSERT_NE(serif, nullptr);
             serif->PageButton(TFormSerif::spProject)->click();
             QTest::mouseClick(serif->FrameProject()->tsAdd, Qt::LeftButton);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Tool.toStdString());
        const QString list = HomePath(u"Documents/Quillmar/"_s + c.List);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(list).absolutePath()));
        TTestDialogRunner runner;
        std::unique_ptr<TLockHolder> holder;
        const int result = Run({c.Tool}, [&] {
            holder = std::make_unique<TLockHolder>(list + u".lock"_s);
            ASSERT_TRUE(holder->Held());
            c.Edit(Application->MainForm());
            QApplication::processEvents();
            EXPECT_TRUE(IsSaveOwed(list));
            Application->MainForm()->close();
        });
        EXPECT_EQ(result, 0);
        ASSERT_EQ(runner.Messages.size(), 1) << qPrintable(runner.Messages.join(u"\n---\n"_s));
        EXPECT_TRUE(runner.Messages[0].startsWith(u"保存できませんでした。\n"_s + list + u'\n')) << qPrintable(runner.Messages[0]);
        EXPECT_TRUE(runner.Messages[0].endsWith(u"\n終了するため、これらの変更は保存されていません。"_s)) << qPrintable(runner.Messages[0]);
        EXPECT_FALSE(runner.Messages[0].contains(u"書き込めるようになりしだい"_s)) << qPrintable(runner.Messages[0]);
        holder.reset();
    }
}

// The program's end finds that another program changed a file the closing
// window still owed (a folder's row list, whose save failed): it leaves that
// file as it is, keeps the change beside it, and names the copy in the end's
// one message, which is shown before the program is gone.
TEST_F(DesktopTest, WhatTheEndKeepsBesideAChangedFileIsNamedInItsMessage)
{
    const QString folder = HomePath(u"Shots"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"a.txt", "b.txt"})
        WriteFile(u"Shots/"_s + QString::fromLatin1(name), "x");
    TTestDialogRunner runner;
    QString list;
    QByteArray others;
    int toldAtTheMove = 0;
    const int result = Run({u"Explorer"_s}, [&] {
        auto* window = qobject_cast<TFormExplorer*>(Application->MainForm());
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(DropFilesOn(window, {folder}));
        QApplication::processEvents();
        const TExplorerFolderList* folders = window->FrameExplorer()->Folders();
        const int i = folders->IndexOfFolderName(ExplorerWithTrailingDelimiter(folder));
        ASSERT_GE(i, 0);
        list = ExplorerListFilePath(folders->Folders(i)->FFileName);
        ASSERT_TRUE(QFileInfo::exists(list));
        {
            const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
            TExplorerListViewBase* view = window->FrameExplorer()->Explorer();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->ItemRect(0).center());
            QTest::mouseClick(window->FrameExplorer()->tbDown, Qt::LeftButton);
            QApplication::processEvents();
            toldAtTheMove = int(runner.Messages.size());
        }
        others = ReadFile(list) + "\r\n";
        ASSERT_EQ(test_support::OtherProgramWrites(list, others), 0);
        window->close();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(toldAtTheMove, 1);
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(ReadFile(list), others) << "the other program's list file was written over";
    const QFileInfo info(list);
    const QStringList kept = QDir(info.absolutePath()).entryList({info.fileName() + u".not-saved-*"_s}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    ASSERT_EQ(runner.Messages.size(), 2) << qPrintable(runner.Messages.join(u"\n---\n"_s));
    EXPECT_TRUE(runner.Messages[1].contains(u"「"_s + kept[0] + u"」"_s)) << qPrintable(runner.Messages[1]);
    EXPECT_TRUE(runner.Messages[1].contains(u"上書きしませんでした"_s)) << qPrintable(runner.Messages[1]);
}

// The navigation window cannot store its place (the data folder read-only,
// moved away, its disk full): each of the five tools opens at its click all
// the same, and the failure is told in one message over the tool's window
// that opened (the navigation window it came from hides as the tool
// opens), naming its window file and the reason, not again at the clicks
// after it. Once the folder can be written again, the next click stores the
// place; a failure after that is told anew, once, and neither the close nor
// the program's end that follow tell it again.
TEST_F(DesktopTest, EveryToolOpensWhileTheNavigationWindowCannotStoreItsPlace)
{
    struct TCase
    {
        const char* What;
        int SystemError; // 0: the data folder is moved away
        QString Reason;
    };
    const TCase cases[] = {
        {"read-only", EACCES, u"書き込む権限がありません"_s},
        {"moved away", 0, u"保存先のフォルダが見つかりません"_s},
        {"full", ENOSPC, u"ディスクの空き容量が足りません"_s},
    };
    // The caption entry of each tool and the window it opens.
    const std::pair<int, QString> tools[] = {{2, u"TFormChara"_s},
                                             {3, u"TFormCharaFace"_s},
                                             {5, u"TFormSerif"_s},
                                             {7, u"TFormExplorer"_s},
                                             {8, u"TFormMusic"_s}};
    const auto click = [](TFormToolBar* Nav, int Entry) {
        QTest::mousePress(Nav->ToolCaptions()->Items().at(Entry)->Icon(), Qt::LeftButton, {}, QPoint(5, 5));
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TTestDialogRunner runner;
        QPointer<TFormToolBar> nav;
        // Each message's window, when it is the tool's window on screen
        // (the navigation window hides as the tool opens): a box over a
        // hidden window would open under the tool while holding it.
        QList<bool> overTool;
        runner.OnModal = [&](QDialog& Dialog) {
            QWidget* over = Dialog.parentWidget();
            overTool << (over && over->isVisible() && BootManager && over == BootManager->RunningForm());
        };
        std::unique_ptr<TInjectedWriteFailure> failure;
        QString windowFile;
        QStringList opened;
        QStringList toldWhileBroken;
        QByteArray stored;
        QByteArray expectedPlace;
        QString root;
        const QString away = HomePath(u"Documents/Elsewhere"_s);
        const int result = Run({}, [&] {
            nav = qobject_cast<TFormToolBar*>(Application->MainForm());
            ASSERT_TRUE(nav);
            windowFile = nav->Bound()->Filename();
            root = GetAppFolderRoot();
            const auto breakFolder = [&] {
                if (c.SystemError)
                    failure = std::make_unique<TInjectedWriteFailure>(c.SystemError, root);
                else
                    ASSERT_TRUE(QDir().rename(root, away));
            };
            const auto mendFolder = [&] {
                if (c.SystemError)
                    failure.reset();
                else
                    ASSERT_TRUE(QDir().rename(away, root));
            };
            // Clicks the tool's entry, then closes the tool's window: the
            // class of the window that opened in place of the navigation
            // window, empty when none did.
            const auto openAndClose = [&](int Entry) {
                click(nav, Entry);
                QPointer<TForm> tool = BootManager->RunningForm();
                const QString shown = tool && tool->isVisible() && !nav->isVisible()
                                          ? QString::fromLatin1(tool->metaObject()->className())
                                          : QString();
                reach::Settle();
                if (tool)
                    tool->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                EXPECT_TRUE(nav->isVisible()) << Entry;
                return shown;
            };
            breakFolder();
            for (const auto& [entry, form] : tools)
                opened << openAndClose(entry);
            toldWhileBroken = runner.Messages;

            mendFolder();
            nav->move(321, 123);
            TRTTIFormPosition place;
            place.FormToSelf(nav);
            expectedPlace = QStringLiteral("Left=%1\r\nTop=%2\r\n").arg(place.Left()).arg(place.Top()).toUtf8();
            openAndClose(3);
            stored = ReadFile(windowFile);

            breakFolder();
            EXPECT_EQ(openAndClose(2), u"TFormChara"_s);
            // Exit, the place still unwritten.
            click(nav, 0);
        });
        failure.reset();
        if (QFileInfo::exists(away))
            ASSERT_TRUE(QDir().rename(away, root)); // for the next start
        EXPECT_EQ(result, 0);
        QStringList expected;
        for (const auto& [entry, form] : tools)
            expected << form;
        EXPECT_EQ(opened, expected);
        EXPECT_TRUE(stored.contains(expectedPlace)) << stored.constData();
        EXPECT_TRUE(expectedPlace.startsWith("Left=32")) << expectedPlace.constData();
        const QString told = u"保存できませんでした。\n"_s + windowFile + u'\n' + c.Reason;
        EXPECT_EQ(toldWhileBroken.count(told), 1) << qPrintable(toldWhileBroken.join(u"|"_s));
        EXPECT_EQ(runner.Messages.count(told), 2) << qPrintable(runner.Messages.join(u"|"_s));
        for (qsizetype i = 0; i < runner.Messages.size(); ++i) {
            const QString& message = runner.Messages[i];
            if (message == told)
                EXPECT_TRUE(overTool.value(int(i))) << i;
            else
                EXPECT_FALSE(message.contains(windowFile)) << qPrintable(message);
        }
    }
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
                if (again == 0) {
                    // A first run: no data folder, and none remembered.
                    QDir(HomePath(u"Documents"_s)).removeRecursively();
                    QFile::remove(AppFolderRecordFile());
                }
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

namespace {

// The popup menu a right-click at At on Target opens, nil when none opens.
QMenu* RightClickMenu(QWidget* Target, QPoint At)
{
    QContextMenuEvent e(QContextMenuEvent::Mouse, At, Target->mapToGlobal(At));
    QApplication::sendEvent(Target, &e);
    reach::Settle();
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The entries of Menu as the user sees them: "---" for a separator drawn as
// a line (far lower than an entry, without text), else the caption with
// "(off)" after an entry that is shown disabled.
QStringList SeenEntries(QMenu* Menu)
{
    QStringList seen;
    int entryHeight = 0;
    for (QAction* a : Menu->actions())
        if (!a->isSeparator())
            entryHeight = std::max(entryHeight, Menu->actionGeometry(a).height());
    for (QAction* a : Menu->actions()) {
        if (a->isSeparator() && a->text().isEmpty() && Menu->actionGeometry(a).height() * 2 < entryHeight)
            seen << u"---"_s;
        else
            seen << a->text() + (a->isEnabled() ? QString() : u" (off)"_s);
    }
    return seen;
}

// Adds lines to the open project's selected scene as the watched folder
// does, each "speaker/words".
void AddLines(TFormSerif* Serif, const QStringList& Lines)
{
    TSerifSceneMsgList lines;
    TSerifSceneMsgListEx added;
    for (const QString& text : Lines) {
        TSerifSceneMsgItem* line = lines.AddNew();
        line->FChara = text.section(u'/', 0, 0);
        line->FVoice = text.section(u'/', 1);
        line->FWaveLength = 1.0;
        added.Add(line);
    }
    ASSERT_TRUE(Serif->FrameScene()->AddsMsg(&added));
    reach::Settle();
}

QPoint RowCentre(QListWidget* List, int Row)
{
    return List->visualItemRect(List->item(Row)).center();
}

// The tool tip a pause of the mouse over W shows.
QString ShownHint(QWidget* W)
{
    QToolTip::hideText();
    const QPoint at = W->rect().center();
    QHelpEvent e(QEvent::ToolTip, at, W->mapToGlobal(at));
    QApplication::sendEvent(W, &e);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

// The project opens again on the scene it was left on; a project whose
// settings know none (written before the scene was kept) opens on its first.
TEST_F(DesktopTest, TheDialogueWindowOpensAProjectOnTheSceneItWasLeftOn)
{
    QString configFile;
    // The first start makes the project and a second scene ("+"), which is
    // then selected.
    EXPECT_EQ(Run({u"serif"_s}, [&] {
                  UseJapaneseFont();
                  auto* serif = qobject_cast<TFormSerif*>(Application->MainForm());
                  ASSERT_TRUE(serif);
                  DoubleClickFirstProject(serif);
                  TTabControlEdit* tabs = serif->FrameScene()->FrameTabs()->Tabs();
                  ClickTab(tabs, tabs->count() - 1);
                  EXPECT_EQ(serif->Scenes()->Count(), 2);
                  configFile = QFileInfo(serif->Scenes()->Filename()).path() + u"/Config.ini"_s;
                  serif->close();
              }),
              0);
    struct TStart
    {
        const char* What;
        int Click;   // the tab clicked before closing; -1 none
        bool Forget; // the settings lose the scene before the start
        int Shown;   // the scene shown when the project opens
    };
    const TStart starts[] = {
        {"left on 02", 0, false, 1},
        {"left on 01", 1, false, 0},
        {"left on 02 again", -1, false, 1},
        {"an older settings file", -1, true, 0},
    };
    for (const TStart& start : starts) {
        SCOPED_TRACE(start.What);
        if (start.Forget) {
            QFile file(configFile);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QByteArray bytes = file.readAll();
            file.close();
            const qsizetype key = bytes.indexOf("SceneIndex=");
            ASSERT_GE(key, 0);
            bytes.remove(key, bytes.indexOf("\r\n", key) + 2 - key);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            file.close();
        }
        int shown = -1;
        bool linesOfShown = false;
        EXPECT_EQ(Run({u"serif"_s}, [&] {
                      UseJapaneseFont();
                      auto* serif = qobject_cast<TFormSerif*>(Application->MainForm());
                      ASSERT_TRUE(serif);
                      DoubleClickFirstProject(serif);
                      TFrameSerifSceneTab* tabs = serif->FrameScene()->FrameTabs();
                      shown = tabs->Tabs()->currentIndex();
                      linesOfShown = serif->FrameScene()->SelectScene() == serif->Scenes()->Scenes(shown);
                      if (start.Click >= 0)
                          ClickTab(tabs->Tabs(), start.Click);
                      serif->close();
                  }),
                  0);
        EXPECT_EQ(shown, start.Shown);
        EXPECT_TRUE(linesOfShown);
    }
}

// The menus of the lines and of the scene tabs draw their separators as
// lines; 新規配役を作成 is offered only for a speaker without a cast entry,
// and there it makes one.
TEST_F(DesktopTest, TheDialogueMenusShowSeparatorLinesAndOfferOnlyWhatActs)
{
    QStringList lineMenuOfCast;
    QStringList lineMenuOfNewSpeaker;
    QStringList tabMenu;
    QStringList castAfter;
    EXPECT_EQ(Run({u"serif"_s}, [&] {
                  UseJapaneseFont();
                  auto* serif = qobject_cast<TFormSerif*>(Application->MainForm());
                  ASSERT_TRUE(serif);
                  DoubleClickFirstProject(serif);
                  serif->Charas()->AddChara(u"春野"_s);
                  AddLines(serif, {u"春野/おはよう"_s, u"夏川/こんにちは"_s});
                  auto* list = serif->FrameScene()->FrameMsgs()->Lbox();
                  ASSERT_EQ(list->count(), 2);
                  for (const auto& [row, seen] : {std::pair{0, &lineMenuOfCast}, std::pair{1, &lineMenuOfNewSpeaker}}) {
                      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, row));
                      QMenu* menu = RightClickMenu(list->viewport(), RowCentre(list, row));
                      ASSERT_NE(menu, nullptr);
                      *seen = SeenEntries(menu);
                      if (row == 0) {
                          menu->close();
                          continue;
                      }
                      // The user chooses 新規配役を作成.
                      QAction* add = menu->actions().constLast();
                      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(add).center());
                      reach::Settle();
                  }
                  for (int i = 0; i < serif->Charas()->Count(); ++i)
                      castAfter << serif->Charas()->Charas(i)->FName;
                  TTabControlEdit* tabs = serif->FrameScene()->FrameTabs()->Tabs();
                  QMenu* menu = RightClickMenu(tabs, tabs->tabRect(0).center());
                  ASSERT_NE(menu, nullptr);
                  tabMenu = SeenEntries(menu);
                  menu->close();
                  serif->close();
              }),
              0);
    // A line cannot move past either end of the list.
    const auto lineMenu = [](const QString& Up, const QString& Down) {
        return QStringList{u"コピー"_s, u"削除"_s, u"全て選択"_s, u"別のシーンへ移動 (off)"_s, u"---"_s, Up, Down,
                           u"---"_s, u"AviUtlへ全て送る (off)"_s, u"---"_s};
    };
    EXPECT_EQ(lineMenuOfCast, lineMenu(u"セリフを上に移動 (off)"_s, u"セリフを下に移動"_s)
                                  + QStringList{u"新規配役を作成 (off)"_s});
    EXPECT_EQ(lineMenuOfNewSpeaker, lineMenu(u"セリフを上に移動"_s, u"セリフを下に移動 (off)"_s)
                                        + QStringList{u"新規配役を作成"_s});
    EXPECT_EQ(castAfter, (QStringList{u"春野"_s, u"夏川"_s}));
    EXPECT_EQ(tabMenu, (QStringList{u"追加"_s, u"複製"_s, u"削除"_s, u"---"_s, u"左に移動"_s, u"右に移動"_s}));
}

// Without a host the commands that act on the host's objects are shown
// disabled, with a hint that says they need the plug-in: 送信 and 全送 of
// the dialogue lines (Enter places nothing either, and no line is marked as
// placed), 読込 and 書込 of the costume list and of a costume's 設定 > 基本.
TEST_F(DesktopTest, CommandsThatNeedTheHostAreDisabledAndSaySo)
{
    QString sceneFile;
    QStringList dialogue;
    bool anyMarked = true;
    EXPECT_EQ(Run({u"serif"_s}, [&] {
                  UseJapaneseFont();
                  auto* serif = qobject_cast<TFormSerif*>(Application->MainForm());
                  ASSERT_TRUE(serif);
                  DoubleClickFirstProject(serif);
                  sceneFile = serif->Scenes()->Filename();
                  serif->Charas()->AddChara(u"春野"_s);
                  AddLines(serif, {u"春野/おはよう"_s, u"春野/こんにちは"_s});
                  TFrameSerifSceneMsg* page = serif->FrameScene()->FrameMsgs();
                  auto* list = page->Lbox();
                  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 1));
                  for (TToolButton* b : {page->tbSend, page->tbSendAll}) {
                      dialogue << b->Caption() + (b->isEnabled() ? u" on: "_s : u" off: "_s) + ShownHint(b);
                      QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
                  }
                  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 0));
                  QTest::keyClick(list, Qt::Key_Return);
                  reach::Settle();
                  anyMarked = false;
                  for (const TSerifSceneMsgItem* line : *serif->Scenes()->Scenes(0)->Msgs())
                      anyMarked = anyMarked || line->FIsOutput;
                  serif->close();
              }),
              0);
    const QString note = PluginOnlyNote;
    EXPECT_EQ(dialogue, (QStringList{u"送信 off: 選択中のセリフをAviUtl2へ送る"_s + note,
                                     u"全送 off: 全てのセリフをAviUtl2へ送る"_s + note}));
    EXPECT_FALSE(anyMarked);
    TSerifSceneList saved;
    saved.SetFilename(sceneFile);
    saved.LoadFromFile();
    ASSERT_GE(saved.Count(), 1);
    ASSERT_EQ(saved.Scenes(0)->Msgs()->Count(), 2);
    for (const TSerifSceneMsgItem* line : *saved.Scenes(0)->Msgs())
        EXPECT_FALSE(line->FIsOutput);

    QStringList character;
    EXPECT_EQ(Run({u"psd"_s}, [&] {
                  UseJapaneseFont();
                  auto* chara = qobject_cast<TFormChara*>(Application->MainForm());
                  ASSERT_TRUE(chara);
                  TFrameListViewCharaPSD* costumes = chara->FramePSD();
                  for (TToolButton* b : {costumes->tbRead, costumes->tbWrite})
                      character << u"list "_s + b->Caption() + (b->isEnabled() ? u" on: "_s : u" off: "_s) +
                                       ShownHint(b);
                  ASSERT_FALSE(opened::OpenACostume(chara, HomePath(u"files"_s)).isEmpty());
                  auto* settings = chara->findChild<TFrameCharaPSDEdit*>()->ToolButton4;
                  QTest::mouseClick(settings, Qt::LeftButton, {}, settings->rect().center());
                  auto* config = chara->findChild<TFrameCharaPSDConfig*>();
                  QTest::mouseClick(config->tbBase, Qt::LeftButton, {}, config->tbBase->rect().center());
                  reach::Settle();
                  TToolBar* bar = config->findChild<TFrameToolBarAction*>()->ActionToolBar;
                  for (int i = 0; i < bar->ButtonCount(); ++i) {
                      TToolButton* b = bar->Buttons(i);
                      if (b->isVisible())
                          character << u"基本 "_s + b->Caption() + (b->isEnabled() ? u" on: "_s : u" off: "_s) +
                                           ShownHint(b);
                  }
                  chara->close();
              }),
              0);
    EXPECT_EQ(character, (QStringList{u"list 読込 off: 選択中のオブジェクトから立ち絵の設定を読込"_s + note,
                                      u"list 書込 off: 立ち絵の設定を反映"_s + note,
                                      u"基本 読込 off: AviUtl2から読み込み"_s + note,
                                      u"基本 書込 off: AviUtl2へ書き込み"_s + note}));
}

// At the character window's smallest size the costume list still shows
// three rows, at screen scales 1 and 2 (the reach checks above see to every
// control at that size).
TEST_F(DesktopTest, TheCostumeListShowsThreeRowsAtTheSmallestWindowSize)
{
    for (const char* scale : {"1", "2"}) {
        qputenv("QT_SCALE_FACTOR", scale);
        SCOPED_TRACE(std::string("scale ") + scale);
        QSize smallest;
        int listHeight = -1;
        int rowHeight = -1;
        EXPECT_EQ(Run({u"psd"_s}, [&] {
                      UseJapaneseFont();
                      auto* chara = qobject_cast<TFormChara*>(Application->MainForm());
                      ASSERT_TRUE(chara);
                      const QString psd = HomePath(u"files/Characters/figure.psd"_s);
                      ASSERT_TRUE(opened::WriteBytes(psd, opened::CharacterPsd()));
                      chara->DropReceived(nullptr, chara, {psd});
                      chara->resize(1, 1); // as far as the user can drag it
                      reach::Settle();
                      smallest = chara->size();
                      TCharaListView* costumes = chara->FramePSD()->FListView;
                      EXPECT_TRUE(costumes->isVisible());
                      listHeight = costumes->viewport()->height();
                      rowHeight = costumes->ItemHeight();
                      chara->close();
                  }),
                  0);
        EXPECT_GE(rowHeight, 100);
        EXPECT_GE(listHeight, 3 * rowHeight) << "at " << smallest.width() << " x " << smallest.height();
    }
    qunsetenv("QT_SCALE_FACTOR");
}

// The dialogue window closed with its close button while it watches a
// folder: on a desktop with a tray it hides there (the tray's icon brings
// it back, the watch goes on); on one without a tray it closes and its
// watch stops, so that nothing runs on where the user cannot reach it:
// opened from the navigation window, that window comes back; as the
// program's main window, the program ends.
TEST_F(DesktopTest, ClosingTheWatchingDialogueWindowNeverHidesItOutOfReach)
{
    struct TCase
    {
        const char* What;
        bool Tray;
        bool FromNavigation;
        QStringList VisibleAfterClose;
    };
    const TCase cases[] = {
        {"no tray, opened from the navigation window", false, true, {u"TFormToolBar"_s}},
        {"no tray, the main window", false, false, {}},
        {"a tray, opened from the navigation window", true, true, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const auto before = TSerifTrayIcon::SetTrayAvailability([tray = c.Tray] { return tray; });
        const auto restore = qScopeGuard([&] { TSerifTrayIcon::SetTrayAvailability(before); });
        const QString out = HomePath(u"out"_s);
        ASSERT_TRUE(QDir().mkpath(out));
        QStringList visible;
        bool watching = false;
        bool hidden = false;
        bool freed = false;
        const int result = Run(c.FromNavigation ? QStringList{} : QStringList{u"serif"_s}, [&] {
            QPointer<TFormToolBar> nav = qobject_cast<TFormToolBar*>(Application->MainForm());
            if (nav)
                QTest::mousePress(nav->ToolCaptions()->Items().at(5)->Icon(), Qt::LeftButton, {}, QPoint(5, 5));
            QPointer<TFormSerif> serif = qobject_cast<TFormSerif*>(nav ? BootManager->RunningForm() : Application->MainForm());
            ASSERT_TRUE(serif);
            DoubleClickFirstProject(serif);
            serif->Watchers()->GetWatchers(0)->FFolder = out;
            serif->FrameMonitor()->ShowStatus(serif->Watchers());
            QTest::mouseClick(serif->FrameMonitor()->btnStartStop, Qt::LeftButton);
            reach::Settle();
            ASSERT_TRUE(serif->Watchers()->IsStartd());

            serif->close();
            reach::Settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            visible = VisibleWindows();
            freed = serif.isNull();
            if (serif) {
                hidden = !serif->isVisible() && serif->TraySerif->isVisible();
                watching = serif->Watchers()->IsStartd();
                // The way back: the tray's icon.
                emit serif->TraySerif->activated(QSystemTrayIcon::Trigger);
                EXPECT_TRUE(serif->isVisible());
                serif->RequestClose();
                reach::Settle();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            if (nav) {
                EXPECT_TRUE(nav->isVisible());
                QTest::mousePress(nav->ToolCaptions()->Items().at(0)->Icon(), Qt::LeftButton, {}, QPoint(5, 5));
            }
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(visible, c.VisibleAfterClose);
        EXPECT_EQ(freed, !c.Tray);
        EXPECT_EQ(hidden, c.Tray);
        EXPECT_EQ(watching, c.Tray);
    }
}

// A tool opened on a data folder it cannot write (read-only, full), and
// closed with nothing changed by the user: what the opening could not write
// (the dialogue's first project, the explorer's history and folder index)
// is told once, at the opening, with its reason; neither the close nor the
// program's end that follow tell it again.
TEST_F(DesktopTest, AToolOpenedOnAFolderItCannotWriteTellsItOnceAtTheOpening)
{
    struct TCase
    {
        const char* What;
        int SystemError;
        QString Reason;
        int Tool;
        QStringList Files; // below the data folder
    };
    const TCase cases[] = {
        {"dialogue, read-only", EACCES, u"書き込む権限がありません"_s, 3, {u"Serif/SerifProject.Ini"_s}},
        {"dialogue, full", ENOSPC, u"ディスクの空き容量が足りません"_s, 3, {u"Serif/SerifProject.Ini"_s}},
        {"explorer, read-only", EACCES, u"書き込む権限がありません"_s, 4,
         {u"Explorer/ExplorerHist.Ini"_s, u"Explorer/Folders.ini"_s}},
        {"explorer, full", ENOSPC, u"ディスクの空き容量が足りません"_s, 4,
         {u"Explorer/ExplorerHist.Ini"_s, u"Explorer/Folders.ini"_s}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TTestDialogRunner runner;
        std::unique_ptr<TInjectedWriteFailure> failure;
        QString root;
        qsizetype toldAtOpening = 0;
        bool closed = false;
        const int result = Run({u"debug"_s}, [&] {
            root = GetAppFolderRoot();
            failure = std::make_unique<TInjectedWriteFailure>(c.SystemError, root);
            ASSERT_TRUE(BootManager->RunByID(c.Tool));
            QPointer<TForm> tool = BootManager->RunningForm();
            ASSERT_TRUE(tool);
            reach::Settle();
            toldAtOpening = runner.Messages.size();
            tool->close();
            reach::Settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            closed = tool.isNull();
            Application->MainForm()->close();
        });
        failure.reset();
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(closed);
        EXPECT_EQ(toldAtOpening, 1);
        EXPECT_EQ(runner.Messages.size(), 1) << qPrintable(runner.Messages.join(u"\n---\n"_s));
        if (runner.Messages.isEmpty())
            continue;
        const QString& told = runner.Messages[0];
        EXPECT_TRUE(told.startsWith(u"保存できませんでした。\n"_s)) << qPrintable(told);
        EXPECT_TRUE(told.endsWith(u'\n' + c.Reason)) << qPrintable(told);
        for (const QString& file : c.Files)
            EXPECT_TRUE(told.contains(QDir(root).filePath(file))) << qPrintable(file) << "\n" << qPrintable(told);
    }
}
