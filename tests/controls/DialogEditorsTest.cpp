/*
 * Exercises the list-view dialog editors. Each test builds a shown window holding an in-place
 * editing list view with three rows. It opens a chosen editor on row 1 through Open, drives the
 * frame or dialog it shows with keys and clicks, then checks what reached the view's OnChange
 * handler (collected in FEvents) and what the cell holds. Modal dialogs go through FRunner: its
 * Answer sets the result and its Seen records what each dialog was opened with. The folder chooser
 * tests add a temporary directory tree, and two standalone tests check the chooser window's layout
 * and the folder item and list types directly.
 */
#include "controls/CommonDialogs.h"
#include "controls/FrameColorPickerDialog.h"
#include "controls/FrameColorPickerDialog_p.h"
#include "controls/ListViewEdit.h"
#include "controls/ListViewEditPluginDialog.h"
#include "controls/ListViewEditPluginDialogFolder.h"
#include "controls/Startup.h"
#include "support/QtPrinters.h"
#include "support/TestDialogRunner.h"
#include "support/TempHome.h"
#include "support/TestWindow.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::RGBColor;
using platform::TColor;

// A list view with in-place editing in a shown window, another button to take
// the focus, and every editor (the plug-in's set).
class DialogEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Started before the view is built so that GEditPluginList already holds the dialog
        // editors that Open selects by id.
        ControlsStartup(TControlsDeliverable::Plugin);
        FWindow = std::make_unique<QWidget>();
        FWindow->resize(520, 420);
        FView = new TListViewEdit(FWindow.get());
        FView->setGeometry(0, 0, 520, 360);
        FView->SetFixedStyle(TListViewEditFixedStyle::fsVerticalFixedColumn);
        // Two columns; column 1 is the value column that Open writes and the editors replace.
        FView->AddColumn(QStringLiteral("名称"), 100);
        FView->AddColumn(QStringLiteral("値"), 320);
        // Three rows, each with one empty sub item so that column 1 exists; Open always works on
        // row 1.
        for (int i = 0; i < 3; ++i) {
            TListItem* it = FView->Items()->Add();
            it->SetCaption(QStringLiteral("row%1").arg(i));
            it->AddSubItem(QString());
        }
        // Only the edited string is kept, so a single commit adds exactly one entry and a cancel
        // adds none.
        FView->OnChange = [this](QObject*, const QString& EditStr, int, int) { FEvents << EditStr; };
        // A second focusable widget; moving the focus to it is the "leaving" case, which must
        // cancel the edit.
        FOther = new QPushButton(QStringLiteral("other"), FWindow.get());
        FOther->setGeometry(0, 370, 100, 30);
        // Focus and key tests below need a visible window, so the fixture stops here if it never
        // shows.
        ASSERT_TRUE(ShowAndWait(FWindow.get()));
        // Activating and then processing events lets keyboard focus actually land in the view
        // before a test starts.
        FWindow->activateWindow();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // The window, and with it the view and any editor frames, is destroyed while the controls
        // are still started, and only then shut down.
        FWindow.reset();
        ControlsShutdown();
    }

    // Opens editor id on row 1 with the given value; answers the frame.
    TFrameListViewEditPluginDialog* Open(int id, const QString& value)
    {
        // The edit type on row 1's settings decides which registered editor EditBegin opens; the
        // value is placed in the cell first so the frame starts from it.
        FView->GetSettings(1)->SetEditType(id);
        FView->SetCells(1, 1, value);
        FView->Items()->Item(1)->SetSelected(true);
        FView->setFocus();
        FView->EditBegin(1);
        QApplication::processEvents();
        // Yields nullptr when the active component is not a dialog frame, which every caller
        // checks with ASSERT_NE.
        return qobject_cast<TFrameListViewEditPluginDialog*>(FView->ComponentEdit());
    }

    template <class T>
    T* Editor(int id)
    {
        // Returns the live instance registered under id, or nullptr when it is absent or of
        // another class.
        return qobject_cast<T*>(GEditPluginList->Items(id)->Instance());
    }

    std::unique_ptr<QWidget> FWindow;
    TListViewEdit* FView = nullptr;
    QPushButton* FOther = nullptr;
    QStringList FEvents;
    TTestDialogRunner FRunner;
};

