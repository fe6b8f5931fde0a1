// The face editor: one row per element with its parts, the face's choice in
// each row, a choice storing its pair at once and showing the face on the
// shared picture.
#include "CharaPictureFixture.h"
#include "character/FrameFaceEdit.h"
#include "support/TestWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QList<TLayerNode> Alice = {G(u"face"_s, {G(u"eyes"_s, {L(u"*open"_s), L(u"*shut"_s, false)}),
                                               G(u"mouth"_s, {L(u"*a"_s), L(u"*i"_s, false)})}),
                                 L(u"body"_s)};

class FaceEditTest : public CharaPictureTest
{
protected:
    void SetUp() override
    {
        CharaPictureTest::SetUp();
        LoadPicture(FPicture, Alice);
        FFile = FPicture.LayerVisibleString();
        FEdit = std::make_unique<TFrameFaceEdit>();
        FEdit->resize(400, 300);
        FEdit->SetPsdImage(&FPicture);
        FEdit->OnChange = [this](QObject* Sender) {
            EXPECT_EQ(Sender, FEdit.get());
            ++FChanges;
        };
        ASSERT_TRUE(ShowAndWait(FEdit.get()));
    }
    void TearDown() override
    {
        FEdit.reset();
        CharaPictureTest::TearDown();
    }

    TFaceElementEditPanel* Panel() const { return FEdit->PanelElement(); }
    QComboBox* Combo(int Row) const { return Panel()->Rows(Row)->FComboBox; }
    // Each row as "caption: choice".
    QStringList RowChoices() const
    {
        QStringList out;
        for (int i = 0; i < Panel()->RowCount(); ++i)
            out << Panel()->Rows(i)->FLabelPanel->text() + u": "_s + Combo(i)->currentText();
        return out;
    }
    static QStringList Items(QComboBox* Box)
    {
        QStringList out;
        for (int i = 0; i < Box->count(); ++i)
            out << Box->itemText(i);
        return out;
    }
    static QStringList Pairs(const TListViewFaceParts& Faces)
    {
        QStringList out;
        for (const TListViewFacePart* p : Faces)
            out << p->FElement + u'=' + p->FPart;
        return out;
    }
    static void AddPair(TListViewFaceParts& Faces, const QString& Element, const QString& Part)
    {
        TListViewFacePart* p = Faces.AddNew();
        p->FElement = Element;
        p->FPart = Part;
    }
    // Chooses entry Index of Row's list as a user would, with one key press
    // (a quiet move next to it first, which the row must not take for a
    // choice).
    void Choose(int Row, int Index)
    {
        QComboBox* box = Combo(Row);
        const bool down = Index > 0;
        box->setCurrentIndex(down ? Index - 1 : 1);
        box->setFocus();
        QTest::keyClick(box, down ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(box->currentIndex(), Index);
    }

    TTestPicture FPicture;
    QString FFile;
    std::unique_ptr<TFrameFaceEdit> FEdit;
    int FChanges = 0;
};

} // namespace

// Each row shows its element's caption and its parts' captions (names where
// a caption is empty) as the user knows them: without the marker characters
// of the layer names ("*" for a part to switch to, "!" for a group).
TEST_F(FaceEditTest, RowsListEachElementsPartsAndShowNamesWhereCaptionsAreEmpty)
{
    TPSDElementList elements;
    TPSDElementItem* eyes = elements.AddNew();
    eyes->SetName(u"eyes"_s);
    eyes->SetCaption(u"目"_s);
    TPSDElementPart* open = eyes->Parts()->AddNew();
    open->SetName(u"*open"_s);
    open->SetCaption(u"開き"_s);
    eyes->Parts()->AddNew()->SetName(u"*shut"_s);
    eyes->Parts()->AddNew()->SetName(u"*半目/*右"_s);
    elements.AddNew()->SetName(u"!mouth"_s); // no caption, no parts

    FEdit->SetElements(&elements);
    EXPECT_EQ(FEdit->Elements(), &elements);
    // The given list keeps its empty captions; the rows' copy is captioned.
    EXPECT_EQ(elements.Items(1)->Caption(), QString());
    EXPECT_EQ(eyes->Parts()->Items(1)->Caption(), QString());
    ASSERT_NE(Panel()->Elements(), &elements);

    TListViewFaceParts face;
    FEdit->ShowImage(&face);
    ASSERT_EQ(Panel()->RowCount(), 2);
    EXPECT_EQ(Panel()->Rows(0)->FLabelPanel->text(), u"目"_s);
    EXPECT_EQ(Items(Combo(0)), (QStringList{u"(なし)"_s, u"開き"_s, u"shut"_s, u"半目/右"_s}));
    EXPECT_EQ(Panel()->Rows(1)->FLabelPanel->text(), u"mouth"_s);
    EXPECT_EQ(Items(Combo(1)), QStringList{u"(なし)"_s}) << "an element without parts";
    EXPECT_EQ(Combo(1)->property("Tag").toInt(), 1);

    // Rows stack from the top, as wide as the scroll box's client area, the
    // caption column 120 wide.
    QApplication::processEvents();
    const int client = Panel()->ScrollBox()->viewport()->width();
    EXPECT_EQ(Panel()->Rows(0)->geometry(), QRect(0, 0, client, Combo(0)->sizeHint().height()));
    EXPECT_EQ(Panel()->Rows(1)->y(), Panel()->Rows(0)->height());
    EXPECT_EQ(Panel()->Rows(0)->FLabelPanel->width(), 120);
    EXPECT_TRUE(Panel()->ScrollBox()->verticalScrollBar()->isVisible());
    EXPECT_FALSE(Panel()->ScrollBox()->horizontalScrollBar()->isVisible());

    // Shown again with fewer elements, the old rows are gone.
    elements.Delete(0);
    FEdit->SetElements(&elements);
    FEdit->ShowImage(&face);
    EXPECT_EQ(RowChoices(), QStringList{u"mouth: (なし)"_s});
    EXPECT_EQ(FChanges, 0) << "showing a face is no change";
}

