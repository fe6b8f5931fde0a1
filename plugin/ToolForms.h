#pragma once
// The tool windows that the plug-in opens by itself, from the editor
// window's buttons and from the host's edit menu. These windows have no
// owner and are kept apart from the ones that the tool registry opens, so one
// tool can be open twice, once from each road.
#include "host/Form.h"

#include <QPointer>
#include <QString>

// Shows the window in Window when it still exists (it may be hidden, as the
// dialogue window is while it sits in the tray) and brings it to the front.
// Otherwise creates a new window of the class without owner, stores it in
// Window, gives the application object and the window the title, a sizeable
// border and its designed position, shows it and lets it paint at once.
// If that fails, Window is cleared, the new window destroyed, the tool's open
// flag (when given) put back as it was before, and the failure goes on to
// the caller. Answers the window shown.
//
// Window follows the window's life: a window that closed and freed itself is
// never shown again, whatever its tool's open flag says, since the tool
// registry may have opened another window of the same class meanwhile.
TForm* ShowToolForm(QPointer<TForm>& Window, TToolFormClass FormClass, const QString& Title,
                    bool* OpenFlag = nullptr);

// ShowToolForm with each tool's window and title.
void ShowToolBarForm();   // TFormToolBar, "Quillmar ツールナビゲーション"
void ShowCharaForm();     // TFormChara, "Quillmar 立ち絵編集"
void ShowCharaFaceForm(); // TFormCharaFace, "Quillmar 表情編集"
void ShowSerifForm();     // TFormSerif, "Quillmar セリフ編集"
void ShowExplorerForm();  // TFormExplorer, "Quillmar Explorer"
void ShowMusicForm();     // TFormMusic, "Quillmar 音楽ツール"

// The windows ShowToolForm opened, while they exist.
extern QPointer<TForm> GToolBarForm;
extern QPointer<TForm> GCharaForm;
extern QPointer<TForm> GCharaFaceForm;
extern QPointer<TForm> GSerifForm;
extern QPointer<TForm> GExplorerForm;
extern QPointer<TForm> GMusicForm;

// Closes the dialogue window for good (instead of letting it hide in the
// tray) and destroys it, when it exists; nothing otherwise.
void CloseSerifForm();

// Destroys every window still open from here, without running its close
// handler (the plug-in's code must not outlive its unloading).
void FreeToolForms();
