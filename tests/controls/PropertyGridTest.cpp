/*
 * Tests TRTTIPropertyList, which reads and writes an object's published properties as text by
 * name, and TListViewRTTI, a two-column grid whose rows are set up by name and whose value cells
 * show and edit those properties through edit plugins. The list tests cover each property kind's
 * text form, how input text is parsed and which locale floats use. The grid fixture starts the
 * controls library, registers an editor that records each drawn value, shows the grid and logs
 * OnChange and OnDataChange with the object's fields at that moment, so a test can see that the
 * write came before the events. Rows are set up with GetRTTINames or AddCaption before
 * LoadFromObject.
 */
#include "controls/ListViewEditPlugin.h"
#include "controls/ListViewEditPluginLib.h"
#include "controls/ListViewRTTI.h"
#include "controls/RTTIPropertyList.h"
#include "controls/Startup.h"
#include "support/LocaleGuard.h"
#include "support/QtPrinters.h"
#include "support/TestWindow.h"
#include "GridSettings.h"
#include "TestEditors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

// ---------------------------------------------------------------------------
// The property list

TEST(RTTIPropertyList, ListsEveryPropertyWithItsTextTreatment)
{
    TGridSettings settings;
    TRTTIPropertyList list;
    list.LoadFromObject(&settings);
    const QList<TPublishedProperty>& props = PublishedProperties(&settings);
    // The list holds every published property in published order, whatever its kind.
    ASSERT_EQ(list.Count(), props.size());
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.Infos(i)->Name(), props[i].Name());

    struct Case { const char* name; TPropertyKind kind; TRTTIPropertyType type; };
    const Case cases[] = {
        {"Volume", TPropertyKind::Integer, TRTTIPropertyType::rtNormal},
        {"Big", TPropertyKind::Int64, TRTTIPropertyType::rtNormal},
        {"Rate", TPropertyKind::Float, TRTTIPropertyType::rtNormal},
        {"FileName", TPropertyKind::String, TRTTIPropertyType::rtNormal},
        {"Letter", TPropertyKind::Char, TRTTIPropertyType::rtNormal},
        {"Mode", TPropertyKind::Enumeration, TRTTIPropertyType::rtNormal},
        {"Loop", TPropertyKind::Boolean, TRTTIPropertyType::rtBoolean},
        {"Child", TPropertyKind::Object, TRTTIPropertyType::rtClass},
        {"Names", TPropertyKind::Unsupported, TRTTIPropertyType::rtUnsupported},
    };
    for (const Case& c : cases) {
        // Looks each name up in upper case, so a match proves the lookup ignores case while Name
        // keeps the declared spelling.
        const int i = list.IndexOfProperty(QString::fromLatin1(c.name).toUpper());
        ASSERT_GE(i, 0) << c.name;
        EXPECT_EQ(list.Infos(i)->Name(), QString::fromLatin1(c.name));
        EXPECT_EQ(list.Infos(i)->TypeKind(), c.kind) << c.name;
        EXPECT_EQ(list.Infos(i)->TypeBool(), c.type) << c.name;
    }
    EXPECT_EQ(list.IndexOfProperty(QStringLiteral("NoSuch")), -1);
    // Indexes are bounds-checked on both ends and throw std::out_of_range rather than returning
    // null.
    EXPECT_THROW(list.Infos(list.Count()), std::out_of_range);
    EXPECT_THROW(list.Infos(-1), std::out_of_range);

    // Loading null empties the list. Reads then give an empty text and writes go nowhere, so the
    // object loaded before keeps its Volume of 7.
    list.LoadFromObject(nullptr);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.GetValue(QStringLiteral("Volume")), QString());
    list.SetValue(QStringLiteral("Volume"), QStringLiteral("1"));
    EXPECT_EQ(settings.FVolume, 7);
}

