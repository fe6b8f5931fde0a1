// The costume editor frame: its four pages, when a part viewing begins and
// ends, and which of its events each page's edits raise, so that what is
// shown only for viewing never reaches the picture or the costume's layers.
#include "PsdFileTreeViewFixture.h"

#include "character/FrameCharaPSDEdit.h"
#include "controls/Startup.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Fixture for the costume editor frame; SetUp builds a picture with an eyes group of three parts,
// a mouth group of two parts, a body and a body:flipx variant, then gives the costume a dress
// whose layers are the picture's own visibility, so every test can compare against Start.
class CostumeEditorFrameTest : public PsdFileTreeViewTest
{
protected:
    void SetUp() override
    {
        PsdFileTreeViewTest::SetUp();
        ControlsStartup(TControlsDeliverable::Desktop);
        // Layers passed false start hidden; the eyes group therefore opens on *open alone, which
        // the step table relies on when it expects exactly one of the three eye parts to show.
        LoadPicture(Image, {G("face", {G("eyes", {L("*open"), L("*half", false), L("*shut", false)}),
                                       G("mouth", {L("*a"), L("*n", false)})}),
                            L("body"), L("body:flipx", false)});
        Elements = Image.Elements();
        // An ASSERT in SetUp stops the fixture here, and gtest then skips the test body, so no
        // test runs with fewer than two elements.
        ASSERT_GE(Elements->Count(), 2);
        Elements->SetFileName(HomePath(u"elements.ini"_s));
        // The picture is rendered before its visibility string is read, and that string becomes
        // both Start and the costume's dress layers; later checks that the costume still equals
        // Start depend on this.
        Image.Render();
        Start = Image.LayerVisibleString();
        Costume.Dress()->FLayerStr = Start;
        // The frame is built only after the costume holds Start, and it is handed the picture
        // before Bind installs the recording handlers.
        Frame = std::make_unique<TFrameCharaPSDEdit>();
        Frame->resize(640, 480);
        Frame->SetPsdImage(&Image);
        Bind(*Frame);
    }
    void TearDown() override
    {
        // Teardown runs in reverse order: the frame is destroyed while the controls started in
        // SetUp are still up, and only then are they shut down.
        Frame.reset();
        ControlsShutdown();
        PsdFileTreeViewTest::TearDown();
    }

    // Records the frame's events; on OnChange it does what the costume list
    // does: the picture's visibility becomes the costume's layers.
    void Bind(TFrameCharaPSDEdit& F)
    {
        // The OnChange handler copies the picture's flip mode and the state of body:flipx at the
        // moment the event fires. That lets the inversion test show the picture was already
        // flipped when the owner was told; after that it writes the visibility into the costume,
        // as the costume list would.
        F.OnChange = [this, &F](QObject* Sender) {
            EXPECT_EQ(Sender, &F);
            Events << u"change"_s;
            FlipAtChange = Image.FlipMode();
            MirrorAtChange = Shows(Image, u"body:flipx"_s);
            Costume.Dress()->FLayerStr = Image.LayerVisibleString();
        };
        F.OnDataChange = [this, &F](QObject* Sender) {
            EXPECT_EQ(Sender, &F);
            Events << u"data"_s;
        };
        F.OnPreview = [this, &F](QObject* Sender) {
            EXPECT_EQ(Sender, &F);
            Events << u"preview"_s;
        };
        F.OnEditCancel = [this](QObject*) { Events << u"cancel"_s; };
    }
    // The frame is shown before ShowPSD, and the dress page's tree view worker is awaited, so each
    // later step finds a filled tree.
    void Show()
    {
        Frame->show();
        Frame->ShowPSD(&Costume, Elements);
        WaitForWorker(*Frame->FFrameDress->FTreeView);
    }
    // Page indices follow the toolbar's button order: 0 is costume, 1 is eye-blink and lip-sync, 2
    // is animation and 3 is settings.
    void Page(int Index) { Frame->ToolBar1->Buttons(Index)->click(); }
    // Clicks the part Name of the element shown on the eye-blink and
    // lip-sync page, or in the animation page's part picker.
    void ClickPart(const QString& Name) { ClickPart(Frame->FFrameLipTalk->FFrameParts, Name); }
    void ClickAnimePart(const QString& Name) { ClickPart(Frame->FFrameAnime->FFrameParts->FFrameParts, Name); }
    // The helper looks up the list's current element by name, takes the index of the part within
    // it, selects that row, then calls the list's OnClick handler directly to stand in for a user
    // click.
    void ClickPart(TFramePSDElementPartsList* parts, const QString& Name)
    {
        const QString element = parts->Element();
        int e = 0;
        while (e < Elements->Count() && Elements->Items(e)->Name() != element)
            ++e;
        // A failed ASSERT returns only from this helper, not from the calling test.
        ASSERT_LT(e, Elements->Count()) << element.toStdString();
        const int i = Elements->Items(e)->Parts()->IndexOfName(Name);
        ASSERT_GE(i, 0) << Name.toStdString();
        parts->FListBox->SetItemIndex(i);
        parts->FListBox->OnClick(parts->FListBox);
    }

