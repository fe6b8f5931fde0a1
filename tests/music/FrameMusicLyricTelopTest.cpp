// The lyric-telop page: the document file it keeps for each project, what
// choosing each sub-page does to the document and the previews, and the
// saves on leaving a project or the page.
#include "music/FrameMusicLyricTelop.h"

#include "controls/Startup.h"
#include "music/render/MusicLyricTelop.h"
#include "music/song/SongData.h"
#include "persistence/AppFolder.h"
#include "platform/KeyCodes.h"
#include "support/DebugCapture.h"
#include "support/TempHome.h"
#include "support/TestWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class LyricTelopPageTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ControlsStartup(TControlsDeliverable::Desktop);
        FMusic = HomePath(u"Music/"_s);
        for (const char* name : {"a", "b"})
            ASSERT_TRUE(QDir().mkpath(FMusic + QLatin1String(name)));
        FProjectA.SetFolderName(u"a"_s);
        FProjectA.SetMusicFileName(HomePath(u"song.mid"_s));
        FProjectB.SetFolderName(u"b"_s);
        FSong.ClearSongLists();
        FSong.Info()->SetDivision(480);
        FSong.Tempos()->AddTempo(0, 500000, 480);
        // One track of three notes: 0.5-1.0, 1.0-1.5 and 2.0-3.0 s.
        const double notes[][2] = {{0.5, 1.0}, {1.0, 1.5}, {2.0, 3.0}};
        for (const auto& n : notes) {
            FSong.Notes()->AddNoteOn(1, 60, 100, n[0]);
            FSong.Notes()->AddNoteOff(1, 60, n[1]);
        }
        FSong.RebuildTracks();
        FSong.RebuildBeats();
        MakePage();
    }
    void TearDown() override
    {
        FPage.reset();
        ControlsShutdown();
        ClearAppFolderRoot();
        TempHomeTest::TearDown();
    }

public:
    void MakePage()
    {
        FPage = std::make_unique<TFrameMusicLyricTelop>();
        FPage->resize(400, 480);
        ASSERT_TRUE(ShowAndWait(FPage.get()));
    }
    void Show(TMusicProjectItem& Project) { FPage->ShowItem(FMusic, &Project, &FSong); }
    QString File(const char* Folder) const { return FMusic + QLatin1String(Folder) + u"/LyricTelopData.Ini"_s; }
    // The block names ("[Base]", "[0]", ...) of a document file.
    QStringList Blocks(const char* Folder) const
    {
        QStringList out;
        for (const QString& l : QString::fromUtf8(ReadFile(File(Folder))).split(u"\r\n"_s))
            if (l.startsWith(u'[') && l.endsWith(u']'))
                out << l;
        return out;
    }
    // The document as a fresh reader finds it in the file.
    std::unique_ptr<TMusicLyricTelop> Stored(const char* Folder) const
    {
        auto doc = std::make_unique<TMusicLyricTelop>();
        doc->SetFilename(File(Folder));
        doc->LoadFromFile();
        return doc;
    }
    void Type(const QString& Text)
    {
        FPage->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(FPage.get()));
        TMusicLyricTelopMemo* memo = FPage->FFrameLyric->MemoLyric();
        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        // Key by key, as typed; kana have no key code of their own.
        for (const QChar ch : Text) {
            if (ch == u'\n') {
                QTest::keyClick(memo, Qt::Key_Return);
                continue;
            }
            QTest::sendKeyEvent(QTest::Press, memo, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, memo, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    void Choose(TToolButton* Button)
    {
        QTest::mouseClick(Button, Qt::LeftButton);
        QApplication::processEvents();
    }

    QString FMusic;
    TMusicProjectItem FProjectA;
    TMusicProjectItem FProjectB;
    TSongData FSong;
    std::unique_ptr<TFrameMusicLyricTelop> FPage;
};

} // namespace

