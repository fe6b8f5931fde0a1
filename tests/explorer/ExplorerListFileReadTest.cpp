// A folder shown reads its list file once: the rows and the state the rows'
// saves compare the file with both come from that one read (a long folder's
// on a pooled thread), and the one other read is the compare of the save at
// the end of the fill. Counted as the system counts a process's reads, not
// by a clock.
#include "ExplorerFixtures.h"
#include "explorer/ExplorerListView.h"
#include "support/ProcessReads.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using explorer_test::MakeFolder;

namespace {

class ExplorerListFileReadTest : public ExplorerViewTest
{
};

// Runs the event loop until View's fill has ended (the pooled read waited
// for before each pass); false for a fill that never ends.
bool Filled(TExplorerListViewBase* View)
{
    for (int pass = 0; View->Filling(); ++pass) {
        if (pass > 100000)
            return false;
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
    return true;
}

} // namespace

// A long folder whose list file holds every row (the user moved the last
// one up), shown again in a new view: what the show reads is the list file
// twice (its read and the save's compare) and little more; a third read of
// it on the window's thread, thrown away, shows as a third list file.
TEST_F(ExplorerListFileReadTest, AShownFolderReadsItsListFileOnceAndTheSavesCompareOnce)
{
    constexpr int Count = 1500;
    const QString folder = MakeFolder(*this, u"Long"_s);
    // Long names make a list file far larger than anything else the show
    // reads.
    const QString stem = QString(150, u'n');
    for (int i = 0; i < Count; ++i) {
        const QByteArray path = QFile::encodeName(folder + u'/' + stem + u"%1.txt"_s.arg(i, 5, 10, QChar(u'0')));
        ::close(::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
    }
    QString listFile;
    {
        TExplorerListViewNormal first(FWindow.get());
        first.ShowList(FFolders.FolderItemOf(folder));
        ASSERT_TRUE(Filled(&first));
        ASSERT_EQ(first.Items()->Count(), Count);
        first.SelectClear();
        first.Items()->Item(Count - 1)->SetSelected(true);
        first.Items()->Item(Count - 1)->SetFocused(true);
        first.ItemUp();
        listFile = first.Files()->Filename();
    }
    const qint64 listBytes = QFileInfo(listFile).size();
    ASSERT_GT(listBytes, 300 * Count) << "the list file holds every row";

    TExplorerListViewNormal view(FWindow.get());
    const qint64 before = ProcessReadBytes();
    ASSERT_GE(before, 0);
    view.ShowList(FFolders.FolderItemOf(folder));
    ASSERT_TRUE(Filled(&view));
    const qint64 read = ProcessReadBytes() - before;
    ASSERT_EQ(view.Items()->Count(), Count);
    EXPECT_EQ(view.FileNames(Count - 2), folder + u'/' + stem + u"01499.txt"_s) << "the rows as the list file gave them";
    EXPECT_GE(read, 2 * listBytes);
    EXPECT_LT(read, 2 * listBytes + listBytes / 2) << read << " bytes read for a list file of " << listBytes;
}
