// The explorer's list views on temporary folders: showing a folder, its list
// file, the real folder watch, moving rows, renaming and dragging.
#include "explorer/ExplorerHist.h"
#include "explorer/ExplorerListView.h"
#include "explorer/ExplorerListViewPicture.h"
#include "ExplorerFixtures.h"
#include "controls/FileIcons.h"
#include "support/DebugCapture.h"
#include "support/DragPress.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using explorer_test::MakeFolder;
using explorer_test::WaitUntil;
using explorer_test::WatchReady;

namespace {

class ExplorerListViewTest : public ExplorerViewTest
{
public:
    template <class V>
    V* Show(const QString& FolderName)
    {
        auto* view = new V(FWindow.get());
        view->setGeometry(FWindow->rect());
        FWindow->show();
        // The index saved, as the file pane saves it for a folder new to it.
        TExplorerFolderItem* item = FFolders.FolderItemOf(FolderName);
        FFolders.SaveToFile();
        view->ShowList(item);
        return view;
    }

    template <class V>
    static QStringList Captions(V* View)
    {
        QStringList c;
        for (int i = 0; i < View->Items()->Count(); ++i)
            c << View->Items()->Item(i)->Caption();
        return c;
    }
    template <class V>
    static QStringList RowNames(V* View)
    {
        QStringList n;
        for (const auto* row : *View->Files())
            n << ExplorerLastPathPart(row->FFileName) + u'|' + row->FName;
        return n;
    }
    // The rows of a list file, as "file|name" with the file's last part.
    template <class L>
    static QStringList StoredRows(const QString& ListFile)
    {
        L list;
        list.SetFilename(ListFile);
        list.LoadFromFile();
        QStringList n;
        for (const auto* row : list)
            n << ExplorerLastPathPart(row->FFileName) + u'|' + row->FName;
        return n;
    }

    static void Select(TListViewEx* View, int Index)
    {
        View->SelectClear();
        View->Items()->Item(Index)->SetSelected(true);
        View->Items()->Item(Index)->SetFocused(true);
    }
};

} // namespace

TEST_F(ExplorerListViewTest, ShowListWritesCaptionsListFileAndIndex)
{
    const QString folder = MakeFolder(*this, u"T"_s, {u"photo.2024.png"_s, u"a.wav"_s, u".hidden"_s, u"sub.d/"_s});
    auto* view = Show<TExplorerListViewSound>(folder);
    EXPECT_EQ(view->Folder(), folder + u'/');
    ASSERT_EQ(view->Items()->Count(), 4);
    ASSERT_EQ(view->Files()->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        // Item i and row i are the same file; the caption is the row's Name
        // cut at its last dot.
        EXPECT_EQ(view->FileNames(i), view->Files(i)->FFileName);
        EXPECT_EQ(view->Items()->Item(i)->Caption(), ExplorerRowNameOf(view->Files(i)->FName));
    }
    QStringList rows = RowNames(view);
    rows.sort();
    EXPECT_EQ(rows, (QStringList{u".hidden|"_s, u"a.wav|a"_s, u"photo.2024.png|photo.2024"_s, u"sub.d|sub"_s}));
    EXPECT_TRUE(Captions(view).contains(u"photo"_s));

    // The list file lies under "Explorer/", named by the index entry.
    const TExplorerFolderItem* item = FFolders.Folders(0);
    const QString listFile = ExplorerDataFolder() + item->FFileName;
    EXPECT_EQ(view->Files()->Filename(), listFile);
    EXPECT_EQ(StoredRows<TExplorerFileSoundList>(listFile), RowNames(view));
    EXPECT_TRUE(ReadFile(listFile).startsWith("\xEF\xBB\xBF[0]\r\nVolume=100\r\n"));
    TExplorerFolderList index;
    index.SetFilename(FFolders.Filename());
    index.LoadFromFile();
    ASSERT_EQ(index.Count(), 1);
    EXPECT_EQ(index.Folders(0)->FFolderName, folder + u'/');
    EXPECT_EQ(index.Folders(0)->FFileName, item->FFileName);

    // A later show keeps the stored order and settings, drops the rows of
    // gone files and appends new files at the end.
    const QString photo = folder + u"/photo.2024.png"_s;
    view->Files(view->Files()->IndexOfFileName(photo))->FVolume = 42;
    view->Files()->Exchange(0, 3);
    view->Save();
    const QStringList stored = RowNames(view);
    delete view;
    QFile::remove(folder + u"/a.wav"_s);
    WriteFile(u"T/z.ogg"_s, QByteArray());
    view = Show<TExplorerListViewSound>(folder);
    QStringList expected = stored;
    expected.removeAll(u"a.wav|a"_s);
    expected << u"z.ogg|z"_s;
    EXPECT_EQ(RowNames(view), expected);
    EXPECT_EQ(view->Files(view->Files()->IndexOfFileName(photo))->FVolume, 42);
    EXPECT_EQ(StoredRows<TExplorerFileSoundList>(listFile), expected);
}

