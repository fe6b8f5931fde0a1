#include "PsdFixture.h"

#include <QThread>

#include <memory>

namespace {

using psd::Builder;

psd::Layer Pixel(const QByteArray& Name, bool Visible = true)
{
    psd::Layer l = SolidLayer(Name);
    l.Blocks = {psd::Luni(QString::fromUtf8(Name))};
    l.Flags = Visible ? 0 : 2;
    return l;
}

QList<psd::Layer> HiddenGroup(const QString& Name, const QList<psd::Layer>& Children)
{
    QList<psd::Layer> g = psd::Group(Name, Children);
    g.last().Flags = 2;
    return g;
}

class TreeTest : public PsdFileTest
{
protected:
    // Loads the layers (bottom first) into Image.
    void LoadLayers(TPSDImage& Image, const QList<psd::Layer>& Layers)
    {
        Builder b;
        b.Layers = Layers;
        ASSERT_EQ(Load(Image, b.Build()), QString());
    }

    static TPsdFileTree* Node(TPSDImage& Image, const QString& AnmText)
    {
        const int i = Image.Layers().IndexOfAnmText(AnmText);
        return i < 0 ? nullptr : Image.Layers()[i]->Tree();
    }

    static QStringList FlatNames(TPSDImage& Image)
    {
        QStringList names;
        for (const TPsdFileTree* node : Image.TreeLists())
            names << node->Layer()->Name();
        return names;
    }

    // The visible nodes by AnmText, in flat-list order (root left out).
    static QStringList Shown(TPSDImage& Image)
    {
        QStringList names;
        for (const TPsdFileTree* node : Image.TreeLists())
            if (node->Level() >= 0 && node->Visible())
                names << node->Layer()->AnmText();
        return names;
    }
};

TEST_F(TreeTest, PathsLevelsAndOwners)
{
    // Top to bottom: hat, body { face { smile, eyes }, arm }, back.
    TPSDImage image;
    LoadLayers(image, QList<psd::Layer>{Pixel("back")} + psd::Group("body", QList<psd::Layer>{Pixel("arm")} + psd::Group("face", {Pixel("eyes"), Pixel("smile")}))
                          + QList<psd::Layer>{Pixel("hat")});
    struct Expect
    {
        QString AnmText, AnmGroup2, AnmGroup;
        int Level;
        QStringList Owners;
    };
    const Expect expected[] = {
        {"hat", "", "hat", 0, {}},
        {"body", "", "", 0, {}},
        {"body/face", "body/", "", 1, {"body"}},
        {"body/face/smile", "body/face/", "face", 2, {"body", "face"}},
        {"body/face/eyes", "body/face/", "face", 2, {"body", "face"}},
        {"body/arm", "body/", "body", 1, {"body"}},
        {"back", "", "back", 0, {}},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.AnmText.toStdString());
        const int i = image.Layers().IndexOfAnmText(e.AnmText);
        ASSERT_GE(i, 0);
        const TPsdFileLayer* layer = image.Layers()[i];
        EXPECT_EQ(layer->AnmGroup2(), e.AnmGroup2);
        EXPECT_EQ(layer->AnmGroup(), e.AnmGroup);
        ASSERT_NE(layer->Tree(), nullptr);
        EXPECT_EQ(layer->Tree()->Layer(), layer);
        EXPECT_EQ(layer->Tree()->Level(), e.Level);
        QStringList owners;
        for (const TPsdFileTree* o : layer->Tree()->Owners())
            owners << o->Layer()->Name();
        EXPECT_EQ(owners, e.Owners);
    }
    // The end markers get no node and no path.
    EXPECT_EQ(image.Layers()[1]->Tree(), nullptr);
    EXPECT_EQ(image.Layers()[1]->AnmText(), QString());
    EXPECT_FALSE(image.Layers()[1]->TreeVisible());

    ASSERT_EQ(image.Trees().Count(), 1);
    TPsdFileTree* root = image.Trees().Trees(0);
    EXPECT_EQ(root->Level(), -1);
    EXPECT_TRUE(root->Visible());
    EXPECT_TRUE(root->Owners().isEmpty());
    EXPECT_EQ(root->Layer(), image.LayerRoot());
    EXPECT_EQ(root->Layer()->Name(), QStringLiteral("!v1"));
    EXPECT_EQ(root->Layer()->LayerType(), 1);
    EXPECT_EQ(root->Trees().Count(), 3);
    EXPECT_EQ(root->Trees().IndexOfLayer(image.Layers().Last()), 0);
    EXPECT_TRUE(Node(image, "body")->IsChildren());
    EXPECT_FALSE(Node(image, "hat")->IsChildren());
}

