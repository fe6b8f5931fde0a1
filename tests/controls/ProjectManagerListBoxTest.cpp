/*
 * Drives a TProjectManagerListBox with key clicks and checks that its rows, its selection, the
 * project manager's list and the index file on disk stay in step after each command. The fixture
 * builds projects A, B and C in a temporary home, saves the index, fills the box and shows it
 * focused. TTestProjects re-reads the index file through a second manager, so checks see only what
 * was written to disk, and it logs each copy together with the index as saved at that moment.
 * TModalAnswer is set up before a key to answer the confirmation question, and TUndeletable makes
 * removing a project folder fail.
 */
#include "controls/ProjectManagerListBox.h"
#include "support/DebugCapture.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"
#include "ListBoxTestSupport.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <memory>

namespace {

// The name the box is expected to give a project made with Ctrl+D.
const QString kNew = QStringLiteral("新しいプロジェクト");

// A project manager that logs its copies together with the index file as it
// stood when the copy ran.
class TTestProjects : public TProjectManager<TProjectInfo>
{
public:
    using TProjectManager<TProjectInfo>::TProjectManager;
    // Takes the snapshot before delegating, so the log shows what the index file held when the
    // data copy started.
    bool ProjectCopy(int IndexTo, int IndexFrom) override
    {
        Log << QStringLiteral("copy %1<-%2 after saving %3").arg(IndexTo).arg(IndexFrom).arg(Saved());
        return TProjectManager<TProjectInfo>::ProjectCopy(IndexTo, IndexFrom);
    }
    // The project names of the index file on disk, joined by ",".
    QString Saved() const
    {
        // A second manager over the same folder and file sees only what SaveToFile wrote, not this
        // object's in-memory list.
        TProjectManager<TProjectInfo> read(ProjectFolder(), ProjectFile());
        QStringList names;
        for (TProjectInfo* p : read)
            names << p->ProjectName();
        return names.join(u',');
    }
    // One entry per ProjectCopy call, in call order.
    QStringList Log;
};

// A shown project list box over the projects A, B and C in the root
// "Serif" of the temporary home (index file "SerifProject.Ini", saved), filled
// by the owner with the first row selected.
class ProjectManagerListBoxTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        FRoot = HomePath("Serif");
        ASSERT_TRUE(QDir().mkpath(FRoot));
        FProjects = std::make_unique<TTestProjects>(FRoot, "SerifProject.Ini");
        for (const char* name : {"A", "B", "C"})
            FProjects->ProjectAdd()->SetProjectName(QString::fromUtf8(name));
        // The index file must exist before any key, because the tests that compare IndexBytes take
        // this content as the starting point.
        FProjects->SaveToFile();

        FBox = FWindow.Put(new TProjectManagerListBox<TProjectInfo>);
        FBox->SetProjects(FProjects.get());
        for (TProjectInfo* p : *FProjects)
            FBox->AddItem(p->ProjectName(), p);
        // Row 0 starts selected, so the first step of the key table acts on A.
        FBox->SetItemIndex(0);
        ASSERT_TRUE(FWindow.Show());
        // The box needs the focus for QTest key clicks to reach it.
        FBox->setFocus();
    }

    // Besides joining the row texts, checks that every row's object and text match the manager's
    // project at the same index and that the counts agree, so every call doubles as a consistency
    // check.
    QString Rows() const
    {
        QStringList rows;
        for (int i = 0; i < FBox->Count(); ++i) {
            rows << FBox->ItemText(i);
            EXPECT_EQ(FBox->Objects(i), FProjects->Projects(i)) << i;
            EXPECT_EQ(FProjects->Projects(i)->ProjectName(), FBox->ItemText(i)) << i;
        }
        EXPECT_EQ(FBox->Count(), FProjects->Count());
        return rows.join(u',');
    }

    QByteArray IndexBytes() const { return ReadFile(FRoot + "/SerifProject.Ini"); }
    // True when the project's folder exists on disk, which shows that the command created it.
    bool FolderOf(int Index) const { return QDir(FProjects->GetAbsoluteFolderByIndex(Index)).exists(); }

    void Key(int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QTest::keyClick(FBox, Qt::Key(Key), Modifiers);
    }

    TListBoxWindow FWindow;
    QString FRoot;
    std::unique_ptr<TTestProjects> FProjects;
    TProjectManagerListBox<TProjectInfo>* FBox = nullptr;
};

