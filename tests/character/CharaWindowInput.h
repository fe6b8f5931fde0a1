#pragma once
// A user's hands on the character tool's windows: files dropped from the
// file manager, a double-click on a row's text, a click on a layer-tree node.
#include "character/PSDThumbnailListView.h"
#include "character/PsdFileTreeView.h"
#include "support/FileDrop.h"
#include "support/Watchdog.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QWheelEvent>

#include <gtest/gtest.h>

// Files dragged from the file manager and dropped on Target.
inline void DropFiles(QWidget* Target, const QStringList& Files)
{
    ASSERT_TRUE(DropFilesOn(Target, Files)) << "the window takes file drags";
    QApplication::processEvents();
}

// A left-button double-click at At in the viewport of View.
inline void DoubleClickAt(TPSDThumbnailListView* View, const QPoint& At)
{
    QWidget* port = View->viewport();
    const auto send = [&](QEvent::Type Type, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
        QMouseEvent e(Type, At, port->mapToGlobal(At), Button, Buttons, Qt::NoModifier);
        QApplication::sendEvent(port, &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
}

// A left-button double-click on the text of row Row (beside its
// picture, which would start the crop editor).
inline void DoubleClickRowText(TPSDThumbnailListView* View, int Row)
{
    View->SetItemIndex(Row);
    const QRect picture = View->GetCellRect(0, Row);
    ASSERT_FALSE(picture.isEmpty());
    const QPoint at(picture.right() + 10, picture.center().y());
    ASSERT_LT(at.x(), View->viewport()->width());
    DoubleClickAt(View, at);
}

// The crop editor of row Row opened with a double-click on its picture,
// one wheel step up over it (a closer crop) and a click on it, which
// takes the crop.
inline void ZoomRowPicture(TPSDThumbnailListView* View, int Row)
{
    View->SetItemIndex(Row);
    const QRect picture = View->GetCellRect(0, Row);
    ASSERT_FALSE(picture.isEmpty());
    DoubleClickAt(View, picture.center());
    auto* frame = View->findChild<TFramePsdFileImageScale*>();
    ASSERT_TRUE(frame && frame->isVisible()) << "a double-click on the picture opens the crop editor";
    QWidget* image = frame->ImageScale();
    const QPoint at = image->rect().center();
    QWheelEvent wheel(at, image->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(image, &wheel);
    QTest::mouseClick(image, Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

// A left click on the text of the layer-tree node Text.
inline void ClickTreeNode(TPsdFileTreeView* Tree, const QString& Text)
{
    ASSERT_TRUE(WaitUntil([&] { return !Tree->IsThread(); }, -1)) << "the tree's worker ends";
    QApplication::processEvents();
    QTreeWidgetItem* node = nullptr;
    for (QTreeWidgetItemIterator it(Tree); *it && !node; ++it)
        if ((*it)->text(0) == Text)
            node = *it;
    ASSERT_NE(node, nullptr) << "no node " << Text.toStdString();
    Tree->scrollToItem(node);
    const QRect r = Tree->visualItemRect(node);
    QTest::mouseClick(Tree->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 60, r.center().y()));
}

