/*
 * Exercises the built-in list-view cell editors: the colour-text parser, how each editor paints a
 * cell, and how editors open, commit and abandon, both in a bare host widget and inside a live
 * TListViewEdit. The drawing checks compare an editor's Draw output pixel by pixel with plain
 * CanvasTextOut of the expected text on an identical white canvas. EditorHostTest builds a shown
 * window holding a host widget and a second button that can take the focus. ControlsStartup runs
 * before GEditPluginList is used, and ControlsShutdown runs only after the window is destroyed.
 * EditorInViewTest adds a three-row view whose row 1 value column is edited, and records every
 * OnChange as "value@column,index".
 */
#include "controls/ListViewEdit.h"
#include "controls/ListViewEditPlugin.h"
#include "controls/ListViewEditPluginLib.h"
#include "controls/Startup.h"
#include "support/QtPrinters.h"
#include "support/TestWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::TColor;

// ---------------------------------------------------------------------------
// Colour text

TEST(ParseColorText, ReadsTriplesNineDigitsAndHash)
{
    // Each case holds the input text, whether parsing should succeed, and the TColor expected. Red
    // lands in the low byte, so "255,0,128" becomes 0x8000FF.
    struct Case { const char* text; bool ok; TColor colour; };
    // Accepted forms are comma or blank separators with any padding, a nine-digit run read as
    // three three-digit channels, $ or 0x hex per channel, and #RRGGBB in either letter case.
    // Rejected forms are a channel above 255 or below 0, two or four channels, eight digits, nine
    // digits with a channel over 255 or a letter, a short or non-hex hash, empty or blank text,
    // and a colour name.
    const Case cases[] = {
        {"255,0,128", true, 0x8000FF},
        {"  255 , 0 , 128  ", true, 0x8000FF},
        {"255 0 128", true, 0x8000FF},
        {"255  0   128", true, 0x8000FF},
        {"255000128", true, 0x8000FF},
        {"$FF,0,0x80", true, 0x8000FF},
        {"#FF0080", true, 0x8000FF},
        {"#ff0080", true, 0x8000FF},
        {"0,0,0", true, 0x000000},
        {"256,0,0", false, 0},
        {"-1,0,0", false, 0},
        {"1,2", false, 0},
        {"1,2,3,4", false, 0},
        {"12345678", false, 0},
        {"256000000", false, 0},
        {"25500012a", false, 0},
        {"#FF00", false, 0},
        {"#GG0080", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"red", false, 0},
    };
    for (const Case& c : cases) {
        // The sentinel proves that a failed parse leaves the output untouched, while a good one
        // overwrites it.
        TColor colour = 0x123456;
        EXPECT_EQ(ParseColorText(QString::fromUtf8(c.text), colour), c.ok) << c.text;
        EXPECT_EQ(colour, c.ok ? c.colour : 0x123456) << c.text;
    }
}

// ---------------------------------------------------------------------------
// Drawing

// What Draw puts into a white image, with a black pen.
QImage Render(const std::function<void(QPainter&)>& draw)
{
    // 260 by 30 leaves a margin around KCell, which spans x 10..209 and y 4..25. A fixed RGB32
    // format makes the image comparison exact.
    QImage image(260, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::black);
    draw(p);
    return image;
}

// The cell every drawing check paints into: left 10, top 4, width 200, height 22.
const QRect KCell(10, 4, 200, 22);

QImage RenderText(const QString& text)
{
    // The reference text is clipped to the cell and starts 2 px in from its top-left corner. An
    // editor's Draw must use the same rect and offset to produce an identical image.
    return Render([&](QPainter& p) { CanvasTextOut(&p, KCell, KCell.left() + 2, KCell.top() + 2, text); });
}

QImage RenderEditor(TListViewEditPlugin& editor, TListViewRowItem& row)
{
    // Draw reads the row's value and strings and paints into the same kind of canvas as the
    // reference.
    return Render([&](QPainter& p) { editor.Draw(&p, KCell, &row); });
}

