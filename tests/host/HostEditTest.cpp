/*
 * Tests the host edit wrappers against TSimHost, a simulated host. Its handle runs an edit-section
 * callback and logs each member call, and it can be set to give no section, no information, or to
 * skip the callback. The wrappers act through the global EditHandle, so each case points it at a
 * host. HostEditShutdown between cases clears values the wrappers keep, such as the stored cursor
 * frame and seconds per frame. The main table runs every wrapper against every host state. Other
 * tests pin argument order, time arithmetic, kept values, Japanese round trips, and that no
 * wrapper keeps host memory beyond the callback.
 */
#include "host/HostEdit.h"
#include "support/QtPrinters.h"
#include "support/SimHost.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Alias of object #1. GetObjectAlias on a live host must return it byte for byte, CRLFs and the
// escaped backslash-n included.
const QString kAliasA = u"[0]\r\nlayer=2\r\nframe=0,99\r\n[0.0]\r\neffect.name=テキスト\r\nテキスト=こんにちは\\n世界\r\n"_s;
const QString kAliasB = u"[0]\r\nlayer=5\r\nframe=50,150\r\n"_s;
// Expected verbatim inside the logged create_object_from_alias call.
const QString kNewAlias = u"[0]\r\nlayer=3\r\nframe=0,10\r\n[0.0]\r\neffect.name=音声ファイル\r\nファイル=C:\\声\\001.wav\r\n"_s;

// The timeline every wrapper test starts from: object #1 on layer 2
// (frames 0-99, focused), object #2 on layer 5 (frames 50-150), the cursor at
// frame 300 of layer 2, 30000/1001 frames per second.
void Populate(TSimHost& Host)
{
    // AddObject numbers objects in order, so this is #1 and the next is #2. HandleOf(1),
    // HandleOf(2) and the "#N" descriptions rely on that.
    const ObjectHandle a = Host.AddObject(2, 0, 99, kAliasA);
    Host.SetItem(a, u"テキスト"_s, u"テキスト"_s, u"こんにちは"_s);
    // An item whose text is empty, for the case where the host succeeds with an empty value.
    Host.SetItem(a, u"標準描画"_s, u"透明度"_s, QString());
    Host.AddObject(5, 50, 150, kAliasB);
    Host.Focus = a;
    Host.CursorLayer = 2;
    Host.CursorFrame = 300;
    // Rate 30000 over scale 1001 gives 1001/30000 seconds per frame, so frame 300 is at
    // 300*1001/30000 = 10.01 seconds.
    Host.Rate = 30000;
    Host.Scale = 1001;
}

QString Number(double Value)
{
    // Seventeen significant digits, so doubles that differ in any bit print differently.
    return QString::number(Value, 'g', 17);
}

QString Cursor(const TSimHost& Host)
{
    return QStringLiteral("cursor=%1:%2").arg(Host.CursorLayer).arg(Host.CursorFrame);
}

// The frame value the cursor wrappers keep, read without running a callback.
QString StoredFrame()
{
    // With EditHandle null, GetCursorFrame answers from its stored value without entering the
    // host. The host's logs stay as the wrapper under test left them, and the handle is then
    // restored.
    HostEditHandle* handle = EditHandle;
    EditHandle = nullptr;
    const int frame = GetCursorFrame();
    EditHandle = handle;
    return QStringLiteral("stored=%1").arg(frame);
}

class HostEditTest : public ::testing::Test
{
protected:
    // Shutting down on both sides keeps stored values from leaking between tests.
    void SetUp() override { HostEditShutdown(); }
    void TearDown() override { HostEditShutdown(); }
};

// NoHandle leaves EditHandle null. The other three set the matching TSimHost flag. Live sets none.
enum class THostState { NoHandle, NoSection, NoInfo, CallbackSkipped, Live };

const char* StateName(THostState State)
{
    switch (State) {
    case THostState::NoHandle: return "no edit handle";
    case THostState::NoSection: return "no edit section";
    case THostState::NoInfo: return "no edit information";
    case THostState::CallbackSkipped: return "callback not run";
    case THostState::Live: return "live host";
    }
    // Reached only for a value outside the enum.
    return "?";
}

} // namespace

