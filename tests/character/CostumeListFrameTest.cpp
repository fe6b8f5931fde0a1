// The costume page: showing a character's costumes, a click loading a
// costume into the editor, storing and naming a costume on every editor
// change, the drag roads, the host buttons, its keys and the preview window
// it holds.
#include "PSDListFrameFixture.h"
#include "character/FrameListViewCharaPSD.h"
#include "character/FramePSDPreview.h"
#include "character/PSDImageAviUtl2_p.h"
#include "host/AliasBuilders.h"
#include "host/AviUtl2Plugin.h"
#include "host/PluginOnlyCommand.h"
#include "support/InjectedWriteFailure.h"
#include "support/SimHost.h"
#include "support/TestDialogRunner.h"
#include "support/TestWindow.h"
#include "support/TestPatience.h"

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Hair "*plain" and eyes open in the file; "+*ribbon" and "*shut" hidden.
const QList<TLayerNode> Alice = {G(u"hair"_s, {L(u"+*ribbon"_s, false), L(u"*plain"_s)}),
                                 G(u"face"_s, {G(u"eyes"_s, {L(u"*open"_s), L(u"*shut"_s, false)})}),
                                 L(u"body"_s)};

// Sets GAviUtl2Plugin for one scope.
class TPluginFlag
{
public:
    explicit TPluginFlag(bool Value) : FOld(GAviUtl2Plugin) { GAviUtl2Plugin = Value; }
    ~TPluginFlag() { GAviUtl2Plugin = FOld; }

private:
    bool FOld;
};

class CostumeListFrameTest : public PSDListFrameTest
{
protected:
    void SetUp() override
    {
        PSDListFrameTest::SetUp();
        FPsd = WritePicture(Alice, u"pics/Alice.psd"_s);
        FPicture.LoadFromFile(FPsd);
        ASSERT_EQ(FPicture.LoadError(), QString());
        FFileLayers = FPicture.LayerVisibleString();
        FRibbon = LayersWith(u"hair"_s, u"+*ribbon"_s);
        FShut = LayersWith(u"eyes"_s, u"*shut"_s);
        FCostumes.SetFileName(GetAppFilePath(u"Chara"_s, u"Alice.Ini"_s));
        MakeFrame();
    }
    void TearDown() override
    {
        FFrame.reset();
        PSDListFrameTest::TearDown();
    }

    void MakeFrame()
    {
        FFrame.reset();
        FFrame = std::make_unique<TFrameListViewCharaPSD>();
        FFrame->resize(420, 520);
        FFrame->SetPsdImage(&FPicture);
        ASSERT_TRUE(ShowAndWait(FFrame.get()));
    }
    // The file's visibility with one part switched on.
    QString LayersWith(const QString& Element, const QString& Part)
    {
        TPSDImageAviUtl2 p;
        p.LoadFromFile(FPsd);
        TPictureParts::SetElementPart(p, Element, Part);
        return p.LayerVisibleString();
    }
    TCharaPSDItem* AddCostume(const QString& Name, const QString& Layers)
    {
        TCharaPSDItem* c = FCostumes.AddNew();
        c->SetName(Name);
        c->Dress()->FLayerStr = Layers;
        return c;
    }
    void ShowCostumes()
    {
        FFrame->ShowList(FPsd, &FCostumes, FPicture.Elements());
        QApplication::processEvents();
    }
    TCharaListView* View() const { return FFrame->FListView; }
    QStringList Captions() const
    {
        QStringList out;
        for (int i = 0; i < View()->Items()->Count(); ++i)
            out << View()->Items()->Item(i)->Caption();
        return out;
    }
    QStringList Names() const
    {
        QStringList out;
        for (const TCharaPSDItem* c : FCostumes)
            out << c->Name();
        return out;
    }
    QString SavedFile() const { return QString::fromUtf8(ReadFile(FCostumes.FileName())); }
    // The editor reports a change with the shared picture as it stands.
    void EditorChange()
    {
        ASSERT_TRUE(FFrame->FFrameEdit->OnChange);
        FFrame->FFrameEdit->OnChange(FFrame->FFrameEdit);
    }

    QString FPsd;
    QString FFileLayers;
    QString FRibbon;
    QString FShut;
    TPSDImageAviUtl2 FPicture;
    TCharaPSDList FCostumes;
    std::unique_ptr<TFrameListViewCharaPSD> FFrame;
};

} // namespace

