/*
 * Tests TALiasList, which reads alias (".object") text into items holding a layer, group, frames,
 * stray header lines and numbered sections, and writes them back renumbered with a UTF-8
 * byte-order mark. They also cover the item's settings-text round trip and the temporary file.
 * They cover TAliasControl too, which hands the list to a simulated host and later finds and
 * deletes the objects it placed. Each test runs in a temporary home with an app folder root, and
 * debug output is captured.
 */
#include "host/AliasList.h"
#include "host/HostEdit.h"
#include "persistence/AppFolder.h"
#include "persistence/TextAutoDetect.h"
#include "persistence/TextFile.h"
#include "support/DebugCapture.h"
#include "support/QtPrinters.h"
#include "support/SimHost.h"
#include "support/TempHome.h"

#include <QDir>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The UTF-8 byte-order mark; Saved checks that the written file starts with it and strips it
// before comparing text.
const QByteArray kBom("\xEF\xBB\xBF");

class AliasListTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // Called both here and in TearDown, so each test starts and ends with host editing shut
        // down whatever an earlier test left behind.
        HostEditShutdown();
        // Gives TempFileName a data folder to resolve against;
        // NoDataFolderMeansNoTemporaryFileInTheWorkingDirectory clears it to see what happens
        // without one.
        SetAppFolderRoot("Quillmar");
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp, so the temporary home goes last, after
        // nothing refers to it.
        HostEditShutdown();
        ClearAppFolderRoot();
        TempHomeTest::TearDown();
    }

    // Reads Input as an alias file into List.
    void Load(TALiasList& List, const QByteArray& Input)
    {
        // Every call writes over the same "in.object" under the temporary home, so a second Load
        // in one test reads only the new bytes.
        List.LoadFromAlias(WriteFile("in.object", Input));
    }

    // Writes List with SaveToAlias and answers the text after the
    // byte-order mark (which must be there).
    QString Saved(TALiasList& List)
    {
        // One fixed output path, written over by each call.
        const QString path = HomePath("out.object");
        List.SaveToAlias(path);
        const QByteArray bytes = ReadFile(path);
        // EXPECT rather than ASSERT, so the text is still compared after a missing mark; the first
        // eight bytes are shown in hex to tell what was written instead.
        EXPECT_TRUE(bytes.startsWith(kBom)) << bytes.left(8).toHex().toStdString();
        // Only the text after the mark's three bytes is compared, so cases state their expected
        // output without it.
        return QString::fromUtf8(bytes.mid(kBom.size()));
    }

    // Lives as long as the fixture, so Lines holds every debug line of one test;
    // ClearDeletesThePlacedObjects compares it.
    TDebugOutputCapture FDebug;
};

QByteArray Utf8(const QString& Text)
{
    // No byte-order mark is added, so these inputs also check that the reader recognizes
    // undeclared UTF-8.
    return Text.toUtf8();
}

} // namespace

// ---------------------------------------------------------------------------
// Reading and writing back