TEST_F(ExplorerListViewTest, AMissingFolderShowsNothingAndWritesNothing)
{
    const QString folder = MakeFolder(*this, u"Gone"_s, {u"a.txt"_s});
    auto* view = Show<TExplorerListViewNormal>(folder);
    ASSERT_EQ(view->Items()->Count(), 1);
    const QString listFile = view->Files()->Filename();
    const QByteArray before = ReadFile(listFile);
    delete view;
    ASSERT_TRUE(QDir(folder).removeRecursively());

    view = Show<TExplorerListViewNormal>(folder);
    EXPECT_EQ(view->Items()->Count(), 0);
    EXPECT_EQ(view->ColumnCount(), 1);
    EXPECT_EQ(view->Watch()->Thread(), nullptr);
    EXPECT_EQ(ReadFile(listFile), before);

    // A list-file name that is not one plain name is neither read nor
    // written, even for a folder that exists.
    const QString other = MakeFolder(*this, u"Other"_s, {u"b.txt"_s});
    TExplorerFolderItem bad;
    bad.FFolderName = other + u'/';
    bad.FFileName = u"../escaped.Ini"_s;
    auto* shown = new TExplorerListViewNormal(FWindow.get());
    shown->ShowList(&bad);
    EXPECT_EQ(shown->Items()->Count(), 1);
    EXPECT_EQ(shown->Files()->Filename(), QString());
    EXPECT_FALSE(QFile::exists(ExplorerDataFolder() + u"../escaped.Ini"_s));
}

TEST_F(ExplorerListViewTest, TheWatchAddsUpdatesAndDeletesRows)
{
    const QString folder = MakeFolder(*this, u"W"_s, {u"a.txt"_s, u"b.txt"_s});
    // The watch reports a rewrite only when the previous write lies more
    // than a second back.
    {
        QFile f(folder + u"/a.txt"_s);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-10), QFileDevice::FileModificationTime));
    }
    auto* view = Show<TExplorerListViewNormal>(folder);
    const QString listFile = view->Files()->Filename();
    ASSERT_TRUE(WatchReady(view->Watch()));
    const QStringList shown = RowNames(view);

    // A new file arrives at the top, named with its extension; saved.
    QFile::remove(listFile);
    WriteFile(u"W/new.wav"_s, "x");
    ASSERT_TRUE(WaitUntil([&] { return view->Files()->Count() == 3 && QFile::exists(listFile); }));
    EXPECT_EQ(view->Files(0)->FFileName, folder + u"/new.wav"_s);
    EXPECT_EQ(view->Files(0)->FName, u"new.wav"_s);
    EXPECT_EQ(view->Items()->Item(0)->Caption(), u"new"_s);
    EXPECT_EQ(StoredRows<TExplorerFileNormalList>(listFile), QStringList{u"new.wav|new.wav"_s} + shown);

    // A rewrite keeps the rows; saved.
    QStringList updated;
    const TFolderWatchEvent onUpdate = view->Watch()->OnFileUpdate;
    view->Watch()->OnFileUpdate = [&](QObject* Sender, const QStringList& Files) {
        updated << Files;
        onUpdate(Sender, Files);
    };
    QFile::remove(listFile);
    WriteFile(u"W/a.txt"_s, "rewritten");
    ASSERT_TRUE(WaitUntil([&] { return !updated.isEmpty() && QFile::exists(listFile); }));
    EXPECT_EQ(updated, QStringList{folder + u"/a.txt"_s});
    EXPECT_EQ(view->Files()->Count(), 3);
    EXPECT_EQ(view->Items()->Count(), 3);

    // A deletion removes its row and item; saved.
    QFile::remove(listFile);
    QFile::remove(folder + u"/b.txt"_s);
    ASSERT_TRUE(WaitUntil([&] { return view->Files()->Count() == 2 && QFile::exists(listFile); }));
    EXPECT_EQ(view->Items()->Count(), 2);
    EXPECT_EQ(view->Files()->IndexOfFileName(folder + u"/b.txt"_s), -1);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(view->Items()->Item(i)->Caption(), ExplorerRowNameOf(view->Files(i)->FName));
    EXPECT_EQ(StoredRows<TExplorerFileNormalList>(listFile), RowNames(view));
}