TEST(RTTIPropertyList, ReadsEachKindAsText)
{
    // Floats follow the default locale: these texts are the C locale's.
    const TLocaleGuard c(QLocale::c());
    TGridSettings settings;
    // Values beyond the 32-bit signed range check that Int64 and unsigned properties read without
    // truncation.
    settings.FBig = 9000000000LL;
    settings.FCount = 4000000000u;
    TRTTIPropertyList list;
    list.LoadFromObject(&settings);
    struct Case { const char* name; QString text; };
    const Case cases[] = {
        {"Volume", QStringLiteral("7")},
        {"volume", QStringLiteral("7")},
        {"FileName", QStringLiteral("a.wav")},
        {"Loop", QStringLiteral("True")},
        {"Mode", QStringLiteral("fmLinear")},
        {"Rate", QStringLiteral("1.5")},
        {"Big", QStringLiteral("9000000000")},
        {"Count", QStringLiteral("4000000000")},
        {"Letter", QStringLiteral("q")},
        {"Stamp", FormatIniDateTime(settings.FStamp)},
        {"Names", QString()},
        {"Fixed", QStringLiteral("11")},
        {"Child", QStringLiteral("TGridChild")},
        {"Missing", QString()},
        {"NoSuch", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.GetValue(QString::fromLatin1(c.name)), c.text) << c.name;
    // Values gives the same text as GetValue.
    EXPECT_EQ(list.Values(QStringLiteral("Volume")), QStringLiteral("7"));
}

TEST(RTTIPropertyList, WritesEachKindFromText)
{
    // After SetValue(name, input) the property reads back as expected; a
    // text that does not convert leaves the starting value. Floats follow
    // the default locale: these texts are the C locale's.
    const TLocaleGuard c(QLocale::c());
    // Each case starts from a fresh object, so "unchanged" means the defaults: Volume 7, Big
    // 5000000000, Count 3, Rate 1.5, Letter q, Mode fmLinear and Stamp 2024/05/06 07:08:09.
    struct Case { const char* name; const char* input; const char* readBack; };
    // Worked examples: "$10" reads as hexadecimal, giving 16; "99999999999" does not fit an int,
    // so Volume stays 7; "-1" into the unsigned Count reads back as 4294967295; a Mode accepts an
    // ordinal or a case-insensitive name; Letter keeps only the first character; Fixed and Child
    // keep their values; percent takes 500 and reads back 100.
    const Case cases[] = {
        {"Volume", "42", "42"},
        {"Volume", " 12 ", "12"},
        {"Volume", "$10", "16"},
        {"Volume", "-5", "-5"},
        {"Volume", "abc", "7"},
        {"Volume", "", "7"},
        {"Volume", "99999999999", "7"},
        {"Big", "9000000000", "9000000000"},
        {"Big", "-9000000000", "-9000000000"},
        {"Big", "x", "5000000000"},
        {"Big", "", "5000000000"},
        {"Big", "99999999999999999999", "5000000000"},
        {"Count", "4000000000", "4000000000"},
        {"Count", "-1", "4294967295"},
        {"Count", "junk", "3"},
        {"Loop", "0", "False"},
        {"Loop", "1", "True"},
        {"Loop", "5", "True"},
        {"Loop", "False", "False"},
        {"Loop", "false", "False"},
        {"Loop", "TRUE", "True"},
        {"Loop", "abc", "True"},
        {"Mode", "2", "fmCurve"},
        {"Mode", "0", "fmNone"},
        {"Mode", "fmcurve", "fmCurve"},
        {"Mode", "junk", "fmLinear"},
        {"Rate", "2.25", "2.25"},
        {"Rate", "-1E-5", "-1E-5"},
        {"Rate", "abc", "1.5"},
        {"Rate", "", "1.5"},
        {"Letter", "xyz", "x"},
        {"Letter", "", "q"},
        {"FileName", " b c ", " b c "},
        {"FileName", "", ""},
        {"Stamp", "2020/01/02 03:04:05", "2020/01/02 03:04:05"},
        {"Stamp", "soon", "2024/05/06 07:08:09"},
        {"Names", "x", ""},
        {"Fixed", "3", "11"},
        {"Child", "TObject", "TGridChild"},
        {"percent", "500", "100"},
    };
    for (const Case& c : cases) {
        TGridSettings settings;
        TRTTIPropertyList list;
        list.LoadFromObject(&settings);
        const QString name = QString::fromLatin1(c.name);
        list.SetValue(name, QString::fromUtf8(c.input));
        EXPECT_EQ(list.GetValue(name), QString::fromUtf8(c.readBack)) << c.name << " <- " << c.input;
    }
    TGridSettings settings;
    TRTTIPropertyList list;
    list.LoadFromObject(&settings);
    // SetValues with an unknown name must not throw, and writing the unsupported Names leaves the
    // list as it was.
    list.SetValues(QStringLiteral("NoSuch"), QStringLiteral("1"));
    list.SetValue(QStringLiteral("Names"), QStringLiteral("x"));
    EXPECT_EQ(settings.FNames, QStringList{QStringLiteral("n")});
}

TEST(RTTIPropertyList, FloatsUseTheDefaultLocalesSeparator)
{
    TGridSettings settings;
    TRTTIPropertyList list;
    list.LoadFromObject(&settings);
    {
        // With the German locale, the comma is the separator for both reading and writing, and a
        // text with a point does not convert.
        const TLocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(list.GetValue(QStringLiteral("Rate")), QStringLiteral("1,5"));
        list.SetValue(QStringLiteral("Rate"), QStringLiteral("2,25"));
        EXPECT_EQ(settings.FRate, 2.25);
        list.SetValue(QStringLiteral("Rate"), QStringLiteral("3.5"));
        EXPECT_EQ(settings.FRate, 2.25) << "only the local separator counts";
    }
    // Once the German guard is gone, the same value reads back with the C locale's point.
    const TLocaleGuard c(QLocale::c());
    EXPECT_EQ(list.GetValue(QStringLiteral("Rate")), QStringLiteral("2.25"));
}

// ---------------------------------------------------------------------------
// The grid

// A line editor that also writes down every value it draws, by row name.
class TRecordingEditor : public TTestLineEditor
{
public:
    // One list shared by every instance, so the tests can read what was drawn without reaching the
    // editor object the grid uses.
    static QStringList& Drawn()
    {
        static QStringList drawn;
        return drawn;
    }
    void DoDraw(QPainter* Canvas, QRect Rect, TListViewRowItem* Row) override
    {
        // Each entry is "row name=value", taken from the row at paint time.
        Drawn() << Row->PName() + u'=' + Row->Value();
        TTestLineEditor::DoDraw(Canvas, Rect, Row);
    }
};

class PropertyGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cells show floats in the default locale; the tests expect ".".
        FLocale.emplace(QLocale::c());
        // The library is started before the plugin is registered and shut down in TearDown only
        // after the window is gone.
        ControlsStartup(TControlsDeliverable::Desktop);
        // The id that SetEditType and AddCaption take to route a row to the recording editor.
        FRecId = GEditPluginList->RegisterPlugin(EditPluginClass<TRecordingEditor>());
        TRecordingEditor::Drawn().clear();
        FWindow = std::make_unique<QWidget>();
        FWindow->resize(500, 400);
        FGrid = new TListViewRTTI(FWindow.get());
        FGrid->setGeometry(0, 0, 500, 360);
        // Logs the edited text and row index together with the object's fields as they are when
        // the event fires.
        FGrid->OnChange = [this](QObject*, const QString& EditStr, int, int aIndex) {
            FEvents << QStringLiteral("change %1 row %2 volume %3 loop %4")
                           .arg(EditStr)
                           .arg(aIndex)
                           .arg(FSettings.FVolume)
                           .arg(FSettings.FLoop);
        };
        FGrid->OnDataChange = [this](QObject* Sender) {
            EXPECT_EQ(Sender, FGrid);
            FEvents << QStringLiteral("data volume %1 loop %2").arg(FSettings.FVolume).arg(FSettings.FLoop);
        };
        // The window has to be shown and active for focus, editors and key clicks to work.
        ASSERT_TRUE(ShowAndWait(FWindow.get()));
        FWindow->activateWindow();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // The grid is destroyed with its window before the library shuts down, and the locale is
        // restored last.
        FWindow.reset();
        ControlsShutdown();
        FLocale.reset();
    }

    QStringList Captions() const
    {
        QStringList out;
        for (int i = 0; i < FGrid->Items()->Count(); ++i)
            out << FGrid->Items()->Item(i)->Caption();
        return out;
    }

    // Paints the grid and answers what the recording editor drew.
    QStringList DrawnValues()
    {
        TRecordingEditor::Drawn().clear();
        // Grabbing the viewport paints it at once, so every visible value cell goes through DoDraw
        // before this returns.
        FGrid->viewport()->grab();
        QStringList drawn = TRecordingEditor::Drawn();
        // Each row counts once, however often a paint draws it.
        drawn.removeDuplicates();
        return drawn;
    }

    // Opens the value cell of row Index.
    QWidget* OpenRow(int Index)
    {
        // Selects only row Index, then opens column 1. The processed events let the editor widget
        // appear, which is returned, or null if none opened.
        FGrid->SelectClear();
        FGrid->Items()->Item(Index)->SetSelected(true);
        FGrid->setFocus();
        FGrid->EditBegin(1);
        QApplication::processEvents();
        return FGrid->ComponentEdit();
    }

    int FRecId = -1;
    TGridSettings FSettings;
    std::optional<TLocaleGuard> FLocale;
    std::unique_ptr<QWidget> FWindow;
    TListViewRTTI* FGrid = nullptr;
    QStringList FEvents;
};

