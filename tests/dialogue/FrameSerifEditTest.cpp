// The correction page against the simulated host: which placed lines it
// lists, corrections written into the placed objects, the save a second
// after the last key, and the host cursor following a click.
#include "dialogue/FrameSerifEdit.h"
#include "dialogue/SerifAviUtl2.h"
#include "host/HostEdit.h"
#include "support/QtPrinters.h"
#include "support/SimHost.h"
#include "SerifLinesTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The fixture adds six lines in two scenes; the page should list only the three collected in
// FListed. Those are the lines marked placed whose host object still holds their words, where a CR
// LF in the words appears as a backslash-n in the host text.
class SerifCorrectionPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HostEditShutdown();
        FHost = std::make_unique<TSimHost>();
        // The page reaches the host only through the global EditHandle, which is why
        // WithoutAHostTheListIsEmpty can clear it to take the host away.
        EditHandle = FHost->Handle();
        FCast.AddChara(u"春野"_s)->FColorBack = platform::RGBColor(0x30, 0x60, 0x90);

        TSerifSceneItem* first = FScenes.AddNew();
        FListed << AddLine(first, u"はい"_s, 4, 100, u"はい"_s);
        // The host holds a backslash-n where the words hold CR LF, and the line is still listed,
        // so the comparison is made in the placed form.
        FListed << AddLine(first, u"一\r\n二"_s, 4, 200, u"一\\n二"_s);
        // This line has a host object with equal text at frame 250, but the false flag alone keeps
        // it off the list.
        AddLine(first, u"まだ"_s, 4, 250, u"まだ"_s)->FIsOutput = false;      // never placed
        TSerifSceneItem* second = FScenes.AddNew();
        // The host text differs from the words, so this line is left off.
        AddLine(second, u"いいえ"_s, 4, 300, u"ちがう"_s);                    // changed in the host
        // A null string makes AddLine create no host object at frame 400.
        AddLine(second, u"消えた"_s, 5, 400, QString());                      // object gone
        FListed << AddLine(second, u"最後"_s, 6, 500, u"最後"_s);

        FPage = FWindow.Put(new TFrameSerifEdit);
        FPage->OnChange = [this](QObject*) { ++FChanges; };
        // ShowList hands over the scenes and cast, and ViewList builds the rows; the tests call
        // ViewList again to rebuild the list.
        FPage->ShowList(&FScenes, &FCast);
        FPage->ViewList();
        ASSERT_TRUE(FWindow.Show());
        Lbox()->setFocus();
    }
    void TearDown() override
    {
        // The page goes first, then the handle is cleared, so EditHandle never points at a
        // destroyed host.
        delete FPage;
        EditHandle = nullptr;
        FHost.reset();
        HostEditShutdown();
    }

    // A placed line of Scene; HostText empty: no host object.
    TSerifSceneMsgItem* AddLine(TSerifSceneItem* Scene, const QString& Voice, int Layer, int Frame,
                                const QString& HostText)
    {
        TSerifSceneMsgItem* line = Scene->Msgs()->AddNew();
        line->FChara = u"春野"_s;
        line->FVoice = Voice;
        line->FIsOutput = true;
        line->FLayer = Layer;
        line->FFrameStart = Frame;
        // This tests isNull, not isEmpty, so an empty but non-null text would still create an
        // object.
        if (!HostText.isNull()) {
            ObjectHandle obj = FHost->AddObject(Layer, Frame, Frame + 30);
            FHost->SetItem(obj, kSerifInputEffect, kSerifInputItem, HostText);
            // Objects are keyed by start frame, so every line in the fixture uses a different
            // frame.
            FObjects[Frame] = obj;
        }
        return line;
    }

    TSerifSceneMsgListBoxEditor* Lbox() const { return FPage->Lbox(); }
    QString HostText(int Frame) const
    {
        return FHost->Item(FObjects.value(Frame), kSerifInputEffect, kSerifInputItem).value_or(u"<none>"_s);
    }
    QStringList SetCalls() const { return FHost->Log.filter(u"set_object_item_value"_s); }
    QList<TSerifSceneMsgItem*> Shown() const
    {
        QList<TSerifSceneMsgItem*> out;
        for (int i = 0; i < Lbox()->Count(); ++i)
            out << Lbox()->GetMsgs(i);
        return out;
    }

    std::unique_ptr<TSimHost> FHost;
    QMap<int, ObjectHandle> FObjects;
    TSerifCharaList FCast;
    TSerifSceneList FScenes;
    QList<TSerifSceneMsgItem*> FListed;
    TLinesWindow FWindow;
    TFrameSerifEdit* FPage = nullptr;
    int FChanges = 0;
};

} // namespace

TEST_F(SerifCorrectionPage, ListsThePlacedLinesWhoseHostWordsStillEqualTheirWords)
{
    EXPECT_EQ(Shown(), FListed);
    ASSERT_EQ(FPage->Msgs()->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(FPage->Msgs()->Msgs(i), FListed[i]) << "the page keeps copies";
        EXPECT_EQ(FPage->Msgs()->Msgs(i)->FVoice, FListed[i]->FVoice);
    }
    EXPECT_TRUE(SetCalls().isEmpty()) << "listing writes nothing";
}

