// The music window: its life as a tool window; its pages, locked until a
// project is opened; songs dropped and opened, the song text file beside each
// song as the cache of its song; and the road from a dropped song to the
// objects the pages hand to the host.
#include "music/FormMusic.h"
#include "music/FrameMusicAliasSync.h"
#include "music/FrameMusicLyricTelopLyric.h"
#include "music/FrameMusicLyricTelop.h"
#include "music/FrameMusicLyricTelopSend.h"
#include "music/FrameMusicPianoRoll.h"
#include "music/MusicPreviewForm.h"
#include "music/MusicLyricTelopMemo.h"
#include "music/render/MusicLyricTelop.h"

#include "controls/GuideText.h"
#include "music/Startup.h"
#include "music/song/SongNoteList.h"
#include "music/song/SongReaderSMF.h"
#include "platform/ValueList.h"

#include "controls/FileProblemNotice.h"
#include "controls/OwedSaves.h"
#include "controls/Startup.h"
#include "host/AviUtl2Plugin.h"
#include "host/ToolMemory.h"
#include "host/ToolTitles.h"
#include "persistence/AppFolder.h"
#include "persistence/RegularFileRead.h"
#include "support/AliasManagerFixture.h"
#include "support/DebugCapture.h"
#include "support/SimHost.h"
#include "support/SmfBuilder.h"
#include "support/FileDrop.h"
#include "support/FileSizeLimit.h"
#include "support/PipeGuard.h"
#include "support/ProcessReads.h"
#include "support/RandomBytes.h"
#include "support/CloseWhileLocked.h"
#include "support/InjectedWriteFailure.h"
#include "support/LockHolder.h"
#include "support/OwedSaveRetries.h"
#include "support/ModalAnswer.h"
#include "support/ResidentSize.h"
#include "support/TestDialogRunner.h"
#include "support/ToolWindowCheck.h"
#include "support/TestWindow.h"
#include "support/TwoPrograms.h"
#include "support/Watchdog.h"
#include "LipSyncGridDriver.h"
#include "../controls/ListBoxTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLocale>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QRandomGenerator>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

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