TEST_F(PropertyGridTest, OnlyRowsTheCallerMadeWithEditorNotZero)
{
    // Volume gets a caption, a hint, the button face colour and editor 2. FileName is set to
    // GEditIdEdit and is left out of the shown rows.
    FGrid->AddCaption(QStringLiteral("Volume"), QStringLiteral("音量"), QStringLiteral("hint"), platform::clBtnFace, 2);
    FGrid->GetRTTINames(QStringLiteral("FileName"))->SetEditType(GEditIdEdit);
    FGrid->LoadFromObject(&FSettings);
    EXPECT_EQ(Captions(), QStringList{QStringLiteral("Volume")});
    ASSERT_EQ(FGrid->ColumnCount(), 2);
    EXPECT_EQ(FGrid->ColumnCaption(0), QStringLiteral("名称"));
    EXPECT_EQ(FGrid->ColumnCaption(1), QStringLiteral("値"));
    EXPECT_EQ(FGrid->ColumnWidth(0), 160);
    FGrid->SetFixedWidth(100);
    EXPECT_EQ(FGrid->ColumnWidth(0), 100);
    QApplication::processEvents();
    // After the event loop runs, the value column fills the viewport width left over after the
    // 100-pixel name column.
    EXPECT_EQ(FGrid->ColumnWidth(1), FGrid->viewport()->width() - 100) << "the value column takes the free width";

    // The shown row keeps its setting; the hidden one is still there.
    EXPECT_EQ(FGrid->RowSettings()->Count(), 2);
    EXPECT_EQ(FGrid->GetRowSetting(1, 0)->Caption(), QStringLiteral("音量"));
    EXPECT_EQ(FGrid->GetRowSetting(1, 0)->Hint(), QStringLiteral("hint"));
}