TEST(BuiltInEditorDraw, TextOfEachEditor)
{
    // The editors are built directly because Draw needs no registration or host widget.
    TListViewEditPluginEdit edit;
    TListViewEditPluginReadOnly readOnly;
    TListViewEditPluginBool boolean;
    TListViewEditPluginComboBoxStr str;
    TListViewEditPluginComboBox combo;
    TListViewEditPluginComboBoxObject object;
    struct Case
    {
        const char* name;
        TListViewEditPlugin* editor;
        QString value;
        QList<QPair<QString, qint64>> strings;
        QString drawn;
    };
    // Each string entry pairs a caption with an object number, added through AddObject.
    const QList<QPair<QString, qint64>> none;
    // Exactly two captions let the bool editor show them in place of False/True.
    const QList<QPair<QString, qint64>> yesNo = {{QStringLiteral("しない"), 0}, {QStringLiteral("する"), 0}};
    // The objects 10, 20 and -3 differ from the indexes 0, 1 and 2. This lets the object editor,
    // which matches by object, be told apart from the combo editor, which matches by index.
    const QList<QPair<QString, qint64>> three = {{QStringLiteral("a"), 10}, {QStringLiteral("b"), 20}, {QStringLiteral("c"), -3}};
    // The bool editor reads True/False and 0/1, and any other value such as 2 or junk draws
    // nothing. With exactly two strings, 1 or True draws the second caption, while three strings
    // fall back to True. The combo editor draws the caption at the value's index, and nothing when
    // the value is out of range, negative or unreadable. The object editor finds the entry whose
    // object equals the value, so 20 gives b and -3 gives c, and 1 matches nothing.
    const Case cases[] = {
        {"edit", &edit, QStringLiteral("free text"), none, QStringLiteral("free text")},
        {"read-only", &readOnly, QStringLiteral("fixed"), none, QStringLiteral("fixed")},
        {"bool True", &boolean, QStringLiteral("True"), none, QStringLiteral("True")},
        {"bool 0", &boolean, QStringLiteral("0"), none, QStringLiteral("False")},
        {"bool false", &boolean, QStringLiteral("false"), none, QStringLiteral("False")},
        {"bool 2", &boolean, QStringLiteral("2"), none, QString()},
        {"bool junk", &boolean, QStringLiteral("junk"), none, QString()},
        {"bool two strings 1", &boolean, QStringLiteral("1"), yesNo, QStringLiteral("する")},
        {"bool two strings True", &boolean, QStringLiteral("True"), yesNo, QStringLiteral("する")},
        {"bool two strings 2", &boolean, QStringLiteral("2"), yesNo, QString()},
        {"bool three strings", &boolean, QStringLiteral("1"), three, QStringLiteral("True")},
        {"str", &str, QStringLiteral("anything"), three, QStringLiteral("anything")},
        {"combo 1", &combo, QStringLiteral("1"), three, QStringLiteral("b")},
        {"combo 7", &combo, QStringLiteral("7"), three, QString()},
        {"combo -1", &combo, QStringLiteral("-1"), three, QString()},
        {"combo junk", &combo, QStringLiteral("x"), three, QString()},
        {"object 20", &object, QStringLiteral("20"), three, QStringLiteral("b")},
        {"object -3", &object, QStringLiteral("-3"), three, QStringLiteral("c")},
        {"object 1", &object, QStringLiteral("1"), three, QString()},
        {"object junk", &object, QStringLiteral("junk"), three, QString()},
    };
    for (const Case& c : cases) {
        // A fresh row per case keeps one case's strings from piling onto the next.
        TListViewRowItem row;
        row.SetValue(c.value);
        for (const auto& [text, obj] : c.strings)
            row.Strings().AddObject(text, obj);
        // An empty drawn string compares the editor's output with CanvasTextOut of an empty string
        // on the same canvas.
        EXPECT_EQ(RenderEditor(*c.editor, row), RenderText(c.drawn)) << c.name;
    }
}