TEST_F(FaceEditTest, EachRowShowsTheFacesChoiceOrNone)
{
    FEdit->SetElements(FPicture.Elements());
    struct Case
    {
        const char* Name;
        QList<QPair<QString, QString>> Pairs;
        QStringList Rows;
    };
    const QList<Case> cases = {
        {"no pairs", {}, {u"eyes: (なし)"_s, u"mouth: (なし)"_s}},
        {"a part", {{u"mouth"_s, u"*i"_s}}, {u"eyes: (なし)"_s, u"mouth: i"_s}},
        {"element and part in other letter case", {{u"EYES"_s, u"*SHUT"_s}}, {u"eyes: shut"_s, u"mouth: (なし)"_s}},
        {"a part the element no longer has", {{u"eyes"_s, u"*wink"_s}}, {u"eyes: (なし)"_s, u"mouth: (なし)"_s}},
        {"a blank part", {{u"eyes"_s, u"  "_s}}, {u"eyes: (なし)"_s, u"mouth: (なし)"_s}},
        {"the first pair of an element counts", {{u"eyes"_s, u"*shut"_s}, {u"Eyes"_s, u"*open"_s}},
         {u"eyes: shut"_s, u"mouth: (なし)"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TListViewFaceParts face;
        for (const auto& [element, part] : c.Pairs)
            AddPair(face, element, part);
        const QStringList before = Pairs(face);
        FEdit->ShowImage(&face);
        EXPECT_EQ(RowChoices(), c.Rows);
        EXPECT_EQ(Pairs(face), before) << "showing changes no pair";
    }
    EXPECT_EQ(FChanges, 0);
}

TEST_F(FaceEditTest, AChoiceAppendsOrReplacesItsPairAndShowsTheFace)
{
    FEdit->SetElements(FPicture.Elements());
    TListViewFaceParts face;
    AddPair(face, u"eyes"_s, u"*wink"_s); // no longer in the picture
    FEdit->ShowImage(&face);
    EXPECT_EQ(FPicture.LayerVisibleString(), FFile) << "an unknown part switches nothing";
    EXPECT_EQ(Combo(0)->currentText(), u"(なし)"_s);

    // Changing another row leaves the stale pair alone.
    QStringList shownAtChange;
    FEdit->OnChange = [&](QObject*) {
        ++FChanges;
        shownAtChange = Shown(FPicture);
    };
    Choose(1, 2);
    EXPECT_EQ(Pairs(face), (QStringList{u"eyes=*wink"_s, u"mouth=*i"_s}));
    EXPECT_EQ(FChanges, 1);
    EXPECT_TRUE(shownAtChange.contains(u"face/mouth/*i"_s)) << "the picture shows the face when OnChange runs";
    EXPECT_FALSE(shownAtChange.contains(u"face/mouth/*a"_s));

    // Changing the stale row replaces its part.
    Choose(0, 2);
    EXPECT_EQ(Pairs(face), (QStringList{u"eyes=*shut"_s, u"mouth=*i"_s}));
    EXPECT_EQ(FChanges, 2);
    EXPECT_TRUE(Shows(FPicture, u"face/eyes/*shut"_s));
    EXPECT_TRUE(Shows(FPicture, u"face/mouth/*i"_s));

    // "(なし)" keeps the pair with an empty part; the picture starts again
    // from the file's visibility, so that element is as in the file.
    Choose(0, 0);
    EXPECT_EQ(Pairs(face), (QStringList{u"eyes="_s, u"mouth=*i"_s}));
    EXPECT_EQ(FChanges, 3);
    EXPECT_TRUE(Shows(FPicture, u"face/eyes/*open"_s));
    EXPECT_FALSE(Shows(FPicture, u"face/eyes/*shut"_s));
    EXPECT_TRUE(Shows(FPicture, u"face/mouth/*i"_s));

    Choose(1, 0);
    EXPECT_EQ(FPicture.LayerVisibleString(), FFile);
    EXPECT_EQ(Pairs(face), (QStringList{u"eyes="_s, u"mouth="_s}));
}

TEST_F(FaceEditTest, ShowingAFaceAppliesItToThePicture)
{
    FEdit->SetElements(FPicture.Elements());
    TListViewFaceParts face;
    AddPair(face, u"eyes"_s, u"*shut"_s);
    FEdit->ShowImage(&face);
    EXPECT_EQ(FEdit->Faces(), &face);
    EXPECT_EQ(Panel()->Faces(), &face);
    EXPECT_TRUE(Shows(FPicture, u"face/eyes/*shut"_s));
    EXPECT_EQ(FChanges, 0);

    // Without a picture a choice still changes the face and is reported.
    FEdit->SetPsdImage(nullptr);
    Choose(1, 1);
    EXPECT_EQ(Pairs(face), (QStringList{u"eyes=*shut"_s, u"mouth=*a"_s}));
    EXPECT_EQ(FChanges, 1);
}
