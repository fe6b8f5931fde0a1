// Elements and parts derived from a picture's group tree, and the element
// file.
#include "CharaPictureFixture.h"

#include <QDir>
#include <QFile>

namespace {

using ElementsTest = CharaPictureTest;

// Each case's picture goes through the fixture's loader. The element list built from its group
// tree is compared as one string per element: the element's name, then its parts' names in order.
TEST_F(ElementsTest, DerivedFromPaths)
{
    struct Case
    {
        const char* What;
        QList<TLayerNode> Tree;
        QStringList Expected;
    };
    // The element is the component before a part's last star, or the last ! group above that star.
    // A tree whose stars sit only at the top or in the first component yields no element. A star
    // group repeats its part once for itself and once for each layer inside it.
    const Case cases[] = {
        {"the group above the star", {G("body", {G("eyes", {L("*open"), L("*shut")})})},
         {"eyes: *open, *shut"}},
        {"a ! group above takes the element",
         {G("!body", {G("eyes", {L("*open")})})}, {"!body: eyes/*open"}},
        {"layers inside a star group repeat its part",
         {G("eyes", {G("*open", {L("lash"), L("ball")}), L("*shut")})},
         {"eyes: *open, *open, *open, *shut"}},
        {"a star at the top gives nothing", {L("*top"), L("*other")}, {}},
        {"a star only in the first component gives nothing", {G("*g", {L("x"), L("y")})}, {}},
        {"element names matched ignoring case",
         {G("Eyes", {L("*open")}), G("eyes", {L("*shut")})}, {"Eyes: *open, *shut"}},
        {"the last star and the last ! before it",
         {G("!a", {G("!b", {G("*c", {G("*d", {L("e")})})})})},
         {"!b: *c/*d, *c/*d, *c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPSDImageAviUtl2 image;
        LoadPicture(image, c.Tree);
        EXPECT_EQ(Elements(*image.Elements()), c.Expected);
        // Data counts as enabled exactly when at least one element was derived, so the cases
        // without stars further down leave it false.
        EXPECT_EQ(image.Elements()->IsEnableData(), !c.Expected.isEmpty());
    }
    TPSDElementList list;
    // Parsing with no picture fails instead of giving an empty list.
    EXPECT_FALSE(list.ParseFromPSD(nullptr));
}

TEST_F(ElementsTest, ListingOrderAndIndexes)
{
    // Records from the bottom: body 0, face's end 1, mouth's end 2, *i 3,
    // *a 4, mouth 5, eyes' end 6, *shut 7, *open 8, eyes 9, face 10, hat 11.
    TPSDImageAviUtl2 image;
    LoadPicture(image, {L("hat"), G("face", {G("eyes", {L("*open"), L("*shut")}), G("mouth", {L("*a"), L("*i")})}),
                        L("body")});
    TPSDElementList& list = *image.Elements();
    QStringList listing;
    // Listing starts with the root's empty path and walks from the bottom, each group before what
    // it holds, with no entries for group ends.
    for (const auto& entry : TPSDElementList::Listing(&image))
        listing << entry.first;
    EXPECT_EQ(listing, QStringList({"", "body", "face", "face/mouth", "face/mouth/*i", "face/mouth/*a",
                                    "face/eyes", "face/eyes/*shut", "face/eyes/*open", "hat"}));
    ASSERT_EQ(Elements(list), QStringList({"eyes: *open, *shut", "mouth: *a, *i"}));
    struct Expect
    {
        int Element, Part;
        QString Caption, LayerName;
        int LayerIndex, Index;
    };
    // LayerIndex counts the records of the comment above, group ends included, while
    // ElementPartIndex is the place in Listing. So *a is record 4 but listing entry 5, because
    // Listing has the root first and no group ends.
    const Expect expected[] = {
        {0, 0, "*open", "face/eyes/*open", 8, 8},
        {0, 1, "*shut", "face/eyes/*shut", 7, 7},
        {1, 0, "*a", "face/mouth/*a", 4, 5},
        {1, 1, "*i", "face/mouth/*i", 3, 4},
    };
    for (const Expect& e : expected) {
        const TPSDElementPart* p = list[e.Element]->Parts()->Items(e.Part);
        EXPECT_EQ(p->Caption(), e.Caption);
        EXPECT_EQ(p->LayerName(), e.LayerName);
        EXPECT_EQ(p->LayerIndex(), e.LayerIndex);
        EXPECT_EQ(p->ElementPartIndex(), e.Index);
    }
    EXPECT_EQ(list[1]->Caption(), QStringLiteral("mouth"));
    // Part names match ignoring case but whole, the star included.
    EXPECT_EQ(list[0]->Parts()->IndexOfName(QStringLiteral("*SHUT")), 1);
    EXPECT_FALSE(list[0]->Parts()->ExistsName(QStringLiteral("shut")));

    QString element = QStringLiteral("x"), part = QStringLiteral("y");
    EXPECT_TRUE(list.IndexToElementPartName(5, element, part));
    EXPECT_EQ(element, QStringLiteral("mouth"));
    EXPECT_EQ(part, QStringLiteral("*a"));
    EXPECT_FALSE(list.IndexToElementPartName(6, element, part)); // the group eyes is no part
    // A failed lookup leaves both out-parameters as they were.
    EXPECT_EQ(element, QStringLiteral("mouth"));
    EXPECT_EQ(part, QStringLiteral("*a"));

    EXPECT_TRUE(list.IsElementPartEnable());
    // Giving mouth's *i the index 0 disables only that element. The list as a whole is enabled
    // only while each of its elements is.
    list[1]->Parts()->Items(1)->SetElementPartIndex(0);
    EXPECT_TRUE(list[0]->IsElementPartEnable());
    EXPECT_FALSE(list[1]->IsElementPartEnable());
    EXPECT_FALSE(list.IsElementPartEnable());
}

// Two elements, the second without a caption, with a part whose name needs
// escaping.
void FillSample(TPSDElementList& List)
{
    TPSDElementItem* eyes = List.AddNew();
    eyes->SetName(QStringLiteral("eyes"));
    eyes->SetCaption(QStringLiteral("目"));
    TPSDElementPart* open = eyes->Parts()->AddNew();
    open->SetName(QStringLiteral("*open"));
    open->SetCaption(QStringLiteral("開き"));
    open->SetLayerName(QStringLiteral("face/eyes/*open"));
    open->SetLayerIndex(8);
    open->SetElementPartIndex(9);
    TPSDElementItem* mouth = List.AddNew();
    mouth->SetName(QStringLiteral("mouth"));
    TPSDElementPart* a = mouth->Parts()->AddNew();
    a->SetName(QStringLiteral("*a,b"));
    a->SetHint(QStringLiteral("two\nlines"));
    // A part with nothing set is written with empty texts and zero indexes.
    mouth->Parts()->AddNew();
}

TEST_F(ElementsTest, ElementFileText)
{
    TPSDElementList list;
    FillSample(list);
    list.SetFileName(HomePath(QStringLiteral("Element/chara.ini")));
    QDir().mkpath(HomePath(QStringLiteral("Element")));
    list.SaveToFile();
    // Each element is a numbered section with a {root} block, and each part a numbered block with
    // its keys in a fixed order. A comma in a text is written as &c, a line break as &a, and every
    // line ends in CR LF.
    const QByteArray expected = "\xEF\xBB\xBF"
                                "[0]\r\n{root}\r\nName=eyes\r\nCaption=\xE7\x9B\xAE\r\n"
                                "{0}\r\nName=*open\r\nLayerName=face/eyes/*open\r\nLayerIndex=8\r\n"
                                "ElementPartIndex=9\r\nCaption=\xE9\x96\x8B\xE3\x81\x8D\r\nHint=\r\n"
                                "[1]\r\n{root}\r\nName=mouth\r\n"
                                "{0}\r\nName=*a&cb\r\nLayerName=\r\nLayerIndex=0\r\nElementPartIndex=0\r\n"
                                "Caption=\r\nHint=two&alines\r\n"
                                "{1}\r\nName=\r\nLayerName=\r\nLayerIndex=0\r\nElementPartIndex=0\r\n"
                                "Caption=\r\nHint=\r\n";
    EXPECT_EQ(ReadFile(list.FileName()), expected);

    TPSDElementList back;
    back.AddNew(); // replaced by the load
    back.SetFileName(list.FileName());
    back.LoadFromFile();
    ASSERT_EQ(back.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(back[i]->Name(), list[i]->Name());
        EXPECT_EQ(back[i]->Caption(), list[i]->Caption());
        // PartsStr compares all of an element's parts as one string.
        EXPECT_EQ(back[i]->PartsStr(), list[i]->PartsStr());
    }
    // The escaped line break comes back as a real one.
    EXPECT_EQ(back[1]->Parts()->Items(0)->Hint(), QStringLiteral("two\nlines"));

    // Copying a list copies each element's parts.
    TPSDElementList copy;
    copy.Assign(&back);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy[0]->Parts()->Count(), 1);
    EXPECT_EQ(copy[1]->Parts()->Count(), 2);
    // The copy has its own part lists, not the source's.
    EXPECT_NE(copy[1]->Parts(), back[1]->Parts());
    EXPECT_EQ(copy[0]->Parts()->Items(0)->ElementPartIndex(), 9);

    // A missing file leaves the list empty.
    back.SetFileName(HomePath(QStringLiteral("Element/none.ini")));
    back.LoadFromFile();
    EXPECT_EQ(back.Count(), 0);
}

// The numbers of a hand-written element file only mark where an element or
// a part begins: a number left out or a part without lines loses nothing.
TEST_F(ElementsTest, ElementFileReadsEveryElementAndPartInTheFileOrder)
{
    // The file mixes forms: {ROOT} and name= in other cases, a part number left out, an element
    // without {root}, an unknown key, a part block with no lines and a section number left out.
    const QString file = WriteFile(QStringLiteral("Element/gap.ini"),
                                   "\xEF\xBB\xBF[0]\r\n{ROOT}\r\nname=a\r\n{0}\r\nName=p0\r\n{2}\r\nName=p2\r\n"
                                   "[1]\r\n{0}\r\nName=q\r\nUnknown=1\r\n{1}\r\n"
                                   "[3]\r\n{root}\r\nName=d\r\n");
    TPSDElementList list;
    list.SetFileName(file);
    list.LoadFromFile();
    // Each block found becomes the next element or part. So [1] has an empty name and holds q and
    // an empty part, and [3] becomes the third element.
    EXPECT_EQ(Elements(list), QStringList({"a: p0, p2", ": q, ", "d: "}));
    // An element without a Caption line gets an empty caption.
    EXPECT_EQ(list[0]->Caption(), QString());
}

} // namespace
