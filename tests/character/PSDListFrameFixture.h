#pragma once
// Shared by the tests of the costume and face list frames: a data folder and
// the alias builder in the temporary home (so "Temp/Temp.object" lies in a
// throw-away folder), the character module started, a generated character
// and a window shared picture loaded from it.
#include "ThumbnailListFixture.h"
#include "character/Startup.h"
#include "controls/ListViewEx.h"
#include "host/AliasManager.h"
#include "host/HostEdit.h"
#include "host/Startup.h"
#include "support/ToolWindowCheck.h"

#include <QMouseEvent>

class PSDListFrameTest : public ThumbnailListTest
{
protected:
    void SetUp() override
    {
        ThumbnailListTest::SetUp();
        HostEditShutdown();
        HostStartup();
        CharacterStartup();
    }
    void TearDown() override
    {
        CharacterShutdown();
        HostShutdown();
        HostEditShutdown();
        ThumbnailListTest::TearDown();
    }

    // A golden text written with plain line feeds, as its CR LF bytes.
    static QByteArray Crlf(const char* Text)
    {
        QString s = QString::fromUtf8(Text);
        if (s.startsWith(u'\n'))
            s.remove(0, 1);
        return s.replace(u'\n', QStringLiteral("\r\n")).toUtf8();
    }
    static QString TempObject() { return AliasManager->FileName(); }

    // A left-button press and release in the middle of row Row of View,
    // sent straight to its viewport with explicit buttons.
    static void PressRow(TListViewEx* View, int Row)
    {
        const QRect rect = View->visualRect(View->model()->index(Row, 0));
        const QPoint at = rect.center();
        QWidget* port = View->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, at, port->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(port, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, port->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(port, &release);
    }
};
