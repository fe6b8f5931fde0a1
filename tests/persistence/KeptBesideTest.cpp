// Copies kept beside a file, by the writer (bytes that must not replace a
// file another program changed) and for a file that could not be read: they
// land under a name the file system takes, however long the file's name, and
// the name tells what it is a copy of.
#include "persistence/FileState.h"
#include "persistence/RenameNoReplace.h"
#include "persistence/TextFile.h"
#include "persistence/UnreadableFile.h"
#include "persistence/WriteFailure.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <dirent.h>

using namespace Qt::StringLiterals;

namespace {

// Count characters of Japanese text (three bytes each in UTF-8), as the name
// of a picture, and so of its element file, may be.
QString JapaneseName(int Count)
{
    const QString text = u"夏祭りの夜に歌う少女の立ち絵と表情差分"_s;
    QString name;
    for (int i = 0; i < Count; ++i)
        name += text[i % text.size()];
    return name;
}

QString Repeated(const QString& Part, int Count)
{
    QString text;
    for (int i = 0; i < Count; ++i)
        text += Part;
    return text;
}

qsizetype Bytes(const QString& Name)
{
    return QFile::encodeName(Name).size();
}

// This program saves Bytes over File, but the check finds another program's
// change there: the bytes go beside it. Answers where.
QString SaveRefused(const QByteArray& Bytes, const QString& File, const QString& Previous = QString(),
                    const QByteArray& PreviousState = QByteArray())
{
    TReplaceCheck check(File, [](const QByteArray&) { return false; }, Previous, PreviousState);
    SaveBytesToFile(Bytes, File, &check);
    return check.KeptAs();
}

// The names in Folder as the system holds them (bytes), each checked to be
// whole UTF-8: no character cut in two.
QStringList RawEntries(const QString& Folder)
{
    QStringList names;
    DIR* dir = ::opendir(QFile::encodeName(Folder).constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        if (raw == "." || raw == "..")
            continue;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString name = utf8.decode(raw);
        EXPECT_FALSE(utf8.hasError()) << "a name that is no whole UTF-8: " << raw.toHex().constData();
        names << name;
    }
    ::closedir(dir);
    names.sort();
    return names;
}

// Kept names beside Name: a start of its stem (whole characters), its ending,
// the kind and the stamp, and a number from the second on.
void ExpectKeptName(const QString& Kept, const QString& Name, const QString& Kind)
{
    const QString keptName = QFileInfo(Kept).fileName();
    EXPECT_LE(Bytes(keptName), FileNameMaxOf(QFileInfo(Kept).absolutePath())) << qPrintable(keptName);
    const qsizetype dot = Name.lastIndexOf(u'.');
    const QString stem = Name.first(dot), ending = Name.sliced(dot);
    const QRegularExpression form(u"^(.+)"_s + QRegularExpression::escape(ending + u'.' + Kind) +
                                  u"-\\d{8}-\\d{6}(-\\d+)?$"_s);
    const QRegularExpressionMatch match = form.match(keptName);
    ASSERT_TRUE(match.hasMatch()) << qPrintable(keptName);
    EXPECT_TRUE(stem.startsWith(match.captured(1))) << qPrintable(keptName);
}

class KeptBesideTest : public TempHomeTest
{
protected:
    void TearDown() override
    {
        TakeFileProblems();
        ForgetRefusedFilesForTests();
        TempHomeTest::TearDown();
    }
};

} // namespace

// A name that fits is left as it is; a longer one loses whole characters
// from the end of its stem, never a part of one, and keeps its ending.
TEST(FittedFileName, ShortensTheStemByWholeCharactersAndKeepsTheEnding)
{
    const struct {
        const char* why;
        QString name;
        qsizetype extra, max;
        QString fitted;
    } cases[] = {
        {"fits", u"LipSync.Ini"_s, 26, 255, u"LipSync.Ini"_s},
        {"fits exactly", Repeated(u"a"_s, 225) + u".Ini"_s, 26, 255, Repeated(u"a"_s, 225) + u".Ini"_s},
        {"an element file of 77 Japanese characters", JapaneseName(77) + u".Ini"_s, 26, 255,
         JapaneseName(75) + u".Ini"_s},
        {"a character of four bytes at the cut", u"ab😀😀.Ini"_s, 0, 11, u"ab😀.Ini"_s},
        {"a character of three bytes at the cut", u"ab夏祭.Ini"_s, 0, 10, u"ab夏.Ini"_s},
        {"no ending", u"noending"_s, 2, 6, u"noen"_s},
        {"an ending that leaves no stem", u"ab.cdefgh"_s, 0, 5, u"ab.cd"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FittedFileName(c.name, c.extra, c.max), c.fitted);
        EXPECT_LE(Bytes(c.fitted) + c.extra, c.max);
    }
}

