// The VSQX reader: master track, tracks, parts placed in the song, notes,
// both generations of the format, and documents that are not well-formed.
#include "music/song/SongData.h"
#include "music/song/SongReaderVSQX.h"
#include "persistence/ReadFaultText.h"
#include "SongNotes.h"
#include "support/RandomBytes.h"
#include "support/SmfBuilder.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A vsq4 document of the given master track and tracks.
QString Vsq4(const QString& Master, const QString& Tracks)
{
    // The root carries a default namespace, so the reader has to find elements by their local
    // name; masterTrack comes first and the tracks follow it.
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
           "<vsq4 xmlns=\"urn:example:vsq4\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
           "<masterTrack>\n"_s
           + Master + u"</masterTrack>\n"_s + Tracks + u"</vsq4>\n"_s;
}

// In vsq4 names, t is the tick, dur the length in ticks, n the key and y the lyric; v and p are
// filled in, but no check expects them back.
QString Note4(int T, int Dur, int N, const QString& Y)
{
    return u"<note><t>%1</t><dur>%2</dur><n>%3</n><v>64</v><y><![CDATA[%4]]></y><p><![CDATA[a]]></p></note>\n"_s
        .arg(T)
        .arg(Dur)
        .arg(N)
        .arg(Y);
}

// The tempo v is beats a minute times 100: 12000 is 120 beats a minute, or 500000 microseconds a
// quarter, so 480 ticks last 0.5 s.
const QString Master480 = u"<resolution>480</resolution><preMeasure>1</preMeasure>"
                          "<timeSig><m>0</m><nu>4</nu><de>4</de></timeSig>"
                          "<tempo><t>0</t><v>12000</v></tempo>\n"_s;

// Two parts, at tick 0 and 1920, and a tempo change from 120 to 60 beats
// per minute at tick 1920: in vsq4 and in vsq3 form.
const QString TwoPartsVsq4 = Vsq4(
    u"<resolution>480</resolution><timeSig><m>0</m><nu>3</nu><de>4</de></timeSig>"
    "<tempo><t>0</t><v>12000</v></tempo><tempo><t>1920</t><v>6000</v></tempo>\n"_s,
    u"<vsTrack><tNo>1</tNo><name>Voice</name>\n"
    "<vsPart><t>0</t><playTime>1920</playTime>"_s
        + Note4(0, 480, 60, u"さ"_s) + Note4(960, 480, 62, u"く"_s)
        + u"</vsPart>\n<vsPart><t>1920</t><playTime>1920</playTime>"_s + Note4(1920, 480, 64, u"ら"_s)
        + u"</vsPart>\n</vsTrack>\n"_s);

// The same note in vsq3 names: posTick, durTick, noteNum, velocity, lyric and phnms.
QString Note3(int T, int Dur, int N, const QString& Y)
{
    return u"<note><posTick>%1</posTick><durTick>%2</durTick><noteNum>%3</noteNum><velocity>64</velocity>"
           "<lyric><![CDATA[%4]]></lyric><phnms><![CDATA[a]]></phnms></note>\n"_s
        .arg(T)
        .arg(Dur)
        .arg(N)
        .arg(Y);
}

// The same song as TwoPartsVsq4 in vsq3 names: bpm in place of v, nume and denomi for the time
// signature, vsTrackNo for the track, and a musicalPart with posTick for each part.
const QString TwoPartsVsq3 =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vsq3 xmlns=\"urn:example:vsq3\">\n<masterTrack>"
    "<resolution>480</resolution><timeSig><posMes>0</posMes><nume>3</nume><denomi>4</denomi></timeSig>"
    "<tempo><posTick>0</posTick><bpm>12000</bpm></tempo><tempo><posTick>1920</posTick><bpm>6000</bpm></tempo>"
    "</masterTrack>\n<vsTrack><vsTrackNo>1</vsTrackNo>\n<musicalPart><posTick>0</posTick>"_s
    + Note3(0, 480, 60, u"さ"_s) + Note3(960, 480, 62, u"く"_s) + u"</musicalPart>\n<musicalPart><posTick>1920</posTick>"_s
    + Note3(1920, 480, 64, u"ら"_s) + u"</musicalPart>\n</vsTrack>\n</vsq3>\n"_s;

