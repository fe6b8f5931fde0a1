#pragma once
// Item lists: owning lists of settings objects, stored as list text.
//
// List text is, for each item in order, a header line "[i]" (i from 0)
// followed by the item's settings text:
//
//     [0]
//     Name=first
//     [1]
//     Name=second
//
// On reading, the numbers in the headers are not looked at: every line that
// begins with "[" (OpensListItem) opens an item, and the items come in the
// order of their headers; blank lines and comments before the first header
// are no item (persistence/RTTIPersistent.h says what list text is). A list
// file is list text stored as UTF-8 with a byte-order mark, CR LF after
// every line.
//
// TRTTISectionPersistentList<T> can also store the items as the numbered
// sections "0", "1", ... of a section text with caller-chosen brackets, so a
// list can live inside one section of a larger document.
#include "persistence/ListBoxRTTIItem.h"
#include "persistence/RTTIPersistent.h"
#include "persistence/SectionFileManager.h"
#include "persistence/TextFile.h"
#include "persistence/UnreadableFile.h"
#include "platform/ObjectList.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

// T is a settings class with a constructor without arguments. The list owns
// its items: it frees them when they are deleted, when the list is cleared or
// refilled, and when the list is destroyed.
template <class T>
class TRTTIPersistentIniList : public TObjectList<T>
{
    static_assert(std::is_base_of_v<TRTTIPersistentIni, T>, "list items are settings objects");

public:
    TRTTIPersistentIniList() : TObjectList<T>(true) {}

    // The list file; not stored anywhere.
    const QString& Filename() const { return FFilename; }
    void SetFilename(const QString& Value) { FFilename = Value; }

    // Creates an item with T's constructor, appends it and returns it.
    virtual T* AddNew()
    {
        auto item = std::make_unique<T>();
        this->Add(item.get());
        return item.release();
    }

    // Creates an item and inserts it at Index (0 to Count; Count appends).
    // An index out of range raises EArgumentOutOfRangeException before any
    // item is created.
    virtual T* InsertNew(int Index)
    {
        if (Index < 0 || Index > this->Count())
            throw EArgumentOutOfRangeException();
        auto item = std::make_unique<T>();
        this->Insert(Index, item.get());
        return item.release();
    }

    // Replaces the items by those of the list file. A missing file, or one
    // that cannot be read (see ReadTextUtf8OrAnsi) or is no list text that
    // can be read whole (ItemListTextFault), leaves the items as they are; a
    // file that is there but not read is kept aside and reported, saying
    // why (KeepUnreadableFile).
    virtual void LoadFromFile() { ReadListFile(FFilename); }

    // The same from FileName; true when the items are the file's, false when
    // it was not read (none there, or kept aside and reported).
    bool ReadListFile(const QString& FileName)
    {
        QString text;
        if (!ReadTextUtf8OrAnsi(text, FileName))
            return false;
        const QList<QStringView> lines = SplitTextLineViews(text);
        const QString fault = ItemListTextFault(lines);
        if (!fault.isEmpty()) {
            KeepUnreadableFile(FileName, NotItemListText(FileName, fault));
            return false;
        }
        LoadFromLines(lines.constData(), lines.size());
        return true;
    }

    // Writes the list text to the list file, replacing it (compared through
    // Check when given, see SaveBytesToFile); nothing when the list has no
    // file name. Raises EFCreateError when it cannot be written.
    virtual void SaveToFile(TReplaceCheck* Check = nullptr)
    {
        QStringList lines;
        TRTTIPersistentIniList<T>::SaveToStrings(lines, StoredCount());
        if (FFilename.isEmpty())
            return;
        SaveStringsUtf8Bom(lines, FFilename, Check);
    }

    // How many items, from the first, the list file holds: all of them,
    // unless a list knows that the items after them come back by themselves
    // when it is loaded again.
    virtual int StoredCount() const { return this->Count(); }

    // The list text, CR LF after every line (not escaped: an item that
    // carries a child list in a property has it escaped with its other values).
    virtual QString SerializeToText()
    {
        QStringList lines;
        TRTTIPersistentIniList<T>::SaveToStrings(lines);
        return JoinTextLines(lines);
    }

    virtual void DeserializeFromText(const QString& Text)
    {
        const QList<QStringView> lines = SplitTextLineViews(Text);
        LoadFromLines(lines.constData(), lines.size());
    }