// Each fixture is read and written back; the written text shows what the
// reader made of it.
TEST_F(AliasListTest, ReadAndWrittenBack)
{
    struct Case
    {
        const char* why;
        QString input;
        QString output;
    };
    // The outputs show the writer's order: object header, then layer (always), frame (only when
    // there are frames), group (only when not 0), then the other header lines. For example "[5]
    // ... [5.3] ... [5.7] ... [9] ... [9.2]" comes back as "[0] ... [0.0] ... [0.1] ... [1] ...
    // [1.0]".
    const Case cases[] = {
        {"Object headers read like numbered ones",
         u"[Object]\r\nlayer=2\r\nframe=0,99\r\n[Object.0]\r\neffect.name=テキスト\r\nテキスト=あ\r\n"
         u"[Object.1]\r\neffect.name=標準描画\r\n[object]\r\nlayer=4\r\n[OBJECT.7]\r\neffect.name=x\r\n"_s,
         u"[0]\r\nlayer=2\r\nframe=0,99\r\n[0.0]\r\neffect.name=テキスト\r\nテキスト=あ\r\n"
         u"[0.1]\r\neffect.name=標準描画\r\n[1]\r\nlayer=4\r\n[1.0]\r\neffect.name=x\r\n"_s},
        {"objects and sections are renumbered by their order",
         u"[5]\r\nlayer=1\r\nframe=0,10\r\n[5.3]\r\neffect.name=a\r\n[5.7]\r\neffect.name=b\r\n"
         u"[9]\r\nlayer=2\r\nframe=10,20\r\n[9.2]\r\neffect.name=c\r\n"_s,
         u"[0]\r\nlayer=1\r\nframe=0,10\r\n[0.0]\r\neffect.name=a\r\n[0.1]\r\neffect.name=b\r\n"
         u"[1]\r\nlayer=2\r\nframe=10,20\r\n[1.0]\r\neffect.name=c\r\n"_s},
        {"header keys in any letter case, spaces around the equals sign",
         u"[0]\r\n  Layer = 3  \r\nGROUP = 2\r\nFrame = 1,2\r\n"_s,
         u"[0]\r\nlayer=3\r\nframe=1,2\r\ngroup=2\r\n"_s},
        {"unreadable numbers become 0 (decimal only)",
         u"[0]\r\nlayer=x\r\ngroup=$10\r\nframe=a,5,99999999999\r\n[1]\r\nlayer=-4\r\n"_s,
         u"[0]\r\nlayer=0\r\nframe=0,5,0\r\n[1]\r\nlayer=-4\r\n"_s},
        {"empty frame parts are skipped",
         u"[0]\r\nframe=10, ,20,\r\n"_s,
         u"[0]\r\nlayer=0\r\nframe=10,20\r\n"_s},
        {"no frame line without frames; the layer line always; group 0 not written",
         u"[0]\r\ngroup=0\r\n[0.0]\r\neffect.name=a\r\n"_s,
         u"[0]\r\nlayer=0\r\n[0.0]\r\neffect.name=a\r\n"_s},
        {"a stray header line stays in the header, after the group line, without shifting the sections",
         u"[0]\r\nfocus=1\r\nlayer=1\r\n  note\r\n=5\r\ngroup=3\r\nframe=0,9\r\n[0.0]\r\neffect.name=a\r\n"_s,
         u"[0]\r\nlayer=1\r\nframe=0,9\r\ngroup=3\r\nfocus=1\r\n  note\r\n=5\r\n[0.0]\r\neffect.name=a\r\n"_s},
        {"section lines keep their leading spaces; blank lines are dropped everywhere",
         u"\r\n[0]\r\n\r\nlayer=1\r\n \t \r\n[0.0]\r\n  effect.name=a\r\n\r\n\titem=1 \r\n   \r\n"_s,
         u"[0]\r\nlayer=1\r\n[0.0]\r\n  effect.name=a\r\n\titem=1 \r\n"_s},
        {"a line that only looks like a header stays a section line",
         u"[0]\r\n[0.0]\r\neffect.name=a\r\n[abc\r\nabc]\r\n"_s,
         u"[0]\r\nlayer=0\r\n[0.0]\r\neffect.name=a\r\n[abc\r\nabc]\r\n"_s},
        {"lines and section headers before the first object are ignored",
         u"layer=7\r\n[0.0]\r\neffect.name=lost\r\n[Object.1]\r\nlost=1\r\n[3]\r\nlayer=1\r\n"_s,
         u"[0]\r\nlayer=1\r\n"_s},
        {"a header with a dot but no Object prefix opens a section; [] opens an object",
         u"[a.b]\r\nlost=1\r\n[]\r\n[x.y]\r\neffect.name=a\r\n"_s,
         u"[0]\r\nlayer=0\r\n[0.0]\r\neffect.name=a\r\n"_s},
        {"lines end at CR LF, CR or LF",
         u"[0]\rlayer=1\nframe=0,5\r[0.0]\neffect.name=a\r\n"_s,
         u"[0]\r\nlayer=1\r\nframe=0,5\r\n[0.0]\r\neffect.name=a\r\n"_s},
        {"an empty section is written as its header alone",
         u"[0]\r\n[0.0]\r\n[0.1]\r\neffect.name=b\r\n"_s,
         u"[0]\r\nlayer=0\r\n[0.0]\r\n[0.1]\r\neffect.name=b\r\n"_s},
        {"an empty file gives an empty list", QString(), QString()},
    };
    // A fresh list per case, so no item from an earlier case reaches the output; SCOPED_TRACE
    // names the failing case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TALiasList list;
        Load(list, Utf8(c.input));
        EXPECT_EQ(Saved(list), c.output);
    }
}

