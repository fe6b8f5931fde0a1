// Every edit the user makes in a list or a settings grid of the music
// window reaches its file: the edit is made through the window's widgets,
// the window is closed, and a new window on the same data folder shows it.
#include "controls/ListViewEditPluginDialog.h"
#include "controls/OwedSaves.h"
#include "controls/Startup.h"
#include "music/FormMusic.h"
#include "music/FrameMusicAliasSync.h"
#include "music/FrameMusicLipSync.h"
#include "music/FrameMusicLyricTelop.h"
#include "music/FrameMusicLyricTelopRow.h"
#include "music/FrameMusicLyricTelopStyle.h"
#include "music/FrameMusicPianoRoll.h"
#include "music/render/MusicLyricTelop.h"
#include "music/song/SongData.h"
#include "music/render/MusicLyricTelopConfig.h"
#include "persistence/AppFolder.h"
#include "support/AliasManagerFixture.h"
#include "support/FileDrop.h"
#include "support/InjectedWriteFailure.h"
#include "support/ListEditCases.h"
#include "support/ModalAnswer.h"
#include "support/SmfBuilder.h"
#include "support/TestDialogRunner.h"
#include "support/TestWindow.h"
#include "support/ToolWindowCheck.h"
#include "LipSyncGridDriver.h"
#include "../controls/ListBoxTestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QLocale>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Declared ahead of the class so that TCase can name the fixture that its own cases run on.
class MusicListEditsTest;
using TCase = TListEditCase<MusicListEditsTest>;

// Each parameter is one case of the table: it prepares the window, makes an edit, and reads the
// result back from a fresh window.
class MusicListEditsTest : public AliasManagerTest, public testing::WithParamInterface<TCase>
{
protected:
    void SetUp() override
    {
        AliasManagerTest::SetUp();
        ControlsStartup(TControlsDeliverable::Desktop);
        OpenWindow();
    }
    void TearDown() override
    {
        // Owed saves are dropped first. FWindow is a QPointer and turns null once the window
        // deletes itself, so it is closed only if CloseWindow has not already done so.
        ForgetOwedSaves();
        if (FWindow)
            FWindow->close();
        ProcessDeferredDeletes();
        ControlsShutdown();
        AliasManagerTest::TearDown();
    }

public:
    void OpenWindow()
    {
        FWindow = new TFormMusic(nullptr);
        ASSERT_TRUE(ShowAndWait(FWindow.data()));
    }
    // The window closed as the user closes it.
    void CloseWindow()
    {
        // Closing deletes the window after deferred deletes are processed, which the null QPointer
        // confirms.
        FWindow->close();
        ProcessDeferredDeletes();
        ASSERT_TRUE(FWindow.isNull());
    }
    void Click(QWidget* Button)
    {
        QTest::mouseClick(Button, Qt::LeftButton);
        QApplication::processEvents();
    }
    // A song file Name.mid of one note sung "la".
    QString WriteSong(const QString& Name)
    {
        using namespace smf;
        // A format 1 file with two tracks at 480 ticks per quarter: a tempo track of 500000 µs per
        // quarter, and one track holding the lyric "la" and a single note 480 ticks long.
        const QByteArray song = Header(1, 2, 480) + Track(Tempo(0, 500000) + EndOfTrack())
                                + Track(smf::Lyric(0, "la") + NoteOn(0, 60, 100) + NoteOff(480, 60) + EndOfTrack());
        return WriteFile(u"songs/"_s + Name + u".mid"_s, song);
    }
    // Songs dropped on the window; the last dropped is the first row.
    void DropSongs(const QStringList& Names)
    {
        // Songs are dropped one at a time; dropping {a, b} leaves the list reading b|a.
        for (const QString& name : Names)
            DropFilesOn(FWindow.data(), {WriteSong(name)});
    }
    auto* ProjectList() const { return FWindow->FrameProject()->FListBox; }
    static QString RowsOf(TListBox* List)
    {
        QStringList rows;
        for (int i = 0; i < List->Count(); ++i)
            rows << List->ItemText(i);
        // Rows are joined with '|', as in the cases' expected strings.
        return rows.join(u'|');
    }
    // Opens the first project with a double click: its lip-sync page shows.
    void OpenFirstProject()
    {
        // The project tab is clicked first so that the list is shown before its row is
        // double-clicked.
        Click(FWindow->tbProject);
        DoubleClickRow(ProjectList(), 0);
        QApplication::processEvents();
    }
    // Presses a button of the project page's tool bar by its caption.
    void PressProjectButton(const QString& Caption)
    {
        TToolBar* bar = FWindow->FrameProject()->FToolBar->ActionToolBar;
        for (int i = 0; i < bar->ButtonCount(); ++i)
            if (bar->Buttons(i)->Caption() == Caption) {
                Click(bar->Buttons(i));
                return;
            }
        // A missing caption fails the case instead of going on without the click.
        ADD_FAILURE() << "no button " << Caption.toStdString();
    }
    // A project whose lip-sync list holds A (track 2) and B, its page shown.
    void LipSyncAB()
    {
        DropSongs({u"a"_s});
        // The file is written into the project's folder before the page is opened, so the page
        // reads A on track 2 and B on track 3 from it.
        WriteFile(u"Documents/Quillmar/Music/"_s + FWindow->Projects()->Projects(0)->FolderName() + u"/LipSync.Ini"_s,
                  "[0]\r\nCaption=A\r\nTrackIndex=2\r\n[1]\r\nCaption=B\r\nTrackIndex=3\r\n");
        OpenFirstProject();
    }
    TFrameListViewMusicLipSync* LipSyncList() const { return FWindow->FrameLipSync()->FFrameList; }
    QString LipSyncShown()
    {
        OpenFirstProject();
        TMusicLipSyncList* list = FWindow->FrameLipSync()->LipSyncs();
        // For example "A|B track 2": the rows, then the first item's track.
        return RowsOf(LipSyncList()->FListBox) + u" track "_s + QString::number(list->GetLipSyncs(0)->TrackIndex());
    }
    // Shows sub-page Button of the lyric-telop page of the first project.
    void LyricTelopPage(TToolButton* TFrameMusicLyricTelop::*Button)
    {
        OpenFirstProject();
        Click(FWindow->tbLyricTelop);
        // The member pointer picks which sub-page button is clicked after the lyric-telop page
        // opens.
        Click(FWindow->FrameLyricTelop()->*Button);
    }