    // Replaces the items by copies of those of Source (each made with T's
    // constructor and the new item's Assign). Assigning a list from itself
    // changes nothing; when a copy fails, the list keeps its items.
    void Assign(const TRTTIPersistentIniList<T>* Source)
    {
        if (!Source || Source == this)
            return;
        std::vector<std::unique_ptr<T>> copies;
        copies.reserve(static_cast<size_t>(Source->Count()));
        for (T* from : *Source) {
            auto item = std::make_unique<T>();
            item->Assign(from);
            copies.push_back(std::move(item));
        }
        this->Clear();
        for (auto& item : copies) {
            this->Add(item.get());
            item.release();
        }
    }

    // Removes Item and frees it; nothing when it is not in the list.
    void DeleteItem(T* Item) { this->Remove(Item); }

    // Swaps two items; nothing unless both indexes are valid and differ.
    void Exchange(int Index1, int Index2)
    {
        if (Index1 == Index2 || Index1 < 0 || Index2 < 0 || Index1 >= this->Count() || Index2 >= this->Count())
            return;
        TObjectList<T>::Exchange(Index1, Index2);
    }

    // Replaces the items by those of the list text in Src.
    void LoadFromStrings(const QStringList& Src)
    {
        const QList<QStringView> lines = LineViews(Src);
        LoadFromLines(lines.constData(), lines.size());
    }

    // The same over lines held elsewhere (views into the file's text).
    void LoadFromLines(const QStringView* Lines, qsizetype Count)
    {
        this->Clear();
        qsizetype first = 0;  // the first line of the block being read
        bool headed = false;  // whether that block follows a header
        const auto flush = [&](qsizetype end) {
            // A header opens an item, with lines after it or none (an item
            // of defaults). Before the first one, blank lines and comments
            // are no item; settings there (text without any header) are.
            if (!headed && std::all_of(Lines + first, Lines + end, IsListTextNote))
                return;
            // The virtual AddNew, so that a list's own way of making items is used.
            T* item = AddNew();
            item->DeserializeFromLines(item, Lines + first, end - first);
        };
        for (qsizetype i = 0; i < Count; ++i) {
            if (OpensListItem(Lines[i])) {
                flush(i);
                first = i + 1;
                headed = true;
            }
        }
        flush(Count);
    }

    // Replaces the content of Dest by the list text.
    void SaveToStrings(QStringList& Dest) { SaveToStrings(Dest, -1); }
    // The same of the first Count items (all when Count is negative). Not a
    // default argument: a list that writes its text its own way declares
    // SaveToStrings(QStringList&), which must hide the one above.
    void SaveToStrings(QStringList& Dest, int Count)
    {
        Dest.clear();
        const int count = Count < 0 ? this->Count() : std::min(Count, this->Count());
        for (int i = 0; i < count; ++i) {
            T* item = this->Items(i);
            Dest.append(QStringLiteral("[%1]").arg(i));
            item->SerializeToStrings(item, Dest);
        }
    }

    // Expires when the list is destroyed: whoever keeps work bound to the
    // list (the owed saves) tells by it whether the list still lives.
    std::weak_ptr<const void> LifeToken() const
    {
        if (!FLife)
            FLife = std::make_shared<const char>('\0');
        return FLife;
    }

private:
    QString FFilename;
    mutable std::shared_ptr<const char> FLife;
};