TEST_F(AliasListTest, ReadItemsCarryTheirValues)
{
    // Object 1 has no lines at all, so it checks the defaults an empty header gives.
    TALiasList list;
    Load(list, Utf8(u"[0]\r\nlayer=3\r\ngroup=1\r\nframe=10,15,40\r\nfocus=1\r\n[0.0]\r\neffect.name=音声ファイル\r\n"
                    u"  再生位置=0.00\r\n[1]\r\n"_s));
    ASSERT_EQ(list.Count(), 2);
    const TALiasItem* a = list.Alias(0);
    EXPECT_EQ(a->Layer(), 3);
    EXPECT_EQ(a->Group(), 1);
    // "frame=10,15,40" gives three positions: StartFrame is the first, Positions(1) the middle one
    // and EndFrame the last.
    EXPECT_EQ(a->Frames().Count(), 3);
    EXPECT_EQ(a->Frames().StartFrame(), 10);
    EXPECT_EQ(a->Frames().Positions(1)->Frame(), 15);
    EXPECT_EQ(a->Frames().EndFrame(), 40);
    // Only focus=1 is kept as a raw header line; layer, group and frame went into their own
    // fields.
    EXPECT_EQ(a->Headers(), QStringList{u"focus=1"_s});
    ASSERT_EQ(a->Sections().Count(), 1);
    EXPECT_EQ(a->Sections().Sections(0)->Params(), (QStringList{u"effect.name=音声ファイル"_s, u"  再生位置=0.00"_s}));
    // ParamStr joins the section's lines with CR LF after each, leading spaces kept.
    EXPECT_EQ(a->Sections().Sections(0)->ParamStr(), u"effect.name=音声ファイル\r\n  再生位置=0.00\r\n"_s);

    const TALiasItem* b = list.Alias(1);
    // Without a frame line both ends read 0 and the value written is empty, which is why no frame
    // line is saved for such an object.
    EXPECT_EQ(b->Frames().StartFrame(), 0);
    EXPECT_EQ(b->Frames().EndFrame(), 0);
    EXPECT_EQ(b->Frames().SaveToValue(), QString());

    // Indexes outside the range throw rather than answer null; the check covers the list, the
    // frames and the sections.
    EXPECT_THROW(list.Alias(2), EArgumentOutOfRangeException);
    EXPECT_THROW(list.Alias(-1), EArgumentOutOfRangeException);
    EXPECT_THROW(a->Frames().Positions(3), EArgumentOutOfRangeException);
    EXPECT_THROW(a->Sections().Sections(1), EArgumentOutOfRangeException);
}

// A template object is copied and moved along the timeline, the way the beat
// copies are made, and the whole list written back.
TEST_F(AliasListTest, CopiedAndRetimed)
{
    TALiasList list;
    Load(list, Utf8(u"[0]\r\nlayer=1\r\nframe=0,10,30\r\nfocus=1\r\n[0.0]\r\n  effect.name=図形\r\n"
                    u"[0.1]\r\neffect.name=標準描画\r\nX=0.00\r\n"_s));
    ASSERT_EQ(list.Count(), 1);
    // AddNew appends, so the copy is item 1 and is written as object [1] with sections [1.0] and
    // [1.1].
    TALiasItem* copy = list.AddNew();
    copy->Assign(list.Alias(0));
    copy->SetLayer(2);
    // Each frame is shifted by 100, so 0,10,30 becomes 100,110,130.
    for (TAliasFrameItem* frame : copy->Frames())
        frame->SetFrame(frame->Frame() + 100);
    // Index 1 of section 1 is the "X=0.00" line; the original still writes X=0.00, so the copy's
    // sections do not share lines with the template's.
    copy->Sections().Sections(1)->Params()[1] = u"X=5.00"_s;

    EXPECT_EQ(Saved(list),
              u"[0]\r\nlayer=1\r\nframe=0,10,30\r\nfocus=1\r\n[0.0]\r\n  effect.name=図形\r\n"
              u"[0.1]\r\neffect.name=標準描画\r\nX=0.00\r\n"
              u"[1]\r\nlayer=2\r\nframe=100,110,130\r\nfocus=1\r\n[1.0]\r\n  effect.name=図形\r\n"
              u"[1.1]\r\neffect.name=標準描画\r\nX=5.00\r\n"_s);
}

