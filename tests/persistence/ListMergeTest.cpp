// The merge of lists two programs may write: two list objects on one file
// stand for the two programs (the processes themselves are in the tests of
// the tools' lists).
#include "persistence/MergedIniList.h"
#include "persistence/UnreadableFile.h"
#include "persistence/WriteFailure.h"
#include "support/InjectedWriteFailure.h"
#include "support/ListTurnedToText.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include "SampleItems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <random>

#include <cerrno>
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
// For entries whose name repeats: the first one of that name and value.
int IndexOf(const TSampleList& List, const QString& Name, int Value)
{
    for (int i = 0; i < List.Count(); ++i)
        if (List.Items(i)->FName == Name && List.Items(i)->FValue == Value)
            return i;
    return -1;
}
TChange AddAt(int At, const QString& Name, int Value)
{
    return [=](TSampleList& List) { Add(List, Name, Value, At); };
}
TChange RemoveOne(const QString& Name, int Value)
{
    return [=](TSampleList& List) { List.Delete(IndexOf(List, Name, Value)); };
}
TChange SetOne(const QString& Name, int Value, int NewValue)
{
    return [=](TSampleList& List) { List.Items(IndexOf(List, Name, Value))->FValue = NewValue; };
}
// Moves the first entry of that name to At, as the windows' up and down do
// step by step.
TChange MoveTo(const QString& Name, int At)
{
    return [=](TSampleList& List) { List.Move(IndexOf(List, Name), At); };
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

// Names the case in failure messages.
void PrintTo(const TMergeCase& Case, std::ostream* Os)
{
    *Os << Case.Name;
}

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
    // A save with nothing changed, by either program, writes the file as it
    // found it: nothing moves, comes back or doubles.
    const QByteArray bytes = ReadFile(file);
    here->SaveToFile();
    EXPECT_EQ(ReadFile(file), bytes) << "saved again here";
    other->SaveToFile();
    EXPECT_EQ(ReadFile(file), bytes) << "saved again by the other program";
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
                   Remove("d"), {"d:1", "e:2"}},
        // The order is merged like the entries: a move of one program is
        // kept whichever program saves; when both moved, this program's
        // order stands.
        TMergeCase{"MovedThereIsKeptWhenNotMovedHere", true, {"x:1", "y:2", "z:3"}, MoveTo("z", 0),
                   Append("w", 4), {"z:3", "w:4", "x:1", "y:2"}},
        TMergeCase{"MovedThereIsKeptWhenEditedHere", true, {"x:1", "y:2", "z:3"}, MoveTo("x", 2),
                   SetValue("y", 5), {"y:5", "z:3", "x:1"}},
        TMergeCase{"MovedOnBothSidesThisOrderStands", true, {"x:1", "y:2", "z:3"},
                   Both(MoveTo("z", 0), Append("o", 5)), MoveTo("x", 2), {"y:2", "o:5", "z:3", "x:1"}},
        TMergeCase{"AMoveHereOfAnEntryDeletedThereLeavesTheFilesOrder", true, {"x:1", "y:2", "z:3"},
                   Both(Remove("x"), MoveTo("z", 0)), MoveTo("x", 2), {"z:3", "y:2"}},
        TMergeCase{"WithoutKeyMovedThereIsKept", false, {"a:1", "b:2", "c:3"}, MoveTo("c", 0), Append("d", 4),
                   {"c:3", "d:4", "a:1", "b:2"}},
        TMergeCase{"NewEntriesAfterOneEntryTheFilesFirst", true, {"x:1", "y:2"}, AddAt(1, "t", 5),
                   AddAt(1, "h", 6), {"x:1", "t:5", "h:6", "y:2"}},
        // The other program saved [b] into a file this one found empty; this
        // one added [a, b]. Saved again with nothing changed, it must not
        // take the file's b for its own and move its a (checked below).
        TMergeCase{"WithoutKeyTheFilesEqualEntryIsNotTakenForOneOfThisList", false, {}, Append("b", 2),
                   Both(Append("a", 1), Append("b", 2)), {"b:2", "a:1", "b:2"}},
        // A key that repeats (written by hand or by an older program): each
        // entry of it is followed by its value first, then by its place
        // among those of its key.
        TMergeCase{"RepeatedKeyDeletedHereAndAddedThere", true, {"a:0"}, AddAt(0, "a", 10), Remove("a"),
                   {"a:10"}},
        TMergeCase{"RepeatedKeyEditedThereAfterADeletionHere", true, {"a:0", "a:1"}, SetOne("a", 1, 10),
                   RemoveOne("a", 0), {"a:10"}},
        TMergeCase{"RepeatedKeyEditedThereWhenDeletedHereStaysDeleted", true, {"a:0", "a:1"},
                   SetOne("a", 0, 10), RemoveOne("a", 0), {"a:1"}},
        TMergeCase{"RepeatedKeyEachSidesEditStands", true, {"a:0", "a:1", "a:2"}, SetOne("a", 2, 12),
                   SetOne("a", 0, 10), {"a:10", "a:1", "a:12"}},
        TMergeCase{"RepeatedKeyAddedThereAndDeletedHere", true, {"a:0", "a:1"}, Append("a", 2),
                   RemoveOne("a", 1), {"a:0", "a:2"}}),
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