// A window file of random bytes (a damaged disk, another program's file) is
// no window file: the window opens where a first start puts it and says so
// over itself, naming the file and the copy kept of it; its close writes a
// window file of its own, and the kept copy stays as it was.
TEST_F(MusicWindowTest, AWindowFileOfRandomBytesIsKeptAsideAndTold)
{
    TFakeMonitors monitors(ThreeMonitorsWithTaskBars());
    QByteArray random(1500, Qt::Uninitialized);
    QRandomGenerator generator(29);
    for (char& c : random)
        c = char(generator.bounded(256));
    const QString file = WriteFile("Documents/Quillmar/Music/MusicWindow.ini", random);
    TTestDialogRunner runner;
    QPointer<TFormMusic> w = new TFormMusic(nullptr);
    w->show();
    QApplication::processEvents();
    const QStringList kept = QDir(QFileInfo(file).path()).entryList({u"MusicWindow.ini.unreadable-*"_s}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(ReadFile(QFileInfo(file).dir().filePath(kept[0])), random);
    ASSERT_EQ(runner.Messages.size(), 1);
    EXPECT_TRUE(runner.Messages[0].contains(u"「%1」はこのプログラムの設定ファイルとして読めません"_s.arg(file)))
        << runner.Messages[0].toStdString();
    EXPECT_TRUE(runner.Messages[0].contains(kept[0])) << runner.Messages[0].toStdString();
    // Centred on the primary monitor, as at a first start.
    EXPECT_NEAR(w->geometry().center().x(), 640, 1);
    w->close();
    ProcessDeferredDeletes();
    EXPECT_TRUE(ReadFile(file).startsWith("\xEF\xBB\xBFWindowState=0\r\nWidth="));
    EXPECT_EQ(ReadFile(QFileInfo(file).dir().filePath(kept[0])), random);
}

namespace {

// A song of two sung notes of half a second each on key Key and Key + 2,
// the tempo in track 0, the notes and their lyrics in track 1.
QByteArray TwoNoteSong(int Key, const QByteArray& Lyric = "\xe3\x82\x89")
{
    using namespace smf;
    return Header(1, 2, 480) + Track(Tempo(0, 500000) + EndOfTrack())
           + Track(smf::Lyric(0, Lyric) + NoteOn(0, Key, 100) + NoteOff(480, Key) + smf::Lyric(0, Lyric)
                   + NoteOn(0, Key + 2, 100) + NoteOff(480, Key + 2) + EndOfTrack());
}

class MusicWindowPagesTest : public AliasManagerTest
{
protected:
    void SetUp() override
    {
        AliasManagerTest::SetUp();
        ControlsStartup(TControlsDeliverable::Desktop);
        FWindow = new TFormMusic(nullptr);
        ASSERT_TRUE(ShowAndWait(FWindow.data()));
    }
    void TearDown() override
    {
        // What a test left owed is not written nor told at the close below.
        ForgetOwedSaves();
        if (FWindow)
            FWindow->close();
        ProcessDeferredDeletes();
        GAviUtl2Plugin = false;
        EditHandle = nullptr;
        ControlsShutdown();
        AliasManagerTest::TearDown();
    }

public:
    // Drags Files from the file manager and drops them on the window.
    void Drop(const QStringList& Files) { DropFilesOn(FWindow.data(), Files); }
    TListBox* List() const { return FWindow->FrameProject()->FListBox; }
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < List()->Count(); ++i)
            rows << List()->ItemText(i);
        return rows;
    }
    // The captions of the page buttons that are not hidden.
    QStringList Buttons() const
    {
        QStringList out;
        for (int i = 0; i < FWindow->ToolBar1->ButtonCount(); ++i)
            if (!FWindow->ToolBar1->Buttons(i)->isHidden())
                out << FWindow->ToolBar1->Buttons(i)->Caption();
        return out;
    }
    static QStringList AllButtons() { return {u"ファイル"_s, u"口パク"_s, u"同期"_s, u"歌詞"_s, u"ピアノ"_s}; }
    // Opens row Index with a double click, as a user does.
    void Open(int Index) { DoubleClickRow(List(), Index); }
    void ClickPage(TToolButton* Button) { QTest::mouseClick(Button, Qt::LeftButton); }
    // Presses a button of the project page's tool bar by its caption.
    void Press(const QString& Caption)
    {
        TToolBar* bar = FWindow->FrameProject()->FToolBar->ActionToolBar;
        for (int i = 0; i < bar->ButtonCount(); ++i)
            if (bar->Buttons(i)->Caption() == Caption) {
                QTest::mouseClick(bar->Buttons(i), Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << Caption.toStdString();
    }
    // The keys of the window's song, note by note.
    QList<int> SongKeys() const
    {
        QList<int> keys;
        for (int i = 0; i < FWindow->SongData()->Notes()->Count(); ++i)
            keys << FWindow->SongData()->Notes()->GetNotes(i)->Key();
        return keys;
    }
    // The song text a song file gives.
    static QByteArray SongTextOf(const QString& MusicFile)
    {
        TSongData song;
        song.LoadFromMusicFile(MusicFile);
        QStringList lines;
        song.SaveToStrings(lines);
        return "\xEF\xBB\xBF" + (lines.join(u"\r\n"_s) + u"\r\n"_s).toUtf8();
    }
    // Every file below Folder named ".ini" and nothing more.
    static QStringList BareIniFilesBelow(const QString& Folder)
    {
        QStringList out;
        QDirIterator it(Folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (QFileInfo(f).fileName() == u".ini"_s)
                out << f;
        }
        return out;
    }
    QString MusicFolder() const { return HomePath(u"Documents/Quillmar/Music/"_s); }
    // Guide lies inside the window with room for two lines, covers none of
    // Others, and is drawn: the window's picture there holds more than one
    // colour.
    void ExpectGuideInRoomOfItsOwn(const TGuideText* Guide, const QList<const QWidget*>& Others) const
    {
        const auto placeOf = [&](const QWidget* W) { return QRect(W->mapTo(FWindow.data(), QPoint()), W->size()); };
        const QRect place = placeOf(Guide);
        EXPECT_GE(place.height(), Guide->fontMetrics().height() * 2);
        EXPECT_TRUE(FWindow->rect().contains(place));
        for (const QWidget* other : Others)
            EXPECT_FALSE(place.intersects(placeOf(other))) << other->metaObject()->className();
        const QImage shot = FWindow->grab(place).toImage();
        bool drawn = false;
        for (int y = 0; y < shot.height() && !drawn; ++y)
            for (int x = 0; x < shot.width() && !drawn; ++x)
                drawn = shot.pixel(x, y) != shot.pixel(0, 0);
        EXPECT_TRUE(drawn);
    }
    // The window as the plug-in opens it: the process runs inside the host
    // before any window is made.
    void ReopenInHost()
    {
        FWindow->close();
        ProcessDeferredDeletes();
        ASSERT_TRUE(FWindow.isNull());
        GAviUtl2Plugin = true;
        FWindow = new TFormMusic(nullptr);
        ASSERT_TRUE(ShowAndWait(FWindow.data()));
    }

    QPointer<TFormMusic> FWindow;
};

} // namespace

TEST_F(MusicWindowPagesTest, PagesAreLockedUntilAProjectIsOpenedAndDropsBecomeProjects)
{
    EXPECT_EQ(FWindow->MusicFolder(), MusicFolder());
    ASSERT_EQ(FWindow->ToolBar1->ButtonCount(), 5);
    QStringList captions;
    for (int i = 0; i < 5; ++i)
        captions << FWindow->ToolBar1->Buttons(i)->Caption();
    EXPECT_EQ(captions, AllButtons());
    // As wide as its caption, at least the designed 44 x 23.
    EXPECT_GE(FWindow->tbProject->width(), 44);
    EXPECT_EQ(FWindow->tbProject->height(), 23);
    EXPECT_EQ(Buttons(), QStringList{u"ファイル"_s});
    EXPECT_EQ(FWindow->TBarManager()->ActiveIndex(), 0);
    EXPECT_TRUE(FWindow->PanelProject->isVisible());
    EXPECT_EQ(FWindow->Project(), nullptr);
    // Every extension the song readers take, then every file.
    EXPECT_EQ(FWindow->DlgOpen->Filter(), u"音楽ファイル (*.mid *.midi *.smf *.ust *.vsq *.vsqx);;"
                                          "MIDIファイル (*.mid *.midi *.smf);;VSQXファイル (*.vsq *.vsqx);;"
                                          "USTファイル (*.ust);;すべてのファイル (*)"_s);

    // The tools' own drag file adds nothing.
    const QString temp = WriteFile(u"Documents/Quillmar/Temp/Temp.object"_s, "[0]\r\n");
    Drop({temp});
    EXPECT_EQ(Rows(), QStringList());

    // The last of several files ends first; each gets a folder of its own.
    const QString a = WriteFile(u"songs/a.mid"_s, TwoNoteSong(60));
    const QString b = WriteFile(u"songs/b.song.ust"_s, "[#SETTING]\r\n");
    Drop({a, temp, b});
    EXPECT_EQ(Rows(), (QStringList{u"b.song"_s, u"a"_s}));
    EXPECT_EQ(FWindow->Projects()->Projects(0)->MusicFileName(), b);
    EXPECT_EQ(FWindow->Projects()->Projects(1)->MusicFileName(), a);
    TMusicProjectList saved(MusicFolder());
    ASSERT_EQ(saved.Count(), 2);
    EXPECT_EQ(saved.Projects(0)->ProjectName(), u"b.song"_s);
    EXPECT_EQ(saved.Projects(1)->MusicFileName(), a);
    EXPECT_NE(saved.Projects(0)->FolderName(), saved.Projects(1)->FolderName());
    EXPECT_TRUE(QFileInfo(saved.GetAbsoluteFolderByIndex(0)).isDir());
    EXPECT_TRUE(QFileInfo(saved.GetAbsoluteFolderByIndex(1)).isDir());
    // Nothing is opened by a drop.
    EXPECT_EQ(Buttons(), QStringList{u"ファイル"_s});
    EXPECT_FALSE(QFile::exists(HomePath(u"songs/a.ini"_s)));
}

TEST_F(MusicWindowPagesTest, OpeningAProjectUnlocksThePagesAndTheFilePageLocksThemAgain)
{
    Drop({WriteFile(u"songs/a.mid"_s, TwoNoteSong(60))});
    Open(0);
    EXPECT_EQ(FWindow->Project(), FWindow->Projects()->Projects(0));
    EXPECT_EQ(Buttons(), AllButtons());
    EXPECT_EQ(FWindow->TBarManager()->ActiveIndex(), 1);
    EXPECT_TRUE(FWindow->tbLipSync->Down());
    EXPECT_TRUE(FWindow->PanelLipSync->isVisible());
    EXPECT_FALSE(FWindow->PanelProject->isVisible());
    // The lip-sync page shows the song's lyrics.
    EXPECT_EQ(FWindow->FrameLipSync()->EditLyric->text(), u"らら"_s);

    const QString folder = FWindow->Projects()->GetAbsoluteFolderByIndex(0) + u'/';
    ClickPage(FWindow->tbPianoRoll);
    EXPECT_TRUE(FWindow->PanelPianoRoll->isVisible());
    EXPECT_TRUE(QFile::exists(folder + u"PianoRoll.Ini"_s));
    EXPECT_EQ(FWindow->FramePianoRoll()->PianoRoll()->Filename(), folder + u"PianoRoll.Ini"_s);
    ClickPage(FWindow->tbAliasSync);
    EXPECT_TRUE(FWindow->PanelAliasSync->isVisible());
    EXPECT_EQ(FWindow->FrameAliasSync()->AliasSync()->Filename(), folder + u"AliasSync.Ini"_s);
    ClickPage(FWindow->tbLyricTelop);
    EXPECT_TRUE(FWindow->PanelLyricTelop->isVisible());
    EXPECT_EQ(FWindow->TBarManager()->ActiveIndex(), 3);

    ClickPage(FWindow->tbProject);
    EXPECT_EQ(Buttons(), QStringList{u"ファイル"_s});
    EXPECT_TRUE(FWindow->PanelProject->isVisible());
    // The project stays chosen; it must only be opened again.
    EXPECT_EQ(FWindow->Project(), FWindow->Projects()->Projects(0));
    Open(0);
    EXPECT_EQ(Buttons(), AllButtons());
}

// The beat page, blank below its settings before anything is chosen, says
// in a grey line how to start, in room of its own that nothing covers.
TEST_F(MusicWindowPagesTest, TheBeatPageSaysHowToStart)
{
    Drop({WriteFile(u"songs/a.mid"_s, TwoNoteSong(60))});
    Open(0);
    ClickPage(FWindow->tbAliasSync);
    ASSERT_TRUE(FWindow->PanelAliasSync->isVisible());
    TFrameMusicAliasSync* page = FWindow->FrameAliasSync();
    const QList<TGuideText*> guides = page->findChildren<TGuideText*>();
    ASSERT_EQ(guides.size(), 1);
    TGuideText* guide = guides.first();
    EXPECT_TRUE(guide->IsShowing());
    EXPECT_TRUE(guide->Text().contains(u"AviUtl2に反映"_s)) << guide->Text().toStdString();
    ExpectGuideInRoomOfItsOwn(guide, {page->FPaneConfig});
}

// The send pages of 歌詞 and ピアノ say below their send button how their
// object is placed: in the desktop program, where the button is greyed, by
// dragging the layer from the list; in the plug-in by the button. The line
// is drawn in room of its own, covering neither the list nor the button.
TEST_F(MusicWindowPagesTest, TheSendPagesSayHowTheirObjectIsPlaced)
{
    struct TPage
    {
        const char* What;
        TToolButton* (*Page)(TFormMusic*);
        TToolButton* (*Send)(TFormMusic*);
        TFrameMusicLayerSend* (*Frame)(TFormMusic*);
        QString Lead;
    };
    const TPage pages[] = {
        {"歌詞", [](TFormMusic* W) { return W->tbLyricTelop; },
         [](TFormMusic* W) { return W->FrameLyricTelop()->tbSend; },
         [](TFormMusic* W) -> TFrameMusicLayerSend* { return W->FrameLyricTelop()->FFrameSend; },
         u"歌詞テロップを置くには、"_s},
        {"ピアノ", [](TFormMusic* W) { return W->tbPianoRoll; },
         [](TFormMusic* W) { return W->FramePianoRoll()->tbSend; },
         [](TFormMusic* W) -> TFrameMusicLayerSend* { return W->FramePianoRoll()->FFrameSend; },
         u"横のプレビューで確かめ、"_s},
    };
    const QString song = WriteFile(u"songs/a.mid"_s, TwoNoteSong(60));
    for (const bool inHost : {false, true}) {
        SCOPED_TRACE(inHost ? "plug-in" : "desktop program");
        if (inHost)
            ASSERT_NO_FATAL_FAILURE(ReopenInHost());
        else
            Drop({song});
        Open(0);
        for (const TPage& page : pages) {
            SCOPED_TRACE(page.What);
            ClickPage(page.Page(FWindow));
            ClickPage(page.Send(FWindow));
            TFrameMusicLayerSend* send = page.Frame(FWindow);
            ASSERT_TRUE(send->isVisible());
            const QList<TGuideText*> guides = send->findChildren<TGuideText*>();
            ASSERT_EQ(guides.size(), 1);
            TGuideText* guide = guides.first();
            EXPECT_TRUE(guide->IsShowing());
            EXPECT_EQ(guide->Text(),
                      page.Lead + (inHost ? u"出力先レイヤーを選んで「指定レイヤーに送信」を押してください"_s
                                          : u"出力先レイヤーを一覧からAviUtl2のタイムラインへドラッグしてください"_s));
            EXPECT_EQ(send->Button1->isEnabled(), inHost);
            ExpectGuideInRoomOfItsOwn(guide, {send->LBoxLayer, send->Button1});
        }
    }
}

TEST_F(MusicWindowPagesTest, EachPreviewShowsWithItsPageBesideTheWindowAndKeepsItsOwnPlace)
{
    // A screen with room beside the window for two previews, one below the
    // other.
    TFakeMonitors monitors({{QRect(0, 0, 1920, 1200), QRect(0, 0, 1920, 1160), true}});
    FWindow->move(40, 30);
    Drop({WriteFile(u"songs/a.mid"_s, TwoNoteSong(60))});
    Open(0);
    ClickPage(FWindow->tbPianoRoll);
    QPointer<TFormMusicPreview> piano = FWindow->FramePianoRoll()->FormPreview();
    ASSERT_TRUE(piano);
    EXPECT_TRUE(piano->isVisible());
    EXPECT_EQ(piano->windowTitle(), u"プレビュー - ピアノロール"_s);
    // First shown: beside the music window, not on it.
    const QRect window = FWindow->frameGeometry();
    EXPECT_FALSE(piano->frameGeometry().intersects(window));
    EXPECT_EQ(piano->frameGeometry().top(), window.top());

    // Leaving the page hides its preview; the sync page's two windows stand
    // clear of each other.
    ClickPage(FWindow->tbLyricTelop);
    EXPECT_FALSE(piano->isVisible());
    TFrameMusicLyricTelop* telop = FWindow->FrameLyricTelop();
    QTest::mouseClick(telop->tbSync, Qt::LeftButton);
    QApplication::processEvents();
    TFrameMusicLyricTelopSync* sync = telop->FFrameSync;
    ASSERT_TRUE(sync->FormPiano() && sync->FormPreview());
    EXPECT_TRUE(sync->FormPiano()->isVisible());
    EXPECT_TRUE(sync->FormPreview()->isVisible());
    EXPECT_FALSE(sync->FormPiano()->frameGeometry().intersects(sync->FormPreview()->frameGeometry()));
    EXPECT_EQ(sync->FormPreview()->windowTitle(), u"プレビュー - 歌詞"_s);

    // Each kind keeps its own place: the piano-roll preview moved and left
    // comes back there, whatever the telop windows did meanwhile.
    ClickPage(FWindow->tbPianoRoll);
    EXPECT_FALSE(sync->FormPiano()->isVisible());
    EXPECT_FALSE(sync->FormPreview()->isVisible());
    ASSERT_TRUE(piano && piano->isVisible());
    piano->move(piano->pos() + QPoint(0, 40));
    const QPoint place = piano->pos();
    ClickPage(FWindow->tbLyricTelop);
    ClickPage(FWindow->tbPianoRoll);
    EXPECT_EQ(piano->pos(), place);
    EXPECT_TRUE(QFile::exists(GetAppFilePath(u"Music"_s, u"PreviewWindow.ini"_s)));
    EXPECT_TRUE(QFile::exists(GetAppFilePath(u"Music"_s, u"LyricPreviewWindow.ini"_s)));
    EXPECT_TRUE(QFile::exists(GetAppFilePath(u"Music"_s, u"LyricSyncPreviewWindow.ini"_s)));
}

// On a screen 800 pixels high the place beside the window and below the
// previews shown already runs off the screen: every preview still comes
// up wholly inside the work area, page after page.
TEST_F(MusicWindowPagesTest, EveryPreviewFirstShowsInsideTheWorkAreaOfASmallScreen)
{
    TFakeMonitors monitors({{QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 760), true}});
    const QRect area = monitors.FList.first().WorkArea;
    FWindow->move(20, 126);
    Drop({WriteFile(u"songs/a.mid"_s, TwoNoteSong(60))});
    Open(0);
    TFrameMusicLyricTelop* telop = FWindow->FrameLyricTelop();
    struct Step {
        const char* page;
        TToolButton* button;
        int previews; // at least this many shown
    };
    const Step steps[] = {
        {"ピアノ", FWindow->tbPianoRoll, 1}, {"歌詞", FWindow->tbLyricTelop, 0}, {"歌詞 / 歌詞", telop->tbLyric, 0},
        {"歌詞 / 同期", telop->tbSync, 2},   {"歌詞 / 装飾", telop->tbStyle, 0},  {"歌詞 / 行設定", telop->tbRow, 0},
    };
    int seen = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.page);
        ClickPage(step.button);
        QApplication::processEvents();
        int shown = 0;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!qobject_cast<TMusicPreviewForm*>(top) || !top->isVisible())
                continue;
            ++shown;
            const QRect r = top->frameGeometry();
            EXPECT_TRUE(area.contains(r)) << top->windowTitle().toStdString() << " at " << r.x() << "," << r.y()
                                          << " " << r.width() << "x" << r.height();
        }
        EXPECT_GE(shown, step.previews);
        seen += shown;
    }
    EXPECT_GE(seen, 3);
}