TEST_F(CostumeListFrameTest, ToolBarButtonsInOrderWithTheirCaptionsHintsAndTags)
{
    struct Row
    {
        QString Caption;
        QString Hint;
        qint64 Tag;
    };
    const QList<Row> expected = {
        {u"追加"_s, u"データを新規作成"_s, 0}, {u"複製"_s, u"データをコピー"_s, 1},
        {u"削除"_s, u"データを削除する"_s, 2}, {u"更新"_s, QString(), 0},
        {u"上へ"_s, u"上へ移動"_s, 3},         {QString(), QString(), 0},
        {u"下へ"_s, u"下へ移動"_s, 4},
        // Outside the plug-in (as here) the hint adds that it is needed.
        {u"読込"_s, u"選択中のオブジェクトから立ち絵の設定を読込"_s + PluginOnlyNote, 0},
        {u"書込"_s, u"立ち絵の設定を反映"_s + PluginOnlyNote, 0}, {QString(), QString(), 0},
        {u"立絵"_s, u"立ち絵をD&D"_s, 0},      {u"服装"_s, u"服装設定をD&D"_s, 0},
        {u"画像"_s, u"画像をD&D"_s, 0},        {QString(), QString(), 0},
        {u"拡大"_s, u"サムネイル表示を拡大"_s, 0}, {u"縮小"_s, u"サムネイル表示を縮小"_s, 0},
    };
    TToolBar* bar = FFrame->ToolBar1;
    ASSERT_EQ(bar->ButtonCount(), expected.size());
    for (int i = 0; i < bar->ButtonCount(); ++i) {
        SCOPED_TRACE(i);
        TToolButton* b = bar->Buttons(i);
        EXPECT_EQ(b->Caption(), expected[i].Caption);
        EXPECT_EQ(b->Hint(), expected[i].Hint);
        EXPECT_EQ(b->Tag(), expected[i].Tag);
        EXPECT_EQ(b->Style() == TToolButtonStyle::tbsSeparator, expected[i].Caption.isEmpty());
        EXPECT_EQ(b->Style() == TToolButtonStyle::tbsCheck, i >= 10 && i <= 12);
        if (b->Style() != TToolButtonStyle::tbsSeparator) {
            EXPECT_GE(b->ImageIndex(), 0);
        }
    }
    EXPECT_EQ(bar->ButtonHeight(), 54);
    EXPECT_EQ(FFrame->PanelMenu->height(), 24);
    EXPECT_EQ(FFrame->btnClose->text(), u"閉じる"_s);
    EXPECT_TRUE(FFrame->MenuPop->isHidden());

    // Road 1 at creation; the roads are one group.
    EXPECT_EQ(FFrame->GetDragMode(), 1);
    QTest::mouseClick(FFrame->tbPicture, Qt::LeftButton);
    EXPECT_EQ(FFrame->GetDragMode(), 3);
    EXPECT_FALSE(FFrame->tbPSD->Down());
    QTest::mouseClick(FFrame->tbWear, Qt::LeftButton);
    EXPECT_EQ(FFrame->GetDragMode(), 2);
    FFrame->tbWear->SetDown(false);
    EXPECT_EQ(FFrame->GetDragMode(), 0);
}

TEST_F(CostumeListFrameTest, ShowListOfAnEmptyListAppendsANewCostumeWithoutSaving)
{
    ShowCostumes();
    ASSERT_EQ(FCostumes.Count(), 1);
    EXPECT_EQ(FCostumes.PSDs(0)->Name(), u"新しい立ち絵"_s);
    EXPECT_EQ(Captions(), QStringList{u"新しい立ち絵"_s});
    EXPECT_FALSE(QFile::exists(FCostumes.FileName()));
    EXPECT_EQ(FFrame->FFrameEdit->Config(), FCostumes.PSDs(0));
    EXPECT_EQ(FFrame->FFrameEdit->Elements(), FPicture.Elements());
    EXPECT_EQ(FFrame->PSDFileName(), FPsd);
    EXPECT_TRUE(FFrame->PanelView->isVisible());
    EXPECT_FALSE(FFrame->PanelEdit->isVisible());
    EXPECT_FALSE(View()->horizontalScrollBar()->isVisible());

    // A list with costumes loads its first one.
    TCharaPSDList other;
    other.AddNew()->SetName(u"x"_s);
    other.AddNew()->SetName(u"y"_s);
    FFrame->ShowList(FPsd, &other, FPicture.Elements());
    EXPECT_EQ(other.Count(), 2);
    EXPECT_EQ(FFrame->FFrameEdit->Config(), other.PSDs(0));
}

