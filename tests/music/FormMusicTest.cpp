#include "music/FormMusic.h"
#include "support/ToolWindowCheck.h"

class MusicWindowTest : public TempHomeTest
{
};

TEST_F(MusicWindowTest, MusicWindowKeepsMusicWindowIni)
{
    CheckToolWindowLifecycle<TFormMusic>(*this, MusicOpen,
                                         {"Quillmar 音楽ツール", QSize(421, 553), true, "Music", "MusicWindow.ini", ""});
}

TEST_F(MusicWindowTest, ReopensMaximisedWithItsNormalPlaceKept)
{
    TFakeMonitors monitors(ThreeMonitorsWithTaskBars());
    WriteFile("Documents/Quillmar/Music/MusicWindow.ini",
              "WindowState=2\r\nWidth=500\r\nHeight=420\r\nMonitor=1\r\nLeft=120\r\nTop=300\r\n");
    QPointer<TFormMusic> w = new TFormMusic(nullptr);
    w->show();
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    w->close();
    ProcessDeferredDeletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(ReadFile(HomePath("Documents/Quillmar/Music/MusicWindow.ini")),
              "\xEF\xBB\xBFWindowState=2\r\nWidth=500\r\nHeight=420\r\nMonitor=1\r\nLeft=120\r\nTop=300\r\n");
}