// On a screen of 1600 x 1000 and of 1280 x 720, with the music window where
// it first opens (centred on the screen), no preview of any page covers the
// window: each lies beside it, wholly inside the work area, made narrower
// where the room beside the window asks for it but never below half its
// width.
TEST_F(MusicWindowPagesTest, NoPreviewCoversTheMusicWindowWhereItFirstOpens)
{
    Drop({WriteFile(u"songs/a.mid"_s, TwoNoteSong(60))});
    Open(0);
    TFrameMusicLyricTelop* telop = FWindow->FrameLyricTelop();
    for (const QSize screen : {QSize(1600, 1000), QSize(1280, 720)}) {
        SCOPED_TRACE(testing::Message() << screen.width() << " x " << screen.height());
        TFakeMonitors monitors({{QRect(QPoint(), screen), QRect(0, 0, screen.width(), screen.height() - 40), true}});
        const QRect area = monitors.FList.first().WorkArea;
        // The previews have no place of their own yet.
        ClickPage(FWindow->tbProject);
        for (const QString& file : QDir(GetAppSubFolder(u"Music"_s)).entryList({u"*Preview*.ini"_s}, QDir::Files))
            ASSERT_TRUE(QFile::remove(GetAppFilePath(u"Music"_s, file)));
        const QSize frame = FWindow->frameGeometry().size();
        FWindow->move(area.topLeft() + QPoint(area.width() - frame.width(), area.height() - frame.height()) / 2);
        const QRect window = FWindow->frameGeometry();
        struct Step {
            const char* page;
            TToolButton* button;
        };
        const Step steps[] = {{"ピアノ", FWindow->tbPianoRoll}, {"歌詞 / 歌詞", telop->tbLyric}, {"歌詞 / 同期", telop->tbSync},
                              {"歌詞 / 装飾", telop->tbStyle}, {"歌詞 / 行設定", telop->tbRow}};
        int shown = 0;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.page);
            if (step.button != FWindow->tbPianoRoll && !FWindow->tbLyricTelop->Down())
                ClickPage(FWindow->tbLyricTelop);
            ClickPage(step.button);
            QApplication::processEvents();
            EXPECT_EQ(FWindow->frameGeometry(), window);
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (!qobject_cast<TMusicPreviewForm*>(top) || !top->isVisible())
                    continue;
                ++shown;
                const QRect r = top->frameGeometry();
                SCOPED_TRACE(testing::Message() << top->windowTitle().toStdString() << " at " << r.x() << "," << r.y()
                                                << " " << r.width() << "x" << r.height());
                EXPECT_FALSE(r.intersects(window));
                EXPECT_TRUE(area.contains(r));
                EXPECT_GE(top->width(), 624 / 2);
            }
        }
        EXPECT_GE(shown, 3);
    }
}

TEST_F(MusicWindowPagesTest, TheSongTextFileIsTheCacheUntilTheRefreshCommand)
{
    const QString music = WriteFile(u"songs/s.mid"_s, TwoNoteSong(60));
    const QString cache = HomePath(u"songs/s.ini"_s);
    const QByteArray first = SongTextOf(music);
    Drop({music});
    Open(0);
    EXPECT_EQ(SongKeys(), (QList<int>{60, 62}));
    EXPECT_EQ(ReadFile(cache), first);

    // A changed music file is not read while its song text file is there.
    WriteFile(u"songs/s.mid"_s, TwoNoteSong(72));
    ClickPage(FWindow->tbProject);
    Open(0);
    EXPECT_EQ(SongKeys(), (QList<int>{60, 62}));
    EXPECT_EQ(ReadFile(cache), first);

    // 更新 reads the music file and rebuilds the cache; the open project
    // stays open.
    ClickPage(FWindow->tbProject);
    Press(u"更新"_s);
    EXPECT_EQ(SongKeys(), (QList<int>{72, 74}));
    EXPECT_EQ(ReadFile(cache), SongTextOf(music));
    EXPECT_NE(ReadFile(cache), first);
    EXPECT_EQ(FWindow->Project(), FWindow->Projects()->Projects(0));
    Open(0);
    EXPECT_EQ(SongKeys(), (QList<int>{72, 74}));

    // A music file gone: the refresh reads the song text file.
    ASSERT_TRUE(QFile::remove(music));
    ClickPage(FWindow->tbProject);
    Press(u"更新"_s);
    EXPECT_EQ(SongKeys(), (QList<int>{72, 74}));
}

// A song dropped while the data folder is full: the list file cannot be
// written, and the window says so, naming the file and the reason; the
// project stays in the list, and the next save once there is room keeps it.
TEST_F(MusicWindowPagesTest, AProjectListThatCannotBeSavedIsShownAndTheProjectStays)
{
    const QString a = WriteFile(u"songs/a.mid"_s, TwoNoteSong(60));
    const QString b = WriteFile(u"songs/b.mid"_s, TwoNoteSong(62));
    TTestDialogRunner runner;
    const QStringList& shown = runner.Messages;
    {
        const TFileSizeLimit full;
        ASSERT_TRUE(full.Active());
        Drop({a});
        QApplication::processEvents();
    }
    ASSERT_EQ(shown.size(), 1);
    // The file, and the reason in the user's words.
    EXPECT_EQ(shown[0], u"保存できませんでした。\n"_s + MusicFolder() + u"MusicfProject.Ini\nファイルが大きすぎて書き込めません"_s);
    EXPECT_EQ(Rows(), QStringList{u"a"_s});
    EXPECT_EQ(TMusicProjectList(MusicFolder()).Count(), 0);

    Drop({b});
    EXPECT_EQ(shown.size(), 1);
    TMusicProjectList saved(MusicFolder());
    ASSERT_EQ(saved.Count(), 2);
    EXPECT_EQ(saved.Projects(1)->MusicFileName(), a);
}

namespace {

const QString Denied = u"書き込む権限がありません"_s;

// The message of a step's failed saves, and the status line's mark.
QString Told(const QStringList& Files, const QString& Reason)
{
    return u"保存できませんでした。\n"_s + Files.join(u'\n') + u'\n' + Reason;
}
QString Marked(const QString& File, const QString& Reason)
{
    return u"保存できませんでした: "_s + File + u"（"_s + Reason + u"）"_s;
}
const QString ClosedUnsaved = u"\n閉じたウィンドウの変更は保存されていません。"_s;

// The window's saves while its data folder cannot be written (or another
// program holds a list's lock).
class MusicWindowOwedSavesTest : public MusicWindowPagesTest
{
protected:
    QString Status() const { return FWindow->LabelStatus->isVisible() ? FWindow->LabelStatus->text() : QString(); }
    QString Index() const { return MusicFolder() + MusicProjectFileName(); }
    // The window closed as the user closes it.
    void CloseWindow()
    {
        FWindow->close();
        ProcessDeferredDeletes();
        ASSERT_TRUE(FWindow.isNull());
    }
    void OpenWindow()
    {
        FWindow = new TFormMusic(nullptr);
        ASSERT_TRUE(ShowAndWait(FWindow.data()));
    }
    QString PageFile(int Project, const QString& Name) const
    {
        return FWindow->Projects()->GetAbsoluteFolderByIndex(Project) + u'/' + Name;
    }
    // A page's file as the window's boxes and status line name it: after
    // its song, as the project list names it.
    QString NamedPageFile(int Project, const QString& Name) const
    {
        return u"曲「%1」の「%2」"_s.arg(FWindow->Projects()->Projects(Project)->ProjectName(), Name);
    }
    // The projects' music files, as the index on the disk lists them.
    QStringList SavedSongs() const
    {
        TMusicProjectList saved(MusicFolder());
        QStringList songs;
        for (const TMusicProjectItem* p : saved)
            songs << QFileInfo(p->MusicFileName()).fileName();
        return songs;
    }
    static QString StoredLyric(const QString& File)
    {
        TMusicLyricTelop doc;
        doc.SetFilename(File);
        doc.LoadFromFile();
        return doc.Base()->Lyric();
    }
    void TypeLyric(const QString& Text)
    {
        TMusicLyricTelopMemo* memo = FWindow->FrameLyricTelop()->FFrameLyric->MemoLyric();
        memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo, Text);
    }
    // A click on a page button, and the step's message shown.
    void Step(TToolButton* Button)
    {
        ClickPage(Button);
        QApplication::processEvents();
    }
    void OpenProject(int Index)
    {
        Step(FWindow->tbProject);
        Open(Index);
        QApplication::processEvents();
    }
};

} // namespace

// The project list: songs dropped while the data folder
// cannot be written give one message however many drops, and the status
// line marks the list while it is owed. The close names it once; the songs
// are in the list after the tool's end and a new window; a window opened
// meanwhile shows them, and writes them at once when it can, or (still
// marked) at its close.
TEST_F(MusicWindowOwedSavesTest, SongsDroppedWhileReadOnlyAreToldOnceAndSurviveACloseAndARestart)
{
    const QString a = WriteFile(u"songs/a.mid"_s, TwoNoteSong(60));
    const QString b = WriteFile(u"songs/b.mid"_s, TwoNoteSong(62));
    enum class TAfter { ToolEnds, ReopenedReadOnly, ReopenedWritable };
    for (const TAfter after : {TAfter::ToolEnds, TAfter::ReopenedReadOnly, TAfter::ReopenedWritable}) {
        SCOPED_TRACE(int(after));
        CloseWindow();
        QFile::remove(Index());
        OpenWindow();
        TTestDialogRunner runner;
        {
            const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
            Drop({a});
            QApplication::processEvents();
            Drop({b});
            QApplication::processEvents();
            EXPECT_EQ(runner.Messages, QStringList{Told({Index()}, Denied)});
            EXPECT_EQ(Status(), Marked(Index(), Denied));
            EXPECT_EQ(Rows(), (QStringList{u"b"_s, u"a"_s}));
            CloseWindow();
            EXPECT_EQ(runner.Messages, (QStringList{Told({Index()}, Denied), Told({Index()}, Denied) + ClosedUnsaved}));
            EXPECT_FALSE(QFileInfo::exists(Index()));
            if (after == TAfter::ReopenedReadOnly) {
                OpenWindow();
                EXPECT_EQ(Rows(), (QStringList{u"b"_s, u"a"_s})) << "the owed list comes back";
                EXPECT_EQ(Status(), Marked(Index(), Denied));
            }
        }
        if (after == TAfter::ReopenedWritable) {
            OpenWindow();
            EXPECT_EQ(Rows(), (QStringList{u"b"_s, u"a"_s}));
            EXPECT_EQ(SavedSongs(), (QStringList{u"b.mid"_s, u"a.mid"_s})) << "written when the window opened";
        }
        if (after == TAfter::ToolEnds)
            FinishOwedSaves();
        else
            CloseWindow();
        EXPECT_EQ(SavedSongs(), (QStringList{u"b.mid"_s, u"a.mid"_s}));
        EXPECT_TRUE(OwedSaveFiles().isEmpty());
        OpenWindow(); // the next start
        EXPECT_EQ(Rows(), (QStringList{u"b"_s, u"a"_s}));
        EXPECT_EQ(Status(), QString());
        QApplication::processEvents();
        EXPECT_EQ(runner.Messages.size(), 2);
    }
}

