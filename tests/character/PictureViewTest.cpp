// Drawing the character picture from views: each view gives its own pixels
// whatever was drawn before it, and drawing one leaves the picture's own
// visibility (the costume being edited) and flip mode as they were.
#include "CharaPictureFixture.h"
#include "character/PSDImageAviUtl2_p.h"

namespace {

// Three mouths, a hat with a left-right variant, a hidden shadow.
const QList<TLayerNode> Face = {G("mouth", {L("*a"), L("*i", false), L("*u", false)}),
                                G("g", {L("*hat"), L("*hat:flipx", false)}), L("body"), L("shadow", false)};

// The picture of Face, loaded once per test.
class PictureView : public CharaPictureTest
{
protected:
    void SetUp() override
    {
        CharaPictureTest::SetUp();
        file = WritePicture(Face);
        image.LoadFromFile(file);
        ASSERT_EQ(image.LoadError(), QString());
        own = image.View();
    }

    QString file;
    TPSDImageAviUtl2 image;
    TPSDImageView own;
};

// The whole composition of View, drawn afresh by a picture of its own that
// takes View as its own visibility.
QImage Reference(const QString& File, const TPSDImageView& View)
{
    TTestPicture picture;
    picture.LoadFromFile(File);
    picture.SetView(View);
    return QImage(picture.Bitmap()).copy();
}

TEST_F(PictureView, ViewsDrawnInAnyOrderGiveTheirOwnPixels)
{
    const QString ownLayers = image.LayerVisibleString();

    // A flipped costume's layers, as the editor stores them.
    TPSDImageAviUtl2 editor;
    editor.LoadFromFile(file);
    editor.ApplyFlip(1);
    const QString flippedLayers = editor.CostumeLayerString();

    struct Named
    {
        const char* Name;
        TPSDImageView View;
    };
    QList<Named> views = {
        {"own", own},
        {"mouth i", image.PartView(own, "mouth", "*i")},
        {"mouth u", image.PartView(own, "mouth", "*u")},
        {"flipped costume", image.CostumeView(flippedLayers, 1)},
    };
    // The views really differ, and the flipped one carries its flip.
    for (int a = 0; a < views.size(); ++a)
        for (int b = a + 1; b < views.size(); ++b)
            ASSERT_NE(Reference(file, views[a].View), Reference(file, views[b].View))
                << views[a].Name << " / " << views[b].Name;
    EXPECT_EQ(views[3].View.FlipMode, 1);
    EXPECT_EQ(views[1].View.FlipMode, 0);

    QList<QImage> expected;
    for (const Named& v : views)
        expected << Reference(file, v.View);
    // Every view after every other one into a composition of the caller's,
    // going only over the region that changed; the picture's own bitmap
    // keeps showing its own visibility.
    EXPECT_EQ(QImage(image.Bitmap()), expected[0]);
    TPsdComposition mine;
    for (int a = 0; a < views.size(); ++a)
        for (int b = 0; b < views.size(); ++b) {
            SCOPED_TRACE(std::string(views[a].Name) + " then " + views[b].Name);
            EXPECT_EQ(QImage(image.Render(views[a].View, mine)), expected[a]);
            EXPECT_EQ(QImage(image.Render(views[b].View, mine)), expected[b]);
            EXPECT_EQ(QImage(image.Bitmap()), expected[0]);
        }

    // The picture's own visibility and flip are what they were.
    EXPECT_EQ(image.View(), own);
    EXPECT_EQ(image.FlipMode(), 0);
    EXPECT_EQ(image.LayerVisibleString(), ownLayers);
    EXPECT_TRUE(Shows(image, "mouth/*a"));
    EXPECT_FALSE(Shows(image, "g/*hat:flipx"));
    image.Render();
    EXPECT_EQ(QImage(image.Bitmap()), expected[0]);
}

// A view is switched by the same rules as the picture itself: what
// SetElementPart, SetLayerVisibleString and VisibleInit do to the picture,
// the view functions do to a view.
TEST_F(PictureView, ViewsFollowTheRulesThePictureFollows)
{
    TPSDImageAviUtl2 switched;
    switched.LoadFromFile(file);
    TPictureParts::SetElementPart(switched, "mouth", "*u");
    EXPECT_EQ(image.PartView(own, "mouth", "*u"), switched.View());
    const QString uLayers = switched.LayerVisibleString();
    TPictureParts::SetElementPart(switched, "nothing", "*u"); // names that do not occur switch nothing
    EXPECT_EQ(image.PartView(own, "nothing", "*u"), own);

    // A costume string read into a view gives what the picture shows after
    // ShowCostume, flip included.
    TPSDImageAviUtl2 shown;
    shown.LoadFromFile(file);
    shown.ShowCostume(uLayers, 2);
    EXPECT_EQ(image.CostumeView(uLayers, 2), shown.View());
    EXPECT_EQ(image.LayerVisibleString(image.CostumeView(uLayers, 2)), uLayers);
    // An empty string is the file's visibility.
    shown.ShowCostume(QString(), 0);
    EXPECT_EQ(image.CostumeView(QString(), 0), shown.View());
    EXPECT_EQ(image.FileView(image.PartView(own, "mouth", "*i")), own);

    // A view of another load changes nothing.
    TPSDImageAviUtl2 other;
    LoadPicture(other, {L("one"), L("two")});
    const TPSDImageView foreign = other.View();
    image.SetView(foreign);
    EXPECT_EQ(image.View(), own);
    EXPECT_EQ(image.PartView(foreign, "mouth", "*u"), foreign);
}

} // namespace
