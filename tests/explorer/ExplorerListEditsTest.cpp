// Every edit the user makes in a list or a settings grid of the explorer
// window reaches its file at once: the edit is made through the window's
// widgets, the window is closed, and a new window on the same data folder
// shows it.
#include "ExplorerWindowFixture.h"
#include "../controls/ListBoxTestSupport.h"
#include "explorer/ExplorerListView.h"
#include "explorer/ExplorerListViewPicture.h"
#include "persistence/AppFolder.h"
#include "support/FileDrop.h"
#include "support/GridInput.h"
#include "support/ListEditCases.h"
#include "support/ModalAnswer.h"
#include "support/TestDialogRunner.h"
#include "support/WavBuilder.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using explorer_test::MakeFolder;

namespace {

class ExplorerListEditsTest;
using TCase = TListEditCase<ExplorerListEditsTest>;

class ExplorerListEditsTest : public ExplorerWindowRunTest, public testing::WithParamInterface<TCase>
{
public:
    // Two folders dropped (B above A in the history); B's rows shown. The
    // folders hold two sounds, or two pictures when Pictures.
    void Start(bool Pictures = false)
    {
        for (const char* name : {"A", "B"}) {
            const QString folder = (Pictures ? u"Shots/"_s : u"Voices/"_s) + QLatin1String(name);
            for (const char* file : {"a", "b"})
                WriteFile(folder + u'/' + QLatin1String(file) + (Pictures ? u".png"_s : u".wav"_s),
                          Pictures ? explorer_test::Png(4, 4, qRgb(1, 2, 3))
                                   : wav::File({wav::Fmt(1, 1, 8000, 8), wav::Data(800)}));
            Open();
            DropFilesOn(FForm, {HomePath(folder)});
            QApplication::processEvents();
            Close();
        }
        Open();
        ShowHistoryRow(0);
    }
    void ShowHistoryRow(int Row)
    {
        ClickRow(FForm->FrameHist()->ListBox(), Row);
        QApplication::processEvents();
    }
    static void Click(QWidget* Button)
    {
        QTest::mouseClick(Button, Qt::LeftButton);
        QApplication::processEvents();
    }
    TExplorerListViewBase* View() const { return FForm->FrameExplorer()->Explorer(); }
    // The display the user sees the rows in: the icon display of the icon
    // styles, else the report.
    QAbstractItemView* Display() const
    {
        return View()->IconView()->isVisible() ? static_cast<QAbstractItemView*>(View()->IconView()) : View();
    }
    QPoint FileRowCenter(int Row) const
    {
        return Display() == View() ? View()->ItemRect(Row).center()
                                   : View()->IconView()->visualRect(View()->Items()->index(Row, 0)).center();
    }
    void ChooseFileRow(int Row)
    {
        QTest::mouseClick(Display()->viewport(), Qt::LeftButton, {}, FileRowCenter(Row));
        QApplication::processEvents();
    }
    // The row of the settings grid captioned Name, for the chosen file row.
    int GridRow(const QString& Name)
    {
        TListViewRTTI* grid = Grid();
        for (int i = 0; i < grid->Items()->Count(); ++i)
            if (grid->Items()->Item(i)->Caption() == Name)
                return i;
        ADD_FAILURE() << qPrintable(Name);
        return -1;
    }
    TListViewRTTI* Grid() const { return FForm->FrameExplorer()->ListViewConfig(); }
    void TypeInGrid(const QString& Name, const QString& Text)
    {
        const int row = GridRow(Name);
        ASSERT_GE(row, 0);
        TypeIntoGridRow(Grid(), row, Text);
    }
    // Entry Index of the drop-down the way the user does: highlighted and
    // taken with Enter.
    void ChooseInGrid(const QString& Name, int Index)
    {
        const int row = GridRow(Name);
        ASSERT_GE(row, 0);
        ChooseGridRowChoice(Grid(), row, Index);
    }
    // A picture on the clipboard pasted into the shown folder by Paste; the
    // folder watch brings its row.
    void PastePicture(const std::function<void()>& Paste)
    {
        // The watch starts from the listing the rows were made from: the
        // new file is reported whenever its first scan comes.
        ASSERT_NE(qobject_cast<TExplorerListViewPicture*>(View()), nullptr);
        QImage shot(4, 4, QImage::Format_RGB32);
        shot.fill(qRgb(9, 8, 7));
        QGuiApplication::clipboard()->setImage(shot);
        const int rows = View()->Items()->Count();
        Paste();
        ASSERT_TRUE(explorer_test::WaitUntil([&] { return View()->Items()->Count() == rows + 1; }));
    }
    // The history as "folder:style", then the rows of the folder of history
    // row Row as "caption/value of Property" (the sound's volume unless
    // named), a pasted picture's time stamp as "#".
    QString ShownAfterOpen(int Row = 0, const char* Property = "Volume")
    {
        Open();
        ShowHistoryRow(Row);
        QStringList rows;
        TFrameExplorerListView* pane = FForm->FrameExplorer();
        for (int i = 0; View() && i < View()->Items()->Count(); ++i)
            if (TExplorerFileItem* file = pane->GetFileItem(pane->Style(), i))
                rows << View()->Items()->Item(i)->Caption() + u'/' + file->property(Property).toString();
        const QString shown = History().mid(0, 2).join(u' ') + u" | "_s + rows.join(u' ');
        return QString(shown).replace(QRegularExpression(u"Screenshot_\\d+"_s), u"Screenshot_#"_s);
    }
};

const TCase Cases[] = {
    // 履歴: the history list. A folder is added at the top by the open
    // button, a drop, or a folder opened from the file pane (the folder
    // above, a sub-folder's row); there is no copy.
    {"履歴", "履歴", "rename", [](auto& T) { T.Start(); },
     [](auto& T) {
         DoubleClickRow(T.FForm->FrameHist()->ListBox(), 1);
         QLineEdit* edit = T.FForm->FrameHist()->ListBox()->EditBox();
         ASSERT_TRUE(edit->isVisible());
         edit->setText(u"声"_s);
         QTest::keyClick(edit, Qt::Key_Return);
     },
     [](auto& T) {
         T.Open();
         return T.FForm->FrameHist()->ListBox()->ItemText(1);
     },
     u"声"_s},
    {"履歴", "履歴", "up", [](auto& T) { T.Start(); },
     [](auto& T) {
         T.ShowHistoryRow(1);
         T.Click(T.FForm->FrameHist()->tbUp);
     },
     [](auto& T) { return T.ShownAfterOpen().section(u" | "_s, 0, 0); }, u"Voices/A:2 Voices/B:2"_s},
    {"履歴", "履歴", "down", [](auto& T) { T.Start(); },
     [](auto& T) {
         T.ShowHistoryRow(0);
         T.Click(T.FForm->FrameHist()->tbDown);
     },
     [](auto& T) { return T.ShownAfterOpen().section(u" | "_s, 0, 0); }, u"Voices/A:2 Voices/B:2"_s},
    {"履歴", "履歴", "delete", [](auto& T) { T.Start(); },
     [](auto& T) {
         T.ShowHistoryRow(0);
         TModalAnswer yes(Qt::Key_Return);
         T.Click(T.FForm->FrameHist()->tbDelete);
     },
     [](auto& T) { return T.ShownAfterOpen().section(u" | "_s, 0, 0).section(u' ', 0, 0); }, u"Voices/A:2"_s},
    {"履歴", "表示形式", "value", [](auto& T) { T.Start(); },
     [](auto& T) { T.Click(T.FForm->FrameHist()->tbNon); },
     [](auto& T) { return T.ShownAfterOpen().section(u" | "_s, 0, 0).section(u' ', 0, 0); }, u"Voices/B:0"_s},
    {"履歴", "履歴", "add (開く)",
     [](auto& T) {
         MakeFolder(T, u"Voices/C"_s);
         T.Start();
     },
     [](auto& T) {
         TTestDialogRunner folderDialog;
         folderDialog.Answer = T.HomePath(u"Voices/C"_s);
         T.Click(T.FForm->FrameHist()->tbFolderOpen);
         EXPECT_EQ(folderDialog.Messages, QStringList());
     },
     [](auto& T) { return T.ShownAfterOpen().section(u" | "_s, 0, 0); }, u"Voices/C:0 Voices/B:2"_s},
    {"履歴", "履歴", "add (drop)",
     [](auto& T) {
         MakeFolder(T, u"Voices/C"_s);
         T.Start();
         // The pause after the click on a history row ends.
         T.FForm->TimerDandDTimer();
     },
     [](auto& T) { DropFilesOn(T.FForm, {T.HomePath(u"Voices/C"_s)}); },
     [](auto& T) { return T.ShownAfterOpen().section(u" | "_s, 0, 0); }, u"Voices/C:0 Voices/B:2"_s},
    {"履歴", "履歴", "add (親へ)", [](auto& T) { T.Start(); },
     [](auto& T) { T.Click(T.FForm->FrameExplorer()->tbParent); },
     [](auto& T) { return T.ShownAfterOpen().section(u" | "_s, 0, 0); }, u"Voices:0 Voices/B:2"_s},
    {"履歴", "履歴", "add (sub-folder)",
     [](auto& T) {
         MakeFolder(T, u"Voices/B/Sub"_s);
         T.Start();
     },
     [](auto& T) {
         QTest::mouseDClick(T.Display()->viewport(), Qt::LeftButton, {}, T.FileRowCenter(0));
         QApplication::processEvents();
     },
     [](auto& T) { return T.ShownAfterOpen().section(u" | "_s, 0, 0); }, u"Voices/B/Sub:0 Voices/B:2"_s},
    // The file pane: the rows of the folder shown and their settings (no
    // new, copy or delete: the rows are the folder's files).
    {"ファイル", "ファイル一覧", "rename", [](auto& T) { T.Start(); },
     [](auto& T) {
         T.ChooseFileRow(1);
         QTest::keyClick(T.View(), Qt::Key_F2);
         QLineEdit* edit = nullptr;
         for (QLineEdit* e : T.View()->viewport()->template findChildren<QLineEdit*>())
             if (e->isVisible())
                 edit = e;
         ASSERT_NE(edit, nullptr) << "F2 starts a rename";
         edit->setText(u"びー"_s);
         QTest::keyClick(edit, Qt::Key_Return);
     },
     [](auto& T) { return T.ShownAfterOpen().section(u" | "_s, 1); }, u"a/100 びー/100"_s},
    {"ファイル", "ファイル一覧", "up", [](auto& T) { T.Start(); },
     [](auto& T) {
         T.ChooseFileRow(1);
         T.Click(T.FForm->FrameExplorer()->tbUp);
     },
     [](auto& T) { return T.ShownAfterOpen().section(u" | "_s, 1); }, u"b/100 a/100"_s},
    {"ファイル", "ファイル一覧", "down", [](auto& T) { T.Start(); },
     [](auto& T) {
         T.ChooseFileRow(0);
         T.Click(T.FForm->FrameExplorer()->tbDown);
     },
     [](auto& T) { return T.ShownAfterOpen().section(u" | "_s, 1); }, u"b/100 a/100"_s},
    {"ファイル", "設定", "value", [](auto& T) { T.Start(); },
     [](auto& T) {
         T.ChooseFileRow(0);
         T.TypeInGrid(u"Volume"_s, u"55"_s);
     },
     [](auto& T) { return T.ShownAfterOpen().section(u" | "_s, 1); }, u"a/55 b/100"_s},
    {"ファイル", "設定", "value (drop-down)", [](auto& T) { T.Start(); },
     [](auto& T) {
         T.ChooseFileRow(0);
         T.ChooseInGrid(u"FadeMode"_s, 2);
     },
     [](auto& T) { return T.ShownAfterOpen(0, "FadeMode").section(u" | "_s, 1); }, u"a/2 b/0"_s},
    // A folder of pictures: its rows as icons, a grid of its own, and
    // pictures pasted from the clipboard as new files at the top, above the
    // order the user gave the rows.
    {"ファイル", "設定 (画像)", "value", [](auto& T) { T.Start(true); },
     [](auto& T) {
         T.ChooseFileRow(1);
         T.TypeInGrid(u"X"_s, u"12"_s);
     },
     [](auto& T) { return T.ShownAfterOpen(0, "X").section(u" | "_s, 1); }, u"a/0 b/12"_s},
    {"ファイル", "ファイル一覧 (画像)", "up (Ctrl+Up)", [](auto& T) { T.Start(true); },
     [](auto& T) {
         T.ChooseFileRow(1);
         QTest::keyClick(T.Display(), Qt::Key_Up, Qt::ControlModifier);
     },
     [](auto& T) { return T.ShownAfterOpen(0, "Name").section(u" | "_s, 1); }, u"b/b a/a"_s},
    {"ファイル", "ファイル一覧 (画像)", "paste (貼付)",
     [](auto& T) {
         T.Start(true);
         T.ChooseFileRow(1);
         T.Click(T.FForm->FrameExplorer()->tbUp);
     },
     [](auto& T) { T.PastePicture([&] { T.Click(T.FForm->FrameExplorer()->tbPaste); }); },
     [](auto& T) { return T.ShownAfterOpen(0, "Name").section(u" | "_s, 1); },
     u"Screenshot_#/Screenshot_#.png b/b a/a"_s},
    {"ファイル", "ファイル一覧 (画像)", "paste (Ctrl+V)",
     [](auto& T) {
         T.Start(true);
         T.ChooseFileRow(1);
         T.Click(T.FForm->FrameExplorer()->tbUp);
     },
     [](auto& T) {
         T.PastePicture([&] {
             T.ChooseFileRow(0);
             QTest::keyClick(T.Display(), Qt::Key_V, Qt::ControlModifier);
         });
     },
     [](auto& T) { return T.ShownAfterOpen(0, "Name").section(u" | "_s, 1); },
     u"Screenshot_#/Screenshot_#.png b/b a/a"_s},
};

} // namespace

TEST_P(ExplorerListEditsTest, TheEditIsInTheNextWindow)
{
    const TCase& c = GetParam();
    TTestDialogRunner runner;
    // The thumbnail cache is written whenever pictures are drawn: it says
    // nothing of the edit.
    const auto saved = [] {
        auto files = FilesBelow(GetAppFolderRoot());
        files.removeIf([](const auto& File) { return File.key().contains(u"/Explorer/Cache/"_s); });
        return files;
    };
    ASSERT_NO_FATAL_FAILURE(c.Prepare(*this));
    const auto before = saved();
    c.Edit(*this);
    QApplication::processEvents();
    EXPECT_TRUE(saved() != before) << "the edit is saved at once";
    EXPECT_EQ(runner.Messages, QStringList());
    Close();
    EXPECT_EQ(c.Shown(*this), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ExplorerListEditsTest, testing::ValuesIn(Cases), ListEditCaseName<ExplorerListEditsTest>);