// 追加 makes a costume without a name, which its row shows as 新しい立ち絵; a
// copy of it is named after what the row shows, not "(コピー)" alone.
TEST_F(CostumeListFrameTest, ACopyIsNamedAfterWhatItsRowShows)
{
    AddCostume(u"plain"_s, FFileLayers);
    ShowCostumes();
    View()->SetItemIndex(0);
    QTest::mouseClick(FFrame->tsAdd, Qt::LeftButton);
    ASSERT_EQ(Names(), (QStringList{QString(), u"plain"_s}));
    QTest::mouseClick(FFrame->tbCopy, Qt::LeftButton);
    const QString copy = u"新しい立ち絵(コピー)"_s;
    EXPECT_EQ(Names(), (QStringList{QString(), copy, u"plain"_s}));
    EXPECT_EQ(Captions(), (QStringList{u"新しい立ち絵"_s, copy, u"plain"_s}));
    EXPECT_TRUE(SavedFile().contains(u"Name="_s + copy + u"\r\n"_s));
    // A named costume's copy keeps its name.
    View()->SetItemIndex(2);
    QTest::mouseClick(FFrame->tbCopy, Qt::LeftButton);
    EXPECT_EQ(Captions(), (QStringList{u"新しい立ち絵"_s, copy, u"plain"_s, u"plain(コピー)"_s}));
}

TEST_F(CostumeListFrameTest, ViewChangeSwitchesPanelsAndThePreview)
{
    AddCostume(u"a"_s, FFileLayers);
    ShowCostumes();
    View()->SetItemIndex(0);
    ASSERT_TRUE(View()->OnDblClick);
    View()->OnDblClick(View());
    EXPECT_TRUE(FFrame->PanelEdit->isVisible());
    EXPECT_FALSE(FFrame->PanelView->isVisible());
    ASSERT_TRUE(FFrame->FFormPreview);
    EXPECT_TRUE(FFrame->FFormPreview->isVisible());
    EXPECT_EQ(FFrame->FFormPreview->PsdImage(), &FPicture);

    QTest::mouseClick(FFrame->btnClose, Qt::LeftButton);
    EXPECT_FALSE(FFrame->PanelEdit->isVisible());
    EXPECT_TRUE(FFrame->PanelView->isVisible());
    EXPECT_FALSE(FFrame->FFormPreview->isVisible());

    // A preview closed and freed is made anew; the frame frees its window.
    QPointer<TFormPSDPreview> first = FFrame->FFormPreview.data();
    first->close();
    ProcessDeferredDeletes();
    ASSERT_TRUE(first.isNull());
    FFrame->ViewChange(false);
    FFrame->ViewChange(true);
    QPointer<TFormPSDPreview> second = FFrame->FFormPreview.data();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->PsdImage(), &FPicture);
    FFrame.reset();
    EXPECT_TRUE(second.isNull());
    ProcessDeferredDeletes();
}

TEST_F(CostumeListFrameTest, AClickAppliesTheCostumeAndLoadsItIntoTheEditor)
{
    AddCostume(u"a"_s, FFileLayers);
    AddCostume(u"shut"_s, FShut);
    ShowCostumes();
    EXPECT_EQ(FFrame->FFrameEdit->Config(), FCostumes.PSDs(0));
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      View()->visualRect(View()->model()->index(1, 0)).center());
    EXPECT_EQ(View()->ItemIndex(), 1);
    EXPECT_EQ(FPicture.LayerVisibleString(), FShut);
    EXPECT_EQ(FFrame->FFrameEdit->Config(), FCostumes.PSDs(1));
    EXPECT_FALSE(QFile::exists(FCostumes.FileName())) << "a click saves nothing";
}

