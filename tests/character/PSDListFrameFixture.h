#pragma once
// Shared by the tests of the costume and face list frames: a data folder and
// the alias builder in the temporary home (so "Temp/Temp.object" lies in a
// throw-away folder), the character module started, a generated character
// and a window shared picture loaded from it.
#include "ThumbnailListFixture.h"
#include "character/Startup.h"
#include "controls/ListViewEx.h"
#include "controls/OwedSaves.h"
#include "host/AliasManager.h"
#include "host/HostEdit.h"
#include "host/Startup.h"
#include "support/DragPress.h"
#include "support/ToolWindowCheck.h"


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
        // Nothing a test left owed is written into the next test's folder.
        ForgetOwedSaves();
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

    static void PressRow(TListViewEx* View, int Row) { PressViewRow(View, Row); }
};
