// A costume or face row double-clicked into its editor and closed again, as
// a user does it: the row comes back as it was, picture, selection and name,
// with or without an edit in between. The first click of a double-click that
// the window system delivers is a click on a selected row (the list selects
// the pressed row at once), which arms the list's delayed rename; left
// armed, its editor opened over the row and stayed there.
#include "CharaWindowFixture.h"
#include "character/FrameCharaPSDDress.h"
#include "character/FrameCharaPSDEdit.h"
#include "character/PsdFileTreeView.h"
#include "character/PsdFileTreeViewThread.h"
#include "host/AviUtl2Plugin.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTreeWidgetItemIterator>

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

const QColor BodyColour(90, 120, 200);

// A standing figure at the size painting programs hand over: a body, and
// eyes and mouths in groups whose variants carry "*", one of each hidden.
QByteArray FigurePsd()
{
    constexpr int W = 1200, H = 1600;
    auto shape = [](const QRect& R, const QColor& C, bool Round) {
        QImage image(W, H, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setPen(Qt::NoPen);
        p.setBrush(C);
        if (Round)
            p.drawEllipse(R);
        else
            p.drawRect(R);
        return image;
    };
    psd::Builder b;
    b.Width = W;
    b.Height = H;
    b.Layers << psd::ImageLayer(shape(QRect(200, 100, 800, 1500), BodyColour, false), 0, 0, psd::PackBits, 8, "body");
    psd::Layer shut = psd::ImageLayer(shape(QRect(400, 400, 400, 40), Qt::black, false), 0, 0, psd::PackBits, 8, "*shut");
    shut.Flags = 2;
    b.Layers << psd::Group(u"eyes"_s, {shut, psd::ImageLayer(shape(QRect(400, 350, 400, 150), Qt::black, true), 0, 0,
                                                              psd::PackBits, 8, "*open")});
    psd::Layer smile = psd::ImageLayer(shape(QRect(500, 600, 200, 80), Qt::red, true), 0, 0, psd::PackBits, 8, "*smile");
    smile.Flags = 2;
    b.Layers << psd::Group(u"mouth"_s, {smile, psd::ImageLayer(shape(QRect(500, 620, 200, 20), Qt::red, false), 0, 0,
                                                                psd::PackBits, 8, "*n")});
    return b.Build();
}

// Input as the window system delivers it, to the top-level window: a
// double-click is two press-release pairs that Qt itself pairs up, and a
// click moves the focus as a user's click does.
void UserDoubleClick(QWidget* Target, QPoint At)
{
    QWidget* top = Target->window();
    QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, Target->mapTo(top, At));
}

void UserClick(QWidget* Target, QPoint At)
{
    QWidget* top = Target->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, Target->mapTo(top, At));
}

// Events handled for a while, as the program goes on running after a user's
// action (long enough for any late double-click handling).
void Settle()
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < QApplication::doubleClickInterval() + 300)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// What the first row of View shows on screen, read from a grab of its
// viewport: the picture in the square cell on the left, the selection
// colour beside it and the name's pixels in the text area.
struct TDrawnRow
{
    int PicturePixels = 0; // pixels in the cell near the figure's body colour
    bool SelectionColour = false;
    int TextPixels = 0; // pixels in the text area unlike the selection colour
};

TDrawnRow DrawnRow(QAbstractItemView* View)
{
    const QImage shot = View->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect row = View->visualRect(View->model()->index(0, 0));
    const QColor selected(0, 0, 0x80);
    TDrawnRow drawn;
    auto near = [](QColor A, QColor B) {
        return qAbs(A.red() - B.red()) < 40 && qAbs(A.green() - B.green()) < 40 && qAbs(A.blue() - B.blue()) < 40;
    };
    const int side = row.height();
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = 0; x < side; ++x)
            if (near(shot.pixelColor(x, y), BodyColour))
                ++drawn.PicturePixels;
    drawn.SelectionColour = shot.pixelColor(side + 3, row.top() + 2) == selected;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = side + 8; x < qMin(row.right(), side + 200); ++x)
            if (shot.pixelColor(x, y) != selected)
                ++drawn.TextPixels;
    return drawn;
}

