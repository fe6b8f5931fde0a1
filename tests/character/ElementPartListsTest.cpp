// The element list and the part list of a character: captions, selection,
// saving the element file, the assignment of parts to eye, talk and song
// slots, the row icons and reversing the parts.
#include "CharaPictureFixture.h"

#include "character/FramePSDElementList.h"
#include "character/FramePSDElementPartsList.h"
#include "character/PSDPartIcons.h"
#include "character/PSDPartViewing.h"
#include "controls/PopupMenuBuilder.h"
#include "support/TestWindow.h"

#include <QPainter>
#include <QTest>

namespace {

using ElementListFrameTest = CharaPictureTest;
using PartsListFrameTest = CharaPictureTest;

// Adds a part whose layer index is its part number plus 100, so the two numbers never match and a
// slot check can tell which of them was stored; the name and layer path are built from the
// caption.
TPSDElementPart* AddPart(TPSDElementParts& Parts, const QString& Caption, qint32 Index)
{
    TPSDElementPart* p = Parts.AddNew();
    p->SetCaption(Caption);
    p->SetName(QStringLiteral("*") + Caption);
    p->SetLayerName(QStringLiteral("face/*") + Caption);
    p->SetLayerIndex(Index + 100);
    p->SetElementPartIndex(Index);
    return p;
}

// Reads the list box rows top to bottom, so a test can compare the shown order with an expected
// list.
QStringList Captions(const TListBox* Box)
{
    QStringList out;
    for (int i = 0; i < Box->Count(); ++i)
        out << Box->ItemText(i);
    return out;
}

// Eye slots 0 to 5, six values, the same length as the rows of the assignment table below.
QList<qint32> EyeSlots(const TCharaPSDItem& C)
{
    QList<qint32> out;
    for (int i = 0; i <= 5; ++i)
        out << C.EyeSyncBlink()->GetEyes(i);
    return out;
}

// Talk slots 0 to 5, six values.
QList<qint32> TalkSlots(const TCharaPSDItem& C)
{
    QList<qint32> out;
    for (int i = 0; i <= 5; ++i)
        out << C.LipSyncTalk()->GetMouths(i);
    return out;
}

// Song slots 0 to 6, seven values, one more than eyes and talk.
QList<qint32> SongSlots(const TCharaPSDItem& C)
{
    QList<qint32> out;
    for (int i = 0; i <= 6; ++i)
        out << C.LipSyncSong()->GetMouths(i);
    return out;
}

// Shows the caption falling back to the name, selection of the first row with a report through
// OnListClick, one tool bar button per element, and what an empty list and no list report.
TEST_F(ElementListFrameTest, ShowListFillsCaptionsSelectsAndReportsTheFirstElement)
{
    TPSDElementList elements;
    TPSDElementItem* eyes = elements.AddNew();
    eyes->SetName(QStringLiteral("eyes"));
    TPSDElementItem* mouth = elements.AddNew();
    mouth->SetName(QStringLiteral("mouth"));
    mouth->SetCaption(QStringLiteral("口"));

    TFramePSDElementList frame;
    QList<TPSDElementItem*> clicked;
    frame.OnListClick = [&](QObject* Sender, TPSDElementItem* Element) {
        EXPECT_EQ(Sender, &frame);
        clicked << Element;
    };
    frame.ShowList(&elements);

    // The eyes element was given no caption, so after ShowList its caption is its name.
    EXPECT_EQ(eyes->Caption(), QStringLiteral("eyes"));
    EXPECT_EQ(mouth->Caption(), QStringLiteral("口"));
    EXPECT_EQ(Captions(frame.FListBox), QStringList({"eyes", "口"}));
    EXPECT_EQ(frame.FListBox->ItemHeight(), 24);
    EXPECT_EQ(frame.ItemIndex(), 0);
    EXPECT_EQ(clicked, QList<TPSDElementItem*>({eyes}));
    EXPECT_EQ(frame.GetSelectElementName(), QStringLiteral("eyes"));
    EXPECT_EQ(frame.FFrameToolBar->Count(), 2);

    // Showing again rebuilds the buttons instead of adding more.
    frame.ShowList(&elements);
    EXPECT_EQ(frame.FFrameToolBar->Count(), 2);

    // Row -1 means no selection, so the selected name reads as empty.
    frame.SetItemIndex(-1);
    EXPECT_EQ(frame.GetSelectElementName(), QString());

    // An empty list reports no element; no list hides the frame.
    TPSDElementList empty;
    // Cleared so only the report from the empty list is counted: one nullptr, and the frame stays
    // visible.
    clicked.clear();
    frame.show();
    frame.ShowList(&empty);
    EXPECT_EQ(clicked, QList<TPSDElementItem*>({nullptr}));
    EXPECT_TRUE(frame.isVisible());
    clicked.clear();
    frame.ShowList(nullptr);
    EXPECT_TRUE(frame.isHidden());
    // Letting go of the list reports that no element is chosen any more, so
    // that nothing goes on showing one of its freed elements.
    EXPECT_EQ(clicked, QList<TPSDElementItem*>({nullptr}));
}

// A click only reports the element; Ctrl+Down and an F2 rename each write the element file under
// its file name.
TEST_F(ElementListFrameTest, ClicksReportTheElementAndEditsSaveTheElementFile)
{
    TPSDElementList elements;
    // The file does not exist beforehand, so QFile::exists after the click shows whether anything
    // was saved.
    elements.SetFileName(HomePath(QStringLiteral("elements.ini")));
    for (const char* name : {"eyes", "mouth", "brows"})
        elements.AddNew()->SetName(QString::fromLatin1(name));

    TFramePSDElementList frame;
    frame.resize(200, 300);
    TPSDElementItem* last = nullptr;
    frame.OnListClick = [&](QObject*, TPSDElementItem* Element) { last = Element; };
    frame.ShowList(&elements);
    // The frame must be on screen before ItemRect gives usable row geometry for the clicks.
    ASSERT_TRUE(ShowAndWait(&frame));

    // Row 1 is "mouth".
    QTest::mouseClick(frame.FListBox->viewport(), Qt::LeftButton, Qt::NoModifier,
                      frame.FListBox->ItemRect(1).center());
    EXPECT_EQ(last, elements[1]);
    EXPECT_FALSE(QFile::exists(elements.FileName())) << "a click saves nothing";

    // Reloads the file into a fresh list, so the check sees what is on disk rather than the list
    // in memory; each entry reads "name=caption".
    const auto saved = [&] {
        TPSDElementList back;
        back.SetFileName(elements.FileName());
        back.LoadFromFile();
        QStringList out;
        for (const TPSDElementItem* e : back)
            out << e->Name() + QStringLiteral("=") + e->Caption();
        return out;
    };

    // Ctrl+Down moves the selected element down and saves.
    QTest::keyClick(frame.FListBox, Qt::Key_Down, Qt::ControlModifier);
    // Worked case: mouth sat in row 1; Ctrl+Down swaps it with brows, giving eyes, brows, mouth,
    // and the selection follows it to row 2.
    EXPECT_EQ(saved(), QStringList({"eyes=eyes", "brows=brows", "mouth=mouth"}));
    EXPECT_EQ(frame.ItemIndex(), 2);

    // F2 renames in place; the new caption is saved.
    QTest::keyClick(frame.FListBox, Qt::Key_F2);
    ASSERT_TRUE(frame.FListBox->IsEditing());
    frame.FListBox->EditBox()->setText(QStringLiteral("くち"));
    // EndEdit(true) keeps the typed text; only the caption changes, and the name stays "mouth".
    frame.FListBox->EndEdit(true);
    EXPECT_EQ(saved(), QStringList({"eyes=eyes", "brows=brows", "mouth=くち"}));
    EXPECT_EQ(frame.GetSelectElementName(), QStringLiteral("くち"));
}

// The costume, the parts A (8), B (7), C (5) and a part list showing them.
class PartsFixture
{
public:
    // Rows 0, 1 and 2 hold A, B and C with part numbers 8, 7 and 5, shown for element "face"; the
    // two handlers count each event.
    PartsFixture()
    {
        A = AddPart(Parts, QStringLiteral("A"), 8);
        B = AddPart(Parts, QStringLiteral("B"), 7);
        C = AddPart(Parts, QStringLiteral("C"), 5);
        Frame.OnChange = [this](QObject*) { ++Changes; };
        Frame.OnCaptionChange = [this](QObject*) { ++CaptionChanges; };
        Frame.ShowList(&Costume, QStringLiteral("face"), &Parts);
    }
    // Sets the row directly, without a click or an OnListClick; -1 clears the selection.
    void Select(int Row) { Frame.FListBox->SetItemIndex(Row); }