TEST_F(ExplorerListViewTest, HandlersKeepRowsAndItemsInStepAndSurviveWriteErrors)
{
    const QString folder = MakeFolder(*this, u"H"_s, {u"a"_s, u"b"_s});
    auto* view = Show<TExplorerListViewAlias>(folder);
    view->Watch()->Stop();
    const QString listFile = view->Files()->Filename();
    const QStringList before = RowNames(view);

    // Two reports of one path add one row; the last reported comes first.
    view->WatchFileAdd({folder + u"/c"_s, folder + u"/d"_s, folder + u"/c"_s, folder + u"/a"_s});
    EXPECT_EQ(RowNames(view), QStringList({u"d|d"_s, u"c|c"_s}) + before);
    EXPECT_EQ(Captions(view).mid(0, 2), (QStringList{u"d"_s, u"c"_s}));
    view->WatchFileDelete({folder + u"/c"_s, folder + u"/unknown"_s, folder + u"/a"_s});
    QStringList left = QStringList{u"d|d"_s} + before;
    left.removeAll(u"a|a"_s);
    EXPECT_EQ(RowNames(view), left);
    EXPECT_EQ(Captions(view).size(), 2);

    // A list file that cannot be written is reported, and the view goes on.
    QFile::remove(listFile);
    ASSERT_TRUE(QDir().mkpath(listFile));
    TDebugOutputCapture debug;
    view->WatchFileAdd({folder + u"/e"_s});
    view->WatchFileUpdate({folder + u"/e"_s});
    view->WatchFileDelete({folder + u"/d"_s});
    EXPECT_EQ(view->Files()->Count(), 2);
    EXPECT_EQ(view->Files(0)->FName, u"e"_s);
    EXPECT_EQ(view->Items()->Count(), 2);
    EXPECT_EQ(debug.Lines.filter(u"OnFile"_s).size(), 3) << debug.Lines.join(u'\n').toStdString();
}

TEST_F(ExplorerListViewTest, ItemUpAndDownMoveRowsAndSaveOnlyWhenTheyMove)
{
    const QString folder = MakeFolder(*this, u"U"_s, {u"a"_s, u"b"_s, u"c"_s});
    auto* view = Show<TExplorerListViewNormal>(folder);
    view->Watch()->Stop();
    const QString listFile = view->Files()->Filename();
    const QStringList rows = RowNames(view);

    QFile::remove(listFile);
    view->ItemUp(); // nothing selected
    Select(view, 0);
    view->ItemUp();
    Select(view, 2);
    view->ItemDown();
    EXPECT_FALSE(QFile::exists(listFile));
    EXPECT_EQ(RowNames(view), rows);

    Select(view, 1);
    view->ItemUp();
    const QStringList swapped = {rows[1], rows[0], rows[2]};
    EXPECT_EQ(RowNames(view), swapped);
    EXPECT_EQ(view->ItemIndex(), 0);
    EXPECT_EQ(view->Items()->Item(0)->Caption(), rows[1].section(u'|', 1));
    EXPECT_EQ(StoredRows<TExplorerFileNormalList>(listFile), swapped);

    // Ctrl+Down runs ItemDown through the shortcut table.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(RowNames(view), rows);
    EXPECT_EQ(view->ItemIndex(), 1);
    EXPECT_EQ(StoredRows<TExplorerFileNormalList>(listFile), rows);
}

