// The lyric-telop page: the document file it keeps for each project, what
// choosing each sub-page does to the document and the previews, and the
// saves on leaving a project or the page.
#include "music/FrameMusicLyricTelop.h"

#include "controls/OwedSaves.h"
#include "controls/Startup.h"
#include "music/render/MusicLyricTelop.h"
#include "music/song/SongData.h"
#include "persistence/AppFolder.h"
#include "platform/KeyCodes.h"
#include "support/DebugCapture.h"
#include "support/InjectedWriteFailure.h"
#include "support/SmfBuilder.h"
#include "support/TempHome.h"
#include "support/TestDialogRunner.h"
#include "support/TestWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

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
        // What a test left owed is not written at the page's end below.
        ForgetOwedSaves();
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
    // Answers the boxes that tell of a document kept aside.
    TTestDialogRunner FRunner;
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
    // Project A's karaoke song with two lines typed, then the sync
    // sub-page's line list, as the user reaches it.
    void OpenSyncLines()
    {
        LoadKaraokeSong(1);
        Show(FProjectA);
        Type(u"あい\nう"_s);
        Choose(FPage->tbSync);
        FPage->FFrameSync->TBarManager()->Activate(0);
        QApplication::processEvents();
    }
    // A click on line Line of the sync lines, then the row key Key, which
    // starts the delayed save.
    void RowKey(int Line, Qt::Key Key)
    {
        TListBox* lines = FPage->FFrameSync->FFrameLine->LBoxLyric;
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, Qt::NoModifier, lines->ItemRect(Line).center());
        lines->setFocus();
        QTest::keyClick(lines, Key);
    }

    // Loads a format-1 song in the manner of karaoke files: track 0 holds
    // the tempo and the words as lyric events (no note), track VocalTrack
    // the melody of three notes (0.5-1.0, 1.0-1.5 and 2.0-3.0 s), and the
    // track after it one long note.
    void LoadKaraokeSong(int VocalTrack)
    {
        QByteArray words = smf::TrackName(0, "Words") + smf::Tempo(0, 500000);
        for (const char* lyric : {"a", "i", "u"})
            words += smf::Lyric(480, lyric);
        QByteArray vocal = smf::TrackName(0, "Vocal");
        const int ticks[][2] = {{480, 960}, {960, 1440}, {1920, 2880}};
        int at = 0;
        for (const auto& t : ticks) {
            vocal += smf::NoteOn(quint64(t[0] - at), 60, 100) + smf::NoteOff(quint64(t[1] - t[0]), 60);
            at = t[1];
        }
        const QByteArray piano = smf::TrackName(0, "Piano") + smf::NoteOn(0, 48, 90) + smf::NoteOff(4800, 48);
        const int count = VocalTrack + 2;
        QByteArray file = smf::Header(1, quint16(count), 480) + smf::Track(words + smf::EndOfTrack());
        for (int t = 1; t < VocalTrack; ++t)
            file += smf::Track(smf::TrackName(0, "Empty") + smf::EndOfTrack());
        file += smf::Track(vocal + smf::EndOfTrack()) + smf::Track(piano + smf::EndOfTrack());
        ASSERT_TRUE(FSong.LoadFromMusicFile(WriteFile(u"karaoke.mid"_s, file)));
    }
    // Every group of the document is timed from the vocal track's notes.
    static void ExpectSyncedWithTheVocal(TMusicLyricTelop* Doc)
    {
        ASSERT_EQ(Doc->Lines()->Count(), 2);
        std::vector<std::pair<double, double>> spans;
        for (TMusicLyricTelopItem* line : *Doc->Lines())
            for (TMusicLyricTelopGroupItem* group : *line->Groups()) {
                EXPECT_TRUE(group->Synced());
                spans.emplace_back(group->StartSec(), group->EndSec());
            }
        EXPECT_EQ(spans, (std::vector<std::pair<double, double>>{{0.5, 1.0}, {1.0, 1.5}, {2.0, 3.0}}));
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

// A lyric typed reaches its file without the user leaving the lyric page:
// the page's save timer (fired here by the test) saves it. On a read-only
// disk that save is told once and stays owed; the next one, once the disk
// can be written, writes what was typed meanwhile too.
TEST_F(LyricTelopPageTest, TheSaveTimerWritesTheLyricTypedWithoutLeavingThePage)
{
    Show(FProjectA);
    QTimer* timer = FPage->FFrameLyric->TimerSave;
    const auto typeAndWait = [&](const QString& Text) {
        Type(Text);
        ASSERT_TRUE(timer->isActive());
        QMetaObject::invokeMethod(timer, "timeout");
        QApplication::processEvents();
        EXPECT_FALSE(timer->isActive());
        EXPECT_EQ(FPage->TBarManager()->ActiveIndex(), 0);
    };
    TTestDialogRunner runner;
    typeAndWait(u"あい\n"_s);
    EXPECT_EQ(Stored("a")->Base()->Lyric(), u"あい\r\n"_s);
    EXPECT_FALSE(IsSaveOwed(File("a")));
    {
        const TInjectedWriteFailure readOnly(EROFS, FMusic);
        typeAndWait(u"う"_s);
    }
    EXPECT_EQ(runner.Messages, QStringList{u"保存できませんでした。\n"_s + File("a") + u"\n読み取り専用のディスクです"_s});
    EXPECT_TRUE(IsSaveOwed(File("a")));
    EXPECT_EQ(Stored("a")->Base()->Lyric(), u"あい\r\n"_s);
    typeAndWait(u"え"_s);
    EXPECT_EQ(Stored("a")->Base()->Lyric(), u"あい\r\nうえ"_s);
    EXPECT_FALSE(IsSaveOwed(File("a")));
    EXPECT_EQ(runner.Messages.size(), 1);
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

// Lyrics typed while the project folder cannot be written: going to another
// sub-page says which file and why; the lyric stays, and the next save, once
// the folder can be written, writes it. When the page goes, what it could
// not write stays owed to its file.
TEST_F(LyricTelopPageTest, FailedSavesAreShownAndTheNextSaveWritesTheWork)
{
    Show(FProjectA);
    const QByteArray before = ReadFile(File("a"));
    Type(u"なに\n"_s);
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure denied(EACCES, FMusic);
        Choose(FPage->tbSend);
    }
    EXPECT_EQ(runner.Messages, QStringList{u"保存できませんでした。\n"_s + File("a") + u"\n書き込む権限がありません"_s});
    EXPECT_EQ(ReadFile(File("a")), before);

    Choose(FPage->tbLyric);
    Choose(FPage->tbSend);
    EXPECT_EQ(runner.Messages.size(), 1);
    EXPECT_EQ(Stored("a")->Base()->Lyric(), u"なに\r\n"_s);

    // The page going while the folder cannot be written: the lyric stays
    // owed to its file, and the tool's end writes it once it can.
    Type(u"ぬね\n"_s);
    {
        const TInjectedWriteFailure denied(EACCES, FMusic);
        FPage.reset();
        EXPECT_TRUE(IsSaveOwed(File("a")));
    }
    FinishOwedSaves();
    EXPECT_EQ(Stored("a")->Base()->Lyric(), u"なに\r\nぬね\r\n"_s);
    EXPECT_EQ(runner.Messages.size(), 1);
}

// Every sub-page the user goes to saves the lyric typed on the lyric page.
TEST_F(LyricTelopPageTest, EachSubPageChosenSavesTheLyricTyped)
{
    Show(FProjectA);
    for (TToolButton* page : {FPage->tbStyle, FPage->tbRow, FPage->tbSend}) {
        SCOPED_TRACE(page->Caption().toStdString());
        Choose(FPage->tbLyric);
        Type(u"か"_s);
        const QString typed = FPage->FFrameLyric->Lyric();
        Choose(page);
        EXPECT_EQ(Stored("a")->Base()->Lyric(), typed);
    }
}

// A lyric that cannot be saved when the page goes to another project stays
// owed to its project: shown again when it comes back, and written then.
TEST_F(LyricTelopPageTest, ALyricThatCannotBeSavedAtASwitchStaysWithItsProject)
{
    Show(FProjectA);
    Type(u"なに\n"_s);
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure denied(EACCES, FMusic + u"a"_s);
        Show(FProjectB);
        QApplication::processEvents();
    }
    ASSERT_EQ(runner.Messages.size(), 1);
    EXPECT_TRUE(runner.Messages[0].contains(File("a")));
    EXPECT_NE(Stored("a")->Base()->Lyric(), u"なに\r\n"_s);
    Show(FProjectA);
    EXPECT_EQ(FPage->FFrameLyric->MemoLyric()->toPlainText(), u"なに\n"_s);
    EXPECT_EQ(Stored("a")->Base()->Lyric(), u"なに\r\n"_s);
    EXPECT_EQ(runner.Messages.size(), 1);

    // Left again unsaved (a failure after a save that worked is told
    // again), then the page goes: written at the tool's end.
    Type(u"ぬ\n"_s);
    {
        const TInjectedWriteFailure denied(EACCES, FMusic + u"a"_s);
        Show(FProjectB);
        QApplication::processEvents();
    }
    ASSERT_EQ(runner.Messages.size(), 2);
    FPage.reset();
    FinishOwedSaves();
    EXPECT_EQ(Stored("a")->Base()->Lyric(), u"なに\r\nぬ\r\n"_s);
    EXPECT_EQ(runner.Messages.size(), 2);
}