TEST(BuiltInEditorDraw, ColourSwatchAndChannelText)
{
    TListViewEditPluginComboBoxColor colour;
    // The value is a decimal TColor. The swatch is the expected fill colour, and the text is the
    // channels as R, G and B with three digits each.
    struct Case { const char* value; QColor swatch; const char* text; };
    // 16711680 is 0xFF0000, which paints blue because red is the low byte. Unreadable text falls
    // back to black.
    const Case cases[] = {
        {"16711680", QColor(0, 0, 255), "R000 G000 B255"},
        {"8388863", QColor(255, 0, 128), "R255 G000 B128"},
        {"junk", QColor(0, 0, 0), "R000 G000 B000"},
        // A system colour is resolved first (button face).
        {"-16777201", QColor(240, 240, 240), "R240 G240 B240"},
    };
    for (const Case& c : cases) {
        TListViewRowItem row;
        row.SetValue(QString::fromUtf8(c.value));
        const QImage image = RenderEditor(colour, row);
        // Swatch outline from (left + 2, top + 2) to (left + 33, top + 16).
        EXPECT_EQ(QColor(image.pixel(KCell.left() + 2, KCell.top() + 2)), QColor(Qt::black)) << c.value;
        EXPECT_EQ(QColor(image.pixel(KCell.left() + 33, KCell.top() + 16)), QColor(Qt::black)) << c.value;
        // The pixel just past the bottom-right corner stays white, so the outline ends exactly at
        // left + 33, top + 16.
        EXPECT_EQ(QColor(image.pixel(KCell.left() + 34, KCell.top() + 17)), QColor(Qt::white)) << c.value;
        // The point (left + 18, top + 9) lies inside the outline and so shows the fill colour.
        EXPECT_EQ(QColor(image.pixel(KCell.left() + 18, KCell.top() + 9)), c.swatch) << c.value;
        // The text at (left + 40, top + 2).
        const QImage text = Render([&](QPainter& p) {
            const QPoint at(KCell.left() + 40, KCell.top() + 2);
            // The reference text is clipped to a rect running from its origin to the cell's
            // bottom-right corner.
            CanvasTextOut(&p, QRect(at, KCell.bottomRight()), at.x(), at.y(), QString::fromUtf8(c.text));
        });
        // Only x from left + 36 = 46 rightward, across the full height, is compared. This leaves
        // out the swatch, and 46 + 214 reaches the image's right edge at 260.
        const QRect textArea(KCell.left() + 36, 0, 260 - KCell.left() - 36, 30);
        EXPECT_EQ(image.copy(textArea), text.copy(textArea)) << c.value;
    }
}

// ---------------------------------------------------------------------------
// Opening and committing

// A shown window with a host widget for the editors and another button to
// take the focus.
class EditorHostTest : public ::testing::Test
{
protected:
    // ControlsStartup comes first because the fixtures and cases rely on the editors it registers
    // in GEditPluginList.
    void SetUp() override
    {
        ControlsStartup(TControlsDeliverable::Desktop);
        FWindow = std::make_unique<QWidget>();
        FWindow->resize(420, 320);
        FHost = new QWidget(FWindow.get());
        FHost->setGeometry(0, 0, 420, 260);
        FOther = new QPushButton(QStringLiteral("other"), FWindow.get());
        FOther->setGeometry(0, 270, 100, 30);
        // If the window never shows, the test stops here. Activating the window and then draining
        // events gives the focus moves in later cases a real active window to work within.
        ASSERT_TRUE(ShowAndWait(FWindow.get()));
        FWindow->activateWindow();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // Destroying the window first takes any editor widgets parented under FHost with it,
        // before ControlsShutdown tears down the registry.
        FWindow.reset();
        ControlsShutdown();
    }

    static void FillStrings(TListViewRowItem& row, const QList<QPair<QString, qint64>>& strings)
    {
        for (const auto& [text, obj] : strings)
            row.Strings().AddObject(text, obj);
    }

    // FHost and FOther are owned by FWindow through Qt parenting, so the raw pointers stay valid
    // until TearDown.
    std::unique_ptr<QWidget> FWindow;
    QWidget* FHost = nullptr;
    QPushButton* FOther = nullptr;
};

TEST_F(EditorHostTest, StartupRegistersTheBuiltInClasses)
{
    // GEditIdEdit2 creates the same class as GEditIdEdit, yet Id() still reports the id the
    // instance was created under.
    const struct { int id; const char* cls; } cases[] = {
        {GEditIdEdit, "TListViewEditPluginEdit"},
        {GEditIdReadOnly, "TListViewEditPluginReadOnly"},
        {GEditIdEdit2, "TListViewEditPluginEdit"},
        {GEditIdBool, "TListViewEditPluginBool"},
        {GEditIdComboBoxStr, "TListViewEditPluginComboBoxStr"},
        {GEditIdComboBox, "TListViewEditPluginComboBox"},
        {GEditIdComboBoxObject, "TListViewEditPluginComboBoxObject"},
        {GEditIdComboBoxColor, "TListViewEditPluginComboBoxColor"},
    };
    for (const auto& c : cases) {
        // The instance created for the id is released by ClearInstance, so each case starts
        // without a leftover editor.
        TListViewEditPluginItem* entry = GEditPluginList->CreateInstance(c.id);
        ASSERT_NE(entry->Instance(), nullptr);
        EXPECT_STREQ(entry->Instance()->metaObject()->className(), c.cls) << c.id;
        EXPECT_EQ(entry->Instance()->Id(), c.id);
        entry->ClearInstance();
    }
}