// Every wrapper against a host in each state. Without a usable section every
// wrapper answers its neutral value and asks the host nothing; a live host
// gets exactly the member call the wrapper stands for.
TEST_F(HostEditTest, WrappersAgainstEachHostState)
{
    // neutral is the expected answer in every state but Live. liveCalls is the exact, ordered
    // member-call log from a live host.
    struct Row
    {
        const char* wrapper;
        std::function<QString(TSimHost&)> run;
        QString neutral;
        QString live;
        QStringList liveCalls;
    };
    const Row rows[] = {
        {"CreateObjectFromAlias",
         [](TSimHost& h) {
             // The wrapper's order is start 10, end 20, layer 3. A live host numbers the new
             // object #3.
             const ObjectHandle obj = CreateObjectFromAlias(10, 20, 3, kNewAlias);
             return h.Describe(obj) + QStringLiteral(" objects=%1").arg(h.ObjectCount());
         },
         u"nil objects=2"_s, u"#3 objects=3"_s,
         {u"create_object_from_alias(\"%1\", 3, 10, 20)"_s.arg(kNewAlias)}},
        {"FindObject", [](TSimHost& h) { return h.Describe(FindObject(5, 100)); },
         u"nil"_s, u"#2"_s, {u"find_object(5, 100)"_s}},
        {"FindObject (empty place)", [](TSimHost& h) { return h.Describe(FindObject(5, 200)); },
         u"nil"_s, u"nil"_s, {u"find_object(5, 200)"_s}},
        {"GetFocusObject", [](TSimHost& h) { return h.Describe(GetFocusObject()); },
         u"nil"_s, u"#1"_s, {u"get_focus_object()"_s}},
        {"SetFocusObject",
         [](TSimHost& h) {
             SetFocusObject(h.HandleOf(2));
             return u"focus="_s + h.Describe(h.Focus);
         },
         u"focus=#1"_s, u"focus=#2"_s, {u"set_focus_object(#2)"_s}},
        {"GetObjectAlias", [](TSimHost& h) { return GetObjectAlias(h.HandleOf(1)); },
         QString(), kAliasA, {u"get_object_alias(#1)"_s}},
        {"GetObjectItemValue",
         [](TSimHost& h) {
             QString value = u"残り物"_s;
             // Starts non-empty, so the neutral answer shows that a failed read empties the value
             // rather than leaving it unchanged.
             const bool ok = GetObjectItemValue(h.HandleOf(1), u"テキスト"_s, u"テキスト"_s, value);
             return QStringLiteral("%1 \"%2\"").arg(ok).arg(value);
         },
         u"0 \"\""_s, u"1 \"こんにちは\""_s, {u"get_object_item_value(#1, \"テキスト\", \"テキスト\")"_s}},
        {"GetObjectItemValue (empty host text)",
         [](TSimHost& h) {
             QString value = u"残り物"_s;
             const bool ok = GetObjectItemValue(h.HandleOf(1), u"標準描画"_s, u"透明度"_s, value);
             return QStringLiteral("%1 \"%2\"").arg(ok).arg(value);
         },
         u"0 \"\""_s, u"1 \"\""_s, {u"get_object_item_value(#1, \"標準描画\", \"透明度\")"_s}},
        {"GetObjectItemValue (effect the object lacks)",
         [](TSimHost& h) {
             QString value = u"残り物"_s;
             // Object #2 has no such item, so even a live host answers false and an empty value.
             const bool ok = GetObjectItemValue(h.HandleOf(2), u"テキスト"_s, u"テキスト"_s, value);
             return QStringLiteral("%1 \"%2\"").arg(ok).arg(value);
         },
         u"0 \"\""_s, u"0 \"\""_s, {u"get_object_item_value(#2, \"テキスト\", \"テキスト\")"_s}},
        {"SetObjectItemValue",
         [](TSimHost& h) {
             const bool ok = SetObjectItemValue(h.HandleOf(1), u"テキスト"_s, u"テキスト"_s, u"さようなら、また明日"_s);
             return QStringLiteral("%1 host=%2").arg(ok).arg(*h.Item(h.HandleOf(1), u"テキスト"_s, u"テキスト"_s));
         },
         u"0 host=こんにちは"_s, u"1 host=さようなら、また明日"_s,
         {u"set_object_item_value(#1, \"テキスト\", \"テキスト\", \"さようなら、また明日\")"_s}},
        {"SetObjectItemValue (refused by the host)",
         [](TSimHost& h) {
             // The host refuses because object #2 lacks the item.
             return QStringLiteral("%1").arg(SetObjectItemValue(h.HandleOf(2), u"テキスト"_s, u"テキスト"_s, u"x"_s));
         },
         u"0"_s, u"0"_s, {u"set_object_item_value(#2, \"テキスト\", \"テキスト\", \"x\")"_s}},
        {"DeleteObject",
         [](TSimHost& h) {
             DeleteObject(h.HandleOf(2));
             return QStringLiteral("objects=%1").arg(h.ObjectCount());
         },
         u"objects=2"_s, u"objects=1"_s, {u"delete_object(#2)"_s}},
        {"GetCursorFrame", [](TSimHost&) { return QString::number(GetCursorFrame()); },
         u"0"_s, u"300"_s, {}},
        {"SetCursorFrame",
         [](TSimHost& h) {
             // Even with no usable host, the stored frame becomes 120 while the host cursor stays
             // at 300.
             SetCursorFrame(120);
             return Cursor(h) + u' ' + StoredFrame();
         },
         u"cursor=2:300 stored=120"_s, u"cursor=2:120 stored=120"_s, {u"set_cursor_layer_frame(2, 120)"_s}},
        {"SetCursorFrameFocusObject",
         [](TSimHost& h) {
             // The cursor is set on its current layer 2. Layer 5 is used only to find the object
             // at frame 100, which then gets the focus.
             SetCursorFrameFocusObject(5, 100);
             return Cursor(h) + u" focus="_s + h.Describe(h.Focus) + u' ' + StoredFrame();
         },
         u"cursor=2:300 focus=#1 stored=100"_s, u"cursor=2:100 focus=#2 stored=100"_s,
         {u"set_cursor_layer_frame(2, 100)"_s, u"find_object(5, 100)"_s, u"set_focus_object(#2)"_s}},
        {"SetCursorFrameFocusObject (nothing there)",
         [](TSimHost& h) {
             // Nothing is at layer 7, so there is no set_focus_object call and #1 keeps the focus.
             SetCursorFrameFocusObject(7, 100);
             return Cursor(h) + u" focus="_s + h.Describe(h.Focus);
         },
         u"cursor=2:300 focus=#1"_s, u"cursor=2:100 focus=#1"_s,
         {u"set_cursor_layer_frame(2, 100)"_s, u"find_object(7, 100)"_s}},
        {"GetCursorTime", [](TSimHost&) { return Number(GetCursorTime()); },
         Number(0), Number(300.0 * 1001 / 30000), {}},
        {"GetSecondsPerFrame", [](TSimHost&) { return Number(GetSecondsPerFrame()); },
         Number(1.0 / 30), Number(1001.0 / 30000), {}},
    };
    const THostState states[] = {THostState::NoHandle, THostState::NoSection, THostState::NoInfo,
                                 THostState::CallbackSkipped, THostState::Live};

    for (const Row& row : rows) {
        for (const THostState state : states) {
            SCOPED_TRACE(std::string(row.wrapper) + " / " + StateName(state));
            // Each case starts from a fresh host and cleared wrapper state.
            HostEditShutdown();
            TSimHost host;
            Populate(host);
            EditHandle = state == THostState::NoHandle ? nullptr : host.Handle();
            host.NoSection = state == THostState::NoSection;
            host.NoInfo = state == THostState::NoInfo;
            host.SkipCallback = state == THostState::CallbackSkipped;

            const QString result = row.run(host);

            if (state == THostState::Live) {
                EXPECT_EQ(result, row.live);
                EXPECT_EQ(host.MemberCalls(), row.liveCalls);
            } else {
                EXPECT_EQ(result, row.neutral);
                EXPECT_EQ(host.MemberCalls(), QStringList());
            }
            // Every state that has a handle enters call_edit_section, and no wrapper ever enters
            // it again from inside the callback.
            if (state == THostState::NoHandle)
                EXPECT_EQ(host.Log, QStringList());
            else
                EXPECT_TRUE(host.Log.contains(u"call_edit_section"_s));
            EXPECT_FALSE(host.Log.contains(u"call_edit_section (nested)"_s));
        }
    }
    HostEditShutdown();
}