    TCharaPSDItem Costume;
    TPSDElementParts Parts;
    TPSDElementPart* A;
    TPSDElementPart* B;
    TPSDElementPart* C;
    TFramePSDElementPartsList Frame;
    int Changes = 0;
    int CaptionChanges = 0;
};

// Each case selects a row and then calls the change method of its kind with a tag. The cases
// expect eye and talk tag t to fill slot t, and song tag t to fill slot t-1. Tag 0 takes the part
// out of every slot, and a tag past the last slot only takes it out. An assignment sets that
// kind's style to 1.
TEST(PartsListAssignTest, TableOfAssignments)
{
    enum Kind { Eye, Talk, Song };
    struct Step
    {
        Kind K;
        int Row;
        int Tag;
    };
    struct Case
    {
        const char* What;
        QList<Step> Steps;
        QList<qint32> Eyes, Talks, Songs;
        QList<qint32> Styles; // eye, lip, song
    };
    // All-empty rows: six eye or talk slots and seven song slots.
    const QList<qint32> e6(6, 0), e7(7, 0);
    // Worked case: row 0 is A (8); eye tag 5 puts 8 in slot 5, then eye tag 1 moves it, leaving
    // {0, 8, 0, 0, 0, 0}.
    const Case cases[] = {
        {"open then closed moves the part", {{Eye, 0, 5}, {Eye, 0, 1}}, {0, 8, 0, 0, 0, 0}, e6, e7, {1, 0, 0}},
        {"two parts in two eye slots", {{Eye, 0, 5}, {Eye, 1, 1}}, {0, 7, 0, 0, 0, 8}, e6, e7, {1, 0, 0}},
        {"a later part takes the slot", {{Eye, 0, 3}, {Eye, 1, 3}}, {0, 0, 0, 7, 0, 0}, e6, e7, {1, 0, 0}},
        {"tag 0 takes the part out of every slot", {{Talk, 0, 2}, {Talk, 0, 0}}, e6, e6, e7, {0, 1, 0}},
        {"tag 0 alone switches nothing on", {{Song, 2, 0}}, e6, e6, e7, {0, 0, 0}},
        {"the vowel あ writes MouthA", {{Song, 2, 2}}, e6, e6, {0, 5, 0, 0, 0, 0, 0}, {0, 0, 1}},
        {"通常 writes MouthNon", {{Song, 2, 1}}, e6, e6, {5, 0, 0, 0, 0, 0, 0}, {0, 0, 1}},
        {"ん writes MouthN", {{Song, 1, 7}}, e6, e6, {0, 0, 0, 0, 0, 0, 7}, {0, 0, 1}},
        {"the kinds are separate", {{Eye, 0, 4}, {Talk, 0, 4}, {Song, 0, 4}}, {0, 0, 0, 0, 8, 0},
         {0, 0, 0, 0, 8, 0}, {0, 0, 0, 8, 0, 0, 0}, {1, 1, 1}},
        {"a tag beyond the slots only takes the part out", {{Eye, 0, 2}, {Eye, 0, 6}}, e6, e6, e7, {1, 0, 0}},
        {"no selection changes nothing", {{Eye, -1, 2}}, e6, e6, e7, {0, 0, 0}},
    };
    // Each case gets a new fixture, so assignments from one case never carry into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        PartsFixture f;
        int expectedChanges = 0;
        for (const Step& s : c.Steps) {
            f.Select(s.Row);
            // Only a step with a selected row is expected to raise OnChange; row -1 assigns
            // nothing.
            if (s.Row >= 0)
                ++expectedChanges;
            switch (s.K) {
            case Eye: f.Frame.EyeBlinkChange(s.Tag); break;
            case Talk: f.Frame.LipTalkChange(s.Tag); break;
            case Song: f.Frame.LipSongChange(s.Tag); break;
            }
        }
        EXPECT_EQ(EyeSlots(f.Costume), c.Eyes);
        EXPECT_EQ(TalkSlots(f.Costume), c.Talks);
        EXPECT_EQ(SongSlots(f.Costume), c.Songs);
        const TPSDConfigBase* base = f.Costume.Base();
        EXPECT_EQ(QList<qint32>({base->FEyeStyle, base->FLipStyle, base->FSongStyle}), c.Styles);
        EXPECT_EQ(f.Changes, expectedChanges) << "one OnChange per assignment";
        EXPECT_EQ(f.CaptionChanges, 0);
    }
}

