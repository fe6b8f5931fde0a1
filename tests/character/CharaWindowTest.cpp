// The character and face tool windows as a user meets them: the first
// listed character opens, dropped PSD files become characters, the page
// buttons, the zoom steps kept in the window files, and characters whose
// PSD file is missing or cannot be read.
#include "CharaWindowFixture.h"
#include "support/FileDrop.h"
#include "CharaWindowInput.h"
#include "support/FileSizeLimit.h"
#include "support/InjectedWriteFailure.h"
#include "support/PipeGuard.h"
#include "support/ProcessReads.h"
#include "support/RandomBytes.h"
#include "support/ModalAnswer.h"
#include "support/TestDialogRunner.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QToolTip>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QList<TLayerNode> Picture = {G(u"eyes"_s, {L(u"*open"_s), L(u"*shut"_s, false)}),
                                   G(u"mouth"_s, {L(u"*a"_s), L(u"*n"_s, false)}), L(u"body"_s)};

// The captions of a list view's rows.
template <class V>
QStringList Rows(V* View)
{
    QStringList out;
    for (int i = 0; i < View->Items()->Count(); ++i)
        out << View->Items()->Item(i)->Caption();
    return out;
}

TEST_F(CharaWindowTest, TheFirstListedCharacterOpensInBothWindows)
{
    const QString a = WritePicture(Picture, u"a.psd"_s);
    const QString b = WritePicture(Picture, u"b.psd"_s);
    ListCharas({a, b});

    TFormChara* chara = Open<TFormChara>();
    EXPECT_EQ(Rows(chara->FrameList()->FListView).size(), 2);
    EXPECT_EQ(chara->FrameList()->ItemIndex(), 0);
    EXPECT_EQ(chara->PsdImage()->FileName(), a);
    EXPECT_EQ(chara->FramePSD()->PSDFileName(), a);
    EXPECT_EQ(Rows(chara->FramePSD()->FListView), QStringList{u"新しい立ち絵"_s});
    EXPECT_EQ(chara->FrameFace()->FListView->Items()->Count(), 1);
    // The elements come from the picture and are kept for the character.
    EXPECT_EQ(chara->Elements()->Count(), 2);
    EXPECT_EQ(CharaFiles(), QStringList{u"Element/a.Ini"_s});
    EXPECT_TRUE(chara->FramePSD()->isEnabled());
    EXPECT_TRUE(Status(chara->FrameList()).isEmpty());
    // The costume page comes first.
    EXPECT_TRUE(chara->ToolButton1->Down());
    EXPECT_TRUE(chara->PanelPSD->isVisible());
    EXPECT_FALSE(chara->PanelFace->isVisible());
    EXPECT_NE(chara->Drop()->FindTarget(chara), nullptr);
    Close(chara);

    TFormCharaFace* face = Open<TFormCharaFace>();
    EXPECT_EQ(face->FrameList()->ItemIndex(), 0);
    EXPECT_EQ(face->PsdImage()->FileName(), a);
    EXPECT_EQ(face->FrameFace()->FListView->Items()->Count(), 1);
    EXPECT_TRUE(face->FrameFace()->isVisible());

    // Another character chosen in the list opens in its place.
    ClickChara(face->FrameList(), 1);
    EXPECT_EQ(face->PsdImage()->FileName(), b);
    EXPECT_EQ(CharaFiles(), (QStringList{u"Element/a.Ini"_s, u"Element/b.Ini"_s}));
}

TEST_F(CharaWindowTest, AnEmptyCharacterListOpensNothing)
{
    TFormChara* chara = Open<TFormChara>();
    EXPECT_EQ(chara->Charas()->Count(), 0);
    EXPECT_EQ(chara->FrameList()->FListView->Items()->Count(), 0);
    EXPECT_EQ(chara->FramePSD()->FListView->Items()->Count(), 0);
    EXPECT_EQ(chara->FrameFace()->FListView->Items()->Count(), 0);
    EXPECT_TRUE(chara->PsdImage()->FileName().isEmpty());
    TFormCharaFace* face = Open<TFormCharaFace>();
    EXPECT_EQ(face->FrameFace()->FListView->Items()->Count(), 0);
    EXPECT_TRUE(face->PsdImage()->FileName().isEmpty());
    Close(chara);
    Close(face);
    EXPECT_TRUE(CharaFiles().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(GetAppFilePath(u"PSD"_s, u"PSDList.Ini"_s)));
}

// The only character chosen and 削除 pressed in the window: the question
// names it, OK deletes it with its files, and the pages let go of it (empty,
// disabled, no picture), so that nothing a page could still save brings its
// files back.
TEST_F(CharaWindowTest, TheOnlyCharacterIsDeletedAndThePagesLetGoOfIt)
{
    const QString a = WritePicture(Picture, u"a.psd"_s);
    ListCharas({a});
    TFormChara* chara = Open<TFormChara>();
    ASSERT_EQ(chara->PsdImage()->FileName(), a);
    ASSERT_EQ(CharaFiles(), QStringList{u"Element/a.Ini"_s});
    TFrameListViewChara* list = chara->FrameList();
    const QPoint row = list->FListView->ItemRect(0).center();
    QTest::mouseClick(list->FListView->viewport(), Qt::LeftButton, Qt::NoModifier, row);
    TToolButton* remove = nullptr;
    TToolBar* bar = list->FFrameToolBar->ActionToolBar;
    for (int i = 0; i < bar->ButtonCount(); ++i)
        if (bar->Buttons(i)->Caption() == u"削除"_s)
            remove = bar->Buttons(i);
    ASSERT_NE(remove, nullptr);
    {
        TModalAnswer ok(Qt::Key_Return);
        QTest::mouseClick(remove, Qt::LeftButton);
        EXPECT_EQ(ok.Shown(), 1);
    }
    EXPECT_EQ(list->FDialog->PanelCaption()->text(), u"「a」を削除しますか？"_s);
    EXPECT_EQ(chara->Charas()->Count(), 0);
    EXPECT_EQ(list->FListView->Items()->Count(), 0);
    TCharaList saved;
    saved.SetFilename(GetAppFilePath(u"PSD"_s, u"PSDList.Ini"_s));
    saved.LoadFromFile();
    EXPECT_EQ(saved.Count(), 0);
    EXPECT_TRUE(CharaFiles().isEmpty()) << CharaFiles().join(u' ').toStdString();
    EXPECT_TRUE(chara->PsdImage()->FileName().isEmpty());
    EXPECT_FALSE(chara->FramePSD()->isEnabled());
    EXPECT_EQ(chara->FramePSD()->FListView->Items()->Count(), 0);
    EXPECT_FALSE(chara->FrameFace()->isEnabled());
    EXPECT_TRUE(Status(list).isEmpty());
    chara->FramePSD()->DoEditChange();
    chara->FramePSD()->DoEditDataChange();
    chara->FrameFace()->DoEditChange();
    Close(chara);
    EXPECT_TRUE(CharaFiles().isEmpty()) << CharaFiles().join(u' ').toStdString();
}