// The wrapper takes (start, end, layer, text); the host member takes (text,
// layer, start, end).
TEST_F(HostEditTest, CreateObjectFromAliasPassesItsArgumentsInTheHostsOrder)
{
    struct Case { int start; int end; int layer; };
    // Layer -1 and a zero-length span at 301 check that values pass through unchanged.
    const Case cases[] = {{0, 150, -1}, {301, 301, 4}, {7, 9, 12}};
    for (const Case& c : cases) {
        TSimHost host;
        EditHandle = host.Handle();
        const ObjectHandle obj = CreateObjectFromAlias(c.start, c.end, c.layer, kNewAlias);
        const TSimHost::TObject* created = host.Object(obj);
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->Start, c.start);
        EXPECT_EQ(created->End, c.end);
        EXPECT_EQ(created->Layer, c.layer);
        EXPECT_EQ(created->Alias, kNewAlias);
        // The host's argument order is text, layer, start, end.
        EXPECT_EQ(host.Log.last(),
                  u"create_object_from_alias(\"%1\", %2, %3, %4)"_s.arg(kNewAlias).arg(c.layer).arg(c.start).arg(c.end));
        HostEditShutdown();
    }
}

// Seconds per frame and cursor time from the host's rate and scale; a rate
// or a scale that is not positive counts as no rate: 1/30 second per frame
// and cursor time 0, never a division by zero or a negative time.
TEST_F(HostEditTest, SecondsPerFrameAndCursorTimeFromRateAndScale)
{
    struct Case { const char* name; int rate; int scale; int frame; double spf; double time; };
    // Worked examples: 24 fps gives 1/24 seconds per frame, and frame 48 then sits at 2 seconds.
    // Any non-positive rate or scale falls back to 1/30 and 0.
    const Case cases[] = {
        {"NTSC", 30000, 1001, 300, 1001.0 / 30000, 300.0 * 1001 / 30000},
        {"24 fps", 24, 1, 48, 1.0 / 24, 2.0},
        {"60 fps at frame 0", 60, 1, 0, 1.0 / 60, 0.0},
        {"zero rate", 0, 1, 300, 1.0 / 30, 0.0},
        {"negative rate", -30, 1, 300, 1.0 / 30, 0.0},
        {"zero scale", 30, 0, 300, 1.0 / 30, 0.0},
        {"zero rate and scale", 0, 0, 300, 1.0 / 30, 0.0},
        {"negative scale", 30, -1, 300, 1.0 / 30, 0.0},
        {"negative rate and scale", -30, -1, 300, 1.0 / 30, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSimHost host;
        host.Rate = c.rate;
        host.Scale = c.scale;
        host.CursorFrame = c.frame;
        EditHandle = host.Handle();
        // Exact equality holds because the expected values are computed with the same double
        // division.
        EXPECT_EQ(GetSecondsPerFrame(), c.spf);
        EXPECT_EQ(GetCursorTime(), c.time);
        HostEditShutdown();
    }
}

// What each time wrapper keeps between calls: seconds per frame outlives a
// section without information, the cursor time does not, and a rate that
// turns unusable gives 1/30 again.
TEST_F(HostEditTest, TimeValuesKeptBetweenCalls)
{
    TSimHost host;
    host.Rate = 30000;
    host.Scale = 1001;
    host.CursorFrame = 300;
    EditHandle = host.Handle();
    EXPECT_EQ(GetSecondsPerFrame(), 1001.0 / 30000);
    EXPECT_EQ(GetCursorTime(), 300.0 * 1001 / 30000);

    // Without information, seconds per frame keeps its last good value while cursor time drops to
    // 0.
    host.NoInfo = true;
    EXPECT_EQ(GetSecondsPerFrame(), 1001.0 / 30000);
    EXPECT_EQ(GetCursorTime(), 0.0);

    host.NoInfo = false;
    EXPECT_EQ(GetCursorTime(), 300.0 * 1001 / 30000);
    // A skipped callback leaves the last cursor time in place.
    host.SkipCallback = true;
    EXPECT_EQ(GetCursorTime(), 300.0 * 1001 / 30000);
    host.SkipCallback = false;

    // A rate that becomes unusable replaces the kept value with 1/30 and gives cursor time 0.
    host.Rate = 0;
    EXPECT_EQ(GetSecondsPerFrame(), 1.0 / 30);
    EXPECT_EQ(GetCursorTime(), 0.0);
}

// Without a host: the cursor frame is what the cursor wrappers stored last;
// with a host whose callback is skipped, likewise; a callback that runs
// without information resets it to 0.
TEST_F(HostEditTest, StoredCursorFrame)
{
    // Nothing has been stored yet, so the frame reads 0.
    EXPECT_EQ(GetCursorFrame(), 0);
    SetCursorFrame(120);
    EXPECT_EQ(GetCursorFrame(), 120);
    SetCursorFrameFocusObject(3, 45);
    EXPECT_EQ(GetCursorFrame(), 45);
    EXPECT_EQ(GetSecondsPerFrame(), 1.0 / 30);
    EXPECT_EQ(GetCursorTime(), 0.0);

    TSimHost host;
    host.CursorFrame = 600;
    EditHandle = host.Handle();
    // The wrapper stores 77 although the skipped callback leaves the host cursor at 600.
    host.SkipCallback = true;
    SetCursorFrame(77);
    EXPECT_EQ(host.CursorFrame, 600);
    EXPECT_EQ(GetCursorFrame(), 77);
    host.SkipCallback = false;
    // A callback that runs without information resets the stored frame to 0, and one with
    // information reads 600 again.
    host.NoInfo = true;
    EXPECT_EQ(GetCursorFrame(), 0);
    host.NoInfo = false;
    EXPECT_EQ(GetCursorFrame(), 600);
}

// Names go to the host as UTF-16 and values as UTF-8, so Japanese names and
// values (characters outside the basic plane too) come back unchanged.
TEST_F(HostEditTest, JapaneseItemValuesRoundTrip)
{
    TSimHost host;
    const ObjectHandle obj = host.AddObject(1, 0, 10);
    const QString effect = u"セリフ設定@Quillmar_Script"_s;
    // The first character lies outside the basic plane, so it takes a surrogate pair in UTF-16.
    const QString item = u"𠮷野家の台詞"_s;
    host.SetItem(obj, effect, item, u"前の値"_s);
    EditHandle = host.Handle();

    // Includes an empty value, an escaped backslash-n, quotes and half-width kana, each checked
    // through both wrappers and the host's stored item.
    const QString values[] = {u"今日は𠮷日。\\n「はい」と\"言った\""_s, QString(), u"ｶﾀｶﾅ①②"_s};
    for (const QString& value : values) {
        ASSERT_TRUE(SetObjectItemValue(obj, effect, item, value));
        QString read;
        EXPECT_TRUE(GetObjectItemValue(obj, effect, item, read));
        EXPECT_EQ(read, value);
        EXPECT_EQ(host.Item(obj, effect, item), value);
    }
}

// The simulated host overwrites what it handed out once the callback ends, so
// a wrapper that kept a host pointer would answer garbage.
TEST_F(HostEditTest, SimHostOverwritesHandedOutTextAfterTheCallback)
{
    // Kept in statics because the callback lambda captures nothing.
    static const char* kept = nullptr;
    static const EditInfo* keptInfo = nullptr;
    static QString copied;
    TSimHost host;
    const ObjectHandle obj = host.AddObject(1, 0, 10, u"別名テキスト"_s);
    host.Rate = 30;
    host.Handle()->call_edit_section([](EditSection* Section) {
        kept = Section->get_object_alias(Section->find_object(1, 5));
        keptInfo = Section->info;
        copied = QString::fromUtf8(kept);
    });
    EXPECT_EQ(copied, u"別名テキスト"_s);
    // After the callback the kept pointer reads overwritten text, and the information's rate no
    // longer reads 30.
    EXPECT_NE(QString::fromUtf8(kept), copied);
    EXPECT_TRUE(QString::fromUtf8(kept).startsWith(u"####"));
    EXPECT_NE(keptInfo->rate, 30);

    // And the wrappers' answers do not change when the host reuses its memory.
    EditHandle = host.Handle();
    const QString alias = GetObjectAlias(obj);
    QString value;
    // Another host call runs after GetObjectAlias returns, so a kept host pointer would have been
    // overwritten before alias is compared.
    GetObjectItemValue(obj, u"x"_s, u"y"_s, value);
    EXPECT_EQ(alias, u"別名テキスト"_s);
}