TEST_F(LyricTelopPageTest, TheLyricSubPageWritesTheDocumentWithOneBlockPerLineAndNoStyleOrRow)
{
    // A new project: the file appears with its base block alone.
    ASSERT_FALSE(QFile::exists(File("a")));
    Show(FProjectA);
    EXPECT_EQ(FPage->TBarManager()->ActiveIndex(), 0);
    EXPECT_TRUE(FPage->PanelLyric->isVisible());
    EXPECT_TRUE(FPage->FFrameLyric->FormPreview() && FPage->FFrameLyric->FormPreview()->isVisible());
    EXPECT_EQ(Blocks("a"), QStringList{u"[Base]"_s});

    // Typed lines, then back to the lyric page (the send page leaves the
    // document alone): one block per text line, still no style or row.
    Type(u"あい\nう\n"_s);
    Choose(FPage->tbSend);
    Choose(FPage->tbLyric);
    EXPECT_EQ(Blocks("a"), (QStringList{u"[Base]"_s, u"[0]"_s, u"[1]"_s}));
    const auto stored = Stored("a");
    EXPECT_EQ(stored->Base()->Lyric(), u"あい\r\nう\r\n"_s);
    EXPECT_EQ(stored->Lines()->GetLines(1)->Lyric(), u"う"_s);
}

TEST_F(LyricTelopPageTest, TypedLinesAreSynchronisedWithTheFirstTrackWhenTheSyncSubPageIsChosen)
{
    Show(FProjectA);
    Type(u"あい\nう"_s);
    Choose(FPage->tbSync);
    EXPECT_EQ(FPage->TBarManager()->ActiveIndex(), 1);
    EXPECT_FALSE(FPage->FFrameLyric->FormPreview()->isVisible());

    // Saved at once with the typed lines.
    const auto stored = Stored("a");
    EXPECT_EQ(stored->Base()->Lyric(), u"あい\r\nう"_s);
    ASSERT_EQ(stored->Lines()->Count(), 2);
    EXPECT_EQ(stored->Lines()->GetLines(0)->Lyric(), u"あい"_s);

    // Shown synchronised with the track's notes, and so found again after
    // another project was shown in between.
    const auto expectSynced = [](TMusicLyricTelop* Doc) {
        ASSERT_EQ(Doc->Lines()->Count(), 2);
        TMusicLyricTelopItem* first = Doc->Lines()->GetLines(0);
        TMusicLyricTelopItem* second = Doc->Lines()->GetLines(1);
        ASSERT_EQ(first->Groups()->Count(), 2);
        EXPECT_DOUBLE_EQ(first->Groups()->GetGroups(0)->StartSec(), 0.5);
        EXPECT_DOUBLE_EQ(first->Groups()->GetGroups(1)->StartSec(), 1.0);
        EXPECT_DOUBLE_EQ(first->EndSec(), 1.5);
        EXPECT_DOUBLE_EQ(second->StartSec(), 2.0);
        EXPECT_DOUBLE_EQ(second->EndSec(), 3.0);
    };
    expectSynced(FPage->LyricTelop());
    Show(FProjectB);
    Show(FProjectA);
    EXPECT_EQ(FPage->FFrameLyric->Lyric(), u"あい\r\nう"_s);
    expectSynced(FPage->LyricTelop());
    expectSynced(Stored("a").get());
}

TEST_F(LyricTelopPageTest, LeavingTheStyleOrRowSubPageHidesItsPreview)
{
    Show(FProjectA);
    Choose(FPage->tbStyle);
    ASSERT_TRUE(FPage->FFrameStyle->FormPreview());
    EXPECT_TRUE(FPage->FFrameStyle->FormPreview()->isVisible());
    EXPECT_EQ(FPage->LyricTelop()->Styles()->Count(), 1);
    Choose(FPage->tbRow);
    EXPECT_FALSE(FPage->FFrameStyle->FormPreview()->isVisible());
    ASSERT_TRUE(FPage->FFRameRow->FormPreview());
    EXPECT_TRUE(FPage->FFRameRow->FormPreview()->isVisible());
    Choose(FPage->tbSend);
    EXPECT_FALSE(FPage->FFRameRow->FormPreview()->isVisible());
    EXPECT_EQ(FPage->FFrameSend->SongFileName(), FProjectA.MusicFileName());
    EXPECT_EQ(FPage->FFrameSend->LyricTelop(), FPage->LyricTelop());
}