// Track 1 comes from tNo or vsTrackNo; the times are traced at TwoPartsVsq4.
const std::vector<TNote> TwoPartsNotes = {
    {1, 0, 0.5, 60, u"さ"_s}, {1, 1.0, 1.5, 62, u"く"_s}, {1, 6.0, 7.0, 64, u"ら"_s}};

class SongVSQXTest : public TempHomeTest
{
protected:
    // Loads the bytes as a file of the given name; the message of the
    // reader's error, or nothing when it loaded.
    std::optional<std::string> Load(const QByteArray& File, TSongData& Song, const QString& Name = u"song.vsqx"_s)
    {
        // Only ESongReaderError is turned into its message; any other exception, such as a missing
        // file, leaves the function.
        try {
            // If the load throws, this EXPECT never completes and the catch returns the message
            // instead.
            EXPECT_TRUE(Song.LoadFromMusicFile(WriteFile(Name, File)));
        } catch (const ESongReaderError& e) {
            return e.what();
        }
        return std::nullopt;
    }
};

} // namespace

TEST_F(SongVSQXTest, NotesOfEveryTrackAndPart)
{
    // Times are at 480 ticks and 120 beats a minute, 1/960 s a tick. In the integer case only the
    // first note is whole: "\n 480 \n" and "+480" are read, while "480x", 4294967776, "6 0" and an
    // empty dur make that value absent and drop the note. In the case-blind case TNO, T and N are
    // not exact value names, so the track is 0 and two notes drop. In the part at -480, the note
    // at 1440 lands on 960, or 1.0 s. The entity adds nothing: "ab".
    const struct {
        const char* why;
        QString text;
        std::vector<TNote> notes;
    } cases[] = {
        {"a namespaced root, a CDATA lyric", Vsq4(Master480, u"<vsTrack><tNo>0</tNo><vsPart><t>0</t>"_s
                                                                 + Note4(480, 480, 64, u"あ"_s)
                                                                 + u"</vsPart></vsTrack>"_s),
         {{0, 0.5, 1.0, 64, u"あ"_s}}},
        {"a note without n is skipped, an empty y gives no lyric",
         Vsq4(Master480, u"<vsTrack><tNo>0</tNo><vsPart>"
                         "<note><t>0</t><dur>480</dur><y>か</y></note>"
                         "<note><t>480</t><dur>480</dur><n>61</n><y></y></note>"
                         "<note><t>960</t><dur>480</dur><n>62</n></note>"
                         "</vsPart></vsTrack>"_s),
         {{0, 0.5, 1.0, 61, {}}, {0, 1.0, 1.5, 62, {}}}},
        {"a track without tNo is track 0; tracks and parts in document order",
         Vsq4(Master480, u"<vsTrack><tNo>3</tNo><vsPart>"_s + Note4(0, 480, 60, u"か"_s)
                             + u"</vsPart></vsTrack><vsTrack><name>x</name><vsPart>"_s + Note4(0, 480, 61, u"き"_s)
                             + u"</vsPart></vsTrack><vsTrack><tNo>seven</tNo><vsPart>"_s
                             + Note4(480, 480, 62, u"く"_s) + u"</vsPart></vsTrack>"_s),
         {{3, 0, 0.5, 60, u"か"_s}, {0, 0, 0.5, 61, u"き"_s}, {0, 0.5, 1.0, 62, u"く"_s}}},
        {"integers: blanks around are allowed, anything else or beyond 32 bits is absent",
         Vsq4(Master480, u"<vsTrack><vsPart>"
                         "<note><t>\n 480 \n</t><dur>+480</dur><n> 60</n><y>あ</y></note>"
                         "<note><t>480x</t><dur>480</dur><n>60</n><y>か</y></note>"
                         "<note><t>0</t><dur>4294967776</dur><n>60</n><y>き</y></note>"
                         "<note><t>0</t><dur>480</dur><n>6 0</n><y>く</y></note>"
                         "<note><t>0</t><dur></dur><n>60</n><y>け</y></note>"
                         "</vsPart></vsTrack>"_s),
         {{0, 0.5, 1.0, 60, u"あ"_s}}},
        {"containers by local name without case, values by their exact name",
         Vsq4(Master480, u"<VSTRACK><TNO>4</TNO><VsPart><NOTE><t>0</t><dur>480</dur><n>60</n><y>あ</y></NOTE>"
                         "<note><T>0</T><dur>480</dur><n>61</n></note>"
                         "<note><t>480</t><dur>480</dur><N>62</N></note></VsPart></VSTRACK>"_s),
         {{0, 0, 0.5, 60, u"あ"_s}}},
        {"the first value of a name wins; its whole text counts",
         Vsq4(Master480, u"<vsTrack><vsPart><note><t>480</t><t>0</t><dur>480</dur><n>60</n>"
                         "<y>あ<!-- c -->い<b>う</b></y><y>え</y></note></vsPart></vsTrack>"_s),
         {{0, 0.5, 1.0, 60, u"あいう"_s}}},
        {"a part without t starts at 0; a part's t adds to its notes'",
         Vsq4(Master480, u"<vsTrack><vsPart><t>x</t>"_s + Note4(480, 480, 60, u"あ"_s)
                             + u"</vsPart><vsPart><t>-480</t>"_s + Note4(1440, 480, 61, u"い"_s)
                             + u"</vsPart></vsTrack>"_s),
         {{0, 0.5, 1.0, 60, u"あ"_s}, {0, 1.0, 1.5, 61, u"い"_s}}},
        {"a root of other case", u"<VSQ4><vsTrack><vsPart>"_s + Note4(0, 960, 60, u"あ"_s) + u"</vsPart></vsTrack></VSQ4>"_s,
         {{0, 0, 1.0, 60, u"あ"_s}}},
        {"an entity that names a file is not loaded",
         u"<?xml version=\"1.0\"?><!DOCTYPE vsq4 [<!ENTITY secret SYSTEM \"secret.txt\">]>"
         "<vsq4><vsTrack><vsPart><note><t>0</t><dur>480</dur><n>60</n><y>a&secret;b</y></note>"
         "</vsPart></vsTrack></vsq4>"_s,
         {{0, 0, 0.5, 60, u"ab"_s}}},
        {"a root without tracks", Vsq4(Master480, QString()), {}},
        {"a note of length 0 is kept", Vsq4(Master480, u"<vsTrack><vsPart>"_s + Note4(480, 0, 61, u"き"_s)
                                                           + Note4(960, 480, 62, u"く"_s) + u"</vsPart></vsTrack>"_s),
         {{0, 0.5, 0.5, 61, u"き"_s}, {0, 1.0, 1.5, 62, u"く"_s}}},
    };
    // The file the entity names exists, so a reader that did load it would show SECRET in the
    // lyric.
    WriteFile(u"secret.txt"_s, "SECRET");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TSongData song;
        // nullopt means no ESongReaderError was thrown.
        ASSERT_EQ(Load(c.text.toUtf8(), song), std::nullopt);
        EXPECT_EQ(NotesOf(song), c.notes);
        // The files give v 64, and yet every note must have velocity 100.
        for (const TSongNoteItem* n : *song.Notes())
            EXPECT_EQ(n->Velocity(), 100);
    }
}

