// The voice-file analyzer over a source folder and a project folder in a
// temporary home: pairing, the words of the texts in every encoding, the
// copies and their names, new cast entries, and the failures.
#include "dialogue/SerifAnalyzer.h"
#include "dialogue/SoxWav.h"
#include "persistence/AppFolder.h"
#include "support/TempHome.h"
#include "support/WavBuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One second of 8-bit mono sound at 8000 samples per second.
QByteArray OneSecond()
{
    return wav::File({wav::Fmt(1, 1, 8000, 8), wav::Data(8000)});
}

class SerifAnalyzerTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        FAnalyzer.Now = [] { return QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7, 45)); };
    }

public:
    // A file in the source folder; answers its full path.
    QString Source(const QString& Name, const QByteArray& Bytes) { return WriteFile(u"out/"_s + Name, Bytes); }
    // A text and voice pair of the same base name, text first.
    QStringList Pair(const QString& Base, const QString& Text)
    {
        return {Source(Base + u".txt"_s, Text.toUtf8()), Source(Base + u".wav"_s, OneSecond())};
    }
    QString Project() const { return HomePath(u"proj/"_s); }
    bool Run(QStringList& Files)
    {
        FErrLine = int(Files.size());
        const bool made = FAnalyzer.Execute(&FMsgs, &FCharas, Project(), Files, &FConfig, FErrLine);
        // As the window does once the scene that lists the lines is saved.
        FAnalyzer.Commit();
        return made;
    }
    QStringList Voices() const
    {
        QStringList v;
        for (const TSerifSceneMsgItem* l : FMsgs)
            v << l->FVoice;
        return v;
    }
    QStringList Left(const QString& Folder) const { return QDir(HomePath(Folder)).entryList(QDir::Files, QDir::Name); }

    TSerifAnalyzer FAnalyzer;
    TSerifSceneMsgList FMsgs;
    TSerifCharaList FCharas;
    TSerifConfigItem FConfig;
    int FErrLine = 0;
};

} // namespace

