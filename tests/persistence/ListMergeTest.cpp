// The merge of lists two programs may write: two list objects on one file
// stand for the two programs (the processes themselves are in the tests of
// the tools' lists).
#include "persistence/MergedIniList.h"
#include "persistence/WriteFailure.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include "SampleItems.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Entries known by their name, as characters by their file.
class TKeyedList : public TMergedIniList<TSampleItem>
{
protected:
    QString MergeKey(const TSampleItem* Item) const override { return Item->FName; }
};
// Entries without a key of their own, as faces.
using TTextList = TMergedIniList<TSampleItem>;

QStringList Summary(const TSampleList& List)
{
    QStringList out;
    for (const TSampleItem* item : List)
        out << QStringLiteral("%1:%2").arg(item->FName).arg(item->FValue);
    return out;
}

void Add(TSampleList& List, const QString& Name, int Value, int At = -1)
{
    TSampleItem* item = At < 0 ? List.AddNew() : List.InsertNew(At);
    item->FName = Name;
    item->FValue = Value;
}

int IndexOf(const TSampleList& List, const QString& Name)
{
    for (int i = 0; i < List.Count(); ++i)
        if (List.Items(i)->FName == Name)
            return i;
    return -1;
}

using TChange = std::function<void(TSampleList&)>;

TChange Append(const QString& Name, int Value)
{
    return [=](TSampleList& List) { Add(List, Name, Value); };
}
TChange InsertAt(int At, const QString& Name)
{
    return [=](TSampleList& List) { Add(List, Name, 7, At); };
}
TChange Remove(const QString& Name)
{
    return [=](TSampleList& List) { List.Delete(IndexOf(List, Name)); };
}
TChange SetValue(const QString& Name, int Value)
{
    return [=](TSampleList& List) { List.Items(IndexOf(List, Name))->FValue = Value; };
}
TChange Both(TChange First, TChange Second)
{
    return [=](TSampleList& List) {
        First(List);
        Second(List);
    };
}

struct TMergeCase
{
    const char* Name;
    bool Keyed;
    QStringList Start;   // the file both programs read, "name:value" each
    TChange Other;       // what the other program changes and saves first
    TChange Here;        // what this program changes and saves then
    QStringList Written; // the file afterwards
};

class ListMergeTest : public TempHomeTest, public ::testing::WithParamInterface<TMergeCase>
{
};

std::unique_ptr<TSampleList> NewList(bool Keyed)
{
    if (Keyed)
        return std::make_unique<TKeyedList>();
    return std::make_unique<TTextList>();
}

class ListSaveTest : public TempHomeTest
{
};

} // namespace

TEST_P(ListMergeTest, ASaveKeepsWhatTheOtherProgramSaved)
{
    const TMergeCase& c = GetParam();
    const QString file = HomePath("List.ini");
    {
        TSampleList start;
        for (const QString& entry : c.Start)
            Add(start, entry.section(u':', 0, 0), entry.section(u':', 1).toInt());
        start.SetFilename(file);
        start.SaveToFile();
    }
    const auto here = NewList(c.Keyed), other = NewList(c.Keyed);
    for (TSampleList* list : {here.get(), other.get()}) {
        list->SetFilename(file);
        list->LoadFromFile();
    }
    c.Other(*other);
    other->SaveToFile();
    c.Here(*here);
    here->SaveToFile();
    TSampleList written;
    written.SetFilename(file);
    written.LoadFromFile();
    EXPECT_EQ(Summary(written), c.Written);
    EXPECT_FALSE(QFile::exists(file + ".lock")) << "the lock was not given back";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ListMergeTest,
    ::testing::Values(
        TMergeCase{"DeletedHereStaysDeleted", true, {"x:1", "y:2", "z:3"}, SetValue("x", 5), Remove("y"),
                   {"x:5", "z:3"}},
        TMergeCase{"DeletedThereStaysDeletedWhenUnchangedHere", true, {"x:1", "y:2"}, Remove("y"), Append("w", 4),
                   {"x:1", "w:4"}},
        TMergeCase{"DeletedThereButChangedHereIsKept", true, {"x:1", "y:2"}, Remove("y"), SetValue("y", 5),
                   {"x:1", "y:5"}},
        TMergeCase{"EditedThereIsKeptWhenUnchangedHere", true, {"x:1", "y:2"}, SetValue("y", 9), Append("w", 4),
                   {"x:1", "y:9", "w:4"}},
        TMergeCase{"EditedOnBothSidesThisSaveStands", true, {"x:1", "y:2"}, SetValue("y", 9), SetValue("y", 5),
                   {"x:1", "y:5"}},
        TMergeCase{"AddedThereGoesAfterTheEntryItFollowed", true, {"x:1", "y:2"},
                   Both(InsertAt(0, "first"), InsertAt(2, "n")), Append("w", 4),
                   {"first:7", "x:1", "n:7", "y:2", "w:4"}},
        TMergeCase{"OneKeyAddedOnBothSidesIsOneEntry", true, {}, Append("k", 1), Append("k", 2), {"k:2"}},
        TMergeCase{"MovedHereKeepsThisOrder", true, {"x:1", "y:2"}, Append("n", 3),
                   Both(Remove("x"), Append("x", 1)), {"y:2", "n:3", "x:1"}},
        // Without a key: an edit there is a removal and an addition there.
        TMergeCase{"WithoutKeyEditedThereIsKept", false, {"x:1", "y:2"}, SetValue("y", 9), Append("w", 4),
                   {"x:1", "y:9", "w:4"}},
        TMergeCase{"WithoutKeyEqualEntriesAddedOnBothSidesAreAllKept", false, {},
                   Both(Append("new", 7), Append("new", 7)), Both(Append("new", 7), Append("new", 7)),
                   {"new:7", "new:7", "new:7", "new:7"}},
        TMergeCase{"WithoutKeyOneOfTwoEqualEntriesDeletedHere", false, {"d:1", "d:1"}, Append("e", 2),
                   Remove("d"), {"d:1", "e:2"}}),
    [](const ::testing::TestParamInfo<TMergeCase>& Info) { return std::string(Info.param.Name); });