// The merge's base is the file as this list last read or wrote it, and
// nothing else: a load that finds no file leaves no base of the file read
// before, and a base remembered for one file is none for another. Either
// way the entries another program wrote are not taken for ones removed here,
// and the list's own are not taken for ones removed there.
TEST_F(ListSaveTest, TheMergeBaseIsOnlyTheFileAsLastReadOrWritten)
{
    const QString file = HomePath("List.ini"), other = HomePath("Other.ini");
    // The file another program writes anew, holding these entries only.
    const auto write = [](const QString& File, const QStringList& Entries) {
        QFile::remove(File);
        TKeyedList list;
        for (const QString& entry : Entries)
            Add(list, entry.section(':', 0, 0), entry.section(':', 1).toInt());
        list.SetFilename(File);
        list.SaveToFile();
    };
    const auto written = [](const QString& File) {
        TSampleList list;
        list.SetFilename(File);
        list.LoadFromFile();
        QStringList entries = Summary(list);
        entries.sort();
        return entries;
    };
    {
        SCOPED_TRACE("a load that finds no file");
        write(file, {"x:1", "y:2"});
        TKeyedList here;
        here.SetFilename(file);
        here.LoadFromFile();
        ASSERT_TRUE(QFile::remove(file)); // another program deletes it
        here.LoadFromFile();            // which keeps the entries it holds
        write(file, {"z:3"});           // and then writes a list of its own there
        Add(here, "h", 4);
        here.SaveToFile();
        EXPECT_EQ(written(file), QStringList({"h:4", "x:1", "y:2", "z:3"}));
    }
    {
        SCOPED_TRACE("a base remembered for another file");
        write(file, {"x:1", "y:2"});
        write(other, {"z:3"});
        TKeyedList here;
        here.SetFilename(file);
        here.LoadFromFile();
        here.SetFilename(other);
        here.SaveToFile();
        EXPECT_EQ(written(other), QStringList({"x:1", "y:2", "z:3"}));
    }
}