    TTestPicture Image;
    TPSDElementList* Elements = nullptr;
    TCharaPSDItem Costume;
    std::unique_ptr<TFrameCharaPSDEdit> Frame;
    QString Start;
    QStringList Events;
    // -1 means no change event has been recorded yet.
    int FlipAtChange = -1;
    bool MirrorAtChange = false;
};

} // namespace

// The pages are visited in the order 0, 2, 3, 1, so each switch must hide one panel and show
// another that is not its neighbour.
TEST_F(CostumeEditorFrameTest, PagesAndButtons)
{
    QStringList captions;
    for (int i = 0; i < Frame->ToolBar1->ButtonCount(); ++i)
        captions << Frame->ToolBar1->Buttons(i)->Caption();
    EXPECT_EQ(captions, QStringList({u"服装"_s, u"目パチ・口パク"_s, u"アニメーション"_s, u"設定"_s}));
    EXPECT_EQ(Frame->FFrameDress->PsdImage(), &Image);
    EXPECT_EQ(Frame->Viewing().Picture(), &Image);
    EXPECT_EQ(Frame->FFrameLipTalk->Viewing(), &Frame->Viewing());
    EXPECT_EQ(Frame->FFrameLipTalk->FFrameParts->Viewing(), &Frame->Viewing());
    EXPECT_EQ(Frame->FFrameAnime->FFrameParts->FFrameParts->Viewing(), &Frame->Viewing());

    Show();
    QWidget* panels[] = {Frame->PanelDress, Frame->PanelLipTalk, Frame->PanelAnime, Frame->PanelConfig};
    for (int page : {0, 2, 3, 1}) {
        Page(page);
        EXPECT_EQ(Frame->TBarManager()->ActiveIndex(), page);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(panels[i]->isVisible(), i == page) << page << " " << i;
        EXPECT_TRUE(Frame->ToolBar1->Buttons(page)->Down());
    }
    EXPECT_EQ(Frame->FFrameDress->Config(), &Costume);
    EXPECT_EQ(Frame->FFrameLipTalk->FFrameParts->Config(), &Costume);
    EXPECT_EQ(Frame->FFrameConfig->Config(), &Costume);
}

// Each step in the table runs its action and then checks four things: the events raised, whether a
// viewing is under way and what it shows, the active page, and that the picture's view, its bitmap
// and the costume's layers are still what they were after Show.
TEST_F(CostumeEditorFrameTest, StepsRaiseTheirEventsAndKeepViewingOutOfThePictureAndTheCostume)
{
    Show();
    const TPSDImageView costume = Image.View();
    Image.Render();
    // A QImage cache key changes whenever the image is modified, so an unchanged key means the
    // picture was not composed again.
    const qint64 bitmap = Image.Bitmap().cacheKey();
    struct TStep
    {
        // Passed to SCOPED_TRACE so that a failure names the step that caused it.
        const char* What;
        std::function<void()> Do;
        QStringList Events;
        bool Viewing;   // a part viewing is under way
        QString Shown;  // a part the viewing shows; empty: it shows the costume
        int ActivePage;
    };
    // Steps build on one another. For example, step 3 assigns *shut, which was clicked in step 2,
    // and step 9 expects page 2 to keep the *half that step 8 showed.
    const TStep steps[] = {
        {"page 1 begins a viewing", [&] { Page(1); }, {}, true, {}, 1},
        {"a part click is viewing only",
         [&] { ClickPart(u"*shut"_s); },
         {u"preview"_s},
         true,
         u"face/eyes/*shut"_s,
         1},
        {"an assignment is data only",
         [&] { Frame->FFrameLipTalk->MenuEye1->trigger(); },
         {u"data"_s},
         true,
         u"face/eyes/*shut"_s,
         1},
        {"page 3 ends it and only redraws", [&] { Page(3); }, {u"preview"_s}, false, {}, 3},
        {"page 0 without a viewing", [&] { Page(0); }, {}, false, {}, 0},
        {"page 3 without a viewing", [&] { Page(3); }, {}, false, {}, 3},
        {"page 1 again starts from the costume", [&] { Page(1); }, {}, true, {}, 1},
        {"another part", [&] { ClickPart(u"*half"_s); }, {u"preview"_s}, true, u"face/eyes/*half"_s, 1},
        // What page 1 showed, page 2 goes on showing.
        {"page 2 keeps it", [&] { Page(2); }, {}, true, u"face/eyes/*half"_s, 2},
        {"page 0 ends it", [&] { Page(0); }, {u"preview"_s}, false, {}, 0},
        {"page 2 begins from the costume",
         [&] {
             Page(2);
             EXPECT_EQ(Frame->FFrameAnime->FFrameParts->FFrameParts->Config(), &Costume);
         },
         {},
         true,
         {},
         2},
        {"a part click on page 2 is viewing only",
         [&] { ClickAnimePart(u"*shut"_s); },
         {u"preview"_s},
         true,
         u"face/eyes/*shut"_s,
         2},
        {"a new animation is data only",
         [&] {
             // The pattern button switches the animation page to its pattern list before ItemNew
             // adds an animation.
             Frame->FFrameAnime->tbPattern->click();
             Frame->FFrameAnime->FFramePattern->FFrameList->ItemNew();
         },
         {u"data"_s},
         true,
         u"face/eyes/*shut"_s,
         2},
        {"page 3 ends it", [&] { Page(3); }, {u"preview"_s}, false, {}, 3},
        {"page 1 before another costume", [&] { Page(1); }, {}, true, {}, 1},
        {"a part before another costume",
         [&] { ClickPart(u"*shut"_s); },
         {u"preview"_s},
         true,
         u"face/eyes/*shut"_s,
         1},
        {"ShowPSD ends it and reports nothing", [&] { Frame->ShowPSD(&Costume, Elements); }, {}, false, {}, 0},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.What);
        // Events is cleared before every step, so each expectation covers that one step alone.
        Events.clear();
        s.Do();
        EXPECT_EQ(Events, s.Events);
        const std::optional<TPSDImageView>& shown = Frame->ShownView();
        ASSERT_EQ(shown.has_value(), s.Viewing);
        // An empty Shown means the viewing must equal the costume's view captured right after
        // Show.
        if (shown && s.Shown.isEmpty()) {
            EXPECT_EQ(*shown, costume) << "the viewing starts from the costume";
        }
        if (shown && !s.Shown.isEmpty()) {
            EXPECT_TRUE(Shows(Image, *shown, s.Shown));
            // Once another eye part is shown, *open must be hidden, since the group shows only one
            // of its three parts.
            EXPECT_FALSE(Shows(Image, *shown, u"face/eyes/*open"_s)) << "one eye part of three";
        }
        EXPECT_EQ(Frame->TBarManager()->ActiveIndex(), s.ActivePage);
        // Whatever was viewed, the picture and the costume keep their own.
        EXPECT_EQ(Image.View(), costume);
        EXPECT_EQ(Image.Bitmap().cacheKey(), bitmap) << "the picture was not composed again";
        EXPECT_EQ(Costume.Dress()->FLayerStr, Start);
    }
    // These checks come after the loop, because the data-only steps changed the costume's eye
    // assignment and animations but never its dress layers.
    EXPECT_NE(Costume.EyeSyncBlink()->FEye1, 0) << "the assignment was made";
    EXPECT_EQ(Costume.Animes()->Count(), 1) << "the animation was added";
}