// Sync edits made while the project folder cannot be written: their
// delayed saves are told once, and the first one once the folder can be
// written writes them all.
TEST_F(LyricTelopPageTest, DelayedSyncSavesThatFailAreToldOnce)
{
    OpenSyncLines();
    TFrameMusicLyricTelopSync* sync = FPage->FFrameSync;
    const auto rowKey = [&](int Line, Qt::Key Key) {
        RowKey(Line, Key);
        ASSERT_TRUE(sync->TimerDelay->isActive());
        QMetaObject::invokeMethod(sync->TimerDelay, "timeout");
        QApplication::processEvents();
    };
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure denied(EACCES, FMusic);
        rowKey(0, Qt::Key_3);
        rowKey(1, Qt::Key_2);
    }
    EXPECT_EQ(runner.Messages, QStringList{u"保存できませんでした。\n"_s + File("a") + u"\n書き込む権限がありません"_s});
    EXPECT_EQ(Stored("a")->Lines()->GetLines(0)->Row(), 0);
    rowKey(1, Qt::Key_3);
    EXPECT_EQ(Stored("a")->Lines()->GetLines(0)->Row(), 2);
    EXPECT_EQ(Stored("a")->Lines()->GetLines(1)->Row(), 2);
    EXPECT_EQ(runner.Messages.size(), 1);
}