// A click on the costume row that is selected already opens the name
// editor once the double-click time has passed. The row keeps its picture
// in view: the editor covers the name only.
TEST_F(CostumeListFrameTest, RenamingInPlaceKeepsTheRowsPictureInView)
{
    AddCostume(u"a"_s, FFileLayers);
    AddCostume(u"shut"_s, FShut);
    ShowCostumes();
    QWidget* port = View()->viewport();
    const QRect row = View()->visualRect(View()->model()->index(0, 0));
    QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, row.center());
    ASSERT_EQ(View()->ItemIndex(), 0);
    // Past the double-click time, so that the next click is a click of its own.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const auto editor = [&]() -> QLineEdit* {
        for (QLineEdit* e : port->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    };
    ASSERT_EQ(editor(), nullptr);

    // The square of the row's picture, as drawn before the click.
    const QRect picture(row.left(), row.top(), row.height(), row.height());
    const QImage before = port->grab(picture).toImage();
    bool drawn = false;
    for (int y = 0; y < before.height() && !drawn; ++y)
        for (int x = 0; x < before.width() && !drawn; ++x)
            drawn = before.pixel(x, y) != before.pixel(0, 0);
    ASSERT_TRUE(drawn) << "the row shows a picture";

    QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, row.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor() != nullptr; }, TestPatienceMs()));
    EXPECT_GT(editor()->geometry().left(), picture.right());
    EXPECT_EQ(editor()->text(), u"a"_s);
    EXPECT_EQ(port->grab(picture).toImage(), before);

    // The name typed there is the costume's.
    editor()->setText(u"renamed"_s);
    QTest::keyClick(editor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(FCostumes.PSDs(0)->Name(), u"renamed"_s);
}