TEST_F(SerifAnalyzerTest, PairsTextAndVoiceFilesByBaseName)
{
    struct Case
    {
        const char* name;
        QStringList files;     // created in out/, in this change order
        QStringList voices;    // words of the lines made, in order
        QStringList leftOver;  // names handed back
        QStringList stay;      // names still in out/ afterwards
    };
    const Case cases[] = {
        {"text then voice", {u"a.txt"_s, u"a.wav"_s}, {u"a"_s}, {}, {}},
        {"voice then text", {u"a.wav"_s, u"a.txt"_s}, {u"a"_s}, {}, {}},
        {"capital extensions", {u"A.TXT"_s, u"A.WAV"_s}, {u"A"_s}, {}, {}},
        {"another extension is ignored", {u"a.lab"_s, u"a.txt"_s, u"a.wav"_s}, {u"a"_s}, {}, {u"a.lab"_s}},
        {"an orphan waits", {u"b.wav"_s, u"a.txt"_s, u"a.wav"_s}, {u"a"_s}, {u"b.wav"_s}, {u"b.wav"_s}},
        {"only an orphan", {u"b.txt"_s}, {}, {u"b.txt"_s}, {u"b.txt"_s}},
        {"numbered names in their order",
         {u"x-2.txt"_s, u"x-2.wav"_s, u"x-10.txt"_s, u"x-10.wav"_s, u"x-1.txt"_s, u"x-1.wav"_s},
         {u"x-1"_s, u"x-2"_s, u"x-10"_s}, {}, {}},
        {"one name without a number keeps the change order",
         {u"x-2.txt"_s, u"x-2.wav"_s, u"y.txt"_s, u"y.wav"_s, u"x-1.txt"_s, u"x-1.wav"_s},
         {u"x-2"_s, u"y"_s, u"x-1"_s}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(HomePath(u"out"_s)).removeRecursively();
        QStringList files;
        for (const QString& name : c.files) {
            const QString base = name.left(name.lastIndexOf(u'.'));
            files << Source(name, name.endsWith(u"txt"_s, Qt::CaseInsensitive) ? (u"s＞"_s + base).toUtf8() : OneSecond());
        }
        const bool made = Run(files);
        EXPECT_EQ(made, !c.voices.isEmpty());
        EXPECT_EQ(Voices(), c.voices);
        QStringList leftOver;
        for (const QString& name : c.leftOver)
            leftOver << HomePath(u"out/"_s + name);
        EXPECT_EQ(files, leftOver);
        EXPECT_EQ(FErrLine, leftOver.isEmpty() ? -1 : int(leftOver.size()));
        EXPECT_EQ(Left(u"out"_s), c.stay);
    }
}

TEST_F(SerifAnalyzerTest, WordsSpeakerAndEmotionFromTheTextOrTheFileName)
{
    struct Case
    {
        QString base;
        QString text;
        QString chara, emotion, voice;
        int index;
    };
    const Case cases[] = {
        {u"a1"_s, u"春野（喜び）＞おはよう\r\n"_s, u"春野"_s, u"喜び"_s, u"おはよう"_s, 0},
        {u"a2"_s, u" 春野 (怒り) ＞words\r\n\r\n"_s, u"春野"_s, u"怒り"_s, u"words"_s, 0},
        {u"a3"_s, u"春野{x}＞w"_s, u"春野"_s, u"x"_s, u"w"_s, 0},
        {u"a4"_s, u"春野[x]＞w"_s, u"春野"_s, u"x"_s, u"w"_s, 0},
        {u"a5"_s, u"春野｛x｝＞w"_s, u"春野"_s, u"x"_s, u"w"_s, 0},
        {u"a6"_s, u"春野［x］＞w"_s, u"春野"_s, u"x"_s, u"w"_s, 0},
        {u"a7"_s, u" 春野（x ＞w"_s, u"春野（x"_s, QString(), u"w"_s, 0},
        {u"3_夏木（眠い）_rest"_s, u"no mark here\r\n"_s, u"夏木"_s, u"眠い"_s, u"no mark here"_s, 3},
        {u"12_秋山_x"_s, u"words"_s, u"秋山"_s, QString(), u"words"_s, 12},
        {u"a_秋山_x"_s, u"words"_s, QString(), QString(), QString(), 0},
        {u"4_秋山"_s, u"words"_s, QString(), QString(), QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base.toStdString());
        QDir(HomePath(u"out"_s)).removeRecursively();
        QStringList files = Pair(c.base, c.text);
        ASSERT_TRUE(Run(files));
        ASSERT_EQ(FMsgs.Count(), 1);
        const TSerifSceneMsgItem* line = FMsgs.GetMsgs(0);
        EXPECT_EQ(line->FChara, c.chara);
        EXPECT_EQ(line->FEmotion, c.emotion);
        EXPECT_EQ(line->FVoice, c.voice);
        EXPECT_EQ(line->FIndex, c.index);
    }

    // Lines from numbered names are ordered by the number.
    QDir(HomePath(u"out"_s)).removeRecursively();
    QStringList files = Pair(u"10_b_x"_s, u"ten"_s) + Pair(u"2_b_x"_s, u"two"_s) + Pair(u"7_b_x"_s, u"seven"_s);
    ASSERT_TRUE(Run(files));
    EXPECT_EQ(Voices(), (QStringList{u"two"_s, u"seven"_s, u"ten"_s}));
}

TEST_F(SerifAnalyzerTest, TextsInEveryEncodingGiveTheSameLine)
{
    const QString text = u"春野＞こんにちは\r\n"_s;
    QStringEncoder sjis("Shift_JIS");
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QList<QByteArray> encodings = {text.toUtf8(), "\xEF\xBB\xBF" + text.toUtf8(), utf16.encode(text),
                                         sjis.encode(text)};
    for (const QByteArray& bytes : encodings) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        QDir(HomePath(u"out"_s)).removeRecursively();
        QStringList files{Source(u"e.txt"_s, bytes), Source(u"e.wav"_s, OneSecond())};
        ASSERT_TRUE(Run(files));
        ASSERT_EQ(FMsgs.Count(), 1);
        EXPECT_EQ(FMsgs.GetMsgs(0)->FChara, u"春野"_s);
        EXPECT_EQ(FMsgs.GetMsgs(0)->FVoice, u"こんにちは"_s);
    }
}

