// The character window when its saves fail, as a user meets it: a data
// folder that cannot be written, a data folder whose disk went away, and a
// list lock another program keeps. What was to be saved stays owed and is
// written by the next switch, close or the tool's end; each failure is told
// once, in Japanese, and the status line marks what is owed.
#include "CharaWindowFixture.h"
#include "CharaWindowInput.h"
#include "character/CharaFaceList.h"
#include "character/CharaPSDList.h"
#include "character/FrameCharaPSDEdit.h"
#include "character/FrameCharaPSDLipTalk.h"
#include "character/FramePSDElementList.h"
#include "character/PSDElementList.h"
#include "controls/FileProblemNotice.h"
#include "controls/OwedSaves.h"
#include "support/OwedSaveRetries.h"
#include "support/CloseWhileLocked.h"
#include "support/InjectedWriteFailure.h"
#include "support/LockHolder.h"
#include "support/ModalAnswer.h"
#include "support/TestDialogRunner.h"
#include "support/TwoPrograms.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cerrno>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QList<TLayerNode> Picture = {L(u"+ribbon"_s, false), G(u"eyes"_s, {L(u"*open"_s), L(u"*shut"_s, false)}),
                                   L(u"body"_s)};

const QString Denied = u"書き込む権限がありません"_s;

class CharaWindowOwedSavesTest : public CharaWindowTest
{
protected:
    static QString Line(const QString& File, const QString& Reason)
    {
        return u"保存できませんでした: "_s + File + u"（"_s + Reason + u"）"_s;
    }
    static QString Message(const QString& File, const QString& Reason)
    {
        return u"保存できませんでした。\n"_s + File + u"\n"_s + Reason;
    }
    static int SavedCostumes(const QString& File)
    {
        TCharaPSDList saved;
        saved.SetFileName(File);
        saved.LoadFromFile();
        return saved.Count();
    }
    static int SavedFaces(const QString& File)
    {
        TCharaFaceList saved;
        saved.SetFilename(File);
        saved.LoadFromFile();
        return saved.Count();
    }
    static QStringList SavedCharas()
    {
        TCharaList saved;
        saved.SetFilename(GetAppFilePath(u"PSD"_s, u"PSDList.Ini"_s));
        saved.LoadFromFile();
        QStringList files;
        for (const TCharaItem* c : saved)
            files << c->FileName();
        return files;
    }
    // 追加 on the costume page and on the face page.
    static void AddCostumeAndFace(TFormChara* W)
    {
        W->ToolButton1->click();
        QTest::mouseClick(W->FramePSD()->tsAdd, Qt::LeftButton);
        QApplication::processEvents();
        W->ToolButton2->click();
        QTest::mouseClick(W->FrameFace()->tsAdd, Qt::LeftButton);
        QApplication::processEvents();
        W->ToolButton1->click();
    }
};

// A costume and a face added while the data folder cannot be
// written are kept when the user chooses another character and comes back,
// whether the folder can be written again before the switch or only later;
// the two failures are one message, and the status line marks them while
// they are owed.
TEST_F(CharaWindowOwedSavesTest, CostumesAndFacesAddedWhileReadOnlySurviveAnotherCharacter)
{
    const QString a = WritePicture(Picture, u"a.psd"_s);
    const QString b = WritePicture(Picture, u"b.psd"_s);
    ListCharas({a, b});
    const QString costumes = GetAppFilePath(u"Chara"_s, u"a.Ini"_s);
    const QString faces = GetAppFilePath(u"Face"_s, u"a.Ini"_s);
    for (const bool writableBeforeTheSwitch : {true, false}) {
        SCOPED_TRACE(writableBeforeTheSwitch ? "writable again before the switch" : "still read-only at the switch");
        QFile::remove(costumes);
        QFile::remove(faces);
        TFormChara* w = Open<TFormChara>();
        TTestDialogRunner runner;
        {
            const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
            AddCostumeAndFace(w);
            ASSERT_EQ(w->CharaPSDs()->Count(), 2);
            ASSERT_EQ(w->Faces()->Count(), 2);
            EXPECT_EQ(runner.Messages, QStringList{Message(costumes, Denied)});
            EXPECT_EQ(Status(w->FrameList()), Line(faces, Denied) + u"（ほか1件）"_s);
            if (!writableBeforeTheSwitch) {
                ClickChara(w->FrameList(), 1);
                ASSERT_EQ(w->PsdImage()->FileName(), b);
                ClickChara(w->FrameList(), 0);
                EXPECT_EQ(w->CharaPSDs()->Count(), 2) << "the costume is shown again while it is owed";
                EXPECT_EQ(w->Faces()->Count(), 2);
                ClickChara(w->FrameList(), 1);
                EXPECT_FALSE(Status(w->FrameList()).isEmpty()) << "still owed";
            }
        }
        ClickChara(w->FrameList(), 1); // the folder can be written again
        ClickChara(w->FrameList(), 0);
        EXPECT_EQ(w->CharaPSDs()->Count(), 2);
        EXPECT_EQ(w->FramePSD()->FListView->Items()->Count(), 2);
        EXPECT_EQ(w->Faces()->Count(), 2);
        EXPECT_EQ(SavedCostumes(costumes), 2);
        EXPECT_EQ(SavedFaces(faces), 2);
        EXPECT_EQ(Status(w->FrameList()), QString());
        QApplication::processEvents();
        EXPECT_EQ(runner.Messages.size(), 1);
        Close(w);
        EXPECT_EQ(runner.Messages.size(), 1) << "a close with nothing owed says nothing";
    }
}