    // The beat-sync page of the first project (one song dropped first when
    // there is none).
    void BeatPage()
    {
        // A reopened window already has the project, so no second song is dropped.
        if (FWindow->Projects()->Count() == 0)
            DropSongs({u"a"_s});
        OpenFirstProject();
        Click(FWindow->tbAliasSync);
    }
    // The settings sub-page of the piano-roll page of a project of one song.
    void PianoRollSettings()
    {
        DropSongs({u"a"_s});
        OpenFirstProject();
        Click(FWindow->tbPianoRoll);
        Click(FWindow->FramePianoRoll()->tbConfig);
    }
    TListViewRTTI* PianoRollGrid() const
    {
        return FWindow->FramePianoRoll()->FFrameConfig->FFrameV->FPanelConfig->ListView();
    }
    // The piano-roll settings the page of a new window shows.
    TMusicPianoRollConfig* PianoRollShown()
    {
        OpenFirstProject();
        Click(FWindow->tbPianoRoll);
        return FWindow->FramePianoRoll()->PianoRoll()->Config();
    }
    // A project whose song sounds four notes of half a second each (and one
    // long note on a second track) and whose lyric, typed on the lyric
    // sub-page, is "あ" over "いう"; the sync sub-page shown.
    void SyncPage()
    {
        using namespace smf;
        QByteArray notes;
        // Keys 60 to 63 follow one another, each 480 ticks, which is 0.5 s at 500000 µs per
        // quarter. The third track's single note is 1920 ticks, or 2 s.
        for (int key = 60; key < 64; ++key)
            notes += NoteOn(0, key, 100) + NoteOff(480, key);
        const QByteArray song = Header(1, 3, 480) + Track(Tempo(0, 500000) + EndOfTrack()) + Track(notes + EndOfTrack())
                                + Track(NoteOn(0, 48, 100) + NoteOff(1920, 48) + EndOfTrack());
        DropFilesOn(FWindow.data(), {WriteFile(u"songs/s.mid"_s, song)});
        LyricTelopPage(&TFrameMusicLyricTelop::tbLyric);
        QPlainTextEdit* memo = FWindow->FrameLyricTelop()->FFrameLyric->MemoLyric();
        // The click gives the memo focus before text is committed into it.
        QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        // Japanese comes through the input method, committed word by word.
        const auto commit = [memo](const QString& Text) {
            QInputMethodEvent event;
            event.setCommitString(Text);
            QApplication::sendEvent(memo, &event);
        };
        commit(u"あ"_s);
        // Return between the two commits puts "いう" on a second line.
        QTest::keyClick(memo, Qt::Key_Return);
        commit(u"いう"_s);
        Click(FWindow->FrameLyricTelop()->tbSync);
    }
    TFrameMusicLyricTelopSync* SyncFrame() const { return FWindow->FrameLyricTelop()->FFrameSync; }
    TListBox* SyncLines() const { return SyncFrame()->FFrameLine->LBoxLyric; }
    // Line Index of the line list clicked, then Key typed on the list.
    void KeyOnSyncLine(int Index, Qt::Key Key, Qt::KeyboardModifiers Shift = Qt::NoModifier)
    {
        ClickRow(SyncLines(), Index);
        QTest::keyClick(SyncLines(), Key, Shift);
        QApplication::processEvents();
    }
    // The group list shown, group Index clicked, then Key typed on it.
    void KeyOnSyncGroup(int Index, Qt::Key Key, Qt::KeyboardModifiers Shift = Qt::NoModifier)
    {
        Click(SyncFrame()->tbDetail);
        TListViewEx* view = SyncFrame()->FFrameWord->FListView;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->ItemRect(Index).center());
        QTest::keyClick(view, Key, Shift);
        QApplication::processEvents();
    }
    // Line Index clicked, its menu opened with the right button and entry
    // Caption clicked.
    void SyncLineMenu(int Index, const QString& Caption)
    {
        ClickRow(SyncLines(), Index);
        const QPoint at = RowCenter(SyncLines(), Index);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, SyncLines()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(SyncLines()->viewport(), &event);
        TPopupMenuBuilder* menu = SyncFrame()->FFrameLine->FPopupMenu;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        for (QAction* action : menu->actions())
            if (action->text() == Caption) {
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no menu entry " << Caption.toStdString();
    }
    // The sync page saves a second after the last change: the change must
    // be waiting for that save, which is made now rather than on a clock.
    void SyncSaveDue()
    {
        QTimer* timer = SyncFrame()->TimerDelay;
        // A change with no timer running has nothing to save here, and the case fails.
        ASSERT_TRUE(timer->isActive()) << "the change waits for the delayed save";
        // The timer's timeout is raised at once; afterwards the timer must have stopped.
        QMetaObject::invokeMethod(timer, "timeout");
        QApplication::processEvents();
        EXPECT_FALSE(timer->isActive());
    }
    // Each line of the document the sync page of a new window shows: its
    // lyric, track, row slot, its groups' note counts and its span.
    QString SyncShown()
    {
        LyricTelopPage(&TFrameMusicLyricTelop::tbSync);
        QStringList lines;
        for (const TMusicLyricTelopItem* line : *FWindow->FrameLyricTelop()->LyricTelop()->Lines()) {
            QStringList scales;
            for (const TMusicLyricTelopGroupItem* group : *line->Groups())
                scales << QString::number(group->SyncScale());
            // For example "いう t0 r0 s1,1 0.5-1.5": lyric, track, row slot, each group's note
            // count, and start to end in seconds.
            lines << u"%1 t%2 r%3 s%4 %5-%6"_s.arg(line->Lyric())
                         .arg(line->TrackIndex())
                         .arg(line->Row())
                         .arg(scales.join(u','))
                         .arg(line->StartSec())
                         .arg(line->EndSec());
        }
        return lines.join(u'|');
    }

    QPointer<TFormMusic> FWindow;
    TTestDialogRunner FRunner;
};