// The first character of the list opens after a drop that added any, not
// one of the dropped files; a drop that adds nothing opens nothing.
TEST_F(CharaWindowTest, DroppedPSDFilesOpenTheFirstCharacterOfTheList)
{
    const QString a = WritePicture(Picture, u"a.psd"_s);
    const QString x = WritePicture(Picture, u"x.psd"_s);
    ListCharas({a, x});
    TFormChara* w = Open<TFormChara>();
    ClickChara(w->FrameList(), 1);
    ASSERT_EQ(w->PsdImage()->FileName(), x);

    const QString b = WritePicture(Picture, u"b.psd"_s);
    const QString c = WritePicture(Picture, u"c.psd"_s);
    w->DropReceived(nullptr, w, {b, c});
    EXPECT_EQ(w->Charas()->Count(), 4);
    EXPECT_EQ(w->PsdImage()->FileName(), a);
    EXPECT_EQ(w->FrameList()->ItemIndex(), 0);
    EXPECT_EQ(w->FrameList()->FListView->Items()->Count(), 4);

    ClickChara(w->FrameList(), 1);
    const QString text = WriteFile(u"note.txt"_s, "text");
    w->DropReceived(nullptr, w, {a, text});
    EXPECT_EQ(w->Charas()->Count(), 4);
    EXPECT_EQ(w->PsdImage()->FileName(), x);
}

// Things named like pictures that are none are refused at once in the
// user's words, each naming itself: a listed character whose file became a
// pipe opens nothing and says so; dropped on the window, a folder without a
// picture in it, a link to itself and a pipe become no character, named in
// the drop's one message. The pipe is never opened (a window that waits on
// it fails the test, the guard letting the pipe go); dropped beside a
// picture, the picture opens and the status line speaks of it. A sparse file
// of 256 MiB that is no PSD file is told after its header: nothing more of
// it is read.
TEST_F(CharaWindowTest, ThingsNamedLikePicturesThatAreNoneAreRefusedNamingThem)
{
    const QString folder = HomePath(u"odd/folder.psd"_s), loop = HomePath(u"odd/loop.psd"_s),
                  pipe = HomePath(u"odd/pipe.psd"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::link(loop, loop));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString notRegular = u"「%1」は普通のファイルではありません（フォルダ、パイプ、デバイスなど）。読み込みません。"_s;
    TPipeGuard guard({pipe});
    ListCharas({pipe});
    TFormChara* w = Open<TFormChara>();
    EXPECT_EQ(Status(w->FrameList()), notRegular.arg(pipe));
    EXPECT_FALSE(w->FramePSD()->isEnabled());
    w->Charas()->Clear();
    w->FrameList()->ShowList(w->Charas());
    TTestDialogRunner runner;
    w->DropReceived(nullptr, w, {folder, loop, pipe});
    EXPECT_TRUE(guard.Finish()) << "the window waited on the pipe";
    EXPECT_EQ(w->Charas()->Count(), 0);
    const QString refused =
        (QStringList{notRegular.arg(folder), u"「%1」は自分自身を指すリンクです。読み込みません。"_s.arg(loop),
                     notRegular.arg(pipe)})
            .join(u'\n');
    EXPECT_EQ(runner.Messages, QStringList{refused});
    EXPECT_EQ(Status(w->FrameList()), QString());
    // Dropped with a picture: named in the message, and the picture opens.
    const QString good = WritePicture(Picture, u"odd/good.psd"_s);
    runner.Messages.clear();
    w->DropReceived(nullptr, w, {good, folder, loop});
    EXPECT_EQ(runner.Messages, QStringList{notRegular.arg(folder) + u'\n'
                                           + u"「%1」は自分自身を指すリンクです。読み込みません。"_s.arg(loop)});
    EXPECT_EQ(w->Charas()->Count(), 1);
    EXPECT_EQ(w->PsdImage()->FileName(), good);
    EXPECT_TRUE(w->FramePSD()->isEnabled());
    EXPECT_EQ(Status(w->FrameList()), QString());
    w->Charas()->Clear();
    w->FrameList()->ShowList(w->Charas());

    const QString big = WriteFile(u"odd/big.psd"_s, QByteArray());
    ASSERT_EQ(::truncate(QFile::encodeName(big).constData(), qint64(256) << 20), 0);
    const qint64 readBefore = ProcessReadBytes();
    ASSERT_GE(readBefore, 0) << "the system does not count the bytes read";
    runner.Messages.clear();
    w->DropReceived(nullptr, w, {big});
    EXPECT_LT(ProcessReadBytes() - readBefore, qint64(1) << 20) << "the file was read";
    EXPECT_EQ(w->Charas()->Count(), 1);
    const QString notPsd = u"「%1」は PSD ファイルではありません。読み込めません。"_s.arg(big);
    EXPECT_EQ(runner.Messages, QStringList{notPsd});
    EXPECT_EQ(Status(w->FrameList()), notPsd);
}