TEST_F(EditorHostTest, StartIndexOfEachChoiceEditor)
{
    const QList<QPair<QString, qint64>> none;
    const QList<QPair<QString, qint64>> yesNo = {{QStringLiteral("しない"), 0}, {QStringLiteral("する"), 0}};
    const QList<QPair<QString, qint64>> xAbc = {{QStringLiteral("x"), 0}, {QStringLiteral("ABC"), 0}};
    const QList<QPair<QString, qint64>> three = {{QStringLiteral("a"), 10}, {QStringLiteral("b"), 20}, {QStringLiteral("c"), 30}};
    struct Case
    {
        const char* name;
        int id;
        QString value;
        QList<QPair<QString, qint64>> strings;
        bool opens;
        QStringList entries;
        int index;
    };
    const QStringList falseTrue = {QStringLiteral("False"), QStringLiteral("True")};
    const QStringList abc = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // The str editor matches captions ignoring case, so "abc" selects "ABC". A missing value
    // selects 0, and an empty list opens nothing. The combo editor selects the value's index,
    // gives -1 when out of range and 0 for junk, and still opens with an empty list. The object
    // editor gives -1 when no object matches. The colour editor with no strings fills sixteen
    // blank entries, and 255 matches the entry at index 1.
    const Case cases[] = {
        {"bool True", GEditIdBool, QStringLiteral("True"), none, true, falseTrue, 1},
        {"bool 0", GEditIdBool, QStringLiteral("0"), none, true, falseTrue, 0},
        {"bool junk", GEditIdBool, QStringLiteral("junk"), none, true, falseTrue, 0},
        {"bool two strings", GEditIdBool, QStringLiteral("1"), yesNo, true, {QStringLiteral("しない"), QStringLiteral("する")}, 1},
        {"bool three strings", GEditIdBool, QStringLiteral("1"), three, true, falseTrue, 1},
        {"str case", GEditIdComboBoxStr, QStringLiteral("abc"), xAbc, true, {QStringLiteral("x"), QStringLiteral("ABC")}, 1},
        {"str missing", GEditIdComboBoxStr, QStringLiteral("zzz"), xAbc, true, {QStringLiteral("x"), QStringLiteral("ABC")}, 0},
        {"str empty list", GEditIdComboBoxStr, QStringLiteral("zzz"), none, false, {}, -1},
        {"combo 2", GEditIdComboBox, QStringLiteral("2"), three, true, abc, 2},
        {"combo 7", GEditIdComboBox, QStringLiteral("7"), three, true, abc, -1},
        {"combo junk", GEditIdComboBox, QStringLiteral("junk"), three, true, abc, 0},
        {"combo empty list", GEditIdComboBox, QStringLiteral("0"), none, true, {}, -1},
        {"object 20", GEditIdComboBoxObject, QStringLiteral("20"), three, true, abc, 1},
        {"object 5", GEditIdComboBoxObject, QStringLiteral("5"), three, true, abc, -1},
        {"colour palette red", GEditIdComboBoxColor, QStringLiteral("255"), none, true, QStringList(16, QString()), 1},
        {"colour not in palette", GEditIdComboBoxColor, QStringLiteral("12345"), none, true, QStringList(16, QString()), -1},
    };
    for (const Case& c : cases) {
        TListViewRowItem row;
        row.SetValue(c.value);
        FillStrings(row, c.strings);
        QWidget* control = nullptr;
        // BeginEdit sets control to the widget it opened, or leaves it null when the editor opens
        // nothing.
        GEditPluginList->BeginEdit(FHost, control, c.id, QRect(10, 10, 200, 24), &row, {}, {});
        QApplication::processEvents();
        EXPECT_EQ(control != nullptr, c.opens) << c.name;
        auto* box = qobject_cast<QComboBox*>(control);
        // Cases that open nothing, or whose control is not a combo box, have no entries to check.
        if (!c.opens || !box)
            continue;
        QStringList entries;
        for (int i = 0; i < box->count(); ++i)
            entries << box->itemText(i);
        EXPECT_EQ(entries, c.entries) << c.name;
        EXPECT_EQ(box->currentIndex(), c.index) << c.name;
        EXPECT_TRUE(box->isVisible()) << c.name;
        EXPECT_EQ(box->geometry(), QRect(10, 10, 200, 24)) << c.name;
        // Closing the popup keeps it from catching input meant for the next case.
        box->hidePopup();
    }
}

