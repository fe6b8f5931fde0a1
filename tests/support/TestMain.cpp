// Test main of every test program: a QApplication exists for the whole run,
// headless unless the caller chose a platform, at screen scale 1 in the
// default style. Started again by one of its tests as a child program
// (support/TestChild.h), a program that defines RunTestChild runs that
// child instead of the tests.
#include "support/TestChild.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstring>

// The problems with the user's files that a test reported and left unshown
// (persistence/UnreadableFile.h). Left, they would come up as a real modal
// box in a later test that answers no box, and hold the run. Weak: most test
// programs do not link the reader that keeps them.
QStringList TakeFileProblems() __attribute__((weak));
// The child program of a test program's tests, with the arguments after
// test_child::ChildOption; answers its exit code. Weak: only the programs
// whose tests start a child define it.
int RunTestChild(const QStringList& Args) __attribute__((weak));

namespace {

// A test that ends with a mouse button held leaves it held for every test
// after it: their clicks' releases then go to nobody, and a shuffled run
// fails at random. Qt's test double-click on a widget is such a case (it
// sends the double-click and no release). Whatever a test leaves held is
// released when it ends.
class TMouseButtonsReleased : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        const Qt::MouseButtons held = QGuiApplication::mouseButtons() | QTestPrivate::qtestMouseButtons;
        if (held == Qt::NoButton)
            return;
        QWindow window;
        window.resize(10, 10);
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton})
            if (held & b)
                QTest::mouseRelease(&window, b);
    }
};

class TFileProblemsForgotten : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (TakeFileProblems)
            TakeFileProblems();
    }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests must work without any display or platform plug-in.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            return RUN_ALL_TESTS();
    PrepareTestEnvironment();
    QApplication app(argc, argv);
    if (RunTestChild && argc >= 2 && std::strcmp(argv[1], test_child::ChildOption) == 0) {
        QStringList args;
        for (int i = 2; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        return RunTestChild(args);
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new TMouseButtonsReleased);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TFileProblemsForgotten);
    return RUN_ALL_TESTS();
}