// The pictures the character tool cannot read, each told on the status line
// in the user's words, naming the file and what is wrong (which depth,
// which colour mode): never the reader's English.
QList<std::pair<QString, QByteArray>> DamagedPictures()
{
    psd::Builder b;
    b.Width = 32;
    b.Height = 16;
    int counter = 0;
    b.Layers = PictureLayers(Picture, counter);
    const QByteArray picture = b.Build();
    const psd::Offsets where = b.Where;
    const auto patched = [&](qint64 Offset, quint16 Value) {
        QByteArray bytes = picture;
        psd::PatchU16(bytes, Offset, Value);
        return bytes;
    };
    QByteArray badRecord = picture;
    psd::PatchBytes(badRecord, where.BlendSignatures.value(1), "MIB8");
    // Random bytes from a fixed seed over the layer records, as a damaged
    // disk leaves them inside a file; and a file of nothing but such bytes.
    QByteArray randomInside = picture;
    psd::PatchBytes(randomInside, where.Records.value(0), RandomBytes(where.ChannelDataStart - where.Records.value(0), 3));
    // Bytes inserted inside the image resources: a file longer than it was,
    // not one cut short.
    psd::Builder withResources = b;
    withResources.Resources = {psd::Resource{"8BIM", 1005, "", QByteArray(40, 'r'), {}}};
    QByteArray inserted = withResources.Build();
    inserted.insert(withResources.Where.Resources + 30, RandomBytes(20, 5));
    return {
        {u"depth32.psd"_s, patched(where.Depth, 32)},
        {u"indexed.psd"_s, patched(where.ColorMode, 2)},
        {u"record.psd"_s, badRecord},
        {u"version.psd"_s, patched(where.Version, 2)},
        {u"cut.psd"_s, picture.left(where.Records.value(1) + 10)},
        {u"random inside.psd"_s, randomInside},
        {u"cmyk.psd"_s, patched(where.ColorMode, 4)},
        {u"grey.psd"_s, patched(where.ColorMode, 1)},
        {u"random.psd"_s, RandomBytes(3000, 4)},
        {u"empty.psd"_s, QByteArray()},
        {u"inserted.psd"_s, inserted},
    };
}

// What the user reads of each of DamagedPictures (%1: the file).
const QStringList DamagedPictureWords = {
    u"「%1」は色の深さが 32 ビットの画像です。このツールが読めるのは 8 ビットと 16 ビットの画像だけです。"_s,
    u"「%1」はカラーモードがインデックスカラーの画像です。このツールが読めるのは RGB カラーの画像だけです。"_s,
    u"「%1」は壊れています。読み込めません。"_s,
    u"「%1」はこのツールでは読めない版（バージョン 2）のファイルです。"_s,
    u"「%1」は途中で切れています。読み込めません。"_s,
    u"「%1」は壊れています。読み込めません。"_s,
    u"「%1」はカラーモードがCMYK カラーの画像です。このツールが読めるのは RGB カラーの画像だけです。"_s,
    u"「%1」はカラーモードがグレースケールの画像です。このツールが読めるのは RGB カラーの画像だけです。"_s,
    u"「%1」は PSD ファイルではありません。読み込めません。"_s,
    u"「%1」は空のファイルです。読み込めません。"_s,
    u"「%1」は壊れています。読み込めません。"_s,
};

// Files that cannot be read, dropped together in an order that sorting them
// by name would change, are named in the drop's one message in the order
// they were dropped, whatever keeps each from being read: refused as the
// drop is looked through (a pipe, a link to itself) or failing when read
// (a picture cut short, one of random bytes, one in a dropped folder).
TEST_F(CharaWindowTest, TheDropsMessageNamesTheFilesInTheOrderDropped)
{
    const auto damaged = DamagedPictures();
    ASSERT_EQ(damaged[4].first, u"cut.psd"_s);
    ASSERT_EQ(damaged[8].first, u"random.psd"_s);
    ASSERT_EQ(damaged[9].first, u"empty.psd"_s);
    const QString cut = WriteFile(u"order/m cut.psd"_s, damaged[4].second);
    const QString pipe = HomePath(u"order/k pipe.psd"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString inFolder = WriteFile(u"order/f folder/x.psd"_s, damaged[9].second);
    const QString loop = HomePath(u"order/b loop.psd"_s);
    ASSERT_TRUE(QFile::link(loop, loop));
    const QString random = WriteFile(u"order/a random.psd"_s, damaged[8].second);
    const QStringList dropped{cut, pipe, QFileInfo(inFolder).path(), loop, random};
    const QStringList told{
        DamagedPictureWords[4].arg(cut),
        u"「%1」は普通のファイルではありません（フォルダ、パイプ、デバイスなど）。読み込みません。"_s.arg(pipe),
        DamagedPictureWords[9].arg(inFolder),
        u"「%1」は自分自身を指すリンクです。読み込みません。"_s.arg(loop),
        DamagedPictureWords[8].arg(random),
    };
    TPipeGuard guard({pipe});
    TFormChara* w = Open<TFormChara>();
    TTestDialogRunner runner;
    DropFiles(w, dropped);
    EXPECT_TRUE(guard.Finish()) << "the window waited on the pipe";
    EXPECT_EQ(runner.Messages, QStringList{told.join(u'\n')});
}

// Each damaged picture, listed and chosen in the character window, is told
// whole on the status line and opens nothing.
TEST_F(CharaWindowTest, APictureThatCannotBeReadIsToldInTheUsersWordsNamingIt)
{
    const auto damaged = DamagedPictures();
    QStringList files;
    for (const auto& [name, bytes] : damaged)
        files << WriteFile(u"pics/"_s + name, bytes);
    ListCharas(files);
    TFormChara* w = Open<TFormChara>();
    for (int i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].toStdString());
        ClickChara(w->FrameList(), i);
        EXPECT_EQ(Status(w->FrameList()), DamagedPictureWords[i].arg(files[i]));
        EXPECT_TRUE(w->PsdImage()->FileName().isEmpty());
        EXPECT_FALSE(w->FramePSD()->isEnabled());
    }
}