// Files named as long as the system allows, or nearly (an element file is
// named after its picture: 77 Japanese characters and ".Ini" are 235 bytes,
// and ".not-saved-<date-time>" adds 26): the file is saved, a change that
// must not replace it lands beside it under a name that fits and says what
// it is, a later change replaces that copy, a third one lands apart, and a
// file that could not be read is moved aside the same way. Nothing else is
// left in the folder.
TEST_F(KeptBesideTest, CopiesOfLongNamesLandUnderNamesThatFit)
{
    const struct {
        const char* why;
        QString name;
    } cases[] = {
        {"77 Japanese characters", JapaneseName(77) + u".Ini"_s},
        {"79 Japanese characters", JapaneseName(79) + u".Ini"_s},
        {"83 Japanese characters: its save's temporary name is too long as well", JapaneseName(83) + u".Ini"_s},
        {"255 bytes", Repeated(u"a"_s, 251) + u".Ini"_s},
        {"characters of four bytes", Repeated(u"😀"_s, 62) + u".Ini"_s},
    };
    const QString folder = HomePath(u"kept"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString file = folder + u'/' + c.name;
        ASSERT_LE(Bytes(c.name), 255);
        ASSERT_NO_THROW(SaveBytesToFile("theirs", file));
        ASSERT_EQ(ReadFile(file), QByteArray("theirs"));

        const QString first = SaveRefused("mine 1", file);
        const QString second = SaveRefused("mine 2", file);
        const QString third = SaveRefused("mine 3", file, second, FileStateOfBytes("mine 2"));
        const QString fourth = SaveRefused("mine 4", file, second, FileStateOfBytes("mine 2"));
        EXPECT_EQ(ReadFile(file), QByteArray("theirs"));
        EXPECT_EQ(ReadFile(first), QByteArray("mine 1"));
        EXPECT_EQ(third, second) << "a copy still as it was written is written again";
        EXPECT_EQ(ReadFile(third), QByteArray("mine 3"));
        EXPECT_NE(fourth, third) << "a copy changed since is kept";
        EXPECT_EQ(ReadFile(fourth), QByteArray("mine 4"));
        for (const QString& kept : {first, third, fourth})
            ExpectKeptName(kept, c.name, u"not-saved"_s);
        EXPECT_EQ(RawEntries(folder).size(), 4) << qPrintable(RawEntries(folder).join(u'|'));

        const QString unreadable = KeepUnreadableFile(file, u"読めません。"_s);
        ASSERT_FALSE(unreadable.isEmpty());
        ExpectKeptName(unreadable, c.name, u"unreadable"_s);
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_EQ(ReadFile(unreadable), QByteArray("theirs"));
        EXPECT_EQ(TakeFileProblems(), QStringList{u"読めません。\n元のファイルは「"_s + QFileInfo(unreadable).fileName()
                                                  + u"」として残しました。"_s});
        EXPECT_EQ(RawEntries(folder).size(), 4);
    }
}

// A copy's name in a second where the first names are taken (by anything:
// a folder, a link) goes on to the next number, shortened again so that
// the number fits too.
TEST_F(KeptBesideTest, TakenNamesGoOnToTheNextNumberWithinTheLimit)
{
    const QString name = Repeated(u"名"_s, 80) + u".Ini"_s;
    const QString folder = HomePath(u"numbered"_s);
    QDir().mkpath(folder);
    const QString file = folder + u'/' + name;
    SaveBytesToFile("theirs", file);
    const QString first = SaveRefused("one", file);
    const QString firstName = QFileInfo(first).fileName();
    const QString stamp = firstName.right(15);
    const qsizetype max = FileNameMaxOf(folder);
    const auto numbered = [&](const QString& Stamp, int Number) {
        QString suffix = u".not-saved-"_s + Stamp;
        if (Number > 1)
            suffix += u'-' + QString::number(Number);
        return folder + u'/' + FittedFileName(name, Bytes(suffix), max) + suffix;
    };
    ASSERT_EQ(first, numbered(stamp, 1));
    ASSERT_TRUE(QDir().mkdir(numbered(stamp, 2)));
    ASSERT_TRUE(QFile::link(file, numbered(stamp, 3)));
    const QString second = SaveRefused("two", file);
    // In the same second the fourth number; in a later one its first name.
    if (second.endsWith(stamp + u"-4"_s))
        EXPECT_EQ(second, numbered(stamp, 4));
    else
        EXPECT_EQ(second, numbered(QFileInfo(second).fileName().right(15), 1));
    EXPECT_EQ(ReadFile(second), QByteArray("two"));
    EXPECT_EQ(ReadFile(first), QByteArray("one"));
    EXPECT_TRUE(QFileInfo(numbered(stamp, 2)).isDir());
    EXPECT_TRUE(QFileInfo(numbered(stamp, 3)).isSymLink());
    ExpectKeptName(second, name, u"not-saved"_s);
    RawEntries(folder);
}

namespace {

EFWriteError ErrorOf(const std::function<void()>& Save)
{
    try {
        Save();
    } catch (const EFWriteError& e) {
        return e;
    }
    return EFWriteError("no error", QString(), QString());
}

} // namespace

// A copy that cannot be made (the system refuses it once the bytes are
// written) fails the save, naming the file the user knows, not a copy that
// is not there, with the reason in the user's words; nothing is left behind.
TEST_F(KeptBesideTest, ACopyThatCannotBeMadeFailsTheSaveNamingTheFile)
{
    const QString folder = HomePath(u"refused"_s);
    QDir().mkpath(folder);
    const QString file = folder + u"/Scene.ini"_s;
    SaveBytesToFile("theirs", file);
    const EFWriteError e = ErrorOf([&] {
        TReplaceCheck check(file, [&](const QByteArray&) {
            // Refused from now on, as a disk that went read-only.
            SetWriteFailureForTests(EACCES, folder);
            return false;
        });
        SaveBytesToFile("mine", file, &check);
    });
    SetWriteFailureForTests(0, QString());
    EXPECT_EQ(e.FileName(), file);
    EXPECT_EQ(e.UserReason(), u"書き込む権限がありません"_s);
    EXPECT_EQ(ReadFile(file), QByteArray("theirs"));
    EXPECT_EQ(RawEntries(folder), QStringList{u"Scene.ini"_s});
}
