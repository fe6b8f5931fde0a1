/*
 * Tests the edit-plugin registry: ids given out at start-up, the order of set-up in BeginEdit, ids
 * that open nothing, freeing of live instances when another editor opens, deferred deletion when
 * an editor is freed from its own callback, ReleaseParent, leaving by focus, and the base Draw.
 * RegistryTest builds its own TListViewEditPluginList with two test editors (entry 0 a line edit,
 * entry 1 nothing) and shows a window holding a host widget for editors and a button to take the
 * focus. Open runs BeginEdit for entry 0 on FRow at a fixed rectangle and returns that entry's
 * instance.
 */
#include "controls/ListViewEditPlugin.h"
#include "controls/Startup.h"
#include "support/QtPrinters.h"
#include "support/TestWindow.h"
#include "TestEditors.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class ControlsStartupTest : public ::testing::Test
{
protected:
    // Shutting down in TearDown means a failed ASSERT inside the loop still leaves no global
    // registry for the next test.
    void TearDown() override { ControlsShutdown(); }
};

TEST_F(ControlsStartupTest, IdsFollowTheStartUpOrder)
{
    struct Case { const char* name; TControlsDeliverable deliverable; int nextId; int folderId; };
    // Desktop gives the twelve built-in ids 0 to 11, no folder dialog (-1) and next id 12; the
    // plug-in build adds the folder dialog at 12, so the next id is 13.
    const Case cases[] = {
        {"desktop", TControlsDeliverable::Desktop, 12, -1},
        {"plug-in", TControlsDeliverable::Plugin, 13, 12},
    };
    for (const Case& c : cases) {
        ControlsStartup(c.deliverable);
        ASSERT_NE(GEditPluginList, nullptr) << c.name;
        const int ids[] = {GEditIdEdit, GEditIdReadOnly, GEditIdEdit2, GEditIdBool, GEditIdComboBoxStr,
                           GEditIdComboBox, GEditIdComboBoxObject, GEditIdComboBoxColor, GEditIdColorDialog,
                           GEditIdFontDialog, GEditIdOpenFileDialog, GEditIdOpenFolderDialog};
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(ids[i], i) << c.name;
        EXPECT_EQ(GEditIdFolderDlg2, c.folderId) << c.name;
        // Registering one more editor returns the next free id.
        EXPECT_EQ(GEditPluginList->RegisterPlugin(EditPluginClass<TTestLineEditor>()), c.nextId) << c.name;
        ControlsShutdown();
        // Shutdown clears the global list and resets the ids to -1.
        EXPECT_EQ(GEditPluginList, nullptr) << c.name;
        EXPECT_EQ(GEditIdEdit, -1) << c.name;
    }
}

// A registry of its own with two test editors: 0 a line edit, 1 nothing.
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FList.RegisterPlugin(EditPluginClass<TTestLineEditor>());
        FList.RegisterPlugin(EditPluginClass<TTestNothingEditor>());
        FWindow = std::make_unique<QWidget>();
        FWindow->resize(300, 200);
        FHost = new QWidget(FWindow.get());
        FHost->setGeometry(0, 0, 300, 150);
        FOther = new QPushButton(QStringLiteral("other"), FWindow.get());
        FOther->setGeometry(0, 160, 100, 30);
        // The window must be shown and active, or the focus checks below would not see real focus
        // changes.
        ASSERT_TRUE(ShowAndWait(FWindow.get()));
        FWindow->activateWindow();
        QApplication::processEvents();
    }

    TTestLineEditor* Open(QWidget*& control, TListViewEditPluginChanged edited = {}, TNotifyEvent cancel = {})
    {
        FList.BeginEdit(FHost, control, 0, QRect(10, 10, 100, 20), &FRow, std::move(edited), std::move(cancel));
        return static_cast<TTestLineEditor*>(FList.Items(0)->Instance());
    }

    TListViewEditPluginList FList;
    TListViewRowItem FRow;
    std::unique_ptr<QWidget> FWindow;
    QWidget* FHost = nullptr;
    QPushButton* FOther = nullptr;
};

TEST_F(RegistryTest, BeginEditSetsUpTheInstanceInOrder)
{
    FRow.SetValue(QStringLiteral("start"));
    bool hookRan = false;
    // The hook sees the plugin already parented to the host with id 0 but no callbacks yet, so
    // callbacks are attached only after OnSettingInstance has run.
    FList.OnSettingInstance = [&](QObject* Sender) {
        auto* p = qobject_cast<TListViewEditPlugin*>(Sender);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Parent(), FHost);
        EXPECT_EQ(p->Id(), 0);
        EXPECT_FALSE(bool(p->OnEdited));
        EXPECT_FALSE(bool(p->OnEditCancel));
        hookRan = true;
    };
    QWidget* control = nullptr;
    TTestLineEditor* editor = Open(control, [](QObject*, const QString&) {}, [](QObject*) {});
    EXPECT_TRUE(hookRan);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(control, editor->Edit());
    EXPECT_EQ(control->parentWidget(), FHost);
    EXPECT_EQ(control->geometry(), QRect(10, 10, 100, 20));
    // The editor starts with the row's value as its text.
    EXPECT_EQ(editor->Edit()->text(), QStringLiteral("start"));
    EXPECT_TRUE(bool(editor->OnEdited));
}