// The list in memory takes another program's edit of an entry it left alone,
// and keeps its own entries in their places.
TEST_F(ListSaveTest, AMergedSaveUpdatesTheEntriesLeftAloneHere)
{
    const QString file = HomePath("List.ini");
    TKeyedList here, other;
    Add(here, "x", 1);
    Add(here, "y", 2);
    here.SetFilename(file);
    here.SaveToFile();
    other.SetFilename(file);
    other.LoadFromFile();
    other.Items(1)->FValue = 9;
    Add(other, "o", 3);
    other.SaveToFile();
    Add(here, "h", 4);
    here.SaveToFile();
    EXPECT_EQ(Summary(here), QStringList({"x:1", "y:9", "h:4"}));
    // A second save changes nothing: the other program's entry is not taken
    // for one deleted here.
    here.SaveToFile();
    TSampleList written;
    written.SetFilename(file);
    written.LoadFromFile();
    EXPECT_EQ(Summary(written), QStringList({"x:1", "y:9", "o:3", "h:4"}));
}

// A save never goes ahead without its lock: when the lock file cannot be
// made, it raises the writer's error naming the file and writes nothing.
TEST_F(ListSaveTest, ASaveWithoutItsLockRaisesAndWritesNothing)
{
    const QString file = WriteFile("List.ini", "\xEF\xBB\xBF[0]\r\nName=old\r\n");
    ASSERT_TRUE(QDir().mkpath(file + ".lock")); // a folder in the lock file's place
    TKeyedList list;
    Add(list, "new", 1);
    list.SetFilename(file);
    try {
        list.SaveToFile();
        ADD_FAILURE() << "saved without the lock";
    } catch (const EFWriteError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(file)) << e.what();
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(".lock")) << e.what();
        // The message the user sees gives the reason in the user's words.
        EXPECT_EQ(e.FileName(), file);
        EXPECT_TRUE(e.UserReason().startsWith(QStringLiteral("ロックファイル「") + file + ".lock」を作れません"))
            << qPrintable(e.UserReason());
    }
    EXPECT_EQ(ReadFile(file), "\xEF\xBB\xBF[0]\r\nName=old\r\n");
}

// While another running program holds the list's lock, a save waits and
// then fails, writing nothing; once that program is killed, the system lets
// its lock go and the next save goes through.
TEST_F(ListSaveTest, ASaveNeverGoesAheadWhileAnotherProgramHoldsTheLock)
{
    const QString file = WriteFile("List.ini", "\xEF\xBB\xBF[0]\r\nName=old\r\nValue=1\r\n");
    int locked[2];
    ASSERT_EQ(pipe(locked), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        close(locked[0]);
        platform::TFileLock lock(file + ".lock");
        if (!lock.TryLock() || write(locked[1], "l", 1) != 1)
            _exit(20);
        for (;;)
            pause(); // holds the lock until killed
    }
    close(locked[1]);
    char c;
    ASSERT_EQ(read(locked[0], &c, 1), 1) << "the other program did not take the lock";
    close(locked[0]);
    TKeyedList list;
    list.SetFilename(file);
    list.LoadFromFile();
    Add(list, "new", 2);
    try {
        list.SaveToFile();
        ADD_FAILURE() << "saved while another program held the lock";
    } catch (const EFWriteError& e) {
        EXPECT_TRUE(e.UserReason().startsWith(QStringLiteral("ほかのプログラムが保存中です"))) << qPrintable(e.UserReason());
    }
    EXPECT_EQ(ReadFile(file), "\xEF\xBB\xBF[0]\r\nName=old\r\nValue=1\r\n");
    kill(holder, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    list.SaveToFile();
    TSampleList written;
    written.SetFilename(file);
    written.LoadFromFile();
    EXPECT_EQ(Summary(written), QStringList({"old:1", "new:2"}));
}
