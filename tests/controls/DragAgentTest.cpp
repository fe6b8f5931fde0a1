/*
 * Drives TDragShellFile, through TProbeDrag, which exposes the agent's internal state. Input comes
 * either from direct mouse calls on a plain widget or from real Qt mouse events. The system drag
 * loop is replaced by a handler that records the offered files and answers the drop source from
 * the scripted Loop, and the agent's events append to Log, so tests check the order of request,
 * target, dragging, loop and cancel. A drag starts on a left press followed by a move of more than
 * 15 pixels on one axis, with files taken from OnDragRequest at the press. After a cancelled or
 * failed drag the agent stays dragging until a release, and CtrlDragCancel blocks presses until
 * the block timer ticks.
 */
#include "controls/DragAgent.h"
#include "platform/SystemClipboard.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"
#include "support/TestWindow.h"

#include <QListWidget>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// Lets the tests see the agent's state.
class TProbeDrag : public TDragShellFile
{
public:
    using TDragShellFile::TDragShellFile;
    bool MouseDown() const { return FMouseDown; }
    // Reports FMouseDBClicked, which CtrlDragCancel sets and BlockTimerTick clears, as the tests
    // below show.
    bool Blocked() const { return FMouseDBClicked; }
    QString DragFolder() const { return FDragFolder; }
    QStringList DragFiles() const { return FDragFiles; }
    // Calls the timer's handler directly instead of waiting for the interval.
    void Tick() { BlockTimerTick(); }
    QTimer* BlockTimer() const { return FTimer; }
};

// One step of the drag loop: what it tells the drop source.
struct TLoopStep {
    // Passed to QueryContinueDrag, together with KeyState, for each scripted step.
    bool Escape;
    quint32 KeyState;
};

class DragAgentTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // Started before the handler is set; without start-up, DoDragDrop refuses at once, as the
        // last test shows.
        DragAgentStartup();
        // The previous handler is kept so TearDown can put it back.
        FOldHandler = SetDoDragDropHandler([this](IDataObject* data, IDropSource* source, quint32 ok, quint32* effect) {
            Drags.push_back(data->Files());
            OkEffects.push_back(ok);
            Log.append(QStringLiteral("loop"));
            Feedback.push_back(source->GiveFeedback(DROPEFFECT_COPY));
            // Steps run until the source answers anything but S_OK. With the default script,
            // holding the left button gives S_OK and letting go gives DRAGDROP_S_DROP, which ends
            // the loop after two steps.
            for (const TLoopStep& step : Loop) {
                const HRESULT answer = source->QueryContinueDrag(step.Escape, step.KeyState);
                Answers.push_back(answer);
                if (answer != S_OK)
                    break;
            }
            // Running the loop lets the agent be asked about its state afterwards.
            DraggingDuringLoop.push_back(Agent.IsDragging());
            *effect = DROPEFFECT_COPY;
            return DRAGDROP_S_DROP;
        });
        Agent.OnDragRequest = [this](QObject* sender, QStringList& files) {
            EXPECT_EQ(sender, &Agent);
            // The agent hands over an empty list each time, so files from an earlier press can
            // never leak in.
            EXPECT_TRUE(files.isEmpty());
            Log.append(QStringLiteral("request"));
            files = Files;
        };
        Agent.OnDragTarget = [this](QObject* sender, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
            EXPECT_EQ(sender, &Agent);
            Log.append(QStringLiteral("target %1,%2").arg(x).arg(y));
        };
        Agent.OnDragging = [this](QObject*) { Log.append(QStringLiteral("dragging")); };
        Agent.OnDragCancel = [this](QObject*) { Log.append(QStringLiteral("cancel")); };
        Agent.Attach(&Control);
        // A real file under the temporary home, since offering a missing file raises.
        Files = {WriteFile(QStringLiteral("Temp/Temp.object"), "alias")};
    }

    void TearDown() override
    {
        // Restored before shut-down so later tests get the real drag loop.
        SetDoDragDropHandler(FOldHandler);
        DragAgentShutdown();
        TempHomeTest::TearDown();
    }

    void Press(int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        Agent.DragMouseDown(&Control, button, Qt::NoModifier, x, y);
    }
    void Move(int x, int y) { Agent.DragMouseMove(&Control, Qt::NoModifier, x, y); }
    // The release position is always reported as 0,0; no test checks it.
    void Release(Qt::MouseButton button = Qt::LeftButton) { Agent.DragMouseUp(&Control, button, Qt::NoModifier, 0, 0); }

    // Takes the log so far.
    QStringList TakeLog() { return std::exchange(Log, {}); }

    QWidget Control;
    TProbeDrag Agent;
    QStringList Files;
    // Hold the left button, then let go: a drop.
    std::vector<TLoopStep> Loop = {{false, MK_LBUTTON}, {false, 0}}; // hold, then let go
    std::vector<QStringList> Drags;
    std::vector<quint32> OkEffects;
    std::vector<HRESULT> Answers;
    std::vector<HRESULT> Feedback;
    std::vector<bool> DraggingDuringLoop;
    QStringList Log;