TEST_F(SerifAnalyzerTest, CopiesTakeTheStampAndTheSourcesGo)
{
    const QByteArray pcm = SoxWav(HomePath(u"pcm.wav"_s), false);
    const QByteArray flt = SoxWav(HomePath(u"float.wav"_s), true);
    QStringList files{Source(u"1.txt"_s, u"羽筆クイル＞あいうえおかきく"_s.toUtf8()), Source(u"1.wav"_s, pcm),
                      Source(u"2.wav"_s, flt), Source(u"2.txt"_s, u"羽筆クイル＞さしすせそ"_s.toUtf8())};
    // A file already named like the batch's first copy moves the stamp on.
    WriteFile(u"proj/20261214_090507_045_001.wav"_s, "keep");
    FConfig.FEnterPos = 5;
    FCharas.AddChara(u"既存"_s);

    ASSERT_TRUE(Run(files));
    EXPECT_EQ(FErrLine, -1);
    EXPECT_TRUE(files.isEmpty());
    EXPECT_EQ(Left(u"out"_s), QStringList());
    EXPECT_EQ(Left(u"proj"_s), (QStringList{u"20261214_090507_045_001.wav"_s, u"20261214_090507_046_000.txt"_s,
                                             u"20261214_090507_046_000.wav"_s, u"20261214_090507_046_001.txt"_s,
                                             u"20261214_090507_046_001.wav"_s}));
    EXPECT_EQ(ReadFile(Project() + u"20261214_090507_045_001.wav"_s), "keep");
    EXPECT_EQ(ReadFile(Project() + u"20261214_090507_046_000.wav"_s), pcm);
    EXPECT_EQ(ReadFile(Project() + u"20261214_090507_046_001.wav"_s), flt);
    EXPECT_EQ(ReadFile(Project() + u"20261214_090507_046_001.txt"_s), u"羽筆クイル＞さしすせそ"_s.toUtf8());

    ASSERT_EQ(FMsgs.Count(), 2);
    const TSerifSceneMsgItem* first = FMsgs.GetMsgs(0);
    EXPECT_EQ(first->FFileNameText, u"20261214_090507_046_000.txt"_s);
    EXPECT_EQ(first->FFileNameWave, u"20261214_090507_046_000.wav"_s);
    EXPECT_EQ(first->FVoice, u"あいうえお\r\nかきく"_s);
    EXPECT_EQ(FMsgs.GetMsgs(1)->FVoice, u"さしすせそ"_s);
    EXPECT_DOUBLE_EQ(first->FWaveLength, 2.0);
    EXPECT_NEAR(FMsgs.GetMsgs(1)->FWaveLength, 2.0, 1e-6) << "the float file, measured by the media reader";
    EXPECT_EQ(FAnalyzer.FileNames()->Items(0)->TextOrg(), HomePath(u"out/1.txt"_s));

    // One cast entry for the new speaker, coloured from the table.
    ASSERT_EQ(FCharas.Count(), 2);
    EXPECT_EQ(FCharas.GetCharas(1)->FName, u"羽筆クイル"_s);
    EXPECT_EQ(FCharas.GetCharas(1)->FKeyword, u"羽筆クイル"_s);
    EXPECT_EQ(FCharas.GetCharas(1)->FColorBack, 0xB3B3EE);

    for (const auto& [number, name] : {std::pair{0, "s_000.txt"}, {999, "s_999.txt"}, {1000, "s_1000.txt"}})
        EXPECT_EQ(SerifCopyName(u"s"_s, number, u".txt"_s), QString::fromLatin1(name));
}

TEST_F(SerifAnalyzerTest, NoProjectFolderTakesNothing)
{
    QStringList files = Pair(u"a"_s, u"x＞y"_s);
    files << Source(u"a.lab"_s, "lab");
    const QStringList pair = files.mid(0, 2);

    // A project folder that is a file cannot be made: the pair waits to be
    // offered again.
    WriteFile(u"blocked"_s, "file");
    int errLine = 3;
    EXPECT_FALSE(FAnalyzer.Execute(&FMsgs, &FCharas, HomePath(u"blocked/"_s), files, &FConfig, errLine));
    EXPECT_EQ(errLine, 2);
    EXPECT_EQ(files, pair);
    EXPECT_EQ(Left(u"out"_s), (QStringList{u"a.lab"_s, u"a.txt"_s, u"a.wav"_s}));
    EXPECT_EQ(FMsgs.Count(), 0);

    // No project open: the pair waits.
    files = pair;
    errLine = 2;
    EXPECT_FALSE(FAnalyzer.Execute(&FMsgs, &FCharas, QString(), files, &FConfig, errLine));
    EXPECT_EQ(files, pair);
    EXPECT_EQ(errLine, 2);
    EXPECT_EQ(Left(u"out"_s), (QStringList{u"a.lab"_s, u"a.txt"_s, u"a.wav"_s}));

    // An empty batch.
    files.clear();
    EXPECT_FALSE(Run(files));
    EXPECT_EQ(FErrLine, -1);
}

// The data folder went away while the window runs (its disk unmounted): a
// take into a project below it makes neither the project folder nor the
// data folder again on the empty mount point; the pair waits in its folder.
TEST_F(SerifAnalyzerTest, AProjectBelowADataFolderThatWentIsNotMadeAgain)
{
    FixAppFolderRoot();
    const auto clear = qScopeGuard([] { ClearAppFolderRoot(); });
    const QString root = GetAppFolderRoot();
    ASSERT_FALSE(root.isEmpty());
    const QString project = root + u"Serif/20261214_090507_045/"_s;
    ASSERT_TRUE(QDir().mkpath(project));
    ASSERT_TRUE(QDir(root).removeRecursively()); // the disk goes away

    QStringList files = Pair(u"a"_s, u"x＞y"_s);
    const QStringList pair = files;
    int errLine = 2;
    EXPECT_FALSE(FAnalyzer.Execute(&FMsgs, &FCharas, project, files, &FConfig, errLine));
    EXPECT_EQ(files, pair);
    EXPECT_EQ(Left(u"out"_s), (QStringList{u"a.txt"_s, u"a.wav"_s}));
    EXPECT_FALSE(QFileInfo::exists(root)) << "the data folder was made again";
}