// Frames, header lines and sections travel as text through the settings
// text of an item; the values that the escaping must carry survive.
TEST_F(AliasListTest, ItemSettingsTextRoundTrip)
{
    TALiasItem item;
    item.SetLayer(4);
    item.SetGroup(2);
    item.SetPosted(true);
    item.SetPostLayer(7);
    item.SetPostFrame(300);
    item.Frames().LoadFromValue(u"5,6,7"_s);
    item.Headers() << u"  key=a,b"_s;
    // This value holds the characters the escaping has to carry: '=', '&', ',', a literal
    // backslash-n, trailing spaces and leading spaces.
    item.Sections().AddNew()->SetParamStr(u"  effect.name=テキスト\r\ntext=a=b&c,d\\n\r\ntrail=x  \r\n"_s);
    // A second, empty section must come back as a section with no lines, not be dropped.
    item.Sections().AddNew();

    QStringList text;
    item.SerializeToStrings(&item, text);
    TALiasItem back;
    back.DeserializeFromStrings(&back, text);

    EXPECT_EQ(back.Layer(), 4);
    EXPECT_EQ(back.Group(), 2);
    EXPECT_TRUE(back.Posted());
    EXPECT_EQ(back.PostLayer(), 7);
    EXPECT_EQ(back.PostFrame(), 300);
    EXPECT_EQ(back.Frames().SaveToValue(), u"5,6,7"_s);
    EXPECT_EQ(back.Headers(), item.Headers());
    ASSERT_EQ(back.Sections().Count(), 2);
    EXPECT_EQ(back.Sections().Sections(0)->Params(), item.Sections().Sections(0)->Params());
    EXPECT_TRUE(back.Sections().Sections(1)->Params().isEmpty());
}

TEST_F(AliasListTest, LoadingReplacesTheItems)
{
    TALiasList list;
    // A second load into the same list must drop both earlier items, not append to them.
    Load(list, "[0]\r\nlayer=1\r\n[1]\r\nlayer=2\r\n");
    ASSERT_EQ(list.Count(), 2);
    Load(list, "[0]\r\nlayer=9\r\n");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Alias(0)->Layer(), 9);

    // A missing file empties the list and then reports the missing file.
    EXPECT_THROW(list.LoadFromAlias(HomePath("missing.object")), EFileNotFoundException);
    EXPECT_EQ(list.Count(), 0);
}

// Foreign files come in any of the encodings the text reader knows.
TEST_F(AliasListTest, ReadsUndeclaredEncodings)
{
    const QString text = u"[0]\r\nlayer=1\r\n[0.0]\r\neffect.name=テキスト\r\n"_s;
    QStringEncoder sjis("Shift_JIS");
    QStringEncoder utf16(QStringConverter::Utf16LE);
    // UTF-8 with and without a byte-order mark, Shift_JIS, and UTF-16LE behind its FF FE mark;
    // each must give the same single section line.
    const QByteArray inputs[] = {
        kBom + text.toUtf8(),
        text.toUtf8(),
        QByteArray(sjis.encode(text)),
        QByteArray("\xFF\xFE") + QByteArray(utf16.encode(text)),
    };
    for (const QByteArray& input : inputs) {
        // The first four bytes in hex tell which input failed.
        SCOPED_TRACE(input.left(4).toHex().toStdString());
        TALiasList list;
        Load(list, input);
        ASSERT_EQ(list.Count(), 1);
        ASSERT_EQ(list.Alias(0)->Sections().Count(), 1);
        EXPECT_EQ(list.Alias(0)->Sections().Sections(0)->Params(), QStringList{u"effect.name=テキスト"_s});
    }
}

// ---------------------------------------------------------------------------
// Byte-order marks

TEST_F(AliasListTest, ByteOrderMarks)
{
    TALiasList list;
    // The input is numbered 3, so the expected text shows it renumbered to 0 in every file written
    // below.
    Load(list, Utf8(u"[3]\r\nlayer=1\r\nframe=0,9\r\n[3.0]\r\neffect.name=テキスト\r\nテキスト=①㈱\r\n"_s));
    const QString text = u"[0]\r\nlayer=1\r\nframe=0,9\r\n[0.0]\r\neffect.name=テキスト\r\nテキスト=①㈱\r\n"_s;

    // The list file: UTF-8 with a byte-order mark.
    EXPECT_EQ(Saved(list), text);

    // The temporary file, handed to the host like every other ".object" file:
    // UTF-8 without a byte-order mark, in the data folder's Temp folder.
    EXPECT_EQ(list.TempFileName(), GetAppFolderRoot() + u"Temp/Temp.object"_s);
    // Unlike the list file, the temporary file has no byte-order mark, so ReadFile must equal the
    // bare UTF-8 bytes.
    list.SaveToTempFile();
    EXPECT_EQ(ReadFile(list.TempFileName()), text.toUtf8());

    // One item alone: object 0, with the mark.
    const QString single = HomePath("single.object");
    // Saving one item alone numbers it 0 and still writes the mark.
    list.Alias(0)->SaveToAlias(single);
    EXPECT_EQ(ReadFile(single), kBom + text.toUtf8());

    // An empty list still writes the mark.
    TALiasList empty;
    // Saved itself checks the mark, so this passes only if the mark is written with no text after
    // it; the temporary file for the same empty list is zero bytes.
    EXPECT_EQ(Saved(empty), QString());
    empty.SaveToTempFile();
    EXPECT_EQ(ReadFile(empty.TempFileName()), QByteArray());
}