// Each entry gives the page, the list, the action, then Prepare, Edit, Shown and the string Shown
// must return in the new window.
const TCase Cases[] = {
    // 口パク: the page's items (no rename: the list offers none).
    {"口パク", "同期データ", "new", [](auto& T) { T.LipSyncAB(); },
     [](auto& T) {
         ClickRow(T.LipSyncList()->FListBox, 1);
         // New inserts at the selected row 1, before B; the first item is still A on track 2.
         T.Click(T.LipSyncList()->tnNew);
     },
     [](auto& T) { return T.LipSyncShown(); }, u"A|新しい口パク（トーク）|B track 2"_s},
    {"口パク", "同期データ", "new twice", [](auto& T) { T.LipSyncAB(); },
     [](auto& T) {
         ClickRow(T.LipSyncList()->FListBox, 0);
         T.Click(T.LipSyncList()->tnNew);
         // Two new items go in before A, and the first of them reads track 1.
         T.Click(T.LipSyncList()->tnNew);
     },
     [](auto& T) { return T.LipSyncShown(); }, u"新しい口パク（トーク）|新しい口パク（トーク）|A|B track 1"_s},
    {"口パク", "同期データ", "copy", [](auto& T) { T.LipSyncAB(); },
     [](auto& T) {
         ClickRow(T.LipSyncList()->FListBox, 0);
         // The copy follows A under A's caption with a suffix, and it keeps track 2.
         T.Click(T.LipSyncList()->tbCopy);
     },
     [](auto& T) { return T.LipSyncShown(); }, u"A|A（コピー）|B track 2"_s},
    {"口パク", "同期データ", "up", [](auto& T) { T.LipSyncAB(); },
     [](auto& T) {
         ClickRow(T.LipSyncList()->FListBox, 1);
         T.Click(T.LipSyncList()->tbUp);
     },
     [](auto& T) { return T.LipSyncShown(); }, u"B|A track 3"_s},
    {"口パク", "同期データ", "down", [](auto& T) { T.LipSyncAB(); },
     [](auto& T) {
         ClickRow(T.LipSyncList()->FListBox, 0);
         T.Click(T.LipSyncList()->tbDown);
     },
     [](auto& T) { return T.LipSyncShown(); }, u"B|A track 3"_s},
    {"口パク", "同期データ", "delete", [](auto& T) { T.LipSyncAB(); },
     [](auto& T) {
         ClickRow(T.LipSyncList()->FListBox, 0);
         // TModalAnswer confirms the delete with Return; exactly one confirmation must have been
         // shown.
         TModalAnswer answer(Qt::Key_Return);
         T.Click(T.LipSyncList()->tbDelete);
         EXPECT_EQ(answer.Shown(), 1);
     },
     [](auto& T) { return T.LipSyncShown(); }, u"B track 3"_s},
    {"口パク", "設定", "value", [](auto& T) { T.LipSyncAB(); },
     [](auto& T) { ChooseLipSyncTrack(T.FWindow->FrameLipSync(), 6); },
     [](auto& T) { return T.LipSyncShown(); }, u"A|B track 6"_s},
    // ファイル: the project list (no new: a project comes from a song).
    {"ファイル", "プロジェクト", "copy", [](auto& T) { T.DropSongs({u"a"_s, u"b"_s}); },
     [](auto& T) {
         ClickRow(T.ProjectList(), 0);
         // Row 0 is "b", the last dropped; its copy follows it.
         T.PressProjectButton(u"複製"_s);
     },
     [](auto& T) { return T.RowsOf(T.ProjectList()); }, u"b|b(コピー)|a"_s},
    {"ファイル", "プロジェクト", "rename", [](auto& T) { T.DropSongs({u"a"_s, u"b"_s}); },
     [](auto& T) {
         ClickRow(T.ProjectList(), 1);
         // F2 opens the in-place editor on row 1, "a", which is renamed 歌.
         QTest::keyClick(T.ProjectList(), Qt::Key_F2);
         QLineEdit* edit = T.ProjectList()->EditBox();
         ASSERT_TRUE(edit->isVisible());
         edit->setText(u"歌"_s);
         QTest::keyClick(edit, Qt::Key_Return);
     },
     [](auto& T) { return T.RowsOf(T.ProjectList()); }, u"b|歌"_s},
    {"ファイル", "プロジェクト", "up", [](auto& T) { T.DropSongs({u"a"_s, u"b"_s}); },
     [](auto& T) {
         ClickRow(T.ProjectList(), 1);
         T.PressProjectButton(u"上へ"_s);
     },
     [](auto& T) { return T.RowsOf(T.ProjectList()); }, u"a|b"_s},
    {"ファイル", "プロジェクト", "down", [](auto& T) { T.DropSongs({u"a"_s, u"b"_s}); },
     [](auto& T) {
         ClickRow(T.ProjectList(), 0);
         T.PressProjectButton(u"下へ"_s);
     },
     [](auto& T) { return T.RowsOf(T.ProjectList()); }, u"a|b"_s},
    {"ファイル", "プロジェクト", "delete", [](auto& T) { T.DropSongs({u"a"_s, u"b"_s}); },
     [](auto& T) {
         ClickRow(T.ProjectList(), 0);
         TModalAnswer answer(Qt::Key_Return);
         T.PressProjectButton(u"削除"_s);
         EXPECT_EQ(answer.Shown(), 1);
     },
     [](auto& T) { return T.RowsOf(T.ProjectList()); }, u"a"_s},
    {"ファイル", "プロジェクト", "open", [](auto& T) { T.DropSongs({u"a"_s}); },
     [](auto& T) {
         // The runner answers the open dialog with c.mid; the new project becomes the first row.
         T.FRunner.Answer = T.WriteSong(u"c"_s);
         T.PressProjectButton(u"開く"_s);
     },
     [](auto& T) { return T.RowsOf(T.ProjectList()); }, u"c|a"_s},
    {"ファイル", "プロジェクト", "other song", [](auto& T) { T.DropSongs({u"a"_s, u"b"_s}); },
     [](auto& T) {
         ClickRow(T.ProjectList(), 1);
         T.FRunner.Answer = T.WriteSong(u"c"_s);
         // Row 1, "a", takes song c, and its caption follows the new file's name.
         T.PressProjectButton(u"音楽"_s);
     },
     [](auto& T) {
         return T.RowsOf(T.ProjectList()) + u" "_s
                + QFileInfo(T.FWindow->Projects()->Projects(1)->MusicFileName()).fileName();
     },
     u"b|c c.mid"_s},
    // 同期, ピアノ: one settings grid each.
    {"同期", "設定", "value",
     [](auto& T) { T.BeatPage(); },
     [](auto& T) { ChooseGridRowChoice(T.FWindow->FrameAliasSync()->FPaneConfig->ListView(), 0, 6); },
     [](auto& T) {
         // The new window has to show the beat page again before its settings can be read.
         T.BeatPage();
         return QString::number(T.FWindow->FrameAliasSync()->AliasSync()->TrackIndex());
     },
     u"6"_s},
    {"同期", "設定", "layer",
     [](auto& T) { T.BeatPage(); },
     [](auto& T) { ChooseGridRowChoice(T.FWindow->FrameAliasSync()->FPaneConfig->ListView(), 3, 4); },
     [](auto& T) {
         T.BeatPage();
         // The layer as the grid's choices name it.
         TListViewRTTI* grid = T.FWindow->FrameAliasSync()->FPaneConfig->ListView();
         // The stored layer indexes the grid's choices, so choice 4 reads back as "レイヤー 5".
         return grid->GetRTTINames(u"AliasSyncLayer"_s)->Strings()[T.FWindow->FrameAliasSync()->AliasSync()->AliasSyncLayer()];
     },
     u"レイヤー 5"_s},
    {"同期", "設定", "file",
     [](auto& T) { T.BeatPage(); },
     [](auto& T) {
         TListViewRTTI* grid = T.FWindow->FrameAliasSync()->FPaneConfig->ListView();
         grid->SelectClear();
         grid->Items()->Item(2)->SetSelected(true);
         grid->setFocus();
         grid->EditBegin(1);
         QApplication::processEvents();
         auto* editor = qobject_cast<TListViewEditOpenFileDialog*>(
             GEditPluginList->Items(GEditIdOpenFileDialog)->Instance());
         ASSERT_NE(editor, nullptr);
         // WriteFile returns the path, which the runner gives as the dialog's answer when the
         // editor's button opens it.
         T.FRunner.Answer = T.WriteFile(u"beat.Object"_s, "[Object]\r\n");
         T.Click(editor->Frame()->btnDialog());
     },
     [](auto& T) {
         T.BeatPage();
         return QFileInfo(T.FWindow->FrameAliasSync()->AliasSync()->AliasSyncFile()).fileName();
     },
     u"beat.Object"_s},
    {"ピアノ", "設定", "value",
     [](auto& T) { T.PianoRollSettings(); },
     [](auto& T) { TypeIntoGridRow(T.PianoRollGrid(), 0, QLocale().toString(0.5)); },
     [](auto& T) { return QString::number(T.PianoRollShown()->Scale()); },
     u"0.5"_s},
    // The two rows whose grid names differ from the stored ones.
    {"ピアノ", "設定", "base key",
     [](auto& T) { T.PianoRollSettings(); },
     [](auto& T) { TypeIntoGridRow(T.PianoRollGrid(), 3, u"72"_s); },
     [](auto& T) { return QString::number(T.PianoRollShown()->BaseKey()); },
     u"72"_s},
    {"ピアノ", "設定", "bottom margin",
     [](auto& T) { T.PianoRollSettings(); },
     [](auto& T) { TypeIntoGridRow(T.PianoRollGrid(), 7, u"150"_s); },
     [](auto& T) { return QString::number(T.PianoRollShown()->KeyBottomMargin()); },
     u"150"_s},
    // 歌詞: the style and row settings (their lists offer no edit); entry 12
    // of the colour palette is $800000.
    {"歌詞", "装飾", "value",
     [](auto& T) {
         T.DropSongs({u"a"_s});
         // Prepare and Shown both open the style sub-page, one in each window.
         T.LyricTelopPage(&TFrameMusicLyricTelop::tbStyle);
     },
     [](auto& T) { TypeIntoGridRow(T.FWindow->FrameLyricTelop()->FFrameStyle->FPaneConfig->ListView(), 3, u"77"_s); },
     [](auto& T) {
         T.LyricTelopPage(&TFrameMusicLyricTelop::tbStyle);
         return QString::number(T.FWindow->FrameLyricTelop()->FFrameStyle->Styles()->Items(0)->SizeLyric());
     },
     u"77"_s},
    {"歌詞", "装飾", "colour",
     [](auto& T) {
         T.DropSongs({u"a"_s});
         T.LyricTelopPage(&TFrameMusicLyricTelop::tbStyle);
     },
     [](auto& T) { ChooseGridRowChoice(T.FWindow->FrameLyricTelop()->FFrameStyle->FPaneConfig->ListView(), 1, 12); },
     [](auto& T) {
         T.LyricTelopPage(&TFrameMusicLyricTelop::tbStyle);
         return QString::number(T.FWindow->FrameLyricTelop()->FFrameStyle->Styles()->Items(0)->ColorAfter(), 16);
     },
     u"800000"_s},
    {"歌詞", "装飾", "rename",
     [](auto& T) {
         T.DropSongs({u"a"_s});
         T.LyricTelopPage(&TFrameMusicLyricTelop::tbStyle);
     },
     [](auto& T) { TypeIntoGridRow(T.FWindow->FrameLyricTelop()->FFrameStyle->FPaneConfig->ListView(), 0, u"強調"_s); },
     [](auto& T) {
         T.LyricTelopPage(&TFrameMusicLyricTelop::tbStyle);
         return T.RowsOf(T.FWindow->FrameLyricTelop()->FFrameStyle->FListBox);
     },
     u"強調"_s},
    {"歌詞", "行設定", "rename",
     [](auto& T) {
         T.DropSongs({u"a"_s});
         T.LyricTelopPage(&TFrameMusicLyricTelop::tbRow);
     },
     [](auto& T) { TypeIntoGridRow(T.FWindow->FrameLyricTelop()->FFRameRow->FPaneConfig->ListView(), 0, u"下段"_s); },
     [](auto& T) {
         T.LyricTelopPage(&TFrameMusicLyricTelop::tbRow);
         return T.RowsOf(T.FWindow->FrameLyricTelop()->FFRameRow->FListBox);
     },
     u"下段"_s},
    {"歌詞", "行設定", "value",
     [](auto& T) {
         T.DropSongs({u"a"_s});
         T.LyricTelopPage(&TFrameMusicLyricTelop::tbRow);
     },
     [](auto& T) { TypeIntoGridRow(T.FWindow->FrameLyricTelop()->FFRameRow->FPaneConfig->ListView(), 1, u"66"_s); },
     [](auto& T) {
         T.LyricTelopPage(&TFrameMusicLyricTelop::tbRow);
         return QString::number(T.FWindow->FrameLyricTelop()->FFRameRow->Rows()->Items(0)->RowHeight());
     },
     u"66"_s},
    // 歌詞 › 同期: the line list, the settings under it and the group list.
    // Every change waits a second for its save; each case saves it now.
    {"歌詞 同期", "行", "no track", [](auto& T) { T.SyncPage(); },
     [](auto& T) {
         T.SyncLineMenu(1, u"同期しない"_s);
         T.SyncSaveDue();
     },
     [](auto& T) { return T.SyncShown(); }, u"あ t0 r0 s1 0-0.5|いう t-1 r0 s0,0 0.1-1"_s},
    {"歌詞 同期", "行", "track", [](auto& T) { T.SyncPage(); },
     [](auto& T) {
         // The menu entry is named after song track 1's caption; choosing it puts the line on t1.
         T.SyncLineMenu(1, T.FWindow->FrameLyricTelop()->SongData()->Tracks()->GetTracks(1)->Caption());
         T.SyncSaveDue();
     },
     [](auto& T) { return T.SyncShown(); }, u"あ t0 r0 s1 0-0.5|いう t1 r0 s1,1 0.5-1.5"_s},
    {"歌詞 同期", "行", "row", [](auto& T) { T.SyncPage(); },
     [](auto& T) {
         T.KeyOnSyncLine(1, Qt::Key_3);
         T.SyncSaveDue();
     },
     [](auto& T) { return T.SyncShown(); }, u"あ t0 r0 s1 0-0.5|いう t0 r2 s1,1 0.5-1.5"_s},
    {"歌詞 同期", "行", "more notes", [](auto& T) { T.SyncPage(); },
     [](auto& T) {
         T.KeyOnSyncLine(1, Qt::Key_Right, Qt::ControlModifier);
         T.SyncSaveDue();
     },
     [](auto& T) { return T.SyncShown(); }, u"あ t0 r0 s1 0-0.5|いう t0 r0 s2,1 0.5-2"_s},
    {"歌詞 同期", "行", "longer", [](auto& T) {
         T.SyncPage();
         T.SyncLineMenu(1, u"同期しない"_s);
         T.SyncSaveDue();
     },
     [](auto& T) {
         // On an unsynced line, Ctrl+Right moves only the end, 0.1 s later: 0.1-1 becomes 0.1-1.1.
         T.KeyOnSyncLine(1, Qt::Key_Right, Qt::ControlModifier);
         T.SyncSaveDue();
     },
     [](auto& T) { return T.SyncShown(); }, u"あ t0 r0 s1 0-0.5|いう t-1 r0 s0,0 0.1-1.1"_s},
    {"歌詞 同期", "行", "later", [](auto& T) {
         T.SyncPage();
         T.SyncLineMenu(1, u"同期しない"_s);
         T.SyncSaveDue();
     },
     [](auto& T) {
         // Shift+Right moves start and end together by 0.1 s: 0.1-1 becomes 0.2-1.1.
         T.KeyOnSyncLine(1, Qt::Key_Right, Qt::ShiftModifier);
         T.SyncSaveDue();
     },
     [](auto& T) { return T.SyncShown(); }, u"あ t0 r0 s1 0-0.5|いう t-1 r0 s0,0 0.2-1.1"_s},
    {"歌詞 同期", "行", "reset",
     [](auto& T) {
         T.SyncPage();
         T.KeyOnSyncLine(1, Qt::Key_Right, Qt::ControlModifier);
         T.SyncSaveDue();
     },
     [](auto& T) {
         // F5 empties the line list. The saved empty document is rebuilt from the lyric when the
         // new window shows it, so the earlier extra note is gone.
         T.KeyOnSyncLine(0, Qt::Key_F5);
         EXPECT_EQ(T.SyncLines()->Count(), 0);
         T.SyncSaveDue();
     },
     // The lines come back from the lyric, each group on one note.
     [](auto& T) { return T.SyncShown(); }, u"あ t0 r0 s1 0-0.5|いう t0 r0 s1,1 0.5-1.5"_s},
    {"歌詞 同期", "行 装飾", "value", [](auto& T) { T.SyncPage(); },
     [](auto& T) {
         // Row 3 of the line's style grid is the lyric size, read back from style 0.
         TypeIntoGridRow(T.SyncFrame()->FFrameLine->FFrameConfig->FPaneConfigStyle->ListView(), 3, u"55"_s);
         T.SyncSaveDue();
     },
     [](auto& T) {
         T.LyricTelopPage(&TFrameMusicLyricTelop::tbSync);
         return QString::number(T.FWindow->FrameLyricTelop()->LyricTelop()->Styles()->GetStyles(0)->SizeLyric());
     },
     u"55"_s},
    {"歌詞 同期", "行 行設定", "value", [](auto& T) { T.SyncPage(); },
     [](auto& T) {
         TypeIntoGridRow(T.SyncFrame()->FFrameLine->FFrameConfig->FPaneConfigRow->ListView(), 0, u"44"_s);
         T.SyncSaveDue();
     },
     [](auto& T) {
         T.LyricTelopPage(&TFrameMusicLyricTelop::tbSync);
         return QString::number(T.FWindow->FrameLyricTelop()->LyricTelop()->Rows()->GetRows(0)->RowHeight());
     },
     u"44"_s},
    {"歌詞 同期", "グループ", "more notes", [](auto& T) { T.SyncPage(); },
     [](auto& T) {
         // Group 1 is the first group of the second line, since あ is group 0; the result matches
         // the line-list case "more notes".
         T.KeyOnSyncGroup(1, Qt::Key_Right, Qt::ControlModifier);
         T.SyncSaveDue();
     },
     [](auto& T) { return T.SyncShown(); }, u"あ t0 r0 s1 0-0.5|いう t0 r0 s2,1 0.5-2"_s},
    {"歌詞 同期", "グループ", "fewer notes", [](auto& T) { T.SyncPage(); },
     [](auto& T) {
         // Group 2, the second group of "いう", drops its note: counts 1 and 0, span 0.5 to 1.
         T.KeyOnSyncGroup(2, Qt::Key_Left, Qt::ControlModifier);
         T.SyncSaveDue();
     },
     [](auto& T) { return T.SyncShown(); }, u"あ t0 r0 s1 0-0.5|いう t0 r0 s1,0 0.5-1"_s},
};

} // namespace

TEST_P(MusicListEditsTest, TheEditIsInTheNextWindow)
{
    const TCase& c = GetParam();
    // Prepare's helpers use ASSERT inside lambdas, so a fatal failure there is caught here and the
    // case stops.
    ASSERT_NO_FATAL_FAILURE(c.Prepare(*this));
    // A snapshot of the data folder taken before the edit.
    const auto before = FilesBelow(GetAppFolderRoot());
    c.Edit(*this);
    QApplication::processEvents();
    // The folder must differ right after the edit, before the window closes, so a save made only
    // on close does not pass.
    EXPECT_TRUE(FilesBelow(GetAppFolderRoot()) != before) << "the edit is saved at once";
    // No error message may have been shown during the edit.
    EXPECT_EQ(FRunner.Messages, QStringList());
    CloseWindow();
    OpenWindow();
    // The edit must be visible in a new window on the same data folder.
    EXPECT_EQ(c.Shown(*this), c.Expected);
}

// ListEditCaseName builds each case's test name from its entry in the table.
INSTANTIATE_TEST_SUITE_P(Table, MusicListEditsTest, testing::ValuesIn(Cases), ListEditCaseName<MusicListEditsTest>);
