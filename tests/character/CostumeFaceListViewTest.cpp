// The costume and face thumbnail lists: rows, cached thumbnails, crop
// edits, item operations, zoom, keys and renaming.
#include "ThumbnailListFixture.h"
#include "character/CharaListView.h"
#include "character/ListViewFace.h"
#include "character/PSDImageAviUtl2_p.h"
#include "host/AviUtl2Plugin.h"

#include <QLineEdit>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using TCostumeView = TOpenView<TCharaListView>;
using TFaceView = TOpenView<TListViewFace>;

// A layer tree whose eyes group holds *open, which is shown, and *shut, which starts hidden;
// swapping between them gives the two visibility strings FOpen and FShut.
const QList<TLayerNode> Alice = {G(u"face"_s, {G(u"eyes"_s, {L(u"*open"_s), L(u"*shut"_s, false)})}), L(u"body"_s)};

// Sets GAviUtl2Plugin for one scope.
class TPluginGuard
{
public:
    // The previous flag is restored in the destructor, so it comes back even when an ASSERT leaves
    // the scope early.
    explicit TPluginGuard(bool Value) : FOld(GAviUtl2Plugin) { GAviUtl2Plugin = Value; }
    ~TPluginGuard() { GAviUtl2Plugin = FOld; }

private:
    bool FOld;
};

// Fixture for the costume list; SetUp writes the picture to a file, records its visibility as
// loaded (FOpen) and with *shut chosen (FShut), and points the costume list at its ini file.
class CostumeListViewTest : public ThumbnailListTest
{
protected:
    void SetUp() override
    {
        ThumbnailListTest::SetUp();
        FPsd = WritePicture(Alice, u"pics/Alice.psd"_s);
        TPSDImageAviUtl2 picture;
        picture.LoadFromFile(FPsd);
        FOpen = picture.LayerVisibleString();
        TPictureParts::SetElementPart(picture, u"eyes"_s, u"*shut"_s);
        FShut = picture.LayerVisibleString();
        // If the two strings were equal, the cache-key and thumbnail comparisons below could not
        // tell the costumes apart.
        ASSERT_NE(FOpen, FShut);
        FCostumes.SetFileName(GetAppFilePath(u"Chara"_s, u"Alice.Ini"_s));
    }
    void TearDown() override
    {
        FView.reset();
        ThumbnailListTest::TearDown();
    }

    // A crop of 0, 0, 0 gives a cache key with no crop suffix, while 0, 0, 10 already adds
    // "|0,0,10", as the crop-edit test shows.
    TCharaPSDItem* AddCostume(const QString& Name, const QString& Layers, int X = 0, int Y = 0, int Scale = 0)
    {
        TCharaPSDItem* c = FCostumes.AddNew();
        c->SetName(Name);
        c->Dress()->FLayerStr = Layers;
        c->SetThumbnailX(X);
        c->SetThumbnailY(Y);
        c->SetThumbnailScale(Scale);
        return c;
    }
    void ShowCostumes()
    {
        // Each call makes a new view and releases the previous one, so each case in a loop starts
        // with fresh rows and a fresh selection.
        FView = std::make_unique<TCostumeView>();
        FView->ShowList(FPsd, &FCostumes);
    }
    QStringList Captions() const
    {
        QStringList out;
        for (int i = 0; i < FView->Items()->Count(); ++i)
            out << FView->Items()->Item(i)->Caption();
        return out;
    }
    QStringList Names(const TCharaPSDList& List) const
    {
        QStringList out;
        for (const TCharaPSDItem* c : List)
            out << c->Name();
        return out;
    }
    // The file is reloaded into a separate list, so the result shows what was written to disk
    // rather than what is held in memory.
    QStringList SavedNames() const
    {
        TCharaPSDList saved;
        saved.SetFileName(FCostumes.FileName());
        saved.LoadFromFile();
        return Names(saved);
    }

    QString FPsd, FOpen, FShut;
    TCharaPSDList FCostumes;
    std::unique_ptr<TCostumeView> FView;
};