// Pictures that cannot be read, dropped from the file manager with one that
// can: at the drop, one message over the window names each of them with
// what is wrong with it, in the order dropped, and never the good one. Each
// becomes a character all the same, whose row says in its picture's place
// that it cannot be read (and its hint why); the good one's row shows its
// picture. The message comes once per drop: the same files dropped again
// are named again, once; a drop of readable pictures says nothing.
TEST_F(CharaWindowTest, DroppedPicturesThatCannotBeReadAreNamedInOneMessage)
{
    const auto damaged = DamagedPictures();
    QStringList files{WritePicture(Picture, u"drop/good.psd"_s)};
    QStringList told;
    for (int i = 0; i < damaged.size(); ++i) {
        files << WriteFile(u"drop/"_s + damaged[i].first, damaged[i].second);
        told << DamagedPictureWords[i].arg(files.last());
    }
    TFormChara* w = Open<TFormChara>();
    w->resize(w->width(), 1400);
    TTestDialogRunner runner;
    QStringList titles;
    QList<int> rowsBehind;
    runner.OnModal = [&](QDialog& Dialog) {
        titles << Dialog.windowTitle();
        rowsBehind << w->FrameList()->FListView->Items()->Count();
    };
    ASSERT_TRUE(DropFilesOn(w, files));
    EXPECT_EQ(runner.Messages, QStringList{told.join(u'\n')});
    EXPECT_EQ(titles, QStringList{w->windowTitle()});
    // The rows are there behind the message.
    EXPECT_EQ(rowsBehind, QList<int>{int(files.size())});
    ASSERT_EQ(w->Charas()->Count(), files.size());

    // What the user sees of a row: its picture's place on the screen, and
    // the hint the mouse over it brings.
    TCharaPSDListView* rows = w->FrameList()->FListView;
    const QImage shown = rows->viewport()->grab().toImage();
    const auto markShown = [&](int Row) {
        // The mark's red frame and words in the picture's place (a square
        // as high as the row at its left).
        const QRect r = rows->ItemRect(Row);
        int red = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = 0; x < r.height(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                red += c.red() > c.green() + 80 && c.red() > c.blue() + 80;
            }
        return red > 2 * r.height();
    };
    const auto hintOver = [&](int Row) {
        QMouseEvent move(QEvent::MouseMove, QPointF(rows->ItemRect(Row).center()), QPointF(), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(rows->viewport(), &move);
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, rows->ItemRect(Row).center(),
                        rows->viewport()->mapToGlobal(rows->ItemRect(Row).center()));
        QApplication::sendEvent(rows->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    for (int i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].toStdString());
        const int row = w->Charas()->IndexOfFileName(files[i]);
        ASSERT_GE(row, 0);
        ASSERT_TRUE(rows->viewport()->rect().contains(rows->ItemRect(row))) << "the row is out of sight";
        if (i == 0) {
            EXPECT_EQ(rows->UnreadableWhy(row), QString());
            EXPECT_FALSE(markShown(row));
            EXPECT_EQ(hintOver(row), u"good"_s);
        } else {
            EXPECT_EQ(rows->UnreadableWhy(row), told[i - 1]);
            EXPECT_TRUE(markShown(row));
            EXPECT_EQ(hintOver(row), QFileInfo(files[i]).completeBaseName() + u'\n' + told[i - 1]);
        }
    }

    runner.Messages.clear();
    ASSERT_TRUE(DropFilesOn(w, files));
    EXPECT_EQ(runner.Messages, QStringList{told.join(u'\n')});
    EXPECT_EQ(w->Charas()->Count(), files.size());
    runner.Messages.clear();
    ASSERT_TRUE(DropFilesOn(w, {files[0], WritePicture(Picture, u"drop/other.psd"_s)}));
    EXPECT_EQ(runner.Messages, QStringList());
}

// Several dropped pictures that cannot be read: the status line speaks of
// the character the user chose (the first of the list after the drop, then
// the one clicked), however the list's rows are drawn, not of whichever
// row's picture failed last.
TEST_F(CharaWindowTest, TheStatusLineSpeaksOfTheChosenPictureWhenSeveralFail)
{
    const auto damaged = DamagedPictures();
    QStringList files;
    for (const auto& [name, bytes] : damaged)
        files << WriteFile(u"drop/"_s + name, bytes);
    TFormChara* w = Open<TFormChara>();
    w->resize(w->width(), 900);
    TTestDialogRunner runner;
    w->DropReceived(nullptr, w, files);
    EXPECT_EQ(runner.Messages.size(), 1);
    ASSERT_EQ(w->Charas()->Count(), files.size());
    const auto drawn = [&] {
        w->FrameList()->FListView->viewport()->repaint();
        QApplication::processEvents();
        return Status(w->FrameList());
    };
    EXPECT_EQ(w->FrameList()->ItemIndex(), 0);
    EXPECT_EQ(drawn(), DamagedPictureWords[0].arg(files[0]));
    ClickChara(w->FrameList(), 2);
    EXPECT_EQ(drawn(), DamagedPictureWords[2].arg(files[2]));
}

