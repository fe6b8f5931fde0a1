// A costume or face row double-clicked into its editor and closed again, as
// a user does it: the row comes back as it was, picture, selection and name,
// with or without an edit in between. The first click of the double-click
// lands on a selected row, which arms the list's delayed caption edit.
#include "CharaWindowFixture.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QList<TLayerNode> Picture = {G(u"eyes"_s, {L(u"*open"_s), L(u"*shut"_s, false)}),
                                   G(u"mouth"_s, {L(u"*a"_s), L(u"*n"_s, false)}), L(u"body"_s)};

// The caption editors open over View's rows.
int OpenEditors(QAbstractItemView* View)
{
    int open = 0;
    for (const QLineEdit* e : View->viewport()->findChildren<QLineEdit*>())
        if (e->isVisibleTo(View))
            ++open;
    return open;
}

TEST_F(CharaWindowTest, RowsComeBackWholeAfterTheirEditorCloses)
{
    ListCharas({WritePicture(Picture, u"a.psd"_s)});
    TFormChara* w = Open<TFormChara>();
    struct TCase
    {
        const char* Name;
        bool Face;
        bool Edit;
    };
    for (const TCase& c : {TCase{"costume", false, false}, TCase{"costume edited", false, true},
                           TCase{"face", true, false}, TCase{"face edited", true, true}}) {
        SCOPED_TRACE(c.Name);
        if (c.Face)
            w->ToolButton2->click();
        else
            w->ToolButton1->click();
        TPSDThumbnailListView* view = c.Face ? static_cast<TPSDThumbnailListView*>(w->FrameFace()->FListView)
                                             : static_cast<TPSDThumbnailListView*>(w->FramePSD()->FListView);
        QWidget* panelEdit = c.Face ? w->FrameFace()->PanelEdit : w->FramePSD()->PanelEdit;
        QPushButton* close = c.Face ? w->FrameFace()->btnClose : w->FramePSD()->btnClose;
        QTRY_VERIFY(view->IsThumbReady(0));
        const QRect row = view->visualRect(view->Items()->index(0, 0));
        const QPoint text(row.height() + 20, row.center().y());
        QWidget* port = view->viewport();
        view->SetItemIndex(0);
        view->setFocus();

        QTest::mouseDClick(port, Qt::LeftButton, {}, text);
        ASSERT_TRUE(panelEdit->isVisible());
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        if (c.Face) {
            if (c.Edit)
                w->FrameFace()->DoEditChange();
        } else if (c.Edit) {
            w->FramePSD()->DoEditChange();
        }
        const QString name = view->Items()->Item(0)->Caption();
        close->click();
        QApplication::processEvents();

        EXPECT_FALSE(panelEdit->isVisible());
        EXPECT_EQ(OpenEditors(view), 0);
        EXPECT_EQ(view->ItemIndex(), 0);
        // A click elsewhere, which would end any edit, keeps the name.
        w->FrameList()->FListView->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(view->Items()->Item(0)->Caption(), name);
        QTRY_VERIFY(view->IsThumbReady(0));
    }
    Close(w);
}

} // namespace
