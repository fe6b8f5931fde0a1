#pragma once
// How the user hears of the problems with their files that persistence
// collects (persistence/UnreadableFile.h: a file kept aside, a file refused):
// one warning box over the tool window, through the common dialog runner so
// that tests answer it. A list read in a window's constructor reports before
// the window is there; the box comes once the event loop runs.
#include <QPair>
#include <QString>
#include <QStringList>

class QWidget;

// Shows the problems reported so far in one warning box over Window (the
// active window when nil) and forgets them; nothing when there are none or
// without an application object that can show a window.
void ShowFileProblems(QWidget* Window = nullptr);

// The files one drop (or one choice in an open dialog) brought that cannot
// be read, each told in its line of Texts (the user's words, naming it):
// one warning box over Window for all of them, at once, through the common
// dialog runner. A long list names the first MaxNamedUnreadableFiles and
// counts the rest. Nothing when Texts is empty.
constexpr int MaxNamedUnreadableFiles = 20;
void ShowUnreadableFiles(QWidget* Window, const QStringList& Texts);

// The files of one drop that cannot be read, gathered as they are found
// (those refused at once while the drop is looked through, those that fail
// when read), for ShowUnreadableFiles in the order they were dropped: a file
// stands where the name dropped for it stands, itself or a folder holding
// it; the files found in one folder keep the order they were found in.
class TUnreadableDrop
{
public:
    explicit TUnreadableDrop(const QStringList& Dropped) : FDropped(Dropped) {}
    // Path cannot be read, as Text tells the user.
    void Add(const QString& Path, const QString& Text);
    QStringList Texts() const;

private:
    QStringList FDropped;
    // Each text with the place of its dropped name.
    QList<QPair<int, QString>> FTold;
};

// Makes every later report show itself once the event loop runs. Called by
// the control kit's start-up and by every tool window; calling it again
// changes nothing.
void InstallFileProblemNotice();

// Takes the notice and the question away again (the control kit's shut-down).
void UninstallFileProblemNotice();

// The question asked when the data folder used before is gone
// (persistence/AppFolder.h): a yes/no box titled with the program's name
// through the common dialog runner, "いいえ" the default. Installed with the
// notice above.
bool AskForNewAppFolder(const QString& MissingFolder);
QString AppFolderGoneText(const QString& MissingFolder);
// What the question tells a user whose disk is away to do once it is back:
// the desktop program ends at "いいえ" and is started again; the plug-in's
// tool window, which does not open then, is opened again (the default).
// The control kit's start-up sets it for its deliverable.
void SetAppFolderQuestionEndsProgram(bool Ends);

// What the desktop program says in one line when it ends because the user
// chose not to make a new data folder, and the box that says it.
QString AppFolderRefusedText();
void TellAppFolderRefused();
