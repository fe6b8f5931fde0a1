#pragma once
// In a child program on a real display: every message box that becomes the
// active window (the window manager gave it the keyboard) is reported to
// the test as one step (test_child::TellTestReady), its text added to
// "boxes.txt" in the home folder and its X window, the middle of its first
// button and its place written to "box-window.txt"; a box answered with one of its buttons adds "answered"
// to "answers.txt". A box that closes by itself adds nothing there.
#include "support/TestChild.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>

class TBoxReport : public QObject
{
public:
    static void Append(const QString& Name, const QByteArray& Bytes)
    {
        QFile file(QDir::homePath() + u'/' + Name);
        if (file.open(QIODevice::Append))
            file.write(Bytes);
    }
    static void Write(const QString& Name, const QByteArray& Bytes)
    {
        QFile file(QDir::homePath() + u'/' + Name);
        if (file.open(QIODevice::WriteOnly))
            file.write(Bytes);
    }

    // "<X window of Window> <x> <y> <left> <top> <width> <height>": the
    // window, the middle of Widget and the window's place (without what the
    // window manager draws around it) as the program knows them, in the
    // screen's own pixels, as X counts them.
    static QByteArray WindowAndPoint(QWidget* Window, QWidget* Widget)
    {
        const qreal scale = Window->devicePixelRatioF();
        const QPoint at = Widget ? Widget->mapToGlobal(Widget->rect().center()) : QPoint();
        const QRect place = Window->geometry();
        QByteArray text = QByteArray::number(quint64(Window->winId()));
        for (const int n : {at.x(), at.y(), place.x(), place.y(), place.width(), place.height()})
            text += ' ' + QByteArray::number(qRound(n * scale));
        return text;
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        auto* box = Event->type() == QEvent::WindowActivate ? qobject_cast<QMessageBox*>(Watched) : nullptr;
        if (box && !box->property("reported").toBool()) {
            box->setProperty("reported", true);
            connect(box, &QMessageBox::buttonClicked, [] { Append(QStringLiteral("answers.txt"), "answered\n"); });
            Append(QStringLiteral("boxes.txt"), box->text().toUtf8() + '\n');
            Write(QStringLiteral("box-window.txt"), WindowAndPoint(box, box->buttons().value(0)));
            test_child::TellTestReady();
        }
        return false;
    }
};
