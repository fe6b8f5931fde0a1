#pragma once
// Shared by the tests of the character and face tool windows: the data
// folder, alias builder and character module of the list frames' tests, a
// character list file written as the windows read it, and windows opened,
// shown and freed again by the test.
#include "PSDListFrameFixture.h"
#include "character/CharaList.h"
#include "character/FormChara.h"
#include "character/FormCharaFace.h"
#include "support/TestWindow.h"

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPointer>

class CharaWindowTest : public PSDListFrameTest
{
protected:
    void TearDown() override
    {
        // What a test left owed is not written nor told at the close below.
        ForgetOwedSaves();
        // Closed as a user closes them, which also clears the tools' open
        // flags for the tests that follow in this process.
        for (const QPointer<TToolForm>& w : std::as_const(FWindows))
            if (w)
                w->close();
        ProcessDeferredDeletes();
        for (const QPointer<TToolForm>& w : std::as_const(FWindows))
            delete w.data();
        FWindows.clear();
        PSDListFrameTest::TearDown();
    }

    // The character list file holding Files, in that order.
    static void ListCharas(const QStringList& Files)
    {
        TCharaList charas;
        charas.SetFilename(GetAppFilePath(QStringLiteral("PSD"), QStringLiteral("PSDList.Ini")));
        // Exactly these: a save merges in what the file held before.
        QFile::remove(charas.Filename());
        for (const QString& file : Files) {
            TCharaItem* c = charas.AddNew();
            c->SetFileName(file);
            c->SetName(c->BaseName());
        }
        charas.SaveToFile();
    }

    // A new window of class W, shown as a user sees it.
    template <class W>
    W* Open()
    {
        auto* w = new W(nullptr);
        FWindows << w;
        EXPECT_TRUE(ShowAndWait(w));
        QApplication::processEvents();
        return w;
    }

    // Closes W as its close box does; the window frees itself.
    static void Close(TToolForm* W)
    {
        QPointer<TToolForm> guard = W;
        EXPECT_TRUE(W->close());
        ProcessDeferredDeletes();
        EXPECT_TRUE(guard.isNull());
    }

    // The per-character files ("<base>.Ini"), relative to the data folder;
    // the face window's own file beside them is none.
    static QStringList CharaFiles()
    {
        QStringList files;
        for (const char* folder : {"Chara", "Face", "Element"}) {
            const QString dir = GetAppSubFolder(QString::fromLatin1(folder));
            QDirIterator it(dir, QDir::Files);
            while (it.hasNext()) {
                const QString name = QFileInfo(it.next()).fileName();
                if (name.endsWith(QStringLiteral(".Ini")))
                    files << QString::fromLatin1(folder) + u'/' + name;
            }
        }
        files.sort();
        return files;
    }

    // The character list's row Row clicked.
    static void ClickChara(TFrameListViewChara* Frame, int Row)
    {
        Frame->FListView->SetItemIndex(Row);
        Frame->FListView->OnClick(Frame->FListView);
    }

    // The status line under a window's character list; empty when hidden.
    static QString Status(const TFrameListViewChara* Frame)
    {
        return Frame->LabelStatus->isVisibleTo(Frame) ? Frame->LabelStatus->text() : QString();
    }

    QList<QPointer<TToolForm>> FWindows;
};
