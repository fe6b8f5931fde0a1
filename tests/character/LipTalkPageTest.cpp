// The eye-blink and lip-sync page: its test strips, the strip-to-slot
// mapping on the character picture, the assignment menu and its check
// marks, and the events the page raises.
#include "CharaPictureFixture.h"

#include "character/FrameCharaPSDLipTalk.h"
#include "character/FrameCharaPSDTest.h"
#include "character/PSDPartViewing.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>

namespace {

// Builds a wheel event at local point (5,5) carrying a vertical angle delta of Delta and sends it
// straight to Target, so the strip has already reacted when this returns.
void Wheel(QWidget* Target, int Delta)
{
    QWheelEvent event(QPointF(5, 5), Target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, Delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Target, &event);
}

TEST(TestStripTest, StepsStayInsideTheEntriesAndReportOnlyChanges)
{
    TFrameCharaPSDTest strip;
    QList<int> reported;
    strip.OnIndexChanged = [&](QObject* Sender, int Index) {
        EXPECT_EQ(Sender, &strip);
        reported << Index;
    };
    // A new strip has no entry chosen (index -1) and its caption panel reads "テスト".
    EXPECT_EQ(strip.Index(), -1);
    EXPECT_EQ(strip.Panel1->text(), QStringLiteral("テスト"));

    // Without entries nothing moves, and the wheel is left to the parent.
    strip.SetIndex(2);
    Wheel(&strip, 120);
    EXPECT_EQ(strip.Index(), -1);

    const QStringList five = {"閉じ", "ほぼ閉", "半開", "ほぼ開", "開き"};
    // Adding entries to an empty strip selects the first one, and that selection is the one report
    // of index 0.
    strip.Add(five);
    EXPECT_EQ(strip.Index(), 0);
    EXPECT_EQ(strip.PanelList->text(), QStringLiteral("閉じ"));
    strip.Add(five);
    EXPECT_EQ(reported, QList<int>({0})) << "the same entries at index 0 report nothing";

    // Starting from index 0: the wheel at -120 is clamped, 120 gives 1, and 240 gives 2 rather
    // than 3, so each wheel event moves one step whatever its size. SetIndex(99) clamps to 4. The
    // wheel at 120 and at 0 leave 4 unchanged, and SetIndex(-7) clamps to 0. Only the changes are
    // reported, which gives 0,1,2,4,0.
    Wheel(&strip, -120);
    EXPECT_EQ(strip.Index(), 0) << "no step below the first entry";
    Wheel(&strip, 120);
    Wheel(&strip, 240);
    EXPECT_EQ(strip.PanelList->text(), QStringLiteral("半開"));
    strip.SetIndex(99);
    EXPECT_EQ(strip.Index(), 4);
    Wheel(&strip, 120);
    EXPECT_EQ(strip.Index(), 4) << "no step above the last entry";
    Wheel(&strip, 0);
    strip.SetIndex(-7);
    EXPECT_EQ(reported, QList<int>({0, 1, 2, 4, 0}));

    // Other entries show their own text even when the index stays.
    strip.Add({"通常", "あ"});
    EXPECT_EQ(strip.PanelList->text(), QStringLiteral("通常"));
    // An empty Add resets the index to -1 but keeps the old text, and it raises no report, so the
    // count stays at 5.
    strip.Add({});
    EXPECT_EQ(strip.Index(), -1);
    EXPECT_EQ(strip.PanelList->text(), QStringLiteral("通常"));
    EXPECT_EQ(reported.size(), 5);

    // SetCaption only replaces the caption panel's text; the entries are untouched.
    strip.SetCaption(QStringLiteral("ソング"));
    EXPECT_EQ(strip.Panel1->text(), QStringLiteral("ソング"));
}

// Fixture that loads a picture whose face group holds eyes (three layers) and mouth (two), plus a
// body layer. The picture yields exactly two elements, and the page is wired to a part viewing.
// Changes counts OnChange and Clicks counts OnListClick; both must come from the page itself.
class LipTalkPageTest : public CharaPictureTest
{
protected:
    void SetUp() override
    {
        CharaPictureTest::SetUp();
        LoadPicture(Image, {G("face", {G("eyes", {L("*open"), L("*half", false), L("*shut", false)}),
                                       G("mouth", {L("*a"), L("*n", false)})}),
                            L("body")});
        Elements = Image.Elements();
        ASSERT_EQ(Elements->Count(), 2);
        // The element list gets a file in the temporary home, so saves the page makes go there and
        // can be read back.
        Elements->SetFileName(HomePath(QStringLiteral("elements.ini")));
        Viewing.SetPicture(&Image);
        Page.SetViewing(&Viewing);
        Page.OnChange = [this](QObject* Sender) {
            EXPECT_EQ(Sender, &Page);
            ++Changes;
        };
        Page.OnListClick = [this](QObject*) { ++Clicks; };
    }
    // Returns the ElementPartIndex of the part named Name in element Element; this is the value
    // the costume's slots store. The name must exist, because a lookup that fails is not handled
    // here.
    qint32 PartIndex(int Element, const QString& Name) const
    {
        const TPSDElementParts* parts = Elements->Items(Element)->Parts();
        return parts->Items(parts->IndexOfName(Name))->ElementPartIndex();
    }
    // Finds the element the part list is showing by matching its name, then selects the row of the
    // named part in that list. The assertions end the test if either one is missing.
    void SelectPart(const QString& Name)
    {
        int e = 0;
        while (e < Elements->Count() && Elements->Items(e)->Name() != Page.FFrameParts->Element())
            ++e;
        ASSERT_LT(e, Elements->Count());
        const int i = Elements->Items(e)->Parts()->IndexOfName(Name);
        ASSERT_GE(i, 0);
        Page.FFrameParts->FListBox->SetItemIndex(i);
    }

