// The scenario page: pasting a script's cast and lines, giving speakers keys
// and lines speakers, copying the lines back, and deleting.
#include "dialogue/DialogueSettingsClasses.h"
#include "dialogue/FrameSerifScenario.h"
#include "dialogue/SerifAnalyzerCharaList.h"
#include "host/AviUtl2Plugin.h"
#include "persistence/Clipboard.h"
#include "support/SettingsClassCheck.h"
#include "support/TempHome.h"
#include "support/TestWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Mixes the half-width and full-width name marks, CRLF and LF endings, an empty line, a blank line
// and a last line with no mark, so each paste test meets every line form. Both pastes skip the two
// blank lines; a cast paste takes 次郎 from the unmarked line, while a line paste keeps that line as
// words.
const QString Script = u"太郎>おはよう\r\n花子＞こんにちは\r\n\r\n  \r\n太郎＞またね\n次郎\n"_s;

} // namespace

TEST(SerifScenarioModel, DefaultsKeysAndFiles)
{
    // Registration has to run before the check, which looks the two classes up among the
    // registered ones.
    RegisterDialogueSettingsClasses();
    ExpectRegisteredSettingsClassesPublishTheirProperties({"TSerifScenarioCharaItem", "TSerifScenarioMsgItem"});

    // A new member starts disabled and white, while a new line starts black (0), so a line stored
    // before any paste is drawn black.
    TSerifScenarioCharaItem chara;
    EXPECT_FALSE(chara.FEnabled);
    EXPECT_EQ(chara.FColor, 0xFFFFFF);
    TSerifScenarioMsgItem msg;
    EXPECT_EQ(msg.FColor, 0);

    TSerifScenarioCharaList list;
    // The key "A" appears twice and "a" once, to show how exact the key match is.
    for (const char* key : {"A", "a", "A", "B"})
        list.AddNew()->FKey = QString::fromLatin1(key);
    // The key is cleared on both exact matches and left on "a", so the match is case-sensitive; no
    // member is removed, so the count stays at four.
    list.DeleteValueKey(u"A"_s);
    QStringList keys;
    for (TSerifScenarioCharaItem* c : list)
        keys << c->FKey;
    EXPECT_EQ(keys, (QStringList{QString(), u"a"_s, QString(), u"B"_s})) << "compared exactly";
    // Index 3 is the last member, "B"; 4 is one past the end and throws, as does index 0 on an
    // empty line list.
    EXPECT_EQ(list.GetCharas(3)->FKey, u"B"_s);
    EXPECT_THROW(list.GetCharas(4), std::out_of_range);
    TSerifScenarioMsgList msgs;
    EXPECT_THROW(msgs.GetMsgs(0), std::out_of_range);
}

