#include "music/FormMusic.h"
#include "support/ToolWindowCheck.h"

class MusicWindowTest : public TempHomeTest
{
};

TEST_F(MusicWindowTest, MusicWindowKeepsMusicWindowIni)
{
    CheckToolWindowLifecycle<TFormMusic>(*this, MusicOpen,
                                         {"音楽ツール", QSize(421, 553), true, "Music", "MusicWindow.ini", ""});
}
