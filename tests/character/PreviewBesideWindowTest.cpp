// The character tool's previews as a user opens them: the costume editor's
// and the face editor's preview never cover the editor's page buttons, the
// part lists or the 目 and 口 choices, on a screen of 1600 x 1000 and of
// 1280 x 720; a preview the user moved comes back where it was put.
#include "CharaWindowFixture.h"
#include "CharaWindowInput.h"
#include "character/FrameCharaPSDAnime.h"
#include "character/FrameCharaPSDEdit.h"
#include "character/FrameCharaPSDLipTalk.h"
#include "character/FrameFaceEdit.h"
#include "support/FakeMonitors.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QList<TLayerNode> Picture = {G(u"目"_s, {L(u"*開き"_s), L(u"*閉じ"_s, false)}),
                                   G(u"口"_s, {L(u"*あ"_s), L(u"*ん"_s, false)}), L(u"体"_s)};

// A screen of Width x Height with a task bar of 40 pixels at the bottom.
platform::TMonitorList Screen(int Width, int Height)
{
    return {{QRect(0, 0, Width, Height), QRect(0, 0, Width, Height - 40), true}};
}

// Where Widget is on the screen.
QRect OnScreen(const QWidget* Widget)
{
    return QRect(Widget->mapToGlobal(QPoint(0, 0)), Widget->size());
}

// Checks that Preview's frame lies in Area and leaves each control in
// sight, and the window it belongs to as well.
void ExpectClear(const QWidget* Preview, const QWidget* Window, const QRect& Area,
                 const QList<QPair<const char*, const QWidget*>>& Controls)
{
    ASSERT_TRUE(Preview && Preview->isVisible());
    const QRect preview = Preview->frameGeometry();
    EXPECT_TRUE(Area.contains(preview)) << "the preview lies in the work area";
    for (const auto& [name, control] : Controls) {
        ASSERT_TRUE(control->isVisible()) << name;
        EXPECT_FALSE(preview.intersects(OnScreen(control))) << "the preview covers " << name;
    }
    EXPECT_FALSE(preview.intersects(Window->frameGeometry())) << "the preview covers its window";
}

class PreviewBesideWindowTest : public CharaWindowTest
{
protected:
    // The windows open as on a first start: centred, their previews
    // without a place of their own.
    static void ForgetWindowPlaces()
    {
        for (const auto& [folder, file] : {std::pair{"Dress", "DressWindow.ini"}, std::pair{"Dress", "PreviewWindow.ini"},
                                            std::pair{"Face", "FaceWindow.ini"}})
            QFile::remove(GetAppFilePath(QString::fromLatin1(folder), QString::fromLatin1(file)));
    }

    // The costume editor of the character window opened as a user does:
    // a double-click on the costume.
    static TFormPSDPreview* EditCostume(TFormChara* W)
    {
        TFrameListViewCharaPSD* costumes = W->FramePSD();
        DoubleClickRowText(costumes->FListView, 0);
        EXPECT_TRUE(costumes->PanelEdit->isVisible());
        return costumes->FFormPreview.data();
    }
};

