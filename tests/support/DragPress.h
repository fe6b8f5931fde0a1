#pragma once
// A press on a row of an item view that carries a file drag, as a user
// makes it: the drag source asks for its files while the button goes down.
#include "controls/DragAgent.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QStringList>

// A left-button press and release in the middle of row Row of View, sent
// straight to its viewport with explicit buttons (so that no mouse state
// left by another test counts).
inline void PressViewRow(QAbstractItemView* View, int Row)
{
    const QPoint at = View->visualRect(View->model()->index(Row, 0)).center();
    QWidget* port = View->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, at, port->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(port, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, port->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(port, &release);
}

// From now on Offered holds the files Drag's source answered last.
inline void RecordDragOffers(TDragShellFile* Drag, QStringList& Offered)
{
    const TDragAgentRequestFiles request = Drag->OnDragRequest;
    Drag->OnDragRequest = [request, &Offered](QObject* Sender, QStringList& Files) {
        if (request)
            request(Sender, Files);
        Offered = Files;
    };
}
