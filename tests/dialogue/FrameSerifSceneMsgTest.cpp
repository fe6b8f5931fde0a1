// The scene lines frame with the plug-in flag set and the simulated host:
// sending (the selection, line by line, all), automatic sending, moves,
// key edits saved once, deleting lines with their files, and the drag's
// alias file.
#include "dialogue/FrameSerifSceneMsg.h"
#include "dialogue/SerifSceneList.h"
#include "host/AviUtl2Plugin.h"
#include "support/AliasManagerFixture.h"
#include "support/DragPress.h"
#include "support/SimHost.h"
#include "SerifLinesTestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QTest>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class SerifLinesFrame : public AliasManagerTest
{
protected:
    void SetUp() override
    {
        AliasManagerTest::SetUp();
        GAviUtl2Plugin = true;
        FHost = std::make_unique<TSimHost>();
        EditHandle = FHost->Handle();
        TSerifCharaItem* chara = FCast.AddChara(u"春野"_s);
        chara->FLayerSerif = 4;
        chara->FLayerWave = 5;

        FFolder = Home() + u"/proj/"_s;
        QDir().mkpath(FFolder);
        FScenes.SetFilename(FFolder + u"Scene.ini"_s);
        FScene = FScenes.AddNew();
        FScene->FName = u"01"_s;
        int n = 0;
        for (const QString& words : {u"one"_s, u"two"_s, u"three"_s}) {
            ++n;
            TSerifSceneMsgItem* line = FScene->Msgs()->AddNew();
            line->FChara = u"春野"_s;
            line->FVoice = words;
            line->FWaveLength = 1.0;
            line->FFileNameWave = QStringLiteral("%1.wav").arg(n);
            line->FFileNameText = QStringLiteral("%1.txt").arg(n);
            for (const QString& name : {line->FFileNameWave, line->FFileNameText}) {
                QFile f(FFolder + name);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("x");
            }
        }

        FFrame = FWindow.Put(new TFrameSerifSceneMsg);
        FFrame->OnChange = [this](QObject*) {
            ++FChanges;
            FScenes.SaveToFile(); // as the window does
        };
        FFrame->ShowList(FFolder, FScene->Msgs(), &FCast, &FConfig);
        ASSERT_TRUE(FWindow.Show());
        Lbox()->setFocus();
    }
    void TearDown() override
    {
        delete FFrame;
        EditHandle = nullptr;
        FHost.reset();
        GAviUtl2Plugin = false;
        AliasManagerTest::TearDown();
    }

    TSerifSceneMsgListBoxEditor* Lbox() const { return FFrame->Lbox(); }
    QStringList Words() const
    {
        QStringList out;
        for (const TSerifSceneMsgItem* line : *FScene->Msgs())
            out << line->FVoice;
        return out;
    }
    // The words of every create call, one entry per call ("one|two").
    QStringList SentWords() const
    {
        static const QRegularExpression serif(u"セリフ=([^\r\n]*)"_s);
        QStringList calls;
        for (const QString& call : FHost->Log.filter(u"create_object_from_alias"_s)) {
            QStringList words;
            for (const QRegularExpressionMatch& m : serif.globalMatch(call))
                words << m.captured(1);
            calls << words.join(u'|');
        }
        return calls;
    }

    std::unique_ptr<TSimHost> FHost;
    TSerifCharaList FCast;
    TSerifConfigItem FConfig;
    TSerifSceneList FScenes;
    TSerifSceneItem* FScene = nullptr;
    QString FFolder;
    TLinesWindow FWindow;
    TFrameSerifSceneMsg* FFrame = nullptr;
    int FChanges = 0;
};

} // namespace

TEST_F(SerifLinesFrame, EnterWithOnlyACaretSendsTheLinesOneByOne)
{
    Lbox()->SetCaretIndex(0);
    ASSERT_EQ(Lbox()->SelCount(), 0);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(Lbox(), Qt::Key_Return);
    EXPECT_EQ(SentWords(), (QStringList{u"one"_s, u"two"_s, u"three"_s, u"three"_s}));
    EXPECT_EQ(FChanges, 4);
    EXPECT_EQ(Lbox()->CaretIndex(), 2);
    EXPECT_TRUE(FScene->Msgs()->Msgs(0)->FIsOutput) << "placed lines are marked";
}

