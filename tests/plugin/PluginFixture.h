#pragma once
// The plug-in linked into the test program: its modules started as at load,
// a simulated host, and the host's calls played by the test. Each test ends
// with UninitializePlugin, as the host ends.
#include "character/CharaList.h"
#include "host/AviUtl2Plugin.h"
#include "host/Form.h"
#include "plugin/EditorCommandEvent.h"
#include "plugin/EditorWindow.h"
#include "plugin/Plugin.h"
#include "plugin/PluginRuntime.h"
#include "persistence/AppFolder.h"
#include "support/PsdBuilder.h"
#include "support/QtPrinters.h"
#include "support/SimHost.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

class PluginTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ExtensionStartup();
        Host = std::make_unique<TSimHost>();
    }

    void TearDown() override
    {
        UninitializePlugin();
        Host.reset();
        GAviUtl2Plugin = false;
        TempHomeTest::TearDown();
    }

    // The host's start: InitializePlugin, then RegisterPlugin. The host's
    // log starts empty after it.
    void Register()
    {
        ASSERT_EQ(InitializePlugin(2003900), 0xFFFFFFFFu);
        RegisterPlugin(Host->Table());
        ASSERT_NE(EditorWindow(), nullptr);
        Host->Log.clear();
    }

    // The command message a button sends; answers whether it was handled.
    static bool Command(uintptr_t WParam)
    {
        TEditorCommandEvent message(WParam);
        return QCoreApplication::sendEvent(EditorWindow(), &message);
    }

    static void ProcessDeferredDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The top-level windows of a class that exist, visible or not.
    static QList<QWidget*> WindowsOf(const char* ClassName)
    {
        QList<QWidget*> list;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qstrcmp(w->metaObject()->className(), ClassName) == 0)
                list.append(w);
        return list;
    }

    // Lists a character whose small picture opens, so that the character
    // windows show their lists and pages filled; answers the picture's path.
    QString ListACharacter()
    {
        QImage body(4, 4, QImage::Format_ARGB32);
        body.fill(Qt::red);
        psd::Builder picture;
        picture.Width = 8;
        picture.Height = 8;
        picture.Layers = {psd::ImageLayer(body, 0, 0, psd::Raw, 8, "body")};
        const QString file = HomePath(QStringLiteral("alice.psd"));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(picture.Build());
        out.close();
        TCharaList charas;
        charas.SetFilename(GetAppFilePath(QStringLiteral("PSD"), QStringLiteral("PSDList.Ini")));
        charas.AddNew()->SetFileName(file);
        charas.SaveToFile();
        return file;
    }

    static bool Sizeable(const QWidget* W)
    {
        return !(W->windowFlags() & Qt::MSWindowsFixedSizeDialogHint) && W->minimumSize() != W->maximumSize();
    }

    std::unique_ptr<TSimHost> Host;
};
