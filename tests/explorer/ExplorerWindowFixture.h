#pragma once
// The explorer window as a test makes and shows it.
#include "ExplorerFixtures.h"
#include "controls/OwedSaves.h"
#include "controls/Startup.h"
#include "explorer/FormExplorer.h"
#include "support/AliasManagerFixture.h"
#include "support/ToolWindowCheck.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QStringList>

// A window made and shown by the test, in a temporary home with the alias
// output started (drags build "Temp/Temp.object") and the cell editors
// registered (the pane's grid edits values).
class ExplorerWindowRunTest : public AliasManagerTest
{
protected:
    void SetUp() override
    {
        AliasManagerTest::SetUp();
        ControlsStartup(TControlsDeliverable::Plugin);
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        // What a test left owed is not written nor told at the close below.
        ForgetOwedSaves();
        // Closed as the user closes it, so that its open flag is cleared.
        if (FForm) {
            FForm->close();
            ProcessDeferredDeletes();
        }
        delete FForm.data();
        QGuiApplication::clipboard()->clear();
        ControlsShutdown();
        AliasManagerTest::TearDown();
    }

public:
    TFormExplorer* Open()
    {
        FForm = new TFormExplorer(nullptr);
        FForm->show();
        return FForm;
    }
    void Close()
    {
        ASSERT_TRUE(FForm);
        FForm->close();
        ProcessDeferredDeletes();
        ASSERT_TRUE(FForm.isNull());
    }
    // The history as "folder below the home:style", top first.
    QStringList History() const
    {
        QStringList h;
        for (const TExplorerHistItem* item : *FForm->Hists())
            h << QStringLiteral("%1:%2").arg(Short(item->FFolderName)).arg(item->FStyle);
        return h;
    }
    QString Short(const QString& Path) const
    {
        return Path.startsWith(Home() + u'/') ? Path.mid(Home().size() + 1) : Path;
    }
    // The folder the file pane shows, below the home, and its view's class.
    QString Shown() const
    {
        TFrameExplorerListView* pane = FForm->FrameExplorer();
        if (!pane->Explorer())
            return QString();
        return Short(pane->Folder()) + u' ' + QString::fromLatin1(pane->Explorer()->metaObject()->className());
    }
    int SelectedRow() const { return FForm->FrameHist()->ListBox()->ItemIndex(); }
    QString AliasFolder() const { return QStringLiteral("Documents/Quillmar/Alias/"); }

    QPointer<TFormExplorer> FForm;
};
