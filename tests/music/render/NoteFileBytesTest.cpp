// The two files a song's notes are written to, the song text file beside the
// song and the piano roll's "PianoRoll.Ini", keep the bytes they have always
// had for a song of every kind, and a file read back writes the same bytes.
#include "music/render/MusicPianoRoll.h"
#include "music/song/SongData.h"
#include "support/SmfBuilder.h"
#include "support/TempHome.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray Sha256(const QByteArray& Bytes)
{
    return QCryptographicHash::hash(Bytes, QCryptographicHash::Sha256).toHex();
}

// A lyric in every form the escaping changes: its characters, a final
// blank, and text the file's separators would cut.
const char* const OddLyric = "a&b=c,d\te ";

// Three tracks of notes with lyrics (a shared one and an odd one), two
// tempo changes and a chord (two keys at one tick: one note of the last
// key).
QByteArray SmfSong()
{
    QByteArray tracks = smf::Header(1, 3, 480) + smf::Track(smf::Tempo(0, 500000) + smf::Tempo(960, 431034) + smf::EndOfTrack());
    for (int t = 0; t < 2; ++t) {
        QByteArray events = smf::TrackName(0, "Part " + QByteArray::number(t + 1));
        for (int n = 0; n < 12; ++n) {
            events += smf::Lyric(n ? 7 : 0, n % 5 == 4 ? QByteArray(OddLyric) : QByteArray("\xe3\x81\x8d\xe3\x82\x83\xe3\x83\xbc"));
            events += smf::NoteOn(0, 50 + n + t, 90 + n);
            if (n == 3)
                events += smf::NoteOn(0, 70, 64);
            events += smf::NoteOff(233, 50 + n + t);
        }
        tracks += smf::Track(events + smf::EndOfTrack());
    }
    return tracks;
}

QByteArray UstSong()
{
    QString text = u"[#VERSION]\nUST Version1.2\n[#SETTING]\nTempo=143.5\nTracks=1\nProjectName=odd\n"_s;
    const QStringList lyrics = {u"あ"_s, u"R"_s, u" いー \t"_s, u"ヴぁ"_s, QString::fromUtf8(OddLyric), u"ん"_s};
    for (int n = 0; n < 18; ++n)
        text += u"[#%1]\nLength=%2\nLyric=%3\nNoteNum=%4\n"_s.arg(n, 4, 10, QChar(u'0'))
                    .arg(120 + 60 * (n % 4))
                    .arg(lyrics.at(n % lyrics.size()))
                    .arg(55 + n % 9);
    return (text + u"[#TRACKEND]\n"_s).toUtf8();
}

QByteArray VsqxSong()
{
    QString notes;
    for (int n = 0; n < 15; ++n)
        notes += u"<note><t>%1</t><dur>%2</dur><n>%3</n><v>64</v><y><![CDATA[%4]]></y></note>\n"_s.arg(n * 360)
                     .arg(n % 3 ? 300 : 360)
                     .arg(60 + n % 7)
                     .arg(n % 4 == 3 ? QString::fromUtf8(OddLyric) : u"きゃ"_s);
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vsq4 xmlns=\"urn:example:vsq4\">\n<masterTrack>"
            "<resolution>480</resolution><timeSig><m>0</m><nu>6</nu><de>8</de></timeSig>"
            "<tempo><t>0</t><v>12000</v></tempo><tempo><t>2400</t><v>9050</v></tempo></masterTrack>\n"
            "<vsTrack><tNo>2</tNo><vsPart><t>480</t>"_s
            + notes + u"</vsPart></vsTrack>\n</vsq4>\n"_s)
        .toUtf8();
}

class NoteFileBytesTest : public TempHomeTest
{
};

} // namespace

TEST_F(NoteFileBytesTest, SongTextAndPianoRollKeepTheirBytes)
{
    const struct {
        const char* file;
        QByteArray bytes;
        const char* songText;  // the SHA-256 of the song text file
        const char* pianoRoll; // and of the piano-roll file made from the song
    } cases[] = {
        {"song.mid", SmfSong(), "927b2961159c87b41b14e95d697a0763cb2bddeba91fd1db1d44c02b8d07f688",
         "3bce78a7101586324253dfc5d30c222ac3ac1eecc13da7c7aeab4ea4dd104438"},
        {"song.ust", UstSong(), "5557cdd94b2e621edcff223001879316f057044354e3ceae059f1ca24e34c258",
         "fe9389c50f2e61eb9138d2bfc2a66861d2c797d04e527195e08d012e37297635"},
        {"song.vsqx", VsqxSong(), "10dcfa6c3e5d51a469139c991dec4db14941a57218f505d782f0a2902b5b60a1",
         "c6d881b5bd785d28475e6a40911f40b910eb76f73ae21d177ddd3859b335ca5b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TSongData song;
        ASSERT_TRUE(song.LoadFromMusicFile(WriteFile(QString::fromLatin1(c.file), c.bytes)));
        ASSERT_GT(song.Notes()->Count(), 10);
        const QString text = HomePath(QString::fromLatin1(c.file) + u".ini"_s);
        song.SaveToFile(text);
        const QByteArray songBytes = ReadFile(text);
        EXPECT_EQ(Sha256(songBytes), QByteArray(c.songText));

        // The beat grid is made anew from the tempo points read back, whose
        // times the file holds to 15 digits: what comes before it must be
        // written again to the byte.
        TSongData back;
        back.LoadFromFile(text);
        const QString again = HomePath(u"again.ini"_s);
        back.SaveToFile(again);
        const auto beforeBeats = [](const QByteArray& Bytes) { return Bytes.left(Bytes.indexOf("[Beat]")); };
        ASSERT_GT(beforeBeats(songBytes).size(), 1000);
        EXPECT_TRUE(beforeBeats(ReadFile(again)) == beforeBeats(songBytes))
            << "the notes, tracks and tempo points read back write the same bytes";

        TMusicPianoRoll roll;
        roll.SetFilename(HomePath(QString::fromLatin1(c.file) + u".PianoRoll.Ini"_s));
        roll.LoadFromSong(&song);
        roll.SaveToFile();
        const QByteArray rollBytes = ReadFile(roll.Filename());
        EXPECT_EQ(Sha256(rollBytes), QByteArray(c.pianoRoll));

        TMusicPianoRoll rollBack;
        rollBack.SetFilename(roll.Filename());
        rollBack.LoadFromFile();
        rollBack.SetFilename(HomePath(u"again.PianoRoll.Ini"_s));
        rollBack.SaveToFile();
        EXPECT_TRUE(ReadFile(rollBack.Filename()) == rollBytes) << "the piano-roll file read back writes the same bytes";
    }
}