// The lyric page: a lyric typed while the data folder
// cannot be written is told once when the user goes to another page
// (ファイル); opening another project and coming back adds no message while
// it still cannot be written: the lyric is there again and the status line
// marks it. Once the folder can be written the next page change writes it
// and the mark goes. A lyric typed just before the window closes is saved
// by the close, and named by it when it cannot be.
TEST_F(MusicWindowOwedSavesTest, ALyricThatCannotBeSavedIsToldOnceAndComesBackWithItsProject)
{
    Drop({WriteFile(u"songs/a.mid"_s, TwoNoteSong(60))});
    Drop({WriteFile(u"songs/b.mid"_s, TwoNoteSong(62))});
    ASSERT_EQ(Rows(), (QStringList{u"b"_s, u"a"_s}));
    const QString lyric = PageFile(1, u"LyricTelopData.Ini"_s);
    const QString lyricNamed = NamedPageFile(1, u"LyricTelopData.Ini"_s);
    OpenProject(1);
    Step(FWindow->tbLyricTelop);
    ASSERT_TRUE(QFileInfo::exists(lyric));
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
        TypeLyric(u"lalala"_s);
        Step(FWindow->tbProject);
        EXPECT_EQ(runner.Messages, QStringList{Told({lyricNamed}, Denied)});
        EXPECT_EQ(Status(), Marked(lyricNamed, Denied));
        Open(0);
        QApplication::processEvents();
        OpenProject(1);
        Step(FWindow->tbLyricTelop);
        EXPECT_EQ(FWindow->FrameLyricTelop()->FFrameLyric->Lyric(), u"lalala"_s);
        EXPECT_EQ(runner.Messages.size(), 1) << "no message again while it still cannot be written";
        EXPECT_EQ(Status(), Marked(lyricNamed, Denied));
        EXPECT_EQ(StoredLyric(lyric), QString());
    }
    Step(FWindow->tbProject);
    EXPECT_EQ(StoredLyric(lyric), u"lalala"_s);
    EXPECT_EQ(Status(), QString());
    EXPECT_EQ(runner.Messages.size(), 1);

    Open(1);
    Step(FWindow->tbLyricTelop);
    {
        const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
        TypeLyric(u" again"_s);
        CloseWindow();
    }
    EXPECT_EQ(runner.Messages, (QStringList{Told({lyricNamed}, Denied), Told({lyricNamed}, Denied) + ClosedUnsaved}));
    FinishOwedSaves();
    EXPECT_EQ(StoredLyric(lyric), u"lalala again"_s);
}

// The pages' settings: a setting changed while the data folder
// cannot be written (told once) stays owed to its project when another
// project is opened: its page shows it again when the project comes back,
// and it is written when the user leaves the project once the folder can
// be written.
TEST_F(MusicWindowOwedSavesTest, APageSettingThatCannotBeSavedStaysWithItsProjectUntilWritten)
{
    Drop({WriteFile(u"songs/a.mid"_s, TwoNoteSong(60))});
    Drop({WriteFile(u"songs/b.mid"_s, TwoNoteSong(62))});
    struct Case
    {
        const char* Page;
        TToolButton* Button;
        QString File;
        std::function<void()> Change;
        std::function<QString()> Shown;
        QString Written;
    };
    const QString half = QLocale().toString(0.5);
    const Case cases[] = {
        {"口パク", FWindow->tbLipSync, u"LipSync.Ini"_s, [&] { ChooseLipSyncTrack(FWindow->FrameLipSync(), 6); },
         [&] { return QString::number(FWindow->FrameLipSync()->LipSyncs()->GetLipSyncs(0)->TrackIndex()); },
         u"TrackIndex=6"_s},
        {"同期", FWindow->tbAliasSync, u"AliasSync.Ini"_s,
         [&] { ChooseGridRowChoice(FWindow->FrameAliasSync()->FPaneConfig->ListView(), 0, 6); },
         [&] { return QString::number(FWindow->FrameAliasSync()->AliasSync()->TrackIndex()); }, u"TrackIndex=6"_s},
        {"ピアノ", FWindow->tbPianoRoll, u"PianoRoll.Ini"_s,
         [&] {
             Step(FWindow->FramePianoRoll()->tbConfig);
             TypeIntoGridRow(FWindow->FramePianoRoll()->FFrameConfig->FFrameV->FPanelConfig->ListView(), 0, half);
         },
         [&] { return QString::number(FWindow->FramePianoRoll()->PianoRoll()->Config()->Scale()); }, u"Scale=0.5"_s},
    };
    TTestDialogRunner runner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Page);
        const QString file = PageFile(1, c.File);
        OpenProject(1);
        Step(c.Button);
        const qsizetype told = runner.Messages.size();
        {
            const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
            c.Change();
            QApplication::processEvents();
            const QString changed = c.Shown();
            EXPECT_EQ(runner.Messages.size(), told + 1);
            EXPECT_EQ(runner.Messages.last(), Told({NamedPageFile(1, c.File)}, Denied));
            OpenProject(0);
            OpenProject(1);
            Step(c.Button);
            EXPECT_EQ(c.Shown(), changed) << "the change shows again with its project";
            EXPECT_EQ(Status(), Marked(NamedPageFile(1, c.File), Denied));
            EXPECT_FALSE(QString::fromUtf8(ReadFile(file)).contains(c.Written));
        }
        OpenProject(0);
        EXPECT_TRUE(QString::fromUtf8(ReadFile(file)).contains(c.Written)) << ReadFile(file).toStdString();
        EXPECT_EQ(Status(), QString());
        EXPECT_EQ(runner.Messages.size(), told + 1);
    }
}

// The data folder's disk goes away while the window runs. Opening 歌詞,
// whose preview window is made then, asks nothing (even a user who would
// answer yes is not asked) and makes nothing at the data folder's path; a
// save below it fails and is told as any failed save; the next start asks.
TEST_F(MusicWindowOwedSavesTest, ADataFolderThatWentIsNotAskedAboutByAPreviewOpenedLater)
{
    Drop({WriteFile(u"songs/a.mid"_s, TwoNoteSong(60))});
    OpenProject(0);
    const QString file = PageFile(0, u"PianoRoll.Ini"_s);
    const QString root = GetAppFolderRoot();
    ASSERT_FALSE(root.isEmpty());
    ASSERT_EQ(FWindow->FrameLyricTelop()->FFrameLyric->FormPreview(), nullptr) << "made when 歌詞 opens";
    const QString away = root.chopped(1) + u"-away"_s;
    ASSERT_TRUE(QDir().rename(root, away)); // the disk goes away
    TTestDialogRunner runner;
    QStringList questions;
    runner.OnModal = [&](QDialog& Dialog) {
        auto* box = qobject_cast<QMessageBox*>(&Dialog);
        if (box && box->button(QMessageBox::Yes)) {
            questions << box->text();
            box->button(QMessageBox::Yes)->click();
        }
    };

    Step(FWindow->tbLyricTelop);
    TFormMusicPreview* preview = FWindow->FrameLyricTelop()->FFrameLyric->FormPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(questions, QStringList());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(root)) << "the data folder was made again";

    Step(FWindow->tbPianoRoll);
    Step(FWindow->FramePianoRoll()->tbConfig);
    TypeIntoGridRow(FWindow->FramePianoRoll()->FFrameConfig->FFrameV->FPanelConfig->ListView(), 0,
                    QLocale().toString(0.5));
    QApplication::processEvents();
    const QString notFound = u"保存先のフォルダが見つかりません"_s;
    // The lyric page's save on leaving it fails first and is told; the
    // setting's save then fails for the same reason, which is not told again
    // while the lyric stays owed. Both are owed.
    ASSERT_EQ(runner.Messages.size(), 1) << runner.Messages.join(u'|').toStdString();
    EXPECT_TRUE(runner.Messages[0].startsWith(u"保存できませんでした。"_s) && runner.Messages[0].endsWith(notFound))
        << runner.Messages[0].toStdString();
    EXPECT_TRUE(IsSaveOwed(file));
    EXPECT_TRUE(Status().contains(notFound)) << Status().toStdString();
    EXPECT_EQ(questions, QStringList());
    EXPECT_FALSE(QFileInfo::exists(root)) << "the data folder was made again";

    runner.OnModal = [](QDialog& Dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&Dialog); box && box->button(QMessageBox::No))
            box->button(QMessageBox::No)->click();
    };
    ClearAppFolderRoot(); // the next start
    FixAppFolderRoot();
    EXPECT_TRUE(AppFolderRefused());
    EXPECT_EQ(runner.Messages.last(), AppFolderGoneText(root));
    EXPECT_FALSE(QFileInfo::exists(root));
    // The disk is back for the window's close.
    ASSERT_TRUE(QDir().rename(away, root));
    ClearAppFolderRoot();
    FixAppFolderRoot();
    ASSERT_EQ(GetAppFolderRoot(), root);
}

// A page's file is named in the box and the status line after its song, as
// the project list names it, never by the folder the program made for the
// project (a time stamp): also after the open project was renamed in the
// list.
TEST_F(MusicWindowOwedSavesTest, APagesFileIsNamedAsTheListNamesItsProject)
{
    Drop({WriteFile(u"songs/a.mid"_s, TwoNoteSong(60))});
    OpenProject(0);
    Step(FWindow->tbProject);
    ClickRow(List(), 0);
    QTest::keyClick(List(), Qt::Key_F2);
    QLineEdit* edit = FWindow->FrameProject()->FListBox->EditBox();
    ASSERT_TRUE(edit->isVisible());
    edit->setText(u"夏祭り"_s);
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(FWindow->Projects()->Projects(0)->ProjectName(), u"夏祭り"_s);
    // Back to the song still open, renamed while it was.
    Step(FWindow->tbLyricTelop);
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
        TypeLyric(u"lalala"_s);
        Step(FWindow->tbProject);
    }
    const QString named = u"曲「夏祭り」の「LyricTelopData.Ini」"_s;
    EXPECT_EQ(runner.Messages, QStringList{Told({named}, Denied)});
    EXPECT_EQ(Status(), Marked(named, Denied));
}

// The lyric page closed with what was typed while the data folder is away
// (its disk unmounted): the close names the lyric once; the page, which
// saves what it holds as it goes, adds no box of its own after it.
TEST_F(MusicWindowOwedSavesTest, ALyricTypedWhileTheFolderIsAwayIsToldOnceAtTheClose)
{
    Drop({WriteFile(u"songs/a.mid"_s, TwoNoteSong(60))});
    OpenProject(0);
    const QString lyric = PageFile(0, u"LyricTelopData.Ini"_s);
    const QString lyricNamed = NamedPageFile(0, u"LyricTelopData.Ini"_s);
    Step(FWindow->tbLyricTelop);
    const QString root = GetAppFolderRoot();
    const QString away = root.chopped(1) + u"-away"_s;
    TTestDialogRunner runner;
    ASSERT_TRUE(QDir().rename(root, away)); // the disk goes away
    TypeLyric(u"lalala"_s);
    QApplication::processEvents();
    CloseWindow();
    QApplication::processEvents();
    ASSERT_EQ(runner.Messages.size(), 1) << runner.Messages.join(u"\n---\n"_s).toStdString();
    EXPECT_TRUE(runner.Messages[0].contains(lyricNamed)) << runner.Messages[0].toStdString();
    EXPECT_TRUE(runner.Messages[0].endsWith(u"\n閉じたウィンドウの変更は保存されていません。"_s))
        << runner.Messages[0].toStdString();
    ASSERT_TRUE(QDir().rename(away, root));
    EXPECT_TRUE(IsSaveOwed(lyric)) << "the lyric stays owed";
    FinishOwedSaves();
    EXPECT_TRUE(ReadFile(lyric).contains("lalala"));
    EXPECT_EQ(runner.Messages.size(), 1);
}