TEST_F(ProjectManagerListBoxTest, TheIndexFileFollowsTheRowsAfterEveryKey)
{
    // One key press, the answer to give if a question is expected, and the rows and selection
    // expected afterwards.
    struct Step
    {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        int answer; // the answer to the question; 0: no question expected
        const char* rows;
        int selected;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // The steps share one box and run in order, so each row list starts from the previous one.
    // Traced: Ctrl+Down on A at row 0 gives "B,A,C" and the selection follows to 1; at the last
    // row nothing moves. Ctrl+C puts the copy after its source and selects it (2). Ctrl+D inserts
    // before the selection and keeps index 2 on the new row. Deleting row 2 selects row 1,
    // deleting row 0 leaves -1, and Ctrl+D with no selection appends and selects 3.
    const Step steps[] = {
        {"Ctrl+Down on A", Qt::Key_Down, ctrl, 0, "B,A,C", 1},
        {"Ctrl+Down on A again", Qt::Key_Down, ctrl, 0, "B,C,A", 2},
        {"Ctrl+Down on the last row", Qt::Key_Down, ctrl, 0, "B,C,A", 2},
        {"Ctrl+Up on A", Qt::Key_Up, ctrl, 0, "B,A,C", 1},
        {"Ctrl+C on A", Qt::Key_C, ctrl, 0, "B,A,A(コピー),C", 2},
        {"Ctrl+D on the copy", Qt::Key_D, ctrl, 0, "B,A,新しいプロジェクト,A(コピー),C", 2},
        {"Delete answered OK", Qt::Key_Delete, none, Qt::Key_Return, "B,A,A(コピー),C", 1},
        {"Up (plain) moves the selection only", Qt::Key_Up, none, 0, "B,A,A(コピー),C", 0},
        {"Ctrl+Up on the first row", Qt::Key_Up, ctrl, 0, "B,A,A(コピー),C", 0},
        {"Delete on the first row", Qt::Key_Delete, none, Qt::Key_Return, "A,A(コピー),C", -1},
        {"Ctrl+D without a selection", Qt::Key_D, ctrl, 0, "A,A(コピー),C,新しいプロジェクト", 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // With no question expected, Escape is armed, so an unexpected question would be refused
        // and then counted by Shown.
        TModalAnswer answer(s.answer ? s.answer : Qt::Key_Escape);
        Key(s.key, s.modifiers);
        EXPECT_EQ(answer.Shown(), s.answer ? 1 : 0);
        EXPECT_EQ(Rows(), QString::fromUtf8(s.rows));
        // Saved reads the disk, so this holds only if every command saves the index.
        EXPECT_EQ(FProjects->Saved(), QString::fromUtf8(s.rows));
        EXPECT_EQ(FBox->ItemIndex(), s.selected);
    }
}

// With row 2 selected, the new project lands before C, keeps index 2 and gets a folder of its own.
TEST_F(ProjectManagerListBoxTest, NewProjectsGetAFolderAndGoBeforeTheSelection)
{
    FBox->SetItemIndex(2);
    Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Rows(), "A,B," + kNew + ",C");
    EXPECT_EQ(FBox->ItemIndex(), 2);
    EXPECT_TRUE(FolderOf(2));
    EXPECT_EQ(FProjects->Count(), 4);
    // The three starting project folders plus the new one; the index file is not counted because
    // only directories are listed.
    EXPECT_EQ(QDir(FRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 4);
}

// The log shows that the index already held the copy when the data copy ran. With no selection,
// Ctrl+C does nothing, not even a ProjectCopy call.
TEST_F(ProjectManagerListBoxTest, CopySavesTheIndexBeforeCopyingTheData)
{
    FBox->SetItemIndex(0);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Rows(), "A,A(コピー),B,C");
    EXPECT_EQ(FBox->ItemIndex(), 1);
    EXPECT_TRUE(FolderOf(1));
    // The copy gets its own folder rather than sharing the source's.
    EXPECT_NE(FProjects->Projects(1)->FolderName(), FProjects->Projects(0)->FolderName());
    EXPECT_EQ(FProjects->Log, QStringList{"copy 1<-0 after saving A,A(コピー),B,C"});

    FBox->SetItemIndex(-1);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Rows(), "A,A(コピー),B,C");
    EXPECT_EQ(FProjects->Log.size(), 1);
}

