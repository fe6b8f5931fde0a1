#pragma once
// Character pictures for tests, described as a tree of named layers and
// groups (top first) and written by the test-side PSD writer into the
// temporary home.
#include "character/PSDImageAviUtl2.h"
#include "psd/PsdFixture.h"
#include "support/PsdBuilder.h"
#include "support/TempHome.h"

#include <QColor>
#include <QImage>

struct TLayerNode
{
    QString Name;
    QList<TLayerNode> Children; // top first
    bool Group = false;
    bool Visible = true;
};

inline TLayerNode L(const QString& Name, bool Visible = true)
{
    return {Name, {}, false, Visible};
}

inline TLayerNode G(const QString& Name, const QList<TLayerNode>& Children, bool Visible = true)
{
    return {Name, Children, true, Visible};
}

// The records of Nodes, bottom first. Each pixel layer gets a rectangle and
// colour of its own, so that pictures differ whenever a layer switches.
inline QList<psd::Layer> PictureLayers(const QList<TLayerNode>& Nodes, int& Counter)
{
    QList<psd::Layer> layers;
    for (qsizetype i = Nodes.size() - 1; i >= 0; --i) {
        const TLayerNode& node = Nodes[i];
        if (node.Group) {
            QList<psd::Layer> group = psd::Group(node.Name, PictureLayers(node.Children, Counter));
            group.last().Flags = node.Visible ? 0 : 2;
            layers += group;
            continue;
        }
        const int n = Counter++;
        QImage image(5 + n % 4, 4 + n % 3, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv((n * 47) % 360, 200, 120 + (n * 13) % 120, 200 + n % 56));
        psd::Layer layer = psd::ImageLayer(image, (n * 5) % 27, (n * 3) % 12, psd::Raw, 8, "layer");
        layer.Blocks = {psd::Luni(node.Name)};
        layer.Flags = node.Visible ? 0 : 2;
        layers << layer;
    }
    return layers;
}

inline QByteArray PictureBytes(const QList<TLayerNode>& Nodes)
{
    psd::Builder b;
    b.Width = 32;
    b.Height = 16;
    int counter = 0;
    b.Layers = PictureLayers(Nodes, counter);
    return b.Build();
}

// A group of Count layers and Count more layers beside it, so that a
// layer tree's worker has many messages in flight.
inline QList<TLayerNode> Crowd(const QString& Prefix, int Count)
{
    QList<TLayerNode> group, nodes;
    for (int i = 0; i < Count; ++i)
        group << L(QStringLiteral("%1 in %2").arg(Prefix).arg(i), i % 3 != 0);
    nodes << G(Prefix + QStringLiteral(" group"), group);
    for (int i = 0; i < Count; ++i)
        nodes << L(QStringLiteral("%1 %2").arg(Prefix).arg(i), i % 2 == 0);
    return nodes;
}

// The character picture the tests load.
using TTestPicture = TPSDImageAviUtl2;

class CharaPictureTest : public TempHomeTest
{
protected:
    QString WritePicture(const QList<TLayerNode>& Nodes, const QString& Name = QStringLiteral("chara.psd"))
    {
        return WriteFile(Name, PictureBytes(Nodes));
    }
    void LoadPicture(TPSDImage& Image, const QList<TLayerNode>& Nodes)
    {
        Image.LoadFromFile(WritePicture(Nodes));
        ASSERT_EQ(Image.LoadError(), QString());
    }

    static TPsdFileTree* Node(TPSDImage& Image, const QString& AnmText)
    {
        const int i = Image.Layers().IndexOfAnmText(AnmText);
        return i < 0 ? nullptr : Image.Layers()[i]->Tree();
    }
    static bool Shows(TPSDImage& Image, const QString& AnmText)
    {
        const TPsdFileTree* node = Node(Image, AnmText);
        EXPECT_NE(node, nullptr) << AnmText.toStdString();
        return node && node->Visible();
    }
    // Whether View, a view of Image, switches on the node of AnmText.
    static bool Shows(TPSDImage& Image, const TPSDImageView& View, const QString& AnmText)
    {
        const TPsdFileTree* node = Node(Image, AnmText);
        EXPECT_NE(node, nullptr) << AnmText.toStdString();
        return node && View.Visible.value(node->ListIndex());
    }
    // The visible nodes by path, in flat-list order (the root left out).
    static QStringList Shown(TPSDImage& Image)
    {
        QStringList names;
        for (const TPsdFileTree* node : Image.TreeLists())
            if (node->Level() >= 0 && node->Visible())
                names << node->Layer()->AnmText();
        return names;
    }
    // The elements as "element: part, part", in list order.
    static QStringList Elements(const TPSDElementList& List)
    {
        QStringList out;
        for (const TPSDElementItem* e : List) {
            QStringList parts;
            for (const TPSDElementPart* p : *e->Parts())
                parts << p->Name();
            out << e->Name() + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
        }
        return out;
    }
};