// A lip-sync setting owed while the data folder cannot be written (its
// project left, or not); then another program writes the project's
// lip-sync list. Going back to the project, closing the window, or the
// page's next edit once the folder can be written writes nothing over that
// program's list: the window's list is kept beside it as
// "LipSync.Ini.not-saved-<date-time>", and one message names the song, the
// file and that copy in the same folder. When nobody else wrote the file,
// the owed list is written there as before.
TEST_F(MusicWindowOwedSavesTest, AnOwedLipSyncListNeverWritesOverAnotherProgramsList)
{
    Drop({WriteFile(u"songs/a.mid"_s, TwoNoteSong(60))});
    Drop({WriteFile(u"songs/b.mid"_s, TwoNoteSong(62))});
    enum class TThen { BackToTheProject, WindowClosed, AnotherEdit };
    struct Case
    {
        const char* Name;
        bool OtherWrites;
        TThen Then;
        int Track; // the track the page's last edit chooses
    };
    const Case cases[] = {
        {"another program wrote, back to the project", true, TThen::BackToTheProject, 6},
        {"nobody else wrote, back to the project", false, TThen::BackToTheProject, 7},
        {"another program wrote, window closed", true, TThen::WindowClosed, 5},
        {"another program wrote, the page's next edit", true, TThen::AnotherEdit, 4},
        {"nobody else wrote, the page's next edit", false, TThen::AnotherEdit, 6},
    };
    TTestDialogRunner runner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case's other program writes a list of its own (a list equal
        // to what the file holds would be no change at all).
        const QByteArray others = "\xEF\xBB\xBF[0]\r\nCaption=ほかのプログラムの口パク\r\nTrackIndex=3\r\n"
                                  "[1]\r\nCaption=ほかのプログラムの新しい口パク "
                                  + QByteArray::number(c.Track) + "\r\nTrackIndex=4\r\n";
        if (!FWindow)
            OpenWindow();
        const QString file = PageFile(1, u"LipSync.Ini"_s);
        const QString folder = QFileInfo(file).absolutePath();
        const auto keptCopies = [&] {
            return QDir(folder).entryList({u"LipSync.Ini.not-saved-*"_s}, QDir::Files | QDir::Hidden);
        };
        for (const QString& kept : keptCopies())
            QFile::remove(folder + u'/' + kept);
        OpenProject(1);
        Step(FWindow->tbLipSync);
        const QByteArray before = ReadFile(file);
        const qsizetype told = runner.Messages.size();
        const QString song = FWindow->Projects()->Projects(1)->ProjectName();
        {
            const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
            // The page's next edit below chooses c.Track: this one another.
            const int first = c.Then == TThen::AnotherEdit ? c.Track + 1 : c.Track;
            ChooseLipSyncTrack(FWindow->FrameLipSync(), first);
            QApplication::processEvents();
            ASSERT_EQ(FWindow->FrameLipSync()->LipSyncs()->GetLipSyncs(0)->TrackIndex(), first);
            if (c.Then != TThen::AnotherEdit)
                OpenProject(0);
            QApplication::processEvents();
            ASSERT_EQ(runner.Messages.size(), told + 1);
            ASSERT_TRUE(IsSaveOwed(file));
            ASSERT_EQ(ReadFile(file), before);
        }
        if (c.OtherWrites) {
            ASSERT_EQ(test_support::OtherProgramWrites(file, others), 0);
        }
        // The page's next edit chooses c.Track.
        if (c.Then == TThen::BackToTheProject)
            OpenProject(1);
        else if (c.Then == TThen::AnotherEdit)
            ChooseLipSyncTrack(FWindow->FrameLipSync(), c.Track);
        else
            CloseWindow();
        QApplication::processEvents();
        EXPECT_FALSE(IsSaveOwed(file));
        if (!c.OtherWrites) {
            EXPECT_TRUE(QString::fromUtf8(ReadFile(file)).contains(u"TrackIndex=%1"_s.arg(c.Track)))
                << ReadFile(file).toStdString();
            EXPECT_TRUE(keptCopies().isEmpty());
            EXPECT_EQ(runner.Messages.size(), told + 1);
            continue;
        }
        EXPECT_EQ(ReadFile(file), others) << "the other program's list stays";
        const QStringList kept = keptCopies();
        ASSERT_EQ(kept.size(), 1);
        EXPECT_TRUE(QString::fromUtf8(ReadFile(folder + u'/' + kept[0])).contains(u"TrackIndex=%1"_s.arg(c.Track)))
            << "the owed change is kept beside it";
        ASSERT_EQ(runner.Messages.size(), told + 2) << runner.Messages.join(u"\n---\n"_s).toStdString();
        const QString& told2 = runner.Messages.last();
        EXPECT_TRUE(told2.startsWith(u"曲「"_s + song + u"」の「LipSync.Ini」は、ほかのプログラムが変更していたため、上書きしませんでした。"_s))
            << told2.toStdString();
        EXPECT_TRUE(told2.contains(u"同じフォルダに「"_s + kept[0] + u"」"_s)) << told2.toStdString();
        EXPECT_TRUE(told2.contains(QDir::toNativeSeparators(folder))) << told2.toStdString();
        if (c.Then == TThen::BackToTheProject) {
            Step(FWindow->tbLipSync);
            EXPECT_EQ(FWindow->FrameLipSync()->LipSyncs()->Count(), 2) << "the window shows the other program's list";
        }
        if (c.Then == TThen::AnotherEdit) {
            // Told once: a further edit goes to the same copy, quietly.
            ChooseLipSyncTrack(FWindow->FrameLipSync(), c.Track + 1);
            QApplication::processEvents();
            EXPECT_EQ(runner.Messages.size(), told + 2);
            EXPECT_EQ(ReadFile(file), others);
            EXPECT_EQ(keptCopies().size(), 1);
            EXPECT_TRUE(QString::fromUtf8(ReadFile(folder + u'/' + kept[0])).contains(u"TrackIndex=%1"_s.arg(c.Track + 1)));
            CloseWindow();
        }
    }
}

// A project deleted on purpose while its lyric is still owed: nothing of it
// is written again, and the close names only the list it could not save.
TEST_F(MusicWindowOwedSavesTest, ADeletedProjectOwesNothing)
{
    Drop({WriteFile(u"songs/a.mid"_s, TwoNoteSong(60))});
    Drop({WriteFile(u"songs/b.mid"_s, TwoNoteSong(62))});
    const QString folder = FWindow->Projects()->GetAbsoluteFolderByIndex(1);
    const QString lyric = PageFile(1, u"LyricTelopData.Ini"_s);
    OpenProject(1);
    Step(FWindow->tbLyricTelop);
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
        TypeLyric(u"lalala"_s);
        Step(FWindow->tbProject);
        ASSERT_EQ(runner.Messages, QStringList{Told({NamedPageFile(1, u"LyricTelopData.Ini"_s)}, Denied)});
        ClickRow(List(), 1);
        TModalAnswer answer(Qt::Key_Return);
        Press(u"削除"_s);
        QApplication::processEvents();
        ASSERT_EQ(answer.Shown(), 1);
        EXPECT_EQ(Rows(), QStringList{u"b"_s});
        EXPECT_FALSE(IsSaveOwed(lyric));
        CloseWindow();
    }
    EXPECT_EQ(runner.Messages,
              (QStringList{Told({u"曲「a」の「LyricTelopData.Ini」"_s}, Denied), Told({Index()}, Denied) + ClosedUnsaved}));
    FinishOwedSaves();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(SavedSongs(), QStringList{u"b.mid"_s});
}

// A song dropped while the data folder cannot be written: the project's
// folder could not be made either. It is made when the list is written (the
// close), so that after a restart the project's lyric is saved where it
// belongs, with no message. A project whose folder is missing below a data
// folder that is there (deleted by hand) has it made when it is opened.
TEST_F(MusicWindowOwedSavesTest, AProjectMadeWhileReadOnlyGetsItsFolderAndKeepsItsLyric)
{
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
        Drop({WriteFile(u"songs/a.mid"_s, TwoNoteSong(60))});
        QApplication::processEvents();
        ASSERT_EQ(Rows(), QStringList{u"a"_s});
        EXPECT_FALSE(QFileInfo::exists(FWindow->Projects()->GetAbsoluteFolderByIndex(0)));
        EXPECT_EQ(runner.Messages, QStringList{Told({Index()}, Denied)});
    }
    const QString folder = FWindow->Projects()->GetAbsoluteFolderByIndex(0);
    CloseWindow();
    EXPECT_TRUE(QFileInfo(folder).isDir()) << "the list was written without the project's folder";
    EXPECT_EQ(SavedSongs(), QStringList{u"a.mid"_s});

    for (const bool deletedByHand : {false, true}) {
        SCOPED_TRACE(deletedByHand);
        if (deletedByHand) {
            ASSERT_TRUE(QDir(folder).removeRecursively());
        }
        OpenWindow(); // the next start
        ASSERT_EQ(Rows(), QStringList{u"a"_s});
        OpenProject(0);
        Step(FWindow->tbLyricTelop);
        TypeLyric(deletedByHand ? u"again"_s : u"lalala"_s);
        Step(FWindow->tbProject);
        EXPECT_EQ(StoredLyric(folder + u"/LyricTelopData.Ini"_s), deletedByHand ? u"again"_s : u"lalala"_s);
        EXPECT_EQ(Status(), QString());
        CloseWindow();
    }
    EXPECT_EQ(runner.Messages.size(), 1) << qPrintable(runner.Messages.join(u'|'));
}

// The data folder away for a moment (its disk unmounted, the folder renamed)
// while a lyric is typed: opening another project tells the failure once
// (the folder not found) and marks it; the lyric stays owed and is written
// once the folder is back (here: at the close), and a restart shows it.
TEST_F(MusicWindowOwedSavesTest, ALyricTypedWhileTheDataFolderIsAwayIsWrittenWhenItIsBack)
{
    Drop({WriteFile(u"songs/a.mid"_s, TwoNoteSong(60))});
    Drop({WriteFile(u"songs/b.mid"_s, TwoNoteSong(62))});
    const QString lyric = PageFile(1, u"LyricTelopData.Ini"_s);
    const QString data = QDir::cleanPath(GetAppFolderRoot());
    OpenProject(1);
    Step(FWindow->tbLyricTelop);
    TTestDialogRunner runner;
    TypeLyric(u"lalala"_s);
    ASSERT_TRUE(QDir().rename(data, data + u".away"_s));
    OpenProject(0);
    const QString notFound = u"保存先のフォルダが見つかりません"_s;
    EXPECT_EQ(runner.Messages, QStringList{Told({NamedPageFile(1, u"LyricTelopData.Ini"_s)}, notFound)});
    EXPECT_EQ(Status(), Marked(NamedPageFile(1, u"LyricTelopData.Ini"_s), notFound));
    EXPECT_TRUE(IsSaveOwed(lyric));
    EXPECT_FALSE(QFileInfo::exists(data)) << "the data folder was made again in its place";

    ASSERT_TRUE(QDir().rename(data + u".away"_s, data));
    CloseWindow();
    EXPECT_EQ(StoredLyric(lyric), u"lalala"_s);
    EXPECT_EQ(runner.Messages.size(), 1) << qPrintable(runner.Messages.join(u'|'));
    OpenWindow();
    OpenProject(1);
    Step(FWindow->tbLyricTelop);
    EXPECT_EQ(FWindow->FrameLyricTelop()->FFrameLyric->Lyric(), u"lalala"_s);
}

