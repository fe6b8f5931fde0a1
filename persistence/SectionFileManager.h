#pragma once
// Section text: named blocks of lines, each introduced by a header line made
// of a left bracket, the name and a right bracket:
//
//     [Name]
//     line
//     line
//
// Nested documents give each level its own bracket pair ("[" "]", "{" "}",
// "<" ">", "(" ")"), so that the headers of an inner level are plain lines of
// the outer one. Section files are written as UTF-8 with a byte-order mark
// and CR LF after every line.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

class TReplaceCheck;

// One section: its name as read or given (letter case kept) and its lines.
class TSectionItem
{
public:
    explicit TSectionItem(const QString& AName) : FName(AName) {}

    const QString& Name() const { return FName; }
    QStringList& Strings() { return FStrings; }
    const QStringList& Strings() const { return FStrings; }

private:
    QString FName;
    QStringList FStrings;
};

class TSectionFileManager
{
public:
    TSectionFileManager() = default;
    TSectionFileManager(const TSectionFileManager&) = delete;
    TSectionFileManager& operator=(const TSectionFileManager&) = delete;

    // Frees all sections and empties the list GetSection hands out.
    void Clear();

    const QString& LeftBracket() const { return FLeftBracket; }
    const QString& RightBracket() const { return FRightBracket; }
    // Used by the next load or save; sections already read stay as they are.
    void SetBrackets(const QString& ALeft, const QString& ARight);

    // Replaces the lines of the first section of that name (A to Z compared
    // without regard to case; its name stays as it was), or appends a new
    // section when there is none. Values is copied.
    void AddSection(const QString& SectionName, const QStringList& Values);

    // A copy of the lines of the first section of that name (A to Z compared
    // without regard to case), or nullptr when there is none. The list is the
    // manager's own and is overwritten by the next GetSection, Clear or load:
    // callers neither keep nor free it.
    QStringList* GetSection(const QString& SectionName);

    // Replaces all sections by those of the lines: a trimmed line that begins
    // with the left bracket and ends with the right one starts a section;
    // every other trimmed line (blank ones too) belongs to the current
    // section; lines before the first header are dropped.
    void LoadFromStrings(const QStringList& SL);
    // Appends the headers and lines of all sections to SL (SL is not cleared).
    void SaveToStrings(QStringList& SL) const;

    // Clears, then reads the file as UTF-8 (its byte-order mark skipped, and
    // marks repeated after it) and parses it like LoadFromStrings. A missing
    // file is no error: the answer is true and the manager stays empty. A
    // marked file reads damaged bytes as U+FFFD. A file that cannot be read,
    // or has no mark and is not valid UTF-8 (no code page or UTF-16
    // fall-back), answers false and leaves the manager empty, so a caller
    // that ignores the answer sees no sections; such a file is moved aside
    // first (KeepUnreadableFile), so that the caller's next save cannot
    // write over it.
    bool LoadFromFile(const QString& FileName);
    // The same for a file of numbered item sections ("[0]", "[1]", ...):
    // text that is no item list read whole (ItemListTextFault: another
    // program's, a sync tool's, a header no reader reads as one) is kept
    // aside and told as well, and answers false with the manager empty, so
    // that no save takes it for a list of fewer items. The item headers
    // (IsItemHeader) name the sections "0", "1", ... in the order the file
    // gives them, whatever numbers they hold ("[1]" first, "[ 1 ]", "[01]",
    // one left out or written twice), as the item list reader reads them.
    bool LoadListFromFile(const QString& FileName);
    // Writes the text of SaveToStrings as UTF-8 with a byte-order mark, CR LF
    // after every line, replacing the file (compared through Check when
    // given, see SaveBytesToFile); raises EFCreateError when it cannot be
    // written.
    void SaveToFile(const QString& FileName, TReplaceCheck* Check = nullptr) const;

    // Whether a line, already trimmed, is a section header: not empty,
    // beginning with Left and ending with Right. Name is what lies between
    // (empty when the brackets overlap in a short line).
    static bool IsHeader(QStringView TrimmedLine, QStringView Left, QStringView Right, QStringView& Name);
    // The number a section name stands for when it is written as
    // QString::number writes a non-negative int ("0", "12"; not "012", "+1"
    // or " 1"); -1 otherwise.
    static int SectionNumber(QStringView Name);

    // One section of a text held elsewhere: its name and the lines after its
    // header, [First, End).
    struct TSectionLines
    {
        QStringView Name;
        qsizetype First;
        qsizetype End;
    };
    // The sections of the lines as LoadFromStrings finds them, in order, as
    // views (nothing is copied), so that a long document is read in place.
    static std::vector<TSectionLines> SectionLines(const QStringView* Lines, qsizetype Count, QStringView Left,
                                                   QStringView Right);
    // The first of Sections named Name (compared as GetSection compares);
    // nullptr when there is none.
    static const TSectionLines* FirstSection(const std::vector<TSectionLines>& Sections, QStringView Name);

    // The sections in order (several may share a name).
    int SectionCount() const { return static_cast<int>(FSections.size()); }
    const TSectionItem& Sections(int Index) const { return *FSections.at(static_cast<size_t>(Index)); }

private:
    bool Load(const QString& FileName, bool ItemList);
    TSectionItem* FindSection(const QString& SectionName) const;
    TSectionItem* AppendSection(const QString& SectionName);

    std::vector<std::unique_ptr<TSectionItem>> FSections;
    // Index of the first section of each name, keyed by the name with A to Z
    // in small letters, so that long documents (one section per list item)
    // are looked up in constant time.
    QHash<QString, int> FIndex;
    QStringList FTempList;
    QString FLeftBracket = QStringLiteral("[");
    QString FRightBracket = QStringLiteral("]");
};
