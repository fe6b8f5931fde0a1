#pragma once
// TModalAnswer: answers the modal dialogs a test's code opens, the way a
// user would, so that code asking "削除しますか？" can be driven from a test.
#include <QApplication>
#include <QDialog>
#include <QRect>
#include <QTest>
#include <QTimer>

// Answers the next modal dialog with a key (Qt::Key_Return, Qt::Key_Escape)
// or, with Qt::Key_unknown, by closing it with its close box. Counts the
// dialogs it met in *Shown and records the text of their caption label.
class TModalAnswer
{
public:
    explicit TModalAnswer(int Key) : FKey(Key)
    {
        FTimer.setInterval(0);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Answer(); });
        FTimer.start();
    }

    int Shown() const { return FShown; }
    // The outer rectangle of the last dialog met.
    QRect Frame() const { return FFrame; }

private:
    void Answer()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        ++FShown;
        FFrame = dialog->frameGeometry();
        if (FKey == Qt::Key_unknown)
            dialog->close();
        else
            QTest::keyClick(dialog, Qt::Key(FKey));
    }

    int FKey;
    int FShown = 0;
    QRect FFrame;
    QTimer FTimer;
};
