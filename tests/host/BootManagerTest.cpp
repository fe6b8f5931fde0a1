/*
 * Tests the tool registry. Tools are registered by number and by name, and RunByID or RunByArg
 * creates a tool's window on first use, shows it, and records it both as the entry's Instance and
 * as the running form. Each test runs inside a temporary home, with HostStartup in SetUp and
 * HostShutdown in TearDown, so BootManager and Application exist only between the two. Test
 * windows count their construction and destruction in two global maps. Windows that free
 * themselves are destroyed only when ProcessDeferredDeletes runs. OnToolFinish is hooked to a
 * counter, so tests can check when the loss of the last-started window is reported.
 */
#include "host/Application.h"
#include "host/BootManager.h"
#include "host/FormDebug.h"
#include "host/Startup.h"
#include "persistence/AppFolder.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

// How many windows of each test tool were created and destroyed.
std::map<QString, int> gCreated;
// Both maps are keyed by the tool's Name(), so "Tool3" counts only TTool<3> windows. operator[]
// inserts a zero for an unseen name, so count() is used where the absence of a key matters.
std::map<QString, int> gDestroyed;

// A tool window that frees itself when closed, like every tool window.
template <int N>
class TTool : public TForm
{
public:
    // The title is set to the same Name() that is counted, so TitleOf(RunningForm()) can be
    // compared with the expected "ToolN".
    explicit TTool(QObject* AOwner) : TForm(AOwner)
    {
        setWindowTitle(Name());
        ++gCreated[Name()];
    }
    // Counts only real deletion. With caFree that happens after ProcessDeferredDeletes, not inside
    // close().
    ~TTool() override { ++gDestroyed[Name()]; }
    // N chooses both the class and the name, for example TTool<3> gives "Tool3", so each
    // registered number can hold a distinct window kind.
    static QString Name() { return QStringLiteral("Tool%1").arg(N); }

protected:
    // caFree makes close() schedule deletion instead of hiding the window. Once the window is
    // destroyed, the registry clears the entry's Instance.
    void FormClose(TCloseAction& Action) override { Action = caFree; }
};

// A window that only hides when closed.
class THidingTool : public TForm
{
public:
    using TForm::TForm;
};

// Its constructor throws, so RunByID and RunByArg pass the exception on to the caller. This checks
// that no half-built window is recorded.
class TBrokenTool : public TForm
{
public:
    explicit TBrokenTool(QObject* AOwner) : TForm(AOwner) { throw std::runtime_error("no window"); }
};

// Gives a null-safe title for assertions, so a failed expectation prints "(none)" instead of
// dereferencing null.
QString TitleOf(const TForm* Form)
{
    return Form ? Form->windowTitle() : QStringLiteral("(none)");
}

// Lets windows that freed themselves go.
void ProcessDeferredDeletes()
{
    // Delivers only the pending DeferredDelete events, for all objects. These are the deletions
    // that caFree schedules, so without this call a closed window would still be alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The module start-up creates the alias builder, which fixes the data
// folder: the tests run inside a temporary home.
class BootManagerTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        // The base class runs first, so the temporary home exists before start-up fixes the data
        // folder.
        TempHomeTest::SetUp();
        // The maps are globals shared across tests. Clearing them keeps the counts per test.
        gCreated.clear();
        gDestroyed.clear();
        // Creates BootManager and Application. It must run before the hook below, because
        // BootManager exists only after it.
        HostStartup();
        // Counts each report and keeps its sender. Tests expect the sender to be BootManager and
        // the count never to pass 1.
        BootManager->OnToolFinish = [this](QObject* Sender) {
            ++FFinished;
            FFinishSender = Sender;
        };
    }
    void TearDown() override
    {
        HostShutdown();
        // Undoes the data folder fixed at start-up, before the temporary home itself is removed.
        ClearAppFolderRoot();
        TempHomeTest::TearDown();
    }

    // The desktop program's table, with test windows.
    void RegisterDesktopTools()
    {
        // Entries keep registration order, so position 0 is tool 1 and tool 3 sits at position 2.
        BootManager->RegisterTool(1, "PSD", FormClassOf<TTool<1>>);
        BootManager->RegisterTool(2, "Face", FormClassOf<TTool<2>>);
        BootManager->RegisterTool(3, "Serif", FormClassOf<TTool<3>>);
        BootManager->RegisterTool(4, "Explorer", FormClassOf<TTool<4>>);
        BootManager->RegisterTool(5, "Music", FormClassOf<TTool<5>>);
        BootManager->RegisterTool(6, "Debug", FormClassOf<TFormDebug>);
    }

    // Index is a position in Entries(), not a tool number. Instance is null before the first start
    // and again after the window is destroyed.
    TForm* InstanceOf(int Index) const { return BootManager->Entries()[size_t(Index)].Instance; }

    int FFinished = 0;
    QObject* FFinishSender = nullptr;
};

} // namespace