// A window shows one new entry in place of none when the file holds none,
// and every list of the file shows it: it is one entry of the file whichever
// list saves first, the others' entries added beside it, their edit of it
// kept; a list that read entries and removed them all still owes their
// removal, the shown entry being new there.
TEST_F(ListSaveTest, TheEntryShownInPlaceOfNoneIsWrittenOnce)
{
    const QString file = HomePath("List.ini");
    enum TStart { NoFile, Emptied, ReadThenRemoved };
    const struct
    {
        const char* Name;
        TStart Start;
        TChange Other; // the other list's change, saved first (none: no save)
        TChange Here;
        QStringList Written;
    } cases[] = {
        {"both add", NoFile, Append("o", 1), Append("h", 2), {"new:0", "o:1", "h:2"}},
        {"both add to an empty file", Emptied, Append("o", 1), Append("h", 2), {"new:0", "o:1", "h:2"}},
        {"edited there", Emptied, SetValue("new", 5), Append("h", 2), {"new:5", "h:2"}},
        {"this list alone saves", Emptied, nullptr, Append("h", 2), {"new:0", "h:2"}},
        {"this list alone saves, unchanged", Emptied, nullptr, [](TSampleList&) {}, {"new:0"}},
        {"entries read and removed", ReadThenRemoved, nullptr, Append("h", 2), {"new:0", "h:2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(file);
        if (c.Start != NoFile) {
            TTextList start;
            if (c.Start == ReadThenRemoved)
                Add(start, "x", 1);
            start.SetFilename(file);
            start.SaveToFile();
        }
        TTextList here, other;
        for (TTextList* list : {&here, &other}) {
            list->SetFilename(file);
            list->LoadFromFile();
            if (c.Start == ReadThenRemoved && list == &here)
                list->Delete(0);
            if (list->Count() == 0) {
                Add(*list, "new", 0);
                list->RememberShown();
            }
        }
        if (c.Other) {
            c.Other(other);
            other.SaveToFile();
        }
        c.Here(here);
        here.SaveToFile();
        TSampleList written;
        written.SetFilename(file);
        written.LoadFromFile();
        EXPECT_EQ(Summary(written), c.Written);
    }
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
        EXPECT_EQ(e.UserReason(), QStringLiteral("ロックファイル「") + file
                                      + ".lock」を作れません: その名前のものがファイルではありません（リンク、パイプまたはフォルダ）");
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
        EXPECT_EQ(e.UserReason(), QStringLiteral("ほかのプログラムが保存中です。しばらく待つか、そのプログラムを閉じてください"));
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

namespace {

int Pick(std::mt19937& Random, int Below)
{
    return std::uniform_int_distribution<int>(0, Below - 1)(Random);
}

// Up to four edits a user could make: an entry added (named by NewName), one
// deleted, one's value set (perhaps to what it was), one moved.
void EditAtRandom(TSampleList& List, std::mt19937& Random, const std::function<QString()>& NewName, int Values)
{
    for (int edits = Pick(Random, 5); edits > 0; --edits) {
        const int count = List.Count();
        const int kind = Pick(Random, 4);
        if (kind == 0) {
            Add(List, NewName(), Pick(Random, Values), Pick(Random, count + 1));
        } else if (count == 0) {
            continue;
        } else if (kind == 1) {
            List.Delete(Pick(Random, count));
        } else if (kind == 2) {
            List.Items(Pick(Random, count))->FValue = Pick(Random, Values);
        } else {
            List.Move(Pick(Random, count), Pick(Random, count));
        }
    }
}

struct TRound
{
    QStringList Base, Here, There, Written;
};

// Both programs read Start; the other program edits and saves, then this
// one; the file is read back. Each saves once more with nothing changed,
// which must leave the file as it is.
template <class TList>
TRound RunRound(const QString& File, const QStringList& Start, const std::function<void(TSampleList&)>& EditThere,
                const std::function<void(TSampleList&)>& EditHere)
{
    TRound round;
    round.Base = Start;
    {
        TSampleList start;
        for (const QString& entry : Start)
            Add(start, entry.section(u':', 0, 0), entry.section(u':', 1).toInt());
        start.SetFilename(File);
        start.SaveToFile();
    }
    TList here, other;
    for (TList* list : {&here, &other}) {
        list->SetFilename(File);
        list->LoadFromFile();
    }
    EditThere(other);
    round.There = Summary(other);
    other.SaveToFile();
    EditHere(here);
    round.Here = Summary(here);
    here.SaveToFile();
    const QByteArray bytes = TempHomeTest::ReadFile(File);
    here.SaveToFile();
    EXPECT_EQ(TempHomeTest::ReadFile(File), bytes) << "saved again here";
    other.SaveToFile();
    EXPECT_EQ(TempHomeTest::ReadFile(File), bytes) << "saved again by the other program";
    TSampleList written;
    written.SetFilename(File);
    written.LoadFromFile();
    round.Written = Summary(written);
    return round;
}

QHash<QString, int> ValuesByName(const QStringList& Entries)
{
    QHash<QString, int> out;
    for (const QString& entry : Entries)
        out.insert(entry.section(u':', 0, 0), entry.section(u':', 1).toInt());
    return out;
}

QStringList NamesOf(const QStringList& Entries)
{
    QStringList out;
    for (const QString& entry : Entries)
        out << entry.section(u':', 0, 0);
    return out;
}

// The names of Names that In holds, in their order.
QStringList Only(const QStringList& Names, const QStringList& In)
{
    QStringList out;
    for (const QString& name : Names)
        if (In.contains(name))
            out << name;
    return out;
}

QString Describe(const TRound& Round)
{
    return QStringLiteral("base [%1]\nthere [%2]\nhere [%3]\nwritten [%4]")
        .arg(Round.Base.join(u", "), Round.There.join(u", "), Round.Here.join(u", "), Round.Written.join(u", "));
}

} // namespace

// Entries with keys of their own: every edit of either program is there,
// once, with the value the rules give, in the order of the program that
// moved something (this one when both did), the other side's new entries
// after the entry they followed.
TEST_F(ListSaveTest, RandomEditsOfTwoProgramsOnAKeyedList)
{
    std::mt19937 random(20261216);
    for (int r = 0; r < 80; ++r) {
        QStringList start;
        for (int i = Pick(random, 7); i > 0; --i)
            start << QStringLiteral("k%1:%2").arg(start.size()).arg(Pick(random, 4));
        int added = 0;
        const auto editBy = [&](QChar Who) {
            return [&, Who](TSampleList& List) {
                EditAtRandom(
                    List, random, [&] { return QStringLiteral("%1%2").arg(Who).arg(added++); }, 4);
            };
        };
        const TRound round = RunRound<TKeyedList>(HomePath("Keyed.ini"), start, editBy(u't'), editBy(u'h'));
        SCOPED_TRACE(Describe(round).toStdString());
        const QHash<QString, int> base = ValuesByName(round.Base), here = ValuesByName(round.Here),
                                  there = ValuesByName(round.There), written = ValuesByName(round.Written);
        ASSERT_EQ(written.size(), round.Written.size()) << "an entry written twice";
        QHash<QString, int> expected;
        for (auto it = here.begin(); it != here.end(); ++it) {
            const bool inBase = base.contains(it.key());
            const bool changed = !inBase || base[it.key()] != it.value();
            if (there.contains(it.key()))
                expected.insert(it.key(), changed ? it.value() : there[it.key()]);
            else if (changed)
                expected.insert(it.key(), it.value()); // new here, or changed here and removed there
        }
        for (auto it = there.begin(); it != there.end(); ++it)
            if (!base.contains(it.key()) && !here.contains(it.key()))
                expected.insert(it.key(), it.value());
        EXPECT_EQ(written, expected);

        // The order: the entries both hold stand in this program's order
        // when it moved one of them, else in the file's.
        const QStringList hereNames = NamesOf(round.Here), thereNames = NamesOf(round.There);
        const QStringList both = Only(Only(hereNames, NamesOf(round.Base)), thereNames);
        const bool moved = both != Only(NamesOf(round.Base), both);
        const QStringList& primary = moved ? hereNames : thereNames;
        const QStringList& secondary = moved ? thereNames : hereNames;
        const QStringList writtenNames = NamesOf(round.Written);
        EXPECT_EQ(Only(writtenNames, primary), Only(primary, writtenNames)) << (moved ? "this order" : "the file's order");
        // Each entry only the other side has goes after the last entry before
        // it there that both hold, with only one-sided entries between.
        for (int i = 0; i < secondary.size(); ++i) {
            const QString& name = secondary[i];
            if (primary.contains(name) || !written.contains(name))
                continue;
            int anchor = -1;
            for (int k = i - 1; k >= 0 && anchor < 0; --k)
                if (here.contains(secondary[k]) && there.contains(secondary[k]))
                    anchor = writtenNames.indexOf(secondary[k]);
            const int at = writtenNames.indexOf(name);
            ASSERT_GT(at, anchor) << qPrintable(name);
            for (int k = anchor + 1; k < at; ++k)
                EXPECT_FALSE(here.contains(writtenNames[k]) && there.contains(writtenNames[k]))
                    << qPrintable(name) << " does not follow the entry it followed";
        }
        if (HasFailure())
            break;
    }
}

// Entries without a key, many of them equal (new faces are alike): each text
// is written as often as both programs' edits give, no more, no less.
TEST_F(ListSaveTest, RandomEditsOfTwoProgramsOnAListWithoutKeys)
{
    std::mt19937 random(20261217);
    const QStringList names{"a", "b", "c"};
    for (int r = 0; r < 80; ++r) {
        QStringList start;
        for (int i = Pick(random, 6); i > 0; --i)
            start << QStringLiteral("%1:%2").arg(names[Pick(random, 3)]).arg(Pick(random, 2));
        const auto edit = [&](TSampleList& List) { EditAtRandom(List, random, [&] { return names[Pick(random, 3)]; }, 2); };
        const TRound round = RunRound<TTextList>(HomePath("Faces.ini"), start, edit, edit);
        SCOPED_TRACE(Describe(round).toStdString());
        QSet<QString> texts;
        for (const QStringList* list : {&round.Base, &round.Here, &round.There, &round.Written})
            for (const QString& text : *list)
                texts.insert(text);
        for (const QString& text : texts) {
            const int b = round.Base.count(text), h = round.Here.count(text), d = round.There.count(text);
            // Kept from the base where neither removed it; added on either side.
            const int expected = std::min({b, h, d}) + std::max(h - b, 0) + std::max(d - b, 0);
            EXPECT_EQ(round.Written.count(text), expected) << qPrintable(text);
        }
        if (HasFailure())
            break;
    }
}

// A list file that stopped being a list between the load and the save
// (another program or a sync tool wrote something else into it) is no
// other program's list: it is kept aside and reported as at the load, and
// this list is written whole, not merged with it.
TEST_F(ListSaveTest, AFileThatIsNoListAtTheSaveIsKeptAsideAndTheListWrittenWhole)
{
    const struct
    {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"one line of text", "conflict: see the server copy\r\n"},
        {"settings of another kind", "\xEF\xBB\xBF[Window]\r\nLeft=10\r\n"},
        {"bytes in no encoding", QByteArray("\x82\xa0\x00\xff\x10:\x7f\x81", 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = HomePath(QStringLiteral("junk/%1/List.ini").arg(&c - cases));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        TKeyedList list;
        Add(list, "x", 1);
        Add(list, "y", 2);
        list.SetFilename(file);
        list.SaveToFile();
        list.LoadFromFile();
        WriteFile(file.mid(Home().size() + 1), c.Bytes);
        TakeFileProblems();
        Add(list, "w", 3);
        list.SaveToFile();
        TSampleList written;
        written.SetFilename(file);
        written.LoadFromFile();
        EXPECT_EQ(Summary(written), QStringList({"x:1", "y:2", "w:3"}));
        const QStringList kept = test_support::KeptAsideCopies(file);
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(ReadFile(kept[0]), c.Bytes);
        const QStringList told = TakeFileProblems();
        ASSERT_EQ(told.size(), 1) << told.join("\n").toStdString();
        EXPECT_TRUE(told[0].contains(file)) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(QFileInfo(kept[0]).fileName())) << "the kept copy is named: " << told[0].toStdString();
    }
}

// A list file that stopped being a list in a folder that refuses the rename
// that would keep it aside: the file stays, no save writes over it, and the
// user hears of it once, not at every save. Once the folder lets the rename
// go through, the next save keeps the file aside and writes.
TEST_F(ListSaveTest, AFileThatIsNoListAndCannotBeKeptAsideIsToldOfOnce)
{
    const QString file = HomePath("refused/List.ini");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    TKeyedList list;
    Add(list, "x", 1);
    list.SetFilename(file);
    list.SaveToFile();
    const QByteArray text = "conflict: see the server copy\r\n";
    WriteFile("refused/List.ini", text);
    TakeFileProblems();
    {
        const TInjectedWriteFailure refused(EACCES, QFileInfo(file).path());
        for (int save = 0; save < 2; ++save) {
            Add(list, QStringLiteral("new %1").arg(save), save);
            EXPECT_THROW(list.SaveToFile(), EFCreateError);
        }
        EXPECT_EQ(ReadFile(file), text);
        const QStringList told = TakeFileProblems();
        ASSERT_EQ(told.size(), 1) << told.join("\n").toStdString();
        EXPECT_TRUE(told[0].contains(file)) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(QStringLiteral("別の名前で残すこともできなかった"))) << told[0].toStdString();
    }
    EXPECT_NO_THROW(list.SaveToFile());
    const QStringList kept = test_support::KeptAsideCopies(file);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(ReadFile(kept[0]), text);
    const QStringList told = TakeFileProblems();
    ASSERT_EQ(told.size(), 1) << told.join("\n").toStdString();
    EXPECT_TRUE(told[0].contains(QFileInfo(kept[0]).fileName())) << told[0].toStdString();
    TSampleList written;
    written.SetFilename(file);
    written.LoadFromFile();
    EXPECT_EQ(Summary(written), QStringList({"x:1", "new 0:0", "new 1:1"}));
}
