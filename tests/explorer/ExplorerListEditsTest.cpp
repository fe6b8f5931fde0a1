// Every edit the user makes in a list or a settings grid of the explorer
// window reaches its file at once: the edit is made through the window's
// widgets, the window is closed, and a new window on the same data folder
// shows it.
#include "ExplorerWindowFixture.h"
#include "../controls/ListBoxTestSupport.h"
#include "explorer/ExplorerListView.h"
#include "persistence/AppFolder.h"
#include "support/FileDrop.h"
#include "support/ListEditCases.h"
#include "support/ModalAnswer.h"
#include "support/TestDialogRunner.h"
#include "support/WavBuilder.h"

#include <QApplication>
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
    // Two folders dropped (B above A in the history); B's sounds shown.
    void Start()
    {
        for (const char* name : {"A", "B"}) {
            const QString folder = u"Voices/"_s + QLatin1String(name);
            for (const char* file : {"a.wav", "b.wav"})
                WriteFile(folder + u'/' + QLatin1String(file), wav::File({wav::Fmt(1, 1, 8000, 8), wav::Data(800)}));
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
    void ChooseFileRow(int Row)
    {
        TExplorerListViewBase* view = View();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->ItemRect(Row).center());
        QApplication::processEvents();
    }
    // The history as "folder:style", then the rows of the folder of history
    // row Row as "caption/volume".
    QString ShownAfterOpen(int Row = 0)
    {
        Open();
        ShowHistoryRow(Row);
        QStringList rows;
        auto* sounds = dynamic_cast<TExplorerListViewSound*>(View());
        for (int i = 0; sounds && i < sounds->Items()->Count(); ++i)
            rows << sounds->Items()->Item(i)->Caption() + u'/' + QString::number(sounds->Files(i)->FVolume);
        return History().mid(0, 2).join(u' ') + u" | "_s + rows.join(u' ');
    }
};

const TCase Cases[] = {
    // 履歴: the history list (no new or copy: a folder comes by a drop or
    // the open button).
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
         TListViewRTTI* grid = T.FForm->FrameExplorer()->ListViewConfig();
         int volume = -1;
         for (int i = 0; i < grid->Items()->Count(); ++i)
             if (grid->Items()->Item(i)->Caption() == u"Volume"_s)
                 volume = i;
         ASSERT_GE(volume, 0);
         grid->SelectClear();
         grid->Items()->Item(volume)->SetSelected(true);
         grid->setFocus();
         grid->EditBegin(1);
         QApplication::processEvents();
         auto* edit = qobject_cast<QLineEdit*>(grid->ComponentEdit());
         ASSERT_NE(edit, nullptr);
         edit->setText(u"55"_s);
         QTest::keyClick(edit, Qt::Key_Return);
     },
     [](auto& T) { return T.ShownAfterOpen().section(u" | "_s, 1); }, u"a/55 b/100"_s},
};

} // namespace

TEST_P(ExplorerListEditsTest, TheEditIsInTheNextWindow)
{
    const TCase& c = GetParam();
    TTestDialogRunner runner;
    ASSERT_NO_FATAL_FAILURE(c.Prepare(*this));
    const auto before = FilesBelow(GetAppFolderRoot());
    c.Edit(*this);
    QApplication::processEvents();
    EXPECT_TRUE(FilesBelow(GetAppFolderRoot()) != before) << "the edit is saved at once";
    EXPECT_EQ(runner.Messages, QStringList());
    Close();
    EXPECT_EQ(c.Shown(*this), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ExplorerListEditsTest, testing::ValuesIn(Cases), ListEditCaseName<ExplorerListEditsTest>);