// An empty name is shown as the caption 新しい立ち絵, while names with dots or backslashes are shown
// whole. The default zoom step 2 gives 100 pixel icons.
TEST_F(CostumeListViewTest, RowsShowWholeNamesAndNewCostumesTheirCaption)
{
    AddCostume(u"制服"_s, FOpen);
    AddCostume(QString(), FOpen);
    AddCostume(u"a.b\\c"_s, FOpen);
    AddCostume(u"v1.2"_s, FOpen);
    ShowCostumes();
    const QStringList expected = {u"制服"_s, u"新しい立ち絵"_s, u"a.b\\c"_s, u"v1.2"_s};
    EXPECT_EQ(Captions(), expected);
    for (int i = 0; i < expected.size(); ++i) {
        // The text is filled with "cut" first, so the check proves that DoGetDisplayText replaces
        // it rather than leaving it as it was.
        QString text = u"cut"_s;
        FView->DoGetDisplayText(i, 0, text);
        EXPECT_EQ(text, expected[i]);
    }
    EXPECT_EQ(FView->ZoomIndex(), 2);
    EXPECT_EQ(FView->LargeIcons()->Width(), 100);
}

TEST_F(CostumeListViewTest, ThumbnailsAreComposedOnceAndKeyedByLayersAndCrop)
{
    AddCostume(u"open"_s, FOpen);
    AddCostume(u"open cropped"_s, FOpen, -2, -1, 8);
    AddCostume(u"shut"_s, FShut);
    AddCostume(u"open again"_s, FOpen);
    ShowCostumes();
    TBitmapCache& cache = *FView->Cache();
    EXPECT_EQ(cache.Filename(), GetAppFilePath(u"CharaPSD/Cache"_s, u"Cache.Ini"_s));

    QList<QImage> first;
    for (int i = 0; i < 4; ++i)
        first << Thumbnail(*FView, i);
    EXPECT_FALSE(IsBlank(first[0]));
    EXPECT_NE(first[0], first[1]) << "the crop shows in the picture";
    EXPECT_NE(first[0], first[2]) << "the layers show in the picture";
    EXPECT_EQ(first[0], first[3]);
    // Equal layers share an entry; a different crop has its own.
    EXPECT_EQ(cache.Count(), 3);
    EXPECT_EQ(FView->CacheKey(0), FPsd + FOpen);
    EXPECT_EQ(FView->CacheKey(1), FPsd + FOpen + u"|-2,-1,8"_s);
    EXPECT_EQ(FView->CacheKey(2), FPsd + FShut);

    // The second fill reads every picture from the cache.
    PaintCacheEntry(cache, FPsd + FOpen, 40, Qt::red);
    PaintCacheEntry(cache, FPsd + FOpen + u"|-2,-1,8"_s, 40, Qt::green);
    EXPECT_EQ(Thumbnail(*FView, 0).pixel(5, 5), QColor(Qt::red).rgba());
    EXPECT_EQ(Thumbnail(*FView, 1).pixel(5, 5), QColor(Qt::green).rgba());
    EXPECT_EQ(Thumbnail(*FView, 3).pixel(5, 5), QColor(Qt::red).rgba());
    EXPECT_EQ(Thumbnail(*FView, 2), first[2]);
    EXPECT_EQ(cache.Count(), 3);

    // Another view (the next start) finds the index file.
    cache.SaveIndex();
    TCostumeView again;
    again.ShowList(FPsd, &FCostumes);
    EXPECT_EQ(again.Cache()->Count(), 3);
    EXPECT_EQ(Thumbnail(again, 0).pixel(5, 5), QColor(Qt::red).rgba());

    // Refresh empties the cache folder.
    FView->Refresh();
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(Thumbnail(*FView, 0), first[0]);
}

TEST_F(CostumeListViewTest, CropEditDropsTheKeyTheCostumeHadWhenItBegan)
{
    AddCostume(u"a"_s, FOpen);
    AddCostume(u"b"_s, FOpen, 0, 0, 10);
    ShowCostumes();
    Show(FView.get());
    Thumbnail(*FView, 0);
    Thumbnail(*FView, 1);
    const QString before = FPsd + FOpen + u"|0,0,10"_s;
    // Entries are looked up by key together with a 40 by 40 size.
    ASSERT_GE(FView->Cache()->IndexOfKey(before, 40, 40), 0);

    FView->SetItemIndex(1);
    // An x of 2 lands inside the picture cell, so the double-click begins a crop edit on the
    // selected row.
    FView->DblClick(2); // on the picture cell
    ASSERT_TRUE(FView->Edited());
    EXPECT_EQ(FView->EditIndex(), 1);
    FCostumes.PSDs(1)->SetThumbnailX(-3);
    // Ending the edit removes only the key the costume had when the edit began (crop 0,0,10) and
    // writes the new ThumbnailX to the file.
    FView->EndEditThumbnail();
    EXPECT_FALSE(FView->Edited());
    EXPECT_EQ(FView->ItemIndex(), 1) << "the edited costume stays selected";
    EXPECT_LT(FView->Cache()->IndexOfKey(before, 40, 40), 0);
    EXPECT_GE(FView->Cache()->IndexOfKey(FPsd + FOpen, 40, 40), 0) << "other keys stay";
    TCharaPSDList saved;
    saved.SetFileName(FCostumes.FileName());
    saved.LoadFromFile();
    ASSERT_EQ(saved.Count(), 2);
    EXPECT_EQ(saved.PSDs(1)->ThumbnailX(), -3);

    // A double-click right of the picture cell is the frame's.
    int dbl = 0;
    FView->OnDblClick = [&](QObject*) { ++dbl; };
    // A double-click 5 pixels from the viewport's right edge falls outside the picture cell, so it
    // goes to OnDblClick and no crop edit starts.
    FView->DblClick(FView->viewport()->width() - 5);
    EXPECT_EQ(dbl, 1);
    EXPECT_FALSE(FView->Edited());
}

