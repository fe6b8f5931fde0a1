// The automatic name of costumes and faces: the layers switched on that the
// file hides, in tree order, without their marker characters.
#include "CharaPictureFixture.h"
#include "character/PSDImageAviUtl2_p.h"
#include "character/SwitchedOnLayerNames.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SwitchedOnLayerNamesTest : public CharaPictureTest
{
};

} // namespace

TEST(StripLayerMarks, LeadingMarkersAndBlanksGoTheRestStays)
{
    const QList<QPair<QString, QString>> cases = {
        {u"ribbon"_s, u"ribbon"_s},         {u"+*ribbon"_s, u"ribbon"_s},     {u"*!#@+- ribbon "_s, u"ribbon"_s},
        {u"* a*b+c "_s, u"a*b+c"_s},        {u"***"_s, QString()},             {QString(), QString()},
        {u"\u3000*帽子"_s, u"帽子"_s},
    };
    for (const auto& [name, stripped] : cases)
        EXPECT_EQ(StripLayerMarks(name), stripped) << name.toStdString();
}

TEST_F(SwitchedOnLayerNamesTest, NamesTheLayersShownThatTheFileHides)
{
    const QList<TLayerNode> nodes = {
        G(u"hair"_s, {L(u"+*ribbon"_s, false), L(u"*plain"_s)}),
        G(u"extras"_s, {L(u"glasses"_s, false), L(u"-hat"_s, false)}, false),
        L(u"body"_s),
    };
    TPSDImageAviUtl2 picture;
    picture.LoadFromFile(WritePicture(nodes));
    ASSERT_EQ(picture.LoadError(), QString());
    EXPECT_EQ(GetSwitchedOnLayerNames(&picture), QString()) << "the file's own visibility";
    EXPECT_EQ(GetSwitchedOnLayerNames(nullptr), QString());

    TPictureParts::SetElementPart(picture, u"hair"_s, u"+*ribbon"_s);
    EXPECT_EQ(GetSwitchedOnLayerNames(&picture), u"ribbon"_s);

    // A group hidden in the file and shown now counts, before its children.
    Node(picture, u"extras"_s)->SetVisible(true);
    Node(picture, u"extras/-hat"_s)->SetVisible(true);
    EXPECT_EQ(GetSwitchedOnLayerNames(&picture), u"ribbon extras hat"_s);

    // A layer the file shows and the picture hides adds nothing.
    Node(picture, u"body"_s)->SetVisible(false);
    EXPECT_EQ(GetSwitchedOnLayerNames(&picture), u"ribbon extras hat"_s);

    picture.VisibleInit();
    EXPECT_EQ(GetSwitchedOnLayerNames(&picture), QString());
}
