#pragma once
// TValueList<T>: an owning, ordered list of plain values, for rows a document
// holds by the ten thousand (the notes of a song). Each value has a place of
// its own that stays while values are added after it, so that other lists
// and links may point to it. Reading an index the list lacks raises
// EArgumentOutOfRangeException. Values are read as pointers (Items,
// iteration), as an object list reads its objects.
//
// The values lie in pages of ValueListPageBytes. A list gives its pages,
// emptied, to a store of the process when it is cleared or freed, and the
// next list takes its pages from there: a song loaded after another touches
// memory the process already has instead of faulting new pages in. A page
// comes back raw: every value in it was destroyed, and each new value is
// made anew in its place, so nothing of an earlier value carries over.
#include "platform/ObjectList.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

constexpr std::size_t ValueListPageBytes = 16384;

// The empty pages of value lists kept for the next list; safe to use from
// several threads at once. In a program with AddressSanitizer no page is
// kept, so that a value reached after its list freed it is still found.
class TValueListPages
{
public:
    // About 16 MB: the notes of a song of some 170,000 notes.
    static constexpr int MaxKept = 1024;

    // An empty page, a kept one when there is one; throws std::bad_alloc
    // when no memory is left.
    static void* Take();
    // Keeps an empty page for Take (up to MaxKept), frees it otherwise.
    static void Give(void* Page) noexcept;
    // Frees every kept page, as the tools do when their last window closes
    // and when they are unloaded.
    static void FreeKept();
    static int KeptCount();
};

template <class T>
class TValueList
{
    static_assert(sizeof(T) <= ValueListPageBytes / 16, "a page holds many values");
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "a page is aligned as operator new aligns");

public:
    static constexpr int PerPage = int(ValueListPageBytes / sizeof(T));

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T*;

        const_iterator() = default;
        T* operator*() const { return FList->At(FIndex); }
        const_iterator& operator++()
        {
            ++FIndex;
            return *this;
        }
        const_iterator operator++(int)
        {
            const const_iterator was = *this;
            ++FIndex;
            return was;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        friend class TValueList;
        const_iterator(const TValueList* List, int Index) : FList(List), FIndex(Index) {}
        const TValueList* FList = nullptr;
        int FIndex = 0;
    };

    TValueList() = default;
    ~TValueList() { Clear(); }

    TValueList(const TValueList&) = delete;
    TValueList& operator=(const TValueList&) = delete;

    int Count() const { return FCount; }
    bool IsEmpty() const { return FCount == 0; }

    // Counts every change of the list's content (add, clear), so that a
    // derived list can tell whether an index it keeps over its values still
    // holds.
    std::uint64_t ChangeCount() const { return FChangeCount; }

    T* Items(int Index) const
    {
        CheckIndex(Index, FCount - 1);
        return At(Index);
    }
    T* operator[](int Index) const { return Items(Index); }
    T* First() const { return Items(0); }
    T* Last() const { return Items(FCount - 1); }

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, FCount); }

    // Makes room in the list's own table for Value values in all, so that
    // adding up to that many grows it no more (pages come as values do).
    void SetCapacity(int Value)
    {
        if (Value > FCount)
            FPages.reserve((std::size_t(Value) + PerPage - 1) / PerPage);
    }

    // Appends a value made from Args (a new T without them); answers its place.
    template <class... Args>
    T* Emplace(Args&&... Values)
    {
        T* place = NextPlace();
        new (place) T(std::forward<Args>(Values)...);
        ++FCount;
        ++FChangeCount;
        return place;
    }
    T* AddNew() { return Emplace(); }

    // Destroys every value and gives the pages to the store.
    void Clear()
    {
        ++FChangeCount;
        if (FPages.empty())
            return;
        for (int i = 0; i < FCount; ++i)
            At(i)->~T();
        FCount = 0;
        for (T* page : FPages)
            TValueListPages::Give(page);
        FPages.clear();
    }

private:
    static void CheckIndex(int Index, int Max)
    {
        if (Index < 0 || Index > Max)
            throw EArgumentOutOfRangeException();
    }

    T* At(int Index) const { return FPages[std::size_t(Index / PerPage)] + Index % PerPage; }

    // The place of the next value, on a new page when the last one is full.
    T* NextPlace()
    {
        if (FCount == int(FPages.size()) * PerPage) {
            // Room first, so that a page taken is never lost to a failed push.
            if (FPages.size() == FPages.capacity())
                FPages.reserve(FPages.empty() ? 4 : 2 * FPages.size());
            FPages.push_back(static_cast<T*>(TValueListPages::Take()));
        }
        return At(FCount);
    }

    std::vector<T*> FPages;
    int FCount = 0;
    std::uint64_t FChangeCount = 0;
};
