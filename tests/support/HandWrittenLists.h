#pragma once
// List files as another writer leaves them: made from the bytes this
// program writes for a list (UTF-8 with a byte-order mark, CR LF, each
// entry a "[i]" header and its "key=value" lines, nested sections allowed),
// each form differing from them the way a hand, a newer version or another
// program does. A save with nothing changed must leave each as it is.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

struct THandWrittenForm
{
    const char* Name;
    // The form of Canonical; DroppedKey names a key the first entry goes
    // without (its default then).
    std::function<QByteArray(const QByteArray& Canonical, const QString& DroppedKey)> Make;
};

namespace hand_written {

inline bool IsHeader(const QString& Line)
{
    return Line.startsWith(u'[') || Line.startsWith(u'{') || Line.startsWith(u'<');
}
inline bool IsEntryHeader(const QString& Line)
{
    return Line.startsWith(u'[');
}
inline bool IsKey(const QString& Line)
{
    return !IsHeader(Line) && Line.contains(u'=');
}

// The lines of Canonical, without its byte-order mark and line ends.
inline QStringList Lines(const QByteArray& Canonical)
{
    QByteArray bytes = Canonical;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

inline QByteArray Join(const QStringList& Lines, bool Bom, const char* End)
{
    QByteArray out = Bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (const QString& line : Lines)
        out += line.toUtf8() + End;
    return out;
}

// Each section's first two keys the other way round.
inline QStringList Swapped(QStringList Lines)
{
    for (int i = 0; i + 2 < Lines.size(); ++i)
        if (IsHeader(Lines[i]) && IsKey(Lines[i + 1]) && IsKey(Lines[i + 2]))
            Lines.swapItemsAt(i + 1, i + 2);
    return Lines;
}

// A blank line before every entry but the first.
inline QStringList Spaced(QStringList Lines)
{
    for (int i = Lines.size() - 1; i > 0; --i)
        if (IsEntryHeader(Lines[i]))
            Lines.insert(i, QString());
    return Lines;
}

// "Colour=red" after the first key of every entry.
inline QStringList Coloured(QStringList Lines)
{
    bool inEntry = false;
    for (int i = 0; i < Lines.size(); ++i) {
        if (IsEntryHeader(Lines[i]))
            inEntry = true;
        else if (inEntry && IsKey(Lines[i])) {
            Lines.insert(++i, QStringLiteral("Colour=red"));
            inEntry = false;
        }
    }
    return Lines;
}

// Every entry header "[i]" written as Form writes the number i ("[ %1 ]").
inline QStringList Headed(QStringList Lines, const char* Form)
{
    for (QString& line : Lines) {
        const bool header = line.size() > 2 && line.startsWith(u'[') && line.endsWith(u']')
                            && std::all_of(line.cbegin() + 1, line.cend() - 1, [](QChar c) { return c.isDigit(); });
        if (header)
            line = u'[' + QString::fromLatin1(Form).arg(line.mid(1, line.size() - 2)) + u']';
    }
    return Lines;
}

inline QStringList Dropped(QStringList Lines, const QString& Key)
{
    for (int i = 0; i < Lines.size(); ++i)
        if (Lines[i].startsWith(Key + u'=')) {
            Lines.removeAt(i);
            break;
        }
    return Lines;
}

} // namespace hand_written

inline std::vector<THandWrittenForm> HandWrittenForms()
{
    using namespace hand_written;
    using TLines = QStringList;
    return {
        {"LF line ends", [](const QByteArray& c, const QString&) { return Join(Lines(c), true, "\n"); }},
        {"no byte-order mark", [](const QByteArray& c, const QString&) { return Join(Lines(c), false, "\r\n"); }},
        {"keys in another order",
         [](const QByteArray& c, const QString&) { return Join(Swapped(Lines(c)), true, "\r\n"); }},
        {"a blank line between entries",
         [](const QByteArray& c, const QString&) { return Join(Spaced(Lines(c)), true, "\r\n"); }},
        {"a key this program does not know",
         [](const QByteArray& c, const QString&) { return Join(Coloured(Lines(c)), true, "\r\n"); }},
        {"an entry without one of its keys",
         [](const QByteArray& c, const QString& Key) { return Join(Dropped(Lines(c), Key), true, "\r\n"); }},
        {"the byte-order mark written twice",
         [](const QByteArray& c, const QString&) { return "\xEF\xBB\xBF" + Join(Lines(c), true, "\r\n"); }},
        {"blanks round the header numbers",
         [](const QByteArray& c, const QString&) { return Join(Headed(Lines(c), " %1 "), true, "\r\n"); }},
        {"a blank after the header numbers",
         [](const QByteArray& c, const QString&) { return Join(Headed(Lines(c), "%1 "), true, "\r\n"); }},
        {"tabs round the header numbers",
         [](const QByteArray& c, const QString&) { return Join(Headed(Lines(c), "\t%1\t"), true, "\r\n"); }},
        {"header numbers with leading zeros",
         [](const QByteArray& c, const QString&) { return Join(Headed(Lines(c), "0%1"), true, "\r\n"); }},
        {"all of them at once",
         [](const QByteArray& c, const QString& Key) {
             const TLines lines = Headed(Dropped(Coloured(Spaced(Swapped(Lines(c)))), Key), "\t %1 ");
             return Join(lines, false, "\n");
         }},
    };
}

// The file's inode: a file replaced by the writer's rename has another.
inline quint64 InodeOf(const QString& File)
{
    struct stat st {};
    if (::stat(File.toLocal8Bit().constData(), &st) != 0)
        return 0;
    return quint64(st.st_ino);
}

// One kind of merged list, as the tests of its folder load and save it.
struct TMergedListKind
{
    const char* Name;
    // A key the first entry may go without.
    QString DroppedKey;
    // Writes a list of a few entries to File by this program's own save.
    std::function<void(const QString& File)> WriteOwn;
    // Loads File and saves it with nothing changed; answers the entries read.
    std::function<int(const QString& File)> LoadAndSave;
    // Loads File, adds an entry and saves.
    std::function<void(const QString& File)> LoadAddAndSave;
    // The entries a fresh list reads from File.
    std::function<int(const QString& File)> Count;
};

inline void PrintTo(const TMergedListKind& Kind, std::ostream* Os)
{
    *Os << Kind.Name;
}

inline QByteArray FileBytes(const QString& File)
{
    QFile f(File);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A kind of merged list TList: a list of three entries made by Fill(item,
// i) for i 0 to 2, a fourth by Fill(item, 3).
template <class TList, class TFill>
TMergedListKind MergedListKind(const char* Name, const QString& DroppedKey, TFill Fill)
{
    const auto load = [](TList& List, const QString& File) {
        // A list with a file name of its own (the costumes) leaves the
        // generic one unused.
        if constexpr (requires { List.SetFileName(File); })
            List.SetFileName(File);
        else
            List.SetFilename(File);
        List.LoadFromFile();
    };
    return {Name, DroppedKey,
            [load, Fill](const QString& File) {
                TList list;
                load(list, File);
                for (int i = 0; i < 3; ++i)
                    Fill(*list.AddNew(), i);
                list.SaveToFile();
            },
            [load](const QString& File) {
                TList list;
                load(list, File);
                list.SaveToFile();
                return int(list.Count());
            },
            [load, Fill](const QString& File) {
                TList list;
                load(list, File);
                Fill(*list.AddNew(), 3);
                list.SaveToFile();
            },
            [load](const QString& File) {
                TList list;
                load(list, File);
                return int(list.Count());
            }};
}

// The test's name of Kind: its name with "_" for blanks.
inline std::string MergedListKindName(const ::testing::TestParamInfo<TMergedListKind>& Info)
{
    std::string name = Info.param.Name;
    for (char& c : name)
        if (c == ' ')
            c = '_';
    return name;
}

// Each hand-written form of Kind's file, loaded and saved with nothing
// changed, is left as it is (not written at all: the same file, the same
// bytes); loaded, given an entry and saved, it is written with the entry.
inline void ExpectHandWrittenFormsKept(const TMergedListKind& Kind, const QString& File)
{
    Kind.WriteOwn(File);
    const QByteArray own = FileBytes(File);
    const int entries = Kind.Count(File);
    ASSERT_GE(entries, 2);
    for (const THandWrittenForm& form : HandWrittenForms()) {
        SCOPED_TRACE(form.Name);
        const QByteArray bytes = form.Make(own, Kind.DroppedKey);
        ASSERT_NE(bytes, own);
        {
            QFile f(File);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(bytes), bytes.size());
        }
        const quint64 inode = InodeOf(File);
        EXPECT_EQ(Kind.LoadAndSave(File), entries);
        EXPECT_EQ(FileBytes(File), bytes);
        EXPECT_EQ(InodeOf(File), inode);

        Kind.LoadAddAndSave(File);
        EXPECT_EQ(Kind.Count(File), entries + 1);
        EXPECT_NE(InodeOf(File), inode);
    }
}

} // namespace test_support