private:
    TDoDragDropHandler FOldHandler;
};

} // namespace

TEST_F(DragAgentTest, ThresholdIsMoreThanFifteenPixelsOnOneAxis)
{
    struct Case { int dx, dy; bool drags; };
    const Case cases[] = {
        {15, 15, false}, {-15, -15, false}, {15, -15, false}, {0, 0, false},
        {16, 0, true},   {0, 16, true},     {-16, 0, true},   {0, -16, true}, {16, 15, true},
    };
    for (const Case& c : cases) {
        Drags.clear();
        Press(100, 100);
        Move(100 + c.dx, 100 + c.dy);
        EXPECT_EQ(Drags.size(), c.drags ? 1u : 0u) << c.dx << "," << c.dy;
        // Releasing after every case puts the agent back to idle before the next press.
        Release();
    }
}

TEST_F(DragAgentTest, PressAndReleaseWithoutMovement)
{
    Press(10, 20);
    EXPECT_TRUE(Agent.MouseDown());
    // 15 pixels on each axis, just under the threshold.
    Move(25, 35);
    Release();
    // Request and target come at the press, and the cancel comes at the release.
    EXPECT_EQ(TakeLog(), QStringList({"request", "target 10,20", "cancel"}));
    EXPECT_TRUE(Drags.empty());
    EXPECT_FALSE(Agent.MouseDown());
    Move(100, 100);
    EXPECT_TRUE(Drags.empty()) << "no move counts without a press";
    EXPECT_TRUE(TakeLog().isEmpty());
}

TEST_F(DragAgentTest, OtherButtonsDoNotPressButEveryReleaseCancels)
{
    // Right and middle presses neither request files nor count as a press.
    Press(10, 10, Qt::RightButton);
    Press(10, 10, Qt::MiddleButton);
    EXPECT_FALSE(Agent.MouseDown());
    Move(100, 100);
    EXPECT_TRUE(TakeLog().isEmpty());
    // A right release still raises the cancel event.
    Release(Qt::RightButton);
    EXPECT_EQ(TakeLog(), QStringList({"cancel"}));
}

TEST_F(DragAgentTest, DroppedDragOffersTheFilesAndEndsIdle)
{
    Press(0, 0);
    Move(0, 16);
    ASSERT_EQ(Drags.size(), 1u);
    EXPECT_EQ(Drags[0], Files);
    EXPECT_EQ(OkEffects[0], DROPEFFECT_COPY) << "copy is the only effect offered";
    EXPECT_EQ(Feedback[0], DRAGDROP_S_USEDEFAULTCURSORS);
    // The scripted hold answers S_OK and the let-go answers DRAGDROP_S_DROP.
    EXPECT_EQ(Answers, (std::vector<HRESULT>{S_OK, DRAGDROP_S_DROP}));
    EXPECT_EQ(TakeLog(), QStringList({"request", "target 0,0", "dragging", "loop", "cancel"}))
        << "the drop raises the cancel event from the loop";
    // By the end of a dropped loop the agent has already gone back to idle.
    EXPECT_EQ(DraggingDuringLoop, std::vector<bool>{false});
    EXPECT_FALSE(Agent.IsDragging());
    EXPECT_FALSE(Agent.MouseDown());
}