// PSD files dropped while the data folder is full: the characters are
// listed and opened, the status line says that the list file was not saved
// (which file and why), and the next save, once there is room, keeps them.
TEST_F(CharaWindowTest, ACharacterListThatCannotBeSavedIsShownAndTheCharactersStay)
{
    const QString list = GetAppFilePath(u"PSD"_s, u"PSDList.Ini"_s);
    const QString a = WritePicture(Picture, u"a.psd"_s);
    const QString b = WritePicture(Picture, u"b.psd"_s);
    TFormChara* w = Open<TFormChara>();
    {
        const TInjectedWriteFailure full(ENOSPC, GetAppFolderRoot());
        w->DropReceived(nullptr, w, {a});
    }
    EXPECT_EQ(w->Charas()->Count(), 1);
    EXPECT_EQ(w->PsdImage()->FileName(), a);
    // The file and the reason in the user's language, whole (the first
    // file owed: the elements the character's first opening took from its
    // picture, then the list).
    EXPECT_EQ(w->FrameList()->LabelStatus->text(), u"保存できませんでした: "_s + GetAppFilePath(u"Element"_s, u"a.Ini"_s)
                                                      + u"（ディスクの空き容量が足りません）（ほか1件）"_s);
    EXPECT_TRUE(w->FrameList()->LabelStatus->isVisibleTo(w));
    EXPECT_TRUE(w->FrameList()->LabelStatus->wordWrap());
    EXPECT_FALSE(QFileInfo::exists(list));

    w->DropReceived(nullptr, w, {b});
    EXPECT_EQ(w->FrameList()->LabelStatus->text(), QString());
    TCharaList saved;
    saved.SetFilename(list);
    saved.LoadFromFile();
    EXPECT_EQ(saved.Count(), 2);
}

