/*
 * Checks the text layer beneath the alias builder: fixed-point number formatting, the key and
 * value string list with its object and section numbering, the frames and positions of objects,
 * filters, line-break replacement, state filling, inversion names, UTF-8 file saving and the
 * published properties of the host settings classes. A test object kind writes one own section per
 * entry in Effects and can run a hook during the write, so objects drive TAliasStringList through
 * SaveToAlias without any tool model. Object saves append to the list and keep numbering on until
 * Clear, and a file save writes the current lines without removing them.
 */
#include "host/AliasFilters.h"
#include "host/AliasObject.h"
#include "host/AliasStringList.h"
#include "host/HostSettingsClasses.h"
#include "persistence/TextFile.h"
#include "support/AliasManagerFixture.h"
#include "support/SettingsClassCheck.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// An object kind of the tests: one own section per effect name, each with
// one item; a hook runs while the own sections are written.
class TTestAliasObject : public TAliasManagerObjectItem
{
public:
    // One own section per entry, written in order, each holding effect.name and the fixed item
    // 値=1.
    QStringList Effects;
    // Runs after the own sections are written and before the filters, so a filter it adds is still
    // written in the same pass.
    std::function<void(TTestAliasObject&)> DuringWrite;

    // AddSectionFilter opens the next [n.m] header of the current object; filter sections continue
    // the same numbering after these.
    void SaveSectionsToAlias(TAliasStringList& Strings) override
    {
        for (const QString& effect : Effects) {
            Strings.AddSectionFilter();
            Strings.AddKeyValue(u"effect.name"_s, effect);
            Strings.AddKeyValue(u"値"_s, 1);
        }
        if (DuringWrite)
            DuringWrite(*this);
    }
    using TAliasManagerObjectItem::ReplaceLineBreaks;
};

// Joined lines end each line with CR LF, which is why the expected text below ends in
// "group=1\r\n".
QString Lines(const QStringList& l)
{
    return JoinTextLines(l);
}

} // namespace