    // Whether the viewing shows the node of AnmText.
    bool Viewed(const QString& AnmText)
    {
        // Shown() is empty until the viewing shows something, and in that case the result is
        // false.
        return Viewing.Shown() && Shows(Image, *Viewing.Shown(), AnmText);
    }

    TPSDImageAviUtl2 Image;
    TPSDElementList* Elements = nullptr;
    // The costume whose eye and mouth slots the page edits; ShowConfig receives its address.
    TCharaPSDItem Costume;
    TPSDPartViewing Viewing;
    TFrameCharaPSDLipTalk Page;
    int Changes = 0;
    int Clicks = 0;
};

TEST_F(LipTalkPageTest, ShowConfigShowsTheFirstElementAndFillsTheStrips)
{
    Page.ShowConfig(&Costume, Elements);
    EXPECT_EQ(Page.FFrameElement->ItemIndex(), 0);
    EXPECT_EQ(Page.FFrameParts->Element(), QStringLiteral("eyes"));
    EXPECT_EQ(Page.FFrameParts->Config(), &Costume);
    EXPECT_EQ(Page.FFrameParts->FListBox->Count(), 3);
    EXPECT_EQ(Page.FFrameParts->Viewing(), &Viewing);

    EXPECT_EQ(Page.FFrameTestTalk->objectName(), QStringLiteral("FrameTestTalk"));
    EXPECT_EQ(Page.FFrameTestEye->Panel1->text(), QStringLiteral("目パチ"));
    EXPECT_EQ(Page.FFrameTestTalk->Panel1->text(), QStringLiteral("トーク"));
    EXPECT_EQ(Page.FFrameTestSong->Panel1->text(), QStringLiteral("ソング"));
    EXPECT_EQ(Page.FFrameTestEye->Items(), QStringList({"閉じ", "ほぼ閉", "半開", "ほぼ開", "開き"}));
    EXPECT_EQ(Page.FFrameTestTalk->Items(), Page.FFrameTestEye->Items());
    EXPECT_EQ(Page.FFrameTestSong->Items(), QStringList({"通常", "あ", "い", "う", "え", "お", "ん"}));
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Clicks, 0) << "empty slots show nothing";

    // Another element brings its parts; an empty element list hides them.
    Page.FFrameElement->SetItemIndex(1);
    // SetItemIndex alone does not switch the element; calling the list box's OnClick drives the
    // change as a user click would.
    Page.FFrameElement->FListBox->OnClick(Page.FFrameElement->FListBox);
    EXPECT_EQ(Page.FFrameParts->Element(), QStringLiteral("mouth"));
    EXPECT_EQ(Page.FFrameParts->FListBox->Count(), 2);
    TPSDElementList none;
    // The page is shown first, so a hidden part list afterwards can only come from ShowConfig with
    // the empty list.
    Page.show();
    Page.ShowConfig(&Costume, &none);
    EXPECT_TRUE(Page.FFrameParts->isHidden());
}

