#pragma once
// TObjectList<T>: an ordered list of object pointers that, when it owns its
// objects (the default), frees an object when it is deleted from the list,
// when the list is cleared and when the list itself is destroyed. Reading or
// changing an index the list lacks raises EArgumentOutOfRangeException.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class EArgumentOutOfRangeException : public std::out_of_range
{
public:
    EArgumentOutOfRangeException() : std::out_of_range("Argument out of range") {}
    using std::out_of_range::out_of_range;
};

template <class T>
class TObjectList
{
public:
    using const_iterator = typename std::vector<T*>::const_iterator;

    explicit TObjectList(bool AOwnsObjects = true) : FOwnsObjects(AOwnsObjects) {}
    virtual ~TObjectList() { Clear(); }

    TObjectList(const TObjectList&) = delete;
    TObjectList& operator=(const TObjectList&) = delete;

    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }

    // Counts every change of the list's content or order (add, insert,
    // delete, extract, clear, exchange, move, sort), so that a derived list
    // can tell whether an index it keeps over its items still holds.
    std::uint64_t ChangeCount() const { return FChangeCount; }

    T* Items(int Index) const
    {
        CheckIndex(Index, Count() - 1);
        return FItems[static_cast<size_t>(Index)];
    }
    T* operator[](int Index) const { return Items(Index); }
    T* First() const { return Items(0); }
    T* Last() const { return Items(Count() - 1); }

    // Makes room for Value objects in all, so that adding up to that many
    // moves none of them (a value below Count changes nothing).
    void SetCapacity(int Value)
    {
        if (Value > Count())
            FItems.reserve(static_cast<size_t>(Value));
    }
    int Capacity() const { return static_cast<int>(FItems.capacity()); }

    const_iterator begin() const { return FItems.begin(); }
    const_iterator end() const { return FItems.end(); }

    // Appends Item (taking it over when the list owns its objects); answers
    // its index.
    int Add(T* Item)
    {
        FItems.push_back(Item);
        ++FChangeCount;
        return Count() - 1;
    }

    // Inserts Item at Index, 0 to Count (Count appends). On an index out of
    // range nothing is inserted and the caller still owns Item.
    void Insert(int Index, T* Item)
    {
        CheckIndex(Index, Count());
        FItems.insert(FItems.begin() + Index, Item);
        ++FChangeCount;
    }

    // Removes the object at Index, freeing it when the list owns it.
    void Delete(int Index)
    {
        CheckIndex(Index, Count() - 1);
        T* item = FItems[static_cast<size_t>(Index)];
        FItems.erase(FItems.begin() + Index);
        ++FChangeCount;
        if (FOwnsObjects)
            delete item;
    }

    // Removes the first occurrence of Item (freeing it when the list owns
    // it); answers the index it had, or -1 when it was not in the list.
    int Remove(T* Item)
    {
        const int index = IndexOf(Item);
        if (index >= 0)
            Delete(index);
        return index;
    }

    // Removes the first occurrence of Item without freeing it and hands it to
    // the caller; nullptr when it was not in the list.
    T* Extract(T* Item)
    {
        const int index = IndexOf(Item);
        if (index < 0)
            return nullptr;
        FItems.erase(FItems.begin() + index);
        ++FChangeCount;
        return Item;
    }

    int IndexOf(const T* Item) const
    {
        const auto it = std::find(FItems.begin(), FItems.end(), Item);
        return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
    }

    // Empties the list, freeing the objects when the list owns them.
    void Clear()
    {
        std::vector<T*> items;
        items.swap(FItems);
        ++FChangeCount;
        if (FOwnsObjects)
            for (T* item : items)
                delete item;
    }

    void Exchange(int Index1, int Index2)
    {
        CheckIndex(Index1, Count() - 1);
        CheckIndex(Index2, Count() - 1);
        std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
        ++FChangeCount;
    }

    // Moves the object at CurIndex to NewIndex, shifting those between.
    void Move(int CurIndex, int NewIndex)
    {
        CheckIndex(CurIndex, Count() - 1);
        CheckIndex(NewIndex, Count() - 1);
        T* item = FItems[static_cast<size_t>(CurIndex)];
        FItems.erase(FItems.begin() + CurIndex);
        FItems.insert(FItems.begin() + NewIndex, item);
        ++FChangeCount;
    }

    // Sorts by a comparison answering a negative number, zero or a positive
    // number (objects that compare equal keep their order). A bounded merge
    // sort of our own: a comparison that contradicts itself (an overflowing
    // "a - b", a NaN) can only misorder the objects, never step outside the
    // list or lose one, as library sorts may.
    void Sort(const std::function<int(T*, T*)>& Comparison)
    {
        if (!Comparison || FItems.size() < 2)
            return;
        std::vector<T*> buffer(FItems.size());
        for (size_t width = 1; width < FItems.size(); width *= 2) {
            for (size_t lo = 0; lo < FItems.size(); lo += 2 * width) {
                const size_t mid = std::min(lo + width, FItems.size());
                const size_t hi = std::min(lo + 2 * width, FItems.size());
                size_t a = lo, b = mid, out = lo;
                while (a < mid && b < hi)
                    buffer[out++] = Comparison(FItems[b], FItems[a]) < 0 ? FItems[b++] : FItems[a++];
                while (a < mid)
                    buffer[out++] = FItems[a++];
                while (b < hi)
                    buffer[out++] = FItems[b++];
            }
            FItems.swap(buffer);
        }
        ++FChangeCount;
    }

private:
    static void CheckIndex(int Index, int Max)
    {
        if (Index < 0 || Index > Max)
            throw EArgumentOutOfRangeException();
    }

    std::vector<T*> FItems;
    bool FOwnsObjects;
    std::uint64_t FChangeCount = 0;
};