// The reset key empties the document as a sync edit: its delayed save, when
// the folder cannot be written, is told once and the next save writes it.
TEST_F(LyricTelopPageTest, AResetWhoseSaveFailsIsToldOnceAndWrittenByTheNextSave)
{
    OpenSyncLines();
    TFrameMusicLyricTelopSync* sync = FPage->FFrameSync;
    TListBox* lines = sync->FFrameLine->LBoxLyric;
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure denied(EACCES, FMusic);
        lines->setFocus();
        QTest::keyClick(lines, Qt::Key_F5);
        ASSERT_EQ(FPage->LyricTelop()->Lines()->Count(), 0);
        ASSERT_TRUE(sync->TimerDelay->isActive());
        QMetaObject::invokeMethod(sync->TimerDelay, "timeout");
        QApplication::processEvents();
    }
    EXPECT_EQ(runner.Messages, QStringList{u"保存できませんでした。\n"_s + File("a") + u"\n書き込む権限がありません"_s});
    EXPECT_EQ(Stored("a")->Lines()->Count(), 2);
    EXPECT_TRUE(IsSaveOwed(File("a")));
    Choose(FPage->tbStyle);
    EXPECT_EQ(Stored("a")->Lines()->Count(), 0);
    EXPECT_FALSE(IsSaveOwed(File("a")));
    EXPECT_EQ(runner.Messages.size(), 1);
}