// An element move owed while the data folder cannot be written (the
// character left, or not); then another program renames an element in the
// same element file. Coming back to the character, closing the window, or
// the page's next move once the folder can be written writes nothing over
// that file: the window's elements are kept beside it as
// "a.Ini.not-saved-<date-time>", and one message names the character, the
// file and that copy in the same folder. When nobody else wrote the file,
// the move is written there as before.
TEST_F(CharaWindowOwedSavesTest, AnOwedElementMoveNeverWritesOverAnotherProgramsElementFile)
{
    const QList<TLayerNode> twoElements = {G(u"eyes"_s, {L(u"*open"_s), L(u"*shut"_s, false)}),
                                           G(u"mouth"_s, {L(u"*a"_s), L(u"*n"_s, false)}), L(u"body"_s)};
    const QString a = WritePicture(twoElements, u"a.psd"_s);
    const QString b = WritePicture(twoElements, u"b.psd"_s);
    {
        TCharaPSDList costumes;
        costumes.SetFileName(GetAppFilePath(u"Chara"_s, u"a.Ini"_s));
        costumes.AddNew()->SetName(u"普段着"_s);
        costumes.SaveToFile();
    }
    ListCharas({a, b});
    const QString file = GetAppFilePath(u"Element"_s, u"a.Ini"_s);
    const QString folder = QFileInfo(file).absolutePath();
    const auto keptCopies = [&] {
        return QDir(folder).entryList({u"a.Ini.not-saved-*"_s}, QDir::Files | QDir::Hidden);
    };
    const auto names = [](const QByteArray& Bytes) {
        QStringList out;
        for (const QString& line : QString::fromUtf8(Bytes).split(u"\r\n"_s))
            if (line.startsWith(u"Name="_s) && !line.startsWith(u"Name=*"_s)) // elements, not their parts
                out << line.mid(5);
        return out;
    };
    enum class TThen { BackToTheCharacter, WindowClosed, AnotherMove };
    struct Case
    {
        const char* Name;
        bool OtherWrites;
        TThen Then;
    };
    const Case cases[] = {
        {"another program wrote, back to the character", true, TThen::BackToTheCharacter},
        {"nobody else wrote, back to the character", false, TThen::BackToTheCharacter},
        {"another program wrote, window closed", true, TThen::WindowClosed},
        {"another program wrote, the page's next move", true, TThen::AnotherMove},
        {"nobody else wrote, the page's next move", false, TThen::AnotherMove},
    };
    TTestDialogRunner runner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(file);
        for (const QString& kept : keptCopies())
            QFile::remove(folder + u'/' + kept);
        TFormChara* w = Open<TFormChara>();
        ASSERT_EQ(w->PsdImage()->FileName(), a);
        const QByteArray before = ReadFile(file);
        ASSERT_EQ(names(before), QStringList({u"eyes"_s, u"mouth"_s}));
        // The costume editor's lip-talk page, where the elements are listed.
        TFrameListViewCharaPSD* costumes = w->FramePSD();
        costumes->FListView->SetItemIndex(0);
        costumes->ListClick();
        costumes->ViewChange(true);
        QApplication::processEvents();
        TFrameCharaPSDEdit* editor = costumes->FFrameEdit;
        QTest::mouseClick(editor->ToolBar1->Buttons(1), Qt::LeftButton);
        TFramePSDElementList* elements = editor->FFrameLipTalk->FFrameElement;
        ASSERT_TRUE(elements->isVisible());
        auto* rows = elements->FListBox;
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->ItemRect(0).center());
        QApplication::processEvents();
        const qsizetype told = runner.Messages.size();
        {
            const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
            QTest::keyClick(rows, Qt::Key_Down, Qt::ControlModifier);
            QApplication::processEvents();
            ASSERT_EQ(w->Elements()->Items(0)->Name(), u"mouth"_s);
            ASSERT_EQ(runner.Messages.size(), told + 1);
            ASSERT_TRUE(IsSaveOwed(file));
            if (c.Then != TThen::AnotherMove) {
                ClickChara(w->FrameList(), 1);
                ASSERT_EQ(w->PsdImage()->FileName(), b);
            }
            ASSERT_EQ(ReadFile(file), before);
        }
        // The other program renames the eyes.
        QByteArray others = before;
        others.replace("Caption=eyes", "Caption=ほかのプログラムの目");
        ASSERT_NE(others, before);
        if (c.OtherWrites) {
            ASSERT_EQ(test_support::OtherProgramWrites(file, others), 0);
        }
        // The page's next move takes the eyes up again.
        const QStringList moved = c.Then == TThen::AnotherMove ? QStringList({u"eyes"_s, u"mouth"_s})
                                                                : QStringList({u"mouth"_s, u"eyes"_s});
        if (c.Then == TThen::BackToTheCharacter)
            ClickChara(w->FrameList(), 0);
        else if (c.Then == TThen::AnotherMove)
            QTest::keyClick(rows, Qt::Key_Up, Qt::ControlModifier);
        else
            Close(w);
        QApplication::processEvents();
        EXPECT_FALSE(IsSaveOwed(file));
        if (!c.OtherWrites) {
            EXPECT_EQ(names(ReadFile(file)), moved) << "the move is written";
            EXPECT_TRUE(keptCopies().isEmpty());
            EXPECT_EQ(runner.Messages.size(), told + 1);
        } else {
            EXPECT_EQ(ReadFile(file), others) << "the other program's file stays";
            const QStringList kept = keptCopies();
            ASSERT_EQ(kept.size(), 1);
            EXPECT_EQ(names(ReadFile(folder + u'/' + kept[0])), moved) << "the window's move is kept beside it";
            ASSERT_EQ(runner.Messages.size(), told + 2) << runner.Messages.join(u"\n---\n"_s).toStdString();
            const QString& message = runner.Messages.last();
            EXPECT_TRUE(message.startsWith(u"キャラクター「a」の「a.Ini」は、ほかのプログラムが変更していたため、上書きしませんでした。"_s))
                << message.toStdString();
            EXPECT_TRUE(message.contains(u"同じフォルダに「"_s + kept[0] + u"」"_s)) << message.toStdString();
            EXPECT_TRUE(message.contains(QDir::toNativeSeparators(folder))) << message.toStdString();
        }
        if (c.Then != TThen::WindowClosed)
            Close(w);
    }
}

