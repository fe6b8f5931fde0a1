#include "PsdFixture.h"

namespace {

class ReloadListenerTest : public PsdFileTest
{
protected:
    QByteArray TwoLayers()
    {
        psd::Builder b;
        b.Layers = {SolidLayer("a"), SolidLayer("b")};
        return b.Build();
    }
};

TEST_F(ReloadListenerTest, ListenersHearEveryLoadBeforeTheNodesGo)
{
    TPSDImage image;
    ASSERT_EQ(Load(image, TwoLayers()), QString());
    QStringList heard;
    const int first = image.AddReloadListener([&](TPSDImage* Sender) {
        EXPECT_EQ(Sender, &image);
        // The layers and nodes of the load before are still there.
        heard << QStringLiteral("first %1 %2").arg(Sender->Layers().Count()).arg(Sender->TreeLists().Count());
    });
    image.AddReloadListener([&](TPSDImage*) { heard << QStringLiteral("second"); });

    ASSERT_EQ(Load(image, TwoLayers()), QString());
    EXPECT_EQ(heard, QStringList({"first 2 3", "second"}));

    // Also a load that fails, and a name that is no PSD file, free the
    // nodes: the listeners hear them too.
    heard.clear();
    QByteArray cut = TwoLayers();
    cut.truncate(40);
    EXPECT_NE(Load(image, cut), QString());
    image.LoadFromFile(Write("x", QStringLiteral("a.txt")));
    EXPECT_EQ(heard, QStringList({"first 2 3", "second", "first 0 0", "second"}));

    heard.clear();
    image.RemoveReloadListener(first);
    image.RemoveReloadListener(first); // twice changes nothing
    image.RemoveReloadListener(999);
    ASSERT_EQ(Load(image, TwoLayers()), QString());
    EXPECT_EQ(heard, QStringList({"second"}));
}

TEST_F(ReloadListenerTest, ListenerMayRemoveItselfOrAnotherWhileTold)
{
    TPSDImage image;
    QStringList heard;
    int self = 0, other = 0;
    self = image.AddReloadListener([&](TPSDImage* Sender) {
        heard << QStringLiteral("self");
        Sender->RemoveReloadListener(self);
        Sender->RemoveReloadListener(other);
    });
    other = image.AddReloadListener([&](TPSDImage*) { heard << QStringLiteral("other"); });
    const int last = image.AddReloadListener([&](TPSDImage*) { heard << QStringLiteral("last"); });
    EXPECT_NE(last, self);
    EXPECT_NE(last, other);

    ASSERT_EQ(Load(image, TwoLayers()), QString());
    ASSERT_EQ(Load(image, TwoLayers()), QString());
    // A listener removed while the others are told is not told any more.
    EXPECT_EQ(heard, QStringList({"self", "last", "last"}));
}

} // namespace
