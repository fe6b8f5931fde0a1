#include "SampleBind.h"

#include "host/HostEdit.h"
#include "support/QtPrinters.h"
#include "support/SimHost.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString kVideo = u"映像再生"_s;
const QString kDraw = u"標準描画"_s;
const QString kScript = u"Quillmar"_s;

class BindTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HostEditShutdown();
        EditHandle = Host.Handle();
    }
    void TearDown() override { HostEditShutdown(); }

    // A focused object with every bound item.
    ObjectHandle AddFullObject()
    {
        const ObjectHandle obj = Host.AddObject(1, 0, 99);
        Host.SetItem(obj, kVideo, u"拡大率"_s, u"30"_s);
        Host.SetItem(obj, kVideo, u"X"_s, u"-12.5"_s);
        Host.SetItem(obj, kDraw, u"透明度"_s, u"40"_s);
        Host.SetItem(obj, kScript, u"レイヤー"_s, u"体,顔"_s);
        Host.Focus = obj;
        return obj;
    }

    TSimHost Host;
};

} // namespace

// ---------------------------------------------------------------------------
// Bindings

TEST_F(BindTest, BindingsKeepTheEffectTheyWereAddedWith)
{
    TSampleBind bind;
    ASSERT_EQ(bind.Items().Count(), 4);
    const struct
    {
        QString effect, name, property, value;
    } expected[] = {
        {kVideo, u"拡大率"_s, u"Zoom"_s, u"0"_s},
        {kVideo, u"X"_s, u"X"_s, u"-100"_s},
        {kDraw, u"透明度"_s, u"alpha"_s, u"0"_s},
        {kScript, u"レイヤー"_s, u"Layers"_s, QString()},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TAviUtl2RTTIBindItem* item = bind.Items()[i];
        EXPECT_EQ(item->AviEffect(), expected[i].effect);
        EXPECT_EQ(item->AviName(), expected[i].name);
        EXPECT_EQ(item->PropertyName(), expected[i].property);
        // A number binding starts at its lower limit, a text binding empty.
        EXPECT_EQ(item->GetValue(), expected[i].value);
    }
}

// The value a number binding takes from a text, whoever writes it.
TEST_F(BindTest, NumberBindingParsesAndClamps)
{
    const struct
    {
        double min, max;
        QString text;
        QString value;
    } cases[] = {
        {0, 100, u"50"_s, u"50"_s},
        {0, 100, u"150"_s, u"100"_s},
        {0, 100, u"-5"_s, u"0"_s},
        {0, 100, u"abc"_s, u"0"_s},
        {0, 100, QString(), u"0"_s},
        {0, 100, u" 7.25 "_s, u"7.25"_s},
        {0, 100, u"1e2"_s, u"100"_s},
        {0, 100, u"7,5"_s, u"0"_s},   // "." is the decimal separator
        {0, 100, u"nan"_s, u"0"_s},   // no number: the lower limit
        {0, 100, u"inf"_s, u"100"_s},
        {0, 100, u"-inf"_s, u"0"_s},
        {-100, 100, u"-10"_s, u"-10"_s},
        {-100, 100, u"250"_s, u"100"_s},
        {-100, 100, u"-250"_s, u"-100"_s},
        {10, 20, u"x"_s, u"10"_s},
        {0, 1, u"0.1"_s, u"0.1"_s},
        {0, 1, u"0.333333333333333333"_s, u"0.333333333333333"_s},  // 15 significant digits
        {50, 10, u"30"_s, u"10"_s},   // a range upside down: the upper limit decides last
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("[%1, %2] \"%3\"").arg(c.min).arg(c.max).arg(c.text).toStdString());
        TAviUtl2RTTIBindItemFloat item(kVideo, u"拡大率"_s, c.min, c.max);
        item.SetValue(c.text);
        EXPECT_EQ(item.GetValue(), c.value);
    }
}

// ---------------------------------------------------------------------------
// Loading from the focused object