// Tag 0 empties every slot holding the part but keeps the style. A menu item passes its own tag,
// while a sender without a tag does nothing. A part numbered 0 is ignored, and a frame without a
// costume assigns nothing.
TEST(PartsListAssignTest, TagZeroKeepsTheStyleAndMenuEntriesPassTheirTag)
{
    PartsFixture f;
    f.Costume.Base()->FEyeStyle = 1;
    // Part 8 sits in two slots, so tag 0 has to clear both.
    f.Costume.EyeSyncBlink()->SetEyes(2, 8);
    f.Costume.EyeSyncBlink()->SetEyes(4, 8);
    f.Select(0);
    f.Frame.EyeBlinkChange(0);
    EXPECT_EQ(EyeSlots(f.Costume), QList<qint32>(6, 0));
    EXPECT_EQ(f.Costume.Base()->FEyeStyle, 1);

    // A in row 0 is still selected, so tag 3 puts 8 in talk slot 3.
    TMenuItem entry;
    entry.SetTag(3);
    f.Frame.LipTalkChange(&entry);
    EXPECT_EQ(TalkSlots(f.Costume), QList<qint32>({0, 0, 0, 8, 0, 0}));
    QObject other;
    f.Frame.LipTalkChange(&other);
    // The two changes are the tag 0 call and the menu entry.
    EXPECT_EQ(f.Changes, 2) << "a sender without a tag assigns nothing";

    // A part numbered 0 cannot be told from an empty slot.
    f.A->SetElementPartIndex(0);
    f.Frame.EyeBlinkChange(1);
    EXPECT_EQ(EyeSlots(f.Costume), QList<qint32>(6, 0));
    EXPECT_EQ(PartEyeIconIndex(&f.Costume, 0), -1);

    // Without a costume nothing is assigned.
    TFramePSDElementPartsList bare;
    int changes = 0;
    bare.OnChange = [&](QObject*) { ++changes; };
    bare.EyeBlinkChange(1);
    bare.EyeBlinkReset();
    EXPECT_EQ(changes, 0);
}