// A character list of bytes that only decode as text is no list: the window
// opens with no character and a box naming the file and where it was kept;
// the next drop writes a new list beside the kept bytes.
TEST_F(CharaWindowTest, ACharacterListThatIsNoListIsKeptAsideAndTold)
{
    const QString list = GetAppFilePath(u"PSD"_s, u"PSDList.Ini"_s);
    QRandomGenerator random(2);
    QByteArray bytes(2000, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(random.bounded(256));
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    TTestDialogRunner runner;
    TFormChara* w = Open<TFormChara>();
    EXPECT_EQ(w->Charas()->Count(), 0);
    const QStringList kept = QFileInfo(list).dir().entryList({u"PSDList.Ini.unreadable-*"_s}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(ReadFile(QFileInfo(list).dir().filePath(kept[0])), bytes);
    ASSERT_EQ(runner.Messages.size(), 1);
    EXPECT_TRUE(runner.Messages[0].contains(u"「%1」"_s.arg(list))) << runner.Messages[0].toStdString();
    EXPECT_TRUE(runner.Messages[0].contains(kept[0])) << runner.Messages[0].toStdString();

    w->DropReceived(nullptr, w, {WritePicture(Picture, u"a.psd"_s)});
    EXPECT_EQ(w->Charas()->Count(), 1);
    TCharaList saved;
    saved.SetFilename(list);
    saved.LoadFromFile();
    EXPECT_EQ(saved.Count(), 1);
    EXPECT_EQ(ReadFile(QFileInfo(list).dir().filePath(kept[0])), bytes);
}

TEST_F(CharaWindowTest, ThePageButtonsEndBothEditModes)
{
    ListCharas({WritePicture(Picture, u"a.psd"_s)});
    TFormChara* w = Open<TFormChara>();
    for (TToolButton* button : {w->ToolButton2, w->ToolButton1, w->ToolButton2}) {
        SCOPED_TRACE(button->Caption().toStdString());
        w->FramePSD()->ViewChange(true);
        w->FrameFace()->ViewChange(true);
        button->click();
        EXPECT_TRUE(button->Down());
        EXPECT_EQ(w->PanelFace->isVisible(), button == w->ToolButton2);
        EXPECT_EQ(w->PanelPSD->isVisible(), button == w->ToolButton1);
        for (QWidget* edit : {w->FramePSD()->PanelEdit, w->FrameFace()->PanelEdit})
            EXPECT_FALSE(edit->isVisibleTo(edit->parentWidget()));
        EXPECT_FALSE(w->FramePSD()->FFormPreview->isVisible());
        EXPECT_FALSE(w->FrameFace()->FFormPreview->isVisible());
    }
}

TEST_F(CharaWindowTest, TheFaceButtonOfTheCharacterListShowsTheFacePage)
{
    ListCharas({WritePicture(Picture, u"a.psd"_s)});
    TFormChara* w = Open<TFormChara>();
    TToolBar* bar = w->FrameList()->FFrameToolBar->ActionToolBar;
    TToolButton* faceButton = nullptr;
    for (int i = 0; i < bar->ButtonCount(); ++i)
        if (bar->Buttons(i)->Caption() == u"表情"_s)
            faceButton = bar->Buttons(i);
    ASSERT_NE(faceButton, nullptr);
    w->FramePSD()->ViewChange(true);
    faceButton->click();
    EXPECT_TRUE(w->ToolButton2->Down());
    EXPECT_FALSE(w->ToolButton1->Down());
    EXPECT_TRUE(w->PanelFace->isVisible());
    EXPECT_FALSE(w->PanelPSD->isVisible());
    EXPECT_FALSE(w->FramePSD()->FFormPreview->isVisible());
}

// Characters are told apart by name: each row of the 129-pixel column shows
// its character's whole name beside the 64-pixel picture.
TEST_F(CharaWindowTest, TheCharacterListShowsEachNameBesideItsPicture)
{
    ListCharas({WritePicture(Picture, u"Alice.psd"_s), WritePicture(Picture, u"Bob.psd"_s),
                WritePicture(Picture, u"Cleo.psd"_s)});
    for (bool faceTool : {false, true}) {
        SCOPED_TRACE(faceTool);
        TFormCharaBase* w = faceTool ? static_cast<TFormCharaBase*>(Open<TFormCharaFace>())
                                     : static_cast<TFormCharaBase*>(Open<TFormChara>());
        TCharaPSDListView* view = w->FrameList()->FListView;
        ASSERT_EQ(view->Items()->Count(), 3);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const QString name = w->Charas()->PSDs(i)->Name();
            EXPECT_EQ(view->Items()->Item(i)->Caption(), name);
            // The row draws its text right of the picture (row height + 8)
            // up to the row's right edge, cut with an ellipsis.
            const QRect row = view->visualRect(view->Items()->index(i, 0));
            const QRect text = row.adjusted(row.height() + 8, 0, 0, 0);
            EXPECT_EQ(view->fontMetrics().elidedText(name, Qt::ElideRight, text.width()), name);
        }
        Close(w);
    }
}

// The face tool is the face page already: its character list offers no
// 表情, the character tool's does.
TEST_F(CharaWindowTest, OnlyTheCharacterToolOffersTheFaceButton)
{
    ListCharas({WritePicture(Picture, u"a.psd"_s)});
    auto captions = [](TFrameListViewChara* Frame) {
        QStringList out;
        TToolBar* bar = Frame->FFrameToolBar->ActionToolBar;
        for (int i = 0; i < bar->ButtonCount(); ++i)
            if (!bar->Buttons(i)->Caption().isEmpty())
                out << bar->Buttons(i)->Caption();
        return out;
    };
    TFormChara* chara = Open<TFormChara>();
    EXPECT_EQ(captions(chara->FrameList()), (QStringList{u"開く"_s, u"削除"_s, u"更新"_s, u"表情"_s, u"上へ"_s, u"下へ"_s}));
    Close(chara);
    TFormCharaFace* face = Open<TFormCharaFace>();
    EXPECT_EQ(captions(face->FrameList()), (QStringList{u"開く"_s, u"削除"_s, u"更新"_s, u"上へ"_s, u"下へ"_s}));
    Close(face);
}

// The buttons of the character list are greyed while they would do
// nothing: 削除 and 更新 without a chosen character, 上へ and 下へ where the
// chosen one has no neighbour to pass, 表情 with no character at all. They
// follow the list however its rows come and go: a start with none, a drop,
// a click, a move, 削除, 開く and the Delete key; and a character taken off
// the list, with 削除 or the Delete key, the only one too, leaves the pages
// beside it.
TEST_F(CharaWindowTest, TheListButtonsAreGreyedWhileTheyHaveNothingToActOn)
{
    const QString a = WritePicture(Picture, u"a.psd"_s);
    const QString b = WritePicture(Picture, u"b.psd"_s);
    for (const bool faceTool : {false, true}) {
        SCOPED_TRACE(faceTool ? "face window" : "character window");
        QFile::remove(GetAppFilePath(u"PSD"_s, u"PSDList.Ini"_s));
        TFormCharaBase* w = faceTool ? static_cast<TFormCharaBase*>(Open<TFormCharaFace>())
                                     : static_cast<TFormCharaBase*>(Open<TFormChara>());
        TFrameListViewChara* list = w->FrameList();
        TCharaPSDListView* view = list->FListView;
        TToolBar* bar = list->FFrameToolBar->ActionToolBar;
        const auto button = [&](const QString& Caption) {
            for (int i = 0; i < bar->ButtonCount(); ++i)
                if (bar->Buttons(i)->Caption() == Caption)
                    return bar->Buttons(i);
            ADD_FAILURE() << "no button " << Caption.toStdString();
            return static_cast<TToolButton*>(nullptr);
        };
        const auto press = [&](const QString& Caption) {
            if (TToolButton* b = button(Caption))
                QTest::mouseClick(b, Qt::LeftButton);
        };
        const auto clickAt = [&](const QPoint& At) {
            EXPECT_TRUE(view->viewport()->rect().contains(At));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, At);
            QApplication::processEvents();
        };
        // The captions of the buttons a click reaches.
        const auto offered = [&] {
            QStringList on;
            for (int i = 0; i < bar->ButtonCount(); ++i)
                if (!bar->Buttons(i)->Caption().isEmpty() && bar->Buttons(i)->isEnabled())
                    on << bar->Buttons(i)->Caption();
            return on;
        };
        TTestDialogRunner runner;
        struct TStep
        {
            const char* What;
            std::function<void()> Do;
            QStringList On; // 表情 only where the window offers it
            bool Open;      // a character is open on the pages
        };
        const TStep steps[] = {
            {"a start with no character", [] {}, {u"開く"_s}, false},
            {"two pictures dropped: the first opens", [&] { DropFiles(w, {a, b}); },
             {u"開く"_s, u"削除"_s, u"更新"_s, u"表情"_s, u"下へ"_s}, true},
            {"the last one clicked", [&] { clickAt(view->ItemRect(1).center()); },
             {u"開く"_s, u"削除"_s, u"更新"_s, u"表情"_s, u"上へ"_s}, true},
            {"moved up", [&] { press(u"上へ"_s); }, {u"開く"_s, u"削除"_s, u"更新"_s, u"表情"_s, u"下へ"_s}, true},
            {"a click below the rows chooses none",
             [&] { clickAt(QPoint(view->ItemRect(1).center().x(), view->ItemRect(1).bottom() + 20)); },
             {u"開く"_s, u"表情"_s}, true},
            {"both chosen and deleted",
             [&] {
                 view->SelectAll();
                 TModalAnswer ok(Qt::Key_Return);
                 press(u"削除"_s);
                 EXPECT_EQ(ok.Shown(), 1);
             },
             {u"開く"_s}, false},
            {"one chosen with 開く",
             [&] {
                 runner.AnswerFiles = {a};
                 press(u"開く"_s);
             },
             {u"開く"_s, u"表情"_s}, false},
            {"it is clicked and taken off with the Delete key",
             [&] {
                 clickAt(view->ItemRect(0).center());
                 QTest::keyClick(view, Qt::Key_Delete);
             },
             {u"開く"_s}, false},
            {"one dropped", [&] { DropFiles(w, {b}); }, {u"開く"_s, u"削除"_s, u"更新"_s, u"表情"_s}, true},
            {"the only one deleted with 削除",
             [&] {
                 TModalAnswer ok(Qt::Key_Return);
                 press(u"削除"_s);
                 EXPECT_EQ(ok.Shown(), 1);
             },
             {u"開く"_s}, false},
        };
        for (const TStep& step : steps) {
            SCOPED_TRACE(step.What);
            step.Do();
            QStringList expected = step.On;
            if (faceTool)
                expected.removeAll(u"表情"_s);
            EXPECT_EQ(offered(), expected);
            EXPECT_EQ(view->Items()->Count(), w->Charas()->Count());
            // A character taken off the list, however, is no longer shown
            // beside it: its pages are empty and greyed.
            EXPECT_EQ(!w->PsdImage()->FileName().isEmpty(), step.Open);
            EXPECT_EQ(w->FrameFace()->isEnabled(), step.Open);
        }
        EXPECT_EQ(view->Items()->Count(), 0);
        Close(w);
    }
}

