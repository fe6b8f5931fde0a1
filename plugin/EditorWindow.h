#pragma once
// The editor window: the small window that the plug-in hands to the host as
// a window client. Its dark background holds a row of six buttons, five that
// open a tool window each and one that copies the object focused in the host
// into the data folder's "Alias" folder.
#include "host/HostAbi.h"

#include <QWidget>

class QEvent;
class QPushButton;

// One row of the command table: the command id (also the button's id) and
// the procedure it runs.
struct TEditorCommand
{
    int CommandId;
    const char* Caption; // UTF-8
    void (*Proc)();
};

constexpr int EditorCommandCount = 6;
// In button order: 立ち絵 1001, 表情 1002, セリフ 1003, Explorer 1004, 音楽 1005,
// コピー 1006.
extern const TEditorCommand EditorCommands[EditorCommandCount];

// The name of the window's dynamic property that holds a button's id.
inline constexpr char EditorControlIdProperty[] = "ControlId";

class TEditorWindow : public QWidget
{
    Q_OBJECT
public:
    TEditorWindow();

    // The button of a command id, or null.
    QPushButton* Button(int CommandId) const;

protected:
    bool event(QEvent* Event) override;

private:
    // The window procedure: a command message runs the command of its id
    // and is answered as handled; every other event goes to the default
    // handling unchanged.
    bool EditorWindowProc(QEvent* Event);
};

// Creates the editor window and registers it with the host: sets the
// plug-in information to "Quillmar 拡張エディタ", creates the window and its
// buttons, then registers the window client "Quillmar" with the window's
// native handle.
TEditorWindow* CreateEditorWindow(HostTable* Host);

// Runs the command of the first row with that id; other ids do nothing.
// A failure of the command goes on to the caller.
void DispatchEditorCommand(int CommandId);

// The editor window while it exists (the host has its handle; the plug-in
// keeps it only to free it at shut-down).
TEditorWindow* EditorWindow();
void FreeEditorWindow();

// The first place of a tool window that has no window file yet, while the
// editor window is shown: right of the editor window (left of it, or below
// it, when the screen has no room there), each further open tool window
// cascaded by a step down and across, inside the work area of the editor
// window's monitor. Nothing changes while the editor window is hidden.
void PlaceBesideEditorWindow(QWidget* Form);
// The cascade step between two tool windows placed beside the editor window.
constexpr int EditorCascadeStep = 24;