TEST_F(SerifLinesFrame, EnterWithASelectionSendsItEachTimeWithoutMovingOn)
{
    ClickListRow(Lbox(), 1);
    ClickListRow(Lbox(), 2, Qt::ControlModifier);
    QTest::keyClick(Lbox(), Qt::Key_Return);
    QTest::keyClick(Lbox(), Qt::Key_Return);
    EXPECT_EQ(SentWords(), (QStringList{u"two|three"_s, u"two|three"_s}));
    // Each send marks the lines placed, saved at once as every send is.
    EXPECT_EQ(FChanges, 2);
    EXPECT_TRUE(FScene->Msgs()->Msgs(1)->FIsOutput);
    EXPECT_TRUE(FScene->Msgs()->Msgs(2)->FIsOutput);
    EXPECT_EQ(Lbox()->CaretIndex(), 2);
}

TEST_F(SerifLinesFrame, SendAllSendsEveryLineAndSaves)
{
    FFrame->tbSendAll->click();
    EXPECT_EQ(SentWords(), (QStringList{u"one|two|three"_s}));
    EXPECT_EQ(FChanges, 1);

    // The popup entry runs the same, and is offered only in the plug-in.
    emit FFrame->MenuPop->aboutToShow();
    EXPECT_TRUE(FFrame->Menu.MenuSendAll->isEnabled());
    FFrame->Menu.MenuSendAll->trigger();
    EXPECT_EQ(SentWords().size(), 2);
    GAviUtl2Plugin = false;
    emit FFrame->MenuPop->aboutToShow();
    EXPECT_FALSE(FFrame->Menu.MenuSendAll->isEnabled());
}

TEST_F(SerifLinesFrame, AddListAppendsCopiesAndSendsThemWhileAutoSendIsOn)
{
    TSerifSceneMsgList source;
    TSerifSceneMsgListEx picked;
    for (const QString& words : {u"four"_s, u"five"_s}) {
        TSerifSceneMsgItem* line = source.AddNew();
        line->FChara = u"春野"_s;
        line->FVoice = words;
        picked.Add(line);
    }
    FFrame->AddList(&picked);
    EXPECT_EQ(Words(), (QStringList{u"one"_s, u"two"_s, u"three"_s, u"four"_s, u"five"_s}));
    EXPECT_NE(FScene->Msgs()->Msgs(3), source.Msgs(0)) << "the scene keeps copies";
    EXPECT_EQ(Lbox()->Count(), 5);
    EXPECT_TRUE(SentWords().isEmpty());

    FFrame->SetAutoSend(true);
    FFrame->AddList(&picked);
    EXPECT_EQ(SentWords(), (QStringList{u"four|five"_s}));
    EXPECT_TRUE(FScene->Msgs()->Msgs(5)->FIsOutput);
    EXPECT_FALSE(source.Msgs(0)->FIsOutput);
    EXPECT_EQ(FChanges, 0) << "the window saves after adding";
}