TEST_F(ProjectManagerListBoxTest, DeleteAsksFirstAndRemovesTheFolder)
{
    const QString folder = FProjects->GetAbsoluteFolderByIndex(0);
    // Puts a file into A's folder, so a confirmed deletion has to remove a folder that is not
    // empty.
    QFile::copy(FRoot + "/SerifProject.Ini", folder + "/data.txt");
    const QByteArray before = IndexBytes();
    // Escape and an unknown key both count as a refusal. Each shows the question once and changes
    // neither the rows, the index bytes nor the folder.
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_unknown)}) {
        TModalAnswer answer(key);
        Key(Qt::Key_Delete);
        EXPECT_EQ(answer.Shown(), 1);
    }
    EXPECT_EQ(Rows(), "A,B,C");
    EXPECT_EQ(IndexBytes(), before);
    EXPECT_TRUE(QDir(folder).exists());

    // The question comes first, also without a selection.
    FBox->SetItemIndex(-1);
    {
        TModalAnswer answer(Qt::Key_Return);
        Key(Qt::Key_Delete);
        EXPECT_EQ(answer.Shown(), 1);
    }
    EXPECT_EQ(Rows(), "A,B,C");

    // Confirming with A selected removes the row, its folder and its index entry, and leaves no
    // selection.
    FBox->SetItemIndex(0);
    {
        TModalAnswer answer(Qt::Key_Return);
        Key(Qt::Key_Delete);
    }
    EXPECT_EQ(Rows(), "B,C");
    EXPECT_FALSE(QDir(folder).exists());
    EXPECT_EQ(FBox->ItemIndex(), -1);
    EXPECT_EQ(FProjects->Saved(), "B,C");
}

