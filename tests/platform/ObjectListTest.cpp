/*
 * Checks TObjectList, a list of object pointers that by default frees what it removes and, when
 * made with false, only holds them. TCounted's live count shows which objects were freed.
 */
#include "platform/ObjectList.h"

#include <gtest/gtest.h>

namespace {

struct TCounted
{
    explicit TCounted(int v = 0) : Value(v) { ++Live; }
    ~TCounted() { --Live; }
    int Value;
    // Shared by every test here, so each test must end with the count it began with; the first
    // test counts from 0.
    inline static int Live = 0;
};

} // namespace

TEST(ObjectList, OwningListFreesWhatLeavesIt)
{
    {
        TObjectList<TCounted> list;
        for (int i = 0; i < 4; ++i)
            list.Add(new TCounted(i));
        list.Delete(0);
        EXPECT_EQ(TCounted::Live, 3);
        // After the Delete the list holds 1, 2, 3, so list[1] is the 2: Remove gives its index 1
        // and frees it, leaving 1 and 3.
        EXPECT_EQ(list.Remove(list[1]), 1);
        EXPECT_EQ(TCounted::Live, 2);

        // Extract hands the object over without freeing it.
        TCounted* taken = list.Extract(list.First());
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(taken->Value, 1);
        EXPECT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Extract(taken), nullptr);
        delete taken;

        // Out of range: nothing happens to the list, the caller keeps the object.
        TCounted extra(9);
        // Insert(4) on four items appends (see below), but 2 on a single item is past the end.
        EXPECT_THROW(list.Insert(2, &extra), EArgumentOutOfRangeException);
        EXPECT_THROW(list.Items(-1), EArgumentOutOfRangeException);
        EXPECT_THROW(list.Delete(1), EArgumentOutOfRangeException);
        EXPECT_THROW(list.Exchange(0, 1), EArgumentOutOfRangeException);
        EXPECT_EQ(list.Count(), 1);
    }
    EXPECT_EQ(TCounted::Live, 0);

    TCounted a(1), b(2);
    {
        // Made with false, the list owns nothing: Delete and Clear drop the pointers to the stack
        // objects without deleting them.
        TObjectList<TCounted> view(false);
        view.Add(&a);
        view.Add(&b);
        view.Delete(0);
        view.Clear();
    }
    EXPECT_EQ(TCounted::Live, 2);
}

TEST(ObjectList, InsertMoveAndStableSort)
{
    TObjectList<TCounted> list;
    for (int v : {3, 1, 2})
        list.Add(new TCounted(v));
    list.Insert(0, new TCounted(0));
    list.Insert(4, new TCounted(4));
    // The order is 0, 3, 1, 2, 4 before this; the item at 4 moves to index 1.
    list.Move(4, 1);
    std::vector<int> values;
    for (const TCounted* c : list)
        values.push_back(c->Value);
    EXPECT_EQ(values, std::vector<int>({0, 4, 3, 1, 2}));

    // This is the first 1. The comparator returns the sign of the difference, so the second 1,
    // added later, must sort behind it.
    TCounted* firstOne = list[3];
    list.Add(new TCounted(1));
    list.Sort([](TCounted* x, TCounted* y) { return x->Value - y->Value; });
    values.clear();
    for (const TCounted* c : list)
        values.push_back(c->Value);
    EXPECT_EQ(values, std::vector<int>({0, 1, 1, 2, 3, 4}));
    EXPECT_EQ(list[1], firstOne); // equal items keep their order
}

TEST(ObjectList, RoomMadeAheadKeepsTheObjectsAndTheirOrder)
{
    TObjectList<TCounted> list;
    list.Add(new TCounted(1));
    list.SetCapacity(100);
    EXPECT_GE(list.Capacity(), 100);
    // An iterator to the start of storage: if adding reallocated, a later begin() would differ.
    const auto first = list.begin();
    for (int i = 2; i <= 100; ++i)
        list.Add(new TCounted(i));
    EXPECT_EQ(list.begin(), first) << "adding within the room made moves nothing";
    list.SetCapacity(10); // below the count: changes nothing
    ASSERT_EQ(list.Count(), 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(list[i]->Value, i + 1);
}