TEST_F(ExplorerListViewTest, CaptionEditsSetTheNameOnlyWhenConfirmed)
{
    const QString folder = MakeFolder(*this, u"E"_s, {u"song.wav"_s});
    auto* view = Show<TExplorerListViewSound>(folder);
    view->Watch()->Stop();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
    const QString listFile = view->Files()->Filename();
    const auto editor = [&]() -> QLineEdit* {
        for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    };

    QFile::remove(listFile);
    view->BeginEdit(0);
    ASSERT_NE(editor(), nullptr);
    editor()->setText(u"dropped"_s);
    QTest::keyClick(editor(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(view->Files(0)->FName, u"song"_s);
    EXPECT_FALSE(QFile::exists(listFile));

    view->BeginEdit(0);
    ASSERT_NE(editor(), nullptr);
    editor()->setText(u"theme.v2"_s);
    QTest::keyClick(editor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(view->Files(0)->FName, u"theme.v2"_s);
    EXPECT_EQ(StoredRows<TExplorerFileSoundList>(listFile), QStringList{u"song.wav|theme.v2"_s});

    // A left double click starts no edit and reaches no signal.
    QSignalSpy clicked(view, &QAbstractItemView::doubleClicked);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->ItemRect(0).center());
    QApplication::processEvents();
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(editor(), nullptr);
}

TEST_F(ExplorerListViewTest, EachViewOffersItsOwnFilesToADrag)
{
    const QString folder = MakeFolder(*this, u"D"_s, {u"x.wav"_s, u"y.wav"_s});
    const QString row = folder + u"/x.wav"_s;
    const QString other = folder + u"/y.wav"_s;
    const QString temp = GetAppFolderRoot() + u"Temp/Temp.object"_s;
    struct Case {
        const char* view;
        std::function<TExplorerListViewBase*()> make;
        std::function<TDragShellFile*(TExplorerListViewBase*)> drag;
        TViewStyle style;
        int size;
        bool thumbnails;
        QString offered;
    };
    const Case cases[] = {
        {"normal", [&] { return Show<TExplorerListViewNormal>(folder); },
         [](TExplorerListViewBase* v) { return static_cast<TExplorerListViewNormal*>(v)->Drag(); },
         TViewStyle::vsReport, 24, false, row},
        {"sound", [&] { return Show<TExplorerListViewSound>(folder); },
         [](TExplorerListViewBase* v) { return static_cast<TExplorerListViewSound*>(v)->Drag(); },
         TViewStyle::vsReport, 24, false, temp},
        {"picture", [&] { return Show<TExplorerListViewPicture>(folder); },
         [](TExplorerListViewBase* v) { return static_cast<TExplorerListViewPicture*>(v)->Drag(); },
         TViewStyle::vsIcon, 100, true, temp},
        {"alias", [&] { return Show<TExplorerListViewAlias>(folder); },
         [](TExplorerListViewBase* v) { return static_cast<TExplorerListViewAlias*>(v)->Drag(); },
         TViewStyle::vsReport, 24, false, row},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        QFile::remove(temp);
        std::unique_ptr<TExplorerListViewBase> view(c.make());
        EXPECT_EQ(view->ViewStyle(), c.style);
        EXPECT_EQ(view->LargeIcons()->Width(), c.size);
        EXPECT_EQ(view->DrawThumbnail(), c.thumbnails);
        TDragShellFile* drag = c.drag(view.get());
        ASSERT_TRUE(drag->OnDragRequest);

        // No selection: the list is left as it was.
        QStringList files{u"untouched"_s};
        view->SelectClear();
        drag->OnDragRequest(drag, files);
        EXPECT_EQ(files, QStringList{u"untouched"_s});

        Select(view.get(), 0);
        drag->OnDragRequest(drag, files);
        EXPECT_EQ(files, QStringList{c.offered});
        if (c.offered == temp)
            EXPECT_TRUE(QString::fromUtf8(ReadFile(temp)).contains(row)) << ReadFile(temp).toStdString();
        else
            EXPECT_FALSE(QFile::exists(temp));

        // The drag asks when the button goes down: a press on another row
        // offers that row, not the one selected before.
        QStringList pressed;
        RecordDragOffers(drag, pressed);
        QFile::remove(temp);
        ASSERT_EQ(view->FileNames(1), other);
        PressViewRow(view.get(), 1);
        EXPECT_EQ(view->ItemIndex(), 1);
        if (c.offered == temp) {
            EXPECT_EQ(pressed, QStringList{temp});
            EXPECT_TRUE(QString::fromUtf8(ReadFile(temp)).contains(other)) << ReadFile(temp).toStdString();
        } else {
            EXPECT_EQ(pressed, QStringList{other});
        }
    }
}

TEST(ExplorerOrder, NamesInNaturalOrder)
{
    struct Case { const char* a; const char* b; bool less; };
    const Case cases[] = {
        {"2", "10", true},
        {"pic0038", "pic0649", true},
        {"pic9", "pic10", true},
        {"a2b10", "a2b9", false},
        {"apple", "Banana", true},   // letters without regard to case
        {"Banana", "apple", false},
        {"file1", "file1a", true},   // a shorter name that is a prefix comes first
        {"file01", "file1", true},   // equal in value: one exact order all the same
        {"file1", "file01", false},
        {"same", "same", false},
        {"10", "9a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " < " + c.b);
        EXPECT_EQ(ExplorerNaturalLess(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.less);
    }
}

TEST(ExplorerOrder, TheFolderAbove)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/Pictures/", "/home/u"}, {"/home/u/Pictures", "/home/u"}, {"/home/", "/"},
        {"/home", "/"},                   {"/", ""},                       {"", ""},
        {"//", ""},
    };
    for (const auto& [folder, parent] : cases) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(ExplorerParentFolder(QString::fromUtf8(folder)), QString::fromUtf8(parent));
    }
}

// A folder shown for the first time lists its sub-folders first, then its
// files, each in natural order; rows already in the list file keep the order
// the user gave them, and new ones follow in that order.
TEST_F(ExplorerListViewTest, AFolderIsListedFoldersFirstInNaturalOrder)
{
    const QString folder = MakeFolder(*this, u"Order"_s,
                                      {u"pic10.png"_s, u"pic2.png"_s, u"Pic1.png"_s, u"zeta/"_s, u"b10/"_s,
                                       u"b9/"_s, u"Alpha/"_s});
    auto* view = Show<TExplorerListViewNormal>(folder);
    EXPECT_EQ(Captions(view),
              (QStringList{u"Alpha"_s, u"b9"_s, u"b10"_s, u"zeta"_s, u"Pic1"_s, u"pic2"_s, u"pic10"_s}));
    // The user moves a row; a new file and a new folder arrive while the
    // folder is not shown.
    Select(view, 6);
    view->ItemUp();
    delete view;
    WriteFile(u"Order/pic3.png"_s, QByteArray());
    QDir().mkpath(folder + u"/b1"_s);
    view = Show<TExplorerListViewNormal>(folder);
    EXPECT_EQ(Captions(view), (QStringList{u"Alpha"_s, u"b9"_s, u"b10"_s, u"zeta"_s, u"Pic1"_s, u"pic10"_s,
                                           u"pic2"_s, u"b1"_s, u"pic3"_s}));
}

// Folder rows show the desktop's folder icon, file rows the icon of their
// kind; the picture view draws thumbnails instead.
TEST_F(ExplorerListViewTest, RowsShowTheDesktopsFolderAndFileIcons)
{
    const QString folder = MakeFolder(*this, u"Icons"_s, {u"sub/"_s, u"a.txt"_s, u"b.txt"_s});
    auto* view = Show<TExplorerListViewNormal>(folder);
    ASSERT_EQ(Captions(view), (QStringList{u"sub"_s, u"a"_s, u"b"_s}));
    const QImage folderIcon = view->RowIcon(0);
    const QImage fileIcon = view->RowIcon(1);
    ASSERT_FALSE(folderIcon.isNull());
    ASSERT_FALSE(fileIcon.isNull());
    EXPECT_EQ(folderIcon, GetFileIconImage(folder + u"/sub"_s, true, folderIcon.width()));
    EXPECT_EQ(fileIcon, GetFileIconImage(folder + u"/a.txt"_s, false, fileIcon.width()));
    EXPECT_NE(folderIcon, fileIcon);
    EXPECT_EQ(view->RowIcon(2), fileIcon);
    EXPECT_TRUE(view->RowIcon(3).isNull());
    EXPECT_TRUE(view->RowIcon(-1).isNull());
    delete view;

    auto* pictures = Show<TExplorerListViewPicture>(folder);
    EXPECT_TRUE(pictures->RowIcon(0).isNull());
}

// A double click or Enter on a folder row asks for that folder; on a file
// row nothing is asked. Backspace and Alt+Up ask for the folder above, in
// the report and in the icon display; at the root nothing is asked.
TEST_F(ExplorerListViewTest, FolderRowsOpenAndKeysGoUp)
{
    const QString folder = MakeFolder(*this, u"Nav"_s, {u"sub/"_s, u"a.txt"_s});
    auto* view = Show<TExplorerListViewNormal>(folder);
    QStringList asked;
    view->OnFolderOpen = [&](QObject* Sender, const QString& Folder) {
        EXPECT_EQ(Sender, view);
        asked << Folder;
    };
    auto rowCentre = [&](int Row) { return view->visualRect(view->model()->index(Row, 0)).center(); };
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(0));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(1));
    EXPECT_EQ(asked, QStringList{folder + u"/sub"_s});
    // The double click starts no caption edit.
    EXPECT_EQ(view->findChild<QLineEdit*>(), nullptr);

    asked.clear();
    view->setFocus();
    Select(view, 0);
    QTest::keyClick(view, Qt::Key_Return);
    Select(view, 1);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Backspace);
    QTest::keyClick(view, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(asked, (QStringList{folder + u"/sub"_s, Home(), Home()}));
    delete view;

    auto* pictures = Show<TExplorerListViewPicture>(folder);
    asked.clear();
    pictures->OnFolderOpen = [&](QObject*, const QString& Folder) { asked << Folder; };
    // The window is shown already: the new view is shown by hand.
    pictures->show();
    QListView* icons = pictures->IconView();
    ASSERT_TRUE(icons->isVisible());
    icons->doItemsLayout();
    QTest::mouseDClick(icons->viewport(), Qt::LeftButton, Qt::NoModifier,
                       icons->visualRect(icons->model()->index(0, 0)).center());
    QTest::keyClick(icons, Qt::Key_Backspace);
    EXPECT_EQ(asked, (QStringList{folder + u"/sub"_s, Home()}));
    delete pictures;
}

// The icon display offers no rename: F2 there opens no editor, neither in
// the display nor in the report it covers, where the user could not see
// what is typed.
TEST_F(ExplorerListViewTest, F2InTheIconDisplayOpensNoEditorOutOfSight)
{
    const QString folder = MakeFolder(*this, u"Icons"_s, {u"a.png"_s, u"b.png"_s});
    auto* pictures = Show<TExplorerListViewPicture>(folder);
    pictures->show();
    QListView* icons = pictures->IconView();
    ASSERT_TRUE(icons->isVisible());
    icons->doItemsLayout();
    QTest::mouseClick(icons->viewport(), Qt::LeftButton, Qt::NoModifier,
                      icons->visualRect(icons->model()->index(1, 0)).center());
    icons->setFocus();
    QTest::keyClick(icons, Qt::Key_F2);
    QApplication::processEvents();
    EXPECT_EQ(pictures->findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(Captions(pictures), (QStringList{u"a"_s, u"b"_s}));
    delete pictures;
}
