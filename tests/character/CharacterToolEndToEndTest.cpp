// The character tool window tried the way a new user would: a PSD file
// dropped on the window becomes a character, its first costume is edited
// (a layer switched on, an eye part assigned, the picture flipped), the
// costume is pressed on each drag road, a face is made and pressed, and
// after closing and opening the window again everything is back.
#include "PSDListFrameFixture.h"
#include "character/CharaFaceList.h"
#include "character/CharaPSDList.h"
#include "character/FormChara.h"
#include "controls/Startup.h"
#include "support/TestWindow.h"
#include "CharaWindowInput.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <QUrl>

#include <sys/stat.h>

#include <memory>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The body, two elements of "*" parts, a ribbon the file hides and a hat
// with its mirror variant (hidden too: it shows only when flipped).
const QList<TLayerNode> Chara = {L(u"hat:flipx"_s, false),
                                 L(u"hat"_s),
                                 L(u"+ribbon"_s, false),
                                 G(u"eyes"_s, {L(u"*open"_s), L(u"*closed"_s, false)}),
                                 G(u"mouth"_s, {L(u"*shut"_s), L(u"*smile"_s, false)}),
                                 L(u"body"_s)};

// What identifies one stored version of a file: a write through the atomic
// writer replaces the file by a new one, so its inode changes. The file is
// held open while it is watched, so that its inode cannot be handed to a
// later file.
class TFileVersion
{
public:
    // The file is opened before it is stamped, so the stamp describes a file this object keeps
    // open for its whole life; a failed open is reported but construction goes on and still takes
    // a stamp.
    explicit TFileVersion(const QString& Path) : FFile(Path)
    {
        EXPECT_TRUE(FFile.open(QIODevice::ReadOnly)) << Path.toStdString();
        FStamp = Stamp(Path);
    }
    // Takes a fresh stamp of the same path and compares all four fields with the one taken at
    // construction, so a replaced file (new device or inode) and a rewrite in place (new
    // modification time) both give false.
    bool Same() const { return Stamp(FFile.fileName()) == FStamp; }

private:
    // Device and inode tell which file the path names; the modification time, to the nanosecond,
    // catches a write that keeps the inode.
    struct TStamp
    {
        dev_t Device = 0;
        ino_t Inode = 0;
        qint64 Seconds = 0;
        qint64 Nanoseconds = 0;
        bool operator==(const TStamp&) const = default;
    };
    // Uses POSIX stat on the path in the file system's encoding; when stat fails the default stamp
    // of all four zero fields is returned instead of an error.
    static TStamp Stamp(const QString& Path)
    {
        struct stat st {};
        if (::stat(QFile::encodeName(Path).constData(), &st) != 0)
            return {};
        return {st.st_dev, st.st_ino, qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec)};
    }

    // Held open only so that the watched inode stays in use; it is not read.
    QFile FFile;
    TStamp FStamp;
};

class CharacterToolEndToEndTest : public PSDListFrameTest
{
protected:
    // The base fixture is set up before the controls module starts, and TearDown undoes the two in
    // the reverse order.
    void SetUp() override
    {
        PSDListFrameTest::SetUp();
        ControlsStartup(TControlsDeliverable::Desktop);
    }
    void TearDown() override
    {
        // A window left open by a failed step is closed as the user would,
        // so that its open flag does not outlive the test.
        if (FWindowUnderTest)
            FWindowUnderTest->close();
        // Deferred deletes run before the explicit delete: a window that freed itself on close has
        // already left the guarded pointer null, so the delete is then of nullptr and does
        // nothing, while a window still alive is destroyed here.
        ProcessDeferredDeletes();
        delete FWindowUnderTest.data();
        ControlsShutdown();
        PSDListFrameTest::TearDown();
    }

    // The window has no parent and is kept in a guarded pointer, so when it deletes itself on
    // close the pointer turns null instead of dangling; events are processed once more after
    // showing so that work queued by the show has run before the test looks at the window.
    TFormChara* OpenWindow()
    {
        FWindowUnderTest = new TFormChara(nullptr);
        EXPECT_TRUE(ShowAndWait(FWindowUnderTest.data()));
        QApplication::processEvents();
        return FWindowUnderTest.data();
    }
    void CloseWindow()
    {
        // ASSERT in this void helper only leaves the helper; the calling test goes on.
        ASSERT_TRUE(FWindowUnderTest);
        EXPECT_TRUE(FWindowUnderTest->close());
        // After close returns true and the deferred deletes have run, the guarded pointer must
        // read null.
        ProcessDeferredDeletes();
        EXPECT_TRUE(FWindowUnderTest.isNull()) << "the window frees itself when closed";
    }