TEST_F(AliasListTest, SaveErrorsReachTheCaller)
{
    TALiasList list;
    list.AddNew()->SetLayer(1);
    // Writing a file inside "blocked" makes that path a folder, so saving the list to it must
    // fail.
    WriteFile("blocked/x", "keep");
    const QString folder = HomePath("blocked");
    EXPECT_THROW(list.SaveToAlias(folder), EFCreateError);
    EXPECT_THROW(list.Alias(0)->SaveToAlias(folder), EFCreateError);
    // A missing parent folder is not created: the save throws EFCreateError.
    EXPECT_THROW(list.SaveToAlias(HomePath("no/such/folder/a.object")), EFCreateError);
    // The failed saves left the folder's contents as they were.
    EXPECT_EQ(ReadFile(HomePath("blocked/x")), QByteArray("keep"));
}

TEST_F(AliasListTest, NoDataFolderMeansNoTemporaryFileInTheWorkingDirectory)
{
    // With no app folder root, TempFileName is empty and SaveToTempFile must throw.
    ClearAppFolderRoot();
    const QString old = QDir::currentPath();
    QDir().mkpath(HomePath("cwd"));
    QDir::setCurrent(HomePath("cwd"));
    TALiasList list;
    list.AddNew()->SetLayer(1);
    EXPECT_EQ(list.TempFileName(), QString());
    EXPECT_THROW(list.SaveToTempFile(), EFCreateError);
    // The listing is taken before the working directory is restored; an empty listing shows that
    // the empty name was not resolved against the working directory.
    const QStringList written = QDir(HomePath("cwd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QDir::setCurrent(old);
    EXPECT_EQ(written, QStringList());
}

TEST_F(AliasListTest, SaveToStringsAppends)
{
    TALiasItem item;
    item.SetLayer(2);
    item.Sections().AddNew()->Params() << u"effect.name=a"_s;
    // A null target is ignored without throwing.
    item.SaveToStrings(nullptr, 0); // nothing to write into: nothing happens

    QStringList lines{u"keep"_s};
    // The lines are appended after "keep", numbered with the given 4; there is no frame line
    // because the item has no frames.
    item.SaveToStrings(&lines, 4);
    EXPECT_EQ(lines, (QStringList{u"keep"_s, u"[4]"_s, u"layer=2"_s, u"[4.0]"_s, u"effect.name=a"_s}));
}

// ---------------------------------------------------------------------------
// Placement in the host

TEST_F(AliasListTest, SendHandsTheListToTheHost)
{
    TSimHost host;
    // EditHandle is what TAliasControl uses to reach the host; the simulated host records each
    // call in Log.
    EditHandle = host.Handle();
    TALiasList list;
    Load(list, Utf8(u"[7]\r\nlayer=1\r\nframe=0,9\r\n[7.0]\r\neffect.name=テキスト\r\n[8]\r\nlayer=2\r\n"_s));
    TAliasControl control;
    control.SetAlias(&list);
    EXPECT_EQ(control.LayerOffset(), 0);

    // The arguments reach the host in another order: Send(30, 60, 4) becomes
    // create_object_from_alias(text, 4, 30, 60), with objects 7 and 8 renumbered 0 and 1.
    control.Send(30, 60, 4);
    EXPECT_EQ(control.LayerOffset(), 4);
    const QString text = u"[0]\r\nlayer=1\r\nframe=0,9\r\n[0.0]\r\neffect.name=テキスト\r\n[1]\r\nlayer=2\r\n"_s;
    EXPECT_EQ(host.Log, (QStringList{u"call_edit_section"_s,
                                     u"create_object_from_alias(\"%1\", 4, 30, 60)"_s.arg(text)}));
    EXPECT_EQ(list.Count(), 2); // the list stays

    // Without a host nothing is created, but the offset is taken.
    EditHandle = nullptr;
    host.Log.clear();
    // LayerOffset is stored even when no host call is made.
    control.Send(0, 10, 9);
    EXPECT_EQ(control.LayerOffset(), 9);
    EXPECT_TRUE(host.Log.isEmpty());

    // A control without a list only takes the offset.
    EditHandle = host.Handle();
    TAliasControl unset;
    unset.Send(0, 10, 2);
    unset.Clear();
    EXPECT_EQ(unset.LayerOffset(), 2);
    EXPECT_TRUE(host.Log.isEmpty());
}

TEST_F(AliasListTest, ClearDeletesThePlacedObjects)
{
    TSimHost host;
    // Only objects at an item's layer plus the offset are placed copies; the one at layer 1 sits
    // at the item's own layer.
    const ObjectHandle placedA = host.AddObject(3, 10, 40);
    host.AddObject(1, 10, 40); // at the item's own layer: not the placed copy
    const ObjectHandle placedB = host.AddObject(5, 0, 5);
    EditHandle = host.Handle();

    TALiasList list;
    Load(list, "[0]\r\nlayer=1\r\nframe=10,40\r\n[1]\r\nlayer=3\r\n[2]\r\nlayer=6\r\nframe=70,80\r\n");
    TAliasControl control;
    control.SetAlias(&list);
    // Offset 2 decides where Clear looks: layer 1 + 2 = 3 at start 10 finds placedA, layer 3 + 2 =
    // 5 at frame 0 finds placedB, and layer 6 + 2 = 8 at 70 finds nothing.
    control.Send(0, 0, 2);
    host.Log.clear();
    const QString nameA = host.Describe(placedA);
    const QString nameB = host.Describe(placedB);

    // Clear goes through the items in order, one lookup each, and deletes only what was found.
    control.Clear();
    // The second item has no frames and is looked up at frame 0; the third
    // finds nothing.
    QStringList calls;
    for (const QString& line : host.Log)
        if (line != u"call_edit_section")
            calls << line;
    EXPECT_EQ(calls, (QStringList{u"find_object(3, 10)"_s, u"delete_object(%1)"_s.arg(nameA),
                                  u"find_object(5, 0)"_s, u"delete_object(%1)"_s.arg(nameB),
                                  u"find_object(8, 70)"_s}));
    EXPECT_EQ(FDebug.Lines, (QStringList{u"Delete Obj: Layer=3 Start=10"_s, u"Delete Obj: Layer=5 Start=0"_s}));
    EXPECT_EQ(host.Object(placedA), nullptr);
    EXPECT_EQ(host.Object(placedB), nullptr);
    // The three objects added plus the one Send created make four; two deletions leave two.
    EXPECT_EQ(host.ObjectCount(), 2); // the sent copy (created by Send) and the object on layer 1
    EXPECT_EQ(list.Count(), 0);
}

// A layer from the file plus the offset that no int can hold names no layer:
// nothing is looked up there (and nothing wraps round to another layer).
TEST_F(AliasListTest, ClearSkipsLayersBeyondTheIntRange)
{
    TSimHost host;
    EditHandle = host.Handle();
    for (const int offset : {1, -1}) {
        SCOPED_TRACE(offset);
        TALiasList list;
        // With offset 1, 2147483647 + 1 is out of range and skipped, -2147483648 + 1 gives
        // -2147483647 and 5 gives 6. With offset -1, -2147483648 - 1 is skipped, 2147483647 - 1
        // gives 2147483646 and 5 gives 4.
        Load(list, "[0]\r\nlayer=2147483647\r\n[1]\r\nlayer=-2147483648\r\n[2]\r\nlayer=5\r\n");
        TAliasControl control;
        control.SetAlias(&list);
        // A fresh list and control for each offset, so the offset Clear uses is the one just sent.
        control.Send(0, 0, offset);
        host.Log.clear();
        control.Clear();
        QStringList calls;
        for (const QString& line : host.Log)
            if (line.startsWith(u"find_object"))
                calls << line;
        const QString fitting = offset > 0 ? u"find_object(-2147483647, 0)"_s : u"find_object(2147483646, 0)"_s;
        EXPECT_EQ(calls, (QStringList{fitting, u"find_object(%1, 0)"_s.arg(5 + offset)}));
        EXPECT_EQ(list.Count(), 0);
    }
}

TEST_F(AliasListTest, ClearWithoutHostStillEmptiesTheList)
{
    TALiasList list;
    // This test sets no host handle itself.
    Load(list, "[0]\r\nlayer=1\r\n");
    TAliasControl control;
    control.SetAlias(&list);
    // Clear still empties the list, and with no deletion made it writes no debug line.
    control.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(FDebug.Lines.isEmpty());
}