TEST_F(DragAgentTest, CancelledDragWaitsForTheReleaseOverTheControl)
{
    const std::vector<std::vector<TLoopStep>> cancels = {
        {{false, MK_LBUTTON}, {true, MK_LBUTTON}},       // Escape
        {{false, MK_LBUTTON | MK_RBUTTON}},             // right button
        {{true, 0}},                                    // Escape wins over a released left button
    };
    for (const auto& loop : cancels) {
        Loop = loop;
        Drags.clear();
        Answers.clear();
        TakeLog();
        Press(0, 0);
        Move(20, 0);
        ASSERT_EQ(Drags.size(), 1u);
        // A cancelled loop leaves the agent both dragging and pressed.
        EXPECT_EQ(Answers.back(), DRAGDROP_S_CANCEL);
        EXPECT_TRUE(Agent.IsDragging());
        EXPECT_TRUE(Agent.MouseDown());

        // More moves: the dragging event each time, no second drag.
        Move(30, 0);
        Move(40, 0);
        // A press elsewhere in between requests files but starts nothing.
        Press(50, 50);
        Move(90, 90);
        EXPECT_EQ(Drags.size(), 1u);
        EXPECT_EQ(TakeLog(), QStringList({"request", "target 0,0", "dragging", "loop", "dragging", "dragging",
                                          "request", "target 50,50", "dragging"}));

        Release();
        EXPECT_EQ(TakeLog(), QStringList({"cancel"}));
        EXPECT_FALSE(Agent.IsDragging());
        EXPECT_FALSE(Agent.MouseDown());
    }
    // Idle again: the next press drags.
    Loop = {{false, 0}};
    Press(0, 0);
    Move(0, 30);
    EXPECT_EQ(Drags.size(), 2u);
}

TEST_F(DragAgentTest, NothingRequestedMeansNoDragOfEarlierFiles)
{
    Press(0, 0);
    Move(20, 20);
    ASSERT_EQ(Drags.size(), 1u);

    for (bool unassigned : {false, true}) {
        Files.clear();
        if (unassigned)
            Agent.OnDragRequest = nullptr;
        Press(0, 0);
        EXPECT_TRUE(Agent.DragFiles().isEmpty());
        Move(20, 20);
        // The drag of an empty list never reaches the loop, yet the agent still counts as
        // dragging.
        EXPECT_EQ(Drags.size(), 1u) << "the drag of nothing fails at once";
        EXPECT_TRUE(Agent.IsDragging()) << "until the release over the control";
        Release();
        EXPECT_FALSE(Agent.IsDragging());
    }
}

TEST_F(DragAgentTest, FilesFromSeveralFoldersAreOfferedByFullPath)
{
    const QString x = WriteFile(QStringLiteral("a/x.object"), "x");
    const QString y = WriteFile(QStringLiteral("a/y.png"), "y");
    const QString z = WriteFile(QStringLiteral("b/z.txt"), "z");
    // The empty name is dropped and the order kept; the files come from two folders.
    Files = {x, y, QString(), z};
    Press(0, 0);
    // The drag folder is the folder part of the first file.
    EXPECT_EQ(Agent.DragFolder(), HomePath(QStringLiteral("a/")));
    Move(16, 0);
    ASSERT_EQ(Drags.size(), 1u);
    EXPECT_EQ(Drags[0], QStringList({x, y, z})) << "empty names are left out";

    // What a drop target receives: the same files as file URLs.
    IDataObject data(Drags[0]);
    std::unique_ptr<QMimeData> mime(data.CreateMimeData());
    // A drop target sees each file as a local file URL, in the same order.
    EXPECT_EQ(mime->urls(), QList<QUrl>({QUrl::fromLocalFile(x), QUrl::fromLocalFile(y), QUrl::fromLocalFile(z)}));
}

TEST_F(DragAgentTest, MissingFileStartsNoDrag)
{
    Files.append(HomePath(QStringLiteral("gone.png")));
    Press(0, 0);
    // The error leaves Move as an EOleSysError; reaching ADD_FAILURE means nothing was thrown.
    try {
        Move(16, 0);
        ADD_FAILURE() << "a missing file raises";
    } catch (const EOleSysError& e) {
        EXPECT_EQ(e.ErrorCode, HRESULT_FILE_NOT_FOUND);
        EXPECT_NE(QString::fromStdString(e.what()).indexOf(QStringLiteral("gone.png")), -1);
    }
    // The loop is never entered, yet the agent stays dragging and pressed until the release.
    EXPECT_TRUE(Drags.empty());
    EXPECT_TRUE(Agent.IsDragging());
    EXPECT_TRUE(Agent.MouseDown());
    Release();
    EXPECT_FALSE(Agent.IsDragging());
}