TEST_F(PropertyGridTest, RowsFollowTheCallsNotTheProperties)
{
    // The rows appear in the order of these calls, not the order in which TGridSettings publishes
    // the properties.
    for (const char* name : {"Rate", "Volume", "Loop", "Mode"})
        FGrid->GetRTTINames(QString::fromLatin1(name))->SetEditType(FRecId);
    // A second call finds the same row.
    FGrid->GetRTTINames(QStringLiteral("Volume"))->SetCaption(QStringLiteral("音量"));
    FGrid->LoadFromObject(&FSettings);
    EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Rate"), QStringLiteral("Volume"), QStringLiteral("Loop"),
                                       QStringLiteral("Mode")}));
    EXPECT_EQ(FGrid->RowSettings()->Count(), 4);
    EXPECT_EQ(DrawnValues(), (QStringList{QStringLiteral("Rate=1.5"), QStringLiteral("Volume=7"),
                                          QStringLiteral("Loop=True"), QStringLiteral("Mode=fmLinear")}));

    // Loading another object keeps the rows.
    TGridSettings other;
    other.FVolume = 99;
    // Loading another object keeps the configured rows and only changes what the cells read.
    FGrid->LoadFromObject(&other);
    EXPECT_EQ(Captions().size(), 4);
    EXPECT_TRUE(DrawnValues().contains(QStringLiteral("Volume=99")));
}