TEST_F(LyricTelopPageTest, AResetOnTheSyncPageRebuildsEveryLineWithScaleOne)
{
    Show(FProjectA);
    Type(u"あい\nう"_s);
    Choose(FPage->tbSync);
    for (TMusicLyricTelopItem* line : *FPage->LyricTelop()->Lines())
        for (TMusicLyricTelopGroupItem* group : *line->Groups())
            group->SetSyncScale(3);
    quint16 key = platform::vkF1 + 4;
    ASSERT_TRUE(FPage->FFrameSync->Shortcuts()->KeyDown(key, TShiftState()));
    EXPECT_EQ(FPage->LyricTelop()->Lines()->Count(), 0);
    Choose(FPage->tbLyric);
    Choose(FPage->tbSync);
    ASSERT_EQ(FPage->LyricTelop()->Lines()->Count(), 2);
    for (TMusicLyricTelopItem* line : *FPage->LyricTelop()->Lines())
        for (TMusicLyricTelopGroupItem* group : *line->Groups())
            EXPECT_EQ(group->SyncScale(), 1);
    EXPECT_EQ(Stored("a")->Lines()->Count(), 2);
}

TEST_F(LyricTelopPageTest, DestroyingThePageRightAfterTypingSavesTheLyric)
{
    Show(FProjectA);
    Type(u"かきく"_s);
    ASSERT_TRUE(FPage->FFrameLyric->TimerSave->isActive());
    FPage.reset();
    EXPECT_EQ(Stored("a")->Base()->Lyric(), u"かきく"_s);
}

TEST_F(LyricTelopPageTest, AnotherProjectGetsItsOwnLyricAndTheFirstKeepsWhatWasTyped)
{
    Show(FProjectA);
    Type(u"さしす"_s);
    Show(FProjectB);
    EXPECT_EQ(Stored("a")->Base()->Lyric(), u"さしす"_s);
    EXPECT_EQ(FPage->FFrameLyric->Lyric(), QString());
    EXPECT_TRUE(FPage->FFrameLyric->MemoLyric()->ShowingPlaceholder() ||
                FPage->FFrameLyric->MemoLyric()->hasFocus());
    EXPECT_EQ(Stored("b")->Base()->Lyric(), QString());
    EXPECT_EQ(FPage->LyricTelop()->Filename(), File("b"));

    // And back: A's lyric is there again.
    Show(FProjectA);
    EXPECT_EQ(FPage->FFrameLyric->Lyric(), u"さしす"_s);
}

TEST_F(LyricTelopPageTest, ADeletedProjectIsNotSavedBackAndItsFolderStaysGone)
{
    Show(FProjectA);
    Type(u"たち"_s);
    ASSERT_TRUE(QDir(FMusic + u"a"_s).removeRecursively());
    TDebugOutputCapture debug;
    Show(FProjectB);
    EXPECT_FALSE(QDir(FMusic + u"a"_s).exists());
    EXPECT_EQ(FPage->LyricTelop()->Filename(), File("b"));
    EXPECT_TRUE(QFile::exists(File("b")));
    FPage.reset();
    EXPECT_FALSE(QDir(FMusic + u"a"_s).exists());
}

TEST_F(LyricTelopPageTest, FailedSavesGoToTheDebuggerOutputAndTheWorkGoesOn)
{
    Show(FProjectA);
    Type(u"なに"_s);
    // A folder in place of the file: the save cannot replace it.
    ASSERT_TRUE(QFile::remove(File("a")));
    ASSERT_TRUE(QDir().mkpath(File("a")));
    TDebugOutputCapture debug;
    Show(FProjectB);
    EXPECT_EQ(debug.Lines.size(), 1);
    EXPECT_EQ(FPage->LyricTelop()->Filename(), File("b"));
    EXPECT_TRUE(QFile::exists(File("b")));

    // The same when the page goes.
    Type(u"ぬね"_s);
    ASSERT_TRUE(QFile::remove(File("b")));
    ASSERT_TRUE(QDir().mkpath(File("b")));
    FPage.reset();
    EXPECT_EQ(debug.Lines.size(), 2);
}