TEST_F(DragAgentTest, FolderPartOfTheFirstPath)
{
    struct Case { const char* path; const char* folder; };
    const Case cases[] = {
        {"C:\\a\\x.object", "C:\\a\\"}, {"/home/u/x.png", "/home/u/"}, {"C:x.png", "C:"},
        {"x.png", ""},                  {"/x.png", "/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DragFolderOf(QString::fromUtf8(c.path)), QString::fromUtf8(c.folder)) << c.path;
    // No files yields no data object.
    EXPECT_EQ(BuildShellDataObject(QStringLiteral("/"), {}), nullptr);
    // An empty folder cannot turn a relative name into a full path, so this throws.
    EXPECT_THROW(BuildShellDataObject(QString(), {QStringLiteral("relative.png")}), EOleSysError);
    const QString file = WriteFile(QStringLiteral("f/in.png"), "p");
    // A bare name is joined to the folder, giving the file written above.
    auto data = BuildShellDataObject(HomePath(QStringLiteral("f/")), {QStringLiteral("in.png")});
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Files(), QStringList({file})) << "a bare name is looked up in the folder";
}

TEST_F(DragAgentTest, CtrlDragCancelBlocksPressesUntilTheTick)
{
    Press(0, 0);
    TakeLog();
    // Raises the cancel event, starts the block and forgets the files prepared at the press.
    Agent.CtrlDragCancel(&Control);
    EXPECT_EQ(TakeLog(), QStringList({"cancel"}));
    EXPECT_TRUE(Agent.Blocked());
    EXPECT_TRUE(Agent.DragFiles().isEmpty()) << "the prepared files are forgotten";

    Move(50, 50);
    // While blocked, moves still raise the dragging event but start no drag.
    EXPECT_EQ(TakeLog(), QStringList({"dragging"}));
    EXPECT_TRUE(Drags.empty()) << "no drag while blocked";
    Release();
    Press(0, 0);
    Press(0, 0, Qt::LeftButton);
    EXPECT_FALSE(Agent.MouseDown());
    // The release still cancels, while both presses are ignored.
    EXPECT_EQ(TakeLog(), QStringList({"cancel"})) << "presses are ignored entirely: no request";

    // The tick ends the block, so the next press and move drag.
    Agent.Tick();
    EXPECT_FALSE(Agent.Blocked());
    Press(0, 0);
    Move(50, 50);
    EXPECT_EQ(Drags.size(), 1u);
}

TEST_F(DragAgentTest, CtrlDragCancelNeverOffersTheFilesOfThePress)
{
    Press(0, 0);
    Agent.CtrlDragCancel(nullptr);
    Agent.Tick();
    // The button is still down as far as the agent knows.
    Move(50, 50);
    EXPECT_TRUE(Drags.empty());
}

// The block timer's tick, fired here rather than waited for, ends the block.
TEST_F(DragAgentTest, BlockEndsAfterASecond)
{
    Agent.CtrlDragCancel(nullptr);
    Press(0, 0);
    EXPECT_FALSE(Agent.MouseDown());
    // A blocked press starts the block timer with the agent's own interval.
    ASSERT_TRUE(Agent.BlockTimer()->isActive());
    EXPECT_EQ(Agent.BlockTimer()->interval(), TDragAgent::BlockIntervalMs);
    // Emitting timeout directly runs the tick without waiting for the interval.
    QMetaObject::invokeMethod(Agent.BlockTimer(), "timeout");
    EXPECT_FALSE(Agent.Blocked());
    Press(0, 0);
    EXPECT_TRUE(Agent.MouseDown());
}

TEST_F(DragAgentTest, WatchesTheAttachedControlsMouse)
{
    QListWidget list;
    list.resize(200, 200);
    list.show();
    QWidget other;
    other.resize(200, 200);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    Agent.Attach(&list);
    EXPECT_EQ(Agent.Target(), &list);
    QWidget* viewport = list.viewport();
    // Events on the list's viewport count as events on the attached list.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(viewport, QPoint(10, 40));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(10, 40));
    EXPECT_EQ(Drags.size(), 1u);
    // Two cancels: one from the drop inside the loop and one from the release.
    EXPECT_EQ(TakeLog(), QStringList({"request", "target 10,10", "dragging", "loop", "cancel", "cancel"}));

    // A widget sees the second press of a double click as a double-click
    // event; it is a press like the first.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The double-click event counts as a second press, so there are two requests.
    EXPECT_EQ(TakeLog().count(QStringLiteral("request")), 2);

    // Attaching to another control lets go of the first.
    Agent.Attach(&other);
    EXPECT_EQ(Agent.Target(), &other);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mousePress(&Control, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // Neither the old list nor the fixture's Control is watched any more.
    EXPECT_TRUE(TakeLog().isEmpty());
    QTest::mousePress(&other, Qt::LeftButton, Qt::NoModifier, QPoint(3, 4));
    QTest::mouseRelease(&other, Qt::LeftButton, Qt::NoModifier, QPoint(3, 4));
    EXPECT_EQ(TakeLog(), QStringList({"request", "target 3,4", "cancel"}));

    Agent.Detach();
    // Detach clears the target, and presses on the last control go unwatched.
    EXPECT_EQ(Agent.Target(), nullptr);
    QTest::mousePress(&other, Qt::LeftButton, Qt::NoModifier, QPoint(3, 4));
    EXPECT_TRUE(TakeLog().isEmpty());
}

// A second display of the control's items, laid over it at times, starts
// the same drag; the target stays the control, and Detach and a new Attach
// let go of both.
TEST_F(DragAgentTest, ASecondDisplayOfTheItemsStartsTheSameDrag)
{
    QListWidget list;
    list.resize(200, 200);
    QListWidget icons(&list);
    icons.resize(200, 200);
    ASSERT_TRUE(ShowAndWait(&list));
    Agent.Attach(&list);
    Agent.AttachAlso(&icons);
    // Attaching the same widget twice still gives one drag per press.
    Agent.AttachAlso(&icons); // once is enough
    // The second display does not change the target.
    EXPECT_EQ(Agent.Target(), &list);
    QWidget* port = icons.viewport();
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(port, QPoint(90, 10));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, QPoint(90, 10));
    EXPECT_EQ(Drags.size(), 1u);
    EXPECT_EQ(TakeLog(), QStringList({"request", "target 10,10", "dragging", "loop", "cancel", "cancel"}));

    // A new Attach lets go of the second display as well as the list.
    Agent.Attach(&Control);
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(TakeLog().isEmpty());
    Agent.Attach(&list);
    Agent.AttachAlso(&icons);
    // Detach likewise lets go of both.
    Agent.Detach();
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(TakeLog().isEmpty());
    // Without an attached control there is nothing to watch for.
    Agent.AttachAlso(&icons);
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(TakeLog().isEmpty());
}

TEST_F(DragAgentTest, ErrorsNeverLeaveTheEventHandler)
{
    QWidget widget;
    widget.resize(100, 100);
    ASSERT_TRUE(ShowAndWait(&widget));
    Agent.Attach(&widget);
    Files = {HomePath(QStringLiteral("gone.png"))};
    // Static because a message handler is a plain function pointer, so the lambda cannot capture.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler old = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg)
            warnings.append(text);
    });
    QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(&widget, QPoint(40, 10));
    // The old handler is restored before any assertion can return early.
    qInstallMessageHandler(old);
    // Exactly one warning: the missing-file error is reported inside the event handler instead of
    // leaving it.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_NE(warnings[0].indexOf(QStringLiteral("gone.png")), -1) << "the error is reported";
    EXPECT_TRUE(Drags.empty());
    // As with a direct call, the failed start leaves the agent dragging until the release.
    EXPECT_TRUE(Agent.IsDragging());
    QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(40, 10));
    EXPECT_FALSE(Agent.IsDragging());
}

