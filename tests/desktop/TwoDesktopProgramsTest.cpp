// Two copies of the desktop program on one data folder, as a user runs
// them: the test's own program and a real second process (this test
// program started again as the desktop program). A window's place is each
// copy's own: neither compares it with what the other stored.
#include "PlaceChild.h"
#include "ProgramRun.h"

#include "controls/RTTIFormPosition.h"
#include "controls/ToolbarCaptions_p.h"
#include "host/Application.h"
#include "host/BootManager.h"
#include "host/FormToolBar.h"
#include "support/TempHome.h"
#include "support/TestChild.h"
#include "support/TestDialogRunner.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The explorer's entry among the navigation window's tools.
constexpr int ExplorerEntry = 7;

// A click on the navigation window's entry Entry (0: the program's exit),
// and the tool it opened closed again.
void ClickTool(TFormToolBar* Nav, int Entry)
{
    QTest::mousePress(Nav->ToolCaptions()->Items().at(Entry)->Icon(), Qt::LeftButton, {}, QPoint(5, 5));
    if (Entry == 0)
        return;
    if (QPointer<TForm> tool = BootManager->RunningForm())
        tool->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A message the click posted shows now, over the navigation window.
    QApplication::processEvents();
}

// Where Nav is, as its window file stores it.
QByteArray PlaceLines(QWidget* Nav)
{
    TRTTIFormPosition place;
    place.FormToSelf(Nav);
    return QStringLiteral("Left=%1\r\nTop=%2\r\n").arg(place.Left()).arg(place.Top()).toUtf8();
}

class TwoDesktopProgramsTest : public TempHomeTest
{
};

} // namespace

int RunPlaceChild(int argc, char** argv)
{
    if (argc < 4)
        return 31;
    const QPoint at(QString::fromLatin1(argv[2]).toInt(), QString::fromLatin1(argv[3]).toInt());
    // A box would wait for a user who is not there: the test reads what the
    // second program was told on its standard error.
    TTestDialogRunner runner;
    const int result = RunDesktopProgram({}, [at] {
        auto* nav = qobject_cast<TFormToolBar*>(Application->MainForm());
        if (!nav)
            std::_Exit(32);
        nav->move(at);
        ClickTool(nav, ExplorerEntry);
        ClickTool(nav, 0);
    });
    for (const QString& message : std::as_const(runner.Messages))
        fprintf(stderr, "message: %s\n", qPrintable(message));
    return runner.Messages.isEmpty() ? result : 33;
}

// Another copy of the program stores its navigation window's place (a click
// on a tool, then its exit) after this copy stored its own: this copy's next
// click on a tool stores this copy's place, with no message and no copy
// beside the window file; each copy's place is as good as the other's.
TEST_F(TwoDesktopProgramsTest, AWindowsPlaceStoredByAnotherCopyIsWrittenOverWithoutAWord)
{
    TTestDialogRunner runner;
    QString windowFile;
    QByteArray othersPlace, mine, stored;
    int otherExit = -1;
    QString otherErrors;
    const int result = RunDesktopProgram({}, [&] {
        auto* nav = qobject_cast<TFormToolBar*>(Application->MainForm());
        ASSERT_TRUE(nav);
        windowFile = nav->Bound()->Filename();
        nav->move(321, 123);
        ClickTool(nav, ExplorerEntry);
        ASSERT_TRUE(ReadFile(windowFile).contains(PlaceLines(nav)));
        {
            const QString errors = HomePath(u"other-stderr.txt"_s);
            test_child::TTestChild other({QString::fromLatin1(PlaceChildOption), u"111"_s, u"222"_s}, errors);
            ASSERT_TRUE(other.Started());
            other.Wait();
            otherExit = other.ExitCode();
            otherErrors = QString::fromUtf8(ReadFile(errors));
        }
        othersPlace = ReadFile(windowFile);
        nav->move(333, 144);
        mine = PlaceLines(nav);
        ClickTool(nav, ExplorerEntry);
        stored = ReadFile(windowFile);
        ClickTool(nav, 0);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(otherExit, 0) << qPrintable(otherErrors);
    EXPECT_TRUE(othersPlace.contains("Left=11")) << othersPlace.constData();
    EXPECT_TRUE(stored.contains(mine)) << stored.constData() << " / " << mine.constData();
    EXPECT_TRUE(runner.Messages.isEmpty()) << qPrintable(runner.Messages.join(u"|"_s));
    const QFileInfo info(windowFile);
    EXPECT_EQ(QDir(info.absolutePath()).entryList({info.fileName() + u".not-saved-*"_s}, QDir::Files | QDir::Hidden),
              QStringList());
}