TEST_F(LipTalkPageTest, StripsShowTheAssignedSlots)
{
    Page.ShowConfig(&Costume, Elements);
    const qint32 shut = PartIndex(0, QStringLiteral("*shut"));
    const qint32 half = PartIndex(0, QStringLiteral("*half"));
    const qint32 n = PartIndex(1, QStringLiteral("*n"));
    // The slots are written directly, without the menu, so no change is reported and Changes stays
    // 0.
    Costume.EyeSyncBlink()->FEye1 = shut;
    Costume.EyeSyncBlink()->FEye2 = half;
    Costume.LipSyncSong()->FMouthNon = n;

    struct Case
    {
        const char* What;
        TFrameCharaPSDTest* Strip;
        int Index;
        QString Shown;
    };
    const Case cases[] = {
        {"eye 0 is Eye1", Page.FFrameTestEye, 0, QStringLiteral("face/eyes/*shut")},
        {"eye 1 is Eye2", Page.FFrameTestEye, 1, QStringLiteral("face/eyes/*half")},
        {"song 0 is MouthNon", Page.FFrameTestSong, 0, QStringLiteral("face/mouth/*n")},
    };
    // The picture's own view is kept so the loop can prove that moving a strip only changes the
    // viewing.
    const TPSDImageView picture = Image.View();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Step away first: a strip reports only a change of entry.
        c.Strip->SetIndex(c.Index == 0 ? 3 : 0);
        Clicks = 0;
        c.Strip->SetIndex(c.Index);
        EXPECT_TRUE(Viewed(c.Shown));
        EXPECT_EQ(Image.View(), picture) << "shown in the viewing, not on the picture";
        EXPECT_FALSE(Image.Rendered());
        EXPECT_EQ(Clicks, 1);
    }

    // A state without a part leaves the viewing alone.
    const std::optional<TPSDImageView> before = Viewing.Shown();
    Clicks = 0;
    // Talk state 4 and song state 6 have no part assigned, so selecting them shows nothing and
    // raises no click.
    Page.FFrameTestTalk->SetIndex(4);
    Page.FFrameTestSong->SetIndex(6);
    EXPECT_EQ(Viewing.Shown(), before);
    EXPECT_EQ(Clicks, 0);
    EXPECT_EQ(Changes, 0) << "viewing changes no costume";
}

TEST_F(LipTalkPageTest, MenuAssignsByTagReportsEachAssignmentAndMarksStates)
{
    Page.ShowConfig(&Costume, Elements);
    const qint32 open = PartIndex(0, QStringLiteral("*open"));
    SelectPart(QStringLiteral("*open"));

    Page.MenuEye5->trigger();
    EXPECT_EQ(Costume.EyeSyncBlink()->FEye5, open);
    // The same part now moves from Eye5 to Eye1: Eye5 goes back to 0, and assigning an eye part
    // sets FEyeStyle to 1. Each of the four triggers is reported once.
    Page.MenuEye1->trigger();
    EXPECT_EQ(Costume.EyeSyncBlink()->FEye1, open);
    EXPECT_EQ(Costume.EyeSyncBlink()->FEye5, 0);
    Page.MenuTalk3->trigger();
    Page.MenuSongA->trigger();
    EXPECT_EQ(Costume.LipSyncTalk()->FMouth3, open);
    EXPECT_EQ(Costume.LipSyncSong()->FMouthA, open);
    EXPECT_EQ(Costume.Base()->FEyeStyle, 1);
    EXPECT_EQ(Changes, 4) << "every assignment is reported when it is made";

    // Tags of the entries, as the part list reads them.
    EXPECT_EQ(Page.MenuEye0->Tag(), 0);
    EXPECT_EQ(Page.MenuTalk4->Tag(), 4);
    EXPECT_EQ(Page.MenuSongNon->Tag(), 1);
    EXPECT_EQ(Page.MenuSongN->Tag(), 7);
    EXPECT_EQ(Page.MenuSong0->Tag(), 0);

    // Check marks say which states have some part.
    Page.MenuEye5->setChecked(true);
    Page.MenuEye0->setChecked(false);
    emit Page.MenuPop->aboutToShow();
    const QList<TMenuItem*> checked = {Page.MenuEye1, Page.MenuTalk3, Page.MenuSongA};
    for (TMenuItem* item : Page.MenuPop->findChildren<TMenuItem*>()) {
        SCOPED_TRACE(item->objectName().toStdString());
        EXPECT_EQ(item->isChecked(), checked.contains(item));
    }
    // 99 matches no part of this picture, yet the Non state still gets its mark.
    Costume.LipSyncSong()->FMouthNon = 99;
    emit Page.MenuPop->aboutToShow();
    EXPECT_TRUE(Page.MenuSongNon->isChecked()) << "any part marks the state";

    // One kind's reset is one report.
    Changes = 0;
    // The eye reset clears the eye slots and FEyeStyle, leaves the talk slot holding open, and is
    // reported once.
    Page.MenuEyeReset->trigger();
    EXPECT_EQ(Costume.EyeSyncBlink()->FEye1, 0);
    EXPECT_EQ(Costume.Base()->FEyeStyle, 0);
    EXPECT_EQ(Costume.LipSyncTalk()->FMouth3, open);
    EXPECT_EQ(Changes, 1);
}