TEST_F(PropertyGridTest, RowNamesAreExactPropertyNamesAreNot)
{
    // Row names match exactly, so "Volume" and "volume" are two rows. Property lookup ignores
    // case, so both show 7, and the row without a property shows an empty value.
    FGrid->GetRTTINames(QStringLiteral("Volume"))->SetEditType(FRecId);
    FGrid->GetRTTINames(QStringLiteral("volume"))->SetEditType(FRecId);
    FGrid->GetRTTINames(QStringLiteral("NoSuch"))->SetEditType(FRecId);
    FGrid->LoadFromObject(&FSettings);
    EXPECT_EQ(FGrid->RowSettings()->Count(), 3);
    EXPECT_EQ(DrawnValues(),
              (QStringList{QStringLiteral("Volume=7"), QStringLiteral("volume=7"), QStringLiteral("NoSuch=")}));
}

TEST_F(PropertyGridTest, CellsAlwaysDrawTheObjectsCurrentValue)
{
    FGrid->GetRTTINames(QStringLiteral("Volume"))->SetEditType(FRecId);
    FGrid->LoadFromObject(&FSettings);
    EXPECT_EQ(DrawnValues(), QStringList{QStringLiteral("Volume=7")});
    // Changing the field directly, with no reload, shows in the next paint, because cells read the
    // object each time they draw.
    FSettings.FVolume = 8;
    EXPECT_EQ(DrawnValues(), QStringList{QStringLiteral("Volume=8")});
}

TEST_F(PropertyGridTest, AnEditWritesTheObjectThenFiresTheEvents)
{
    // Loop becomes row 0 and Volume row 1, in call order.
    FGrid->GetRTTINames(QStringLiteral("Loop"));
    FGrid->AddCaption(QStringLiteral("Volume"), QStringLiteral("音量"), QString(), platform::clBtnFace, GEditIdEdit2);
    FGrid->LoadFromObject(&FSettings);
    FSettings.FVolume = 12; // the editor starts from the object, not the cell
    auto* e = qobject_cast<QLineEdit*>(OpenRow(1));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text(), QStringLiteral("12"));
    e->setText(QStringLiteral("42"));
    QTest::keyClick(e, Qt::Key_Return);
    // When OnChange fires, the object already holds 42. OnChange comes before OnDataChange, and
    // Loop is still its default 1.
    EXPECT_EQ(FEvents, (QStringList{QStringLiteral("change 42 row 1 volume 42 loop 1"),
                                    QStringLiteral("data volume 42 loop 1")}));
    EXPECT_EQ(FSettings.FVolume, 42);
    // After the edit, the cell text and the row setting's value both hold the typed text.
    EXPECT_EQ(FGrid->Cells(1, 1), QStringLiteral("42"));
    EXPECT_EQ(FGrid->GetRowSetting(1, 1)->Value(), QStringLiteral("42"));

    // A text that does not convert writes nothing, but the edit still reports.
    FEvents.clear();
    e = qobject_cast<QLineEdit*>(OpenRow(1));
    ASSERT_NE(e, nullptr);
    e->setText(QStringLiteral("loud"));
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(FSettings.FVolume, 42);
    // A text that does not convert still fires both events once.
    EXPECT_EQ(FEvents.size(), 2);
}

TEST_F(PropertyGridTest, BooleanRowOnTheTextEditorKeepsAnUnchangedValue)
{
    // A row set up only by name opens the line editor, as the casts below show.
    FGrid->GetRTTINames(QStringLiteral("Loop"));
    FGrid->LoadFromObject(&FSettings);
    struct Case { bool start; const char* typed; bool after; };
    const Case cases[] = {
        {true, nullptr, true}, {false, nullptr, false}, {true, "false", false}, {false, "1", true}, {true, "0", false},
    };
    for (const Case& c : cases) {
        FSettings.FLoop = c.start;
        auto* e = qobject_cast<QLineEdit*>(OpenRow(0));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text(), c.start ? QStringLiteral("True") : QStringLiteral("False"));
        if (c.typed)
            e->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_EQ(FSettings.FLoop, c.after) << (c.typed ? c.typed : "unchanged");
    }
}