TEST_F(PreviewBesideWindowTest, TheEditorsPreviewsLeaveTheirControlsInSight)
{
    ListCharas({WritePicture(Picture, u"a.psd"_s)});
    for (const QSize screen : {QSize(1600, 1000), QSize(1280, 720)}) {
        SCOPED_TRACE(testing::Message() << screen.width() << " x " << screen.height());
        TFakeMonitors monitors(Screen(screen.width(), screen.height()));
        const QRect area = monitors.FList.first().WorkArea;
        ForgetWindowPlaces();
        {
            SCOPED_TRACE("the costume editor, page by page");
            TFormChara* w = Open<TFormChara>();
            TFormPSDPreview* preview = EditCostume(w);
            TFrameCharaPSDEdit* editor = w->FramePSD()->FFrameEdit;
            for (int page = 0; page < editor->ToolBar1->ButtonCount(); ++page) {
                TToolButton* button = editor->ToolBar1->Buttons(page);
                SCOPED_TRACE(button->Caption().toStdString());
                QTest::mouseClick(button, Qt::LeftButton);
                QApplication::processEvents();
                QList<QPair<const char*, const QWidget*>> controls{{"the page buttons", editor->ToolBar1}};
                if (page == 1)
                    controls.append({{"the element list", editor->FFrameLipTalk->PanelElement},
                                     {"the part list", editor->FFrameLipTalk->PanelParts}});
                if (page == 2)
                    controls.append({"the part list", editor->FFrameAnime->PanelParts});
                ExpectClear(preview, w, area, controls);
            }
            Close(w);
        }
        {
            SCOPED_TRACE("the face window's face editor");
            ForgetWindowPlaces();
            TFormCharaFace* w = Open<TFormCharaFace>();
            TFrameListViewFace* faces = w->FrameFace();
            DoubleClickRowText(faces->FListView, 0);
            ASSERT_TRUE(faces->PanelEdit->isVisible());
            TFaceElementEditPanel* rows = faces->FFrameEdit->PanelElement();
            ASSERT_EQ(rows->RowCount(), 2);
            EXPECT_EQ(rows->Rows(0)->FLabelPanel->text(), u"目"_s);
            EXPECT_EQ(rows->Rows(1)->FLabelPanel->text(), u"口"_s);
            ExpectClear(faces->FFormPreview, w, area,
                        {{"the 目 choice", rows->Rows(0)->FComboBox}, {"the 口 choice", rows->Rows(1)->FComboBox}});
            Close(w);
        }
    }
}

// The user moves the preview; it comes back there after 閉じる, and after
// the window was closed and opened again. Moving the window onto that
// place brings the preview beside the window again; where the window leaves
// no room beside it, the preview comes back where the user put it, over
// the window as it was.
TEST_F(PreviewBesideWindowTest, APreviewTheUserMovedComesBackWhereItWasPut)
{
    ListCharas({WritePicture(Picture, u"a.psd"_s)});
    TFakeMonitors monitors(Screen(1600, 1000));
    TFormChara* w = Open<TFormChara>();
    TFormPSDPreview* preview = EditCostume(w);
    ASSERT_TRUE(preview);
    // Left of the window, at the top of the screen.
    const QRect put(QPoint(10, 0), preview->frameGeometry().size());
    preview->move(put.topLeft());
    ASSERT_EQ(preview->frameGeometry(), put);
    QTest::mouseClick(w->FramePSD()->btnClose, Qt::LeftButton);
    EXPECT_FALSE(preview->isVisible());
    preview = EditCostume(w);
    EXPECT_EQ(preview->frameGeometry(), put);

    Close(w);
    w = Open<TFormChara>();
    preview = EditCostume(w);
    EXPECT_EQ(preview->frameGeometry(), put);

    {
        SCOPED_TRACE("the window moved onto the place: beside the window again");
        QTest::mouseClick(w->FramePSD()->btnClose, Qt::LeftButton);
        w->move(0, 0);
        preview = EditCostume(w);
        ExpectClear(preview, w, monitors.FList.first().WorkArea, {});
        EXPECT_EQ(preview->frameGeometry().topLeft(), w->frameGeometry().topRight() + QPoint(1, 0));
    }
    {
        SCOPED_TRACE("a window as wide as the screen: where the user put it, over the window");
        w->setGeometry(QRect(w->geometry().topLeft(), QSize(1590, w->height())));
        const QRect over(QPoint(1000, 200), preview->frameGeometry().size());
        preview->move(over.topLeft());
        QTest::mouseClick(w->FramePSD()->btnClose, Qt::LeftButton);
        preview = EditCostume(w);
        EXPECT_EQ(preview->frameGeometry(), over);
    }
}

} // namespace