TEST(DragAgentStartupTest, StartupInitialisesDragsAndRegistersPng)
{
    // Without start-up the drag loop refuses at once.
    quint32 effect = 99;
    IDataObject data({QStringLiteral("/x")});
    struct TSource : IDropSource {
        HRESULT QueryContinueDrag(bool, quint32) override { return S_OK; }
        HRESULT GiveFeedback(quint32) override { return S_OK; }
    } source;
    EXPECT_FALSE(OleIsInitialized());
    EXPECT_EQ(DoDragDrop(&data, &source, DROPEFFECT_COPY, &effect), CO_E_NOTINITIALIZED);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    // Null data is rejected with E_INVALIDARG.
    EXPECT_EQ(DoDragDrop(nullptr, &source, DROPEFFECT_COPY, &effect), E_INVALIDARG);

    DragAgentStartup();
    EXPECT_TRUE(OleIsInitialized());
    // After start-up the name "PNG" is registered and maps back to the same MIME type.
    EXPECT_EQ(ClipboardFormatMimeType(RegisterClipboardFormat(QStringLiteral("PNG"))), QStringLiteral("PNG"));
    DragAgentShutdown();
    EXPECT_FALSE(OleIsInitialized());

    // Shut-down balances only its own initialisation.
    OleInitialize();
    DragAgentStartup();
    DragAgentShutdown();
    EXPECT_TRUE(OleIsInitialized());
    OleUninitialize();
}