// Slots are filled with 10+i, 20+i and 30+i, so a reset that touched another kind would show up.
// Each reset empties only its own kind, sets that style to 0 and raises one OnChange.
TEST(PartsListAssignTest, ResetsEmptyOneKindAndSwitchItOff)
{
    PartsFixture f;
    TCharaPSDItem& c = f.Costume;
    for (int i = 0; i <= 5; ++i) {
        c.EyeSyncBlink()->SetEyes(i, 10 + i);
        c.LipSyncTalk()->SetMouths(i, 20 + i);
    }
    for (int i = 0; i <= 6; ++i)
        c.LipSyncSong()->SetMouths(i, 30 + i);
    c.Base()->FEyeStyle = c.Base()->FLipStyle = c.Base()->FSongStyle = 1;

    f.Frame.EyeBlinkReset();
    EXPECT_EQ(EyeSlots(c), QList<qint32>(6, 0));
    EXPECT_EQ(TalkSlots(c), QList<qint32>({20, 21, 22, 23, 24, 25}));
    EXPECT_EQ(QList<qint32>({c.Base()->FEyeStyle, c.Base()->FLipStyle, c.Base()->FSongStyle}),
              QList<qint32>({0, 1, 1}));
    f.Frame.LipTalkReset();
    EXPECT_EQ(TalkSlots(c), QList<qint32>(6, 0));
    EXPECT_EQ(SongSlots(c), QList<qint32>({30, 31, 32, 33, 34, 35, 36}));
    f.Frame.LipSongReset();
    EXPECT_EQ(SongSlots(c), QList<qint32>(7, 0));
    EXPECT_EQ(QList<qint32>({c.Base()->FEyeStyle, c.Base()->FLipStyle, c.Base()->FSongStyle}),
              QList<qint32>({0, 0, 0}));
    EXPECT_EQ(f.Changes, 3);
}