// The element rows of the character window's costume editor (its lip-talk
// page), as a user reaches them from the costume list.
TListBoxRTTIEditColor<TPSDElementItem>* ElementRows(TFormChara* W)
{
    TFrameListViewCharaPSD* costumes = W->FramePSD();
    W->ToolButton1->click();
    costumes->FListView->SetItemIndex(0);
    costumes->ListClick();
    costumes->ViewChange(true);
    QApplication::processEvents();
    TFrameCharaPSDEdit* editor = costumes->FFrameEdit;
    QTest::mouseClick(editor->ToolBar1->Buttons(1), Qt::LeftButton);
    TFramePSDElementList* elements = editor->FFrameLipTalk->FFrameElement;
    EXPECT_TRUE(elements->isVisible());
    return elements->FListBox;
}

// Row Row of the element rows moved one up or down, as Ctrl+Up/Down does it.
void MoveElement(TListBoxRTTIEditColor<TPSDElementItem>* Rows, int Row, Qt::Key Key)
{
    QTest::mouseClick(Rows->viewport(), Qt::LeftButton, {}, Rows->ItemRect(Row).center());
    QTest::keyClick(Rows, Key, Qt::ControlModifier);
    QApplication::processEvents();
}

// The element names an element file holds, in order.
QStringList ElementNames(const QByteArray& Bytes)
{
    QStringList out;
    for (const QString& line : QString::fromUtf8(Bytes).split(u"\r\n"_s))
        if (line.startsWith(u"Name="_s) && !line.startsWith(u"Name=*"_s)) // elements, not their parts
            out << line.mid(5);
    return out;
}

class TwoWindowsOwingOneElementFileTest : public CharaWindowOwedSavesTest
{
protected:
    // Every order of the two windows' close, switch and save; SameMove: the
    // same move in both windows, else two different ones.
    void EveryOrder(bool SameMove);
};