// The user's road on one window: its first costume or face double-clicked
// on its name (first click selecting the row, or on the selected row),
// optionally a layer switched in the editor, 閉じる pressed.
void RowsComeBackWhole(TFormChara* Window)
{
    struct TCase
    {
        const char* Name;
        bool Face;
        bool Selected; // the row is selected before the double-click
        bool Edit;
    };
    for (const TCase& c : {TCase{"costume", false, false, false}, TCase{"costume edited", false, true, true},
                           TCase{"face", true, false, false}, TCase{"face edited", true, true, true}}) {
        SCOPED_TRACE(c.Name);
        UserClick(c.Face ? Window->ToolButton2 : Window->ToolButton1, QPoint(10, 10));
        TPSDThumbnailListView* view = c.Face ? static_cast<TPSDThumbnailListView*>(Window->FrameFace()->FListView)
                                             : static_cast<TPSDThumbnailListView*>(Window->FramePSD()->FListView);
        view->SetItemIndex(c.Selected ? 0 : -1);
        QWidget* panelEdit = c.Face ? Window->FrameFace()->PanelEdit : Window->FramePSD()->PanelEdit;
        QPushButton* close = c.Face ? Window->FrameFace()->btnClose : Window->FramePSD()->btnClose;
        SettleThumbnails(view);
        ASSERT_TRUE(view->IsThumbReady(0));
        const QRect row = view->visualRect(view->Items()->index(0, 0));
        const QPoint text(row.height() + 20, row.center().y());

        const TDrawnRow before = DrawnRow(view);
        ASSERT_GT(before.PicturePixels, 1000);
        UserDoubleClick(view->viewport(), text);
        ASSERT_TRUE(panelEdit->isVisible());
        Settle();
        if (c.Edit) {
            if (c.Face) {
                Window->FrameFace()->DoEditChange();
            } else {
                TPsdFileTreeView* tree = Window->FramePSD()->FFrameEdit->FFrameDress->FTreeView;
                // The tree's reader only posts what it read: wait for it
                // to end, then take what it posted.
                if (tree->Thread())
                    tree->Thread()->wait();
                QApplication::processEvents();
                ASSERT_FALSE(tree->IsThread());
                // The eyes switched off, the body kept.
                QTreeWidgetItem* node = nullptr;
                for (QTreeWidgetItemIterator it(tree); *it && !node; ++it)
                    if ((*it)->text(0) == u"eyes"_s)
                        node = *it;
                ASSERT_NE(node, nullptr);
                tree->scrollToItem(node);
                const QRect r = tree->visualItemRect(node);
                UserClick(tree->viewport(), QPoint(r.left() + 60, r.center().y()));
            }
            Settle();
        }
        const QString name = view->Items()->Item(0)->Caption();
        UserClick(close, close->rect().center());
        Settle();

        EXPECT_FALSE(panelEdit->isVisible());
        EXPECT_EQ(OpenEditors(view), 0);
        EXPECT_EQ(view->ItemIndex(), 0);
        SettleThumbnails(view);
        ASSERT_TRUE(view->IsThumbReady(0));
        const TDrawnRow after = DrawnRow(view);
        EXPECT_GT(after.PicturePixels, before.PicturePixels / 2);
        EXPECT_TRUE(after.SelectionColour);
        // A face that switches on no hidden layer is named with nothing.
        if (!name.isEmpty()) {
            EXPECT_GT(after.TextPixels, 20);
        }
        EXPECT_EQ(view->Items()->Item(0)->Caption(), name);
    }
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
        SettleThumbnails(view);
        ASSERT_TRUE(view->IsThumbReady(0));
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
        SettleThumbnails(view);
        ASSERT_TRUE(view->IsThumbReady(0));
    }
    Close(w);
}

// A PSD dropped on the window, then the user's road on its rows: each row
// must come back as it was drawn before, picture, selection colour and
// name, with no caption editor left over it.
TEST_F(CharaWindowTest, RowsComeBackWholeAfterAUserClosesTheirEditor)
{
    const QString psd = WriteFile(u"figure.psd"_s, FigurePsd());
    // The desktop program's window, then the plug-in's, which opens the
    // character the first one listed, with its thumbnails in the cache.
    const bool wasPlugin = GAviUtl2Plugin;
    for (const bool plugin : {false, true}) {
        SCOPED_TRACE(plugin ? "plug-in" : "desktop");
        GAviUtl2Plugin = plugin;
        TFormChara* w = Open<TFormChara>();
        w->resize(700, 600);
        w->DropReceived(nullptr, w, {psd});
        RowsComeBackWhole(w);
        Close(w);
    }
    GAviUtl2Plugin = wasPlugin;
}

} // namespace
