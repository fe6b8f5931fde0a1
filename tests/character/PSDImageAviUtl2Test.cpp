// The character picture: virtual star, part switching by names and
// indexes, flipping, and what a load leaves behind.
#include "CharaPictureFixture.h"
#include "character/PSDImageAviUtl2_p.h"

namespace {

using CharaPicture = CharaPictureTest;

// Each layer that has a tree node is listed as its name, =, and its AnmText. Prepending reverses
// the flat layer order, so the list starts at the top, as the cases expect.
QStringList LayerNames(TPSDImage& Image)
{
    QStringList names;
    for (const TPsdFileLayer* l : Image.Layers())
        if (l->Tree())
            names.prepend(l->Name() + QStringLiteral("=") + l->AnmText());
    return names;
}

TEST_F(CharaPicture, VirtualStar)
{
    struct Case
    {
        const char* What;
        QList<TLayerNode> Tree;
        QStringList Names; // name=path of every node, from the top
    };
    // Stars are added only to a file without any star layer. Even then, a node gets one only on a
    // level with two or more childless nodes, at the top and inside groups alike. The last case
    // has a single childless node on each level and keeps its names.
    const Case cases[] = {
        {"two childless nodes at the top and in a group",
         {L("a"), L("b"), G("g", {L("c"), L("d")})},
         {"*a=*a", "*b=*b", "g=g", "*c=g/*c", "*d=g/*d"}},
        {"one childless node does not get a star", {L("a"), G("g", {L("c"), L("*d")}), L("e", false)},
         {"a=a", "g=g", "c=g/c", "*d=g/*d", "e=e"}},
        {"a file with a star layer keeps its names", {L("a"), L("b"), G("g", {L("*c")})},
         {"a=a", "b=b", "g=g", "*c=g/*c"}},
        {"one pixel layer and one group", {L("a"), G("g", {L("c")})}, {"a=a", "g=g", "c=g/c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPSDImageAviUtl2 image;
        LoadPicture(image, c.Tree);
        EXPECT_EQ(LayerNames(image), c.Names);
    }
    // With no trees at all there is no star layer.
    EXPECT_FALSE(TPSDImageAviUtl2::HasStarLayerInTrees(TPsdFileTrees()));
}

TEST_F(CharaPicture, VirtualStarMakesElementsOfPlainGroups)
{
    TPSDImageAviUtl2 image;
    // No layer carries a star, so virtual stars make eyes an element. Nose, the only childless
    // node in face, and body, the only one at the top, become no parts.
    LoadPicture(image, {G("face", {G("eyes", {L("open"), L("shut", false)}), L("nose")}), L("body")});
    EXPECT_TRUE(image.HasStarLayer());
    EXPECT_EQ(Elements(*image.Elements()), QStringList({"eyes: *open, *shut"}));
    // The part name is matched ignoring case, after the star was added to it.
    TPictureParts::SetElementPart(image, QStringLiteral("eyes"), QStringLiteral("*SHUT"));
    EXPECT_TRUE(Shows(image, "face/eyes/*shut"));
    EXPECT_FALSE(Shows(image, "face/eyes/*open"));
}

// A "*" layer elsewhere keeps the names as they are.
const TLayerNode Hair = G("hair", {L("*long"), L("*short", false)});

TEST_F(CharaPicture, SetElementPartByNames)
{
    struct Case
    {
        const char* What;
        QList<TLayerNode> Tree;
        QString Element, Part;
        QStringList Shown;
    };
    // The element name is matched with its case and the part name without, both after trimming
    // blanks and control characters. A part given as a path names nodes below the element.
    // Switching a part shows each hidden node between the element and the part.
    const Case cases[] = {
        {"part ignoring case", {G("face", {L("Smile", false), L("Angry")}), Hair}, "face", "smile",
         {"hair/*long", "hair", "face/Angry", "face/Smile", "face"}},
        {"element with case", {G("face", {L("Smile", false), L("Angry")}), Hair}, "Face", "smile",
         {"hair/*long", "hair", "face/Angry", "face"}},
        {"blanks and control characters trimmed",
         {G(" face\t", {L("Smile ", false), L("Angry")}), Hair}, "face ", "\tsmile",
         {"hair/*long", "hair", " face\t/Angry", " face\t/Smile ", " face\t"}},
        {"a part inside a sub-group switches the nodes between",
         {G("body", {G("face", {G("mouth", {L("open", false)}, false), L("nose")})}), Hair}, "face", "open",
         {"hair/*long", "hair", "body/face/nose", "body/face/mouth/open", "body/face/mouth", "body/face", "body"}},
        {"a path names the node below the first",
         {G("face", {G("eyes", {L("open", false)}, false), G("brows", {L("open", false)}, false)}), Hair}, "face",
         "eyes/open", {"hair/*long", "hair", "face/eyes/open", "face/eyes", "face"}},
        {"a path that does not match goes on with the next node",
         {G("face", {G("eyes", {L("shut", false)}, false), G("eyes", {L("open", false)}, false)}), Hair}, "face",
         "eyes/open", {"hair/*long", "hair", "face/eyes/open", "face/eyes", "face"}},
        {"a visible element comes first",
         {G("face", {L("smile", false)}, false), G("face", {L("smile", false)}), Hair}, "face", "smile",
         {"hair/*long", "hair", "face/smile", "face"}},
        {"a hidden group without a star is found next", {G("face", {L("smile", false)}, false), Hair}, "face",
         "smile", {"hair/*long", "hair", "face/smile"}},
        {"a hidden star group is found last", {G("*face", {L("smile", false)}, false), Hair}, "*face", "smile",
         {"hair/*long", "hair", "*face/smile"}},
        // The second pass leaves hidden "*" nodes and what they hold alone.
        {"a hidden star group is passed over while a plain one is found",
         {G("*alt", {G("face", {L("smile", false)})}, false), G("face", {L("smile", false)}, false), Hair}, "face",
         "smile", {"hair/*long", "hair", "face/smile", "*alt/face"}},
        {"unknown names switch nothing", {G("face", {L("smile", false)}), Hair}, "face", "grin",
         {"hair/*long", "hair", "face"}},
        {"empty names switch nothing", {G("", {L("smile", false)}), Hair}, "", "smile", {"hair/*long", "hair", ""}},
    };
    // Elements are looked for among visible nodes first, then among hidden ones without a star,
    // and hidden star groups last, as the later cases show.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPSDImageAviUtl2 image;
        LoadPicture(image, c.Tree);
        TPictureParts::SetElementPart(image, c.Element, c.Part);
        EXPECT_EQ(Shown(image), c.Shown);
    }
}

TEST_F(CharaPicture, SetElementPartByIndexes)
{
    TTestPicture image;
    // Element 0 is eyes and element 1 is mouth. Parts are counted from 1 within an element.
    LoadPicture(image, {G("face", {G("eyes", {L("*open"), L("*shut", false)}), G("mouth", {L("*a"), L("*i", false)})}),
                        L("body")});
    ASSERT_EQ(Elements(*image.Elements()), QStringList({"eyes: *open, *shut", "mouth: *a, *i"}));
    const QStringList start = Shown(image);
    const struct
    {
        int Element, Part;
    } nothing[] = {{0, 0}, {-1, 1}, {2, 1}, {0, 3}};
    for (const auto& c : nothing) {
        TPictureParts::SetElementIndexPartIndex(image, c.Element, c.Part);
        EXPECT_EQ(Shown(image), start) << c.Element << "," << c.Part;
    }
    // The picture is composed now. The switches below do not compose it again, so the copy taken
    // before Render still shows this start.
    image.Bitmap();
    // Element 1, part 2 is mouth's second part, *i.
    TPictureParts::SetElementIndexPartIndex(image, 1, 2);
    EXPECT_TRUE(Shows(image, "face/mouth/*i"));
    EXPECT_FALSE(Shows(image, "face/mouth/*a"));

    // ElementPartIndex is a place in the whole picture, so it alone picks both the element and the
    // part.
    const qint32 shut = image.Elements()->Items(0)->Parts()->Items(1)->ElementPartIndex();
    TPictureParts::SetElementPartIndex(image, shut);
    EXPECT_TRUE(Shows(image, "face/eyes/*shut"));
    EXPECT_FALSE(Shows(image, "face/eyes/*open"));
    const QStringList now = Shown(image);
    TPictureParts::SetElementPartIndex(image, 0);    // the root's place: no part
    TPictureParts::SetElementPartIndex(image, 9999); // no part carries it
    EXPECT_EQ(Shown(image), now);

    // The bitmap stays as it was until it is composed again; a region
    // composition then equals a whole one.
    const QImage before = image.Bitmap().copy();
    image.Render();
    const QImage region = image.Bitmap().copy();
    EXPECT_NE(region, before);
    EXPECT_EQ(region, WholeComposition(image));
}

// The visibility string with the bit of node Index inverted.
QString Toggled(const QString& Text, int Index)
{
    // From the fifth character on, each character holds six nodes, the first in its highest bit.
    // For example, node 7 lies in the sixth character under mask 32>>1 = 16, so an A there becomes
    // Q.
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_");
    QString out = Text;
    const qsizetype at = 4 + Index / 6;
    out[at] = alphabet[alphabet.indexOf(Text[at]) ^ (32 >> (Index % 6))];
    return out;
}

TEST_F(CharaPicture, RenderAfterAStringWriteOrAFlipEqualsAWholeComposition)
{
    TTestPicture image;
    LoadPicture(image, {G("g", {L("*hat"), L("*hat:flipx", false), L("*cap", false)}), L("a"), L("b", false),
                        L("c")});
    // The picture is composed first, so Rendered can show afterwards whether the flip composed it
    // again.
    image.Bitmap();
    const QString start = image.LayerVisibleString();

    // Mode 1 shows the :flipx twin of the shown *hat and hides *hat.
    image.ApplyFlip(1);
    EXPECT_EQ(image.FlipMode(), 1);
    EXPECT_TRUE(Shows(image, "g/*hat:flipx"));
    EXPECT_FALSE(Shows(image, "g/*hat"));
    EXPECT_TRUE(image.Rendered()); // not composed by the flip
    image.Render();
    EXPECT_EQ(QImage(image.Bitmap()), WholeComposition(image));

    // The flat list still holds the mode of the last string: reading the
    // string encodes it and takes it back as the picture's.
    image.ApplyFlip(2);
    EXPECT_EQ(image.LayerVisibleString().left(1), QStringLiteral("A"));
    EXPECT_EQ(image.FlipMode(), 0);

    // The string can hide the root (the rules never do), which hides the
    // whole picture though no layer's own flag changed; and back.
    image.SetLayerVisibleString(Toggled(start, image.TreeLists().Count() - 1));
    EXPECT_FALSE(image.Trees()[0]->Visible());
    image.Render();
    EXPECT_EQ(image.Bitmap().pixel(2, 2), 0x00FFFFFFu); // the bottom layer c lies here
    // Composing again with nothing changed still equals a whole composition.
    image.Render();
    EXPECT_EQ(QImage(image.Bitmap()), WholeComposition(image));
    // Writing the saved string back shows the root again.
    image.SetLayerVisibleString(start);
    image.Render();
    const QImage region = image.Bitmap().copy();
    EXPECT_EQ(region, WholeComposition(image));

    // Invalidate: the next Bitmap composes again.
    image.Invalidate();
    EXPECT_FALSE(image.Rendered());
    EXPECT_EQ(QImage(image.Bitmap()), region);
    EXPECT_TRUE(image.Rendered());
}

TEST_F(CharaPicture, AFailedLoadLeavesNoElementsAndNoFamilies)
{
    const QList<TLayerNode> tree = {G("eyes", {L("*open"), L("*open:flipx", false)})};
    QByteArray damaged = PictureBytes(tree);
    damaged.truncate(damaged.size() / 2);
    // The three bad inputs are the picture cut in half, whole picture bytes in a file not named
    // .psd, and a picture whose first four bytes are changed.
    const QString broken = WriteFile(QStringLiteral("broken.psd"), damaged);
    const QString text = WriteFile(QStringLiteral("notes.txt"), PictureBytes(tree));
    const QString unsigned_ = WriteFile(QStringLiteral("bad.psd"), "8BPX" + PictureBytes(tree).mid(4));
    // Each load starts from a good picture, so the failed load has an element and a mirror family
    // to drop.
    for (const QString& file : {broken, text, unsigned_}) {
        SCOPED_TRACE(file.toStdString());
        TPSDImageAviUtl2 image;
        LoadPicture(image, tree);
        ASSERT_EQ(image.Elements()->Count(), 1);
        // The one family is *open with its :flipx twin.
        ASSERT_EQ(image.Flip().Items().Count(), 1);
        try {
            // Only the cut file may throw; each of the three must still leave a LoadError.
            image.LoadFromFile(file);
        } catch (const EPsdFileError&) {
            EXPECT_EQ(file, broken);
        }
        EXPECT_NE(image.LoadError(), QString());
        EXPECT_EQ(image.Elements()->Count(), 0);
        EXPECT_EQ(image.Flip().Items().Count(), 0);
        EXPECT_EQ(image.Flip().FlipTree().Roots().Count(), 0);
        image.ApplyFlip(1); // refers to nothing freed
        // Width falls to zero as well.
        EXPECT_EQ(image.Width(), 0);
    }
}

// A picture loaded from the bytes another picture read of its file has the
// layers, elements, mirror families and composition a load of the file
// gives, without the file opened again (here it is gone meanwhile), and the
// other picture is left empty. One whose load failed holds no bytes: the
// file is read, and fails as before.
TEST_F(CharaPicture, LoadFromReadTakesTheBytesOfAnotherReadOfTheFile)
{
    const QList<TLayerNode> tree = {G("eyes", {L("*open"), L("*open:flipx", false)}), L("body")};
    const QString path = WritePicture(tree);
    TPSDImageAviUtl2 read, direct, taken;
    read.LoadFromFile(path);
    direct.LoadFromFile(path);
    // FileOpens is read through the class, so an unchanged count after LoadFromRead shows it
    // opened no file.
    const qint64 opens = TPSDImage::FileOpens();
    ASSERT_TRUE(QFile::remove(path));
    // The file is already deleted, so only read's bytes can supply this load.
    taken.LoadFromRead(read);
    EXPECT_EQ(TPSDImage::FileOpens(), opens);
    EXPECT_EQ(taken.LoadError(), QString());
    EXPECT_EQ(taken.FileName(), path);
    EXPECT_EQ(LayerNames(taken), LayerNames(direct));
    EXPECT_EQ(Elements(*taken.Elements()), Elements(*direct.Elements()));
    EXPECT_EQ(taken.Flip().Items().Count(), 1);
    EXPECT_EQ(QImage(taken.Bitmap()), QImage(direct.Bitmap()));
    // The source gives up its file name, layers and elements.
    EXPECT_EQ(read.FileName(), QString());
    EXPECT_EQ(read.Layers().Count(), 0);
    EXPECT_EQ(read.Elements()->Count(), 0);

    QByteArray damaged = PictureBytes(tree);
    damaged.truncate(damaged.size() / 2);
    const QString broken = WriteFile(QStringLiteral("broken.psd"), damaged);
    TPSDImageAviUtl2 failed, again;
    EXPECT_THROW(failed.LoadFromFile(broken), EPsdFileError);
    const QString why = failed.LoadError();
    ASSERT_NE(why, QString());
    const qint64 before = TPSDImage::FileOpens();
    // failed holds no bytes, so LoadFromRead opens broken.psd once more and fails with the same
    // error.
    EXPECT_THROW(again.LoadFromRead(failed), EPsdFileError);
    EXPECT_EQ(TPSDImage::FileOpens(), before + 1);
    EXPECT_EQ(again.LoadError(), why);
    EXPECT_EQ(again.Layers().Count(), 0);
}

} // namespace