// An icon index is the first slot holding the part number, -1 if none does or there is no costume;
// song part 7 is in slots 1 and 4, so it gives 1.
TEST(PartsListAssignTest, IconIndexesAndTheRowDrawing)
{
    PartsFixture f;
    TCharaPSDItem& c = f.Costume;
    // A is open eyes and the open talking mouth; B is a vowel only; C nothing.
    c.EyeSyncBlink()->SetEyes(5, 8);
    c.LipSyncTalk()->SetMouths(5, 8);
    c.LipSyncSong()->SetMouths(1, 7);
    c.LipSyncSong()->SetMouths(4, 7);
    EXPECT_EQ(PartEyeIconIndex(&c, 8), 5);
    EXPECT_EQ(PartTalkIconIndex(&c, 8), 5);
    EXPECT_EQ(PartSongIconIndex(&c, 8), -1);
    EXPECT_EQ(PartSongIconIndex(&c, 7), 1) << "the first slot that holds the part";
    EXPECT_EQ(PartEyeIconIndex(&c, 5), -1);
    EXPECT_EQ(PartEyeIconIndex(nullptr, 8), -1);

    // One icon per slot in each list, 24 pixels wide, matching the 24-pixel rows.
    ASSERT_EQ(f.Frame.ImageListEye->Count(), 6);
    ASSERT_EQ(f.Frame.ImageListTalk->Count(), 6);
    ASSERT_EQ(f.Frame.ImageListSong->Count(), 7);
    EXPECT_EQ(f.Frame.ImageListEye->Width(), 24);

    // The middle of the open eye is its pupil and the middle of the open
    // mouth is red: the first square shows the mouth, drawn over the eye.
    const QRgb pupil = f.Frame.ImageListEye->Image(5).pixel(12, 12);
    const QRgb mouth = f.Frame.ImageListTalk->Image(5).pixel(12, 12);
    ASSERT_NE(qRed(pupil), qRed(mouth));
    // Draws a 240 by 24 row on black, so any pixel the drawing leaves alone stays black. Pixel
    // (12,12) is the middle of the first 24-pixel square and x=36 falls in the second.
    const auto drawRow = [&](const TPSDElementPart* Part, TOwnerDrawState State) {
        QImage row(240, 24, QImage::Format_ARGB32);
        row.fill(Qt::black);
        QPainter p(&row);
        DrawEditPartRow(&p, 0, row.rect(), State, Part ? Part->Caption() : QString(), Part, &c,
                        f.Frame.ImageListEye, f.Frame.ImageListTalk, f.Frame.ImageListSong);
        return row;
    };
    // A has eye slot 5 and talk slot 5, so the first square's middle takes the mouth colour; the
    // alpha byte is masked off.
    const QImage both = drawRow(f.A, {});
    EXPECT_EQ(both.pixel(12, 12) & 0xFFFFFF, mouth & 0xFFFFFF);
    const QColor even = platform::ColorToQColor(Stripe::Even);
    // Pixel (36,2) lies in the song square, and A has no song slot, so the even stripe of row 0
    // shows there.
    EXPECT_EQ(both.pixel(36, 2), even.rgb()) << "no song icon: the stripe shows";

    // With the talk slot cleared, the first square shows only the eye, so its middle is the pupil.
    c.LipSyncTalk()->SetMouths(5, 0);
    const QImage eyeOnly = drawRow(f.A, {});
    EXPECT_EQ(eyeOnly.pixel(12, 12) & 0xFFFFFF, pupil & 0xFFFFFF);

    // Selected: the eye icon stands on white, the song icon on the row.
    const QImage selected = drawRow(f.B, odSelected);
    // B holds no eye slot, so the corner keeps the selection colour; A's eye icon puts white under
    // it.
    EXPECT_EQ(selected.pixel(1, 1), platform::ColorToQColor(Stripe::Selected).rgb()) << "no eye for B: no white square";
    const QImage selectedA = drawRow(f.A, odSelected);
    EXPECT_EQ(selectedA.pixel(1, 1), QColor(Qt::white).rgb());
    // B holds song slot 1, so its icon covers the middle of the second square.
    EXPECT_NE(selected.pixel(24 + 12, 12), platform::ColorToQColor(Stripe::Selected).rgb());

    // A row without a part is only the stripe.
    const QImage none = drawRow(nullptr, {});
    // A row without a part draws no icon, only the stripe.
    EXPECT_EQ(none.pixel(12, 12), even.rgb());
}