TEST_F(DialogEditorTest, StartupRegistersTheDialogEditorsAfterTheBuiltInOnes)
{
    // The dialog editors take ids 8 to 12, straight after the built-in ones; each case also checks
    // the class behind the id.
    const struct { int id; int expected; const char* cls; } cases[] = {
        {GEditIdColorDialog, 8, "TListViewEditPluginColorDialog"},
        {GEditIdFontDialog, 9, "TListViewEditPluginFontDialog"},
        {GEditIdOpenFileDialog, 10, "TListViewEditOpenFileDialog"},
        {GEditIdOpenFolderDialog, 11, "TListViewEditOpenFolderDialog"},
        {GEditIdFolderDlg2, 12, "TListViewEditFolderDlg2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.id, c.expected) << c.cls;
        TListViewEditPluginItem* entry = GEditPluginList->CreateInstance(c.id);
        EXPECT_STREQ(entry->Instance()->metaObject()->className(), c.cls);
        // Cleared again so no instance outlives its case.
        entry->ClearInstance();
    }
}

TEST_F(DialogEditorTest, ColourCellShowsSwatchAndChannelTexts)
{
    // The cell starts at (10,4); the swatch is sampled 18 right and 9 down, at pixel (28,13).
    const QRect cell(10, 4, 200, 22);
    auto render = [&](const std::function<void(QPainter&)>& draw) {
        QImage image(260, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(Qt::black);
        draw(p);
        return image;
    };
    TListViewEditPluginColorDialog editor;
    struct Case { const char* value; QColor swatch; const char* text; };
    const Case cases[] = {
        {"255", QColor(255, 0, 0), "R255 G000 B000"},
        {"junk", QColor(0, 0, 0), "R000 G000 B000"},
    };
    for (const Case& c : cases) {
        TListViewRowItem row;
        row.SetValue(QString::fromUtf8(c.value));
        const QImage image = render([&](QPainter& p) { editor.Draw(&p, cell, &row); });
        EXPECT_EQ(QColor(image.pixel(cell.left() + 18, cell.top() + 9)), c.swatch) << c.value;
        const QImage text = render([&](QPainter& p) {
            // The expected text starts 40 pixels into the cell, at (50,6).
            const QPoint at(cell.left() + 40, cell.top() + 2);
            CanvasTextOut(&p, QRect(at, cell.bottomRight()), at.x(), at.y(), QString::fromUtf8(c.text));
        });
        // The compared strip runs from x 46 to the image's right edge (214 pixels wide) over the
        // full height, so the drawn text must match the reference pixel for pixel.
        const QRect textArea(cell.left() + 36, 0, 260 - cell.left() - 36, 30);
        EXPECT_EQ(image.copy(textArea), text.copy(textArea)) << c.value;
    }
}

TEST_F(DialogEditorTest, FrameTakesTheCellAndShowsTheValue)
{
    TFrameListViewEditPluginDialog* frame = Open(GEditIdOpenFileDialog, QStringLiteral("/a/b.txt"));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isAncestorOf(QApplication::focusWidget()) || frame->hasFocus());
    // The list box holds a single empty item; the value itself is kept in Rows()->Value(), not in
    // the list text.
    EXPECT_EQ(frame->LBox()->count(), 1);
    EXPECT_EQ(frame->LBox()->item(0)->text(), QString());
    EXPECT_EQ(frame->btnDialog()->text(), QStringLiteral(".."));
    EXPECT_EQ(frame->btnDialog()->width(), 29);
    EXPECT_EQ(frame->Rows()->Value(), QStringLiteral("/a/b.txt"));
}

TEST_F(DialogEditorTest, EnterCommitsTheValueEscapeAndLeavingCancel)
{
    struct Case { const char* name; int id; std::function<void(QWidget*)> act; bool commits; };
    // Builds an action that clicks one key on the frame's list box.
    auto onList = [](int key) { return [key](QWidget* f) { QTest::keyClick(static_cast<TFrameListViewEditPluginDialog*>(f)->LBox(), Qt::Key(key)); }; };
    const Case cases[] = {
        {"file enter", GEditIdOpenFileDialog, onList(Qt::Key_Return), true},
        {"folder keypad enter", GEditIdOpenFolderDialog, onList(Qt::Key_Enter), true},
        {"font enter on the frame", GEditIdFontDialog, [](QWidget* f) { QTest::keyClick(f, Qt::Key_Return); }, true},
        {"chooser enter", GEditIdFolderDlg2, onList(Qt::Key_Return), true},
        {"colour enter", GEditIdColorDialog, onList(Qt::Key_Return), true},
        {"file escape", GEditIdOpenFileDialog, onList(Qt::Key_Escape), false},
        {"colour escape", GEditIdColorDialog, onList(Qt::Key_Escape), false},
        {"file leaving", GEditIdOpenFileDialog, [this](QWidget*) { FOther->setFocus(); }, false},
        {"colour leaving", GEditIdColorDialog, [this](QWidget*) { FOther->setFocus(); }, false},
    };
    for (const Case& c : cases) {
        FEvents.clear();
        // The colour editor holds a number, the others a path.
        const QString value = c.id == GEditIdColorDialog ? QStringLiteral("255") : QStringLiteral("/x/y");
        TFrameListViewEditPluginDialog* frame = Open(c.id, value);
        ASSERT_NE(frame, nullptr) << c.name;
        // The focus is put on the list box first so the key cases reach it and the leaving cases
        // have focus to lose.
        frame->LBox()->setFocus();
        c.act(frame);
        QApplication::processEvents();
        EXPECT_FALSE(frame->isVisible()) << c.name;
        // Every outcome hides the frame and ends the edit state. The cell keeps the value either
        // way, and a commit reports that unchanged value once through OnChange.
        EXPECT_FALSE(FView->Edited()) << c.name;
        EXPECT_EQ(FEvents, c.commits ? QStringList{value} : QStringList{}) << c.name;
        EXPECT_EQ(FView->Cells(1, 1), value) << c.name;
    }
}

TEST_F(DialogEditorTest, ColourPickerOpensInTheFrameAndEnterCommitsItsColour)
{
    TFrameListViewEditPluginDialog* frame = Open(GEditIdColorDialog, QStringLiteral("255"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Color(), 255);
    // The first click shows a picker laid over the frame as its child, at (0,0) and of the same
    // size, starting from the frame's colour.
    QTest::mouseClick(frame->btnDialog(), Qt::LeftButton);
    auto* editor = Editor<TListViewEditPluginColorDialog>(GEditIdColorDialog);
    ASSERT_NE(editor, nullptr);
    TFrameColorPickerDialog* first = editor->Picker();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parentWidget(), frame);
    EXPECT_EQ(first->pos(), QPoint(0, 0));
    EXPECT_EQ(frame->size(), first->size());
    EXPECT_EQ(first->Color(), 255);
    EXPECT_EQ(first->Edit()->EditR()->text(), QStringLiteral("255"));
    EXPECT_TRUE(frame->isVisible()) << "nothing committed yet";

    // Another click opens another picker over the first; its colour counts.
    QTest::mouseClick(frame->btnDialog(), Qt::LeftButton);
    TFrameColorPickerDialog* second = editor->Picker();
    ASSERT_NE(second, first);
    second->Edit()->EditR()->setText(QStringLiteral("0"));
    second->Edit()->EditB()->setText(QStringLiteral("255"));
    // R 0 and B 255 give 0xFF0000, so blue is the high byte; this is stored as the decimal text
    // 16711680.
    EXPECT_EQ(second->Color(), 0xFF0000);
    second->Edit()->EditB()->setFocus();
    // Enter in the second picker commits its colour and closes the frame.
    QTest::keyClick(second->Edit()->EditB(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(FEvents, QStringList{QStringLiteral("16711680")});
    EXPECT_EQ(FView->Cells(1, 1), QStringLiteral("16711680"));
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(DialogEditorTest, FontDialogCommitsTheChosenNameAndCancelKeepsTheFrame)
{
    TFrameListViewEditPluginDialog* frame = Open(GEditIdFontDialog, QStringLiteral("Serif"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->font().family(), QStringLiteral("Serif"));
    // An empty Answer returns the dialog without a choice: Seen shows it opened with the current
    // family, nothing is committed and the frame stays.
    FRunner.Answer.clear();
    QTest::mouseClick(frame->btnDialog(), Qt::LeftButton);
    EXPECT_EQ(FRunner.Seen, QStringList{QStringLiteral("font:Serif")});
    EXPECT_TRUE(FEvents.isEmpty());
    EXPECT_TRUE(frame->isVisible()) << "Cancel leaves the frame";
    FRunner.Answer = QStringLiteral("Monospace");
    QTest::mouseClick(frame->btnDialog(), Qt::LeftButton);
    EXPECT_EQ(FEvents, QStringList{QStringLiteral("Monospace")});
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(DialogEditorTest, FileAndFolderDialogsStartFromTheValue)
{
    struct Case { const char* name; int id; const char* value; const char* seen; };
    const Case cases[] = {
        {"file", GEditIdOpenFileDialog, "/data/pics/a.psd", "open:ファイルの選択|/data/pics/|a.psd|files"},
        {"file empty", GEditIdOpenFileDialog, "", "open:ファイルの選択|||files"},
        {"folder with delimiter", GEditIdOpenFolderDialog, "/data/watch/", "open:監視フォルダの選択|/data/watch/||folders"},
        {"folder without", GEditIdOpenFolderDialog, "/data/watch", "open:監視フォルダの選択|/data/||folders"},
    };
    for (const Case& c : cases) {
        FEvents.clear();
        FRunner.Seen.clear();
        FRunner.Answer = QStringLiteral("/chosen/path");
        TFrameListViewEditPluginDialog* frame = Open(c.id, QString::fromUtf8(c.value));
        ASSERT_NE(frame, nullptr) << c.name;
        QTest::mouseClick(frame->btnDialog(), Qt::LeftButton);
        EXPECT_EQ(FRunner.Seen, QStringList{QString::fromUtf8(c.seen)}) << c.name;
        EXPECT_EQ(FEvents, QStringList{QStringLiteral("/chosen/path")}) << c.name;
        EXPECT_FALSE(frame->isVisible()) << c.name;
    }
}

class FolderChooserTest : public DialogEditorTest
{
protected:
    void SetUp() override
    {
        DialogEditorTest::SetUp();
        ASSERT_TRUE(FTemp.isValid());
        // The canonical path resolves links in the temporary location, so it matches the paths the
        // folder tree reports.
        FRoot = QDir(FTemp.path()).canonicalPath();
        // One has two children, Two and Other; the tests below rely on that count.
        ASSERT_TRUE(QDir().mkpath(FRoot + QStringLiteral("/One/Two/Three")));
        ASSERT_TRUE(QDir().mkpath(FRoot + QStringLiteral("/One/Other")));
    }
    QTemporaryDir FTemp;
    QString FRoot;
};

TEST_F(FolderChooserTest, DescendsToTheFolderAndCommitsItWithATrailingSeparator)
{
    // Folders below the chosen one, enough to fill the tree, so it can be
    // scrolled to the top whatever lies beside the temporary folder.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(QDir(FRoot).mkdir(QStringLiteral("Pad%1").arg(i, 2, 10, QChar(u'0'))));
    TFrameListViewEditPluginDialog* frame = Open(GEditIdFolderDlg2, FRoot + QStringLiteral("/One/Two"));
    ASSERT_NE(frame, nullptr);
    auto* editor = Editor<TListViewEditFolderDlg2>(GEditIdFolderDlg2);
    ASSERT_NE(editor, nullptr);
    QString selected;
    int topIndex = -1;
    // Runs while the chooser is shown. It reads the selected folder and whether the current tree
    // item is the row at the viewport's top-left corner.
    FRunner.OnModal = [&](QDialog& d) {
        auto& form = static_cast<TFormListViewEditPluginFolder&>(d);
        selected = form.Folder();
        QTreeWidgetItem* current = form.TreeDir()->currentItem();
        if (current)
            topIndex = form.TreeDir()->indexAt(QPoint(1, 1)) == form.TreeDir()->indexFromItem(current) ? 0 : 1;
    };
    FRunner.Answer = QStringLiteral("ok");
    QTest::mouseClick(frame->btnDialog(), Qt::LeftButton);
    // The chosen folder gains a trailing separator both in the chooser and in the committed value.
    EXPECT_EQ(selected, FRoot + QStringLiteral("/One/Two/"));
    EXPECT_EQ(topIndex, 0) << "the selected folder is at the top";
    EXPECT_EQ(FEvents, QStringList{FRoot + QStringLiteral("/One/Two/")});
    EXPECT_EQ(editor->Form()->windowTitle(), QStringLiteral("フォルダを選択"));
}

TEST_F(FolderChooserTest, MissingFolderSelectsNothingAndCommitsNothing)
{
    TFrameListViewEditPluginDialog* frame = Open(GEditIdFolderDlg2, FRoot + QStringLiteral("/One/Missing/Deeper"));
    ASSERT_NE(frame, nullptr);
    QString selected = QStringLiteral("unset");
    bool oneExpanded = false;
    FRunner.OnModal = [&](QDialog& d) {
        auto& form = static_cast<TFormListViewEditPluginFolder&>(d);
        selected = form.Folder();
        // One must be expanded with both its children loaded, even though the walk fails further
        // down at Missing.
        if (QTreeWidgetItem* one = form.FindNodeByPath(FRoot + QStringLiteral("/One/")))
            oneExpanded = one->isExpanded() && one->childCount() == 2;
    };
    FRunner.Answer = QStringLiteral("ok");
    QTest::mouseClick(frame->btnDialog(), Qt::LeftButton);
    // A missing path leaves no selection, so "ok" commits nothing and the frame stays open.
    EXPECT_EQ(selected, QString());
    EXPECT_TRUE(oneExpanded) << "the nodes on the way stay expanded";
    EXPECT_TRUE(FEvents.isEmpty());
    EXPECT_TRUE(frame->isVisible());
}

TEST(FolderChooserWindow, OkTakesHalfThePanel)
{
    TFormListViewEditPluginFolder form;
    form.resize(505, 231);
    form.show();
    QApplication::processEvents();
    ASSERT_EQ(form.Panel1()->size(), QSize(505, 31));
    // OK gets 505 / 2 = 252 pixels, rounded down; Cancel takes the remaining 253, starting at x
    // 252.
    EXPECT_EQ(form.btnOk()->geometry(), QRect(0, 0, 252, 31));
    EXPECT_EQ(form.btnCancel()->geometry(), QRect(252, 0, 253, 31));
    EXPECT_EQ(form.btnOk()->text(), QStringLiteral("OK"));
    EXPECT_EQ(form.btnCancel()->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(form.Flags(), 160u);
}

TEST(FolderList, AssignCopiesAllFiveAndSharesTheList)
{
    TListViewEditPluginFolder a;
    a.SetName(QStringLiteral("n"));
    a.SetIndexIcon(3);
    a.SetIndexSelect(4);
    a.SetIsChild(true);
    a.SetPIDListFull(platform::TItemIdList(QStringList{QStringLiteral("/"), QStringLiteral("tmp")}));
    TListViewEditPluginFolder b;
    // Assign copies the name, both icon indexes, the child flag and the item id list.
    b.Assign(&a);
    EXPECT_EQ(b.Name(), QStringLiteral("n"));
    EXPECT_EQ(b.IndexIcon(), 3);
    EXPECT_EQ(b.IndexSelect(), 4);
    EXPECT_TRUE(b.IsChild());
    EXPECT_EQ(b.PIDListFull(), a.PIDListFull());
    TListViewRowItem other;
    // Assigning from an item of another type throws EAssignError instead of copying.
    EXPECT_THROW(b.Assign(&other), EAssignError);

    TListViewEditPluginFolderList list;
    const platform::TItemIdList missing(QStringList{QStringLiteral("/no/such/folder/at/all")});
    list.Add();
    // A path that does not exist returns false and leaves the list's one item as it was.
    EXPECT_FALSE(list.GetFolder(nullptr, &missing, 160));
    EXPECT_EQ(list.Count(), 1) << "left unchanged";
    // A null path gets the root folder, "/".
    EXPECT_TRUE(list.GetFolder(nullptr, nullptr, 160));
    ASSERT_GE(list.Count(), 1);
    EXPECT_EQ(platform::ShellPathOf(list.GetFolders(0)->PIDListFull()), QStringLiteral("/"));
    // Indexing at Count is out of range and throws instead of reading past the end.
    EXPECT_THROW(list.GetFolders(list.Count()), std::out_of_range);
}

} // namespace