// The numbered sections "0", "1", ... of a section text with the given
// brackets, as a section manager reads them, in one pass and without copying
// them: Line(i) answers the line i of Count, and Make(Lines, LineCount) is
// called once per number in order, with the lines of the first section of
// that name, up to the first number that has no section.
template <class LineAt, class MakeItem>
void ReadNumberedSections(qsizetype Count, LineAt Line, QStringView LeftBracket, QStringView RightBracket,
                          MakeItem&& Make)
{
    // Sections of other names are passed over. Items are made in number
    // order, each as soon as its section and all lower numbers are
    // complete: in the usual file, numbered in order, every section is read
    // while its lines are still in the cache, and nothing is kept for later.
    struct TBlock
    {
        qsizetype First = -1; // the line after the header; -1: no section yet
        qsizetype End = -1;
    };
    std::vector<TBlock> pending; // sections met before their turn, by number
    std::vector<QStringView> views; // the lines of the section being read
    qsizetype next = 0;             // the number of the next item
    qsizetype open = -1;            // the number whose section is being read
    qsizetype openFirst = -1;
    const auto make = [&](qsizetype first, qsizetype end) {
        views.clear();
        for (qsizetype i = first; i < end; ++i)
            views.push_back(Line(i));
        Make(static_cast<const QStringView*>(views.data()), qsizetype(views.size()));
        ++next;
    };
    const auto close = [&](qsizetype end) {
        if (open < 0)
            return;
        if (open != next) {
            pending[size_t(open)].End = end;
        } else {
            make(openFirst, end);
            while (size_t(next) < pending.size() && pending[size_t(next)].First >= 0)
                make(pending[size_t(next)].First, pending[size_t(next)].End);
        }
        open = -1;
    };
    const QChar leftFirst = LeftBracket.isEmpty() ? QChar() : LeftBracket.front();
    for (qsizetype i = 0; i < Count; ++i) {
        const QStringView line = TrimmedControls(Line(i));
        // Most lines are values: one character tells them from a header.
        if (!LeftBracket.isEmpty() && (line.isEmpty() || line.front() != leftFirst))
            continue;
        QStringView name;
        if (!TSectionFileManager::IsHeader(line, LeftBracket, RightBracket, name))
            continue;
        close(i);
        const int n = TSectionFileManager::SectionNumber(name);
        // Each number needs a header of its own, so a number beyond the
        // line count can never be reached; a number below the next item
        // has had its first section.
        if (n < next || n >= Count)
            continue;
        if (n > next) {
            if (size_t(n) >= pending.size())
                pending.resize(size_t(n) + 1);
            if (pending[size_t(n)].First >= 0)
                continue; // only the first section of a name counts
            pending[size_t(n)].First = i + 1;
        }
        open = n;
        openFirst = i + 1;
    }
    close(Count);
}

template <class T>
class TRTTISectionPersistentList : public TRTTIPersistentIniList<T>
{
public:
    using TRTTIPersistentIniList<T>::LoadFromStrings;
    using TRTTIPersistentIniList<T>::LoadFromLines;
    using TRTTIPersistentIniList<T>::SaveToStrings;

    // Appends (the list is not cleared) the items of the section text in Src:
    // the sections "0", "1", ... in that order, up to the first number that
    // has no section, however many there are.
    void LoadFromStrings(const QStringList& Src, const QString& LeftBracket, const QString& RightBracket)
    {
        LoadSections(
            Src.size(), [&Src](qsizetype i) { return QStringView(Src[i]); }, LeftBracket, RightBracket);
    }

    // The same over lines held elsewhere (views into a file's text), so that
    // a section file is read without a text per line.
    void LoadFromLines(const QStringView* Lines, qsizetype Count, QStringView LeftBracket, QStringView RightBracket)
    {
        LoadSections(
            Count, [Lines](qsizetype i) { return Lines[i]; }, LeftBracket, RightBracket);
    }

    // The same over sections already read (other sections, such as a
    // document's own settings, are left to the caller).
    void LoadFromSections(TSectionFileManager& Sections)
    {
        // Each number needs a section of its own, so the count bounds the loop.
        for (int i = 0; i < Sections.SectionCount(); ++i) {
            const QStringList* lines = Sections.GetSection(QString::number(i));
            if (!lines)
                break;
            T* item = this->AddNew();
            item->DeserializeFromStrings(item, *lines);
        }
    }

    // Appends to Dest (not cleared) one section per item, named by its index.
    void SaveToStrings(QStringList& Dest, const QString& LeftBracket, const QString& RightBracket)
    {
        TSectionFileManager sections;
        sections.SetBrackets(LeftBracket, RightBracket);
        SaveToSections(sections);
        sections.SaveToStrings(Dest);
    }

    // Adds one section per item, named by its index, to Sections.
    void SaveToSections(TSectionFileManager& Sections)
    {
        QStringList lines;
        for (int i = 0; i < this->Count(); ++i) {
            T* item = this->Items(i);
            lines.clear();
            item->SerializeToStrings(item, lines);
            Sections.AddSection(QString::number(i), lines);
        }
    }

private:
    template <class LineAt>
    void LoadSections(qsizetype Count, LineAt Line, QStringView LeftBracket, QStringView RightBracket)
    {
        ReadNumberedSections(Count, Line, LeftBracket, RightBracket,
                             [this](const QStringView* Lines, qsizetype LineCount) {
                                 // The virtual AddNew, so that a list's own way of making items is used.
                                 T* item = this->AddNew();
                                 item->DeserializeFromLines(item, Lines, LineCount);
                             });
    }
};

// The list that a settings-list box edits.
template <class T>
class TListBoxRTTIList : public TRTTISectionPersistentList<T>
{
    static_assert(std::is_base_of_v<TListBoxRTTIItem, T>, "items of a list box derive from TListBoxRTTIItem");
};