// Each part moves as a whole, with caption, name, layer and number together. The test expects two
// OnChange calls, one caption change and a tool bar rebuilt with three buttons.
TEST(PartsListAssignTest, ReverseKeepsEachPartWhole)
{
    PartsFixture f;
    f.Frame.ReverseParts();
    QStringList parts;
    for (const TPSDElementPart* p : f.Parts)
        parts << QStringLiteral("%1 %2 %3 %4").arg(p->Caption(), p->Name(), p->LayerName()).arg(p->ElementPartIndex());
    EXPECT_EQ(parts, QStringList({"C *C face/*C 5", "B *B face/*B 7", "A *A face/*A 8"}));
    EXPECT_EQ(Captions(f.Frame.FListBox), QStringList({"C", "B", "A"}));
    EXPECT_EQ(f.Changes, 2);
    EXPECT_EQ(f.CaptionChanges, 1) << "the new order is due in the element file at once";
    EXPECT_EQ(f.Frame.FFrameToolBar->Count(), 3);
}

// With a TPSDPartViewing attached, a click shows the part in the viewing's own view and leaves the
// picture's view and bitmap alone; a rename raises a caption change and then a change.
TEST_F(PartsListFrameTest, ClickShowsThePartAndRenameReportsTwice)
{
    TPSDImageAviUtl2 image;
    LoadPicture(image, {G("face", {L("*open"), L("*shut", false)}), L("body")});
    TPSDElementItem* element = image.Elements()->Items(0);
    TCharaPSDItem costume;

    TFramePSDElementPartsList frame;
    frame.resize(200, 300);
    TPSDPartViewing viewing;
    viewing.SetPicture(&image);
    frame.SetViewing(&viewing);
    QStringList events;
    frame.OnListClick = [&](QObject*) { events << QStringLiteral("click"); };
    frame.OnChange = [&](QObject*) { events << QStringLiteral("change"); };
    frame.OnCaptionChange = [&](QObject*) { events << QStringLiteral("caption"); };
    frame.ShowList(&costume, element->Name(), element->Parts());
    ASSERT_TRUE(ShowAndWait(&frame));
    ASSERT_EQ(frame.FListBox->Count(), 2);
    EXPECT_EQ(frame.ItemHeight(), 24);
    // Before any click no row is selected, so the part index is -1 and the name is empty.
    EXPECT_EQ(frame.GetSelectItemElementPartsIndex(), -1);
    EXPECT_EQ(frame.GetSelectPartsName(), QString());

    // The last row is expected to be "*shut"; the assertion stops the test if the parts come in
    // another order.
    const int shut = frame.FListBox->Count() - 1;
    ASSERT_EQ(element->Parts()->Items(shut)->Name(), QStringLiteral("*shut"));
    // A copy of the picture's visibility before the click, for checking that the click leaves it
    // unchanged.
    const TPSDImageView picture = image.View();
    QTest::mouseClick(frame.FListBox->viewport(), Qt::LeftButton, Qt::NoModifier,
                      frame.FListBox->ItemRect(shut).center());
    EXPECT_EQ(events, QStringList({"click"}));
    ASSERT_TRUE(viewing.Shown());
    EXPECT_TRUE(Shows(image, *viewing.Shown(), QStringLiteral("face/*shut")));
    EXPECT_FALSE(Shows(image, *viewing.Shown(), QStringLiteral("face/*open")));
    EXPECT_EQ(image.View(), picture) << "shown in the viewing, not on the picture";
    EXPECT_FALSE(image.Rendered());
    EXPECT_EQ(frame.GetSelectItemElementPartsIndex(), element->Parts()->Items(shut)->ElementPartIndex());
    EXPECT_EQ(frame.GetSelectPartsName(), QStringLiteral("*shut"));

    events.clear();
    // Opens the in-place editor on the row directly rather than through F2, then accepts the new
    // text.
    frame.FListBox->BeginEdit(shut);
    frame.FListBox->EditBox()->setText(QStringLiteral("閉じ"));
    frame.FListBox->EndEdit(true);
    EXPECT_EQ(element->Parts()->Items(shut)->Caption(), QStringLiteral("閉じ"));
    EXPECT_EQ(events, QStringList({"caption", "change"}));

    // No costume: the list hides and lets go of its rows, whose parts may be
    // freed next.
    frame.ShowList(nullptr, QString(), nullptr);
    EXPECT_TRUE(frame.isHidden());
    EXPECT_EQ(frame.FListBox->Count(), 0);
}

} // namespace