    // A click on part Part of the element the part list shows.
    static void ClickPart(TFramePSDElementPartsList* Parts, TPSDElementList* Elements, const QString& Part)
    {
        // Finds by name the element the part list currently shows, then Part's position among that
        // element's parts, which the code uses as the list-box row; the click handler is then
        // called directly, as a user's click would.
        int e = 0;
        while (e < Elements->Count() && Elements->Items(e)->Name() != Parts->Element())
            ++e;
        ASSERT_LT(e, Elements->Count()) << Parts->Element().toStdString();
        const int i = Elements->Items(e)->Parts()->IndexOfName(Part);
        ASSERT_GE(i, 0) << Part.toStdString();
        Parts->FListBox->SetItemIndex(i);
        Parts->FListBox->OnClick(Parts->FListBox);
    }

    // Returns the part's ElementPartIndex, not its position in the list, or -1 when the element or
    // the part is missing; only the first element with that name is looked at.
    static qint32 PartIndex(TPSDElementList* Elements, const QString& Element, const QString& Part)
    {
        for (const TPSDElementItem* e : *Elements)
            if (e->Name() == Element) {
                const int i = e->Parts()->IndexOfName(Part);
                return i < 0 ? -1 : e->Parts()->Items(i)->ElementPartIndex();
            }
        return -1;
    }

    // Chooses Entry in the value editor of the settings row captioned
    // Caption.
    static void ChooseSetting(TListViewRTTI* Grid, const QString& Caption, const QString& Entry)
    {
        // If several rows carry the caption, the last one wins.
        int row = -1;
        for (int i = 0; i < Grid->Items()->Count(); ++i)
            if (Grid->GetRowSetting(1, i)->Caption() == Caption)
                row = i;
        ASSERT_GE(row, 0) << "no row " << Caption.toStdString();
        // The selection is cleared first so that only the wanted row is selected when editing of
        // column 1 begins.
        Grid->SelectClear();
        Grid->Items()->Item(row)->SetSelected(true);
        Grid->setFocus();
        Grid->EditBegin(1);
        QApplication::processEvents();
        // The grid's editor for the row must be a combo box; any other editor fails the step here.
        auto* box = qobject_cast<QComboBox*>(Grid->ComponentEdit());
        ASSERT_NE(box, nullptr) << Caption.toStdString() << " has no choice list";
        const int i = box->findText(Entry);
        ASSERT_GE(i, 0) << Entry.toStdString();
        box->setCurrentIndex(i);
        QApplication::processEvents();
    }

    // Chooses entry Index of face-editor row Row with one key press.
    static void ChooseFacePart(TFaceElementEditPanel* Rows, int Row, int Index)
    {
        // The change is made by a key press rather than by setting the index alone: the box is
        // first put one entry short of Index, or on entry 1 when Index is 0, and Down or Up then
        // moves it. Index 2 starts at 1 and Down gives 2; Index 0 starts at 1 and Up gives 0.
        QComboBox* box = Rows->Rows(Row)->FComboBox;
        const bool down = Index > 0;
        box->setCurrentIndex(down ? Index - 1 : 1);
        box->setFocus();
        QTest::keyClick(box, down ? Qt::Key_Down : Qt::Key_Up);
        // Catches a box whose key press did not move it to the wanted entry.
        ASSERT_EQ(box->currentIndex(), Index);
    }

    // Loads the stored file into a new list of its own, apart from the window's list, so the
    // checks see what was written to disk.
    static std::unique_ptr<TCharaPSDList> SavedCostumes(const QString& File)
    {
        auto saved = std::make_unique<TCharaPSDList>();
        saved->SetFileName(File);
        saved->LoadFromFile();
        return saved;
    }

    // Turns null when the window deletes itself.
    QPointer<TFormChara> FWindowUnderTest;
};

} // namespace