TEST_F(SerifLinesFrame, MovesAtTheEdgesDoNothing)
{
    Lbox()->SetCaretIndex(0);
    QTest::keyClick(Lbox(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Words(), (QStringList{u"one"_s, u"two"_s, u"three"_s}));
    EXPECT_EQ(FChanges, 0);

    QTest::keyClick(Lbox(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Words(), (QStringList{u"two"_s, u"one"_s, u"three"_s}));
    EXPECT_EQ(Lbox()->ItemText(1), u"one"_s);
    EXPECT_EQ(Lbox()->CaretIndex(), 1);
    EXPECT_EQ(FChanges, 1);
    FFrame->tbDown->click();
    EXPECT_EQ(Words(), (QStringList{u"two"_s, u"three"_s, u"one"_s}));
    FFrame->tbDown->click();
    EXPECT_EQ(Words(), (QStringList{u"two"_s, u"three"_s, u"one"_s}));
    EXPECT_EQ(FChanges, 2);
    FFrame->tbUp->click();
    EXPECT_EQ(Words(), (QStringList{u"two"_s, u"one"_s, u"three"_s}));
}

TEST_F(SerifLinesFrame, ABurstOfKeyEditsSavesOnceAfterTheTimer)
{
    ClickListRow(Lbox(), 0);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(Lbox(), Qt::Key_Exclam);
    QTest::keyClick(Lbox(), Qt::Key_Left);
    EXPECT_EQ(FScene->Msgs()->Msgs(0)->FVoice, u"one\r\n！"_s);
    EXPECT_EQ(FChanges, 0);
    // The quiet time is fired here rather than waited for.
    ASSERT_TRUE(FFrame->TimerKeySave->isActive());
    QMetaObject::invokeMethod(FFrame->TimerKeySave, "timeout");
    EXPECT_EQ(FChanges, 1);
    EXPECT_FALSE(FFrame->TimerKeySave->isActive());
}

TEST_F(SerifLinesFrame, DeleteRemovesTheSelectedLinesFilesAndSavesTheScene)
{
    ClickListRow(Lbox(), 0);
    ClickListRow(Lbox(), 2, Qt::ControlModifier);
    QTest::keyClick(Lbox(), Qt::Key_Delete);
    EXPECT_EQ(Words(), (QStringList{u"two"_s}));
    EXPECT_EQ(Lbox()->Count(), 1);
    for (const char* name : {"1.wav", "1.txt", "3.wav", "3.txt"})
        EXPECT_FALSE(QFile::exists(FFolder + QString::fromLatin1(name))) << name;
    EXPECT_TRUE(QFile::exists(FFolder + u"2.wav"_s));
    EXPECT_EQ(FChanges, 1);
    const QByteArray saved = ReadFile(FFolder + u"Scene.ini"_s);
    EXPECT_TRUE(saved.contains("Voice=two"));
    EXPECT_FALSE(saved.contains("Voice=one"));
    EXPECT_FALSE(saved.contains("Voice=three"));
}

TEST_F(SerifLinesFrame, CtrlASelectsAllThroughTheKeyTable)
{
    ClickListRow(Lbox(), 1);
    QTest::keyClick(Lbox(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Lbox()->SelCount(), 3);
}

// The drag asks for its file while the button goes down: a press on a line
// that is not selected drags that line, not the one selected before.
TEST_F(SerifLinesFrame, APressOnAnotherLineDragsThatLine)
{
    ClickListRow(Lbox(), 0);
    ASSERT_TRUE(Lbox()->Selected(0));
    QStringList offered;
    RecordDragOffers(FFrame->Drag(), offered);
    PressViewRow(Lbox(), 2);
    ASSERT_EQ(offered.size(), 1);
    const QString text = QString::fromUtf8(ReadFile(offered[0]));
    EXPECT_TRUE(text.contains(u"セリフ=three"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"セリフ=one"_s));
    EXPECT_EQ(Lbox()->SelCount(), 1);
    EXPECT_TRUE(Lbox()->Selected(2));
}

TEST_F(SerifLinesFrame, ADragWithOnlyACaretLineOffersAnAliasFileOfThatLine)
{
    Lbox()->SetCaretIndex(1);
    ASSERT_EQ(Lbox()->SelCount(), 0);
    QStringList files;
    FFrame->Drag()->OnDragRequest(FFrame->Drag(), files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].endsWith(u"/Temp/Temp.object"_s)) << files[0].toStdString();
    const QString text = QString::fromUtf8(ReadFile(files[0]));
    EXPECT_TRUE(text.contains(u"セリフ=two"_s));
    EXPECT_FALSE(text.contains(u"セリフ=one"_s));
    EXPECT_TRUE(SentWords().isEmpty()) << "nothing placed";
    EXPECT_FALSE(FScene->Msgs()->Msgs(1)->FIsOutput);
}

// "コピー" (and Ctrl+C) puts the chosen lines on the clipboard, one
// "speaker＞words" line each, the breaks inside the words left out; with no
// selection the caret line is copied.
TEST_F(SerifLinesFrame, CopyPutsSpeakerAndWordsOnTheClipboard)
{
    FScene->Msgs()->Msgs(2)->FVoice = u"thr\r\nee"_s;
    FScene->Msgs()->Msgs(2)->FChara = u"夏川"_s;
    ClickListRow(Lbox(), 0);
    ClickListRow(Lbox(), 2, Qt::ControlModifier);
    FFrame->Menu.MenuCopy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"春野＞one\r\n夏川＞three\r\n"_s);

    Lbox()->clearSelection();
    Lbox()->SetCaretIndex(1);
    QTest::keyClick(Lbox(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"春野＞two\r\n"_s);
    EXPECT_EQ(FChanges, 0);
}

// The menu offers only what can act on the lines as they are: with no line
// chosen nothing to copy or delete, no move past either end, nothing to
// send in an empty scene. Delete and Ctrl+C, the keys of two of its
// entries, still act on the lines chosen after the menu closed.
TEST_F(SerifLinesFrame, TheMenuGreysWhatCanDoNothing)
{
    TSerifSceneMsgList empty;
    const struct
    {
        const char* Name;
        std::function<void()> Choose;
        // コピー, 削除, 全て選択, 上へ, 下へ, 全て送る
        QList<bool> Enabled;
    } cases[] = {
        {"no line chosen", [&] { Lbox()->SetCaretIndex(-1); }, {false, false, true, false, false, true}},
        {"the caret alone on the first line",
         [&] {
             Lbox()->clearSelection();
             Lbox()->SetCaretIndex(0);
         },
         {true, false, true, false, true, true}},
        {"the last line clicked", [&] { ClickListRow(Lbox(), 2); }, {true, true, true, true, false, true}},
        {"an empty scene", [&] { FFrame->ShowList(FFolder, &empty, &FCast, &FConfig); },
         {false, false, false, false, false, false}},
    };
    const TSerifMsgMenu& m = FFrame->Menu;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Choose();
        emit FFrame->MenuPop->aboutToShow();
        EXPECT_EQ((QList<bool>{m.MenuCopy->isEnabled(), m.MenuDel->isEnabled(), m.MenuSelectAll->isEnabled(),
                               m.MenuVoiceUp->isEnabled(), m.MenuVoiceDown->isEnabled(), m.MenuSendAll->isEnabled()}),
                  c.Enabled);
        EXPECT_FALSE(m.MenuSeenMove->isEnabled());
        EXPECT_FALSE(m.MenuCharaAdd->isEnabled());
        emit FFrame->MenuPop->aboutToHide();
    }

    FFrame->ShowList(FFolder, FScene->Msgs(), &FCast, &FConfig);
    Lbox()->SetCaretIndex(-1);
    emit FFrame->MenuPop->aboutToShow();
    ASSERT_FALSE(m.MenuDel->isEnabled());
    emit FFrame->MenuPop->aboutToHide();
    ClickListRow(Lbox(), 1);
    QTest::keyClick(Lbox(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"春野＞two\r\n"_s);
    QTest::keyClick(Lbox(), Qt::Key_Delete);
    EXPECT_EQ(Words(), (QStringList{u"one"_s, u"three"_s}));
}

// "全て選択" selects every line, as Ctrl+A does.
TEST_F(SerifLinesFrame, SelectAllEntrySelectsEveryLine)
{
    ClickListRow(Lbox(), 1);
    FFrame->Menu.MenuSelectAll->trigger();
    EXPECT_EQ(Lbox()->SelCount(), 3);
}

// "別のシーンへ移動" offers the project's other scenes; choosing one moves the
// chosen lines there, in order, and saves both scenes at once.
TEST_F(SerifLinesFrame, MoveToAnotherSceneOffersTheOtherScenesAndSavesBoth)
{
    TSerifSceneItem* second = FScenes.AddNew();
    second->FName = u"02"_s;
    second->Msgs()->AddNew()->FVoice = u"zero"_s;
    TSerifSceneItem* third = FScenes.AddNew();
    third->FName = u"03"_s;

    // Without the project's scenes, or with nothing chosen, nothing is offered.
    ClickListRow(Lbox(), 0);
    emit FFrame->MenuPop->aboutToShow();
    EXPECT_FALSE(FFrame->Menu.MenuSeenMove->isEnabled());
    FFrame->SetScenes(&FScenes);
    emit FFrame->MenuPop->aboutToShow();
    ASSERT_TRUE(FFrame->Menu.MenuSeenMove->isEnabled());
    QStringList offered;
    for (int i = 0; i < FFrame->Menu.MenuSeenMoveTo->Count(); ++i)
        offered << FFrame->Menu.MenuSeenMoveTo->Items(i)->text();
    EXPECT_EQ(offered, (QStringList{u"02"_s, u"03"_s}));

    ClickListRow(Lbox(), 2, Qt::ControlModifier);
    FFrame->Menu.MenuSeenMoveTo->Items(0)->trigger();
    EXPECT_EQ(Words(), (QStringList{u"two"_s}));
    EXPECT_EQ(Lbox()->Count(), 1);
    QStringList moved;
    for (const TSerifSceneMsgItem* line : *second->Msgs())
        moved << line->FVoice;
    EXPECT_EQ(moved, (QStringList{u"zero"_s, u"one"_s, u"three"_s}));
    EXPECT_EQ(FChanges, 1);
    // One write holds both scenes; the moved lines keep their files.
    TSerifSceneList saved;
    saved.SetFilename(FFolder + u"Scene.ini"_s);
    saved.LoadFromFile();
    ASSERT_EQ(saved.Count(), 3);
    EXPECT_EQ(saved.Scenes(0)->Msgs()->Count(), 1);
    EXPECT_EQ(saved.Scenes(1)->Msgs()->Count(), 3);
    EXPECT_TRUE(QFile::exists(FFolder + u"1.wav"_s));

    // With no selection the caret line moves; the own scene is refused.
    Lbox()->clearSelection();
    Lbox()->SetCaretIndex(0);
    FFrame->MoveToScene(FScene);
    EXPECT_EQ(Words(), (QStringList{u"two"_s}));
    FFrame->MoveToScene(third);
    EXPECT_EQ(Words(), QStringList());
    EXPECT_EQ(third->Msgs()->Count(), 1);
    EXPECT_EQ(FChanges, 2);
}

// "新規配役を作成" (Ctrl+D) adds a cast entry named after the caret line's
// speaker, once.
TEST_F(SerifLinesFrame, NewCastEntryTakesTheCaretLinesSpeaker)
{
    FScene->Msgs()->Msgs(1)->FChara = u"夏川"_s;
    int castChanges = 0;
    FFrame->OnCharaChange = [&](QObject*) { ++castChanges; };
    EXPECT_TRUE(FFrame->Menu.MenuCharaAdd->isEnabled());
    Lbox()->SetCaretIndex(1);
    FFrame->Menu.MenuCharaAdd->trigger();
    ASSERT_EQ(FCast.Count(), 2);
    EXPECT_EQ(FCast.Charas(1)->FName, u"夏川"_s);
    EXPECT_EQ(FCast.Charas(1)->FKeyword, u"夏川"_s);
    EXPECT_EQ(castChanges, 1);
    // A speaker with an entry gets no second one, and the menu offers none.
    emit FFrame->MenuPop->aboutToShow();
    EXPECT_FALSE(FFrame->Menu.MenuCharaAdd->isEnabled());
    QTest::keyClick(Lbox(), Qt::Key_D, Qt::ControlModifier);
    Lbox()->SetCaretIndex(0);
    FFrame->CharaAdd();
    EXPECT_EQ(FCast.Count(), 2);
    EXPECT_EQ(castChanges, 1);
    // Ctrl+D acts on the caret line of the moment, whatever the menu showed
    // when it last opened.
    FScene->Msgs()->Msgs(2)->FChara = u"秋山"_s;
    Lbox()->SetCaretIndex(2);
    QTest::keyClick(Lbox(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(FCast.Count(), 3);
    EXPECT_EQ(FCast.Charas(2)->FName, u"秋山"_s);
    emit FFrame->MenuPop->aboutToShow();
    EXPECT_FALSE(FFrame->Menu.MenuCharaAdd->isEnabled());
}

// A copied scene names the same files: deleting the lines of one keeps the
// files the other still names.
TEST_F(SerifLinesFrame, DeleteKeepsFilesThatAnotherSceneStillNames)
{
    TSerifSceneItem* copy = FScenes.AddNew();
    copy->Msgs()->AddNew()->Assign(FScene->Msgs()->Msgs(0));
    FFrame->SetScenes(&FScenes);
    ClickListRow(Lbox(), 0);
    ClickListRow(Lbox(), 1, Qt::ControlModifier);
    QTest::keyClick(Lbox(), Qt::Key_Delete);
    EXPECT_EQ(Words(), (QStringList{u"three"_s}));
    EXPECT_TRUE(QFile::exists(FFolder + u"1.wav"_s));
    EXPECT_TRUE(QFile::exists(FFolder + u"1.txt"_s));
    EXPECT_FALSE(QFile::exists(FFolder + u"2.wav"_s));
    EXPECT_FALSE(QFile::exists(FFolder + u"2.txt"_s));
}