TEST_F(LipTalkPageTest, ResetAllEmptiesEverySlotAndReportsOnce)
{
    Page.ShowConfig(&Costume, Elements);
    // Every slot is filled with a nonzero value (eyes 3..8, talk 4..9, song 5..11) and every style
    // is set to 1, so the reset has something to clear everywhere.
    for (int i = 0; i <= 5; ++i) {
        Costume.EyeSyncBlink()->SetEyes(i, 3 + i);
        Costume.LipSyncTalk()->SetMouths(i, 4 + i);
    }
    for (int i = 0; i <= 6; ++i)
        Costume.LipSyncSong()->SetMouths(i, 5 + i);
    Costume.Base()->FEyeStyle = Costume.Base()->FLipStyle = Costume.Base()->FSongStyle = 1;

    Page.MenuAllReset->trigger();
    for (int i = 0; i <= 6; ++i) {
        EXPECT_EQ(Costume.EyeSyncBlink()->GetEyes(i), 0);
        EXPECT_EQ(Costume.LipSyncTalk()->GetMouths(i), 0);
        EXPECT_EQ(Costume.LipSyncSong()->GetMouths(i), 0);
    }
    EXPECT_EQ(Costume.Base()->FEyeStyle, 0);
    EXPECT_EQ(Costume.Base()->FLipStyle, 0);
    EXPECT_EQ(Costume.Base()->FSongStyle, 0);
    EXPECT_EQ(Changes, 1);

    // Later assignments are reported again.
    SelectPart(QStringLiteral("*half"));
    // Once everything is reset, the next assignment raises its own report, which takes Changes to
    // 2.
    Page.MenuEye2->trigger();
    EXPECT_EQ(Changes, 2);
}

TEST_F(LipTalkPageTest, PartOrderAndCaptionsReachTheElementFileAtOnce)
{
    Page.ShowConfig(&Costume, Elements);
    // Reloads the element file into a fresh list and returns the captions of the first element's
    // parts, in order. The result reflects the disk rather than memory, and it is empty if the
    // file holds no element.
    const auto saved = [&] {
        TPSDElementList back;
        back.SetFileName(Elements->FileName());
        back.LoadFromFile();
        QStringList out;
        if (back.Count() > 0)
            for (const TPSDElementPart* p : *back[0]->Parts())
                out << p->Caption();
        return out;
    };
    // Reversing open, half, shut saves shut, half, open at once.
    Page.FFrameParts->ReverseParts();
    EXPECT_EQ(saved(), QStringList({"*shut", "*half", "*open"}));
    EXPECT_EQ(Changes, 2) << "the part list reports the reverse before and after showing it again";

    // Row 0 (*shut) moves down one place and swaps with *half; the new order is saved at once.
    Page.FFrameParts->FListBox->SetItemIndex(0);
    Page.FFrameParts->FListBox->ItemDown();
    EXPECT_EQ(saved(), QStringList({"*half", "*shut", "*open"}));
}

} // namespace