void TwoWindowsOwingOneElementFileTest::EveryOrder(bool SameMove)
{
    const QList<TLayerNode> threeElements = {G(u"eyes"_s, {L(u"*open"_s), L(u"*shut"_s, false)}),
                                             G(u"mouth"_s, {L(u"*a"_s), L(u"*n"_s, false)}),
                                             G(u"brows"_s, {L(u"*up"_s), L(u"*down"_s, false)}), L(u"body"_s)};
    const QString a = WritePicture(threeElements, u"a.psd"_s);
    const QString b = WritePicture(threeElements, u"b.psd"_s);
    ListCharas({a, b});
    const QString file = GetAppFilePath(u"Element"_s, u"a.Ini"_s);
    const QString folder = QFileInfo(file).absolutePath();
    const auto keptCopies = [&] { return QDir(folder).entryList({u"a.Ini.not-saved-*"_s}, QDir::Files | QDir::Hidden); };
    enum class TAct { Close, Switch, Save };
    const char* const actNames[] = {"closes", "shows another character", "adds a face"};
    const QStringList asRead = {u"eyes"_s, u"mouth"_s, u"brows"_s};
    const QStringList earlierMove = {u"mouth"_s, u"eyes"_s, u"brows"_s};
    const QStringList otherMove = {u"eyes"_s, u"brows"_s, u"mouth"_s};
    for (const bool newerFirst : {true, false}) {
        for (const TAct first : {TAct::Close, TAct::Switch, TAct::Save}) {
            for (const TAct then : {TAct::Close, TAct::Switch, TAct::Save}) {
                SCOPED_TRACE(std::string(SameMove ? "the same move, " : "two moves, ")
                             + (newerFirst ? "the character window " : "the face window ") + actNames[int(first)]
                             + ", then the other " + actNames[int(then)]);
                {
                    TCharaPSDList costumes;
                    costumes.SetFileName(GetAppFilePath(u"Chara"_s, u"a.Ini"_s));
                    QFile::remove(costumes.FileName());
                    costumes.AddNew()->SetName(u"普段着"_s);
                    costumes.SaveToFile();
                }
                QFile::remove(file);
                QFile::remove(GetAppFilePath(u"Face"_s, u"a.Ini"_s));
                for (const QString& kept : keptCopies())
                    QFile::remove(folder + u'/' + kept);
                TTestDialogRunner runner;
                TFormChara* chara = Open<TFormChara>();
                ASSERT_EQ(ElementNames(ReadFile(file)), asRead);
                const QByteArray before = ReadFile(file);
                TFormCharaFace* face = nullptr;
                {
                    const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
                    MoveElement(ElementRows(chara), 0, Qt::Key_Down);
                    ASSERT_TRUE(IsSaveOwed(file));
                    ClickChara(chara->FrameList(), 1);
                    face = Open<TFormCharaFace>();
                    ASSERT_EQ(face->PsdImage()->FileName(), a);
                    ASSERT_EQ(face->Elements()->Items(0)->Name(), u"mouth"_s) << "the face window took the change over";
                    ClickChara(chara->FrameList(), 0);
                    ASSERT_EQ(chara->Elements()->Items(0)->Name(), u"eyes"_s) << "the file as it stands";
                    if (SameMove)
                        MoveElement(ElementRows(chara), 0, Qt::Key_Down);
                    else
                        MoveElement(ElementRows(chara), 2, Qt::Key_Up);
                    ASSERT_EQ(ReadFile(file), before);
                }
                QApplication::processEvents();
                const qsizetype told = runner.Messages.size();
                const auto act = [&](TAct Act, TFormCharaBase* W) {
                    switch (Act) {
                    case TAct::Close:
                        Close(W);
                        break;
                    case TAct::Switch:
                        ClickChara(W->FrameList(), 1);
                        break;
                    case TAct::Save:
                        if (auto* c = qobject_cast<TFormChara*>(W))
                            c->ToolButton2->click();
                        QTest::mouseClick(W->FrameFace()->tsAdd, Qt::LeftButton);
                        break;
                    }
                    QApplication::processEvents();
                };
                if (newerFirst) {
                    act(first, chara);
                    act(then, face);
                } else {
                    act(first, face);
                    act(then, chara);
                }
                for (const QPointer<TToolForm>& w : std::as_const(FWindows))
                    if (w)
                        Close(w);
                QApplication::processEvents();
                const QStringList newer = SameMove ? earlierMove : otherMove;
                EXPECT_EQ(ElementNames(ReadFile(file)), newer);
                EXPECT_TRUE(OwedSaveFiles().isEmpty());
                const bool keptBeside = !SameMove && newerFirst && first != TAct::Save;
                const QStringList kept = keptCopies();
                EXPECT_EQ(kept.size(), keptBeside ? 1 : 0) << qPrintable(kept.join(u"|"_s));
                const QStringList said = runner.Messages.mid(told);
                EXPECT_EQ(said.size(), keptBeside ? 1 : 0) << said.join(u"\n---\n"_s).toStdString();
                for (const QString& kept : keptCopies())
                    if (!keptBeside)
                        QFile::remove(folder + u'/' + kept);
                if (keptBeside && kept.size() == 1 && said.size() == 1) {
                    EXPECT_EQ(ElementNames(ReadFile(folder + u'/' + kept[0])), earlierMove);
                    EXPECT_TRUE(said[0].contains(u"キャラクター「a」の「a.Ini」には、このプログラムで後からした変更を保存してあるため、"_s))
                        << said[0].toStdString();
                    EXPECT_TRUE(said[0].contains(u"同じフォルダに「"_s + kept[0] + u"」"_s)) << said[0].toStdString();
                }
                FWindows.clear();
                // What a restart shows.
                TFormChara* again = Open<TFormChara>();
                QStringList shown;
                for (const TPSDElementItem* element : *again->Elements())
                    shown << element->Name();
                EXPECT_EQ(shown, newer);
                Close(again);
                FWindows.clear();
            }
        }
    }
}

