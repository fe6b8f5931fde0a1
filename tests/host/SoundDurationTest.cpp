/*
 * Tests the sound-length functions, using WAV bytes built in memory and written under a temporary
 * home. GetWaveDuration walks the RIFF chunks; GetSoundDuration sends .wav names to it and all
 * other names to the platform media reader; GetMediaDuration converts that reader's milliseconds
 * to seconds; IsWaveComplete tells whether a file is fully written. The fixture swaps in a fake
 * reader and restores the previous one afterwards. The last two tests use the real library and
 * files made by sox.
 */
#include "host/SoundDuration.h"
#include "platform/MediaDuration.h"
#include "support/PipeGuard.h"
#include "support/TempHome.h"
#include "support/WavBuilder.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the media library: answers a fixed duration and records the
// files it was asked about.
class TFakeMediaReader : public platform::TMediaDurationReader
{
public:
    // Left empty, the fake behaves like a reader that cannot measure the file.
    std::optional<qint64> Answer;
    QStringList Asked;
    std::optional<qint64> DurationMilliseconds(const QString& FileName) override
    {
        // Records every path, so tests can prove that a file never reached the media library.
        Asked << FileName;
        return Answer;
    }
};

class SoundDurationTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The setter returns the reader it replaces. That reader is restored in TearDown, so no
        // later test is left with this fake, which is freed along with the fixture.
        FPrevious = platform::SetMediaDurationReader(&FMedia);
    }
    void TearDown() override
    {
        platform::SetMediaDurationReader(FPrevious);
        TempHomeTest::TearDown();
    }
    TFakeMediaReader FMedia;

private:
    platform::TMediaDurationReader* FPrevious = nullptr;
};

} // namespace

