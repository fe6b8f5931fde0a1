// A character whose picture is named with 77 Japanese characters: its
// element file "<name>.Ini" is 235 bytes long, and ".not-saved-<date-time>"
// added to that would pass the system's limit on a name (255 bytes). When
// another program changed that element file and the user moves an element
// in the window, the move is kept beside the file under a name that fits,
// and the one box names that copy, which is on the disk and holds the move.
#include "CharaWindowFixture.h"
#include "character/CharaPSDList.h"
#include "character/FrameCharaPSDEdit.h"
#include "character/FrameCharaPSDLipTalk.h"
#include "character/FramePSDElementList.h"
#include "character/PSDElementList.h"
#include "controls/OwedSaves.h"
#include "support/TestDialogRunner.h"
#include "support/TwoPrograms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class LongNamedCharacterTest : public CharaWindowTest
{
};

QString JapaneseName(int Count)
{
    const QString text = u"夏祭りの夜に歌う少女の立ち絵と表情差分"_s;
    QString name;
    for (int i = 0; i < Count; ++i)
        name += text[i % text.size()];
    return name;
}

// The element names (not their parts) of an element file's bytes.
QStringList ElementNames(const QByteArray& Bytes)
{
    QStringList names;
    for (const QString& line : QString::fromUtf8(Bytes).split(u"\r\n"_s))
        if (line.startsWith(u"Name="_s) && !line.startsWith(u"Name=*"_s))
            names << line.mid(5);
    return names;
}

} // namespace

TEST_F(LongNamedCharacterTest, AnElementMoveKeptBesideALongNamedElementFileLandsAndIsNamed)
{
    const QString base = JapaneseName(77);
    const QList<TLayerNode> twoElements = {G(u"eyes"_s, {L(u"*open"_s), L(u"*shut"_s, false)}),
                                           G(u"mouth"_s, {L(u"*a"_s), L(u"*n"_s, false)}), L(u"body"_s)};
    const QString picture = WritePicture(twoElements, base + u".psd"_s);
    {
        TCharaPSDList costumes;
        costumes.SetFileName(GetAppFilePath(u"Chara"_s, base + u".Ini"_s));
        costumes.AddNew()->SetName(u"普段着"_s);
        costumes.SaveToFile();
    }
    ListCharas({picture});
    const QString file = GetAppFilePath(u"Element"_s, base + u".Ini"_s);
    ASSERT_EQ(QFile::encodeName(QFileInfo(file).fileName()).size(), 235);
    const QString folder = QFileInfo(file).absolutePath();

    TFormChara* w = Open<TFormChara>();
    ASSERT_EQ(w->PsdImage()->FileName(), picture);
    const QByteArray before = ReadFile(file);
    ASSERT_EQ(ElementNames(before), QStringList({u"eyes"_s, u"mouth"_s}));
    // The costume editor's lip-talk page, where the elements are listed.
    TFrameListViewCharaPSD* costumes = w->FramePSD();
    costumes->FListView->SetItemIndex(0);
    costumes->ListClick();
    costumes->ViewChange(true);
    QApplication::processEvents();
    TFrameCharaPSDEdit* editor = costumes->FFrameEdit;
    QTest::mouseClick(editor->ToolBar1->Buttons(1), Qt::LeftButton);
    TFramePSDElementList* elements = editor->FFrameLipTalk->FFrameElement;
    ASSERT_TRUE(elements->isVisible());
    auto* rows = elements->FListBox;
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->ItemRect(0).center());
    QApplication::processEvents();

    // Another program renames the eyes; then the user moves them down.
    QByteArray others = before;
    others.replace("Caption=eyes", "Caption=ほかのプログラムの目");
    ASSERT_NE(others, before);
    ASSERT_EQ(test_support::OtherProgramWrites(file, others), 0);
    TTestDialogRunner runner;
    QTest::keyClick(rows, Qt::Key_Down, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(w->Elements()->Items(0)->Name(), u"mouth"_s);

    EXPECT_EQ(ReadFile(file), others) << "the other program's file stays";
    QStringList kept = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    kept.removeAll(QFileInfo(file).fileName());
    ASSERT_EQ(kept.size(), 1) << qPrintable(kept.join(u'|'));
    EXPECT_LE(QFile::encodeName(kept[0]).size(), 255);
    EXPECT_TRUE(kept[0].contains(u".Ini.not-saved-"_s)) << qPrintable(kept[0]);
    EXPECT_EQ(ElementNames(ReadFile(folder + u'/' + kept[0])), QStringList({u"mouth"_s, u"eyes"_s}))
        << "the window's move is kept beside it";
    ASSERT_EQ(runner.Messages.size(), 1) << qPrintable(runner.Messages.join(u"\n---\n"_s));
    const QString& message = runner.Messages[0];
    EXPECT_TRUE(message.startsWith(u"キャラクター「"_s + base + u"」の「"_s + base
                                   + u".Ini」は、ほかのプログラムが変更していたため、上書きしませんでした。"_s))
        << qPrintable(message);
    EXPECT_TRUE(message.contains(u"同じフォルダに「"_s + kept[0] + u"」として保存しました。"_s)) << qPrintable(message);
    EXPECT_FALSE(IsSaveOwed(file));

    // Nothing is left unsaved for the close to name.
    Close(w);
    QApplication::processEvents();
    EXPECT_EQ(runner.Messages.size(), 1) << qPrintable(runner.Messages.join(u"\n---\n"_s));
}