// Another program keeps the project list's lock. A drop does not
// wait for it on the window's thread: the list is owed, marked as waiting,
// and written from the event loop once the holder lets go, with no message.
// A holder that never lets go: after the wait's tries one message, and the
// next drop after the holder ended writes every song.
TEST_F(MusicWindowOwedSavesTest, AProjectListLockAnotherProgramKeepsNeverHoldsTheWindow)
{
    // Only the test fires the retries: no try comes behind its back.
    const TOwedSaveRetryClockHeld heldClock;
    const QString a = WriteFile(u"songs/a.mid"_s, TwoNoteSong(60));
    const QString b = WriteFile(u"songs/b.mid"_s, TwoNoteSong(62));
    const QString c = WriteFile(u"songs/c.mid"_s, TwoNoteSong(64));
    const QString busy = u"ほかのプログラムが保存中です。しばらく待つか、そのプログラムを閉じてください"_s;
    TTestDialogRunner runner;
    {
        // A save tries the index's lock once; the holder lets go at the
        // first retry.
        TLockHolder slow(Index() + u".lock"_s, 2);
        ASSERT_TRUE(slow.Held());
        Drop({a});
        QApplication::processEvents();
        EXPECT_FALSE(QFileInfo::exists(Index())) << "the drop waited for the lock on the window's thread";
        EXPECT_EQ(Rows(), QStringList{u"a"_s});
        EXPECT_TRUE(Status().startsWith(u"保存を待っています: "_s + Index() + u"（"_s + busy)) << qPrintable(Status());
        FireOwedSaveRetry();
        ASSERT_TRUE(slow.WaitUntilGone());
        RetryOwedSavesOf(Index());
        EXPECT_EQ(SavedSongs(), QStringList{u"a.mid"_s});
        EXPECT_EQ(Status(), QString());
    }
    // A holder that keeps the lock: the save waits as long as it does,
    // and nothing but the status line says so.
    TLockHolder stopped(Index() + u".lock"_s);
    ASSERT_TRUE(stopped.Held());
    Drop({b});
    RetryOwedSavesForLong();
    QApplication::processEvents();
    EXPECT_TRUE(runner.Messages.isEmpty()) << qPrintable(runner.Messages.join(u"|"_s));
    EXPECT_TRUE(Status().startsWith(u"保存を待っています: "_s + Index())) << qPrintable(Status());
    EXPECT_EQ(SavedSongs(), QStringList{u"a.mid"_s});
    stopped.Kill();
    Drop({c});
    QApplication::processEvents();
    EXPECT_EQ(SavedSongs(), (QStringList{u"c.mid"_s, u"b.mid"_s, u"a.mid"_s}));
    EXPECT_EQ(Status(), QString());
    EXPECT_TRUE(runner.Messages.isEmpty()) << qPrintable(runner.Messages.join(u"|"_s));
}

// A song dropped, then the window closed, while another program keeps the
// project list's lock: the close says the list waits, and the song is
// listed once the other program lets go; one that never lets go is named
// as not saved at the tool's end.
TEST_F(MusicWindowOwedSavesTest, ACloseWhileAnotherProgramKeepsTheProjectListsLockSaysItWaits)
{
    const QStringList songs = {WriteFile(u"songs/a.mid"_s, TwoNoteSong(60)), WriteFile(u"songs/b.mid"_s, TwoNoteSong(62))};
    CloseWindow();
    TCloseWhileLocked close;
    close.File = Index();
    close.EditAndClose = [&](int Step) {
        ASSERT_NO_FATAL_FAILURE(OpenWindow());
        Drop({songs[Step]});
        QApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(CloseWindow());
    };
    close.Saved = [&](int Step) { return SavedSongs().contains(QFileInfo(songs[Step]).fileName()); };
    close.Check();
}

// A song that cannot be read is told in the user's words, naming the file
// and what is wrong, in a warning box titled after the music window (never
// the program file's name); the reader's own message stays in the debugger
// output. No song text file is written, and no page is reached, neither
// when the project is opened nor when it is read again (更新).
TEST_F(MusicWindowPagesTest, ASongThatCannotBeReadIsToldInTheUsersWordsNamingIt)
{
    using namespace smf;
    const QByteArray track = Track(NoteOn(0, 60, 100) + NoteOff(480, 60) + EndOfTrack());
    const QByteArray vsqx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<vsq4 xmlns=\"http://www.yamaha.co.jp/vocaloid/schema/vsq4/\">\n"
                            "<masterTrack><seqName>x</seqName><resolution>480</resolution></masterTrack>\n"
                            "<vsTrack><tNo>0</tNo></vsTrack>\n</vsq4>\n"_ba;
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        QString Told; // %1: the file
        QString Logged;
    };
    const std::vector<TCase> cases = {
        {"cut.mid", Header(1, 1, 480) + track.left(track.size() - 3), u"「%1」は途中で切れています。読み込めません。"_s,
         u"Read beyond end of buffer"_s},
        // A track's type and a track's length changed in place: the file is
        // whole, its bytes are wrong.
        {"type.mid", Header(1, 2, 480) + "MTrj" + track.mid(4) + track, u"「%1」は壊れています。読み込めません。"_s,
         u"Invalid Track chunk"_s},
        {"length.mid", Header(1, 2, 480) + Track(track.mid(8), 0x7FFFFFF0) + track,
         u"「%1」は壊れています。読み込めません。"_s, u"Invalid Track chunk"_s},
        {"text.mid", "MThx\0\0\0\6\0\1\0\1\1\xE0"_ba, u"「%1」は MIDI ファイル（SMF）ではありません。読み込めません。"_s,
         u"Invalid SMF header"_s},
        {"older.vsq", Header(1, 1, 480) + track,
         u"「%1」は XML 形式の曲（VSQX の vsq3・vsq4）ではありません。古い VSQ 形式の曲などは読み込めません。"_s, {}},
        {"other.vsqx", "<?xml version=\"1.0\"?>\n<score><part/></score>\n"_ba,
         u"「%1」は XML 形式の曲（VSQX の vsq3・vsq4）ではありません。古い VSQ 形式の曲などは読み込めません。"_s,
         u"Unsupported VSQX version"_s},
        {"cut.vsqx", vsqx.left(vsqx.indexOf("<vsTrack>") + 12), u"「%1」は途中で切れています。読み込めません。"_s, {}},
        {"broken.vsqx", "<?xml version=\"1.0\"?>\n<vsq4><masterTrack></vsTrack></vsq4>\n"_ba,
         u"「%1」は壊れています。読み込めません。"_s, {}},
    };
    TTestDialogRunner runner;
    QStringList titles;
    runner.OnModal = [&](QDialog& Dialog) {
        auto* box = qobject_cast<QMessageBox*>(&Dialog);
        ASSERT_NE(box, nullptr);
        titles << box->windowTitle();
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString music = WriteFile(u"songs/"_s + QLatin1String(c.Name), c.Bytes);
        const QString songText = QFileInfo(music).path() + u'/' + QFileInfo(music).completeBaseName() + u".ini"_s;
        Drop({music});
        ASSERT_EQ(FWindow->Projects()->Projects(0)->MusicFileName(), music);
        runner.Messages.clear();
        titles.clear();
        TDebugOutputCapture debug;
        Open(0);
        EXPECT_EQ(runner.Messages, QStringList{c.Told.arg(music)});
        EXPECT_EQ(titles, QStringList{MusicWindowTitle});
        if (!c.Logged.isEmpty()) {
            EXPECT_TRUE(debug.Lines.contains(u"TFormMusic.OpenMusicProject: %1: %2"_s.arg(music, c.Logged)))
                << debug.Lines.join(u'\n').toStdString();
        }
        EXPECT_FALSE(QFile::exists(songText));
        // The project is chosen, but no page is reached.
        EXPECT_EQ(FWindow->Project(), FWindow->Projects()->Projects(0));
        EXPECT_EQ(Buttons(), QStringList{u"ファイル"_s});
        EXPECT_EQ(FWindow->TBarManager()->ActiveIndex(), 0);

        runner.Messages.clear();
        titles.clear();
        Press(u"更新"_s);
        EXPECT_EQ(runner.Messages, QStringList{c.Told.arg(music)});
        EXPECT_EQ(titles, QStringList{MusicWindowTitle});
        EXPECT_FALSE(QFile::exists(songText));
        EXPECT_EQ(Buttons(), QStringList{u"ファイル"_s});
    }
}