TEST(SerifScenarioModel, NameMarkIsTheEarlierOfBothMarks)
{
    struct Case
    {
        QString text;
        int mark;
    };
    // Each case gives the index of whichever mark comes first: "AB＞C" has its only mark at 2, so
    // 2. With no mark, or with an empty string, the result is -1.
    const Case cases[] = {
        {u"A＞B>C"_s, 1}, {u"A>B＞C"_s, 1}, {u"AB＞C"_s, 2}, {u"ABC>"_s, 3}, {u"ABC"_s, -1}, {QString(), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SerifScenarioNameMark(c.text), c.mark) << c.text.toStdString();
}

// Each test gets a temporary home with a 400x500 window holding one scenario page. Both lists name
// files in that home, so a file appears only when the page reports a change and the handler below
// saves.
class SerifScenarioPage : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        FWindow = std::make_unique<QWidget>();
        FWindow->resize(400, 500);
        FPage = new TFrameSerifScenario(FWindow.get());
        FPage->setGeometry(0, 0, 400, 500);
        // Nothing writes these files until a change is reported, so the tests use a file's absence
        // to prove that no change was reported.
        FCharas.SetFilename(HomePath(u"ScenarioChara.ini"_s));
        FMsgs.SetFilename(HomePath(u"ScenarioMsg.ini"_s));
        // The views save nothing themselves: the window saves a list on each
        // report of a change, as this does.
        FPage->OnCharaChange = [this](QObject* Sender) {
            EXPECT_EQ(Sender, FPage);
            ++FCharaChanges;
            FCharas.SaveToFile();
        };
        FPage->OnMsgChange = [this](QObject* Sender) {
            EXPECT_EQ(Sender, FPage);
            ++FMsgChanges;
            FMsgs.SaveToFile();
        };
        // Asserting here stops the test if the window never shows, since key presses would then
        // never reach the views.
        ASSERT_TRUE(ShowAndWait(FWindow.get()));
        FWindow->activateWindow();
        QApplication::processEvents();
        // Binds the two lists to the views; tests that edit a list directly call this again so the
        // rows show the new state.
        FPage->ShowScenario(&FCharas, &FMsgs);
    }
    void TearDown() override
    {
        // The window goes first, then the plugin flag is reset, so the next test starts outside
        // plugin mode whatever this one set.
        FWindow.reset();
        GAviUtl2Plugin = false;
        TempHomeTest::TearDown();
    }

    TSerifScenarioCharaListView* CharaView() const { return FPage->ListViewChara(); }
    TSerifScenarioMsgListView* MsgView() const { return FPage->ListViewMsg(); }

    // Types a key on a view that has the focus.
    static void Key(TListViewEx* View, Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier)
    {
        // Processing events afterwards lets the view finish its updates before the test reads the
        // lists or the files.
        View->setFocus();
        QTest::keyClick(View, K, M);
        QApplication::processEvents();
    }
    static void Select(TListViewEx* View, int Row)
    {
        // Clearing first leaves exactly one selected row, and focusing that row is what sets
        // ItemIndex.
        View->SelectClear();
        View->Items()->Item(Row)->SetSelected(true);
        View->Items()->Item(Row)->SetFocused(true);
    }

    // The added members are enabled and keep the default white colour. The page is shown again so
    // the views rebuild their rows from the list.
    void AddCharas(std::initializer_list<std::pair<const char*, const char*>> NameKeys)
    {
        for (const auto& [name, key] : NameKeys) {
            TSerifScenarioCharaItem* c = FCharas.AddNew();
            c->FName = QString::fromUtf8(name);
            c->FKey = QString::fromLatin1(key);
            c->FEnabled = true;
        }
        FPage->ShowScenario(&FCharas, &FMsgs);
    }

    QStringList CharaNames() const
    {
        QStringList out;
        for (TSerifScenarioCharaItem* c : FCharas)
            out << c->FName;
        return out;
    }
    QStringList CharaKeys() const
    {
        QStringList out;
        for (TSerifScenarioCharaItem* c : FCharas)
            out << c->FKey;
        return out;
    }
    // "Chara|Serif" per line.
    QStringList Lines() const
    {
        QStringList out;
        for (TSerifScenarioMsgItem* m : FMsgs)
            out << m->FChara + u'|' + m->FSerif;
        return out;
    }
    // The same, as saved in the line file.
    QStringList SavedLines() const
    {
        // A fresh list loads the file, so the result shows what the change handler wrote rather
        // than the list in memory.
        TSerifScenarioMsgList saved;
        saved.SetFilename(FMsgs.Filename());
        saved.LoadFromFile();
        QStringList out;
        for (TSerifScenarioMsgItem* m : saved)
            out << m->FChara + u'|' + m->FSerif;
        return out;
    }
    // Each member comes out as "Name=Key", so an empty key shows as a trailing '='.
    QStringList SavedCharaNames() const
    {
        TSerifScenarioCharaList saved;
        saved.SetFilename(FCharas.Filename());
        saved.LoadFromFile();
        QStringList out;
        for (TSerifScenarioCharaItem* c : saved)
            out << c->FName + u'=' + c->FKey;
        return out;
    }

    std::unique_ptr<QWidget> FWindow;
    TFrameSerifScenario* FPage = nullptr;
    TSerifScenarioCharaList FCharas;
    TSerifScenarioMsgList FMsgs;
    // Counts the change reports that each view sent to the handlers above.
    int FCharaChanges = 0;
    int FMsgChanges = 0;
};

