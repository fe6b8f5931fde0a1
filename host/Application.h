#pragma once
// The application object of the tools: the owner of the tool windows that the
// launcher creates, and the keeper of the main window. Closing the main
// window ends the program's message loop.
#include "host/Form.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class TApplication : public QObject
{
    Q_OBJECT
public:
    TApplication();
    // Frees every form it still owns.
    ~TApplication() override;

    // The first form created through CreateForm, while it exists.
    TForm* MainForm() const { return FMainForm; }

    // Whether the main window has its own task-bar button.
    bool MainFormOnTaskBar() const { return FMainFormOnTaskBar; }
    void SetMainFormOnTaskBar(bool Value) { FMainFormOnTaskBar = Value; }

    // The title of the application (the plug-in sets the title of the tool
    // it opens last).
    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& Value) { FTitle = Value; }

    // Creates a form of the class, owned by the application; the first form
    // so created becomes the main window. A failing constructor leaves
    // nothing behind and its exception goes to the caller.
    TForm* CreateForm(TToolFormClass FormClass);

    // Ends the message loop (nothing when none runs).
    void Terminate();
    bool Terminated() const { return FTerminated; }

    // The forms it owns, in order of creation.
    QList<TForm*> Forms() const;

    // Called by TForm's constructor for a form it owns.
    void InsertForm(TForm* Form);

private:
    QList<QPointer<TForm>> FForms;
    QPointer<TForm> FMainForm;
    bool FMainFormOnTaskBar = true;
    bool FTerminated = false;
    QString FTitle;
};

// The one application object; created and freed by HostStartup and
// HostShutdown (host/Startup.h).
extern TApplication* Application;