// The face window takes PSD files dropped on it as the character window
// does, as its empty list's guide says: each becomes a character and the
// first opens, its faces shown. In both windows the face list's buttons are
// greyed while they would do nothing: all of them while no character is
// open (at a start with none, after the last one was deleted), 複製 and 削除
// while no face is chosen, 上へ and 下へ where the chosen face has no
// neighbour that way.
TEST_F(CharaWindowTest, TheFaceWindowTakesDroppedPicturesAndItsFaceButtonsFollowWhatTheyCanDo)
{
    const QString a = WritePicture(Picture, u"a.psd"_s);
    for (const bool faceTool : {true, false}) {
        SCOPED_TRACE(faceTool ? "face window" : "character window");
        QFile::remove(GetAppFilePath(u"PSD"_s, u"PSDList.Ini"_s));
        TFormCharaBase* w = faceTool ? static_cast<TFormCharaBase*>(Open<TFormCharaFace>())
                                     : static_cast<TFormCharaBase*>(Open<TFormChara>());
        if (!faceTool)
            static_cast<TFormChara*>(w)->TBarManager()->Activate(TFormChara::cpFace);
        TFrameListViewFace* frame = w->FrameFace();
        TListViewFace* faces = frame->FListView;
        const QList<TToolButton*> buttons{frame->tsAdd, frame->tbCopy, frame->tbDelete, frame->tbUp, frame->tbDown};
        // The captions of the buttons a click reaches.
        const auto offered = [&] {
            QStringList on;
            for (TToolButton* b : buttons)
                if (b->isEnabled())
                    on << b->Caption();
            return on;
        };
        const auto press = [&](TToolButton* Button) {
            QTest::mouseClick(Button, Qt::LeftButton);
            QApplication::processEvents();
        };
        const auto clickFace = [&](int Row) {
            QTest::mouseClick(faces->viewport(), Qt::LeftButton, Qt::NoModifier, faces->ItemRect(Row).center());
            QApplication::processEvents();
        };

        EXPECT_EQ(offered(), QStringList());
        press(frame->tsAdd);
        EXPECT_EQ(w->Faces()->Count(), 0) << "追加 with no character";

        DropFiles(w, {a});
        ASSERT_EQ(w->Charas()->Count(), 1);
        EXPECT_EQ(w->PsdImage()->FileName(), a) << "the dropped character opens";
        ASSERT_EQ(faces->Items()->Count(), 1);
        clickFace(0);
        EXPECT_EQ(offered(), (QStringList{u"追加"_s, u"複製"_s, u"削除"_s}));
        press(frame->tsAdd);
        ASSERT_EQ(w->Faces()->Count(), 2);
        EXPECT_EQ(faces->ItemIndex(), 0) << "the new face comes before the chosen one, chosen";
        EXPECT_EQ(offered(), (QStringList{u"追加"_s, u"複製"_s, u"削除"_s, u"下へ"_s}));
        clickFace(1);
        EXPECT_EQ(offered(), (QStringList{u"追加"_s, u"複製"_s, u"削除"_s, u"上へ"_s}));
        press(frame->tbUp);
        EXPECT_EQ(offered(), (QStringList{u"追加"_s, u"複製"_s, u"削除"_s, u"下へ"_s}));
        press(frame->tbDelete);
        ASSERT_EQ(w->Faces()->Count(), 1);
        EXPECT_EQ(offered(), QStringList{u"追加"_s}) << "no face chosen after the first was deleted";

        {
            // The character chosen and deleted with the list's 削除.
            TCharaPSDListView* charas = w->FrameList()->FListView;
            QTest::mouseClick(charas->viewport(), Qt::LeftButton, Qt::NoModifier, charas->ItemRect(0).center());
            TToolBar* bar = w->FrameList()->FFrameToolBar->ActionToolBar;
            TModalAnswer ok(Qt::Key_Return);
            for (int i = 0; i < bar->ButtonCount(); ++i)
                if (bar->Buttons(i)->Caption() == u"削除"_s)
                    QTest::mouseClick(bar->Buttons(i), Qt::LeftButton);
            EXPECT_EQ(ok.Shown(), 1);
        }
        ASSERT_EQ(w->Charas()->Count(), 0);
        EXPECT_EQ(offered(), QStringList());
        Close(w);
    }
}