// The test finds the Inversion row in the settings grid, opens its combo box editor and picks
// 左右反転, then checks the order of the flip and the change event.
TEST_F(CostumeEditorFrameTest, AnInversionChangeFlipsThePictureBeforeReporting)
{
    Show();
    Page(3);
    TListViewRTTI* grid = Frame->FFrameConfig->FPanelBase->ListView();
    int row = -1;
    // If more than one row matches, the last one is kept; the ASSERT below only checks that some
    // row was found.
    for (int i = 0; i < grid->Items()->Count(); ++i)
        if (grid->GetRowSetting(1, i)->PName() == u"Inversion"_s)
            row = i;
    ASSERT_GE(row, 0);
    grid->SelectClear();
    grid->Items()->Item(row)->SetSelected(true);
    grid->setFocus();
    grid->EditBegin(1);
    // Pending events are processed so the grid can create its combo box editor before
    // ComponentEdit is read.
    QApplication::processEvents();
    auto* box = qobject_cast<QComboBox*>(grid->ComponentEdit());
    ASSERT_NE(box, nullptr);
    Events.clear();
    box->setCurrentIndex(box->findText(u"左右反転"_s));
    QApplication::processEvents();

    EXPECT_EQ(Costume.Base()->FInversion, 1);
    EXPECT_EQ(Events, QStringList({u"change"_s}));
    EXPECT_EQ(FlipAtChange, 1) << "flipped before the owner heard of it";
    EXPECT_TRUE(MirrorAtChange) << "the mirror variant shows";
    EXPECT_NE(Costume.Dress()->FLayerStr, Start) << "the stored layers carry the flip";
}

// A viewing is left open on *shut and then the frame is destroyed; this must raise no event and
// must leave the picture and the costume as the costume had them.
TEST_F(CostumeEditorFrameTest, DestructionWhileViewingRaisesNothingAndLeavesThePicture)
{
    Show();
    const TPSDImageView costume = Image.View();
    Page(1);
    ClickPart(u"*shut"_s);
    ASSERT_TRUE(Frame->ShownView());
    ASSERT_NE(*Frame->ShownView(), costume);
    Events.clear();
    Frame.reset();
    EXPECT_EQ(Image.View(), costume);
    EXPECT_TRUE(Events.isEmpty());
    EXPECT_EQ(Costume.Dress()->FLayerStr, Start);
}