// Expected seconds are data bytes / (rate × frame bytes). For 16-bit stereo at 44100 Hz a frame is
// 4 bytes, so 176400 / 176400 = 1.0. A placeholder data size counts only the bytes present: 22050
// / (22050 × 2) = 0.5. Without a block align the frame is channels × bits / 8 in whole bytes, so
// 12-bit mono gives 1 byte and 16000 / 8000 = 2.0, while 4-bit gives 0 bytes and a length of 0.
// Floating-point or non-PCM formats, and missing, short or zero fields, all measure 0.
TEST_F(SoundDurationTest, MeasuresWaveChunks)
{
    using namespace wav;
    const QByteArray pcm16 = Fmt(1, 2, 44100, 16);
    struct Case { const char* name; QByteArray bytes; double seconds; };
    const Case cases[] = {
        {"16-bit stereo, one second", File({pcm16, Data(176400)}), 1.0},
        {"odd-sized LIST chunk before the data",
         File({pcm16, Chunk("LIST", QByteArray(7, 'x')), Data(88200)}), 0.5},
        {"data before fmt", File({Data(44100), pcm16}), 0.25},
        {"fmt chunk longer than 16 bytes", File({Fmt(1, 1, 8000, 16, {}, U16(0)), Data(16000)}), 1.0},
        {"unknown chunks are skipped", File({Chunk("junk", QByteArray(10, 'j')), pcm16, Chunk("fact", U32(5)),
                                             Data(44100 * 4 * 2)}), 2.0},
        {"12-bit mono counts its 2-byte frames", File({Fmt(1, 1, 8000, 12, 2), Data(16000)}), 1.0},
        {"8-bit mono", File({Fmt(1, 1, 11025, 8), Data(11025)}), 1.0},
        {"extensible integer PCM", File({FmtExtensible(6, 48000, 24, 1), Data(48000 * 18)}), 1.0},
        // a speech synthesizer writing to a pipe cannot know its sizes and
        // writes placeholders (22,050 Hz 16-bit mono, data 0x7FFFF000): what
        // is present is what plays
        {"streamed header with placeholder sizes", File({Fmt(1, 1, 22050, 16), Data(22050, 0x7FFFF000u)}, 0x7FFFF024u), 0.5},
        {"data size past the end, after fmt", File({Fmt(1, 1, 1000, 16), Data(500, 0xFFFFFFFFu)}, 0xFFFFFFFFu), 0.25},
        {"format tag 3 (floating point)", File({Fmt(3, 1, 44100, 32), Data(44100 * 4)}), 0.0},
        {"extensible floating point", File({FmtExtensible(2, 48000, 32, 3), Data(48000 * 8)}), 0.0},
        {"format tag 2", File({Fmt(2, 1, 44100, 4), Data(1000)}), 0.0},
        {"no data chunk", File({pcm16}), 0.0},
        {"no fmt chunk", File({Data(1000)}), 0.0},
        {"fmt chunk below 16 bytes", File({Chunk("fmt ", QByteArray(14, '\1')), Data(100)}), 0.0},
        {"fmt chunk cut by the end of the file", File({Fmt(1, 2, 44100, 16)}).left(30) , 0.0},
        {"zero channels", File({Fmt(1, 0, 44100, 16, 4), Data(1000)}), 0.0},
        {"zero sample rate", File({Fmt(1, 1, 0, 16), Data(1000)}), 0.0},
        {"zero bits per sample", File({Fmt(1, 1, 8000, 0, 2), Data(1000)}), 0.0},
        // without a block align the frame size is channels x bits / 8, whole bytes
        {"12-bit mono without block align", File({Fmt(1, 1, 8000, 12, 0), Data(16000)}), 2.0},
        {"frame of less than a byte", File({Fmt(1, 1, 8000, 4, 0), Data(1000)}), 0.0},
        {"short header", QByteArray("RIFF\0\0\0\0WAV", 11), 0.0},
        {"RIFF but not WAVE", QByteArray("RIFF\4\0\0\0AVI "), 0.0},
        {"not RIFF", QByteArray("RIFX\4\0\0\0WAVE") + pcm16 + Data(100), 0.0},
        {"empty file", QByteArray(), 0.0},
    };
    // Each case overwrites the same .wav path, so both functions must agree on it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(u"w/sound.wav"_s, c.bytes);
        EXPECT_DOUBLE_EQ(GetWaveDuration(path), c.seconds);
        EXPECT_DOUBLE_EQ(GetSoundDuration(path), c.seconds);
    }
    // Every name here ends in .wav, so the media reader must never have been asked.
    EXPECT_TRUE(FMedia.Asked.isEmpty());
}

// The cases show that a file is whole once it holds all the bytes its RIFF size claims. When the
// RIFF size is a placeholder (0, 0x7FFFF024 or all ones), the data chunk must be present in full
// instead. Bytes that are not RIFF/WAVE count as whole, since there is nothing to wait for.
TEST_F(SoundDurationTest, TellsWhetherAWaveIsWhole)
{
    using namespace wav;
    const QByteArray pcm16 = Fmt(1, 1, 48000, 16);
    const QByteArray whole = File({pcm16, Data(9600)});
    struct Case { const char* name; QByteArray bytes; bool complete; };
    // For "data chunk not begun", the RIFF size claims 4 (WAVE) + 24 (fmt chunk) + 8 (data header)
    // + 100 samples = 136 bytes, but the file stops after the fmt chunk.
    const Case cases[] = {
        {"whole", whole, true},
        {"half written: sizes given first, samples still coming", whole.left(whole.size() / 2), false},
        {"one byte short", whole.chopped(1), false},
        {"header only", whole.left(44), false},
        {"RIFF header only", whole.left(12), false},
        {"shorter than the RIFF header", whole.left(8), false},
        {"empty", QByteArray(), false},
        {"a LIST chunk after the data", File({pcm16, Data(100), Chunk("LIST", QByteArray(9, 'x'))}), true},
        {"the LIST chunk after the data not there yet",
         File({pcm16, Data(100), Chunk("LIST", QByteArray(9, 'x'))}).chopped(10), false},
        {"data chunk not begun", File({pcm16}, 4 + 24 + 8 + 100), false},
        {"whole file without data", File({pcm16}), true},
        {"bytes after the RIFF end", whole + QByteArray(3, 'z'), true},
        // writers that stream cannot know their sizes and leave placeholders
        {"placeholder sizes 0", File({pcm16, Data(100, 0)}, 0), true},
        {"placeholder sizes of 2 GB", File({pcm16, Data(100, 0x7FFFF000u)}, 0x7FFFF024u), true},
        {"placeholder sizes all ones", File({pcm16, Data(100, 0xFFFFFFFFu)}, 0xFFFFFFFFu), true},
        {"placeholder RIFF size, data size past the end", File({pcm16, Data(100, 200)}, 0), false},
        {"not RIFF/WAVE", QByteArray("ID3\3\0\0\0\0\0\0\0\0\0\0", 14), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsWaveComplete(WriteFile(u"w/sound.wav"_s, c.bytes)), c.complete);
    }
    EXPECT_FALSE(IsWaveComplete(HomePath(u"w/missing.wav"_s)));
}