TEST_F(RegistryTest, UnknownIdOpensNothingAndKeepsLiveInstances)
{
    QWidget* control = nullptr;
    Open(control);
    QPointer<TListViewEditPlugin> live = FList.Items(0)->Instance();
    // -1, 2 and 13 are outside the two entries: nothing opens, no callback runs, and the live
    // instance of entry 0 survives, whereas CreateInstance throws std::out_of_range for such ids.
    for (int id : {-1, 2, 13}) {
        QWidget* c = nullptr;
        bool called = false;
        FList.BeginEdit(FHost, c, id, QRect(), &FRow, [&](QObject*, const QString&) { called = true; },
                        [&](QObject*) { called = true; });
        EXPECT_EQ(c, nullptr) << id;
        EXPECT_FALSE(called) << id;
        EXPECT_FALSE(live.isNull()) << id;
    }
    EXPECT_THROW(FList.CreateInstance(2), std::out_of_range);
    EXPECT_THROW(FList.CreateInstance(-1), std::out_of_range);
}

TEST_F(RegistryTest, OpeningAnEditorFreesTheLiveOnes)
{
    QWidget* first = nullptr;
    Open(first);
    QPointer<QWidget> firstControl = first;
    QPointer<TListViewEditPlugin> firstEditor = FList.Items(0)->Instance();
    // Also an instance of another entry, made for drawing only.
    FList.CreateInstance(1);
    QPointer<TListViewEditPlugin> drawer = FList.Items(1)->Instance();

    QWidget* second = nullptr;
    // Opening an editor frees every live instance, including entry 1's drawing instance and the
    // first editor's control.
    Open(second);
    EXPECT_TRUE(firstEditor.isNull());
    EXPECT_TRUE(firstControl.isNull());
    EXPECT_TRUE(drawer.isNull());
    EXPECT_EQ(FList.Items(1)->Instance(), nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
}

TEST_F(RegistryTest, FreedFromItsOwnCallbackGoesAfterwards)
{
    QWidget* control = nullptr;
    QPointer<TTestLineEditor> editor;
    // A commit handler that starts the next edit frees the committing editor.
    editor = Open(control, [&](QObject*, const QString&) {
        QWidget* next = nullptr;
        FList.BeginEdit(FHost, next, 1, QRect(), &FRow, {}, {});
        EXPECT_FALSE(editor.isNull());
    });
    editor->Edit()->setText(QStringLiteral("x"));
    QTest::keyClick(editor->Edit(), Qt::Key_Return);
    // The entry lets go of the instance at once, but the object lasts until deferred deletes are
    // processed.
    EXPECT_EQ(FList.Items(0)->Instance(), nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
}

TEST_F(RegistryTest, ReleaseParentFreesTheEditorsItHosts)
{
    QWidget* control = nullptr;
    Open(control);
    QPointer<QWidget> c = control;
    // Releasing an unrelated widget keeps the editor; releasing its host frees both the instance
    // and its control.
    FList.ReleaseParent(FOther);
    EXPECT_NE(FList.Items(0)->Instance(), nullptr);
    FList.ReleaseParent(FHost);
    EXPECT_EQ(FList.Items(0)->Instance(), nullptr);
    EXPECT_TRUE(c.isNull());
    // The host can go now without taking a live editor's control with it.
    delete FHost;
    FHost = nullptr;
}

TEST_F(RegistryTest, LeavingMeansFocusToAnotherWidgetOfTheSameWindow)
{
    int cancels = 0;
    QWidget* control = nullptr;
    TTestLineEditor* editor = Open(control, {}, [&](QObject*) { ++cancels; });
    QApplication::processEvents();
    ASSERT_TRUE(editor->Edit()->hasFocus());

    // A dialog opened from the editor (a window of its own, not inside the
    // editor) takes the focus: no exit.
    {
        // The dialog is a separate top-level window, so focus moving into it must not count as
        // leaving the edit.
        QDialog dialog;
        auto* b = new QPushButton(QStringLiteral("ok"), &dialog);
        ASSERT_TRUE(ShowAndWait(&dialog));
        dialog.activateWindow();
        b->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(b->hasFocus()) << "the focus must really have moved to the other window";
        EXPECT_EQ(cancels, 0);
    }
    FWindow->activateWindow();
    editor->Edit()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(cancels, 0);

    // Another widget of the same window: the edit is left.
    FOther->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(editor->Edit()->isVisible());
}

TEST(EditPluginDraw, BaseDrawsTheValueAtTwoTwoClipped)
{
    TTestNothingEditor editor;
    TListViewRowItem row;
    // Text long enough to overflow the 50-pixel cell, so any ink outside the cell would show a
    // missing clip.
    row.SetValue(QStringLiteral("WWWWWWWWWWWWWWWWWWWW"));
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRect cell(10, 10, 50, 20);
    {
        QPainter p(&image);
        p.setPen(Qt::black);
        editor.Draw(&p, cell, &row);
    }
    // A scan of the whole image: no ink outside the cell proves the clipping, and the leftmost ink
    // between x 12 and 14 with the top ink at y 12 or more puts the text about 2 pixels in from
    // the cell corner (10+2), with some leeway for where glyph ink begins.
    int minX = 1000, minY = 1000, outside = 0, inside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (QColor(image.pixel(x, y)) == QColor(Qt::white))
                continue;
            if (!cell.contains(x, y)) {
                ++outside;
                continue;
            }
            ++inside;
            minX = qMin(minX, x);
            minY = qMin(minY, y);
        }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_GE(minX, 12);
    EXPECT_LE(minX, 14);
    EXPECT_GE(minY, 12);
}

} // namespace