TEST_F(TreeTest, FlatListPutsEveryGroupAfterItsContents)
{
    // Top-level A (top) and group B with C (top) and D.
    TPSDImage image;
    LoadLayers(image, psd::Group("B", {Pixel("D"), Pixel("C")}) + QList<psd::Layer>{Pixel("A")});
    EXPECT_EQ(FlatNames(image), QStringList({"D", "C", "B", "A", "!v1"}));
}

TEST_F(TreeTest, GroupWithoutEndMarkerIsChildless)
{
    // Bottom first: x, y, then a group record with no marker below it.
    psd::Layer group = Pixel("G");
    group.Blocks << psd::Lsct(1);
    TPSDImage image;
    LoadLayers(image, {Pixel("x"), Pixel("y"), group});
    TPsdFileTree* root = image.Trees().Trees(0);
    ASSERT_EQ(root->Trees().Count(), 3);
    EXPECT_FALSE(root->Trees().Trees(0)->IsChildren());
    ASSERT_NE(Node(image, "G/y"), nullptr);
    EXPECT_EQ(Node(image, "G/y")->Level(), 0);
    EXPECT_TRUE(Node(image, "G/y")->Owners().isEmpty());
    EXPECT_EQ(FlatNames(image), QStringList({"x", "y", "G", "!v1"}));
    // Its path still counts as a group's for the records below.
    EXPECT_EQ(image.Layers()[0]->AnmText(), QStringLiteral("G/x"));
}