TEST_F(EditorHostTest, ColourRowKeepsThePaletteItReceived)
{
    TListViewRowItem row;
    row.SetValue(QStringLiteral("0"));
    QWidget* control = nullptr;
    GEditPluginList->BeginEdit(FHost, control, GEditIdComboBoxColor, QRect(10, 10, 200, 24), &row, {}, {});
    // Items(id)->Instance() is the registered editor object that BeginEdit just used, which gives
    // access to its combo box.
    auto* editor = static_cast<TListViewEditPluginComboBoxColor*>(GEditPluginList->Items(GEditIdComboBoxColor)->Instance());
    const TColor palette[16] = {0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xC0C0C0,
                                0xFFFFFF, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080};
    // Opening wrote the palette into the row's own strings: sixteen entries with empty captions
    // whose objects are the palette colours.
    ASSERT_EQ(row.Strings().Count(), 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(row.Strings().Objects(i), palette[i]) << i;
        EXPECT_EQ(editor->CBox()->Objects(i), palette[i]) << i;
        EXPECT_TRUE(row.Strings().Strings(i).isEmpty()) << i;
    }
    editor->CBox()->hidePopup();

    // A row with its own colours keeps them.
    TListViewRowItem own;
    own.Strings().AddObject(QStringLiteral("mine"), 0x123456);
    own.SetValue(QString::number(0x123456));
    // The same control variable is reused, and this time the row already carries one string of its
    // own.
    GEditPluginList->BeginEdit(FHost, control, GEditIdComboBoxColor, QRect(10, 10, 200, 24), &own, {}, {});
    editor = static_cast<TListViewEditPluginComboBoxColor*>(GEditPluginList->Items(GEditIdComboBoxColor)->Instance());
    EXPECT_EQ(own.Strings().Count(), 1);
    EXPECT_EQ(editor->CBox()->count(), 1);
    // The value 0x123456 equals the only entry's object, so index 0 is selected.
    EXPECT_EQ(editor->CBox()->currentIndex(), 0);
    editor->CBox()->hidePopup();
}

// An editable list view of one row whose value column uses the editor under
// test; events are written down.
class EditorInViewTest : public EditorHostTest
{
protected:
    void SetUp() override
    {
        EditorHostTest::SetUp();
        FView = new TListViewEdit(FHost);
        FView->setGeometry(0, 0, 420, 250);
        // Three rows, each with an empty value sub-item, give row 1 neighbours on both sides.
        FView->SetFixedStyle(TListViewEditFixedStyle::fsVerticalFixedColumn);
        FView->AddColumn(QStringLiteral("名称"), 100);
        FView->AddColumn(QStringLiteral("値"), 250);
        for (int i = 0; i < 3; ++i) {
            TListItem* it = FView->Items()->Add();
            it->SetCaption(QStringLiteral("row%1").arg(i));
            it->AddSubItem(QString());
        }
        // Each commit is logged as text such as "c@1,1", so a case can check both the value and
        // the cell it targeted.
        FView->OnChange = [this](QObject*, const QString& EditStr, int aColumn, int aIndex) {
            FEvents << QStringLiteral("%1@%2,%3").arg(EditStr).arg(aColumn).arg(aIndex);
        };
        FView->show();
        QApplication::processEvents();
    }

    // Opens the editor id on row 1 with the given value.
    QWidget* Open(int id, const QString& value, const QList<QPair<QString, qint64>>& strings = {})
    {
        // The row's strings are cleared so the list from an earlier case cannot leak into this
        // one.
        TListViewRowItem* s = FView->GetSettings(1);
        s->SetEditType(id);
        s->Strings().Clear();
        FillStrings(*s, strings);
        FView->SetCells(1, 1, value);
        // Row 1 is selected and the view focused before EditBegin. ComponentEdit then returns the
        // opened widget, or null when nothing opened.
        FView->Items()->Item(1)->SetSelected(true);
        FView->setFocus();
        FView->EditBegin(1);
        QApplication::processEvents();
        return FView->ComponentEdit();
    }

