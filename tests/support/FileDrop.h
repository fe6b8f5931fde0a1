#pragma once
// Files dragged from the file manager and dropped on a window, as the window
// system delivers them: the drag's entry, then the drop, to the same widget.
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QStringList>
#include <QUrl>
#include <QWidget>

// Answers whether Target took the drag's entry (a window that refuses it
// would not get the drop from the window system).
inline bool DropFilesOn(QWidget* Target, const QStringList& Files)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& f : Files)
        urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Target, &drop);
    return enter.isAccepted();
}
