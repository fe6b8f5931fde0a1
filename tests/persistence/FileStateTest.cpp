// What this program notes of its own writes, for the compare of a file
// written whole: the writes of a file a document read or compared are
// noted whatever save makes them (two windows of this program on one file
// are no other program); the saves of any other file take no state of
// their bytes, since nothing compares them.
#include "persistence/FileState.h"
#include "persistence/TextFile.h"
#include "support/TempHome.h"

using namespace Qt::StringLiterals;

namespace {

class FileStateTest : public TempHomeTest
{
};

} // namespace

TEST_F(FileStateTest, WritesAreNotedOnlyForFilesSomethingCompares)
{
    const struct {
        const char* why;
        std::function<void(const QString&)> seen;
        bool noted;
    } cases[] = {
        {"never read nor compared", [](const QString&) {}, false},
        {"read by a document written whole", [](const QString& File) { const TFileReadWatch watch(File); }, true},
        {"saved under a check once",
         [](const QString& File) {
             TReplaceCheck check(File, [](const QByteArray&) { return true; });
             SaveBytesToFile("checked", File, &check);
         },
         true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString file = HomePath(u"file%1.ini"_s.arg(++n));
        c.seen(file);
        // Another window's save of the file, without a check of its own.
        SaveBytesToFile("plain", file);
        EXPECT_EQ(FileWritesNoted(file), c.noted);
        EXPECT_EQ(LastWrittenFileState(file), c.noted ? FileStateOfBytes("plain") : QByteArray());
        if (!c.noted)
            continue;
        // So a document that compares the file takes that write for this
        // program's own.
        TReplaceCheck check(file, [&](const QByteArray& Now) { return Now == LastWrittenFileState(file); });
        SaveBytesToFile("mine", file, &check);
        EXPECT_TRUE(check.KeptAs().isEmpty());
        EXPECT_EQ(ReadFile(file), QByteArray("mine"));
    }
}

// The state tells bytes apart (a byte changed, one more, none) and is the
// same for the same bytes.
TEST(FileStateOfBytes, TellsBytesApart)
{
    const QByteArray a(100000, 'a');
    QByteArray b = a;
    b[54321] = 'b';
    EXPECT_EQ(FileStateOfBytes(a), FileStateOfBytes(QByteArray(100000, 'a')));
    for (const QByteArray& other : {b, a + 'a', a.left(99999), QByteArray()})
        EXPECT_NE(FileStateOfBytes(other), FileStateOfBytes(a));
    EXPECT_NE(FileStateOfBytes(QByteArray()), QByteArray(NoFileState));
}