    // Chooses entry Index of the dropped-down list the way the user does:
    // highlight it and press Enter there.
    static void Choose(QComboBox* box, int Index)
    {
        // Some editors drop their list on opening, so the popup is shown only when it is not
        // already up.
        if (!box->view()->isVisible())
            box->showPopup();
        QApplication::processEvents();
        // Moving the view's current index and pressing Return there goes through the popup's
        // activation path, the same as a user choice. Setting the box's index directly would
        // bypass that path.
        box->view()->setCurrentIndex(box->model()->index(Index, 0));
        QTest::keyClick(box->view(), Qt::Key_Return);
        QApplication::processEvents();
    }

    TListViewEdit* FView = nullptr;
    QStringList FEvents;
};

TEST_F(EditorInViewTest, ChoosingAnEntryCommitsItsValue)
{
    const QList<QPair<QString, qint64>> objs = {{QStringLiteral("a"), 10}, {QStringLiteral("b"), 20}, {QStringLiteral("c"), 30}};
    struct Case { const char* name; int id; QString value; QList<QPair<QString, qint64>> strings; int choose; QString commits; };
    // The bool editor commits "0" or "1", not the caption. The str editor commits the caption, the
    // combo editor the index, and the object editor the object. The colour entry at index 4
    // commits 16711680, which is palette entry 0xFF0000.
    const Case cases[] = {
        {"bool", GEditIdBool, QStringLiteral("True"), {}, 0, QStringLiteral("0")},
        {"bool to true", GEditIdBool, QStringLiteral("0"), {}, 1, QStringLiteral("1")},
        {"str", GEditIdComboBoxStr, QStringLiteral("a"), objs, 2, QStringLiteral("c")},
        {"combo", GEditIdComboBox, QStringLiteral("0"), objs, 2, QStringLiteral("2")},
        {"object", GEditIdComboBoxObject, QStringLiteral("10"), objs, 1, QStringLiteral("20")},
        {"colour", GEditIdComboBoxColor, QStringLiteral("0"), {}, 4, QStringLiteral("16711680")},
    };
    for (const Case& c : cases) {
        FEvents.clear();
        auto* box = qobject_cast<QComboBox*>(Open(c.id, c.value, c.strings));
        ASSERT_NE(box, nullptr) << c.name;
        Choose(box, c.choose);
        // Exactly one change is expected, for column 1 of row 1.
        EXPECT_EQ(FEvents, QStringList{c.commits + QStringLiteral("@1,1")}) << c.name;
        EXPECT_EQ(FView->Cells(1, 1), c.commits) << c.name;
        // Edited turning false shows the commit also ended the edit.
        EXPECT_FALSE(FView->Edited()) << c.name;
        EXPECT_FALSE(box->isVisible()) << c.name;
    }
}

TEST_F(EditorInViewTest, ChoosingTheSelectedEntryCommitsNothingAndLeavingAbandons)
{
    const QList<QPair<QString, qint64>> objs = {{QStringLiteral("a"), 10}, {QStringLiteral("b"), 20}};
    struct Case { const char* name; int id; QString value; QList<QPair<QString, qint64>> strings; int selected; };
    // selected is the index the value opens on: the combo value "0" gives 0, and the colour 255 is
    // palette entry 1.
    const Case cases[] = {
        {"bool", GEditIdBool, QStringLiteral("1"), {}, 1},
        {"str", GEditIdComboBoxStr, QStringLiteral("b"), objs, 1},
        {"combo", GEditIdComboBox, QStringLiteral("0"), objs, 0},
        {"object", GEditIdComboBoxObject, QStringLiteral("20"), objs, 1},
        {"colour", GEditIdComboBoxColor, QStringLiteral("255"), {}, 1},
    };
    for (const Case& c : cases) {
        FEvents.clear();
        auto* box = qobject_cast<QComboBox*>(Open(c.id, c.value, c.strings));
        ASSERT_NE(box, nullptr) << c.name;
        ASSERT_EQ(box->currentIndex(), c.selected) << c.name;
        Choose(box, c.selected);
        // Choosing the entry that is already current fires no change and leaves the edit open.
        EXPECT_TRUE(FEvents.isEmpty()) << c.name;
        EXPECT_TRUE(FView->Edited()) << c.name;
        EXPECT_EQ(FView->Cells(1, 1), c.value) << c.name;

        // Leaving the drop-down for another widget of the window abandons.
        FOther->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(FEvents.isEmpty()) << c.name;
        EXPECT_FALSE(FView->Edited()) << c.name;
        EXPECT_FALSE(box->isVisible()) << c.name;
    }
}