TEST_F(CostumeListViewTest, ItemOperationsKeepRowsSelectionAndFileInStep)
{
    // Each case starts from a, b, c saved to the file, and checks the names in memory, the names
    // saved in the file, the captions and the selection.
    enum Op { Add, Copy, Delete, Up, Down };
    struct Case
    {
        const char* What;
        int Selected;
        Op Operation;
        QStringList Names;
        int SelectedAfter;
    };
    // The caption shown for a costume with an empty name.
    const QString n = u"新しい立ち絵"_s;
    const Case cases[] = {
        {"add without selection appends", -1, Add, {u"a"_s, u"b"_s, u"c"_s, QString()}, 3},
        {"add inserts before the selection", 1, Add, {u"a"_s, QString(), u"b"_s, u"c"_s}, 1},
        {"copy goes after its source", 1, Copy, {u"a"_s, u"b"_s, u"b(コピー)"_s, u"c"_s}, 2},
        {"copy needs a selection", -1, Copy, {u"a"_s, u"b"_s, u"c"_s}, -1},
        {"deleting the first leaves no selection", 0, Delete, {u"b"_s, u"c"_s}, -1},
        {"deleting selects the row before", 2, Delete, {u"a"_s, u"b"_s}, 1},
        {"up", 1, Up, {u"b"_s, u"a"_s, u"c"_s}, 0},
        {"up at the top", 0, Up, {u"a"_s, u"b"_s, u"c"_s}, 0},
        {"down", 1, Down, {u"a"_s, u"c"_s, u"b"_s}, 2},
        {"down at the bottom", 2, Down, {u"a"_s, u"b"_s, u"c"_s}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        FCostumes.Clear();
        for (const QString& name : {u"a"_s, u"b"_s, u"c"_s})
            AddCostume(name, FOpen);
        FCostumes.SaveToFile();
        ShowCostumes();
        FView->SetItemIndex(c.Selected);
        switch (c.Operation) {
        case Add: FView->ItemAdd(); break;
        case Copy: FView->ItemCopy(); break;
        case Delete: FView->ItemDelete(); break;
        case Up: FView->ItemUp(); break;
        case Down: FView->ItemDown(); break;
        }
        EXPECT_EQ(Names(FCostumes), c.Names);
        EXPECT_EQ(SavedNames(), c.Names);
        QStringList captions = c.Names;
        // The pattern ^$ matches only empty entries, so only rows for unnamed costumes are
        // expected to show the default caption.
        captions.replaceInStrings(QRegularExpression(u"^$"_s), n);
        EXPECT_EQ(Captions(), captions);
        EXPECT_EQ(FView->ItemIndex(), c.SelectedAfter);
        // One selected row is expected exactly when ItemIndex is not negative.
        EXPECT_EQ(FView->selectionModel()->selectedRows().size(), c.SelectedAfter < 0 ? 0 : 1);
    }
}

// Zoom steps run from 0 to 3 with icon widths of 32, 64, 100 and 128. ZoomIn and ZoomOut report
// only real changes, which makes four events from two steps in and four steps out. SetZoomIndex(4)
// gives step 0 and raises no event.
TEST_F(CostumeListViewTest, ZoomStepsAndTheirEvents)
{
    ShowCostumes();
    QList<int> events;
    FView->OnZoomChange = [&](QObject*, int Step) { events << Step; };
    FView->ZoomIn();
    FView->ZoomIn(); // at 3: nothing
    EXPECT_EQ(FView->ZoomIndex(), 3);
    EXPECT_EQ(FView->LargeIcons()->Width(), 128);
    for (int i = 0; i < 4; ++i)
        FView->ZoomOut(); // the fourth at 0: nothing
    EXPECT_EQ(FView->ZoomIndex(), 0);
    EXPECT_EQ(FView->LargeIcons()->Width(), 32);
    EXPECT_EQ(events, (QList<int>{3, 2, 1, 0}));

    FView->SetZoomIndex(4);
    EXPECT_EQ(FView->ZoomIndex(), 0);
    FView->SetZoomIndex(1);
    EXPECT_EQ(FView->ZoomIndex(), 1);
    EXPECT_EQ(FView->LargeIcons()->Width(), 64);
    EXPECT_EQ(events.size(), 4) << "setting the step raises nothing";
}

// From step 2, one Ctrl+wheel step up gives 3 and two steps down give 1; the plain wheel leaves
// the step at 1.
TEST_F(CostumeListViewTest, CtrlWheelZoomsAndThePlainWheelScrolls)
{
    AddCostume(u"a"_s, FOpen);
    ShowCostumes();
    Show(FView.get());
    const auto wheel = [&](int Delta, Qt::KeyboardModifiers Mods) {
        const QPointF at(10, 10);
        QWheelEvent e(at, FView->viewport()->mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton, Mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(FView->viewport(), &e);
        return e.isAccepted();
    };
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(FView->ZoomIndex(), 3);
    wheel(-120, Qt::ControlModifier);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(FView->ZoomIndex(), 1);
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(FView->ZoomIndex(), 1);
}

// Ctrl+D adds a costume only when GAviUtl2Plugin is set, and OnKeyDown sees every key press. A
// handler that sets Key to 0 stops the list's own handling, so the third press leaves the count at
// 2.
TEST_F(CostumeListViewTest, ShortcutsActOnlyInThePlugin)
{
    AddCostume(u"a"_s, FOpen);
    ShowCostumes();
    Show(FView.get());
    FView->SetItemIndex(0);
    int keys = 0;
    const auto countD = [&](quint16 Key) {
        if (Key == quint16('D'))
            ++keys;
    };
    FView->OnKeyDown = [&](QObject*, quint16& Key, TShiftState) { countD(Key); };
    {
        // Each guard's scope sets the flag for the presses inside it and restores it afterwards.
        TPluginGuard desktop(false);
        QTest::keyClick(FView.get(), Qt::Key_D, Qt::ControlModifier);
        EXPECT_EQ(FCostumes.Count(), 1);
    }
    {
        TPluginGuard plugin(true);
        QTest::keyClick(FView.get(), Qt::Key_D, Qt::ControlModifier);
        EXPECT_EQ(FCostumes.Count(), 2);
        // A key the frame takes is not handled again.
        FView->OnKeyDown = [&](QObject*, quint16& Key, TShiftState) {
            countD(Key);
            Key = 0;
        };
        QTest::keyClick(FView.get(), Qt::Key_D, Qt::ControlModifier);
        EXPECT_EQ(FCostumes.Count(), 2);
    }
    EXPECT_EQ(keys, 3) << "the inherited handling sees every key";
}

// Escape throws away the edited text and leaves the file byte for byte as it was. Return with
// empty text stores and saves an empty name, which is then shown as the default caption.
TEST_F(CostumeListViewTest, RenamingTakesEmptyTextsAndEscapeKeepsTheName)
{
    AddCostume(u"a"_s, FOpen);
    AddCostume(u"b"_s, FOpen);
    FCostumes.SaveToFile();
    ShowCostumes();
    Show(FView.get());
    // The first visible line edit is returned, because an editor that has closed can stay a child
    // of the viewport until it is deleted.
    const auto editor = [&]() -> QLineEdit* {
        // A closed editor may linger until it is deleted.
        for (QLineEdit* e : FView->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    };
    const QByteArray file = ReadFile(FCostumes.FileName());

    FView->SetItemIndex(1);
    FView->ItemEditName();
    ASSERT_NE(editor(), nullptr);
    editor()->setText(u"dropped"_s);
    QTest::keyClick(editor(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(FCostumes.PSDs(1)->Name(), u"b"_s);
    EXPECT_EQ(ReadFile(FCostumes.FileName()), file) << "a cancelled edit saves nothing";

    FView->SetItemIndex(1);
    FView->ItemEditName();
    ASSERT_NE(editor(), nullptr);
    editor()->setText(QString());
    QTest::keyClick(editor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(FCostumes.PSDs(1)->Name(), QString());
    EXPECT_EQ(SavedNames(), (QStringList{u"a"_s, QString()}));
    QString text;
    FView->DoGetDisplayText(1, 0, text);
    EXPECT_EQ(text, u"新しい立ち絵"_s);
}

// Faces ---------------------------------------------------------------------

class FaceListViewTest : public CostumeListViewTest
{
protected:
    // Faces use their own ini file in the Face folder. AddFace adds a part entry only when an
    // element is given, so a face without one keeps the file's visibility.
    void SetUp() override
    {
        CostumeListViewTest::SetUp();
        FFaces.SetFilename(GetAppFilePath(u"Face"_s, u"Alice.Ini"_s));
    }
    void TearDown() override
    {
        FFaceView.reset();
        CostumeListViewTest::TearDown();
    }
    TCharaFaceItem* AddFace(const QString& Name, const QString& Element = QString(), const QString& Part = QString())
    {
        TCharaFaceItem* f = FFaces.AddNew();
        f->SetName(Name);
        if (!Element.isEmpty()) {
            TListViewFacePart* p = f->Faces()->AddNew();
            p->FElement = Element;
            p->FPart = Part;
        }
        return f;
    }
    void ShowFaces()
    {
        FFaceView = std::make_unique<TFaceView>();
        FFaceView->ShowList(FPsd, &FFaces);
    }
    QStringList FaceNames() const
    {
        QStringList out;
        for (const TCharaFaceItem* f : FFaces)
            out << f->Name();
        return out;
    }

    TCharaFaceList FFaces;
    std::unique_ptr<TFaceView> FFaceView;
};

// The face without parts is drawn after the shut face but still gets the key FPsd + FOpen, so no
// face inherits another's visibility. Swapping the order and clearing the cache gives the same
// pictures.
TEST_F(FaceListViewTest, EachFaceStartsFromTheFilesVisibility)
{
    AddFace(u"shut"_s, u"eyes"_s, u"*shut"_s);
    AddFace(u"plain.x\\y"_s);
    ShowFaces();
    EXPECT_EQ(FFaceView->Items()->Item(1)->Caption(), u"plain.x\\y"_s);
    EXPECT_EQ(FFaceView->Cache()->Filename(), GetAppFilePath(u"Face/Cache"_s, u"Cache.Ini"_s));

    const QImage shut = Thumbnail(*FFaceView, 0);
    const QImage plain = Thumbnail(*FFaceView, 1);
    EXPECT_NE(shut, plain);
    // Drawn after the shut eyes, the plain face still shows the file's own.
    EXPECT_EQ(FFaceView->CacheKey(1), FPsd + FOpen);
    EXPECT_EQ(FFaceView->CacheKey(0), FPsd + FShut);
    EXPECT_EQ(FFaceView->Cache()->Count(), 2);

    // The same faces shown the other way round give the same pictures.
    FFaces.Exchange(0, 1);
    FFaceView->Cache()->ClearCache();
    FFaceView->ShowList(FPsd, &FFaces);
    EXPECT_EQ(Thumbnail(*FFaceView, 0), plain);
    EXPECT_EQ(Thumbnail(*FFaceView, 1), shut);
}

// ItemUp and ItemDown keep the moved face selected. Then, with the plugin flag off, Ctrl+Up moves
// c up again and Ctrl+D adds 新しい表情 at row 1, which shows that face keys act in the desktop
// program; F2 starts caption editing.
TEST_F(FaceListViewTest, UpAndDownKeepTheMovedFaceSelectedAndF2AlwaysRenames)
{
    AddFace(u"a"_s);
    AddFace(u"b"_s);
    AddFace(u"c"_s);
    ShowFaces();
    Show(FFaceView.get());
    FFaceView->SetItemIndex(2);
    FFaceView->ItemUp();
    EXPECT_EQ(FaceNames(), (QStringList{u"a"_s, u"c"_s, u"b"_s}));
    EXPECT_EQ(FFaceView->ItemIndex(), 1);
    FFaceView->ItemDown();
    EXPECT_EQ(FaceNames(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    EXPECT_EQ(FFaceView->ItemIndex(), 2);
    EXPECT_EQ(FFaceView->selectionModel()->selectedRows().size(), 1);

    TPluginGuard desktop(false);
    // The face list's keys act in the desktop program too.
    QTest::keyClick(FFaceView.get(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(FaceNames(), (QStringList{u"a"_s, u"c"_s, u"b"_s}));
    QTest::keyClick(FFaceView.get(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(FFaces.Count(), 4);
    EXPECT_EQ(FFaces.Faces(1)->Name(), u"新しい表情"_s);
    QTest::keyClick(FFaceView.get(), Qt::Key_F2);
    EXPECT_TRUE(FFaceView->CaptionEditing());
}

} // namespace
