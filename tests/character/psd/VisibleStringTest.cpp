// The layer-visibility string: the flip mode and every node's visibility in
// a short text of the URL-safe alphabet.
#include "PsdFixture.h"

namespace {

class VisibleStringTest : public PsdFileTest
{
protected:
    // A picture of Count top-level pixel layers (so Count + 1 nodes with the
    // root), the layers visible in the file as Visible gives them from the
    // top.
    void LoadFlat(TPSDImage& Image, int Count, const QList<bool>& Visible = {})
    {
        psd::Builder b;
        for (int i = Count - 1; i >= 0; --i) {
            psd::Layer l = SolidLayer("l" + QByteArray::number(i));
            l.Flags = i < Visible.size() && !Visible[i] ? 2 : 0;
            b.Layers << l;
        }
        ASSERT_EQ(Load(Image, b.Build()), QString());
    }

    // Every node's visibility in flat-list order, the root last.
    static QList<bool> Flags(TPSDImage& Image)
    {
        QList<bool> flags;
        for (const TPsdFileTree* node : Image.TreeLists())
            flags << node->Visible();
        return flags;
    }
};

TEST_F(VisibleStringTest, WritingPacksSixNodesPerCharacter)
{
    TPSDImage image;
    EXPECT_EQ(image.LayerVisibleString(), QString()); // no nodes
    LoadFlat(image, 6);
    ASSERT_EQ(image.TreeLists().Count(), 7);
    // 7 nodes: "H" "A" "A", then 63 for the first six and 32 for the root.
    EXPECT_EQ(image.LayerVisibleString(), QStringLiteral("AHAA_g"));

    // The flat list holds the bottom layer first: hiding it clears bit 32.
    image.TreeLists().Trees(0)->SetVisible(false);
    image.TreeLists().SetFlipMode(3);
    EXPECT_EQ(image.LayerVisibleString(), QStringLiteral("DHAAfg"));
    EXPECT_EQ(image.FlipMode(), 3);
}

TEST_F(VisibleStringTest, ReadingTable)
{
    const QList<bool> T7(7, true), F7 = {false, false, false, false, false, false, true};
    struct Case
    {
        const char* What;
        int Layers;
        QList<bool> FileVisible; // per layer from the top
        QString Text;
        QList<bool> Expected;    // per node, flat-list order, root last
        int ExpectedFlip;
    };
    const Case cases[] = {
        {"all seven back on", 6, {false, false, false, false, false, false}, "AHAA_g", T7, 0},
        {"bits by position", 6, {}, "CHAAVA", {false, true, false, true, false, true, false}, 2},
        {"count 8 on five nodes sets the five", 4, {false, false, false, false}, "AIAA_A",
         {true, true, true, true, true}, 0},
        {"count 11 on five nodes: the flip mode only", 4, {false, true, false, true}, "BLAA__",
         {true, false, true, false, true}, 1},
        {"count 10 on five nodes still reads", 4, {}, "AKAAAA", {false, false, false, false, false}, 0},
        {"count 0: the flip mode only", 6, {}, "DAAAAA", T7, 3},
        {"four characters change nothing", 6, {false, false, false, false, false, false}, "BHAA", F7, 0},
        {"a plus sign changes nothing", 6, {false, false, false, false, false, false}, "BHAA+g", F7, 0},
        {"a slash changes nothing", 6, {false, false, false, false, false, false}, "BHAA/g", F7, 0},
        {"an empty text goes back to the file", 6, {true, false, true, false, true, false}, "",
         {false, true, false, true, false, true, true}, 0},
        // A text cut short: the seventh node has no character and keeps its state.
        {"a short text sets what it holds", 6, {false, false, false, false, false, false}, "AHAA_",
         {true, true, true, true, true, true, true}, 0},
        {"a short text leaves the rest", 6, {}, "AHAAA", {false, false, false, false, false, false, true}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPSDImage image;
        LoadFlat(image, c.Layers, c.FileVisible);
        // Nodes start as the file shows them; an empty text must bring them
        // back there from another state.
        if (c.Text.isEmpty())
            for (TPsdFileTree* node : image.TreeLists())
                node->SetVisible(!node->Visible());
        image.SetLayerVisibleString(c.Text);
        EXPECT_EQ(Flags(image), c.Expected);
        EXPECT_EQ(image.TreeLists().FlipMode(), c.ExpectedFlip);
    }
}

TEST_F(VisibleStringTest, RoundTripAndThePicturesFlipMode)
{
    TPSDImage image;
    LoadFlat(image, 8, {true, false, false, true, true, false, true, false});
    const QString saved = image.LayerVisibleString();
    image.SetFlipMode(2);
    // A write starts from the picture's flip mode, but the text's own wins.
    image.SetLayerVisibleString(QStringLiteral("A") + saved.mid(1));
    EXPECT_EQ(image.TreeLists().FlipMode(), 0);
    // The picture takes the flat list's flip mode only when reading.
    EXPECT_EQ(image.FlipMode(), 2);
    EXPECT_EQ(image.LayerVisibleString(), saved);
    EXPECT_EQ(image.FlipMode(), 0);

    // Another picture shown as the text says, flags set without the rules.
    TPSDImage other;
    LoadFlat(other, 8);
    other.SetLayerVisibleString(saved);
    EXPECT_EQ(Flags(other), Flags(image));
}

TEST_F(VisibleStringTest, FlagsAreSetWithoutTheSwitchingRules)
{
    // Two "*" siblings in a group: the rules would never show both.
    psd::Layer a = SolidLayer("*a"), b = SolidLayer("*b");
    a.Flags = b.Flags = 2;
    psd::Builder builder;
    builder.Layers = psd::Group(QStringLiteral("g"), {b, a});
    TPSDImage image;
    ASSERT_EQ(Load(image, builder.Build()), QString());
    ASSERT_EQ(image.TreeLists().Count(), 4); // *b, *a, g, root
    image.SetLayerVisibleString(QStringLiteral("AEAA8A")); // 111100
    EXPECT_EQ(Flags(image), QList<bool>({true, true, true, true}));
}

} // namespace