TEST_F(LyricTelopPageTest, TheDocumentTheSendPageNamesIsSynchronisedWithTheFirstTrackWithNotes)
{
    // The first visit of the sync page, then the same after another
    // project whose melody lies on another track.
    for (const int vocal : {1, 2}) {
        SCOPED_TRACE(vocal);
        TMusicProjectItem& project = vocal == 1 ? FProjectA : FProjectB;
        const char* folder = vocal == 1 ? "a" : "b";
        LoadKaraokeSong(vocal);
        Show(project);
        FPage->FFrameLyric->SetLyric(u"あい\r\nう"_s);
        Choose(FPage->tbSync);
        TFrameMusicLyricTelopSync* sync = FPage->FFrameSync;
        EXPECT_EQ(sync->cBoxTrack->currentText(), u"Track %1:Vocal"_s.arg(vocal));
        ExpectSyncedWithTheVocal(FPage->LyricTelop());
        // The piano-roll window shows that track's notes too.
        ASSERT_TRUE(sync->FormPiano());
        EXPECT_EQ(sync->FormPiano()->TrackIndex(), sync->cBoxTrack->currentIndex());
        Choose(FPage->tbSend);
        // The object sent names the document's file.
        EXPECT_EQ(FPage->FFrameSend->LyricTelop()->Filename(), File(folder));
        ExpectSyncedWithTheVocal(Stored(folder).get());
    }
}

TEST_F(LyricTelopPageTest, TracksAreListedByTheNamesTheSongGivesThem)
{
    LoadKaraokeSong(2);
    Show(FProjectA);
    Choose(FPage->tbSync);
    QComboBox* box = FPage->FFrameSync->cBoxTrack;
    QStringList captions;
    for (int i = 0; i < box->count(); ++i)
        captions << box->itemText(i);
    // The words' track lists its lyric events but has no note to sync to.
    EXPECT_EQ(captions, (QStringList{u"Track 0:Words"_s, u"Track 2:Vocal"_s, u"Track 3:Piano"_s}));
    EXPECT_EQ(box->currentIndex(), 1);
}

TEST_F(LyricTelopPageTest, ASyncEditWaitingForItsSaveIsSavedBeforeTheSendPageShows)
{
    OpenSyncLines();
    TFrameMusicLyricTelopSync* sync = FPage->FFrameSync;
    // The row key on the first line starts the delayed save.
    RowKey(0, Qt::Key_3);
    ASSERT_TRUE(sync->TimerDelay->isActive());
    ASSERT_EQ(Stored("a")->Lines()->GetLines(0)->Row(), 0);
    Choose(FPage->tbSend);
    EXPECT_FALSE(sync->TimerDelay->isActive());
    EXPECT_EQ(Stored("a")->Lines()->GetLines(0)->Row(), 2);
}

TEST_F(LyricTelopPageTest, ADamagedDocumentFileLoadsWhatItCan)
{
    // A byte that is not UTF-8 after the mark costs that character only.
    WriteFile(u"Music/a/LyricTelopData.Ini"_s, "\xEF\xBB\xBF[Base]\r\nLyric=\xFF" "\xE3\x81\x82\r\n");
    Show(FProjectA);
    EXPECT_FALSE(FPage->LabelStatus->isVisible());
    EXPECT_EQ(FPage->FFrameLyric->Lyric(), u"\uFFFDあ"_s);
}