// The character window and the face window of one program both owe a
// change to one element file: the folder read-only, an element moved in the
// character window, which then shows another character, so that the face
// window opening on the first takes that change over (the earlier change);
// back on it, the character window moves an element of the file as it
// stands (the newer change). Then the folder can be written, and each
// window closes, shows another character or makes a save that works (a
// face added), either window first. In every order the element file ends
// with the newer change, also after the windows are gone; the earlier one
// never goes over it. Two different moves: where the newer was written
// first, the earlier is kept beside the file, told once over the face
// window; in their own order the newer simply follows. The same move in
// both: nothing kept, nothing said.
TEST_F(TwoWindowsOwingOneElementFileTest, TwoMovesEndWithTheNewerInEveryOrder)
{
    EveryOrder(false);
}

TEST_F(TwoWindowsOwingOneElementFileTest, TheSameMoveInBothEndsWithItInEveryOrderWithoutAWord)
{
    EveryOrder(true);
}

// What still cannot be written when the window closes is named in
// one message; it is written when the tool ends once it can be, or shows
// again in a window opened meanwhile, which writes it when it can.
TEST_F(CharaWindowOwedSavesTest, AChangeOwedAtTheCloseIsNamedOnceAndWrittenLater)
{
    const QString a = WritePicture(Picture, u"a.psd"_s);
    ListCharas({a});
    const QString costumes = GetAppFilePath(u"Chara"_s, u"a.Ini"_s);
    // The elements the first opening takes from the picture are owed too.
    const QString elements = GetAppFilePath(u"Element"_s, u"a.Ini"_s);
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "a window opened again" : "the tool ends");
        QFile::remove(costumes);
        QFile::remove(elements);
        TTestDialogRunner runner;
        {
            const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
            TFormChara* w = Open<TFormChara>();
            QTest::mouseClick(w->FramePSD()->tsAdd, Qt::LeftButton);
            QApplication::processEvents();
            Close(w);
            EXPECT_EQ(runner.Messages,
                      (QStringList{Message(elements, Denied),
                                   u"保存できませんでした。\n"_s + elements + u"\n"_s + costumes + u"\n"_s + Denied
                                       + u"\n閉じたウィンドウの変更は保存されていません。"_s}));
            EXPECT_FALSE(QFile::exists(costumes));
            if (reopened) {
                TFormChara* again = Open<TFormChara>();
                EXPECT_EQ(again->CharaPSDs()->Count(), 2) << "the owed costume comes back";
                EXPECT_EQ(Status(again->FrameList()), Line(costumes, Denied) + u"（ほか1件）"_s);
            }
        }
        if (reopened)
            Close(FWindows.last());
        else
            FinishOwedSaves();
        EXPECT_EQ(SavedCostumes(costumes), 2);
        EXPECT_TRUE(QFile::exists(elements));
        EXPECT_TRUE(OwedSaveFiles().isEmpty());
        QApplication::processEvents();
        EXPECT_EQ(runner.Messages.size(), 2);
    }
}