TEST_F(PropertyGridTest, ChoiceEditorsWriteTheirValueTextIntoTheObject)
{
    // Loop uses the boolean choice editor, Mode a combo box with three strings of its own, and
    // Colour the colour combo box.
    FGrid->AddCaption(QStringLiteral("Loop"), QString(), QString(), platform::clBtnFace, GEditIdBool);
    FGrid->AddCaption(QStringLiteral("Mode"), QString(), QString(), platform::clBtnFace, GEditIdComboBox);
    TListViewRowItem* mode = FGrid->GetRTTINames(QStringLiteral("Mode"));
    for (const char* s : {"なし", "直線", "曲線"})
        mode->Strings().Add(QString::fromUtf8(s));
    FGrid->AddCaption(QStringLiteral("Colour"), QString(), QString(), platform::clBtnFace, GEditIdComboBoxColor);
    FGrid->LoadFromObject(&FSettings);

    auto choose = [](QComboBox* box, int index) {
        if (!box->view()->isVisible())
            box->showPopup();
        QApplication::processEvents();
        box->view()->setCurrentIndex(box->model()->index(index, 0));
        QTest::keyClick(box->view(), Qt::Key_Return);
        QApplication::processEvents();
    };
    auto* box = qobject_cast<QComboBox*>(OpenRow(0));
    ASSERT_NE(box, nullptr);
    // True opens on index 1. Choosing 0 writes False, and the cell then holds "0", the choice's
    // value text.
    EXPECT_EQ(box->currentIndex(), 1);
    choose(box, 0);
    EXPECT_FALSE(FSettings.FLoop);
    EXPECT_EQ(FGrid->Cells(1, 0), QStringLiteral("0"));

    box = qobject_cast<QComboBox*>(OpenRow(1));
    ASSERT_NE(box, nullptr);
    // The enumeration reads as its name, which is no index: the list opens
    // on the first entry.
    EXPECT_EQ(box->currentIndex(), 0);
    // Choosing index 2 writes "2", which the property list reads as the ordinal of fmCurve.
    choose(box, 2);
    EXPECT_EQ(FSettings.FMode, TGridSettings::fmCurve);

    // Colours are the platform's $00BBGGRR value as decimal text.
    box = qobject_cast<QComboBox*>(OpenRow(2));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentIndex(), 0);
    choose(box, 4);
    EXPECT_EQ(FSettings.FColour, 0xFF0000);
    EXPECT_EQ(FGrid->Propertys()->GetValue(QStringLiteral("Colour")), QStringLiteral("16711680"));

    box = qobject_cast<QComboBox*>(OpenRow(2));
    ASSERT_NE(box, nullptr);
    auto* colourEditor =
        static_cast<TListViewEditPluginComboBoxColor*>(GEditPluginList->Items(GEditIdComboBoxColor)->Instance());
    // Sends 2 to whichever has the keys, the open list or the box. The expected value matches red
    // 255, green 0, blue 128 in $00BBGGRR order: 255 + 128 × 65536 = 8388863.
    QTest::keyClick(box->view()->isVisible() ? static_cast<QWidget*>(box->view()) : box, Qt::Key_2);
    QTest::keyClicks(colourEditor->Edit(), QStringLiteral("55,0,128"));
    QTest::keyClick(colourEditor->Edit(), Qt::Key_Return);
    EXPECT_EQ(FSettings.FColour, 8388863);
    // One OnDataChange for each completed choice or edit: Loop, Mode, the listed colour and the
    // typed colour.
    EXPECT_EQ(FEvents.filter(QStringLiteral("data")).size(), 4);
}

TEST_F(PropertyGridTest, CellShowsWhatThePropertyKept)
{
    FGrid->GetRTTINames(QStringLiteral("Percent"))->SetEditType(FRecId);
    FGrid->GetRTTINames(QStringLiteral("Child"))->SetEditType(FRecId);
    FGrid->LoadFromObject(&FSettings);
    auto* e = qobject_cast<QLineEdit*>(OpenRow(0));
    ASSERT_NE(e, nullptr);
    e->setText(QStringLiteral("500"));
    QTest::keyClick(e, Qt::Key_Return);
    // The property keeps 100 while the cell keeps the typed "500". Drawing reads the object, so
    // the painted value is 100.
    EXPECT_EQ(FSettings.FPercent, 100);
    EXPECT_EQ(FGrid->Cells(1, 0), QStringLiteral("500"));

    e = qobject_cast<QLineEdit*>(OpenRow(1));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text(), QStringLiteral("TGridChild"));
    e->setText(QStringLiteral("TSomethingElse"));
    QTest::keyClick(e, Qt::Key_Return);
    // Child does not take the new class name and still draws TGridChild, yet both edits fire
    // OnDataChange.
    EXPECT_EQ(DrawnValues(), (QStringList{QStringLiteral("Percent=100"), QStringLiteral("Child=TGridChild")}));
    EXPECT_EQ(FEvents.filter(QStringLiteral("data")).size(), 2);
}

