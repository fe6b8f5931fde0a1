// Mirror layers: the families of ":flipx", ":flipy" and ":flipxy" variants
// and their switching by flip mode.
#include "CharaPictureFixture.h"

namespace {

// Fixture owning one picture and its flip families. Parse must run before Slots or ApplyFlip,
// since the families are read from the trees the load built.
class FlipLayerTest : public CharaPictureTest
{
protected:
    // A plain picture (no virtual star) with its families.
    void Parse(const QList<TLayerNode>& Tree)
    {
        LoadPicture(FImage, Tree);
        FFlip.ParseFromPSD(&FImage);
    }
    // Names the layer each flip mode 0 to 3 would show for one family, reading the slots directly,
    // with "-" for an empty slot. For a family with only ":flipx", mode 2 repeats the base and
    // mode 3 the ":flipx" layer.
    QStringList Slots(int Family)
    {
        QStringList names;
        for (int mode = 0; mode < 4; ++mode) {
            const TPsdFileTree* node = FFlip.Items()[Family]->GetTree(mode);
            names << (node ? node->Layer()->AnmText() : QStringLiteral("-"));
        }
        return names;
    }

    TPSDImageAviUtl2Filter FImage;
    TPSDImageFlipLayer FFlip;
};

TEST_F(FlipLayerTest, FamilySwitchesByMode)
{
    Parse({G("g", {L("hat"), L("hat:flipx", false), L("coat")})});
    ASSERT_EQ(FFlip.Items().Count(), 1);
    EXPECT_EQ(FFlip.Items()[0]->BaseName(), QStringLiteral("g/hat"));
    EXPECT_EQ(Slots(0), QStringList({"g/hat", "g/hat:flipx", "g/hat", "g/hat:flipx"}));
    // Steps run in order on one picture, so each expected list is what shows when that mode
    // follows the one before it. Modes 4 and -1 come after mode 0 and keep its layers.
    const struct
    {
        int Mode;
        QStringList Shown;
    } steps[] = {
        {1, {"g/coat", "g/hat:flipx", "g"}},
        {2, {"g/coat", "g/hat", "g"}},
        {3, {"g/coat", "g/hat:flipx", "g"}},
        {0, {"g/coat", "g/hat", "g"}},
        {4, {"g/coat", "g/hat", "g"}}, // no such mode: nothing
        {-1, {"g/coat", "g/hat", "g"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Mode);
        FFlip.ApplyFlip(step.Mode);
        EXPECT_EQ(Shown(FImage), step.Shown);
    }
}

TEST_F(FlipLayerTest, WhichLayersFormFamilies)
{
    // A lone variant is dropped; base names ignore case, suffixes do not.
    Parse({L("logo:flipy"), L("Hat"), L("hat:flipx"), L("hat:FLIPX"), L("cap:flipxy"), L("cap:flipy"),
           L("cap")});
    // There are two families: "Hat" with "hat:flipx", and "cap" with ":flipy" and ":flipxy".
    // "hat:FLIPX" and the lone "logo:flipy" belong to none, so mode 2 leaves them shown as loaded.
    ASSERT_EQ(FFlip.Items().Count(), 2);
    EXPECT_EQ(Slots(0), QStringList({"Hat", "hat:flipx", "Hat", "hat:flipx"}));
    EXPECT_EQ(Slots(1), QStringList({"cap", "cap", "cap:flipy", "cap:flipxy"}));
    FFlip.ApplyFlip(2);
    EXPECT_TRUE(Shows(FImage, "logo:flipy"));
    EXPECT_TRUE(Shows(FImage, "hat:FLIPX"));
    EXPECT_TRUE(Shows(FImage, "Hat"));
    EXPECT_FALSE(Shows(FImage, "hat:flipx"));
    EXPECT_TRUE(Shows(FImage, "cap:flipy"));
    EXPECT_FALSE(Shows(FImage, "cap"));
    EXPECT_FALSE(Shows(FImage, "cap:flipxy"));
}

TEST_F(FlipLayerTest, FamiliesNotInUseAndAlwaysShownVariants)
{
    // In a hidden group; in a group hidden after loading; "!" variants.
    Parse({G("off", {L("hat"), L("hat:flipx", false)}, false), G("later", {L("cap"), L("cap:flipx", false)}),
           L("!pin"), L("!pin:flipx")});
    // There are three families, the "!pin" pair among them. Hiding "later" after Parse shows that
    // the group's visibility is read at each ApplyFlip, not at parse time.
    ASSERT_EQ(FFlip.Items().Count(), 3);
    Node(FImage, "later")->SetVisible(false);
    FFlip.ApplyFlip(1);
    EXPECT_TRUE(Shows(FImage, "off/hat"));
    EXPECT_FALSE(Shows(FImage, "off/hat:flipx"));
    EXPECT_TRUE(Shows(FImage, "later/cap"));
    EXPECT_FALSE(Shows(FImage, "later/cap:flipx"));
    EXPECT_TRUE(Shows(FImage, "!pin"));
    EXPECT_TRUE(Shows(FImage, "!pin:flipx"));

    // Once the group shows again, the family is switched.
    Node(FImage, "later")->SetVisible(true);
    FFlip.ApplyFlip(1);
    EXPECT_FALSE(Shows(FImage, "later/cap"));
    EXPECT_TRUE(Shows(FImage, "later/cap:flipx"));
}

TEST(FlipLayerItem, NormalizeFillsEmptySlots)
{
    // The trees are only compared by address. Inside the loop below, c names the case; after it, c
    // is the tree again.
    TPsdFileTree a, b, c, d;
    TPsdFileTree* const none = nullptr;
    // As the cases show, slot 0 is never filled, slots 1 and 2 take slot 0, and slot 3 takes slot
    // 1 after its fill, else slot 2. For example, {a, none, c, none} becomes {a, a, c, a}.
    const struct
    {
        std::array<TPsdFileTree*, 4> In, Out;
    } cases[] = {
        {{&a, &b, none, none}, {&a, &b, &a, &b}},
        {{&a, none, &c, none}, {&a, &a, &c, &a}},
        {{none, none, &c, &d}, {none, none, &c, &d}},
        {{none, &b, &c, none}, {none, &b, &c, &b}},
        {{none, none, &c, none}, {none, none, &c, &c}},
        {{&a, none, none, &d}, {&a, &a, &a, &d}},
    };
    for (const auto& c : cases) {
        TPSDImageFlipLayerItem item(QStringLiteral("x"));
        for (int mode = 0; mode < 4; ++mode)
            item.SetTree(mode, c.In[size_t(mode)]);
        item.SetTree(4, &a);  // ignored
        item.SetTree(-1, &a); // ignored
        item.Normalize();
        for (int mode = 0; mode < 4; ++mode)
            EXPECT_EQ(item.GetTree(mode), c.Out[size_t(mode)]) << mode;
        EXPECT_EQ(item.GetTree(4), nullptr);
    }
    // A fresh item counts only filled slots and sees no visible tree; one SetTree makes Count 1.
    TPSDImageFlipLayerItem item(QStringLiteral("x"));
    EXPECT_EQ(item.Count(), 0);
    EXPECT_FALSE(item.HasAnyVisible());
    item.SetTree(2, &c);
    EXPECT_EQ(item.Count(), 1);
    // Without a flip tree nothing is switched.
    item.ApplyFlip(2);
    EXPECT_FALSE(c.Visible());
}

TEST_F(FlipLayerTest, FlipTreeCopiesTheNodes)
{
    Parse({G("g", {L("a"), L("b", false)}, false), L("c")});
    const TPSDFlipTree& tree = FFlip.FlipTree();
    ASSERT_EQ(tree.Roots().Count(), 1);
    const TPSDFlipTreeNode* root = tree.Roots()[0];
    // The root keeps the picture's own tree node. FindNode maps picture nodes to their copies,
    // giving nullptr for null or for nodes outside the picture.
    EXPECT_EQ(root->SourceTree(), FImage.Trees()[0]);
    EXPECT_EQ(root->Parent(), nullptr);
    ASSERT_EQ(root->Children().Count(), 2);
    const TPSDFlipTreeNode* a = tree.FindNode(Node(FImage, "g/a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Parent(), tree.FindNode(Node(FImage, "g")));
    EXPECT_EQ(a->Parent()->Parent(), root);
    EXPECT_TRUE(a->BaseVisible());
    EXPECT_FALSE(a->IsEffectivelyVisibleBase()); // its group is hidden
    EXPECT_TRUE(tree.FindNode(Node(FImage, "c"))->IsEffectivelyVisibleBase());
    EXPECT_EQ(tree.FindNode(nullptr), nullptr);
    TPsdFileTree stranger;
    EXPECT_EQ(tree.FindNode(&stranger), nullptr);
    // The copy keeps the visibility of its making.
    Node(FImage, "g")->SetVisible(true);
    EXPECT_FALSE(a->IsEffectivelyVisibleBase());
    // Clear empties both the families and the flip tree.
    FFlip.Clear();
    EXPECT_EQ(FFlip.Items().Count(), 0);
    EXPECT_EQ(FFlip.FlipTree().Roots().Count(), 0);
}

} // namespace