TEST_F(SerifScenarioPage, LayoutColumnsAndMenus)
{
    EXPECT_EQ(FPage->font().family(), u"Segoe UI"_s);
    EXPECT_EQ(FPage->font().pixelSize(), 16);
    EXPECT_EQ(FPage->Splitter1->handleWidth(), 6);
    // The cast panel keeps a height of 99 pixels, and the lines panel takes what is left of the
    // 500.
    EXPECT_EQ(FPage->PanelChara->height(), 99);
    EXPECT_GT(FPage->PanelMsg->height(), 99) << "the lines take the rest";
    EXPECT_EQ(CharaView()->ColumnCaption(0), u"キー"_s);
    EXPECT_EQ(CharaView()->ColumnCaption(1), u"配役"_s);
    EXPECT_EQ(CharaView()->ColumnWidth(0), 40);
    EXPECT_EQ(MsgView()->ColumnCaption(0), u"配役"_s);
    EXPECT_EQ(MsgView()->ColumnCaption(1), u"セリフ"_s);
    EXPECT_EQ(MsgView()->ColumnWidth(0), 200);
    EXPECT_EQ(CharaView()->ItemHeight(), 24);
    EXPECT_TRUE(CharaView()->ReadOnly());
    EXPECT_TRUE(MsgView()->ReadOnly());

    // Shortcuts are written in portable text, so the expected strings read the same on any
    // platform.
    auto entries = [](QMenu* menu) {
        QStringList out;
        for (QAction* a : menu->actions())
            out << a->text() + u' ' + a->shortcut().toString(QKeySequence::PortableText);
        return out;
    };
    EXPECT_EQ(entries(FPage->MenuPopChara),
              (QStringList{u"削除 Del"_s, u"編集 Ctrl+V"_s, u"上へ移動 Ctrl+Up"_s, u"下へ移動 Ctrl+Down"_s}));
    EXPECT_EQ(entries(FPage->MenuPopMsg), (QStringList{u"削除 Del"_s, u"セリフ貼り付け Ctrl+V"_s,
                                                       u"セリフ全てコピー Ctrl+C"_s, u"上へ移動 Ctrl+Up"_s,
                                                       u"下へ移動 Ctrl+Down"_s}));
    EXPECT_EQ(CharaView()->PopupMenu(), FPage->MenuPopChara);
    EXPECT_EQ(MsgView()->PopupMenu(), FPage->MenuPopMsg);
    // The moves do nothing, so their entries are shown greyed.
    auto enabled = [](QMenu* menu) {
        QList<bool> out;
        for (QAction* a : menu->actions())
            out << a->isEnabled();
        return out;
    };
    // In both menus only the two move entries are greyed.
    EXPECT_EQ(enabled(FPage->MenuPopChara), (QList<bool>{true, true, false, false}));
    EXPECT_EQ(enabled(FPage->MenuPopMsg), (QList<bool>{true, true, true, false, false}));
}