TEST_F(BindTest, LoadFillsEveryBoundProperty)
{
    AddFullObject();
    TSampleBind bind;
    EXPECT_TRUE(bind.LoadFromAviUtl2Object());
    EXPECT_EQ(bind.FZoom, 30);
    EXPECT_EQ(bind.FX, -12.5);
    EXPECT_EQ(bind.FAlpha, 40);
    EXPECT_EQ(bind.FLayers, u"体,顔"_s);
    EXPECT_EQ(bind.FMemo, u"not bound"_s);
    EXPECT_EQ(Host.MemberCalls(),
              (QStringList{u"get_focus_object()"_s, u"get_object_item_value(#1, \"映像再生\", \"拡大率\")"_s,
                           u"get_object_item_value(#1, \"映像再生\", \"X\")"_s,
                           u"get_object_item_value(#1, \"標準描画\", \"透明度\")"_s,
                           u"get_object_item_value(#1, \"Quillmar\", \"レイヤー\")"_s}));
}

// What each host text does to a property bound as a number with the range
// 0 to 100.
TEST_F(BindTest, LoadClampsHostNumbers)
{
    const struct
    {
        QString host;
        double zoom;
    } cases[] = {
        {u"150"_s, 100}, {u"-5"_s, 0}, {u"abc"_s, 0}, {QString(), 0}, {u"99.5"_s, 99.5}, {u"100"_s, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        const ObjectHandle obj = AddFullObject();
        Host.SetItem(obj, kVideo, u"拡大率"_s, c.host);
        TSampleBind bind;
        EXPECT_TRUE(bind.LoadFromAviUtl2Object());
        EXPECT_EQ(bind.FZoom, c.zoom);
    }
}

// A host number with a fraction bound to a whole-number property (the
// transparency, 0 to 100) gives its nearest whole number, halves away from
// zero, instead of a value the settings text cannot read.
TEST_F(BindTest, LoadRoundsHostFractionsForWholeNumberProperties)
{
    const struct
    {
        QString host;
        int alpha;
    } cases[] = {
        {u"12.5"_s, 13}, {u"12.49"_s, 12}, {u"0.5"_s, 1}, {u"99.5"_s, 100}, {u"40"_s, 40}, {u"1e1"_s, 10},
        {u"-0.4"_s, 0},  {u"250.7"_s, 100}, {u"abc"_s, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        const ObjectHandle obj = AddFullObject();
        Host.SetItem(obj, kDraw, u"透明度"_s, c.host);
        TSampleBind bind;
        EXPECT_TRUE(bind.LoadFromAviUtl2Object());
        EXPECT_EQ(bind.FAlpha, c.alpha);
    }
}

// A property changes only when its host item was read: an object that lacks
// the bound effects leaves every property as it was, and says so.
TEST_F(BindTest, LoadChangesOnlyPropertiesWhoseItemWasRead)
{
    // No bound item at all.
    const ObjectHandle bare = Host.AddObject(2, 0, 99);
    Host.SetItem(bare, u"テキスト"_s, u"テキスト"_s, u"x"_s);
    Host.Focus = bare;
    TSampleBind bind;
    EXPECT_FALSE(bind.LoadFromAviUtl2Object());
    EXPECT_EQ(bind.FZoom, -1);
    EXPECT_EQ(bind.FX, -1);
    EXPECT_EQ(bind.FAlpha, -1);
    EXPECT_EQ(bind.FLayers, u"unset"_s);

    // Only the standard-drawing effect: the other properties stay, also
    // after an earlier load cached values in their bindings.
    AddFullObject();
    ASSERT_TRUE(bind.LoadFromAviUtl2Object());
    bind.FZoom = 77;
    bind.FLayers = u"mine"_s;
    const ObjectHandle partial = Host.AddObject(3, 0, 99);
    Host.SetItem(partial, kDraw, u"透明度"_s, u"250"_s);
    Host.Focus = partial;
    EXPECT_TRUE(bind.LoadFromAviUtl2Object());
    EXPECT_EQ(bind.FAlpha, 100);
    EXPECT_EQ(bind.FZoom, 77);
    EXPECT_EQ(bind.FX, -12.5);
    EXPECT_EQ(bind.FLayers, u"mine"_s);
}

TEST_F(BindTest, EmptyHostTextLeavesATextPropertyAlone)
{
    const ObjectHandle obj = AddFullObject();
    Host.SetItem(obj, kScript, u"レイヤー"_s, QString());
    TSampleBind bind;
    EXPECT_TRUE(bind.LoadFromAviUtl2Object());
    EXPECT_EQ(bind.FLayers, u"unset"_s);
    EXPECT_EQ(bind.FZoom, 30);
}

// ---------------------------------------------------------------------------
// Saving into the focused object

TEST_F(BindTest, SaveWritesEveryBindingClamped)
{
    const ObjectHandle obj = AddFullObject();
    TSampleBind bind;
    bind.FZoom = 250;
    bind.FX = -10;
    bind.FAlpha = -3;
    bind.FLayers = u"体,顔"_s;
    Host.Log.clear();
    EXPECT_TRUE(bind.SaveToAviUtl2Object());
    EXPECT_EQ(Host.MemberCalls(),
              (QStringList{u"get_focus_object()"_s,
                           u"set_object_item_value(#1, \"映像再生\", \"拡大率\", \"100\")"_s,
                           u"set_object_item_value(#1, \"映像再生\", \"X\", \"-10\")"_s,
                           u"set_object_item_value(#1, \"標準描画\", \"透明度\", \"0\")"_s,
                           // text values go out escaped as the settings text escapes them
                           u"set_object_item_value(#1, \"Quillmar\", \"レイヤー\", \"体&c顔\")"_s}));
    EXPECT_EQ(*Host.Item(obj, kScript, u"レイヤー"_s), u"体&c顔"_s);

    // ... and come back unescaped.
    TSampleBind again;
    EXPECT_TRUE(again.LoadFromAviUtl2Object());
    EXPECT_EQ(again.FLayers, u"体,顔"_s);
    EXPECT_EQ(again.FZoom, 100);
    EXPECT_EQ(again.FX, -10);
    EXPECT_EQ(again.FAlpha, 0);
}

TEST_F(BindTest, ItemsTheHostRefusesArePassedOver)
{
    // The simulated host takes values only for items the object has.
    const ObjectHandle obj = Host.AddObject(1, 0, 99);
    Host.SetItem(obj, kDraw, u"透明度"_s, u"0"_s);
    Host.Focus = obj;
    TSampleBind bind;
    bind.FAlpha = 60;
    EXPECT_TRUE(bind.SaveToAviUtl2Object());
    EXPECT_EQ(*Host.Item(obj, kDraw, u"透明度"_s), u"60"_s);
    EXPECT_FALSE(Host.Item(obj, kVideo, u"拡大率"_s).has_value());
}

// ---------------------------------------------------------------------------
// No object to work on

TEST_F(BindTest, NoObjectNoChange)
{
    const struct
    {
        const char* why;
        bool handle;
        bool focused;
        bool refuse;
        QStringList calls;
    } cases[] = {
        {"no host", false, true, false, {}},
        {"no focused object", true, false, false, {u"get_focus_object()"_s}},
        {"object refused", true, true, true, {u"get_focus_object()"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const ObjectHandle obj = AddFullObject();
        if (!c.focused)
            Host.Focus = nullptr;
        EditHandle = c.handle ? Host.Handle() : nullptr;
        TSampleBind bind;
        bind.Refuse = c.refuse;
        bind.FZoom = 5;

        Host.Log.clear();
        EXPECT_FALSE(bind.LoadFromAviUtl2Object());
        EXPECT_EQ(Host.MemberCalls(), c.calls);
        EXPECT_EQ(bind.FZoom, 5);

        Host.Log.clear();
        EXPECT_FALSE(bind.SaveToAviUtl2Object());
        EXPECT_EQ(Host.MemberCalls(), c.calls);
        EXPECT_EQ(*Host.Item(obj, kVideo, u"拡大率"_s), u"30"_s);
        EXPECT_EQ(bind.Asked, c.refuse ? 2 : 0);
    }
}