// Each window keeps its own zoom steps in its own file, written when it
// closes, and shows its lists with them when it opens again.
TEST_F(CharaWindowTest, ZoomStepsComeBackAfterClosingAndReopening)
{
    ListCharas({WritePicture(Picture, u"a.psd"_s)});
    TFormChara* chara = Open<TFormChara>();
    chara->FramePSD()->tbZoomIn->click();
    EXPECT_EQ(chara->FormBound().PSDZoomIndex(), 3);
    EXPECT_EQ(chara->FormBound().FaceZoomIndex(), 2);
    const QString dressIni = GetAppFilePath(u"Dress"_s, u"DressWindow.ini"_s);
    EXPECT_FALSE(QFileInfo::exists(dressIni));
    Close(chara);
    EXPECT_TRUE(ReadFile(dressIni).startsWith("\xEF\xBB\xBF" "PSDZoomIndex=3\r\nFaceZoomIndex=2\r\n"));

    TFormCharaFace* face = Open<TFormCharaFace>();
    EXPECT_EQ(face->FrameFace()->FListView->ZoomIndex(), 2);
    face->FrameFace()->tbZoomOut->click();
    Close(face);
    const QString faceIni = GetAppFilePath(u"Face"_s, u"FaceWindow.ini"_s);
    EXPECT_TRUE(ReadFile(faceIni).startsWith("\xEF\xBB\xBF" "FaceZoomIndex=1\r\n"));

    chara = Open<TFormChara>();
    EXPECT_EQ(chara->FramePSD()->FListView->ZoomIndex(), 3);
    EXPECT_EQ(chara->FrameFace()->FListView->ZoomIndex(), 2);
    face = Open<TFormCharaFace>();
    EXPECT_EQ(face->FrameFace()->FListView->ZoomIndex(), 1);
}

// A character whose PSD file is missing or cannot be read shows empty,
// disabled pages and says why; nothing is written for it, and choosing it
// again after the file came back opens it.
TEST_F(CharaWindowTest, AMissingOrUnreadablePictureLeavesEmptyDisabledPagesAndWritesNothing)
{
    struct TCase
    {
        const char* Name;
        QByteArray Bytes; // empty: no file
        QString Status;   // the whole line (%1: the path)
    };
    const QByteArray picture = PictureBytes(Picture);
    const std::vector<TCase> cases = {
        {"missing", {}, {}},
        {"not a PSD", "not a picture at all", u"「%1」は PSD ファイルではありません。読み込めません。"_s},
        {"cut short", picture.left(60), u"「%1」は途中で切れています。読み込めません。"_s},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString good = WritePicture(Picture, u"good.psd"_s);
        const QString bad = HomePath(u"bad.psd"_s);
        QFile::remove(bad);
        if (!c.Bytes.isEmpty())
            WriteFile(u"bad.psd"_s, c.Bytes);
        ListCharas({good, bad});

        auto check = [&](auto* w, TFrameListViewChara* list, QWidget* page, auto* pageView) {
            ClickChara(list, 1);
            const QString status = Status(list);
            if (c.Bytes.isEmpty())
                EXPECT_EQ(status, u"PSDファイルが見つかりません: "_s + bad);
            else
                EXPECT_EQ(status, c.Status.arg(bad));
            EXPECT_EQ(w->Charas()->Count(), 2);
            EXPECT_TRUE(w->PsdImage()->FileName().isEmpty());
            EXPECT_EQ(w->PsdImage()->Width(), 0);
            EXPECT_EQ(w->CharaPSDs()->Count(), 0);
            EXPECT_EQ(w->Faces()->Count(), 0);
            EXPECT_EQ(w->Elements()->Count(), 0);
            EXPECT_FALSE(page->isEnabled());
            EXPECT_EQ(pageView->Items()->Count(), 0);
        };
        TFormChara* chara = Open<TFormChara>();
        check(chara, chara->FrameList(), chara->FramePSD(), chara->FramePSD()->FListView);
        EXPECT_FALSE(chara->FrameFace()->isEnabled());
        EXPECT_EQ(chara->FrameFace()->FListView->Items()->Count(), 0);
        // Nothing the disabled pages could still be asked to save reaches a file.
        chara->FramePSD()->DoEditChange();
        chara->FramePSD()->DoEditDataChange();
        chara->FrameFace()->DoEditChange();
        TFormCharaFace* face = Open<TFormCharaFace>();
        check(face, face->FrameList(), face->FrameFace(), face->FrameFace()->FListView);
        Close(face);
        EXPECT_FALSE(CharaFiles().join(u' ').contains(u"bad"_s)) << CharaFiles().join(u' ').toStdString();

        // The file is back: choosing the character again opens it.
        WriteFile(u"bad.psd"_s, picture);
        ClickChara(chara->FrameList(), 1);
        EXPECT_EQ(chara->PsdImage()->FileName(), bad);
        EXPECT_TRUE(Status(chara->FrameList()).isEmpty());
        EXPECT_TRUE(chara->FramePSD()->isEnabled());
        EXPECT_TRUE(chara->FrameFace()->isEnabled());
        EXPECT_EQ(chara->FramePSD()->FListView->Items()->Count(), 1);
        EXPECT_TRUE(CharaFiles().contains(u"Element/bad.Ini"_s));
        Close(chara);
        for (const QString& f : CharaFiles())
            QFile::remove(GetAppFilePath(f.section(u'/', 0, 0), f.section(u'/', 1)));
    }
}

} // namespace