TEST_F(SerifScenarioPage, CastPasteAddsEachSpeakerOnceInOrder)
{
    // Appends lines whose first mark differs (both give "A"), a second "Bob" in lower case and a
    // line with an empty name. Only the first "Bob" is added, so names are matched without case,
    // and the nameless line adds no one.
    SetClipboardText(Script + u"A＞B>C\nA>B＞C\nBob>hi\nbob＞ho\n>no name\n"_s);
    Key(CharaView(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(CharaNames(), (QStringList{u"太郎"_s, u"花子"_s, u"次郎"_s, u"A"_s, u"Bob"_s}));
    TSerifAnalyzerCharaList table;
    for (TSerifScenarioCharaItem* c : FCharas) {
        EXPECT_TRUE(c->FEnabled) << c->FName.toStdString();
        // The colour comes from the analyser's character table; every pasted member starts with no
        // key.
        EXPECT_EQ(c->FColor, table.GetCharaColor(c->FName)) << c->FName.toStdString();
        EXPECT_EQ(c->FKey, QString());
    }
    EXPECT_EQ(FCharas.Items(0)->FColor, 0xFFFFFF) << "a name the table lacks is white";
    // The file holds the pasted members, so the paste reported a change.
    EXPECT_EQ(SavedCharaNames(), (QStringList{u"太郎="_s, u"花子="_s, u"次郎="_s, u"A="_s, u"Bob="_s}));
    ASSERT_EQ(CharaView()->Items()->Count(), 5);
    // Cells takes the column first: column 1 of row 2 is the third name.
    EXPECT_EQ(CharaView()->Cells(1, 2), u"次郎"_s);
    // Ctrl+V on the cast view leaves the lines list untouched.
    EXPECT_TRUE(Lines().isEmpty()) << "the V was the paste, not a key";

    // Pasting again adds nothing new but a name from the table gets its colour.
    const QString known = table.GetCharas(0)->FName;
    SetClipboardText(u"太郎＞x\n"_s + known + u"＞y\n"_s);
    CharaView()->ItemPaste();
    ASSERT_EQ(FCharas.Count(), 6);
    EXPECT_EQ(FCharas.Items(5)->FColor, table.GetCharas(0)->FColor);

    // An empty clipboard changes nothing.
    QFile::remove(FCharas.Filename());
    QApplication::clipboard()->clear();
    CharaView()->ItemPaste();
    EXPECT_EQ(FCharas.Count(), 6);
    EXPECT_FALSE(QFile::exists(FCharas.Filename()));
}

TEST_F(SerifScenarioPage, LinePasteKeepsTheWordsWithoutSpeakers)
{
    // The pasted script replaces this earlier line rather than being appended after it.
    FMsgs.AddNew()->FSerif = u"old"_s;
    FPage->ShowScenario(&FCharas, &FMsgs);
    SetClipboardText(Script);
    Key(MsgView(), Qt::Key_V, Qt::ControlModifier);
    // Each line loses its speaker, which is left empty. Only text up to the full-width mark is
    // dropped, so the half-width mark line stays whole, and the unmarked line stays as words.
    const QStringList expected{u"|太郎>おはよう"_s, u"|こんにちは"_s, u"|またね"_s, u"|次郎"_s};
    EXPECT_EQ(Lines(), expected);
    for (TSerifScenarioMsgItem* m : FMsgs)
        EXPECT_EQ(m->FColor, 0xFFFFFF);
    EXPECT_EQ(SavedLines(), expected);
    // After a paste the selection is on the first line.
    EXPECT_EQ(MsgView()->ItemIndex(), 0);
    ASSERT_EQ(MsgView()->Items()->Count(), 4);
    EXPECT_EQ(MsgView()->Cells(1, 1), u"こんにちは"_s);
}

TEST_F(SerifScenarioPage, CopyWritesSpeakerAndWordsAndPastesBackWithoutSpeakers)
{
    for (const auto& [chara, serif] : {std::pair{"太郎", "おはよう"}, {"", "独り言"}, {"花子", "a>b"}}) {
        TSerifScenarioMsgItem* m = FMsgs.AddNew();
        m->FChara = QString::fromUtf8(chara);
        m->FSerif = QString::fromUtf8(serif);
    }
    FPage->ShowScenario(&FCharas, &FMsgs);
    // Only row 0 is selected, yet the copy writes every line.
    Select(MsgView(), 0);
    Key(MsgView(), Qt::Key_C, Qt::ControlModifier);
    QString text;
    ASSERT_TRUE(GetClipboardText(text));
    // Each line is written as speaker, full-width mark and words, ended by CRLF. An empty speaker
    // leaves the line starting with the mark, and the half-width mark inside the words is kept.
    EXPECT_EQ(text, u"太郎＞おはよう\r\n＞独り言\r\n花子＞a>b\r\n"_s);
    EXPECT_EQ(FMsgs.Items(0)->FChara, u"太郎"_s) << "Ctrl+C assigns nothing";
    EXPECT_EQ(MsgView()->ItemIndex(), 0);

    // Pasting the copy back drops each speaker up to the first full-width mark; "花子＞a>b" gives
    // "a>b".
    Key(MsgView(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Lines(), (QStringList{u"|おはよう"_s, u"|独り言"_s, u"|a>b"_s}));
}

TEST_F(SerifScenarioPage, CastKeyMovesFromTheOtherMemberAndSelectionMovesOn)
{
    AddCharas({{"太郎", "A"}, {"花子", ""}, {"次郎", "B"}});
    Select(CharaView(), 1);
    // Typing A on 花子 takes the key away from 太郎, so no two members share a key, and the selection
    // moves on from row 1 to row 2.
    Key(CharaView(), Qt::Key_A);
    EXPECT_EQ(CharaKeys(), (QStringList{QString(), u"A"_s, u"B"_s}));
    EXPECT_EQ(CharaView()->Cells(0, 0), QString());
    EXPECT_EQ(CharaView()->Cells(0, 1), u"A"_s);
    EXPECT_EQ(CharaView()->ItemIndex(), 2);
    EXPECT_EQ(SavedCharaNames(), (QStringList{u"太郎="_s, u"花子=A"_s, u"次郎=B"_s}));

    // Digits count; on the last row the selection stays.
    Key(CharaView(), Qt::Key_3);
    EXPECT_EQ(CharaKeys(), (QStringList{QString(), u"A"_s, u"3"_s}));
    EXPECT_EQ(CharaView()->ItemIndex(), 2);

    // Other keys assign nothing.
    Key(CharaView(), Qt::Key_F5);
    Key(CharaView(), Qt::Key_Space);
    EXPECT_EQ(CharaKeys(), (QStringList{QString(), u"A"_s, u"3"_s}));

    // With nothing selected a key only selects the first row.
    CharaView()->SelectClear();
    Key(CharaView(), Qt::Key_Z);
    // No key changes, and ItemIndex becomes 0.
    EXPECT_EQ(CharaKeys(), (QStringList{QString(), u"A"_s, u"3"_s}));
    EXPECT_EQ(CharaView()->ItemIndex(), 0);
}

TEST_F(SerifScenarioPage, LineKeyAssignsTheSpeakerWithThatKey)
{
    AddCharas({{"太郎", "A"}, {"花子", "B"}});
    // Only 花子 gets green; 太郎 keeps the white that AddCharas leaves.
    FCharas.Items(1)->FColor = 0x00FF00;
    for (const char* serif : {"一", "二", "三"})
        FMsgs.AddNew()->FSerif = QString::fromUtf8(serif);
    FPage->ShowScenario(&FCharas, &FMsgs);

    // A key no member has: nothing, and it goes on to the key table.
    Select(MsgView(), 0);
    // The file is removed so that its absence afterwards shows the unmatched key reported no
    // change.
    QFile::remove(FMsgs.Filename());
    bool tableRan = false;
    // This entry in the view's own key table records whether an unmatched key reaches the table.
    MsgView()->Shortcuts()->Add(quint16('Q'), Qt::NoModifier, [&] { tableRan = true; });
    Key(MsgView(), Qt::Key_Q);
    EXPECT_TRUE(tableRan);
    EXPECT_EQ(Lines(), (QStringList{u"|一"_s, u"|二"_s, u"|三"_s}));
    EXPECT_EQ(MsgView()->ItemIndex(), 0);
    EXPECT_FALSE(QFile::exists(FMsgs.Filename()));

    // A known key, in either case of the stored key.
    Key(MsgView(), Qt::Key_B);
    // The stored key is changed to lower case without showing the page again, yet pressing A still
    // matches 太郎.
    FCharas.Items(0)->FKey = u"a"_s;
    Key(MsgView(), Qt::Key_A);
    EXPECT_EQ(Lines(), (QStringList{u"花子|一"_s, u"太郎|二"_s, u"|三"_s}));
    // Each line takes the colour of its member: green for 花子, white for 太郎.
    EXPECT_EQ(FMsgs.Items(0)->FColor, 0x00FF00);
    EXPECT_EQ(FMsgs.Items(1)->FColor, 0xFFFFFF);
    EXPECT_EQ(MsgView()->Cells(0, 0), u"花子"_s);
    // Two assignments moved the selection from row 0 to row 2.
    EXPECT_EQ(MsgView()->ItemIndex(), 2);
    EXPECT_EQ(SavedLines(), Lines());

    // The last row keeps the selection.
    Key(MsgView(), Qt::Key_B);
    EXPECT_EQ(MsgView()->ItemIndex(), 2);
    EXPECT_EQ(FMsgs.Items(2)->FChara, u"花子"_s);
}

TEST_F(SerifScenarioPage, CastKeyTableOnlyInThePlugin)
{
    AddCharas({{"太郎", ""}, {"花子", ""}});
    // Without the popup menu only the key table pastes.
    CharaView()->SetPopupMenu(nullptr);
    Select(CharaView(), 1);
    // Outside the plugin, with no popup menu, Delete removes nothing.
    Key(CharaView(), Qt::Key_Delete);
    EXPECT_EQ(CharaNames(), (QStringList{u"太郎"_s, u"花子"_s}));

    // In plugin mode the same Delete removes the selected member. TearDown resets this flag.
    GAviUtl2Plugin = true;
    Select(CharaView(), 1);
    Key(CharaView(), Qt::Key_Delete);
    EXPECT_EQ(CharaNames(), QStringList{u"太郎"_s});
}

TEST_F(SerifScenarioPage, DeleteSelectsTheRowThatTakesItsPlace)
{
    AddCharas({{"太郎", "A"}, {"花子", "B"}, {"次郎", "C"}});
    // Deleting the last row moves the selection and the focus to the row that is now last, row 1.
    Select(CharaView(), 2);
    Key(CharaView(), Qt::Key_Delete);
    EXPECT_EQ(CharaNames(), (QStringList{u"太郎"_s, u"花子"_s}));
    EXPECT_EQ(CharaView()->Items()->Count(), 2);
    EXPECT_EQ(CharaView()->ItemIndex(), 1);
    EXPECT_EQ(CharaView()->ItemFocused(), CharaView()->Items()->Item(1));
    EXPECT_EQ(SavedCharaNames(), (QStringList{u"太郎=A"_s, u"花子=B"_s}));

    Select(CharaView(), 0);
    // Calling ItemDelete directly also deletes, and 花子 moves up to row 0 and is selected there.
    CharaView()->ItemDelete();
    EXPECT_EQ(CharaNames(), QStringList{u"花子"_s});
    EXPECT_EQ(CharaView()->ItemIndex(), 0);

    // Lines: the next row takes the place; the list is saved.
    for (const char* serif : {"一", "二", "三"})
        FMsgs.AddNew()->FSerif = QString::fromUtf8(serif);
    FPage->ShowScenario(&FCharas, &FMsgs);
    Select(MsgView(), 1);
    Key(MsgView(), Qt::Key_Delete);
    EXPECT_EQ(Lines(), (QStringList{u"|一"_s, u"|三"_s}));
    EXPECT_EQ(MsgView()->ItemIndex(), 1);
    EXPECT_EQ(SavedLines(), Lines());
    // With no row selected, ItemDelete leaves both lines in place.
    MsgView()->SelectClear();
    MsgView()->ItemDelete();
    EXPECT_EQ(Lines().size(), 2);

    // ItemClear empties both the list and the view.
    MsgView()->ItemClear();
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_EQ(MsgView()->Items()->Count(), 0);
}

TEST_F(SerifScenarioPage, UpAndDownDoNothing)
{
    AddCharas({{"太郎", ""}, {"花子", ""}});
    for (const char* serif : {"一", "二"})
        FMsgs.AddNew()->FSerif = QString::fromUtf8(serif);
    FPage->ShowScenario(&FCharas, &FMsgs);
    Select(CharaView(), 1);
    Key(CharaView(), Qt::Key_Up, Qt::ControlModifier);
    Select(MsgView(), 1);
    Key(MsgView(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(CharaNames(), (QStringList{u"太郎"_s, u"花子"_s}));
    EXPECT_EQ(Lines(), (QStringList{u"|一"_s, u"|二"_s}));
    // Neither file exists, so neither move reported a change.
    EXPECT_FALSE(QFile::exists(FCharas.Filename()));
    EXPECT_FALSE(QFile::exists(FMsgs.Filename()));

    // The menu entry without an action leaves Ctrl+Up to the view's table.
    bool tableRan = false;
    // The table is cleared first so that the entry added next is the only one that can answer
    // Ctrl+Up.
    MsgView()->Shortcuts()->Clear();
    MsgView()->Shortcuts()->Add(platform::vkUp, Qt::ControlModifier, [&] { tableRan = true; });
    Key(MsgView(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_TRUE(tableRan);
}

TEST_F(SerifScenarioPage, RowColoursAndTextContrast)
{
    // Mid-grey 127 gets white text and 128 gets black, so the switch falls between the two; the
    // highlight colour gets white.
    EXPECT_EQ(TSerifScenarioCharaListView::ContrastColor(platform::clWhite), platform::clBlack);
    EXPECT_EQ(TSerifScenarioCharaListView::ContrastColor(platform::RGBColor(127, 127, 127)), platform::clWhite);
    EXPECT_EQ(TSerifScenarioCharaListView::ContrastColor(platform::RGBColor(128, 128, 128)), platform::clBlack);
    EXPECT_EQ(TSerifScenarioCharaListView::ContrastColor(platform::clHighlight), platform::clWhite);

    AddCharas({{"太郎", "A"}, {"花子", "B"}});
    FCharas.Items(0)->FColor = platform::clNavy;
    FCharas.Items(1)->FColor = platform::clWhite;
    FCharas.Items(1)->FEnabled = false;
    FMsgs.AddNew()->FColor = 0; // a line as stored before any paste: black
    FMsgs.AddNew()->FColor = 0xFFFFFF;
    FMsgs.Items(0)->FSerif = u"黒"_s;
    FMsgs.Items(1)->FSerif = u"白"_s;
    FPage->ShowScenario(&FCharas, &FMsgs);
    // With no selection each row is drawn in its own colours rather than in the highlight.
    CharaView()->SelectClear();
    MsgView()->SelectClear();
    QApplication::processEvents();

    // The colours of ink and background in one row of a view.
    auto colours = [](TListViewEx* view, int row) {
        // The rendered viewport is grabbed and the pixels inside the row's rectangle are counted
        // by colour with alpha masked off. The rectangle's top and bottom pixel rows are skipped.
        const QImage image = view->viewport()->grab().toImage();
        const QRect r = view->ItemRect(row);
        QMap<QRgb, int> count;
        for (int y = r.top() + 1; y < r.bottom(); ++y)
            for (int x = r.left(); x < r.right(); ++x)
                ++count[image.pixel(x, y) & 0xFFFFFF];
        return count;
    };
    const auto navy = colours(CharaView(), 0);
    EXPECT_GT(navy.value(0x000080), 0);
    EXPECT_GT(navy.value(0xFFFFFF), 0) << "white text on navy";
    const auto grey = colours(CharaView(), 1);
    EXPECT_GT(grey.value(0xFFFFFF), 0);
    // The disabled white member is drawn with this grey text, and no black pixels appear in its
    // row.
    EXPECT_GT(grey.value(0x6D6D6D), 0) << "a disabled member is written in grey";
    EXPECT_EQ(grey.value(0x000000), 0);
    const auto black = colours(MsgView(), 0);
    // The line whose colour is 0 still shows both black and white pixels, as does the white line
    // below.
    EXPECT_GT(black.value(0x000000), 0);
    EXPECT_GT(black.value(0xFFFFFF), 0);
    const auto white = colours(MsgView(), 1);
    EXPECT_GT(white.value(0xFFFFFF), 0);
    EXPECT_GT(white.value(0x000000), 0);
}

// The empty script says how to bring one in; the hint goes once a script is
// pasted the way it tells (Ctrl+V on the list).
TEST_F(SerifScenarioPage, AnEmptyScriptShowsHowToPasteOne)
{
    // The guide is checked first so that the later checks can use it.
    TGuideText* guide = FPage->GuideMsg;
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->IsShowing());
    EXPECT_TRUE(guide->Text().contains(u"Ctrl+V"_s));
    SetClipboardText(Script);
    Key(MsgView(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_GT(MsgView()->Items()->Count(), 0);
    // Once the paste has filled the list, the hint is hidden.
    EXPECT_FALSE(guide->IsShowing());
}