// Only the .wav extension, in any letter case, selects the chunk walker. Anything else goes to the
// media reader, even WAV bytes: 2500 ms becomes 2.5 s, which differs from the walker's 8000 /
// 16000 = 0.5.
TEST_F(SoundDurationTest, PicksTheReaderByExtension)
{
    FMedia.Answer = 2500;
    const QByteArray wave = wav::File({wav::Fmt(1, 1, 8000, 16), wav::Data(8000)});
    struct Case { const char* name; QString file; QByteArray bytes; double seconds; bool media; };
    const Case cases[] = {
        {"lower-case .wav", u"a.wav"_s, wave, 0.5, false},
        {"upper-case .WAV", u"A.WAV"_s, wave, 0.5, false},
        {"mixed case", u"b.Wav"_s, wave, 0.5, false},
        // the media reader keeps the fraction of a second
        {"mp3", u"a.mp3"_s, "ID3", 2.5, true},
        {"WAV bytes in a file named otherwise", u"c.ogg"_s, wave, 2.5, true},
        {"no extension", u"noext"_s, wave, 2.5, true},
        {".wave is not .wav", u"d.wave"_s, wave, 2.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FMedia.Asked.clear();
        const QString path = WriteFile(u"p/"_s + c.file, c.bytes);
        EXPECT_DOUBLE_EQ(GetSoundDuration(path), c.seconds);
        // The media reader must be asked exactly once, with the very path, and only in the cases
        // marked media.
        EXPECT_EQ(FMedia.Asked, c.media ? QStringList{path} : QStringList{});
    }
}

// With a reader that would answer 3000, a missing file, an empty path or a folder still gives 0.
// The check at the end shows they are refused before the reader is asked.
TEST_F(SoundDurationTest, MissingOrUnmeasurableFilesCountZero)
{
    FMedia.Answer = 3000;
    for (const QString& name : {u"gone.wav"_s, u"gone.mp3"_s, u""_s}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = name.isEmpty() ? QString() : HomePath(name);
        EXPECT_EQ(GetSoundDuration(path), 0.0);
        EXPECT_EQ(GetWaveDuration(path), 0.0);
        EXPECT_EQ(GetMediaDuration(path), 0.0);
    }
    // a folder is no sound file
    const QString folder = HomePath(u"folder.wav"_s);
    WriteFile(u"folder.wav/x"_s, "x");
    EXPECT_EQ(GetSoundDuration(folder), 0.0);
    EXPECT_EQ(GetWaveDuration(folder), 0.0);
    EXPECT_TRUE(FMedia.Asked.isEmpty());

    const QString mp3 = WriteFile(u"x.mp3"_s, "garbage");
    // Both no answer and an answer of 0 give 0 seconds; 3500 ms gives 3.5 s.
    FMedia.Answer.reset();
    EXPECT_EQ(GetMediaDuration(mp3), 0.0);
    FMedia.Answer = 0;
    EXPECT_EQ(GetMediaDuration(mp3), 0.0);
    FMedia.Answer = 3500;
    EXPECT_DOUBLE_EQ(GetMediaDuration(mp3), 3.5);
}

// Files made by a real encoder: sox writes a WAV and a FLAC file of known
// length, measured by the chunk walker and by the media library.
TEST_F(SoundDurationTest, MeasuresFilesMadeBySox)
{
    platform::SetMediaDurationReader(nullptr); // the real media library
    const QString sox = QStandardPaths::findExecutable(u"sox"_s);
    if (sox.isEmpty())
        GTEST_SKIP() << "sox is not installed (test.sh installs it)";
    // At 8000 Hz, 1.5 s is 12000 frames, so the WAV files measure exactly. The FLAC file goes
    // through the media reader, whose millisecond unit allows 0.001 s of error.
    struct Case { QString file; QStringList format; double seconds; double tolerance; };
    const Case cases[] = {
        {u"tone.wav"_s, {u"-b"_s, u"16"_s, u"-c"_s, u"2"_s}, 1.5, 0.0},
        {u"tone24.WAV"_s, {u"-b"_s, u"24"_s, u"-c"_s, u"1"_s}, 1.5, 0.0},
        {u"tone.flac"_s, {u"-b"_s, u"16"_s, u"-c"_s, u"1"_s}, 1.5, 0.001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString path = HomePath(c.file);
        // -n is sox's null input, and "synth 1.5 sine 440" fills it with a 1.5-second tone.
        QStringList args{u"-n"_s, u"-r"_s, u"8000"_s};
        args << c.format << path << u"synth"_s << u"1.5"_s << u"sine"_s << u"440"_s;
        ASSERT_EQ(QProcess::execute(sox, args), 0);
        EXPECT_NEAR(GetSoundDuration(path), c.seconds, c.tolerance);
    }
}

// The media library reads the file through the one opening of regular files:
// a pipe, a folder or a link to itself at the name is refused at once, never
// opened (a library that waits on the pipe fails the test; the guard lets
// the pipe go), while a real file is still told by its extension.
TEST_F(SoundDurationTest, TheMediaLibraryNeverOpensWhatIsNoRegularFile)
{
    platform::SetMediaDurationReader(nullptr); // the real media library
    // A FIFO, a symbolic link to itself and a folder, each named with an extension that would
    // otherwise send it to the media reader.
    const QString pipe = HomePath(u"pipe.flac"_s), loop = HomePath(u"loop.mp3"_s), folder = HomePath(u"folder.ogg"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(loop, loop));
    ASSERT_TRUE(QDir().mkpath(folder));
    TPipeGuard guard({pipe});
    for (const QString& path : {pipe, loop, folder}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(platform::MediaDurationReader().DurationMilliseconds(path), std::nullopt);
    }
    EXPECT_TRUE(guard.Finish()) << "the media library waited on the pipe";

    const QString sox = QStandardPaths::findExecutable(u"sox"_s);
    if (sox.isEmpty())
        GTEST_SKIP() << "sox is not installed (test.sh installs it)";
    const QString flac = HomePath(u"tone.flac"_s);
    ASSERT_EQ(QProcess::execute(sox, {u"-n"_s, u"-r"_s, u"8000"_s, u"-b"_s, u"16"_s, flac, u"synth"_s, u"0.5"_s,
                                      u"sine"_s, u"440"_s}),
              0);
    // 0.5 s of 16-bit audio at 8000 Hz is reported as exactly 500 milliseconds.
    EXPECT_EQ(platform::MediaDurationReader().DurationMilliseconds(flac), std::optional<qint64>(500));
}