// Makes a folder undeletable: for the super-user with the immutable flag,
// otherwise by taking the write permission of the folder that holds it.
class TUndeletable
{
public:
    // FDone records whether the lock took hold. The destructor undoes only a lock that was set, so
    // a failed setup restores nothing.
    explicit TUndeletable(const QString& Folder, const QString& Parent) : FFolder(Folder), FParent(Parent)
    {
        // The super-user is not stopped by permission bits, so for it the immutable flag on the
        // folder is used instead.
        if (geteuid() == 0)
            FDone = SetImmutable(true);
        else
            FDone = QFile::setPermissions(FParent, QFile::ReadOwner | QFile::ExeOwner);
    }
    ~TUndeletable()
    {
        if (!FDone)
            return;
        if (geteuid() == 0)
            SetImmutable(false);
        else
            QFile::setPermissions(FParent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool Done() const { return FDone; }

private:
    // Reads the folder's inode flags, sets or clears only FS_IMMUTABLE_FL and writes them back.
    // Returns false if the open or either ioctl fails. Once the open succeeds, the descriptor is
    // closed on both paths.
    bool SetImmutable(bool On)
    {
        const int fd = ::open(QFile::encodeName(FFolder).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = On ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    QString FFolder;
    QString FParent;
    bool FDone = false;
};

TEST_F(ProjectManagerListBoxTest, ARefusedDeletionKeepsTheRowAndTheIndexFile)
{
    const QByteArray before = IndexBytes();
    FBox->SetItemIndex(1);
    TUndeletable guard(FProjects->GetAbsoluteFolderByIndex(1), FRoot);
    // Without a way to block the deletion, the refusal path cannot be reached, so the test is
    // skipped rather than failed.
    if (!guard.Done())
        GTEST_SKIP() << "no way to make a folder undeletable here";
    // Captures debug output so the test can check that exactly one message names the project that
    // stayed.
    TDebugOutputCapture debug;
    {
        TModalAnswer answer(Qt::Key_Return);
        Key(Qt::Key_Delete);
        EXPECT_EQ(answer.Shown(), 1);
    }
    EXPECT_EQ(Rows(), "A,B,C");
    // After a refused deletion the selection stays on B, unlike a successful one.
    EXPECT_EQ(FBox->ItemIndex(), 1);
    EXPECT_EQ(IndexBytes(), before);
    EXPECT_EQ(debug.Lines, QStringList{"project not deleted: B"});
}

TEST_F(ProjectManagerListBoxTest, RenameStoresTheNameOnEnterAndOnEscape)
{
    struct Case
    {
        const char* name;
        // With the edit box left by moving the focus, Key_unknown is never sent as a key.
        int endKey; // Qt::Key_unknown: leave the edit box
        int row;
    };
    const Case cases[] = {{"Enter", Qt::Key_Return, 0}, {"Escape", Qt::Key_Escape, 1}, {"leaving", Qt::Key_unknown, 2}};
    // Each case renames a different row, so the final index check sees all three ways of ending an
    // edit stored side by side.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FBox->setFocus();
        FBox->SetItemIndex(c.row);
        Key(Qt::Key_F2);
        ASSERT_TRUE(FBox->IsEditing());
        const QString name = QString::fromUtf8(c.name);
        QTest::keyClicks(FBox->EditBox(), name);
        if (c.endKey == Qt::Key_unknown)
            FWindow.Other()->setFocus();
        else
            QTest::keyClick(FBox->EditBox(), Qt::Key(c.endKey));
        EXPECT_FALSE(FBox->IsEditing());
        EXPECT_EQ(FBox->ItemText(c.row), name);
        EXPECT_EQ(FProjects->Projects(c.row)->ProjectName(), name);
    }
    // The index on disk holds all three names, so each way of ending the edit also saves.
    EXPECT_EQ(FProjects->Saved(), "Enter,Escape,leaving");
}

TEST_F(ProjectManagerListBoxTest, KeysWhileRenamingGoToTheEditBox)
{
    Key(Qt::Key_F2);
    ASSERT_TRUE(FBox->IsEditing());
    // While the edit box has the keys, Ctrl+Down and Ctrl+D edit text only: no row moves and no
    // project is added.
    QTest::keyClick(FBox->EditBox(), Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(FBox->EditBox(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(FBox->IsEditing());
    EXPECT_EQ(Rows(), "A,B,C");
}

// Return is armed, so any question shown here would have confirmed a deletion. The test expects no
// question, no edit and unchanged bytes on disk.
TEST_F(ProjectManagerListBoxTest, OtherShiftStatesDoNothing)
{
    const QByteArray before = IndexBytes();
    TModalAnswer answer(Qt::Key_Return);
    Key(Qt::Key_Delete, Qt::ShiftModifier);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    Key(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    Key(Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(answer.Shown(), 0);
    EXPECT_FALSE(FBox->IsEditing());
    EXPECT_EQ(Rows(), "A,B,C");
    EXPECT_EQ(IndexBytes(), before);
}

TEST_F(ProjectManagerListBoxTest, TheOwnersKeyDownRunsFirstAndMaySwallowTheKey)
{
    QStringList log;
    // The handler gets the platform key code by reference and runs before the box's own handling.
    // Setting it to 0 swallows the key, so Delete asks nothing while Ctrl+Down still moves A.
    FBox->OnKeyDown = [&](QObject*, quint16& Key, TShiftState) {
        log << QString::number(Key, 16);
        if (Key == platform::vkDelete)
            Key = 0;
    };
    TModalAnswer answer(Qt::Key_Return);
    Key(Qt::Key_Delete);
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(answer.Shown(), 0);
    // The Ctrl key itself arrives first as a key of its own.
    EXPECT_EQ(log, (QStringList{"2e", "11", "28"}));
    EXPECT_EQ(Rows(), "B,A,C");
}

TEST_F(ProjectManagerListBoxTest, CommandsBeforeProjectsAreSetDoNothing)
{
    // Without projects, every command key is ignored, SaveToFile does nothing visible, the three
    // rows and the selection stay, and GetFileNames gives an empty text.
    FBox->SetProjects(nullptr);
    TModalAnswer answer(Qt::Key_Return);
    for (auto [key, modifiers] : {std::pair{Qt::Key_D, Qt::ControlModifier}, {Qt::Key_C, Qt::ControlModifier},
                                  {Qt::Key_Delete, Qt::NoModifier}, {Qt::Key_F2, Qt::NoModifier},
                                  {Qt::Key_Down, Qt::ControlModifier}})
        Key(key, modifiers);
    FBox->SaveToFile();
    EXPECT_EQ(answer.Shown(), 0);
    EXPECT_FALSE(FBox->IsEditing());
    EXPECT_EQ(FBox->Count(), 3);
    EXPECT_EQ(FBox->ItemIndex(), 0);
    EXPECT_EQ(FBox->GetFileNames(0), "");
}

} // namespace
