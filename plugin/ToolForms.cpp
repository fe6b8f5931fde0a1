#include "plugin/ToolForms.h"

#include "character/FormChara.h"
#include "character/FormCharaFace.h"
#include "dialogue/FormSerif.h"
#include "explorer/FormExplorer.h"
#include "host/Application.h"
#include "host/FormToolBar.h"
#include "host/ToolTitles.h"
#include "music/FormMusic.h"
#include "plugin/QtApplication.h"

#include <QCoreApplication>

QPointer<TForm> GToolBarForm;
QPointer<TForm> GCharaForm;
QPointer<TForm> GCharaFaceForm;
QPointer<TForm> GSerifForm;
QPointer<TForm> GExplorerForm;
QPointer<TForm> GMusicForm;

namespace {

// A sizeable border whatever the window's design says: no fixed-size frame
// and no fixed size.
void SetSizeableBorder(TForm* Form)
{
    if (Form->windowFlags() & Qt::MSWindowsFixedSizeDialogHint)
        Form->setWindowFlags(Form->windowFlags() & ~Qt::MSWindowsFixedSizeDialogHint);
    if (Form->minimumSize() == Form->maximumSize()) {
        Form->setMinimumSize(0, 0);
        Form->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

} // namespace

TForm* ShowToolForm(QPointer<TForm>& Window, TToolFormClass FormClass, const QString& Title, bool* OpenFlag)
{
    if (TForm* form = Window.data()) {
        form->show();
        form->raise();
        form->activateWindow();
        return form;
    }

    EnsureQtApplication();
    if (!Application)
        Application = new TApplication();
    // The window is created without owner, so it gets no owner window.
    Application->SetTitle(Title);

    // A window of the same tool from the tool registry may hold the flag;
    // a window that fails here leaves it as it found it.
    const bool wasOpen = OpenFlag && *OpenFlag;
    TForm* created = FormClass(nullptr);
    QPointer<TForm> form = created;
    Window = created;
    try {
        // The designed position stands as the window placed itself.
        created->setWindowTitle(Title);
        SetSizeableBorder(created);
        // The window's show handler runs here and may set its own caption.
        created->show();
        QCoreApplication::processEvents();
    } catch (...) {
        Window = nullptr;
        delete form.data();
        if (OpenFlag)
            *OpenFlag = wasOpen;
        throw;
    }
    return form.data();
}

void ShowToolBarForm()
{
    ShowToolForm(GToolBarForm, FormClassOf<TFormToolBar>, ToolBarWindowTitle, &ToolBarOpen);
}

void ShowCharaForm()
{
    ShowToolForm(GCharaForm, FormClassOf<TFormChara>, CharaWindowTitle, &CharaOpen);
}

void ShowCharaFaceForm()
{
    ShowToolForm(GCharaFaceForm, FormClassOf<TFormCharaFace>, CharaFaceWindowTitle, &CharaFaceOpen);
}

void ShowSerifForm()
{
    ShowToolForm(GSerifForm, FormClassOf<TFormSerif>, SerifWindowTitle, &SerifOpen);
}

void ShowExplorerForm()
{
    ShowToolForm(GExplorerForm, FormClassOf<TFormExplorer>, ExplorerWindowTitle, &ExplorerOpen);
}

void ShowMusicForm()
{
    ShowToolForm(GMusicForm, FormClassOf<TFormMusic>, MusicWindowTitle, &MusicOpen);
}

void CloseSerifForm()
{
    TForm* form = GSerifForm.data();
    if (!form)
        return;
    if (auto* serif = qobject_cast<TFormSerif*>(form))
        serif->RequestClose();
    // Closing only schedules the window's deletion; it goes now.
    delete GSerifForm.data();
    GSerifForm = nullptr;
}

void FreeToolForms()
{
    for (QPointer<TForm>* window : {&GToolBarForm, &GCharaForm, &GCharaFaceForm, &GSerifForm, &GExplorerForm, &GMusicForm}) {
        delete window->data();
        *window = nullptr;
    }
}