TEST_F(TreeTest, SwitchingRules)
{
    // Top to bottom: *top1 (visible), *top2 (visible), !base (visible),
    // body { face { mouth, *eyeA (visible), *eyeB }, arm }, colours { hat,
    // *blue, *red }, the groups body and face hidden.
    const QList<psd::Layer> layers =
        psd::Group("colours", {Pixel("*red"), Pixel("*blue", false), Pixel("hat")})
        + HiddenGroup("body", QList<psd::Layer>{Pixel("arm", false)}
                                  + HiddenGroup("face", {Pixel("*eyeB", false), Pixel("*eyeA"), Pixel("mouth", false)}))
        + QList<psd::Layer>{Pixel("!base"), Pixel("*top2"), Pixel("*top1")};
    struct Case
    {
        const char* Name;
        QString Node;
        bool Value;
        QStringList Shown;
    };
    const QStringList start{"colours/*red", "colours/hat", "colours", "body/face/*eyeA", "!base", "*top2", "*top1"};
    const Case cases[] = {
        {"showing *blue hides *red, keeps hat", "colours/*blue", true,
         {"colours/*blue", "colours/hat", "colours", "body/face/*eyeA", "!base", "*top2", "*top1"}},
        {"hiding a * node in a group keeps it, hides its * siblings", "colours/*red", false, start},
        {"hiding *eyeB keeps it hidden and hides *eyeA; shows face, not body", "body/face/*eyeB", false,
         {"colours/*red", "colours/hat", "colours", "body/face", "!base", "*top2", "*top1"}},
        {"!base cannot be hidden", "!base", false, start},
        {"showing a layer two groups deep shows its group", "body/face/mouth", true,
         {"colours/*red", "colours/hat", "colours", "body/face/*eyeA", "body/face/mouth", "body/face", "!base",
          "*top2", "*top1"}},
        {"showing a layer directly in a top-level group leaves the group", "body/arm", true,
         {"colours/*red", "colours/hat", "colours", "body/arm", "body/face/*eyeA", "!base", "*top2", "*top1"}},
        {"a top-level * node switches alone", "*top1", false,
         {"colours/*red", "colours/hat", "colours", "body/face/*eyeA", "!base", "*top2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPSDImage image;
        LoadLayers(image, layers);
        ASSERT_EQ(Shown(image), start);
        TPsdFileTree* node = Node(image, c.Node);
        ASSERT_NE(node, nullptr);
        node->SetVisible(c.Value);
        EXPECT_EQ(Shown(image), c.Shown);
    }

    TPSDImage image;
    LoadLayers(image, layers);
    TPsdFileLayer* base = image.Layers()[image.Layers().IndexOfAnmText("!base")];
    EXPECT_TRUE(base->Tree()->IsAlways());
    EXPECT_TRUE(base->Tree()->IsMultiSelect());
    EXPECT_FALSE(Node(image, "*top1")->IsMultiSelect());
    base->SetTreeVisible(true);
    EXPECT_TRUE(base->TreeVisible());

    // Effective visibility looks at every group around a node.
    EXPECT_TRUE(TPsdFileTree::IsTreeEffectivelyVisible(Node(image, "colours/hat")));
    EXPECT_FALSE(TPsdFileTree::IsTreeEffectivelyVisible(Node(image, "body/face/*eyeA")));
    EXPECT_TRUE(TPsdFileTree::IsTreeEffectivelyVisible(nullptr));

    // VisibleInit goes back to the file's flags; the root keeps its state.
    Node(image, "colours/*blue")->SetVisible(true);
    Node(image, "*top2")->SetVisible(false);
    image.Trees().Trees(0)->SetVisible(false); // "!v1" cannot be hidden
    image.VisibleInit();
    EXPECT_EQ(Shown(image), start);
    EXPECT_TRUE(image.Trees().Trees(0)->Visible());
}

TEST_F(TreeTest, FailedOrQuietLoadsLeaveNoTree)
{
    TPSDImage image;
    LoadLayers(image, {Pixel("a")});
    ASSERT_EQ(image.TreeLists().Count(), 2);
    Builder bad;
    bad.Layers = {Pixel("a")};
    bad.Layers[0].BlendSignature = "xxxx";
    EXPECT_EQ(Load(image, bad.Build()), QStringLiteral("Invalid layer record 0"));
    EXPECT_EQ(image.Trees().Count(), 0);
    EXPECT_EQ(image.TreeLists().Count(), 0);
    LoadLayers(image, {Pixel("a")});
    EXPECT_EQ(Load(image, QByteArray("8BPX"), QStringLiteral("q.psd")), QString());
    EXPECT_EQ(image.Trees().Count(), 0);
}

} // namespace

namespace {

// Levels groups nested in one another around one pixel layer, in file order
// (bottom first): the end markers, the pixel layer, then the groups from the
// innermost out. Bare records (no channels), so that the file stays small.
QList<psd::Layer> DeepNesting(int Levels)
{
    auto record = [](const QByteArray& Name, quint32 Type) {
        psd::Layer l;
        l.Name = Name;
        l.Blocks = {psd::Lsct(Type)};
        return l;
    };
    QList<psd::Layer> layers;
    layers.reserve(2 * Levels + 1);
    for (int i = 0; i < Levels; ++i)
        layers << record("</Layer group>", 3);
    layers << SolidLayer("deep", QRect(0, 0, 2, 2));
    for (int i = Levels - 1; i >= 0; --i)
        layers << record("g", i % 2 ? 1 : 2);
    return layers;
}

} // namespace

TEST_F(TreeTest, DeepNestingLoadsWithItsDepth)
{
    // The layer count is a signed 16-bit number: 16,000 levels (32,001
    // records) are about the deepest a file can nest.
    const int levels = 16000;
    Builder b;
    b.Width = 4;
    b.Height = 4;
    b.Layers = DeepNesting(levels);
    const QByteArray bytes = b.Build();
    // Loaded, used and freed on a thread with a small stack: a load or a
    // free that recursed once per level would overflow it.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        TPsdImageBitmap image;
        ASSERT_EQ(Load(image, bytes), QString());
        ASSERT_EQ(image.Layers().Count(), 2 * levels + 1);
        const TPsdFileLayer* deep = image.Layers()[levels];
        ASSERT_EQ(deep->Name(), QStringLiteral("deep"));
        ASSERT_NE(deep->Tree(), nullptr);
        EXPECT_EQ(deep->Tree()->Level(), levels);
        const QList<TPsdFileTree*> owners = deep->Tree()->Owners();
        ASSERT_EQ(owners.size(), levels);
        EXPECT_EQ(owners.first()->Level(), 0);
        EXPECT_EQ(owners.first()->Parent(), nullptr);
        EXPECT_EQ(owners.last(), deep->Tree()->Parent());
        EXPECT_EQ(image.TreeLists().Count(), levels + 2); // the groups, the layer, the root
        EXPECT_EQ(deep->AnmText(), QStringLiteral("g/").repeated(levels) + QStringLiteral("deep"));
        EXPECT_EQ(deep->AnmGroup(), QStringLiteral("g"));
        EXPECT_EQ(image.Bitmap().pixel(1, 1), 0xFF0A141Eu);
        // Hiding the outermost group hides the layer; hiding the innermost
        // one and showing the layer again shows it (the outermost stays
        // hidden).
        owners.first()->SetVisible(false);
        image.Render();
        EXPECT_EQ(image.Bitmap().pixel(1, 1), 0x00FFFFFFu);
        owners.last()->SetVisible(false);
        EXPECT_FALSE(owners.last()->Visible());
        deep->Tree()->SetVisible(true);
        EXPECT_TRUE(owners.last()->Visible());
        EXPECT_FALSE(owners.first()->Visible());
        owners.first()->SetVisible(true);
        image.Render();
        EXPECT_EQ(image.Bitmap().pixel(1, 1), 0xFF0A141Eu);
        // The picture is freed (and loaded again), then freed at the end.
        ASSERT_EQ(Load(image, bytes), QString());
        EXPECT_EQ(image.Layers()[levels]->Tree()->Level(), levels);
    }));
    thread->setStackSize(256 * 1024);
    thread->start();
    // However long a loaded machine takes: ctest's time-out is the guard.
    ASSERT_TRUE(thread->wait());
}