// A song whose notes cannot be placed is refused as damaged, as the other
// readers refuse a file with no song in it, rather than opened without
// them: a note that would end before it starts (alone or among good ones),
// or notes none of which has its tick, length and key. Nothing of the song
// changes then.
TEST_F(SongVSQXTest, NotesThatCannotBePlacedAreRefusedAsDamage)
{
    // One note with a bad tick is skipped elsewhere while the good notes load; here the song is
    // refused because no note can be placed, or because one length is negative even among good
    // notes.
    const QString good = Note4(0, 480, 60, u"さ"_s);
    const QString negative = Note4(480, -480, 61, u"く"_s);
    const QString noKey = u"<note><t>960</t><dur>480</dur><y>ら</y></note>"_s;
    const struct {
        const char* why;
        QString notes;
    } cases[] = {
        {"only notes of a negative length", negative + Note4(960, -1, 62, u"ら"_s)},
        {"a note of a negative length among good ones", good + negative},
        {"a note of a negative length in vsq3 form", Note3(0, 480, 60, u"さ"_s) + Note3(480, -480, 61, u"く"_s)},
        {"no note has its key", noKey + noKey},
        {"the one note has no integer tick",
         u"<note><t>x</t><dur>480</dur><n>60</n></note>"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Only the vsq3 case uses posTick, so its presence picks the vsq3 wrapper.
        const bool vsq3 = c.notes.contains(u"posTick"_s);
        // The vsq3 form has no master track and no XML declaration; the vsq4 form runs at 960
        // ticks and 60 beats a minute.
        const QString text = vsq3 ? u"<vsq3><vsTrack><vsTrackNo>1</vsTrackNo><musicalPart>"_s + c.notes
                                        + u"</musicalPart></vsTrack></vsq3>"_s
                                  : Vsq4(u"<resolution>960</resolution><tempo><t>0</t><v>6000</v></tempo>"_s,
                                         u"<vsTrack><tNo>1</tNo><vsPart>"_s + c.notes + u"</vsPart></vsTrack>"_s);
        const QString file = WriteFile(u"song.vsqx"_s, text.toUtf8());
        TSongData song;
        song.Info()->SetDivision(96);
        try {
            // The reader is called directly so its exception can be checked; reaching the next
            // line means nothing was thrown.
            TSongReaderVSQX().LoadFromFile(file, &song);
            ADD_FAILURE() << "read";
        } catch (const ESongReaderError& e) {
            EXPECT_EQ(e.Fault(), TReadFault::Damaged);
            // The words the user reads.
            EXPECT_EQ(UnreadableFileText(u"song.vsqx"_s, e), u"「song.vsqx」は壊れています。読み込めません。"_s);
        }
        // The refused song keeps its division of 96 and gets no tempo, track or note.
        EXPECT_EQ(song.Info()->Division(), 96);
        EXPECT_EQ(song.Tempos()->Count(), 0);
        EXPECT_EQ(song.Tracks()->Count(), 0);
        EXPECT_TRUE(song.Notes()->IsEmpty());
        TSongData loaded;
        // The same file through the song's own load gives the same fault.
        EXPECT_EQ(LoadFault(loaded, file), TReadFault::Damaged);
    }
}

TEST_F(SongVSQXTest, MasterTrackValues)
{
    // Each tempo pair holds the tick and the microseconds a quarter, 60000000 divided by v/100: v
    // 15000 is 150 beats a minute, giving 400000; 24000 gives 250000 and 6000 gives 1000000. In
    // the third case resolution 0, v 0, a missing v and a negative v all count as absent, which
    // leaves the defaults. After sorting, both tempos at tick 0 stay, in document order.
    const struct {
        const char* why;
        QString master;
        int division;
        int numerator;
        int denominator;
        std::vector<std::pair<qint64, double>> tempos; // tick, microseconds per quarter
    } cases[] = {
        {"the defaults", QString(), 480, 4, 4, {}},
        {"read values", u"<resolution>960</resolution><timeSig><nu>6</nu><de>8</de></timeSig>"
                        "<tempo><t>0</t><v>15000</v></tempo>"_s,
         960, 6, 8, {{0, 400000}}},
        {"resolution 0 and a tempo of v 0 are ignored; a missing de keeps 4",
         u"<resolution>0</resolution><timeSig><nu>3</nu></timeSig><tempo><t>0</t><v>0</v></tempo>"
         "<tempo><t>0</t></tempo><tempo><t>480</t><v>-12000</v></tempo>"_s,
         480, 3, 4, {}},
        {"every tempo, sorted by tick; at one tick the later wins",
         u"<tempo><t>1920</t><v>6000</v></tempo><tempo><t>0</t><v>12000</v></tempo>"
         "<tempo><t>0</t><v>24000</v></tempo>"_s,
         480, 4, 4, {{0, 500000}, {0, 250000}, {1920, 1000000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TSongData song;
        // Vsq4 with no tracks, so only the master track is read.
        ASSERT_EQ(Load(Vsq4(c.master, QString()).toUtf8(), song), std::nullopt);
        EXPECT_EQ(song.Info()->Division(), c.division);
        EXPECT_EQ(song.Info()->TimeSigNumerator(), c.numerator);
        EXPECT_EQ(song.Info()->TimeSigDenominator(), c.denominator);
        std::vector<std::pair<qint64, double>> tempos;
        for (const TSongTempoItem* t : *song.Tempos())
            tempos.emplace_back(t->Delta(), t->Tempo());
        EXPECT_EQ(tempos, c.tempos);
    }
}

TEST_F(SongVSQXTest, BothGenerationsPlacePartsAndFollowTempoChanges)
{
    const struct {
        const char* why;
        QString text;
        const char* name;
    } cases[] = {
        {"vsq4", TwoPartsVsq4, "song.vsqx"},
        {"vsq3", TwoPartsVsq3, "song.vsqx"},
        {"vsq3 as .vsq", TwoPartsVsq3, "song.vsq"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TSongData song;
        ASSERT_EQ(Load(c.text.toUtf8(), song, QString::fromLatin1(c.name)), std::nullopt);
        EXPECT_EQ(NotesOf(song), TwoPartsNotes);
        EXPECT_EQ(song.Info()->TimeSigNumerator(), 3);
        EXPECT_EQ(song.Info()->TimeSigDenominator(), 4);
        // Regrouped into the one track, with its syllables and beats.
        ASSERT_EQ(song.Tracks()->Count(), 1);
        // The track number 1 from tNo or vsTrackNo survives the regrouping.
        EXPECT_EQ(song.Tracks()->GetTracks(0)->TrackIndex(), 1);
        EXPECT_EQ(song.Tracks()->GetTracks(0)->Lyrics()->Count(), 3);
        EXPECT_DOUBLE_EQ(song.LengthSec(), 7.0);
        // The song spans 4320 ticks, nine quarters at 480: four up to the tempo change at 1920 and
        // five after it, which is how the expected count is written.
        EXPECT_EQ(song.Beats()->Count(), 4 + 5);
    }
}

// The vsq5 root is refused with "Unsupported VSQX version", and yet the master track's division of
// 960, the 3/8 and the 400000-microsecond tempo are already in the song; only the notes stay out.
TEST_F(SongVSQXTest, AnotherVersionIsRefusedAfterItsMasterTrack)
{
    const QString text = u"<vsq5><masterTrack><resolution>960</resolution><timeSig><nu>3</nu><de>8</de></timeSig>"
                         "<tempo><t>0</t><v>15000</v></tempo></masterTrack>"
                         "<vsTrack><vsPart><note><t>0</t><dur>960</dur><n>60</n></note></vsPart></vsTrack></vsq5>"_s;
    TSongData song;
    EXPECT_EQ(Load(text.toUtf8(), song), "Unsupported VSQX version");
    EXPECT_EQ(song.Info()->Division(), 960);
    EXPECT_EQ(song.Info()->TimeSigNumerator(), 3);
    EXPECT_EQ(song.Info()->TimeSigDenominator(), 8);
    ASSERT_EQ(song.Tempos()->Count(), 1);
    EXPECT_EQ(song.Tempos()->GetTempos(0)->Tempo(), 400000);
    EXPECT_TRUE(song.Notes()->IsEmpty());
}

TEST_F(SongVSQXTest, ADocumentThatIsNotWellFormedChangesNothing)
{
    const QByteArray whole = TwoPartsVsq4.toUtf8();
    // The cut ends just before the second part, which leaves vsTrack and vsq4 open.
    const QByteArray cut = whole.left(whole.indexOf("<vsPart><t>1920"));
    ASSERT_GT(cut.count('\n'), 3);
    const struct {
        const char* why;
        QByteArray bytes;
        QString line;
    } cases[] = {
        {"cut in the middle", cut, u"(line %1)"_s.arg(cut.count('\n') + 1)},
        {"SMF bytes", smf::Header(0, 1, 480) + smf::Track(smf::NoteOn(0, 60, 100) + smf::EndOfTrack()), u"(line 1)"_s},
        {"a second root", "<vsq4/>\n<vsq4/>", u"(line 2)"_s},
        {"an undeclared prefix", "<a:vsq4>\n</a:vsq4>", u"(line 1)"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TSongData song;
        song.Info()->SetDivision(96);
        song.Info()->SetTimeSigNumerator(5);
        // The song is filled beforehand so every check below can show it survived the failure; the
        // note has no note-off, hence the end of -1 in the expected list.
        song.Tempos()->AddTempo(0, 600000, 96);
        song.Notes()->AddNoteOn(2, 70, 90, 0.25);
        TSongReaderVSQX reader;
        try {
            reader.LoadFromBytes(c.bytes, &song);
            ADD_FAILURE() << "no error";
        } catch (const ESongReaderError& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.endsWith(c.line)) << e.what();
            // Besides the line suffix, the message must carry the XML reader's own text, so it has
            // to be more than a few characters longer.
            EXPECT_GT(message.size(), c.line.size() + 3) << "the XML reader's own text";
        }
        EXPECT_EQ(song.Info()->Division(), 96);
        EXPECT_EQ(song.Info()->TimeSigNumerator(), 5);
        EXPECT_EQ(song.Tempos()->Count(), 1);
        EXPECT_EQ(NotesOf(song), (std::vector<TNote>{{2, 0.25, -1, 70, {}}}));
    }
    // Through the song: the lists are emptied first, Info stays.
    TSongData song;
    song.Info()->SetDivision(96);
    // Through the song the failure is caught by Load and comes back as its message, while the
    // division still holds 96.
    EXPECT_NE(Load(cut, song, u"cut.vsqx"_s), std::nullopt);
    EXPECT_EQ(song.Info()->Division(), 96);
    // An older binary song under the extension ".vsq" is no XML either.
    const std::optional<std::string> binary =
        Load(smf::Header(1, 1, 480) + smf::Track(smf::Tempo(0, 500000) + smf::EndOfTrack()), song, u"old.vsq"_s);
    ASSERT_NE(binary, std::nullopt);
    EXPECT_TRUE(QString::fromStdString(*binary).endsWith(u"(line 1)"_s)) << *binary;
    EXPECT_EQ(song.Info()->Division(), 96);
    EXPECT_TRUE(song.Tempos()->IsEmpty());
    // Load does not catch EFileNotFoundException, so the missing file is checked here directly.
    EXPECT_THROW(song.LoadFromMusicFile(HomePath(u"missing.vsqx"_s)), EFileNotFoundException);
}

// What is wrong with a file is what the user is told: random bytes are no
// XML song, random bytes inside one are damage, a song that stops inside it
// was cut short, and an empty file is empty.
TEST_F(SongVSQXTest, WhatIsWrongWithAFileIsItsFault)
{
    const QByteArray whole = TwoPartsVsq4.toUtf8();
    QByteArray inside = whole;
    // replace swaps 60 bytes at the start of the second part for 60 random ones, so the length
    // stays the same and the file opens as a well-formed song before the damage.
    inside.replace(whole.indexOf("<vsPart><t>1920"), 60, RandomBytes(60, 7));
    const struct {
        const char* why;
        QByteArray bytes;
        TReadFault fault;
    } cases[] = {
        {"an empty file", QByteArray(), TReadFault::Empty},
        {"random bytes", RandomBytes(900, 6), TReadFault::NotXmlSong},
        {"random bytes inside a song", inside, TReadFault::Damaged},
        {"a song cut in the middle", whole.left(whole.indexOf("<vsPart><t>1920")), TReadFault::CutShort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TSongData song;
        EXPECT_EQ(LoadFault(song, WriteFile(u"song.vsqx"_s, c.bytes)), c.fault);
    }
}

TEST_F(SongVSQXTest, LoadFromMusicFileReadsEveryKind)
{
    // The extension picks the reader whatever its case, and ".vsq" holding XML goes to the VSQX
    // reader. Each kind must give one note with key 64, from 0 to 0.5 s, lyric あ, vowel a; the SMF
    // track sets 500000 microseconds a quarter and ends the note after 480 ticks.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"song.UST", "[#0000]\r\nLength=480\r\nLyric=\x82\xA0\r\nNoteNum=64\r\n[#TRACKEND]\r\n"},
        {"song.VSQX", Vsq4(Master480, u"<vsTrack><vsPart>"_s + Note4(0, 480, 64, u"あ"_s) + u"</vsPart></vsTrack>"_s)
                          .toUtf8()},
        {"song.vsq", Vsq4(Master480, u"<vsTrack><vsPart>"_s + Note4(0, 480, 64, u"あ"_s) + u"</vsPart></vsTrack>"_s)
                         .toUtf8()},
        {"song.mid", smf::Header(0, 1, 480)
                         + smf::Track(smf::Tempo(0, 500000) + smf::Lyric(0, "\xE3\x81\x82") + smf::NoteOn(0, 64, 100) + smf::NoteOff(480, 64)
                                      + smf::EndOfTrack())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSongData song;
        ASSERT_TRUE(song.LoadFromMusicFile(WriteFile(QString::fromLatin1(c.name), c.bytes)));
        EXPECT_EQ(NotesOf(song), (std::vector<TNote>{{0, 0, 0.5, 64, u"あ"_s}}));
        ASSERT_EQ(song.Tracks()->Count(), 1);
        ASSERT_EQ(song.Tracks()->GetTracks(0)->Lyrics()->Count(), 1);
        EXPECT_EQ(song.Tracks()->GetTracks(0)->Lyrics()->GetNotes(0)->LyricAIUEO(), u"a"_s);
        EXPECT_DOUBLE_EQ(song.LengthSec(), 0.5);
        // One 480-tick note gives one beat.
        EXPECT_EQ(song.Beats()->Count(), 1);
    }
}

TEST_F(SongVSQXTest, TracksKeepTheirNamesThroughTheRegroupingAndTheSongTextFile)
{
    QString vsq3 = TwoPartsVsq3;
    // trackName goes right after vsTrackNo, so the vsq3 track gets a name.
    vsq3.replace(u"<vsTrackNo>1</vsTrackNo>"_s, u"<vsTrackNo>1</vsTrackNo><trackName>Lead</trackName>"_s);
    const struct {
        const char* why;
        QString text;
        QString caption;
    } cases[] = {
        {"vsq4 \"name\"", TwoPartsVsq4, u"Track 1:Voice"_s},
        {"vsq3 \"trackName\"", vsq3, u"Track 1:Lead"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TSongData song;
        ASSERT_EQ(Load(c.text.toUtf8(), song), std::nullopt);
        ASSERT_EQ(song.Tracks()->Count(), 1);
        // The caption is "Track", the track number and the name read from name or trackName.
        EXPECT_EQ(song.Tracks()->GetTracks(0)->Caption(), c.caption);
        // Saved to the song text file and read into a fresh song, the caption must stay the same.
        song.SaveToFile(HomePath(u"song.ini"_s));
        TSongData cached;
        cached.LoadFromFile(HomePath(u"song.ini"_s));
        ASSERT_EQ(cached.Tracks()->Count(), 1);
        EXPECT_EQ(cached.Tracks()->GetTracks(0)->Caption(), c.caption);
    }
}

// The reader keeps its working memory for the next song (as the SMF reader
// does): loading the same song again takes no more, a load that fails keeps
// it too, and FreeKept gives it back.
TEST_F(SongVSQXTest, TheReaderKeepsItsMemoryForTheNextSong)
{
    // 2000 notes of 480 ticks, with keys cycling from 60 to 71, make the file large enough for the
    // kept memory to be measured against it.
    QString notes;
    for (int i = 0; i < 2000; ++i)
        notes += Note4(i * 480, 480, 60 + i % 12, u"あ"_s);
    const QString file = WriteFile(u"song.vsqx"_s, Vsq4(Master480, u"<vsTrack><vsPart>"_s + notes + u"</vsPart></vsTrack>"_s).toUtf8());
    // KeptBytes and FreeKept are static, and each load below uses a new reader, so the memory
    // outlives readers; freeing it first makes the count start at 0 whatever earlier tests loaded.
    TSongReaderVSQX::FreeKept();
    ASSERT_EQ(TSongReaderVSQX::KeptBytes(), 0);
    TSongData first;
    TSongReaderVSQX().LoadFromFile(file, &first);
    const qint64 kept = TSongReaderVSQX::KeptBytes();
    // The kept amount covers the raw bytes plus the parsed elements and their text, so it must
    // exceed the file size.
    EXPECT_GT(kept, QFileInfo(file).size()) << "the bytes, the elements and their text";
    TSongData second;
    TSongReaderVSQX().LoadFromFile(file, &second);
    EXPECT_EQ(NotesOf(second), NotesOf(first));
    // Loading the same file again reuses the kept memory, so the amount must not grow.
    EXPECT_EQ(TSongReaderVSQX::KeptBytes(), kept);
    TSongData broken;
    // The first 300 bytes of TwoPartsVsq4 are a cut document that must throw, and that failure
    // must neither free nor grow the kept memory.
    EXPECT_THROW(TSongReaderVSQX().LoadFromFile(WriteFile(u"cut.vsqx"_s, TwoPartsVsq4.toUtf8().left(300)), &broken),
                 ESongReaderError);
    EXPECT_EQ(TSongReaderVSQX::KeptBytes(), kept);
    TSongReaderVSQX::FreeKept();
    // After FreeKept nothing is held.
    EXPECT_EQ(TSongReaderVSQX::KeptBytes(), 0);
}