// A character deleted with its files while a change to them is owed: the
// change goes with it, and no later save makes its files again.
TEST_F(CharaWindowOwedSavesTest, ADeletedCharactersOwedChangeGoesWithIt)
{
    const QString a = WritePicture(Picture, u"a.psd"_s);
    const QString b = WritePicture(Picture, u"b.psd"_s);
    ListCharas({a, b});
    const QString costumes = GetAppFilePath(u"Chara"_s, u"a.Ini"_s);
    TFormChara* w = Open<TFormChara>();
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
        QTest::mouseClick(w->FramePSD()->tsAdd, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(IsSaveOwed(costumes));
        TCharaPSDListView* list = w->FrameList()->FListView;
        list->SelectClear();
        list->Items()->Item(0)->SetSelected(true);
        TModalAnswer ok(Qt::Key_Return);
        w->FrameList()->DeleteSelected();
        ASSERT_EQ(ok.Shown(), 1);
        ASSERT_EQ(w->PsdImage()->FileName(), b);
    }
    EXPECT_FALSE(IsSaveOwed(costumes));
    Close(w);
    EXPECT_FALSE(QFile::exists(costumes));
    EXPECT_EQ(SavedCharas(), QStringList{b});
}

// A PSD file dropped while the data folder cannot be written: the
// character list's failure (and that of the elements the character's first
// opening takes from its picture) is on the status line, whole and in
// Japanese, the thumbnail cache that cannot be written says nothing, no box
// comes. A close names the list once, the character is still there in the
// window opened next, and the next save once the folder can be written
// keeps it.
TEST_F(CharaWindowOwedSavesTest, ADroppedCharacterThatCannotBeSavedIsShownAndKept)
{
    const QString a = WritePicture(Picture, u"a.psd"_s);
    const QString list = GetAppFilePath(u"PSD"_s, u"PSDList.Ini"_s);
    // The character opens, and the elements its picture gives are owed too.
    const QString elements = GetAppFilePath(u"Element"_s, u"a.Ini"_s);
    TFormChara* w = Open<TFormChara>();
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
        ASSERT_NO_FATAL_FAILURE(DropFiles(w, {a}));
        SettleThumbnails(w->FrameList()->FListView);
        SettleThumbnails(w->FramePSD()->FListView);
        EXPECT_EQ(Status(w->FrameList()), Line(elements, Denied) + u"（ほか1件）"_s);
        EXPECT_TRUE(runner.Messages.isEmpty());
        EXPECT_EQ(w->Charas()->Count(), 1);
        EXPECT_FALSE(QFile::exists(list));
        // What the cache could not write is made again next time, quietly.
        EXPECT_TRUE(QDir(GetAppSubFolder(u"PSD/Cache"_s)).entryList({u"*.png"_s}, QDir::Files).isEmpty());

        Close(w);
        EXPECT_EQ(runner.Messages, QStringList{u"保存できませんでした。\n"_s + list + u"\n"_s + elements + u"\n"_s + Denied
                                               + u"\n閉じたウィンドウの変更は保存されていません。"_s});
        w = Open<TFormChara>();
        ASSERT_EQ(w->Charas()->Count(), 1) << "the character is gone with the window";
        EXPECT_EQ(w->Charas()->PSDs(0)->FileName(), a);
        EXPECT_EQ(Status(w->FrameList()), Line(elements, Denied) + u"（ほか1件）"_s);
    }
    // The next save of the list, once the folder can be written, keeps it.
    const QString b = WritePicture(Picture, u"b.psd"_s);
    ASSERT_NO_FATAL_FAILURE(DropFiles(w, {b}));
    EXPECT_EQ(SavedCharas(), (QStringList{a, b}));
    EXPECT_TRUE(QFile::exists(elements));
    EXPECT_EQ(Status(w->FrameList()), QString());
    EXPECT_EQ(runner.Messages.size(), 1);
}