// Registration lowers ASCII letters only ("PSD" is stored as "psd", "Über" stays "Über"). Name
// lookup also folds only ASCII, so "ÜBER" becomes "Über" and matches, while "über" does not.
TEST_F(BootManagerTest, FindsToolsByNumberAndByNameWithAsciiCaseFolding)
{
    RegisterDesktopTools();
    BootManager->RegisterTool(7, "Über", FormClassOf<TTool<7>>);
    EXPECT_EQ(BootManager->Entries()[0].Arg, "psd");
    EXPECT_EQ(BootManager->Entries()[6].Arg, "Über");

    // id is used only when arg is null; title is the expected running window's title when found.
    struct Case { const char* why; int id; const char* arg; bool found; const char* title; };
    const Case cases[] = {
        {"number 3", 3, nullptr, true, "Tool3"},
        {"number 5 is the music tool on the desktop", 5, nullptr, true, "Tool5"},
        {"number 6 is the debug window", 6, nullptr, true, "Quillmar Debug"},
        {"an unknown number", 8, nullptr, false, nullptr},
        {"number 0", 0, nullptr, false, nullptr},
        {"name in capitals", 0, "SERIF", true, "Tool3"},
        {"name in mixed case", 0, "eXpLoReR", true, "Tool4"},
        {"name with a trailing blank", 0, "serif ", false, nullptr},
        {"empty name", 0, "", false, nullptr},
        {"full-width letters are not folded", 0, "ＰＳＤ", false, nullptr},
        {"non-ASCII letters keep their case", 0, "über", false, nullptr},
        {"non-ASCII letters as registered", 0, "ÜBER", true, "Tool7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Taken for each case, so a failed lookup can be shown to leave the running form
        // unchanged.
        TForm* before = BootManager->RunningForm();
        // Names are decoded from UTF-8 so that the non-ASCII cases reach the lookup intact.
        // Numbers 0 and 8 match no entry.
        const bool found = c.arg ? BootManager->RunByArg(QString::fromUtf8(c.arg)) : BootManager->RunByID(c.id);
        EXPECT_EQ(found, c.found);
        if (c.found) {
            ASSERT_NE(BootManager->RunningForm(), nullptr);
            EXPECT_EQ(TitleOf(BootManager->RunningForm()), QString::fromUtf8(c.title));
            EXPECT_TRUE(BootManager->RunningForm()->isVisible());
        } else {
            EXPECT_EQ(BootManager->RunningForm(), before);
        }
    }
}

TEST_F(BootManagerTest, ReusesTheWindowUntilItIsGone)
{
    RegisterDesktopTools();
    ASSERT_TRUE(BootManager->RunByID(3));
    TForm* first = InstanceOf(2);
    ASSERT_NE(first, nullptr);
    // Windows are owned by Application, which is why HostShutdown frees them.
    EXPECT_EQ(first->Owner(), Application);

    // A second start, and a start of a hidden window, show the same window.
    ASSERT_TRUE(BootManager->RunByID(3));
    first->hide();
    ASSERT_TRUE(BootManager->RunByID(3));
    EXPECT_EQ(InstanceOf(2), first);
    EXPECT_TRUE(first->isVisible());
    // Three starts, including one of a hidden window, produce one construction.
    EXPECT_EQ(gCreated["Tool3"], 1);

    // Closed, it frees itself; the next start makes a new window.
    first->close();
    ProcessDeferredDeletes();
    EXPECT_EQ(gDestroyed["Tool3"], 1);
    EXPECT_EQ(InstanceOf(2), nullptr);
    ASSERT_TRUE(BootManager->RunByID(3));
    EXPECT_EQ(gCreated["Tool3"], 2);
    EXPECT_NE(InstanceOf(2), nullptr);
}

TEST_F(BootManagerTest, ToolFinishFiresOnceForTheWindowStartedLast)
{
    RegisterDesktopTools();
    ASSERT_TRUE(BootManager->RunByID(1));
    ASSERT_TRUE(BootManager->RunByID(2));
    // Position 0 is tool 1 and position 1 is tool 2, the tool started last.
    TForm* earlier = InstanceOf(0);
    TForm* last = InstanceOf(1);

    // An earlier window going away fires nothing but is forgotten.
    earlier->close();
    ProcessDeferredDeletes();
    EXPECT_EQ(FFinished, 0);
    EXPECT_EQ(InstanceOf(0), nullptr);
    // The running form stays the last-started window after an earlier one is destroyed.
    EXPECT_EQ(BootManager->RunningForm(), last);

    // Hiding the last window fires nothing either: it still exists.
    last->hide();
    EXPECT_EQ(FFinished, 0);

    last->close();
    ProcessDeferredDeletes();
    // The report comes only after the last window is destroyed. It clears RunningForm and the
    // entry's Instance.
    EXPECT_EQ(FFinished, 1);
    EXPECT_EQ(FFinishSender, BootManager);
    EXPECT_EQ(BootManager->RunningForm(), nullptr);
    EXPECT_EQ(InstanceOf(1), nullptr);
    // A further pass of deferred deletes must not report a second time.
    ProcessDeferredDeletes();
    EXPECT_EQ(FFinished, 1);
}

TEST_F(BootManagerTest, DebugWindowFreesItselfWhenClosed)
{
    // As the only entry, the debug window sits at position 0 and becomes the running form, so its
    // closing fires OnToolFinish once.
    BootManager->RegisterTool(5, "Debug", FormClassOf<TFormDebug>);
    ASSERT_TRUE(BootManager->RunByID(5));
    auto* debug = qobject_cast<TFormDebug*>(InstanceOf(0));
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(debug->windowTitle(), "Quillmar Debug");
    EXPECT_EQ(debug->size(), QSize(624, 441));
    EXPECT_EQ(debug->Button1->text(), "Button1");
    EXPECT_EQ(debug->Button1->geometry(), QRect(8, 24, 75, 25));
    debug->Button1->click(); // does nothing
    debug->close();
    ProcessDeferredDeletes();
    EXPECT_EQ(InstanceOf(0), nullptr);
    EXPECT_EQ(FFinished, 1);
}

TEST_F(BootManagerTest, FirstOfDuplicateEntriesWins)
{
    // Both entries are stored, but lookup by number and by name stops at the first one. So only
    // Tool1 is built, and the second start reuses it.
    BootManager->RegisterTool(3, "Serif", FormClassOf<TTool<1>>);
    BootManager->RegisterTool(3, "Serif", FormClassOf<TTool<2>>);
    ASSERT_TRUE(BootManager->RunByID(3));
    ASSERT_TRUE(BootManager->RunByArg("SERIF"));
    EXPECT_EQ(gCreated["Tool1"], 1);
    // count() avoids inserting a zero entry for Tool2.
    EXPECT_EQ(gCreated.count("Tool2"), 0u);
    EXPECT_EQ(BootManager->Entries().size(), 2u);
}

TEST_F(BootManagerTest, ToolNamedOnTheCommandLineBecomesTheMainWindow)
{
    RegisterDesktopTools();
    // Checked before the start, so the change to false below is shown to come from RunByArg.
    ASSERT_TRUE(Application->MainFormOnTaskBar());
    ASSERT_TRUE(BootManager->RunByArg("EXPLORER"));
    TForm* main = InstanceOf(3);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(Application->MainForm(), main);
    EXPECT_FALSE(Application->MainFormOnTaskBar());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(BootManager->RunningForm(), main);

    // Another tool started later is not the main window.
    ASSERT_TRUE(BootManager->RunByID(1));
    EXPECT_EQ(Application->MainForm(), main);
    EXPECT_FALSE(Application->Terminated());
    InstanceOf(0)->close();
    EXPECT_FALSE(Application->Terminated());

    // Closing the main window ends the program's message loop.
    main->close();
    // Checked right after close(), without processing deferred deletes.
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(BootManagerTest, WindowThatCannotBeCreatedLeavesNoInstance)
{
    BootManager->RegisterTool(1, "Broken", FormClassOf<TBrokenTool>);
    BootManager->RegisterTool(2, "Hiding", FormClassOf<THidingTool>);
    ASSERT_TRUE(BootManager->RunByID(2));
    TForm* running = BootManager->RunningForm();
    // Both kinds of lookup let the window constructor's exception reach the caller.
    EXPECT_THROW(BootManager->RunByID(1), std::runtime_error);
    EXPECT_THROW(BootManager->RunByArg("broken"), std::runtime_error);
    EXPECT_EQ(InstanceOf(0), nullptr);
    EXPECT_EQ(BootManager->RunningForm(), running);
    // The failed name start leaves no main window, and Application's form list still holds only
    // the hiding window.
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_EQ(Application->Forms().size(), 1);

    // A window that only hides when closed stays the registry's window.
    running->close();
    ProcessDeferredDeletes();
    // The window is hidden but not destroyed, so no finish is reported and the entry keeps it.
    EXPECT_FALSE(running->isVisible());
    EXPECT_EQ(InstanceOf(1), running);
    EXPECT_EQ(FFinished, 0);
}

TEST_F(BootManagerTest, ShutDownFreesTheWindowsTheApplicationOwns)
{
    RegisterDesktopTools();
    ASSERT_TRUE(BootManager->RunByID(1));
    ASSERT_TRUE(BootManager->RunByID(2));
    // Shutdown destroys each window the Application owns, then clears both globals, without
    // reporting a finish.
    HostShutdown();
    EXPECT_EQ(gDestroyed["Tool1"], 1);
    EXPECT_EQ(gDestroyed["Tool2"], 1);
    EXPECT_EQ(BootManager, nullptr);
    EXPECT_EQ(Application, nullptr);
    EXPECT_EQ(FFinished, 0);
}