TEST_F(CostumeListFrameTest, AnEditorChangeStoresLayersAndAutomaticNameAndSaves)
{
    struct Case
    {
        const char* Name;
        QString Start;                       // the costume's layers before
        std::function<void(TPSDImageAviUtl2&)> Edit; // the editor's change of the picture
        QString Expected;                    // the automatic name
    };
    const QList<Case> cases = {
        {"a file-hidden layer with markers shown", FFileLayers,
         [](TPSDImageAviUtl2& p) { TPictureParts::SetElementPart(p, u"hair"_s, u"+*ribbon"_s); }, u"ribbon"_s},
        {"two hidden layers, in tree order", FFileLayers,
         [](TPSDImageAviUtl2& p) {
             TPictureParts::SetElementPart(p, u"eyes"_s, u"*shut"_s);
             TPictureParts::SetElementPart(p, u"hair"_s, u"+*ribbon"_s);
         },
         u"ribbon shut"_s},
        // Nothing switched on to be named after: the plain new costume's
        // name, as a face of the file's own parts is named.
        {"the file's own visibility", FShut, [](TPSDImageAviUtl2& p) { p.VisibleInit(); }, u"新しい立ち絵"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FCostumes.Clear();
        AddCostume(u"other"_s, FFileLayers);
        AddCostume(u"typed by F2"_s, c.Start);
        ShowCostumes();
        View()->SetItemIndex(1);
        FFrame->ListClick();
        const QString keyBefore = View()->CacheKey(1);
        c.Edit(FPicture);
        const QString layers = FPicture.LayerVisibleString();
        EditorChange();
        TCharaPSDItem* costume = FCostumes.PSDs(1);
        EXPECT_EQ(costume->Dress()->LayerStr(), layers);
        EXPECT_EQ(costume->Name(), c.Expected);
        EXPECT_EQ(View()->Items()->Item(1)->Caption(), c.Expected) << "the row takes the name as it is";
        EXPECT_EQ(Names(), (QStringList{u"other"_s, c.Expected}));
        TCharaPSDList saved;
        saved.SetFileName(FCostumes.FileName());
        saved.LoadFromFile();
        ASSERT_EQ(saved.Count(), 2);
        EXPECT_EQ(saved.PSDs(1)->Name(), c.Expected);
        EXPECT_EQ(saved.PSDs(1)->Dress()->LayerStr(), layers);
        EXPECT_EQ(View()->CacheKey(1) != keyBefore, layers != c.Start) << "thumbnail keyed by the new layers";
        QFile::remove(FCostumes.FileName());
    }
}

TEST_F(CostumeListFrameTest, AnEditorDataChangeOnlySaves)
{
    AddCostume(u"plain"_s, FFileLayers);
    ShowCostumes();
    View()->SetItemIndex(0);
    // A picture that shows other layers than the costume's, and a value
    // changed on a page: only the value is the costume's.
    TPictureParts::SetElementPart(FPicture, u"eyes"_s, u"*shut"_s);
    FCostumes.PSDs(0)->EyeSyncBlink()->FEye0 = 7;
    ASSERT_TRUE(FFrame->FFrameEdit->OnDataChange);
    FFrame->FFrameEdit->OnDataChange(FFrame->FFrameEdit);
    EXPECT_EQ(FCostumes.PSDs(0)->Name(), u"plain"_s);
    EXPECT_EQ(FCostumes.PSDs(0)->Dress()->LayerStr(), FFileLayers);
    TCharaPSDList saved;
    saved.SetFileName(FCostumes.FileName());
    saved.LoadFromFile();
    ASSERT_EQ(saved.Count(), 1);
    EXPECT_EQ(saved.PSDs(0)->EyeSyncBlink()->FEye0, 7);
    EXPECT_EQ(saved.PSDs(0)->Dress()->LayerStr(), FFileLayers);
}

// Costumes added (追加) and edited while the data folder cannot be written:
// the first save that fails is shown over the page, naming the costume file
// and the reason in Japanese, the next one failing alike is not; the
// costumes stay, and the next save once the folder can be written keeps all
// of them.
TEST_F(CostumeListFrameTest, CostumesThatCannotBeSavedAreShownAndTheNextSaveKeepsThem)
{
    AddCostume(u"plain"_s, FFileLayers);
    ShowCostumes();
    View()->SetItemIndex(0);
    FFrame->ListClick();
    const QString shown = u"保存できませんでした。\n"_s + FCostumes.FileName() + u"\n書き込む権限がありません"_s;
    TTestDialogRunner runner;
    {
        const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
        QTest::mouseClick(FFrame->tsAdd, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(runner.Messages, QStringList{shown});
        View()->SetItemIndex(0);
        FFrame->ListClick();
        TPictureParts::SetElementPart(FPicture, u"hair"_s, u"+*ribbon"_s);
        EditorChange();
        QApplication::processEvents();
        EXPECT_EQ(runner.Messages, QStringList{shown});
    }
    EXPECT_EQ(FCostumes.Count(), 2);
    EXPECT_FALSE(QFile::exists(FCostumes.FileName()));

    QTest::mouseClick(FFrame->tsAdd, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(runner.Messages.size(), 1);
    TCharaPSDList saved;
    saved.SetFileName(FCostumes.FileName());
    saved.LoadFromFile();
    ASSERT_EQ(saved.Count(), 3);
    EXPECT_EQ(Names().join(u'|'), [&] {
        QStringList names;
        for (const TCharaPSDItem* c : saved)
            names << c->Name();
        return names.join(u'|');
    }());
    EXPECT_TRUE(Names().contains(u"ribbon"_s));
}

TEST_F(CostumeListFrameTest, AnF2RenameIsReplacedByTheNextChange)
{
    AddCostume(u"a"_s, FFileLayers);
    ShowCostumes();
    View()->SetItemIndex(0);
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_F2);
    QLineEdit* editor = View()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(u"typed"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(FCostumes.PSDs(0)->Name(), u"typed"_s);
    TPictureParts::SetElementPart(FPicture, u"hair"_s, u"+*ribbon"_s);
    EditorChange();
    EXPECT_EQ(FCostumes.PSDs(0)->Name(), u"ribbon"_s);
}

TEST_F(CostumeListFrameTest, APressWritesTheFileOfTheChosenRoad)
{
    TCharaPSDItem* costume = AddCostume(u"shut"_s, FShut);
    AddCostume(u"plain"_s, FFileLayers);
    ShowCostumes();
    const QString png = GetAppFilePath(u"Temp"_s, u"Temp.png"_s);

    // What road 1 hands over: the costume alias builder's own file.
    const QByteArray characterObject = [&] {
        MakePSDAlias(FPsd, &FPicture, costume, false);
        const QByteArray bytes = ReadFile(TempObject());
        QFile::remove(TempObject());
        return bytes;
    }();
    ASSERT_FALSE(characterObject.isEmpty());
    // It carries the pressed costume's layers and the character's file.
    EXPECT_TRUE(characterObject.contains(("服装データ=" + FShut + "\r\n").toUtf8()));
    EXPECT_TRUE(characterObject.contains(("PSDファイル=" + FPsd + "\r\n").toUtf8()));
    // What road 3 hands over: a picture composed from the costume's string.
    TPSDImageAviUtl2 composed;
    composed.LoadFromFile(FPsd);
    composed.SetLayerVisibleString(FShut);
    const QImage expectedPicture = QImage(composed.Bitmap()).convertToFormat(QImage::Format_ARGB32);

    struct Case
    {
        const char* Name;
        TToolButton* Road; // null: no road chosen
        QString File;
        QByteArray Bytes;  // empty: checked separately
    };
    const QList<Case> cases = {
        {"立絵", FFrame->tbPSD, TempObject(), characterObject},
        {"服装", FFrame->tbWear, TempObject(), Crlf((R"(
[0]
layer=2
frame=30,110
[0.0]
effect.name=服装設定@Quillmar_Script
服装=)" + FShut.toStdString() + "\n").c_str())},
        {"画像", FFrame->tbPicture, png, {}},
        {"no road", nullptr, QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(TempObject());
        QFile::remove(png);
        for (TToolButton* b : {FFrame->tbPSD, FFrame->tbWear, FFrame->tbPicture})
            b->SetDown(b == c.Road);
        // The editor shows something else at the moment.
        TPictureParts::SetElementPart(FPicture, u"hair"_s, u"+*ribbon"_s);
        View()->SetItemIndex(1);
        PressRow(View(), 0);
        EXPECT_EQ(View()->ItemIndex(), 0);
        QStringList files;
        FFrame->DoDragRequest(files);
        if (c.File.isEmpty()) {
            EXPECT_EQ(files, QStringList());
            EXPECT_FALSE(QFile::exists(TempObject()));
            EXPECT_FALSE(QFile::exists(png));
            continue;
        }
        EXPECT_EQ(files, QStringList{c.File});
        if (c.Road == FFrame->tbPicture) {
            QImage written(png);
            ASSERT_FALSE(written.isNull());
            EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32), expectedPicture);
            EXPECT_FALSE(QFile::exists(TempObject()));
        } else {
            EXPECT_EQ(ReadFile(c.File), c.Bytes);
        }
    }

    // No selection: nothing offered.
    FFrame->tbPSD->SetDown(true);
    View()->SetItemIndex(-1);
    QFile::remove(TempObject());
    QStringList files;
    FFrame->DoDragRequest(files);
    EXPECT_EQ(files, QStringList());
    EXPECT_FALSE(QFile::exists(TempObject()));
}

TEST_F(CostumeListFrameTest, HostButtonsOnlyInThePluginAndAReadSaves)
{
    EXPECT_FALSE(FFrame->tbRead->isEnabled());
    EXPECT_FALSE(FFrame->tbWrite->isEnabled());

    TPluginFlag plugin(true);
    MakeFrame();
    EXPECT_TRUE(FFrame->tbRead->isEnabled());
    EXPECT_TRUE(FFrame->tbWrite->isEnabled());
    AddCostume(u"a"_s, FFileLayers);
    ShowCostumes();
    View()->SetItemIndex(0);

    TEditSimHost host;
    // Nothing focused: nothing read, nothing saved.
    QTest::mouseClick(FFrame->tbRead, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(FCostumes.FileName()));

    const ObjectHandle obj = host.AddObject(1, 0, 99);
    host.SetItem(obj, u"映像再生"_s, u"X"_s, u"33"_s);
    host.Focus = obj;
    QTest::mouseClick(FFrame->tbRead, Qt::LeftButton);
    EXPECT_EQ(FCostumes.PSDs(0)->Base()->FX, 33);
    TCharaPSDList saved;
    saved.SetFileName(FCostumes.FileName());
    saved.LoadFromFile();
    ASSERT_EQ(saved.Count(), 1);
    EXPECT_EQ(saved.PSDs(0)->Base()->FX, 33);

    FCostumes.PSDs(0)->Base()->FX = -4;
    QTest::mouseClick(FFrame->tbWrite, Qt::LeftButton);
    EXPECT_EQ(host.Item(obj, u"映像再生"_s, u"X"_s), std::optional<QString>(u"-4"_s));
    HostEditShutdown();
}

TEST_F(CostumeListFrameTest, CtrlUpMovesOnceAlsoInThePlugin)
{
    for (bool inPlugin : {false, true}) {
        SCOPED_TRACE(inPlugin);
        TPluginFlag plugin(inPlugin);
        FCostumes.Clear();
        AddCostume(u"a"_s, FFileLayers);
        AddCostume(u"b"_s, FFileLayers);
        AddCostume(u"c"_s, FFileLayers);
        ShowCostumes();
        View()->SetItemIndex(2);
        View()->setFocus();
        QTest::keyClick(View(), Qt::Key_Up, Qt::ControlModifier);
        EXPECT_EQ(Names(), (QStringList{u"a"_s, u"c"_s, u"b"_s}));
        QTest::keyClick(View(), Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(Names(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    }
}

TEST_F(CostumeListFrameTest, FreeingTheFrameOnTheLipSyncPageRaisesNothingAndLeavesThePicture)
{
    AddCostume(u"plain"_s, FFileLayers);
    ShowCostumes();
    View()->SetItemIndex(0);
    FFrame->ListClick();
    FFrame->ViewChange(true);
    TFrameCharaPSDEdit* editor = FFrame->FFrameEdit;
    editor->ToolBar1->Buttons(1)->click();
    ASSERT_EQ(editor->TBarManager()->ActiveIndex(), 1);

    // A part of the element shown on the page is shown for viewing only.
    TFramePSDElementPartsList* parts = editor->FFrameLipTalk->FFrameParts;
    TPSDElementList* elements = FPicture.Elements();
    int e = 0;
    while (e < elements->Count() && elements->Items(e)->Name() != parts->Element())
        ++e;
    ASSERT_LT(e, elements->Count()) << parts->Element().toStdString();
    TPSDElementParts* list = elements->Items(e)->Parts();
    const TPSDImageView costume = FPicture.View();
    for (int i = 0; i < list->Count() && editor->ShownView() == costume; ++i) {
        parts->FListBox->SetItemIndex(i);
        parts->FListBox->OnClick(parts->FListBox);
    }
    ASSERT_NE(editor->ShownView(), costume) << "a part shown for viewing";
    EXPECT_EQ(FPicture.LayerVisibleString(), FFileLayers) << "only in the viewing";
    ASSERT_FALSE(QFile::exists(FCostumes.FileName()));

    FFrame.reset();
    EXPECT_EQ(FPicture.View(), costume);
    EXPECT_EQ(FCostumes.PSDs(0)->Name(), u"plain"_s) << "no change reached the freed frame";
    EXPECT_EQ(FCostumes.PSDs(0)->Dress()->LayerStr(), FFileLayers);
    EXPECT_FALSE(QFile::exists(FCostumes.FileName())) << "nothing saved";
    ProcessDeferredDeletes();
}

// 設定 → 反転 = 左右反転: the preview and the costume's thumbnail show the
// costume mirrored, as the host draws it, while the stored layer string stays
// what it was.
TEST_F(CostumeListFrameTest, TheFlipShowsInThePreviewAndTheThumbnail)
{
    TCharaPSDItem* flipped = AddCostume(u"flipped"_s, FFileLayers);
    AddCostume(u"plain"_s, FFileLayers);
    ShowCostumes();
    View()->SetItemIndex(0);
    FFrame->ListClick();
    FFrame->ViewChange(true);
    ASSERT_TRUE(flipped->Base()->setProperty("Inversion", 1));
    TFrameCharaPSDConfig* settings = FFrame->FFrameEdit->FFrameConfig;
    ASSERT_TRUE(settings->OnChange);
    settings->OnChange(settings);
    EXPECT_EQ(FPicture.FlipMode(), 1);
    EXPECT_EQ(flipped->Dress()->LayerStr(), FFileLayers);

    // The preview's leftmost picture column is the composition's rightmost.
    TFramePSDPreview* preview = FFrame->FFormPreview->FramePreview();
    // A composition still waiting for the preview's timer is fired here.
    if (preview->Timer()->isActive())
        QMetaObject::invokeMethod(preview->Timer(), "timeout");
    ASSERT_FALSE(preview->Timer()->isActive() || preview->Drawing());
    const QImage shown = preview->Picture();
    ASSERT_FALSE(shown.isNull());
    const QImage& composed = FPicture.Bitmap();
    const TRect r = TFramePSDPreview::PlacementRect(shown.width(), shown.height(), composed.width(),
                                                    composed.height(), 0);
    QImage plain(shown.size(), QImage::Format_ARGB32);
    TFramePSDPreview::PaintCheckerboard(plain);
    TFramePSDPreview::DrawPlaced(plain, r, composed);
    ASSERT_NE(shown, plain);
    int differing = 0;
    for (int y = r.Top; y < r.Bottom; ++y) {
        const QColor a = QColor::fromRgba(shown.pixel(r.Left, y));
        const QColor b = QColor::fromRgba(plain.pixel(r.Right - 1, y));
        if (qAbs(a.red() - b.red()) > 8 || qAbs(a.green() - b.green()) > 8 || qAbs(a.blue() - b.blue()) > 8)
            ++differing;
    }
    EXPECT_EQ(differing, 0);

    // The flipped costume's thumbnail is the plain one's mirrored.
    FFrame->ViewChange(false);
    TBitmapCache* cache = View()->Cache();
    const QSize size = View()->WorkBitmap().size();
    QImage flippedThumb, plainThumb;
    const QString flippedKey = View()->CacheKey(0);
    EXPECT_TRUE(flippedKey.endsWith(u"|F1"_s)) << flippedKey.toStdString();
    SettleThumbnails(View());
    ASSERT_TRUE(cache->GetCache(View()->CacheKey(0), size.width(), size.height(), flippedThumb));
    ASSERT_TRUE(cache->GetCache(View()->CacheKey(1), size.width(), size.height(), plainThumb));
    EXPECT_EQ(flippedThumb.convertToFormat(QImage::Format_ARGB32),
              plainThumb.convertToFormat(QImage::Format_ARGB32).mirrored(true, false));
}

// Dragging a costume's picture draws that costume from a view: the costume
// being edited stays in the shared picture, and the preview keeps showing it.
TEST_F(CostumeListFrameTest, DraggingAPictureLeavesTheEditedCostumeAsItWas)
{
    AddCostume(u"plain"_s, FFileLayers);
    AddCostume(u"ribbon"_s, FRibbon);
    ShowCostumes();
    View()->SetItemIndex(0);
    FFrame->ListClick();
    ASSERT_EQ(FFrame->FFrameEdit->Config(), FCostumes.PSDs(0));
    ASSERT_EQ(FPicture.LayerVisibleString(), FFileLayers);
    const QImage editedPicture = QImage(FPicture.Bitmap()).convertToFormat(QImage::Format_ARGB32);

    TPSDImageAviUtl2 ribbon;
    ribbon.LoadFromFile(FPsd);
    ribbon.SetLayerVisibleString(FRibbon);
    const QImage ribbonPicture = QImage(ribbon.Bitmap()).convertToFormat(QImage::Format_ARGB32);
    ASSERT_NE(ribbonPicture, editedPicture);

    // A press on the other row starts a drag of its picture; no click
    // reaches the list, so the editor keeps its costume.
    for (TToolButton* b : {FFrame->tbPSD, FFrame->tbWear, FFrame->tbPicture})
        b->SetDown(b == FFrame->tbPicture);
    const QPoint row1 = View()->visualRect(View()->model()->index(1, 0)).center();
    QTest::mousePress(View()->viewport(), Qt::LeftButton, Qt::NoModifier, row1);
    ASSERT_EQ(View()->ItemIndex(), 1);
    QStringList files;
    FFrame->DoDragRequest(files);
    EXPECT_EQ(FFrame->FFrameEdit->Config(), FCostumes.PSDs(0));
    EXPECT_EQ(FPicture.LayerVisibleString(), FFileLayers);
    EXPECT_EQ(FPicture.FlipMode(), 0);
    EXPECT_EQ(QImage(FPicture.Bitmap()).convertToFormat(QImage::Format_ARGB32), editedPicture);
    QTest::mouseRelease(View()->viewport(), Qt::LeftButton, Qt::NoModifier, row1);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(QImage(files[0]).convertToFormat(QImage::Format_ARGB32), ribbonPicture);
}

// A costume string that ends early leaves the nodes it holds nothing for as
// the file has them: its thumbnail does not take them from the row drawn
// before it.
TEST_F(CostumeListFrameTest, AThumbnailDoesNotDependOnTheRowDrawnBeforeIt)
{
    const QString shortLayers = FFileLayers.left(5);
    {
        // The short string holds nothing for the ribbon's node.
        TPSDImageAviUtl2 p;
        p.LoadFromFile(FPsd);
        p.SetLayerVisibleString(FRibbon);
        p.SetLayerVisibleString(shortLayers);
        ASSERT_NE(p.LayerVisibleString(), FFileLayers);
    }
    AddCostume(u"ribbon"_s, FRibbon);
    AddCostume(u"short"_s, shortLayers);
    AddCostume(u"plain"_s, FFileLayers);
    ShowCostumes();
    TBitmapCache* cache = View()->Cache();
    const QSize size = View()->WorkBitmap().size();
    QImage thumbs[3];
    SettleThumbnails(View());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(cache->GetCache(View()->CacheKey(i), size.width(), size.height(), thumbs[i])) << i;
    EXPECT_NE(thumbs[0], thumbs[2]);
    EXPECT_EQ(thumbs[1], thumbs[2]);
}