// 追加 and five layer clicks in the costume editor while the data
// folder cannot be written give one message, the status line's mark stays
// meanwhile, and the first click once the folder can be written saves all.
TEST_F(CharaWindowOwedSavesTest, SixFailedStepsInTheCostumeEditorGiveOneMessage)
{
    const QString a = WritePicture(Picture, u"a.psd"_s);
    ListCharas({a});
    const QString costumes = GetAppFilePath(u"Chara"_s, u"a.Ini"_s);
    TFormChara* w = Open<TFormChara>();
    TFrameListViewCharaPSD* page = w->FramePSD();
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
        QTest::mouseClick(page->tsAdd, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(DoubleClickRowText(page->FListView, 0));
        ASSERT_TRUE(page->PanelEdit->isVisible());
        for (int click = 0; click < 5; ++click) {
            ASSERT_NO_FATAL_FAILURE(ClickTreeNode(page->FFrameEdit->FFrameDress->FTreeView, u"+ribbon"_s));
            QApplication::processEvents();
            EXPECT_EQ(Status(w->FrameList()), Line(costumes, Denied));
        }
        EXPECT_EQ(runner.Messages, QStringList{Message(costumes, Denied)});
        EXPECT_EQ(w->CharaPSDs()->PSDs(0)->Name(), u"ribbon"_s) << "five clicks: the ribbon is on";
    }
    ASSERT_NO_FATAL_FAILURE(ClickTreeNode(page->FFrameEdit->FFrameDress->FTreeView, u"+ribbon"_s));
    QApplication::processEvents();
    EXPECT_EQ(Status(w->FrameList()), QString());
    EXPECT_EQ(runner.Messages.size(), 1);
    TCharaPSDList saved;
    saved.SetFileName(costumes);
    saved.LoadFromFile();
    ASSERT_EQ(saved.Count(), 2);
    EXPECT_EQ(saved.PSDs(0)->Name(), w->CharaPSDs()->PSDs(0)->Name());
}

// The data folder's disk goes away while the window is open: a
// dropped PSD file makes nothing of the data folder again, its failure says
// the folder is not found, and the next start still asks about the folder.
TEST_F(CharaWindowOwedSavesTest, ADataFolderThatWentIsNotMadeAgainAndTheNextStartAsks)
{
    const QString a = WritePicture(Picture, u"a.psd"_s);
    const QString root = GetAppFolderRoot();
    const QString list = GetAppFilePath(u"PSD"_s, u"PSDList.Ini"_s);
    TFormChara* w = Open<TFormChara>();
    ASSERT_TRUE(QDir(root).removeRecursively()); // the disk goes away
    TTestDialogRunner runner;
    runner.OnModal = [](QDialog& Dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&Dialog); box && box->button(QMessageBox::No))
            box->button(QMessageBox::No)->click();
    };
    ASSERT_NO_FATAL_FAILURE(DropFiles(w, {a}));
    SettleThumbnails(w->FrameList()->FListView);
    EXPECT_EQ(w->PsdImage()->FileName(), a);
    EXPECT_EQ(Status(w->FrameList()),
              Line(GetAppFilePath(u"Element"_s, u"a.Ini"_s), u"保存先のフォルダが見つかりません"_s) + u"（ほか1件）"_s);
    EXPECT_FALSE(QFileInfo::exists(root)) << "the data folder was made again";

    ClearAppFolderRoot(); // the next start
    FixAppFolderRoot();
    EXPECT_TRUE(AppFolderRefused());
    EXPECT_EQ(runner.Messages, QStringList{AppFolderGoneText(root)});
    EXPECT_FALSE(QFileInfo::exists(root));
}

// Another program keeps the character list's lock. The drop does
// not wait for it on the window's thread: the list is owed, marked as
// waiting, and written from the event loop once the holder lets go, with no
// message. A holder that never lets go: after the wait's tries the failure
// is shown on the status line like any failed save of the list, and the
// next drop after the holder ended writes both characters.
TEST_F(CharaWindowOwedSavesTest, ALockAnotherProgramKeepsNeverHoldsTheWindow)
{
    // Only the test fires the retries: no try comes behind its back.
    const TOwedSaveRetryClockHeld heldClock;
    const QString a = WritePicture(Picture, u"a.psd"_s);
    const QString b = WritePicture(Picture, u"b.psd"_s);
    const QString list = GetAppFilePath(u"PSD"_s, u"PSDList.Ini"_s);
    TTestDialogRunner runner;
    TFormChara* w = Open<TFormChara>();
    {
        TLockHolder slow(list + u".lock"_s, 2);
        ASSERT_TRUE(slow.Held());
        ASSERT_NO_FATAL_FAILURE(DropFiles(w, {a}));
        EXPECT_FALSE(QFile::exists(list)) << "the drop waited for the lock on the window's thread";
        EXPECT_EQ(w->PsdImage()->FileName(), a);
        EXPECT_TRUE(Status(w->FrameList()).startsWith(u"保存を待っています: "_s + list + u"（ほかのプログラムが保存中です。しばらく待つか、そのプログラムを閉じてください）"_s))
            << qPrintable(Status(w->FrameList()));
        QMetaObject::invokeMethod(OwedSaveRetryTimer(), "timeout");
        ASSERT_TRUE(slow.WaitUntilGone());
        while (IsSaveOwed(list) && OwedSaveRetryTimer()->isActive())
            QMetaObject::invokeMethod(OwedSaveRetryTimer(), "timeout");
        EXPECT_EQ(SavedCharas(), QStringList{a});
        EXPECT_EQ(Status(w->FrameList()), QString());
    }
    TLockHolder stopped(list + u".lock"_s);
    ASSERT_TRUE(stopped.Held());
    ASSERT_NO_FATAL_FAILURE(DropFiles(w, {b}));
    // However long the other program keeps the lock (the event loop's own
    // retries count too): the save waits, and only the status line says so.
    for (int i = 0; i < 100; ++i)
        QMetaObject::invokeMethod(OwedSaveRetryTimer(), "timeout");
    QApplication::processEvents();
    EXPECT_TRUE(Status(w->FrameList()).startsWith(u"保存を待っています: "_s + list + u"（ほかのプログラムが保存中です。しばらく待つか、そのプログラムを閉じてください）"_s))
        << qPrintable(Status(w->FrameList()));
    EXPECT_TRUE(OwedSaveRetryTimer()->isActive());
    EXPECT_EQ(SavedCharas(), QStringList{a});
    stopped.Kill();
    ASSERT_NO_FATAL_FAILURE(DropFiles(w, {b})); // listed already: only the save
    EXPECT_EQ(SavedCharas(), (QStringList{a, b}));
    EXPECT_EQ(Status(w->FrameList()), QString());
    EXPECT_TRUE(runner.Messages.isEmpty());
}