// Halves round away from zero at the last decimal, using the decimal value as written rather than
// the stored binary one, so 1.005 gives "1.01". A negative value that rounds to zero is written
// unsigned: -0.004 with two digits gives "0.00". No thousands separator is ever added.
TEST(AliasText, FormatsFixedPointNumbers)
{
    struct Case { double value; int digits; const char* text; };
    const Case cases[] = {
        {100, 2, "100.00"},
        {0, 2, "0.00"},
        {0.25, 2, "0.25"},
        {1, 3, "1.000"},
        {0.5, 2, "0.50"},
        {-3.5, 2, "-3.50"},
        {12345678.9, 2, "12345678.90"}, // no thousands separator
        {1e20, 2, "100000000000000000000.00"},
        // halves round away from zero at the last decimal
        {0.125, 2, "0.13"},
        {-0.125, 2, "-0.13"},
        {2.5, 0, "3"},
        {0.0005, 3, "0.001"},
        {-0.0005, 3, "-0.001"},
        // values written as decimals round as written (1.005 is stored as
        // 1.00499999999999989...)
        {1.005, 2, "1.01"},
        {2.675, 2, "2.68"},
        {0.1 + 0.2, 2, "0.30"},
        {9.995, 2, "10.00"},
        {99.9999, 3, "100.000"},
        {0.0049, 2, "0.00"},
        // zero is written without a sign
        {-0.0, 2, "0.00"},
        {-0.001, 2, "0.00"},
        {-0.004, 2, "0.00"},
        {-0.0004, 3, "0.000"},
        {1e-300, 3, "0.000"},
        {33333.3, 3, "33333.300"},
        {215.5, 3, "215.500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " with " << c.digits);
        EXPECT_EQ(FormatAliasFloat(c.value, c.digits), QString::fromLatin1(c.text));
    }
}

// Keys and values are written verbatim as key=value, and integers are written plainly. AddKeyFloat
// uses the given number of decimals, and each CR LF, lone CR and lone LF becomes a literal \n.
TEST(AliasText, WritesKeysAndValuesAsGiven)
{
    TAliasStringList s;
    s.AddKeyValue(u"ファイル"_s, u"C:\\音声\\a \"b\".wav"_s);
    s.AddKeyValue(u"YUV"_s, QString());
    s.AddKeyValue(u"トラック"_s, -7);
    s.AddKeyFloat(u"音量"_s, 100, 2);
    s.AddKeyFloat(u"拡大率"_s, 1, 3);
    // no value ever spans two lines, whatever breaks it holds
    s.AddKeyValue(u"セリフ"_s, u"a\r\nb\rc\nd"_s);
    EXPECT_EQ(s.Strings(), (QStringList{u"ファイル=C:\\音声\\a \"b\".wav"_s, u"YUV="_s, u"トラック=-7"_s,
                                        u"音量=100.00"_s, u"拡大率=1.000"_s, u"セリフ=a\\nb\\nc\\nd"_s}));
}

// IndexObject is -1 before any object is written. Each object opens [n] with layer and frame
// lines, puts its positions between start and end in the order held, and writes a group line only
// when the group is nonzero.
TEST(AliasText, WritesObjectsWithTheirFrameLines)
{
    TAliasStringList s;
    EXPECT_EQ(s.IndexObject(), -1);

    // a new object: layer 2, frames 30 to 110, no positions, no group
    TTestAliasObject fresh;
    fresh.Effects = {u"音声ファイル"_s, u"音声再生"_s};
    fresh.SaveToAlias(s);

    // the sound example: layer 0, frames 0 to 300 with a fade position at 15
    TTestAliasObject sound;
    sound.SetLayer(0);
    sound.SetFrameStart(0);
    sound.SetFrameEnd(300);
    sound.Positions().AddNew()->SetFrame(15);
    sound.Effects = {u"音声ファイル"_s};
    sound.SaveToAlias(s);

    // several positions, written as they stand (neither sorted nor clamped),
    // and a group
    TTestAliasObject grouped;
    grouped.SetLayer(-1);
    grouped.SetGroup(1);
    for (int f : {90, 400, -5})
        grouped.Positions().AddNew()->SetFrame(f);
    grouped.SaveToAlias(s);

    const QString expected = Lines({
        u"[0]"_s, u"layer=2"_s, u"frame=30,110"_s,
        u"[0.0]"_s, u"effect.name=音声ファイル"_s, u"値=1"_s,
        u"[0.1]"_s, u"effect.name=音声再生"_s, u"値=1"_s,
        u"[1]"_s, u"layer=0"_s, u"frame=0,15,300"_s,
        u"[1.0]"_s, u"effect.name=音声ファイル"_s, u"値=1"_s,
        u"[2]"_s, u"layer=-1"_s, u"frame=30,90,400,-5,110"_s, u"group=1"_s,
    });
    EXPECT_EQ(s.SaveToText(), expected);
    EXPECT_TRUE(s.SaveToText().endsWith(u"group=1\r\n"_s));
    // saving keeps the lines
    EXPECT_EQ(s.SaveToText(), expected);

    // numbering goes on without Clear
    fresh.SaveToAlias(s);
    // Objects 0, 1 and 2 took 9, 6 and 4 lines, so the fourth object starts at index 19 as [3].
    EXPECT_EQ(s.Strings().mid(19, 4), (QStringList{u"[3]"_s, u"layer=2"_s, u"frame=30,110"_s, u"[3.0]"_s}));

    // Clear starts again at 0
    s.Clear();
    EXPECT_EQ(s.SaveToText(), QString());
    sound.SaveToAlias(s);
    EXPECT_EQ(s.Strings().first(), u"[0]"_s);
    // Index 3 is the first section, right after the three object lines.
    EXPECT_EQ(s.Strings()[3], u"[0.0]"_s);
}

// The named form writes [A] and [A.n] headers without layer or frame lines, but a nonzero group is
// still written.
TEST(AliasText, WritesTheNamedForm)
{
    TAliasStringList s;
    s.SetObjectName(u"A"_s);
    TTestAliasObject o;
    o.Effects = {u"x"_s, u"y"_s};
    o.SetGroup(3);
    o.Positions().AddNew()->SetFrame(50);
    o.SaveToAlias(s);
    EXPECT_EQ(s.Strings(), (QStringList{u"[A]"_s, u"group=3"_s, u"[A.0]"_s, u"effect.name=x"_s, u"値=1"_s,
                                        u"[A.1]"_s, u"effect.name=y"_s, u"値=1"_s}));
    // the name outlives Clear
    s.Clear();
    EXPECT_EQ(s.ObjectName(), u"A"_s);
    s.AddSectionObject();
    s.AddLayer(4);
    s.AddFrame(o);
    // Group 0 writes nothing, and in named form neither do the layer and frame calls, so only the
    // header remains.
    s.AddGroup(0);
    EXPECT_EQ(s.Strings(), QStringList{u"[A]"_s});
}

// FrameLength is end minus start. SetFrameLength moves the end, while SetFrameStart keeps the end
// and so changes the length: start 40 with end 120 gives length 80.
TEST(AliasText, ObjectFramesAndPositions)
{
    TTestAliasObject o;
    EXPECT_EQ(o.Layer(), 2);
    EXPECT_EQ(o.FrameStart(), 30);
    EXPECT_EQ(o.FrameEnd(), 110);
    EXPECT_EQ(o.FrameLength(), 80);
    EXPECT_EQ(o.Group(), 0);
    EXPECT_EQ(o.Positions().Count(), 0);
    EXPECT_TRUE(o.Filters().isEmpty());

    o.SetFrameLength(90);
    EXPECT_EQ(o.FrameEnd(), 120);
    o.SetFrameStart(40);
    EXPECT_EQ(o.FrameStart(), 40);
    EXPECT_EQ(o.FrameEnd(), 120);
    EXPECT_EQ(o.FrameLength(), 80);

    // A length that runs past the frame range ends on the last frame; a
    // range wider than an int reads as the longest length.
    o.SetFrameStart(std::numeric_limits<qint32>::max() - 10);
    o.SetFrameLength(60);
    EXPECT_EQ(o.FrameEnd(), std::numeric_limits<qint32>::max());
    o.SetFrameStart(std::numeric_limits<qint32>::min());
    EXPECT_EQ(o.FrameLength(), std::numeric_limits<qint32>::max());
    o.SetFrameLength(std::numeric_limits<qint32>::min());
    EXPECT_EQ(o.FrameEnd(), std::numeric_limits<qint32>::min());
    o.SetFrameStart(40);
    o.SetFrameLength(80);

    o.Positions().AddNew()->SetFrame(45);
    o.Positions().AddNew()->SetFrame(-3);
    EXPECT_EQ(o.Positions().Positions(1)->Frame(), -3);
    // Index 2 is one past the end; the negative index is expected as std::out_of_range.
    EXPECT_THROW(o.Positions().Positions(2), EArgumentOutOfRangeException);
    EXPECT_THROW(o.Positions().Positions(-1), std::out_of_range);

    // the positions travel as list text
    const QString text = o.PositionStr();
    EXPECT_EQ(text, u"[0]\r\nFrame=45\r\n[1]\r\nFrame=-3\r\n"_s);
    TTestAliasObject copy;
    copy.Positions().AddNew()->SetFrame(999);
    copy.SetPositionStr(text);
    ASSERT_EQ(copy.Positions().Count(), 2);
    EXPECT_EQ(copy.Positions().Positions(0)->Frame(), 45);
    EXPECT_EQ(copy.Positions().Positions(1)->Frame(), -3);
    copy.SetPositionStr(QString());
    EXPECT_EQ(copy.Positions().Count(), 0);

    // and with the object's settings text
    o.SetLayer(5);
    o.SetGroup(2);
    QStringList lines;
    // The settings text carries layer, frames, group and positions through a full round trip.
    o.SerializeToStrings(&o, lines);
    TTestAliasObject back;
    back.DeserializeFromStrings(&back, lines);
    EXPECT_EQ(back.Layer(), 5);
    EXPECT_EQ(back.FrameStart(), 40);
    EXPECT_EQ(back.FrameEnd(), 120);
    EXPECT_EQ(back.Group(), 2);
    EXPECT_EQ(back.PositionStr(), text);
}

// Filters are written after the own sections with numbering carried on. The face added by the hook
// during the write is included, so two face sections appear.
TEST(AliasText, WritesFiltersAfterTheOwnSections)
{
    TAliasStringList s;
    TTestAliasObject o;
    o.Effects = {u"own"_s};
    o.AddFace();
    // filters appended while the object writes itself are written in the
    // same pass
    o.DuringWrite = [](TTestAliasObject& self) { self.AddFace(); };
    o.SaveToAlias(s);
    EXPECT_EQ(o.Filters().size(), 2);
    const QStringList face = {u"effect.name=Quillmar 表情"_s, u"表情=0,0,瞬間移動,0"_s};
    EXPECT_EQ(s.Strings(), QStringList({u"[0]"_s, u"layer=2"_s, u"frame=30,110"_s, u"[0.0]"_s,
                                        u"effect.name=own"_s, u"値=1"_s, u"[0.1]"_s}) + face
                               + QStringList{u"[0.2]"_s} + face);

    // every Add... appends its own kind
    TTestAliasObject k;
    // Each Add call returns a filter of its own class and appends it; the last one added ends the
    // list.
    EXPECT_NE(dynamic_cast<TAliasManagerFilterEyeSyncBlink*>(k.AddEyeSyncBlink()), nullptr);
    EXPECT_NE(dynamic_cast<TAliasManagerFilterLipSyncTalk*>(k.AddLipSyncTalk()), nullptr);
    EXPECT_NE(dynamic_cast<TAliasManagerFilterLipSyncSong*>(k.AddLipSyncSong()), nullptr);
    EXPECT_NE(dynamic_cast<TAliasManagerFilterFace*>(k.AddFace()), nullptr);
    EXPECT_NE(dynamic_cast<TAliasManagerFilterPSDAnime*>(k.AddPSDAnime()), nullptr);
    EXPECT_NE(dynamic_cast<TAliasManagerFilterPsd*>(k.AddPSD()), nullptr);
    EXPECT_NE(dynamic_cast<TAliasManagerFilterPianoRoll*>(k.AddPianoRoll()), nullptr);
    EXPECT_NE(dynamic_cast<TAliasManagerFilterLyricTelop*>(k.AddLyricTelop()), nullptr);
    ASSERT_EQ(k.Filters().size(), 8);
    EXPECT_NE(dynamic_cast<TAliasManagerFilterLyricTelop*>(k.Filters().last()), nullptr);
}

// Without their model these filters write only effect.name. The only extra lines are the PSD file
// name and the music file name. mid(3) skips the object header lines.
TEST(AliasText, FiltersWithoutTheirModelWriteOnlyTheirNames)
{
    TAliasStringList s;
    TTestAliasObject o;
    o.AddPSD()->SetPSDFileName(u"a.psd"_s);
    o.AddEyeSyncBlink();
    o.AddLipSyncTalk();
    o.AddLipSyncSong();
    o.AddPSDAnime();
    o.AddPianoRoll();
    o.AddLyricTelop()->SetMusicFileName(u"song.mp3"_s);
    o.SaveToAlias(s);
    EXPECT_EQ(s.Strings().mid(3), (QStringList{
        u"[0.0]"_s, u"effect.name=Quillmar PSD View"_s, u"PSDファイル=a.psd"_s,
        u"[0.1]"_s, u"effect.name=Quillmar 目パチ"_s,
        u"[0.2]"_s, u"effect.name=Quillmar 口パク（トーク）"_s,
        u"[0.3]"_s, u"effect.name=Quillmar 口パク（ソング）"_s,
        u"[0.4]"_s, u"effect.name=Quillmar PSDAnime"_s,
        u"[0.5]"_s, u"effect.name=Quillmar PianoRoll"_s,
        u"[0.6]"_s, u"effect.name=Quillmar LyricTelop"_s, u"音楽ファイル=song.mp3"_s,
    }));
}

// CR LF, lone LF and lone CR each become one \n, while LF followed by CR counts as two breaks.
TEST(AliasText, ReplacesLineBreaks)
{
    struct Case { QString text; QString written; };
    const Case cases[] = {
        {u"a\r\nb"_s, u"a\\nb"_s},
        {u"a\nb"_s, u"a\\nb"_s},
        {u"a\rb"_s, u"a\\nb"_s},
        {u"a\n\rb"_s, u"a\\n\\nb"_s},
        {u"\r\n\r\n"_s, u"\\n\\n"_s},
        // backslashes and double quotes are not escaped
        {u"\"x\\y\""_s, u"\"x\\y\""_s},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TTestAliasObject::ReplaceLineBreaks(c.text), c.written);
}

// A zero marks an empty slot. An all-zero set stays unchanged, a single state fills every slot,
// and -1 counts as a state. Worked case: {3,0,0,0,9} becomes {3,3,9,9,9}.
TEST(AliasText, FillsEmptyStates)
{
    struct Case { TAliasStates in; TAliasStates out; };
    const Case cases[] = {
        {{0, 0, 7, 0, 0}, {7, 7, 7, 7, 7}},
        {{3, 0, 0, 0, 9}, {3, 3, 9, 9, 9}},
        {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        // a single state at either end fills every slot
        {{1, 0, 0, 0, 0}, {1, 1, 1, 1, 1}},
        {{0, 0, 0, 0, 5}, {5, 5, 5, 5, 5}},
        {{0, 4, 0, 0, 0}, {4, 4, 4, 4, 4}},
        {{0, 0, 0, 6, 0}, {6, 6, 6, 6, 6}},
        {{2, 0, 0, 0, 8}, {2, 2, 8, 8, 8}},
        {{0, 2, 0, 8, 0}, {2, 2, 8, 8, 8}},
        {{1, 0, 3, 0, 5}, {1, 3, 3, 5, 5}},
        {{0, 1, 2, 0, 0}, {1, 1, 2, 2, 2}},
        {{-1, 0, 0, 0, 0}, {-1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in[0] << c.in[1] << c.in[2] << c.in[3] << c.in[4]);
        TAliasStates v = c.in;
        FillEmptyStates(v);
        EXPECT_EQ(v, c.out);
    }
}

// Inversion values 0 to 3 each have a name.
TEST(AliasText, InversionNames)
{
    EXPECT_EQ(TAliasManagerFilterPsd::InversionName(0), u"標準"_s);
    EXPECT_EQ(TAliasManagerFilterPsd::InversionName(1), u"左右反転"_s);
    EXPECT_EQ(TAliasManagerFilterPsd::InversionName(2), u"上下反転"_s);
    EXPECT_EQ(TAliasManagerFilterPsd::InversionName(3), u"上下左右反転"_s);
    // a value out of range, from a damaged file
    EXPECT_EQ(TAliasManagerFilterPsd::InversionName(4), u"標準"_s);
    EXPECT_EQ(TAliasManagerFilterPsd::InversionName(-1), u"標準"_s);
}

// File tests run inside a temporary home so their paths can be written.
class AliasFileTest : public TempHomeTest {};

// The file is UTF-8 with no byte-order mark and CR LF after every line. Saving keeps the lines, so
// a second object save appends [1] after the first object. An empty list writes an empty file, and
// a missing folder raises EFCreateError naming the path.
TEST_F(AliasFileTest, SavesUtf8WithoutByteOrderMark)
{
    TAliasStringList s;
    TTestAliasObject o;
    o.Effects = {u"音声ファイル"_s};
    o.SaveToAlias(s);
    const QString path = HomePath(u"Temp.object"_s);
    s.SaveToFile(path);
    const QByteArray expected = "[0]\r\nlayer=2\r\nframe=30,110\r\n[0.0]\r\neffect.name=" + u"音声ファイル"_s.toUtf8()
                                + "\r\n" + u"値=1"_s.toUtf8() + "\r\n";
    EXPECT_EQ(ReadFile(path), expected);
    // the lines stay; a second save writes them again, numbered on
    o.SaveToAlias(s);
    s.SaveToFile(path);
    const QByteArray twice = ReadFile(path);
    EXPECT_TRUE(twice.startsWith(expected));
    EXPECT_TRUE(twice.mid(expected.size()).startsWith("[1]\r\n"));

    TAliasStringList empty;
    empty.SaveToFile(path);
    EXPECT_EQ(ReadFile(path), QByteArray());

    try {
        s.SaveToFile(HomePath(u"no/such/folder/x.object"_s));
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(u"no/such/folder/x.object"_s), -1) << e.what();
    }
}

// The builder among the classes fixes the data folder when it is created,
// so the walk runs inside a temporary home.
TEST_F(AliasManagerTest, HostSettingsClassesPublishTheirProperties)
{
    // The classes are registered before the walk, which checks that each listed class publishes
    // its properties.
    RegisterHostSettingsClasses();
    ExpectRegisteredSettingsClassesPublishTheirProperties(
        {"TAliasManagerPositionItem", "TAliasManagerFilterPsd", "TAliasManagerFilterLyricTelop",
         "TAliasManagerObjectSound", "TAliasManagerObjectPicture", "TAliasManagerNormalAudio",
         "TAliasManagerScriptSerifInput", "TAliasManagerScriptSerifOutput", "TAliasManagerScriptSong",
         "TAliasManagerScriptDress", "TAliasManagerScriptFace", "TAliasManagerObjectVideoFile",
         "TAliasManagerInputBase", "TAliasManagerObjectPsd", "TAliasManager"});
}