TEST_F(SerifCorrectionPage, KeyEditsGoIntoThePlacedObjectAndOneSaveFollowsTheLastKey)
{
    // Row 1 is the two-part line at frame 200. The keys below edit it directly without opening the
    // editor.
    ClickListRow(Lbox(), 1);
    QTest::keyClick(Lbox(), Qt::Key_Exclam);
    EXPECT_EQ(FListed[1]->FVoice, u"一\r\n二！"_s) << "the scene's own line changes";
    EXPECT_EQ(HostText(200), u"一\\n二！"_s);
    // The logged value carries the backslash-n placed form, not a CR LF.
    EXPECT_EQ(SetCalls().last(),
              uR"(set_object_item_value(#2, "セリフ入力@Quillmar_Script", "セリフ", "一\n二！"))"_s);
    EXPECT_EQ(FPage->Msgs()->Msgs(1)->FVoice, u"一\r\n二！"_s) << "the copy follows";

    QTest::keyClick(Lbox(), Qt::Key_Right);
    QTest::keyClick(Lbox(), Qt::Key_Question);
    EXPECT_EQ(FListed[1]->FVoice, u"一二\r\n！？"_s);
    EXPECT_EQ(HostText(200), u"一二\\n！？"_s);
    // Each key rewrites the words and the host at once, while OnChange waits for the timer.
    EXPECT_EQ(FChanges, 0) << "nothing saved while keys come";
    ASSERT_TRUE(FPage->TimerKeySave->isActive());
    // The quiet time is fired here rather than waited for.
    QMetaObject::invokeMethod(FPage->TimerKeySave, "timeout");
    EXPECT_EQ(FChanges, 1);
    EXPECT_FALSE(FPage->TimerKeySave->isActive());

    // The corrected line is listed again.
    FPage->ViewList();
    EXPECT_EQ(Shown(), FListed);
}

TEST_F(SerifCorrectionPage, EscapeInTheEditorStillSavesAndWritesTheWordsBack)
{
    // The text typed before Escape is discarded, yet closing the editor still counts one change
    // and makes one set call with the unchanged words.
    ClickListRow(Lbox(), 0);
    QTest::keyClick(Lbox(), Qt::Key_Return);
    ASSERT_TRUE(Lbox()->IsEditing());
    QTest::keyClicks(Lbox()->Memo(), u"ne"_s);
    QTest::keyClick(Lbox()->Memo(), Qt::Key_Escape);
    EXPECT_EQ(FChanges, 1);
    EXPECT_EQ(FListed[0]->FVoice, u"はい"_s);
    EXPECT_EQ(SetCalls().size(), 1);
    EXPECT_EQ(HostText(100), u"はい"_s);

    // An applied edit with a line break is written in the placed form.
    QTest::keyClick(Lbox(), Qt::Key_Return);
    // Shift+Return puts a break inside the memo, and the plain Return that follows applies the
    // edit.
    QTest::keyClick(Lbox()->Memo(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(Lbox()->Memo(), u"ne"_s);
    QTest::keyClick(Lbox()->Memo(), Qt::Key_Return);
    EXPECT_EQ(FChanges, 2);
    EXPECT_EQ(HostText(100), u"はい\\nne"_s);
    FPage->ViewList();
    EXPECT_EQ(Shown(), FListed);
}

TEST_F(SerifCorrectionPage, AClickMovesTheHostCursorAndFocusToThePlacedLine)
{
    // Row 2 is the last listed line, which starts at frame 500 in the second scene.
    ClickListRow(Lbox(), 2);
    EXPECT_EQ(FHost->CursorFrame, 500);
    EXPECT_EQ(FHost->Focus, FObjects.value(500));
}

TEST_F(SerifCorrectionPage, WithoutAHostTheListIsEmpty)
{
    // Clearing the handle here is harmless, because TearDown clears it too.
    EditHandle = nullptr;
    FPage->ViewList();
    EXPECT_EQ(Lbox()->Count(), 0);
    EXPECT_EQ(FPage->Msgs()->Count(), 0);
}

TEST_F(SerifCorrectionPage, TheMenuShowsItsKeysButTakesNoneFromTheList)
{
    QStringList captions;
    for (int i = 0; i < FPage->MenuPop->Count(); ++i) {
        const TMenuItem* item = FPage->MenuPop->Items(i);
        // A separator has empty text and no shortcut, so it appears in the captions as a null
        // QString.
        captions << item->text() + (item->shortcut().isEmpty() ? QString() : u" "_s + item->shortcut().toString());
    }
    EXPECT_EQ(captions, (QStringList{u"コピー Ctrl+C"_s, u"削除 Del"_s, u"全て選択 Ctrl+A"_s, u"別のシーンへ移動"_s, QString(),
                                     u"セリフを上に移動 Ctrl+Up"_s, u"セリフを下に移動 Ctrl+Down"_s, QString(),
                                     u"AviUtlへ全て送る"_s, QString(), u"新規配役を作成 Ctrl+D"_s}));
    // None of the entries acts on this page: all are shown greyed.
    for (QAction* a : FPage->MenuPop->actions())
        EXPECT_TRUE(a->isSeparator() || !a->isEnabled()) << a->text().toStdString();

    // These keys match the shortcuts shown in the menu; none of them fires an entry, and Delete
    // removes no row.
    int triggered = 0;
    for (QAction* a : FPage->MenuPop->actions())
        QObject::connect(a, &QAction::triggered, [&] { ++triggered; });
    ClickListRow(Lbox(), 0);
    QTest::keyClick(Lbox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Lbox(), Qt::Key_Delete);
    QTest::keyClick(Lbox(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(triggered, 0);
    EXPECT_EQ(Lbox()->Count(), 3);
}