TEST_F(EditorInViewTest, ReadOnlyOpensNothing)
{
    // The read-only editor opens no widget and the view never enters the edited state.
    EXPECT_EQ(Open(GEditIdReadOnly, QStringLiteral("fixed")), nullptr);
    EXPECT_FALSE(FView->Edited());
}

TEST_F(EditorInViewTest, TextEditorCommitsOnEnterAndAbandonsOtherwise)
{
    struct Case { const char* name; std::function<void(QLineEdit*)> act; bool commits; };
    // Enter and keypad Enter commit, while Escape and moving the focus away abandon.
    const Case cases[] = {
        {"enter", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Return); }, true},
        {"keypad enter", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Enter); }, true},
        {"escape", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Escape); }, false},
        {"leaving", [this](QLineEdit*) { FOther->setFocus(); }, false},
    };
    // Both text ids must behave the same for every case.
    for (int id : {GEditIdEdit, GEditIdEdit2}) {
        for (const Case& c : cases) {
            FEvents.clear();
            auto* e = qobject_cast<QLineEdit*>(Open(id, QStringLiteral("start")));
            ASSERT_NE(e, nullptr) << c.name;
            EXPECT_EQ(e->text(), QStringLiteral("start")) << c.name;
            // The whole starting text is selected, so the typed text replaces "start" and the
            // field then holds exactly "typed".
            EXPECT_EQ(e->selectedText(), QStringLiteral("start")) << c.name;
            EXPECT_TRUE(e->hasFocus()) << c.name;
            QTest::keyClicks(e, QStringLiteral("typed"));
            c.act(e);
            QApplication::processEvents();
            EXPECT_FALSE(e->isVisible()) << c.name;
            EXPECT_FALSE(FView->Edited()) << c.name;
            if (c.commits) {
                EXPECT_EQ(FEvents, QStringList{QStringLiteral("typed@1,1")}) << c.name;
                EXPECT_EQ(FView->Cells(1, 1), QStringLiteral("typed")) << c.name;
            } else {
                EXPECT_TRUE(FEvents.isEmpty()) << c.name;
                EXPECT_EQ(FView->Cells(1, 1), QStringLiteral("start")) << c.name;
            }
        }
    }
}

TEST_F(EditorInViewTest, TextEditorFollowsItsParentsSize)
{
    auto* e = qobject_cast<QLineEdit*>(Open(GEditIdEdit2, QStringLiteral("x")));
    ASSERT_NE(e, nullptr);
    const QRect before = e->geometry();
    // The view grows by 30 by 10. The editor keeps its top-left corner and grows by the same
    // amounts, so it follows its parent's size.
    FView->resize(FView->width() + 30, FView->height() + 10);
    QApplication::processEvents();
    EXPECT_EQ(e->geometry().topLeft(), before.topLeft());
    EXPECT_EQ(e->width(), before.width() + 30);
    EXPECT_EQ(e->height(), before.height() + 10);
}

