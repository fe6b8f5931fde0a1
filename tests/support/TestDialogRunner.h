#pragma once
// A common-dialog runner that answers the dialogs instead of a user and
// records what they were given; it is in use while it lives.
#include "controls/CommonDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>

class TTestDialogRunner : public ICommonDialogRunner
{
public:
    TTestDialogRunner() { FOld = SetCommonDialogRunner(this); }
    ~TTestDialogRunner() override { SetCommonDialogRunner(FOld); }

    bool ExecuteColor(TColorDialog&, QWidget*) override { return false; }
    bool ExecuteFont(TFontDialog& Dialog, QWidget*) override
    {
        Seen << QStringLiteral("font:") + Dialog.Font().family();
        if (Answer.isEmpty())
            return false;
        Dialog.Font().setFamily(Answer);
        return true;
    }
    bool ExecuteOpen(TOpenDialog& Dialog, QWidget*) override
    {
        Seen << QStringLiteral("open:%1|%2|%3|%4")
                    .arg(Dialog.Title(), Dialog.DefaultFolder(), Dialog.FileName(),
                         (Dialog.Options() & ofPickFolders) ? QStringLiteral("folders") : QStringLiteral("files"));
        if (!AnswerFiles.isEmpty()) {
            Dialog.SetFileName(AnswerFiles.constFirst());
            Dialog.SetFiles(AnswerFiles);
            return true;
        }
        if (Answer.isEmpty())
            return false;
        Dialog.SetFileName(Answer);
        return true;
    }
    int ShowModal(QDialog& Dialog) override
    {
        Dialog.show();
        QApplication::processEvents();
        if (auto* box = qobject_cast<QMessageBox*>(&Dialog))
            Messages << box->text();
        if (OnModal)
            OnModal(Dialog);
        Dialog.hide();
        if (FShown)
            FShown();
        return Answer.isEmpty() ? QDialog::Rejected : QDialog::Accepted;
    }

    // Runs the event loop until Count message boxes have been shown in all:
    // a box a step posts (a queued call) comes once control is back in the
    // event loop, after whatever else was queued before it. False only when
    // they never come: the bound is a hang's, not a slow machine's.
    bool WaitForMessages(qsizetype Count)
    {
        if (Messages.size() >= Count)
            return true;
        QEventLoop loop;
        FShown = [&] {
            if (Messages.size() >= Count)
                loop.quit();
        };
        QTimer hang;
        hang.setSingleShot(true);
        QObject::connect(&hang, &QTimer::timeout, &loop, &QEventLoop::quit);
        hang.start(60000);
        loop.exec();
        FShown = nullptr;
        return Messages.size() >= Count;
    }

    QString Answer;
    // The choice of an open dialog that allows several files (before Answer).
    QStringList AnswerFiles;
    QStringList Seen;
    // The text of every message box shown, in order.
    QStringList Messages;
    std::function<void(QDialog&)> OnModal;

private:
    ICommonDialogRunner* FOld = nullptr;
    // Told after every dialog shown, while WaitForMessages waits.
    std::function<void()> FShown;
};