// A costume added while the data folder cannot be written, then the
// character's picture no longer loads (its PSD damaged or gone) when the
// user chooses the character again: the empty pages take nothing of the
// change, which is written once the folder can be, and shows when the
// picture is back.
TEST_F(CharaWindowOwedSavesTest, ACostumeOwedWhenThePictureFailsToLoadIsWrittenLater)
{
    const QString costumes = GetAppFilePath(u"Chara"_s, u"a.Ini"_s);
    for (const bool damaged : {true, false}) {
        SCOPED_TRACE(damaged ? "the PSD damaged" : "the PSD removed");
        const QString a = WritePicture(Picture, u"a.psd"_s);
        const QString b = WritePicture(Picture, u"b.psd"_s);
        ListCharas({a, b});
        QFile::remove(costumes);
        QFile::remove(GetAppFilePath(u"Face"_s, u"a.Ini"_s));
        TFormChara* w = Open<TFormChara>();
        ASSERT_EQ(w->CharaPSDs()->Count(), 1);
        TTestDialogRunner runner;
        {
            const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
            QTest::mouseClick(w->FramePSD()->tsAdd, Qt::LeftButton);
            QApplication::processEvents();
            ASSERT_EQ(w->CharaPSDs()->Count(), 2);
            ASSERT_TRUE(IsSaveOwed(costumes));
            if (damaged)
                WriteFile(u"a.psd"_s, "not a picture at all");
            else
                ASSERT_TRUE(QFile::remove(a));
            ClickChara(w->FrameList(), 0);
            // The status line names the picture that could not be read.
            ASSERT_TRUE(Status(w->FrameList()).startsWith(damaged ? u"「%1」"_s.arg(a) : u"PSDファイルが見つかりません: "_s + a))
                << Status(w->FrameList()).toStdString();
            EXPECT_EQ(w->CharaPSDs()->Count(), 0);
            EXPECT_TRUE(IsSaveOwed(costumes)) << "the change went with the emptied pages";
        }
        Close(w); // the folder can be written again
        EXPECT_EQ(SavedCostumes(costumes), 2);
        EXPECT_FALSE(IsSaveOwed(costumes));

        WritePicture(Picture, u"a.psd"_s);
        w = Open<TFormChara>();
        EXPECT_EQ(w->CharaPSDs()->Count(), 2);
        Close(w);
    }
}

// A picture dropped, then the window closed, while another program keeps
// the character list's lock: the close says the list waits, and the
// picture is listed once the other program lets go; one that never lets go
// is named as not saved at the tool's end.
TEST_F(CharaWindowOwedSavesTest, ACloseWhileAnotherProgramKeepsTheListsLockSaysItWaits)
{
    const QStringList pictures = {WritePicture(Picture, u"a.psd"_s), WritePicture(Picture, u"b.psd"_s)};
    TCloseWhileLocked close;
    close.File = GetAppFilePath(u"PSD"_s, u"PSDList.Ini"_s);
    close.EditAndClose = [&](int Step) {
        TFormChara* w = Open<TFormChara>();
        ASSERT_NO_FATAL_FAILURE(DropFiles(w, {pictures[Step]}));
        Close(w);
    };
    close.Saved = [&](int Step) { return SavedCharas().contains(pictures[Step]); };
    close.Check();
}

} // namespace