// Songs that cannot be read, dropped from the file manager with one that
// can: at the drop, one message over the window names each of them with
// what is wrong with it, in the order dropped, and never the good one. A
// VSQX song holding a note of a negative length among good notes is damaged
// too, and named so. Each becomes a project all the same, whose row says it
// cannot be read; no song text file is written. The message comes once per
// drop; a project opened says so again, and its row keeps saying it.
TEST_F(MusicWindowPagesTest, SongsThatCannotBeReadAreNamedAtTheDropInOneMessage)
{
    using namespace smf;
    const QByteArray song = TwoNoteSong(60);
    QByteArray randomInside = song;
    randomInside.replace(Header(1, 2, 480).size(), song.size() - Header(1, 2, 480).size(), RandomBytes(200, 8));
    const QByteArray negative =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vsq4><masterTrack><resolution>480</resolution>"
        "<tempo><t>0</t><v>12000</v></tempo></masterTrack><vsTrack><tNo>0</tNo><vsPart><t>0</t>"
        "<note><t>960</t><dur>-480</dur><n>60</n><y>か</y></note>"
        "<note><t>0</t><dur>480</dur><n>62</n><y>き</y></note></vsPart></vsTrack></vsq4>\n"_ba;
    const struct {
        const char* Name;
        QByteArray Bytes;
        QString Told; // %1: the file; empty: it reads
    } files[] = {
        {"good.mid", song, {}},
        {"random.mid", RandomBytes(900, 1), u"「%1」は MIDI ファイル（SMF）ではありません。読み込めません。"_s},
        {"random.ust", RandomBytes(900, 2), u"「%1」は UST ファイルではありません。読み込めません。"_s},
        {"random.vsqx", RandomBytes(900, 3),
         u"「%1」は XML 形式の曲（VSQX の vsq3・vsq4）ではありません。古い VSQ 形式の曲などは読み込めません。"_s},
        {"empty.ust", QByteArray(), u"「%1」は空のファイルです。読み込めません。"_s},
        {"cut.mid", song.left(song.size() - 5), u"「%1」は途中で切れています。読み込めません。"_s},
        {"random inside.mid", randomInside, u"「%1」は壊れています。読み込めません。"_s},
        {"negative.vsqx", negative, u"「%1」は壊れています。読み込めません。"_s},
    };
    QStringList dropped, told;
    for (const auto& f : files) {
        dropped << WriteFile(u"songs/"_s + QLatin1String(f.Name), f.Bytes);
        if (!f.Told.isEmpty())
            told << f.Told.arg(dropped.last());
    }
    TTestDialogRunner runner;
    QStringList titles;
    QList<int> rowsBehind;
    runner.OnModal = [&](QDialog& Dialog) {
        titles << Dialog.windowTitle();
        rowsBehind << List()->Count();
    };
    Drop(dropped);
    EXPECT_EQ(runner.Messages, QStringList{told.join(u'\n')});
    EXPECT_EQ(titles, QStringList{MusicWindowTitle});
    // The projects are there behind the message.
    EXPECT_EQ(rowsBehind, QList<int>{int(dropped.size())});
    ASSERT_EQ(List()->Count(), int(dropped.size()));
    // The last dropped is the first row.
    for (int i = 0; i < int(dropped.size()); ++i) {
        const auto& f = files[dropped.size() - 1 - i];
        const QString name = QFileInfo(QLatin1String(f.Name)).completeBaseName();
        SCOPED_TRACE(f.Name);
        EXPECT_EQ(FWindow->FrameProject()->RowText(i), f.Told.isEmpty() ? name : name + u"（読み込めません）"_s);
    }
    EXPECT_EQ(QDir(HomePath(u"songs"_s)).entryList({u"*.ini"_s}, QDir::Files), QStringList());

    runner.Messages.clear();
    Drop(dropped);
    EXPECT_EQ(runner.Messages, QStringList{told.join(u'\n')});

    // Opened, an unreadable song says why again and its row stays marked:
    // the song with a note of a negative length as well, none of its notes
    // shown.
    runner.Messages.clear();
    const int cut = int(dropped.size()) - 1 - 5;
    Open(cut);
    EXPECT_EQ(runner.Messages, QStringList{told[4]});
    EXPECT_EQ(FWindow->FrameProject()->RowText(cut), u"cut（読み込めません）"_s);
    runner.Messages.clear();
    Open(0);
    EXPECT_EQ(runner.Messages, QStringList{told.last()});
    EXPECT_EQ(FWindow->FrameProject()->RowText(0), u"negative（読み込めません）"_s);
    EXPECT_EQ(SongKeys(), QList<int>());
}

TEST_F(MusicWindowPagesTest, AProjectWithoutAMusicFileWritesNoSongTextFile)
{
    // Any relative name would land in the process's folder: a fresh one
    // inside the temporary home.
    struct TCurrentFolder
    {
        QString Old = QDir::currentPath();
        ~TCurrentFolder() { QDir::setCurrent(Old); }
    } restore;
    ASSERT_TRUE(QDir().mkpath(HomePath(u"cwd"_s)));
    ASSERT_TRUE(QDir::setCurrent(HomePath(u"cwd"_s)));
    FWindow->Projects()->ProjectInsert(0)->SetProjectName(u"copy"_s);
    FWindow->FrameProject()->ShowList();
    Open(0);
    EXPECT_EQ(Buttons(), AllButtons());
    EXPECT_EQ(FWindow->SongData()->Notes()->Count(), 0);
    ClickPage(FWindow->tbProject);
    Press(u"更新"_s);
    EXPECT_EQ(BareIniFilesBelow(Home()), QStringList());
}

TEST_F(MusicWindowPagesTest, ASongTextFileThatCannotBeWrittenDoesNotStopTheSong)
{
    // Tests run as root, which writes into read-only folders: a folder in
    // the song text file's place makes the write fail for anyone.
    const QString music = WriteFile(u"songs/s.mid"_s, TwoNoteSong(60));
    ASSERT_TRUE(QDir().mkpath(HomePath(u"songs/s.ini"_s)));
    Drop({music});
    TTestDialogRunner runner;
    int modals = 0;
    runner.OnModal = [&](QDialog&) { ++modals; };
    TDebugOutputCapture debug;
    Open(0);
    EXPECT_EQ(modals, 0);
    EXPECT_EQ(Buttons(), AllButtons());
    EXPECT_EQ(SongKeys(), (QList<int>{60, 62}));
    EXPECT_EQ(FWindow->FrameLipSync()->EditLyric->text(), u"らら"_s);
    // Not a song text file of ours: it is left alone.
    EXPECT_TRUE(QFileInfo(HomePath(u"songs/s.ini"_s)).isDir());
}

TEST_F(MusicWindowPagesTest, ADroppedSongTextFileIsReadButNeverOverwritten)
{
    const QByteArray text = SongTextOf(WriteFile(u"songs/s.mid"_s, TwoNoteSong(65)));
    const QString ini = WriteFile(u"songs/x.ini"_s, text);
    Drop({ini});
    Open(0);
    EXPECT_EQ(SongKeys(), (QList<int>{65, 67}));
    ClickPage(FWindow->tbProject);
    Press(u"更新"_s);
    EXPECT_EQ(ReadFile(ini), text);
    Open(0);
    EXPECT_EQ(SongKeys(), (QList<int>{65, 67}));
}

TEST_F(MusicWindowPagesTest, TheOpenAndMusicCommandsChooseAFile)
{
    TTestDialogRunner runner;
    // Cancelled: nothing.
    Press(u"開く"_s);
    EXPECT_EQ(runner.Seen, QStringList{u"open:|||files"_s});
    EXPECT_EQ(Rows(), QStringList());

    runner.Answer = WriteFile(u"songs/first.vsqx"_s, "<vsq4/>");
    Press(u"開く"_s);
    runner.Answer = WriteFile(u"songs/second.mid"_s, TwoNoteSong(60));
    Press(u"開く"_s);
    EXPECT_EQ(Rows(), (QStringList{u"second"_s, u"first"_s}));
    EXPECT_EQ(TMusicProjectList(MusicFolder()).Count(), 2);
    EXPECT_EQ(Buttons(), QStringList{u"ファイル"_s});

    // 音楽 gives the selected project another file and opens it.
    ClickRow(List(), 1);
    runner.Answer = WriteFile(u"songs/third.mid"_s, TwoNoteSong(50));
    Press(u"音楽"_s);
    EXPECT_EQ(Rows(), (QStringList{u"second"_s, u"third"_s}));
    TMusicProjectList saved(MusicFolder());
    EXPECT_EQ(saved.Projects(1)->MusicFileName(), runner.Answer);
    EXPECT_EQ(FWindow->Project(), FWindow->Projects()->Projects(1));
    EXPECT_EQ(SongKeys(), (QList<int>{50, 52}));
    EXPECT_EQ(Buttons(), AllButtons());
    EXPECT_EQ(FWindow->TBarManager()->ActiveIndex(), 1);
}

// The send buttons of the piano-roll and lyric-telop pages place objects in
// the host: the desktop program shows them greyed with a tooltip that says
// why, and a click places nothing; in the plug-in they are live and send.
TEST_F(MusicWindowPagesTest, TheSendButtonsAreGreyedWithoutTheHostAndSendInIt)
{
    TSimHost host;
    EditHandle = host.Handle();
    host.CursorFrame = 100;
    Drop({WriteFile(u"songs/曲.mid"_s, TwoNoteSong(60))});
    Open(0);
    const auto sendButtons = [&] {
        ClickPage(FWindow->tbPianoRoll);
        QPushButton* piano = FWindow->FramePianoRoll()->FFrameSend->Button1;
        EXPECT_TRUE(piano->isVisible());
        TFrameMusicLyricTelop* telop = FWindow->FrameLyricTelop();
        ClickPage(FWindow->tbLyricTelop);
        ClickPage(telop->tbSend);
        QPushButton* lyric = telop->FFrameSend->Button1;
        EXPECT_TRUE(lyric->isVisible());
        return QList<QPair<TToolButton*, QPushButton*>>{{FWindow->tbPianoRoll, piano}, {FWindow->tbLyricTelop, lyric}};
    };
    const QString hint = u"選択中のレイヤーにオブジェクトをAviUtl2へ送る"_s;
    for (const auto& [page, button] : sendButtons()) {
        SCOPED_TRACE(page->Caption().toStdString());
        ClickPage(page);
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(button->toolTip(), hint + u"（AviUtl2のプラグインでのみ使えます）"_s);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(host.ObjectCount(), 0);
    }

    ReopenInHost();
    Open(0);
    for (const auto& [page, button] : sendButtons()) {
        SCOPED_TRACE(page->Caption().toStdString());
        ClickPage(page);
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->toolTip(), hint);
    }
    // The song's notes make a piano roll to send (the lyric telop sends
    // once lyrics are typed: FromADroppedSongToTheHostsObjects).
    ClickPage(FWindow->tbPianoRoll);
    QTest::mouseClick(FWindow->FramePianoRoll()->FFrameSend->Button1, Qt::LeftButton);
    EXPECT_EQ(host.ObjectCount(), 1);
}

