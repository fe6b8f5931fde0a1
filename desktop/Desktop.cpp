#include "desktop/Desktop.h"

#include "character/FormChara.h"
#include "character/FormCharaFace.h"
#include "dialogue/FormSerif.h"
#include "explorer/FormExplorer.h"
#include "controls/FileProblemNotice.h"
#include "controls/OwedSaves.h"
#include "desktop/EndSignals.h"
#include "host/Application.h"
#include "host/BootManager.h"
#include "host/FormDebug.h"
#include "host/FormToolBar.h"
#include "host/WriteLog.h"
#include "modules/Modules.h"
#include "persistence/AppFolder.h"
#include "music/FormMusic.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

namespace {

// The tools of the desktop program, in the order they are registered.
const TToolRow DesktopTools[] = {
    {1, "PSD", FormClassOf<TFormChara>},
    {2, "Face", FormClassOf<TFormCharaFace>},
    {3, "Serif", FormClassOf<TFormSerif>},
    {4, "Explorer", FormClassOf<TFormExplorer>},
    {5, "Music", FormClassOf<TFormMusic>},
    {6, "Debug", FormClassOf<TFormDebug>},
};

// Qt asks every window to close before its loop ends: the windows' owed
// saves end first, so that what they cannot write is named in the end's one
// message, not in a close message of each.
class TEndOwedSavesFirst : public QObject
{
protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Quit && Watched == QCoreApplication::instance())
            BeginOwedSavesEnd();
        return false;
    }
};

// Runs the message loop until the main window closes. The program ends with
// its main window only: hiding the navigation window while a tool is open
// must not end it, and tool windows still open must not keep it alive.
int RunMessageLoop()
{
    const bool quitOnLast = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    int result = 0;
    QPointer<TForm> mainForm = Application->MainForm();
    if (mainForm) {
        // A main window that goes without being closed ends the program too.
        QMetaObject::Connection gone =
            QObject::connect(mainForm, &QObject::destroyed, QCoreApplication::instance(), [] { Application->Terminate(); });
        TEndOwedSavesFirst endFirst;
        QCoreApplication::instance()->installEventFilter(&endFirst);
        result = QCoreApplication::exec();
        QCoreApplication::instance()->removeEventFilter(&endFirst);
        QObject::disconnect(gone);
    }
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLast);
    return result;
}

} // namespace

int run(int argc, char** argv)
{
    // The application object takes Qt's own options off the command line.
    std::unique_ptr<QApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QApplication>(argc, argv);
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));

    ModulesStartup(TControlsDeliverable::Desktop);
    // The data folder used before is gone (its disk away) and the user chose
    // not to make a new one: the program says so and ends without a window,
    // making nothing.
    FixAppFolderRoot();
    if (AppFolderRefused()) {
        TellAppFolderRefused();
        ModulesShutdown();
        return 0;
    }
    int result = 0;
    // Lives until the end has run its course: a signal's end shows its
    // message (or writes it to standard error) in ModulesShutdown.
    std::optional<TEndSignals> endSignals;
    try {
        WriteLog(QStringLiteral("Quillmar_Desktop start"));
        WriteLog(QStringLiteral("After Initialize"));
        for (const TToolRow& tool : DesktopTools) {
            BootManager->RegisterTool(tool.ID, QString::fromLatin1(tool.Arg), tool.FormClass);
            WriteLog(QStringLiteral("RegisterTool %1").arg(tool.ID));
        }
        // Only the first argument counts; further ones are ignored.
        if (!args.isEmpty() && BootManager->RunByArg(AsciiLowerCase(args.first()))) {
            WriteLog(QStringLiteral("RunByArg TRUE"));
        } else {
            WriteLog(QStringLiteral("Before CreateForm ToolBar"));
            Application->CreateForm(FormClassOf<TFormToolBar>)->show();
            WriteLog(QStringLiteral("After CreateForm ToolBar"));
        }
        // From here a signal ends the program as closing its main window
        // does (before, there is nothing to lose, and it ends it at once).
        endSignals.emplace();
        result = RunMessageLoop();
    } catch (...) {
        ModulesShutdown();
        throw;
    }
    // Frees the windows still open, then the registry and the data-folder root.
    ModulesShutdown();
    // Ended by a signal: the exit code says which, as the shells count it.
    if (endSignals && endSignals->Signal() != 0)
        result = 128 + endSignals->Signal();
    return result;
}
