/*
 * Owns the application's forms through guarded pointers, which read null once a form is destroyed
 * elsewhere; the first form CreateForm makes becomes the main one.
 */
#include "host/Application.h"

#include <QCoreApplication>

TApplication* Application = nullptr;

TApplication::TApplication() = default;

TApplication::~TApplication()
{
    // A copy is walked; forms already freed give null, and deleting null does nothing.
    const QList<QPointer<TForm>> forms = FForms;
    for (const QPointer<TForm>& form : forms)
        delete form.data();
}

TForm* TApplication::CreateForm(TToolFormClass FormClass)
{
    TForm* form = FormClass(this);
    if (!FMainForm)
        FMainForm = form;
    return form;
}

void TApplication::Terminate()
{
    FTerminated = true;
    QCoreApplication::quit();
}

QList<TForm*> TApplication::Forms() const
{
    QList<TForm*> list;
    for (const QPointer<TForm>& form : FForms)
        if (form)
            list.append(form.data());
    return list;
}

void TApplication::InsertForm(TForm* Form)
{
    // Prunes destroyed forms so the list does not grow.
    FForms.removeAll(nullptr);
    FForms.append(Form);
}
