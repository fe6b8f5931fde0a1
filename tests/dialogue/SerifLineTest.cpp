// Dialogue lines: splitting a text into speaker and words, rewrapping the
// words, and deleting a line's files.
#include "dialogue/SerifSceneMsgList.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Each case starts from a speaker already set in FChara, so the cases without a mark can show that
// SetText keeps it. A full-width ＞ is the only split point, and only its first occurrence splits.
TEST(SerifLine, TextSplitsAtTheFirstSpeakerMark)
{
    struct Case
    {
        const char* name;
        QString text;
        QString charaBefore;
        QString chara;
        QString voice;
    };
    // Worked case: "春野＞a＞b\r\n\r\n" gives speaker 春野 and words "a＞b\r\n". The text splits at the
    // first mark only, and only one trailing CR LF is dropped. A trailing lone CR or LF stays, and
    // a text of just CR LF leaves empty words.
    const Case cases[] = {
        {"speaker, words and a final CR LF", u"春野＞こんにちは、世界\r\n"_s, u"old"_s, u"春野"_s, u"こんにちは、世界"_s},
        {"a second mark stays in the words", u"春野＞a＞b\r\n\r\n"_s, QString(), u"春野"_s, u"a＞b\r\n"_s},
        {"a leading mark gives no speaker", u"＞words"_s, u"old"_s, QString(), u"words"_s},
        {"no mark keeps the speaker", u"just words\r\n"_s, u"old"_s, u"old"_s, u"just words"_s},
        {"a final lone LF stays", u"春野＞line\n"_s, QString(), u"春野"_s, u"line\n"_s},
        {"a final lone CR stays", u"line\r"_s, QString(), QString(), u"line\r"_s},
        {"a lone CR LF is dropped whole", u"\r\n"_s, u"old"_s, u"old"_s, QString()},
        {"the half-width sign is no mark", u"a>b"_s, u"old"_s, u"old"_s, u"a>b"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new item per case, so the only state carried in is charaBefore.
        TSerifSceneMsgItem line;
        line.FChara = c.charaBefore;
        line.SetText(c.text);
        // Text() must return the text exactly as given, even where the split dropped a trailing CR
        // LF from FVoice.
        EXPECT_EQ(line.Text(), c.text);
        EXPECT_EQ(line.FChara, c.chara);
        EXPECT_EQ(line.FVoice, c.voice);
    }
    // A default item gives an empty text.
    EXPECT_EQ(TSerifSceneMsgItem().Text(), QString());
}

TEST(SerifLine, SetLinePositionRewrapsTheWords)
{
    struct Case
    {
        const char* name;
        QString voice;
        int lineIndex;
        QString expected;
    };
    // Worked case: "あい\r\nうえ\r\nおかきく" at 3 first loses both CR LFs, giving "あいうえおかきく", then gets
    // one break after the third character. Index 0 or below only removes breaks. An index at or
    // past the length adds none. A lone CR counts as a character, so "ab\rcdef" at 4 breaks after
    // "ab\rc".
    const Case cases[] = {
        {"break after the fifth of eight", u"あいうえおかきく"_s, 5, u"あいうえお\r\nかきく"_s},
        {"break at the end is dropped", u"あいうえおかきく"_s, 8, u"あいうえおかきく"_s},
        {"longer than the text", u"あいうえおかきく"_s, 20, u"あいうえおかきく"_s},
        {"old breaks go first", u"あい\r\nうえ\r\nおかきく"_s, 3, u"あいう\r\nえおかきく"_s},
        {"0 removes every CR LF", u"あい\r\nうえ\r\n"_s, 0, u"あいうえ"_s},
        {"negative as 0", u"ab\r\ncd"_s, -1, u"abcd"_s},
        {"a CR without LF stays and counts", u"ab\rcdef"_s, 4, u"ab\rc\r\ndef"_s},
        {"a lone LF stays", u"ab\ncd"_s, 0, u"ab\ncd"_s},
        {"one pass: a pair formed by a removal stays", u"a\r\r\n\nb"_s, 0, u"a\r\nb"_s},
        {"empty stays empty", QString(), 3, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new item per case, with only FVoice set.
        TSerifSceneMsgItem line;
        line.FVoice = c.voice;
        line.SetLinePosition(c.lineIndex);
        EXPECT_EQ(line.FVoice, c.expected);
    }

    // The list rewraps every line.
    TSerifSceneMsgList list;
    // The second line checks that an old break is removed first: "gh\r\nij" becomes "ghij", then a
    // break after 2 gives the same text back.
    list.AddNew()->FVoice = u"abcdef"_s;
    list.AddNew()->FVoice = u"gh\r\nij"_s;
    list.SetLinePosition(2);
    EXPECT_EQ(list.GetMsgs(0)->FVoice, u"ab\r\ncdef"_s);
    EXPECT_EQ(list.GetMsgs(1)->FVoice, u"gh\r\nij"_s);
    // An index past the last line throws rather than returning null.
    EXPECT_THROW(list.GetMsgs(2), EArgumentOutOfRangeException);
}

// TempHomeTest supplies the temporary home folder and the HomePath and WriteFile helpers used
// below.
class SerifLineFiles : public TempHomeTest
{
};

TEST_F(SerifLineFiles, DeleteItemFileDeletesOnlyBareNamesInTheProjectFolder)
{
    struct Case
    {
        const char* name;
        QString stored;   // FileNameWave as a hand-edited scene file may hold it
        QString victim;   // the file that name would reach, below home
        bool deleted;
    };
    // The project folder ends in a slash, so a bare name only has to be appended to it.
    const QString project = HomePath(u"proj/"_s);
    // Only a bare name is deleted. A parent step, an absolute path, a sub-folder, a backslash or
    // an empty name must leave the file that name would reach untouched.
    const Case cases[] = {
        {"a bare name", u"a.wav"_s, u"proj/a.wav"_s, true},
        {"a parent step", u"../x.wav"_s, u"x.wav"_s, false},
        {"an absolute name", HomePath(u"abs.wav"_s), u"abs.wav"_s, false},
        {"a sub-folder", u"a/b.wav"_s, u"proj/a/b.wav"_s, false},
        {"a backslash", u"a\\b.wav"_s, u"proj/a\\b.wav"_s, false},
        {"an empty name", QString(), u"proj/keep.wav"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are written again on each pass, because the previous pass deleted the text
        // file.
        const QString victim = WriteFile(c.victim, "RIFF");
        const QString text = WriteFile(u"proj/line.txt"_s, "words");
        TSerifSceneMsgItem line;
        line.FFileNameWave = c.stored;
        line.FFileNameText = u"line.txt"_s;
        line.DeleteItemFile(project);
        EXPECT_EQ(QFileInfo::exists(victim), !c.deleted);
        // The bare text name is deleted in every case, whatever the wave name holds.
        EXPECT_FALSE(QFileInfo::exists(text));
        EXPECT_TRUE(QFileInfo(project).isDir()) << "the folder itself stays";
    }

    // A missing file is no error; an empty project folder deletes nothing,
    // not even a bare name beside the working folder.
    TSerifSceneMsgItem line;
    // A wave file that does not exist: the call must return without throwing.
    line.FFileNameWave = u"gone.wav"_s;
    line.DeleteItemFile(project);
    const QString keep = WriteFile(u"here.wav"_s, "RIFF");
    // With the working folder at home, a bare name resolved against the working folder would reach
    // here.wav. The empty project folder must not fall back to it.
    ASSERT_TRUE(QDir::setCurrent(Home()));
    line.FFileNameWave = u"here.wav"_s;
    line.DeleteItemFile(QString());
    EXPECT_TRUE(QFileInfo::exists(keep));
}
