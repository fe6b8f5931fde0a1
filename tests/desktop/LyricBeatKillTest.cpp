// A user typing a lyric steadily, never pausing a second, whose program is
// killed: a real process (this test program started again as the desktop
// program), its lyric page typed into on a beat of a clock the child holds,
// the page's save timer fired as that beat fires it, then SIGKILL from the
// test. What the lyric file holds afterwards is what the user keeps.
#include "LyricBeatChild.h"
#include "ProgramRun.h"

#include "host/Application.h"
#include "music/FormMusic.h"
#include "music/FrameMusicLyricTelop.h"
#include "music/render/MusicLyricTelop.h"
#include "support/LyricBeat.h"
#include "support/OpenedPages.h"
#include "support/TempHome.h"
#include "support/TestChild.h"

#include <QDir>
#include <QDirIterator>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Thirty keys, one every 0.6 s: closer than the pause that saves.
constexpr int Keys = 30;
constexpr quint64 BeatMs = 600;

char KeyAt(int Index)
{
    return char('a' + Index % 26);
}

} // namespace

// The music tool with a song's project open on its lyric page; the keys
// typed on the beat, the clock run on for one more beat (the kill comes 0.6
// s after the last key); then the child waits to be killed.
int RunLyricBeatChild()
{
    return RunDesktopProgram({u"music"_s}, [] {
        auto* music = qobject_cast<TFormMusic*>(Application->MainForm());
        if (!music || opened::OpenASong(music, QDir::homePath() + u"/files"_s).isEmpty())
            std::_Exit(30);
        QTest::mouseClick(music->tbLyricTelop, Qt::LeftButton);
        TFrameMusicLyricTelopLyric* page = music->FrameLyricTelop()->FFrameLyric;
        page->MemoLyric()->setFocus();
        TLyricBeat beat(page);
        for (int k = 0; k < Keys; ++k)
            beat.Type(KeyAt(k), quint64(k) * BeatMs);
        beat.RunTo(quint64(Keys) * BeatMs);
        test_child::TellTestReady();
        test_child::WaitForTest();
        std::_Exit(31);
    });
}

namespace {

class LyricBeatKillTest : public TempHomeTest
{
};

// Every key typed at least the longest save wait before the kill is in the
// file, however steadily the keys came; what the file holds is what was
// typed, in order, and nothing else.
TEST_F(LyricBeatKillTest, AKillWhileTypingSteadilyLosesOnlyTheLastFewSeconds)
{
    const QString errors = HomePath(u"stderr.txt"_s);
    test_child::TTestChild child({QString::fromLatin1(LyricBeatChildOption)}, errors);
    ASSERT_TRUE(child.Started());
    const bool ready = child.WaitReady();
    child.Send(SIGKILL);
    child.Wait();
    ASSERT_TRUE(ready) << "exit code " << child.ExitCode() << "\n" << ReadFile(errors).constData();
    EXPECT_EQ(child.EndSignal(), SIGKILL);

    QStringList files;
    for (QDirIterator it(Home(), {u"LyricTelopData.Ini"_s}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    ASSERT_EQ(files.size(), 1) << qPrintable(files.join(u", "_s));
    TMusicLyricTelop stored;
    stored.SetFilename(files[0]);
    stored.LoadFromFile();
    const QString kept = stored.Base()->Lyric();

    QString typed;
    for (int k = 0; k < Keys; ++k)
        typed += QLatin1Char(KeyAt(k));
    const quint64 killedAt = quint64(Keys) * BeatMs;
    int due = 0; // the keys typed at least the longest wait before the kill
    for (int k = 0; k < Keys; ++k)
        due += quint64(k) * BeatMs + TFrameMusicLyricTelopLyric::LongestSaveWaitMs <= killedAt;
    EXPECT_TRUE(typed.startsWith(kept)) << qPrintable(kept);
    EXPECT_GE(kept.size(), due) << "kept " << qPrintable(kept) << " of " << qPrintable(typed);
    // The promise is a few seconds, not the whole typing.
    EXPECT_LE(TFrameMusicLyricTelopLyric::LongestSaveWaitMs, 5000);
}

} // namespace
