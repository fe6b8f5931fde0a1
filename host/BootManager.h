#pragma once
// The registry of the tools: each tool has a number, a short name and the
// class of its tool window. A tool is started by its number (navigation
// window) or by its name (the desktop program's command line, as the main
// window). The window is created on first use and reused while it exists;
// when it is destroyed its entry forgets it, and when it was the window
// started last, OnToolFinish fires so that the navigation window can come
// back.
#include "host/Form.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

using TNotifyEvent = std::function<void(QObject* Sender)>;

struct TBootEntry
{
    int ID = 0;
    QString Arg; // lower-cased (ASCII letters)
    TToolFormClass FormClass = nullptr;
    TForm* Instance = nullptr;
};

// One tool as a deliverable lists it for registration.
struct TToolRow
{
    int ID;
    const char* Arg;
    TToolFormClass FormClass;
};

enum TOperation { opInsert, opRemove };

class TBootManager : public QObject
{
    Q_OBJECT
public:
    explicit TBootManager(QObject* AOwner = nullptr);
    ~TBootManager() override;

    // Appends an entry; duplicates are appended too, and the searches never
    // reach them.
    void RegisterTool(int ID, const QString& Arg, TToolFormClass AClass);
    // Starts the tool with that number; false when no entry has it.
    bool RunByID(int ID);
    // Starts the tool with that name (ASCII letters compared without case) as
    // the application's main window; false when no entry has it.
    bool RunByArg(const QString& Arg);

    // Fired with the registry as sender when the window started last is
    // destroyed.
    TNotifyEvent OnToolFinish;

    const std::vector<TBootEntry>& Entries() const { return FEntries; }
    TForm* RunningForm() const { return FRunningForm; }

protected:
    int IndexOfID(int ID) const;
    int IndexOfArg(const QString& Arg) const;
    void ShowTool(int Index);
    void ShowToolAsMain(int Index);
    // Told of each subscribed window that is destroyed (the pointer may only
    // be compared, no longer used).
    virtual void Notification(QObject* AComponent, TOperation Operation);
    virtual void DoToolFinish();

private:
    void Subscribe(TForm* Form);

    std::vector<TBootEntry> FEntries;
    TForm* FRunningForm = nullptr;
};

// ASCII letters A to Z folded to lower case; every other character kept.
QString AsciiLowerCase(const QString& Text);

// The one registry; created and freed by HostStartup and HostShutdown.
extern TBootManager* BootManager;