// The steps run in order and build on one another: later steps reuse the layer strings and part
// indices that earlier steps computed.
TEST_F(CharacterToolEndToEndTest, ANewUserMakesACostumeAndAFaceAndFindsThemAgain)
{
    const QString psd = WritePicture(Chara, u"pictures/chara.psd"_s);
    // The costume, face, element and window-layout stores the window writes, and the picture the
    // picture drag road writes.
    const QString costumeFile = GetAppFilePath(u"Chara"_s, u"chara.Ini"_s);
    const QString faceFile = GetAppFilePath(u"Face"_s, u"chara.Ini"_s);
    const QString elementFile = GetAppFilePath(u"Element"_s, u"chara.Ini"_s);
    const QString windowFile = GetAppFilePath(u"Dress"_s, u"DressWindow.ini"_s);
    const QString png = GetAppFilePath(u"Temp"_s, u"Temp.png"_s);
    // The picture as the file shows it.
    TPSDImageAviUtl2 file;
    // The file loaded apart from the window gives the baseline: the layers the file itself shows.
    file.LoadFromFile(psd);
    ASSERT_EQ(file.LoadError(), QString());
    const QString fileLayers = file.LayerVisibleString();

    TFormChara* w = OpenWindow();
    ASSERT_NE(w->FramePSD(), nullptr);
    ASSERT_NE(w->FrameFace(), nullptr);
    TFrameListViewCharaPSD* costumes = w->FramePSD();
    TFrameListViewFace* faces = w->FrameFace();
    TPSDImageAviUtl2* picture = w->PsdImage();

    {
        SCOPED_TRACE("the file dropped on the window becomes the open character");
        EXPECT_EQ(w->Charas()->Count(), 0);
        // The element file must be absent before the drop so that its existence afterwards shows
        // the drop made it.
        EXPECT_FALSE(QFile::exists(elementFile));
        ASSERT_NO_FATAL_FAILURE(DropFiles(w, {psd}));
        ASSERT_EQ(w->Charas()->Count(), 1);
        EXPECT_EQ(w->Charas()->PSDs(0)->FileName(), psd);
        EXPECT_EQ(picture->FileName(), psd);
        EXPECT_EQ(picture->LayerVisibleString(), fileLayers);
        EXPECT_EQ(costumes->PSDFileName(), psd);
        EXPECT_EQ(costumes->CharaPSDs(), w->CharaPSDs());
        ASSERT_EQ(w->CharaPSDs()->Count(), 1);
        EXPECT_EQ(w->CharaPSDs()->PSDs(0)->Name(), u"新しい立ち絵"_s);
        EXPECT_EQ(w->Elements()->Count(), 2);
        EXPECT_TRUE(QFile::exists(elementFile)) << "the elements were taken from the picture";
        EXPECT_FALSE(QFile::exists(costumeFile)) << "the new costume is saved with its first change";
        EXPECT_TRUE(w->PanelPSD->isVisible());
        EXPECT_TRUE(w->ToolButton1->Down());
    }
    // From here on the element file must stay this very file.
    ASSERT_TRUE(QFile::exists(elementFile));
    // Stamped just after the drop and checked at the very end, so any later rewrite of the element
    // file, the reopening of the window included, fails the test.
    TFileVersion elements(elementFile);

    TFrameCharaPSDEdit* editor = costumes->FFrameEdit;
    {
        SCOPED_TRACE("a double-click on the costume opens the editor and the preview");
        ASSERT_NO_FATAL_FAILURE(DoubleClickRowText(costumes->FListView, 0));
        EXPECT_TRUE(costumes->PanelEdit->isVisible());
        EXPECT_FALSE(costumes->PanelView->isVisible());
        ASSERT_TRUE(costumes->FFormPreview);
        EXPECT_TRUE(costumes->FFormPreview->isVisible());
        EXPECT_EQ(costumes->FFormPreview->PsdImage(), picture);
        EXPECT_EQ(editor->Config(), w->CharaPSDs()->PSDs(0));
        EXPECT_EQ(editor->TBarManager()->ActiveIndex(), 0);
    }

    QString ribbonLayers;
    {
        SCOPED_TRACE("the ribbon switched on in the layer tree is stored and names the costume");
        // Switching the ribbon on changes the shared picture; the costume is stored at once and
        // named after the one layer it shows that the file hides.
        ASSERT_NO_FATAL_FAILURE(ClickTreeNode(editor->FFrameDress->FTreeView, u"+ribbon"_s));
        EXPECT_TRUE(Shows(*picture, u"+ribbon"_s));
        ribbonLayers = picture->LayerVisibleString();
        EXPECT_NE(ribbonLayers, fileLayers);
        const std::unique_ptr<TCharaPSDList> saved = SavedCostumes(costumeFile);
        ASSERT_EQ(saved->Count(), 1);
        EXPECT_EQ(saved->PSDs(0)->Name(), u"ribbon"_s);
        EXPECT_EQ(saved->PSDs(0)->Dress()->LayerStr(), ribbonLayers);
        EXPECT_EQ(costumes->FListView->Items()->Item(0)->Caption(), u"ribbon"_s);
    }

    // Indices as the elements number them; the checks demand both parts be found and above 0.
    const qint32 eyeOpen = PartIndex(w->Elements(), u"eyes"_s, u"*open"_s);
    const qint32 eyeClosed = PartIndex(w->Elements(), u"eyes"_s, u"*closed"_s);
    ASSERT_GT(eyeOpen, 0);
    ASSERT_GT(eyeClosed, 0);
    {
        SCOPED_TRACE("eye parts set to 開き and 閉じ are saved at once, the layers untouched");
        // Toolbar button 1 opens the part page, whose part list starts on the eyes element.
        editor->ToolBar1->Buttons(1)->click();
        ASSERT_EQ(editor->TBarManager()->ActiveIndex(), 1);
        TFrameCharaPSDLipTalk* page = editor->FFrameLipTalk;
        ASSERT_EQ(page->FFrameParts->Element(), u"eyes"_s);
        ASSERT_NO_FATAL_FAILURE(ClickPart(page->FFrameParts, w->Elements(), u"*open"_s));
        // Assigns the clicked part to eye state 5; the file is read straight back, with no other
        // action, to show it was written at once.
        page->MenuEye5->trigger();
        EXPECT_EQ(SavedCostumes(costumeFile)->PSDs(0)->EyeSyncBlink()->FEye5, eyeOpen) << "saved at once";
        // The closed eyes show while they are assigned: only for viewing,
        // neither on the picture nor in the costume's layers.
        ASSERT_NO_FATAL_FAILURE(ClickPart(page->FFrameParts, w->Elements(), u"*closed"_s));
        // Picking a part gives the editor a view of its own, which the test expects to show the
        // closed eyes while the picture's layers stay those of the ribbon step.
        ASSERT_TRUE(editor->ShownView());
        EXPECT_TRUE(Shows(*picture, *editor->ShownView(), u"eyes/*closed"_s));
        EXPECT_EQ(picture->LayerVisibleString(), ribbonLayers);
        page->MenuEye1->trigger();
        const std::unique_ptr<TCharaPSDList> saved = SavedCostumes(costumeFile);
        ASSERT_EQ(saved->Count(), 1);
        EXPECT_EQ(saved->PSDs(0)->EyeSyncBlink()->FEye5, eyeOpen);
        EXPECT_EQ(saved->PSDs(0)->EyeSyncBlink()->FEye1, eyeClosed);
        // The test expects assigning eye parts to set the costume's eye style to 1.
        EXPECT_EQ(saved->PSDs(0)->Base()->FEyeStyle, 1);
        EXPECT_EQ(saved->PSDs(0)->Dress()->LayerStr(), ribbonLayers);
        EXPECT_EQ(saved->PSDs(0)->Name(), u"ribbon"_s);
    }

    QString costumeLayers;
    {
        SCOPED_TRACE("設定: 反転 = 左右反転 flips the shared picture and is saved");
        // Button 3 opens the settings page; leaving the part page drops the shown view.
        editor->ToolBar1->Buttons(3)->click();
        ASSERT_EQ(editor->TBarManager()->ActiveIndex(), 3);
        EXPECT_FALSE(editor->ShownView()) << "leaving the part page shows the costume again";
        EXPECT_EQ(picture->LayerVisibleString(), ribbonLayers);
        TListViewRTTI* grid = editor->FFrameConfig->FPanelBase->ListView();
        // Flipping swaps the hat for its mirror variant, so the stored layers change too.
        ASSERT_NO_FATAL_FAILURE(ChooseSetting(grid, u"反転"_s, u"左右反転"_s));
        EXPECT_TRUE(Shows(*picture, u"hat:flipx"_s)) << "the mirror variant of the hat shows";
        EXPECT_FALSE(Shows(*picture, u"hat"_s));
        EXPECT_TRUE(Shows(*picture, u"+ribbon"_s));
        costumeLayers = picture->LayerVisibleString();
        EXPECT_NE(costumeLayers, ribbonLayers) << "the stored layers carry the flip";
        const std::unique_ptr<TCharaPSDList> saved = SavedCostumes(costumeFile);
        ASSERT_EQ(saved->Count(), 1);
        EXPECT_EQ(saved->PSDs(0)->Base()->FInversion, 1);
        EXPECT_EQ(saved->PSDs(0)->Dress()->LayerStr(), costumeLayers);
        EXPECT_EQ(saved->PSDs(0)->EyeSyncBlink()->FEye5, eyeOpen) << "the eye parts stay";
        EXPECT_EQ(saved->PSDs(0)->EyeSyncBlink()->FEye1, eyeClosed);
        EXPECT_EQ(saved->PSDs(0)->Name(), u"hat:flipx ribbon"_s);
    }
    // Named after every layer it shows that the file hides, the mirror
    // variant included.
    const QString costumeName = u"hat:flipx ribbon"_s;
    // The window's own list must carry the same name as the file.
    EXPECT_EQ(w->CharaPSDs()->PSDs(0)->Name(), costumeName);

    {
        SCOPED_TRACE("閉じる goes back to the list");
        // Closing the editor also hides the preview.
        QTest::mouseClick(costumes->btnClose, Qt::LeftButton);
        EXPECT_FALSE(costumes->PanelEdit->isVisible());
        EXPECT_TRUE(costumes->PanelView->isVisible());
        EXPECT_FALSE(costumes->FFormPreview->isVisible());
        // The costume list one step larger.
        costumes->tbZoomIn->click();
        // The expected 3 is one step above where the list started; the window writes it to its
        // layout file when closed.
        EXPECT_EQ(costumes->FListView->ZoomIndex(), 3);
    }

    {
        SCOPED_TRACE("a press with 立絵 writes the costume's character object");
        // Clicked only when not already down, so that the drag mode ends as 1.
        if (!costumes->tbPSD->Down())
            QTest::mouseClick(costumes->tbPSD, Qt::LeftButton);
        ASSERT_EQ(costumes->GetDragMode(), 1);
        // The old object is removed first so that the read afterwards sees only what this press
        // wrote.
        QFile::remove(TempObject());
        PressRow(costumes->FListView, 0);
        const QString text = QString::fromUtf8(ReadFile(TempObject()));
        // The eye states between 閉じ and 開き are filled in from those two.
        const std::string open = std::to_string(eyeOpen), closed = std::to_string(eyeClosed);
        // The ファイル entry carries the picture's name and the real picture's width and height, 32
        // and 16, in the order the alias test shows with 1000 and 2000.
        const QString expected = QString::fromUtf8(Crlf((R"(
[0]
layer=2
frame=30,110
[0.0]
effect.name=動画ファイル
再生位置=0.000,33333.300,再生範囲,0
再生速度=100.00
ファイル=chara:32_16_9999_0_0.quillmarbase
トラック=0
ループ再生=0
音声付き=0
YUV=
[0.1]
effect.name=映像再生
X=0.00
Y=0.00
Z=0.00
中心X=0.00
中心Y=0.00
中心Z=0.00
X軸回転=0.00
Y軸回転=0.00
Z軸回転=0.00
拡大率=100.000
縦横比=0.000
透明度=0.00
[0.2]
effect.name=Quillmar 目パチ
間隔（秒）=4.00
速度（秒）=0.25
無し=0
閉じ=)" + closed + R"(
ほぼ閉じ=)" + closed + R"(
半開き=)" + open + R"(
ほぼ開き=)" + open + R"(
開き=)" + open + R"(
[0.3]
effect.name=Quillmar PSD View
PSDファイル=)" + psd.toStdString() + R"(
反転=左右反転
服装データ=)" + costumeLayers.toStdString() + "\n").c_str()));
        // The whole text must match; the loop below checks the key lines again with their CRLF
        // endings.
        EXPECT_EQ(text, expected);
        // The values that matter, each on its own line.
        for (const QString& line : {u"effect.name=Quillmar 目パチ"_s, u"反転=左右反転"_s,
                                    u"服装データ="_s + costumeLayers, u"PSDファイル="_s + psd})
            EXPECT_TRUE(text.contains(line + u"\r\n"_s)) << line.toStdString();
    }

    {
        SCOPED_TRACE("a press with 画像 writes the costume's picture");
        // Drag mode 3 is the picture road; the old picture is removed first so that an unwritten
        // file fails the null check.
        QTest::mouseClick(costumes->tbPicture, Qt::LeftButton);
        ASSERT_EQ(costumes->GetDragMode(), 3);
        QFile::remove(png);
        PressRow(costumes->FListView, 0);
        const QImage written(png);
        ASSERT_FALSE(written.isNull());
        // The expected picture is the file composed again with the costume's layers; both sides
        // are brought to ARGB32 so only pixels are compared.
        TPSDImageAviUtl2 composed;
        composed.LoadFromFile(psd);
        composed.SetLayerVisibleString(costumeLayers);
        EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32),
                  QImage(composed.Bitmap()).convertToFormat(QImage::Format_ARGB32));
        EXPECT_NE(written.convertToFormat(QImage::Format_ARGB32),
                  QImage(file.Bitmap()).convertToFormat(QImage::Format_ARGB32))
            << "not the file's own picture";
    }

    {
        SCOPED_TRACE("on the 表情 page a face with a chosen mouth is saved under its automatic name");
        // The face page already holds one face under its default name.
        QTest::mouseClick(w->ToolButton2, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(w->ToolButton2->Down());
        EXPECT_TRUE(w->PanelFace->isVisible());
        EXPECT_FALSE(w->PanelPSD->isVisible());
        ASSERT_EQ(w->Faces()->Count(), 1);
        EXPECT_EQ(w->Faces()->Faces(0)->Name(), u"新しい表情"_s);
        ASSERT_NO_FATAL_FAILURE(DoubleClickRowText(faces->FListView, 0));
        EXPECT_TRUE(faces->PanelEdit->isVisible());
        TFaceElementEditPanel* rows = faces->FFrameEdit->PanelElement();
        ASSERT_EQ(rows->RowCount(), 2);
        // Entry 0 is the none entry, then the element's parts in order, so entry 2 of the mouth
        // row is smile.
        ASSERT_EQ(rows->Rows(1)->FComboBox->itemText(2), u"smile"_s) << "shown without the layer name's marker";
        // Choosing the hidden part renames the face after it, in the window and in the file.
        ASSERT_NO_FATAL_FAILURE(ChooseFacePart(rows, 1, 2));
        EXPECT_EQ(w->Faces()->Faces(0)->Name(), u"smile"_s);
        TCharaFaceList saved;
        saved.SetFilename(faceFile);
        saved.LoadFromFile();
        ASSERT_EQ(saved.Count(), 1);
        EXPECT_EQ(saved.Faces(0)->Name(), u"smile"_s);
        QTest::mouseClick(faces->btnClose, Qt::LeftButton);
        EXPECT_TRUE(faces->PanelView->isVisible());
        // The face list one step smaller.
        faces->tbZoomOut->click();
        // One step below the starting zoom, written with the costume zoom on close.
        EXPECT_EQ(faces->FListView->ZoomIndex(), 1);
    }

    {
        SCOPED_TRACE("a press on the face writes its face-script object");
        QFile::remove(TempObject());
        // The face object lists the face's element and part pairs as one escaped text.
        PressRow(faces->FListView, 0);
        EXPECT_EQ(ReadFile(TempObject()), Crlf(R"(
[0]
layer=2
frame=30,110
[0.0]
effect.name=表情設定@Quillmar_Script
表情=[0]\nElement=mouth\nPart=*smile\n
)"));
    }

    {
        SCOPED_TRACE("after closing and opening again everything is back");
        // The layout file is absent until the window closes.
        EXPECT_FALSE(QFile::exists(windowFile)) << "the zoom steps are written when the window closes";
        CloseWindow();
        const QString bounds = QString::fromUtf8(ReadFile(windowFile));
        EXPECT_TRUE(bounds.contains(u"PSDZoomIndex=3\r\n"_s)) << bounds.toStdString();
        EXPECT_TRUE(bounds.contains(u"FaceZoomIndex=1\r\n"_s)) << bounds.toStdString();

        // A new window reads everything back from disk.
        w = OpenWindow();
        ASSERT_EQ(w->Charas()->Count(), 1);
        EXPECT_EQ(w->PsdImage()->FileName(), psd);
        ASSERT_EQ(w->CharaPSDs()->Count(), 1);
        const TCharaPSDItem* costume = w->CharaPSDs()->PSDs(0);
        EXPECT_EQ(costume->Name(), costumeName);
        EXPECT_EQ(costume->Dress()->LayerStr(), costumeLayers);
        EXPECT_EQ(costume->Base()->FInversion, 1);
        EXPECT_EQ(costume->EyeSyncBlink()->FEye5, eyeOpen);
        EXPECT_EQ(costume->EyeSyncBlink()->FEye1, eyeClosed);
        ASSERT_EQ(w->Faces()->Count(), 1);
        EXPECT_EQ(w->Faces()->Faces(0)->Name(), u"smile"_s);
        EXPECT_EQ(w->FramePSD()->FListView->ZoomIndex(), 3);
        EXPECT_EQ(w->FrameFace()->FListView->ZoomIndex(), 1);
        EXPECT_EQ(w->FramePSD()->FListView->Items()->Item(0)->Caption(), costumeName);
        EXPECT_EQ(w->FrameFace()->FListView->Items()->Item(0)->Caption(), u"smile"_s);
        CloseWindow();
    }
    // Checked only now so that both openings and every edit lie between construction and this
    // check.
    EXPECT_TRUE(elements.Same()) << "the element file was written once, when the character first opened";
}

// A face that picks only parts the file already shows has no switched-on
// part to be named after: it keeps a name, in its row and in its file, and
// takes the names of the parts it does switch on once it has some.
TEST_F(CharacterToolEndToEndTest, AFaceOfTheFilesOwnPartsKeepsAName)
{
    // One window and one face are shared by all steps, each building on the last.
    const QString psd = WritePicture(Chara, u"pictures/chara.psd"_s);
    const QString faceFile = GetAppFilePath(u"Face"_s, u"chara.Ini"_s);
    TFormChara* w = OpenWindow();
    ASSERT_NO_FATAL_FAILURE(DropFiles(w, {psd}));
    TFrameListViewFace* faces = w->FrameFace();
    QTest::mouseClick(w->ToolButton2, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(w->Faces()->Count(), 1);
    // Reads the face file afresh; a file without exactly one face gives a placeholder that no step
    // expects.
    const auto savedName = [&] {
        TCharaFaceList saved;
        saved.SetFilename(faceFile);
        saved.LoadFromFile();
        return saved.Count() == 1 ? saved.Faces(0)->Name() : u"(no one face saved)"_s;
    };
    struct TStep
    {
        const char* What;
        int Row;     // the editor row: 0 eyes, 1 mouth
        int Entry;   // 0 (なし), then the element's parts in order
        QString Name;
    };
    // Entry 1 is the first part of the element, shown by the file, so the face keeps its default
    // name; entry 2 of the mouth is the hidden smile; going back to entry 1 drops it, so the
    // default name returns.
    const TStep steps[] = {
        {"the eyes the file shows", 0, 1, u"新しい表情"_s},
        {"the mouth the file hides", 1, 2, u"smile"_s},
        {"the mouth the file shows again", 1, 1, u"新しい表情"_s},
    };
    // Each step opens the editor, picks one entry, closes, then checks both the row caption and
    // the stored name.
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.What);
        ASSERT_NO_FATAL_FAILURE(DoubleClickRowText(faces->FListView, 0));
        ASSERT_TRUE(faces->PanelEdit->isVisible());
        ASSERT_NO_FATAL_FAILURE(ChooseFacePart(faces->FFrameEdit->PanelElement(), step.Row, step.Entry));
        QTest::mouseClick(faces->btnClose, Qt::LeftButton);
        ASSERT_TRUE(faces->PanelView->isVisible());
        EXPECT_EQ(faces->FListView->Items()->Item(0)->Caption(), step.Name);
        EXPECT_EQ(savedName(), step.Name);
    }
}