TEST_F(LyricTelopPageTest, ADocumentFileThatCannotBeReadIsReportedAndThePageGoesOnEmpty)
{
    // First a project with a document, so that the failure must also empty
    // what was shown before.
    Show(FProjectB);
    Type(u"かき"_s);
    Choose(FPage->tbSync);
    ASSERT_EQ(FPage->LyricTelop()->Lines()->Count(), 1);
    // A file that opens but cannot be read from its start.
    ASSERT_TRUE(QFile::link(u"/proc/self/mem"_s, File("a")));
    TDebugOutputCapture debug;
    Show(FProjectA);
    EXPECT_TRUE(FPage->LabelStatus->isVisible());
    EXPECT_TRUE(FPage->LabelStatus->text().startsWith(u"歌詞テロップのデータを読み込めません"_s))
        << FPage->LabelStatus->text().toStdString();
    EXPECT_EQ(FPage->LyricTelop()->Lines()->Count(), 0);
    EXPECT_EQ(FPage->FFrameLyric->Lyric(), QString());
    EXPECT_FALSE(debug.Lines.isEmpty());

    // Work goes on, and the next project shown clears the report.
    Choose(FPage->tbSync);
    EXPECT_EQ(FPage->TBarManager()->ActiveIndex(), 1);
    Show(FProjectB);
    EXPECT_FALSE(FPage->LabelStatus->isVisible());
}

// The file that could not be read is kept beside under a name that says so
// before anything is saved, the status line names it, and what the user
// then types is saved in the document's place without touching it.
TEST_F(LyricTelopPageTest, ADocumentFileThatCannotBeReadIsKeptAsideNotOverwritten)
{
    ASSERT_TRUE(QFile::link(u"/proc/self/mem"_s, File("a")));
    Show(FProjectA);
    const QDir folder = QFileInfo(File("a")).dir();
    const QStringList kept = folder.entryList({u"LyricTelopData.Ini.unreadable-*"_s}, QDir::System | QDir::Files);
    ASSERT_EQ(kept.size(), 1) << folder.entryList(QDir::AllEntries | QDir::System).join(u", "_s).toStdString();
    EXPECT_EQ(QFileInfo(folder.filePath(kept[0])).symLinkTarget(), u"/proc/self/mem"_s);
    EXPECT_TRUE(FPage->LabelStatus->text().contains(kept[0])) << FPage->LabelStatus->text().toStdString();

    Type(u"かき"_s);
    Choose(FPage->tbSync);
    ASSERT_TRUE(QFileInfo(File("a")).isFile()) << "the new document is saved in its place";
    EXPECT_FALSE(QFileInfo(File("a")).isSymLink());
    EXPECT_EQ(QFileInfo(folder.filePath(kept[0])).symLinkTarget(), u"/proc/self/mem"_s);
}

// Bytes that are no lyric-telop document (they only decode as text) are not
// taken for an empty document: the file is kept aside before anything is
// saved, the status line and a box say so, and work goes on.
TEST_F(LyricTelopPageTest, BytesThatAreNoDocumentAreKeptAsideAndTold)
{
    QRandomGenerator random(3);
    QByteArray bytes(3000, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(random.bounded(256));
    WriteFile(u"Music/a/LyricTelopData.Ini"_s, bytes);
    Show(FProjectA);
    QApplication::processEvents();
    const QDir folder = QFileInfo(File("a")).dir();
    const QStringList kept = folder.entryList({u"LyricTelopData.Ini.unreadable-*"_s}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(ReadFile(folder.filePath(kept[0])), bytes);
    EXPECT_TRUE(FPage->LabelStatus->text().contains(u"歌詞テロップのデータとして読めません"_s))
        << FPage->LabelStatus->text().toStdString();
    ASSERT_EQ(FRunner.Messages.size(), 1);
    EXPECT_TRUE(FRunner.Messages[0].contains(u"「%1」"_s.arg(File("a")))) << FRunner.Messages[0].toStdString();
    EXPECT_TRUE(FRunner.Messages[0].contains(kept[0])) << FRunner.Messages[0].toStdString();

    Type(u"かき"_s);
    Choose(FPage->tbSync);
    EXPECT_TRUE(ReadFile(File("a")).contains("[Base]"));
    EXPECT_EQ(ReadFile(folder.filePath(kept[0])), bytes);
}