TEST_F(PropertyGridTest, RowWithoutPropertyOrWithoutObject)
{
    FGrid->GetRTTINames(QStringLiteral("NoSuch"));
    FGrid->GetRTTINames(QStringLiteral("Volume"));
    FGrid->LoadFromObject(&FSettings);
    auto* e = qobject_cast<QLineEdit*>(OpenRow(0));
    ASSERT_NE(e, nullptr);
    // A row whose name matches no property opens empty. Its edit writes nothing but still fires
    // both events.
    EXPECT_EQ(e->text(), QString());
    e->setText(QStringLiteral("5"));
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(FSettings.FVolume, 7);
    EXPECT_EQ(FEvents.size(), 2);

    // Without an object the rows stay, their editors open empty and an edit leaves the old
    // object's Volume at 7.
    FGrid->LoadFromObject(nullptr);
    EXPECT_EQ(Captions(), (QStringList{QStringLiteral("NoSuch"), QStringLiteral("Volume")}));
    e = qobject_cast<QLineEdit*>(OpenRow(1));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text(), QString());
    e->setText(QStringLiteral("5"));
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(FSettings.FVolume, 7);
}

TEST_F(PropertyGridTest, ClearDropsTheRowsAndKeepsTheColumns)
{
    FGrid->GetRTTINames(QStringLiteral("Volume"));
    FGrid->LoadFromObject(&FSettings);
    auto* e = qobject_cast<QLineEdit*>(OpenRow(0));
    ASSERT_NE(e, nullptr);
    // Clear also ends the open edit and empties the items, the row settings and the visible
    // indexes, while both columns and their captions stay.
    FGrid->Clear();
    EXPECT_FALSE(FGrid->Edited()) << "an open edit ends with its rows";
    EXPECT_EQ(FGrid->Items()->Count(), 0);
    EXPECT_EQ(FGrid->RowSettings()->Count(), 0);
    EXPECT_EQ(FGrid->VisibleIndexes()->Count(), 0);
    EXPECT_EQ(FGrid->ColumnCount(), 2);
    EXPECT_EQ(FGrid->ColumnCaption(0), QStringLiteral("名称"));
    FGrid->LoadFromObject(&FSettings);
    // LoadFromObject makes no rows of its own, so rows return only after they are set up again.
    EXPECT_EQ(FGrid->Items()->Count(), 0) << "rows come back only when configured again";
}

TEST_F(PropertyGridTest, NameCellAndRowColours)
{
    FGrid->AddCaption(QStringLiteral("Volume"), QStringLiteral("音量"), QString(), platform::RGBColor(255, 0, 0), 2);
    FGrid->AddCaption(QStringLiteral("Rate"), QStringLiteral("速さ"), QString(), platform::clBtnFace, 2);
    FGrid->LoadFromObject(&FSettings);
    QApplication::processEvents();
    FGrid->SelectClear();
    // Row 1 is selected so one value area shows the selected colour and the other the unselected
    // one.
    FGrid->Items()->Item(1)->SetSelected(true);
    QApplication::processEvents();
    const QImage image = FGrid->viewport()->grab().toImage();
    const QRect row0 = FGrid->ItemRect(0);
    const QRect row1 = FGrid->ItemRect(1);
    // Inside the name cell, away from its frame and text.
    EXPECT_EQ(QColor(image.pixel(150, row0.center().y())), QColor(255, 0, 0));
    EXPECT_EQ(QColor(image.pixel(150, row1.center().y())), QColor(240, 240, 240));
    // The raised frame: white top edge, grey right edge.
    EXPECT_EQ(QColor(image.pixel(80, row0.top())), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(160, row0.center().y())), QColor(0x80, 0x80, 0x80));
    // The value area: white, or $CCCCCC for the selected row.
    const int x = FGrid->viewport()->width() - 20;
    EXPECT_EQ(QColor(image.pixel(x, row0.center().y())), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(x, row1.center().y())), QColor(0xCC, 0xCC, 0xCC));
}

} // namespace
