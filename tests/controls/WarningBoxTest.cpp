// The warning boxes a user meets over a window (a failed save, problems
// with the user's files) carry the window's title, else the program's
// name, never the name of the program's file.
#include "controls/FileProblemNotice.h"
#include "controls/SaveFailure.h"
#include "persistence/UnreadableFile.h"
#include "support/TestDialogRunner.h"

#include <QDialog>
#include <QMessageBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

TEST(WarningBox, TitledAfterTheWindowElseAfterTheProgram)
{
    // Each case pairs a name for the trace with a function that raises one kind of box over a
    // given window.
    struct TBox
    {
        const char* Name;
        void (*Show)(QWidget* Window);
    };
    const TBox boxes[] = {
        {"save failure", [](QWidget* Window) { ShowSaveFailure(Window, "test", std::runtime_error("full")); }},
        {"file problems",
         [](QWidget* Window) {
             // The problem is queued first; ShowFileProblems then shows what is queued.
             ReportFileProblem(u"「a.Ini」は読めません。"_s);
             ShowFileProblems(Window);
         }},
        {"warning", [](QWidget* Window) { ShowWarningBox(Window, u"読めません"_s); }},
        {"question", [](QWidget* Window) { ShowMessageBox(Window, QMessageBox::Question, u"続けますか？"_s); }},
        {"box kept beside the work",
         [](QWidget* Window) {
             const std::unique_ptr<QMessageBox> box(NewWarningBox(Window, u"読み取り専用です"_s));
             // This box is run through CommonDialogRunner directly, and still reaches runner's
             // OnModal like the others.
             CommonDialogRunner().ShowModal(*box);
         }},
    };
    for (const TBox& box : boxes)
        for (const QString& title : {u"Notes"_s, QString()}) {
            SCOPED_TRACE(std::string(box.Name) + " over " + title.toStdString());
            // Emptying the queued problems first keeps one reported in an earlier round from
            // carrying over.
            TakeFileProblems();
            QWidget window;
            window.setWindowTitle(title);
            TTestDialogRunner runner;
            QStringList titles;
            // Every dialog run modally while runner lives has its title recorded instead of being
            // shown, so exactly one box per case is expected.
            runner.OnModal = [&](QDialog& Dialog) { titles << Dialog.windowTitle(); };
            box.Show(&window);
            // An empty window title falls back to the program's name.
            EXPECT_EQ(titles, QStringList{title.isEmpty() ? u"Quillmar"_s : title});
        }
}