TEST_F(MusicWindowPagesTest, FromADroppedSongToTheHostsObjects)
{
    TSimHost host;
    EditHandle = host.Handle();
    ReopenInHost();
    host.CursorFrame = 100;

    const QString music = WriteFile(u"songs/曲.mid"_s, TwoNoteSong(60));
    const QString songText = HomePath(u"songs/曲.ini"_s);
    Drop({music});
    Open(0);
    EXPECT_EQ(ReadFile(songText), SongTextOf(music));
    const QString folder = FWindow->Projects()->GetAbsoluteFolderByIndex(0) + u'/';

    // Lip sync: a second item on track 2, saved at once.
    TFrameMusicLipSync* lipSync = FWindow->FrameLipSync();
    ASSERT_TRUE(lipSync->isVisible());
    lipSync->FFrameList->SetItemIndex(0);
    lipSync->FFrameList->tbCopyClick();
    ClickRow(lipSync->FFrameList->FListBox, 1);
    ChooseLipSyncTrack(lipSync, 2);
    EXPECT_EQ(ReadFile(folder + u"LipSync.Ini"_s),
              u"\uFEFF[0]\r\nTrackIndex=1\r\nCaption=新しい同期データ\r\nHint=\r\n"
              "[1]\r\nTrackIndex=2\r\nCaption=新しい同期データ（コピー）\r\nHint=\r\n"_s.toUtf8());
    // The first item dragged out: the song input of the song text file.
    lipSync->FFrameList->SetItemIndex(0);
    TDragShellFile* drag = lipSync->FFrameList->FDrag;
    QStringList files;
    drag->OnDragRequest(drag, files);
    EXPECT_EQ(files, QStringList{AliasManager->FileName()});
    EXPECT_EQ(QString::fromUtf8(ReadFile(AliasManager->FileName())), Crlf(R"(
[0]
layer=2
frame=30,110
[0.0]
effect.name=ソング入力@Quillmar_Script
ファイル=%1
トラック=1
)").arg(songText));

    // Piano roll: sent to レイヤー 3 at the cursor.
    ClickPage(FWindow->tbPianoRoll);
    TFrameMusicPianoRollSend* send = FWindow->FramePianoRoll()->FFrameSend;
    ASSERT_TRUE(send->isVisible());
    send->LBoxLayer->SetItemIndex(2);
    EXPECT_EQ(send->LBoxLayer->ItemText(2), u"レイヤー 3"_s);
    QTest::mouseClick(send->Button1, Qt::LeftButton);
    ASSERT_EQ(host.ObjectCount(), 1);
    const TSimHost::TObject* o = host.Object(host.HandleOf(1));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Layer, 2);
    EXPECT_EQ(o->Start, 101);
    EXPECT_EQ(o->End, 101);
    EXPECT_EQ(o->Alias, Crlf(R"(
[0]
layer=2
frame=30,110
[0.0]
effect.name=動画ファイル
再生位置=0.000,33333.300,再生範囲,0
再生速度=100.00
ファイル=ピアノロール:1920_1080_1_30_1.quillmarbase
トラック=0
ループ再生=0
音声付き=0
YUV=
[0.1]
effect.name=映像再生
X=0.00
Y=0.00
Z=0.00
中心X=0.00
中心Y=0.00
中心Z=0.00
X軸回転=0.00
Y軸回転=0.00
Z軸回転=0.00
拡大率=100.000
縦横比=0.000
透明度=0.00
[0.2]
effect.name=Quillmar PianoRoll
ピアノロールファイル=%1
表示倍率=1.00
)").arg(folder + u"PianoRoll.Ini"_s)) << o->Alias.toStdString();

    // Lyric telop: two lines typed, synchronised on the sync sub-page, sent
    // to レイヤー 3; the base runs to the last group's end + 0.2 s + 1 s.
    ClickPage(FWindow->tbLyricTelop);
    TFrameMusicLyricTelop* telop = FWindow->FrameLyricTelop();
    ASSERT_TRUE(telop->isVisible());
    FWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.data()));
    TMusicLyricTelopMemo* memo = telop->FFrameLyric->MemoLyric();
    memo->setFocus();
    for (const QChar ch : u"あ\nい"_s) {
        if (ch == u'\n') {
            QTest::keyClick(memo, Qt::Key_Return);
            continue;
        }
        QTest::sendKeyEvent(QTest::Press, memo, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, memo, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    ClickPage(telop->tbSync);
    TMusicLyricTelop* doc = telop->LyricTelop();
    ASSERT_EQ(doc->Lines()->Count(), 2);
    TMusicLyricTelopItem* last = doc->Lines()->GetLines(1);
    ASSERT_GT(last->Groups()->Count(), 0);
    EXPECT_DOUBLE_EQ(last->Groups()->GetGroups(last->Groups()->Count() - 1)->EndSec(), 1.0);
    ClickPage(telop->tbSend);
    TFrameMusicLyricTelopSend* telopSend = telop->FFrameSend;
    ASSERT_TRUE(telopSend->isVisible());
    telopSend->LBoxLayer->SetItemIndex(2);
    QTest::mouseClick(telopSend->Button1, Qt::LeftButton);
    ASSERT_EQ(host.ObjectCount(), 2);
    const TSimHost::TObject* t = host.Object(host.HandleOf(2));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Layer, 2);
    EXPECT_EQ(t->Start, 101);
    EXPECT_EQ(t->End, 101);
    EXPECT_EQ(t->Alias, Crlf(R"(
[0]
layer=2
frame=30,110
[0.0]
effect.name=動画ファイル
再生位置=0.000,33333.300,再生範囲,0
再生速度=100.00
ファイル=歌詞テロップ:1920_1080_2.2_30_1.quillmarbase
トラック=0
ループ再生=0
音声付き=0
YUV=
[0.1]
effect.name=映像再生
X=0.00
Y=0.00
Z=0.00
中心X=0.00
中心Y=0.00
中心Z=0.00
X軸回転=0.00
Y軸回転=0.00
Z軸回転=0.00
拡大率=100.000
縦横比=0.000
透明度=0.00
[0.2]
effect.name=Quillmar LyricTelop
音楽ファイル=%1
歌詞テロップファイル=%2
)").arg(music, folder + u"LyricTelopData.Ini"_s)) << t->Alias.toStdString();
}

// A pipe, a device or a link loop named like a song, dropped and opened, is
// refused at once with a box naming it, at the drop and again at the open:
// the window never waits on it (a window that waits fails the test; the
// guard lets the pipe go).
TEST_F(MusicWindowPagesTest, ASongThatIsNoRegularFileIsRefusedAtOnce)
{
    QDir().mkpath(HomePath(u"songs"_s));
    const QString fifo = HomePath(u"songs/x.mid"_s), device = HomePath(u"songs/y.ust"_s),
                  loop = HomePath(u"songs/z.vsqx"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, device));
    ASSERT_TRUE(QFile::link(loop, loop));
    TTestDialogRunner runner;
    TPipeGuard guard({fifo});
    for (const QString& song : {fifo, device, loop}) {
        SCOPED_TRACE(song.toStdString());
        runner.Messages.clear();
        Drop({song});
        ASSERT_EQ(FWindow->Projects()->Projects(0)->MusicFileName(), song);
        Open(0);
        ASSERT_EQ(runner.Messages.size(), 2);
        EXPECT_TRUE(runner.Messages[0].contains(u"「%1」"_s.arg(song))) << runner.Messages[0].toStdString();
        EXPECT_TRUE(runner.Messages[0].contains(u"読み込みません"_s)) << runner.Messages[0].toStdString();
        EXPECT_EQ(runner.Messages[1], runner.Messages[0]);
        EXPECT_EQ(Buttons(), QStringList{u"ファイル"_s});
    }
    EXPECT_TRUE(guard.Finish()) << "the window waited on the pipe";
}

// A song file far larger than any real one (a sparse file of twice the
// bound), dropped and opened, is refused at once with a box naming it, its
// size and the bound, at the drop and at the open: nothing of it is read,
// and the window stays on its project page.
TEST_F(MusicWindowPagesTest, ASongAboveTheBoundIsRefusedAtOnceWithoutReadingIt)
{
    TTestDialogRunner runner;
    for (const QString& name : {u"big.mid"_s, u"big.ust"_s, u"big.vsqx"_s}) {
        SCOPED_TRACE(name.toStdString());
        const QString song = WriteFile(u"songs/"_s + name, QByteArray());
        ASSERT_EQ(::truncate(QFile::encodeName(song).constData(), 2 * MaxOtherProgramFileBytes), 0);
        runner.Messages.clear();
        const qint64 readBefore = ProcessReadBytes();
        ASSERT_GE(readBefore, 0) << "the system does not count the bytes read";
        Drop({song});
        ASSERT_EQ(FWindow->Projects()->Projects(0)->MusicFileName(), song);
        Open(0);
        EXPECT_LT(ProcessReadBytes() - readBefore, qint64(1) << 20) << "the song was read";
        const QString told = u"「%1」は大きすぎます（128 MiB、上限 64 MiB）。読み込みません。"_s.arg(song);
        EXPECT_EQ(runner.Messages, (QStringList{told, told}));
        EXPECT_EQ(Buttons(), QStringList{u"ファイル"_s});
    }
}

// A project list larger than any real one (a sparse 4 GB file) is not read:
// the window starts with an empty list, says so naming the file and the
// bound, and keeps the file aside for the user.
TEST_F(MusicWindowPagesTest, AProjectListAboveTheBoundIsRefusedAndTheWindowStarts)
{
    const TWatchdog watchdog(CurrentTestName(), std::chrono::seconds(60));
    FWindow->close();
    ProcessDeferredDeletes();
    const QString list = MusicFolder() + u"MusicfProject.Ini"_s;
    WriteFile(u"Documents/Quillmar/Music/MusicfProject.Ini"_s, "[0]\r\n");
    ASSERT_EQ(::truncate(QFile::encodeName(list).constData(), qint64(4) << 30), 0);
    TTestDialogRunner runner;
    FWindow = new TFormMusic(nullptr);
    ASSERT_TRUE(ShowAndWait(FWindow.data()));
    QApplication::processEvents();
    EXPECT_EQ(Rows(), QStringList());
    ASSERT_EQ(runner.Messages.size(), 1);
    EXPECT_TRUE(runner.Messages[0].contains(u"「%1」は大きすぎます"_s.arg(list))) << runner.Messages[0].toStdString();
    EXPECT_TRUE(runner.Messages[0].contains(u"MusicfProject.Ini.unreadable-"_s)) << runner.Messages[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(list));
    EXPECT_EQ(QDir(MusicFolder()).entryList({u"MusicfProject.Ini.unreadable-*"_s}, QDir::Files).size(), 1);
}

// A large song (100,000 notes with their lyrics) opened in the music window,
// then the window closed as a user closes it: the pages of its notes and the
// SMF reader's working memory kept for a next song that no open window can
// ask for are given back, and the resident size returns to within a few MB
// of what it was before the song was opened. While the window is open they
// are kept.
TEST_F(MusicWindowPagesTest, TheLastToolWindowClosedGivesTheSongMemoryBack)
{
    MusicStartup();
    constexpr int Tracks = 16, NotesPerTrack = 6250;
    const QString big = WriteFile(u"songs/big.mid"_s, smf::Song(Tracks, NotesPerTrack, 10));
    // What the first window and song of the process set up once stays: a
    // small song opens in a window that closes first.
    Drop({big, WriteFile(u"songs/small.mid"_s, TwoNoteSong(60))});
    ASSERT_EQ(Rows(), (QStringList{u"small"_s, u"big"_s}));
    Open(0);
    ASSERT_EQ(FWindow->SongData()->Notes()->Count(), 2);
    FWindow->close();
    ProcessDeferredDeletes();
    QCoreApplication::processEvents();
    const qint64 before = ResidentBytes();
    const qint64 keptBefore = TSongReaderSMF::KeptBytes();

    FWindow = new TFormMusic(nullptr);
    ASSERT_TRUE(ShowAndWait(FWindow.data()));
    Open(1);
    ASSERT_EQ(FWindow->SongData()->Notes()->Count(), Tracks * NotesPerTrack);
    const qint64 open = ResidentBytes();
    const qint64 keptOpen = TSongReaderSMF::KeptBytes();
    EXPECT_GT(keptOpen, 4 * ResidentMB) << "the reader keeps its working memory for the next song";
    // The window's next song frees this one's notes: their pages are kept.
    Open(0);
    EXPECT_GT(TValueListPages::KeptCount(), 100000 / TSongNoteList::PerPage);

    FWindow->close();
    ProcessDeferredDeletes();
    ASSERT_TRUE(FWindow.isNull());
    EXPECT_EQ(ToolWindowCount(), 0);
    QCoreApplication::processEvents();
    const qint64 after = ResidentBytes();
    const qint64 keptAfter = TSongReaderSMF::KeptBytes();
    EXPECT_EQ(keptAfter, 0);
    EXPECT_EQ(TValueListPages::KeptCount(), 0);
    EXPECT_LT(after - before, 6 * ResidentMB)
        << "resident: before " << before / ResidentMB << " MB, open " << open / ResidentMB << " MB, after "
        << after / ResidentMB << " MB; reader kept: before " << keptBefore << ", open " << keptOpen << ", after "
        << keptAfter;
    MusicShutdown();
}
