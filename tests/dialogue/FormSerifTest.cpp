#include "dialogue/FormSerif.h"
#include "support/ToolWindowCheck.h"

#include <QSystemTrayIcon>

namespace {

// The dialogue window with watchers that the test switches on and off.
class TWatchingSerif : public TFormSerif
{
public:
    using TFormSerif::TFormSerif;
    bool Watching = true;

protected:
    bool WatchersStarted() const override { return Watching; }
};

} // namespace

class DialogueWindowTest : public TempHomeTest
{
protected:
    QString WindowFile() const { return HomePath("Documents/Quillmar/Serif/SerifWindow.ini"); }
    TFakeMonitors FMonitors{ThreeMonitorsWithTaskBars()};
};

TEST_F(DialogueWindowTest, DialogueWindowKeepsSerifWindowIni)
{
    CheckToolWindowLifecycle<TFormSerif>(*this, SerifOpen,
                                         {"Quillmar セリフ編集", QSize(292, 441), true, "Serif", "SerifWindow.ini", ""});
}

TEST_F(DialogueWindowTest, WhileWatchingClosingHidesToTheTray)
{
    QPointer<TWatchingSerif> w = new TWatchingSerif(nullptr);
    w->show();
    ASSERT_TRUE(SerifOpen);
    w->setGeometry(QRect(2100, 300, 500, 420));

    w->close(); // hidden, not freed
    ProcessDeferredDeletes();
    ASSERT_FALSE(w.isNull());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->TraySerif->isVisible());
    EXPECT_TRUE(SerifOpen);
    EXPECT_FALSE(QFileInfo::exists(WindowFile()));

    // A click on the tray icon brings the same window back where it was; the
    // window file is not read again.
    WriteFile("Documents/Quillmar/Serif/SerifWindow.ini", "Monitor=0\r\nLeft=0\r\nTop=0\r\n");
    emit w->TraySerif->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->geometry(), QRect(2100, 300, 500, 420));
    EXPECT_TRUE(w->TraySerif->isVisible());

    // RequestClose closes it for good even while watching.
    w->RequestClose();
    ProcessDeferredDeletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(SerifOpen);
    EXPECT_EQ(ReadFile(WindowFile()),
              "\xEF\xBB\xBFWindowState=0\r\nWidth=500\r\nHeight=420\r\nMonitor=1\r\nLeft=120\r\nTop=300\r\n");
}

TEST_F(DialogueWindowTest, ClosesForGoodOnceWatchingStopped)
{
    QPointer<TWatchingSerif> w = new TWatchingSerif(nullptr);
    w->show();
    w->close();
    ASSERT_TRUE(w->TraySerif->isVisible());
    w->Watching = false;
    emit w->TraySerif->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(w->close());
    ProcessDeferredDeletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(SerifOpen);
    EXPECT_TRUE(QFileInfo::exists(WindowFile()));
}
