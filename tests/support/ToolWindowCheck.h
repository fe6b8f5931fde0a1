#pragma once
// The life of a tool window, the same for every tool: designed caption and
// size, the open flag set by showing and cleared by closing, a centred place
// when there is no window file, the window file written on close, the window
// freed, and the place restored at the next opening.
#include "host/Form.h"
#include "persistence/AppFolder.h"
#include "support/FakeMonitors.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <algorithm>
#include <QPointer>
#include <gtest/gtest.h>

struct TToolWindowDesign
{
    QString Caption;
    QSize ClientSize;
    bool StaysOnTop;
    QString SubFolder; // of the data folder
    QString FileName;
    QByteArray OwnLines; // the window file's lines before the bounds
};

inline void ProcessDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <class TWindow>
void CheckToolWindowLifecycle(const TempHomeTest& Test, const bool& OpenFlag, const TToolWindowDesign& Design)
{
    TFakeMonitors monitors(ThreeMonitorsWithTaskBars());
    QPointer<TWindow> w = new TWindow(nullptr);
    EXPECT_EQ(w->windowTitle(), Design.Caption);
    EXPECT_EQ(w->size(), Design.ClientSize);
    EXPECT_EQ(bool(w->windowFlags() & Qt::WindowStaysOnTopHint), Design.StaysOnTop);
    EXPECT_FALSE(OpenFlag);

    const QString file = GetAppSubFolder(Design.SubFolder) + Design.FileName;
    EXPECT_EQ(file, Test.HomePath("Documents/Quillmar/" + Design.SubFolder + "/" + Design.FileName));
    EXPECT_FALSE(QFileInfo::exists(file));

    // No window file: the designed size, or the layout's wish where that is
    // larger (inside the primary's work area of 1220 x 1024), centred on the
    // primary's size (1280 x 1024), from the corner of the first monitor's
    // work area (0, 40).
    const QSize size = Design.ClientSize.expandedTo(w->sizeHint()).boundedTo(QSize(1220, 1024));
    w->show();
    EXPECT_TRUE(OpenFlag);
    // A tool bar that wraps asks for its height by its width, so the shown
    // layout may want more than its wish before the first show.
    const QRect shown = w->geometry();
    EXPECT_EQ(shown.size(), shown.size().expandedTo(size));
    EXPECT_EQ(shown.topLeft(), QPoint(640 - shown.width() / 2, 40 + 512 - shown.height() / 2));

    // A place of the user's own, no smaller than the window's smallest size.
    const QRect placed(2100, 300, std::max(500, w->minimumWidth()), std::max(420, w->minimumHeight()));
    w->setGeometry(placed);
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(OpenFlag);
    ProcessDeferredDeletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(TempHomeTest::ReadFile(file),
              "\xEF\xBB\xBF" + Design.OwnLines
                  + QStringLiteral("WindowState=0\r\nWidth=%1\r\nHeight=%2\r\nMonitor=1\r\nLeft=120\r\nTop=300\r\n")
                        .arg(placed.width())
                        .arg(placed.height())
                        .toUtf8());

    QPointer<TWindow> again = new TWindow(nullptr);
    again->show();
    EXPECT_TRUE(OpenFlag);
    EXPECT_EQ(again->geometry(), placed);
    again->close();
    ProcessDeferredDeletes();
    EXPECT_TRUE(again.isNull());
    EXPECT_FALSE(OpenFlag);
}