TEST_F(EditorInViewTest, TypingOnTheColourDropDownOpensTheTextField)
{
    auto* box = qobject_cast<QComboBox*>(Open(GEditIdComboBoxColor, QStringLiteral("0")));
    ASSERT_NE(box, nullptr);
    auto* editor = static_cast<TListViewEditPluginComboBoxColor*>(GEditPluginList->Items(GEditIdComboBoxColor)->Instance());
    // The key goes to the popup view when it is showing, and otherwise to the box, which is
    // wherever the keyboard currently is.
    QTest::keyClick(box->view()->isVisible() ? static_cast<QWidget*>(box->view()) : box, Qt::Key_1);
    QApplication::processEvents();
    // Edit() is the colour editor's text field, which lies hidden over the box until a key is
    // typed.
    QLineEdit* field = editor->Edit();
    ASSERT_TRUE(field->isVisible());
    EXPECT_EQ(field->text(), QStringLiteral("1"));
    EXPECT_EQ(field->cursorPosition(), 1);
    EXPECT_TRUE(field->hasFocus());
    // The field covers the box exactly, and the popup closes as the field opens.
    EXPECT_EQ(field->geometry(), box->geometry());
    EXPECT_FALSE(box->view()->isVisible());
    EXPECT_TRUE(FView->Edited()) << "moving into the field abandons nothing";

    // Escape in the field abandons the whole edit, closing both the field and the box.
    QTest::keyClick(field, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(FEvents.isEmpty());
    EXPECT_FALSE(FView->Edited());
    EXPECT_FALSE(field->isVisible());
    EXPECT_FALSE(box->isVisible());
}

TEST_F(EditorInViewTest, ColourTextFieldCommitsTheParsedColour)
{
    struct Case { const char* name; const char* typed; bool commits; QString value; };
    // "255,0,128" commits 8388863, which is 0x8000FF. "#0000FF" commits 16711680, which is
    // 0xFF0000, so the hash form is read as RGB and stored with red in the low byte. Unreadable
    // text closes the edit without a commit.
    const Case cases[] = {
        {"triple", "255,0,128", true, QStringLiteral("8388863")},
        {"hash", "#0000FF", true, QStringLiteral("16711680")},
        {"unreadable", "zz", false, QString()},
    };
    for (const Case& c : cases) {
        FEvents.clear();
        auto* box = qobject_cast<QComboBox*>(Open(GEditIdComboBoxColor, QStringLiteral("0")));
        ASSERT_NE(box, nullptr) << c.name;
        auto* editor = static_cast<TListViewEditPluginComboBoxColor*>(GEditPluginList->Items(GEditIdComboBoxColor)->Instance());
        const QString typed = QString::fromUtf8(c.typed);
        // The first character, sent to the box or its popup, opens the field. The remaining
        // characters are then typed into the field.
        QTest::keyClick(box->view()->isVisible() ? static_cast<QWidget*>(box->view()) : box, typed[0].toLatin1());
        QApplication::processEvents();
        QLineEdit* field = editor->Edit();
        ASSERT_TRUE(field->isVisible()) << c.name;
        QTest::keyClicks(field, typed.mid(1));
        EXPECT_EQ(field->text(), typed) << c.name;
        QTest::keyClick(field, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(field->isVisible()) << c.name;
        EXPECT_FALSE(box->isVisible()) << c.name;
        EXPECT_FALSE(FView->Edited()) << c.name;
        if (c.commits) {
            EXPECT_EQ(FEvents, QStringList{c.value + QStringLiteral("@1,1")}) << c.name;
        } else {
            EXPECT_TRUE(FEvents.isEmpty()) << c.name;
            // Because nothing was committed, the cell keeps its starting value.
            EXPECT_EQ(FView->Cells(1, 1), QStringLiteral("0")) << c.name;
        }
    }
}

TEST_F(EditorInViewTest, LeavingTheColourTextFieldGoesBackToTheDropDown)
{
    auto* box = qobject_cast<QComboBox*>(Open(GEditIdComboBoxColor, QStringLiteral("0")));
    ASSERT_NE(box, nullptr);
    auto* editor = static_cast<TListViewEditPluginComboBoxColor*>(GEditPluginList->Items(GEditIdComboBoxColor)->Instance());
    QTest::keyClick(box->view()->isVisible() ? static_cast<QWidget*>(box->view()) : box, Qt::Key_2);
    QApplication::processEvents();
    ASSERT_TRUE(editor->Edit()->isVisible());

    // The first focus loss from the field only hides it and returns the focus to the box. The edit
    // stays open.
    FOther->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(editor->Edit()->isVisible());
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->hasFocus());
    EXPECT_TRUE(FView->Edited());

    // The drop-down's own leaving rule is back: leaving now abandons.
    FOther->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(FView->Edited());
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(FEvents.isEmpty());
}

TEST_F(EditorInViewTest, ScrollingHidesTheColourTextFieldWithTheDropDown)
{
    auto* box = qobject_cast<QComboBox*>(Open(GEditIdComboBoxColor, QStringLiteral("0")));
    ASSERT_NE(box, nullptr);
    auto* editor = static_cast<TListViewEditPluginComboBoxColor*>(GEditPluginList->Items(GEditIdComboBoxColor)->Instance());
    QTest::keyClick(box->view()->isVisible() ? static_cast<QWidget*>(box->view()) : box, Qt::Key_3);
    QApplication::processEvents();
    ASSERT_TRUE(editor->Edit()->isVisible());

    const QPoint pos(150, 40);
    // One notch of downward scrolling (angle delta -120) is sent at a point inside the viewport.
    QWheelEvent wheel(pos, FView->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(FView->viewport(), &wheel);
    QApplication::processEvents();
    EXPECT_FALSE(FView->Edited());
    // Scrolling ends the edit and hides both the box and the field.
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(editor->Edit()->isVisible());
    // A key in the hidden field later commits nothing.
    QTest::keyClick(editor->Edit(), Qt::Key_Return);
    // No events are processed between the key click and this check.
    EXPECT_TRUE(FEvents.isEmpty());
}

} // namespace
