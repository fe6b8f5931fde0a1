// The character tool's list files as a hand or another program leaves them:
// the tool starts on each form of the character list, a character's faces,
// costumes and elements, and the user makes one change. A file is either
// read whole (every entry shown, nothing said, the file left as it is until
// the change, which then holds every entry and the change), or kept aside
// untouched and told in one box, the change then saved in its place. Never
// a part of the entries read and the rest written over, never an entry made
// of what stands before the first header.
#include "CharaWindowFixture.h"
#include "CharaWindowInput.h"
#include "character/CharaFaceList.h"
#include "character/CharaPSDList.h"
#include "character/FrameCharaPSDEdit.h"
#include "character/FrameCharaPSDLipTalk.h"
#include "character/FramePSDElementList.h"
#include "character/PSDElementList.h"
#include "support/HandWrittenLists.h"
#include "support/InjectedWriteFailure.h"
#include "support/ListTurnedToText.h"
#include "support/TestDialogRunner.h"

#include <QFile>
#include <QTest>

#include <cctype>
#include <cerrno>
#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QList<TLayerNode> TwoElements = {G(u"eyes"_s, {L(u"*open"_s), L(u"*shut"_s, false)}),
                                       G(u"mouth"_s, {L(u"*a"_s), L(u"*n"_s, false)}), L(u"body"_s)};

struct TFileForm
{
    const char* Name;
    // The form of a file this program wrote (UTF-8 with its mark, CR LF).
    std::function<QByteArray(const QByteArray& Canonical)> Make;
    bool Read; // read whole; else kept aside and told
};

void PrintTo(const TFileForm& Form, std::ostream* Os)
{
    *Os << Form.Name;
}

using test_support::hand_written::Join;
using test_support::hand_written::Lines;

// Every numbered header "[n]" (and every numbered part "{n}" of an element)
// as Header writes it: its bracket pair and its number.
QStringList Numbered(QStringList Lines, bool Parts, const std::function<QString(QChar, int, QChar)>& Header)
{
    for (QString& line : Lines) {
        if (line.size() < 3 || !(line.front() == u'[' || (Parts && line.front() == u'{')))
            continue;
        bool number = false;
        const int n = line.mid(1, line.size() - 2).toInt(&number);
        if (number && line.back() == (line.front() == u'[' ? u']' : u'}'))
            line = Header(line.front(), n, line.back());
    }
    return Lines;
}

QByteArray Marked(const QStringList& Lines)
{
    return Join(Lines, true, "\r\n");
}

QByteArray Utf16(const QByteArray& Canonical, bool Mark)
{
    const QString text = QString::fromUtf8(Join(Lines(Canonical), false, "\r\n"));
    QByteArray out = Mark ? QByteArray("\xFF\xFE") : QByteArray();
    for (const QChar c : text)
        out.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
    return out;
}

QString FullWidth(int N)
{
    QString out;
    for (const QChar c : QString::number(N))
        out += QChar(c.unicode() - u'0' + 0xFF10);
    return out;
}

std::vector<TFileForm> Forms()
{
    const auto renumbered = [](std::function<int(int)> Number) {
        return [Number](const QByteArray& c) {
            return Marked(Numbered(Lines(c), true, [&](QChar Open, int N, QChar Close) {
                return Open + QString::number(Number(N)) + Close;
            }));
        };
    };
    const auto headed = [](std::function<QString(int)> Header) {
        return [Header](const QByteArray& c) {
            return Marked(Numbered(Lines(c), false, [&](QChar, int N, QChar) { return Header(N); }));
        };
    };
    const auto before = [](const QStringList& Text) {
        return [Text](const QByteArray& c) { return Marked(Text + Lines(c)); };
    };
    return {
        {"as written", [](const QByteArray& c) { return c; }, true},
        {"UTF-16 with its mark", [](const QByteArray& c) { return Utf16(c, true); }, false},
        {"UTF-16 without a mark", [](const QByteArray& c) { return Utf16(c, false); }, false},
        {"numbered from 1", renumbered([](int N) { return N + 1; }), true},
        {"a number left out", renumbered([](int N) { return 2 * N; }), true},
        {"a number written twice", renumbered([](int) { return 0; }), true},
        {"a comment before the first header", before({u"; 手で書いたリスト"_s}), true},
        {"blank lines before the first header", before({QString(), QString()}), true},
        {"a setting before the first header", before({u"Name=手書き"_s}), false},
        {"full-width digits", headed([](int N) { return u"["_s + FullWidth(N) + u"]"_s; }), true},
        {"a comment after the header", headed([](int N) { return u"[%1] ;メモ"_s.arg(N); }), true},
        {"a word in the header", headed([](int N) { return u"[Item%1]"_s.arg(N); }), false},
        {"blanks round the number", headed([](int N) { return u"[ %1 ]"_s.arg(N); }), true},
        {"the mark written twice", [](const QByteArray& c) { return "\xEF\xBB\xBF" + Marked(Lines(c)); }, true},
        {"CR line ends", [](const QByteArray& c) { return Join(Lines(c), true, "\r"); }, true},
    };
}

std::string FormName(const ::testing::TestParamInfo<TFileForm>& Info)
{
    std::string name;
    for (const char c : std::string(Info.param.Name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// The elements an element file holds, each as "name: its parts".
QStringList ElementSummaryOf(const QString& File)
{
    TPSDElementList list;
    list.SetFileName(File);
    list.LoadFromFile();
    QStringList out;
    for (const TPSDElementItem* e : list) {
        QStringList parts;
        for (const TPSDElementPart* p : *e->Parts())
            parts << p->Name();
        out << e->Name() + u": "_s + parts.join(u", "_s);
    }
    return out;
}

void WriteBytes(const QString& File, const QByteArray& Bytes)
{
    QFile f(File);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(Bytes), Bytes.size());
}

class HandWrittenCharaFilesTest : public CharaWindowTest, public ::testing::WithParamInterface<TFileForm>
{
protected:
    static QStringList CharaFileNames(const TCharaList& List)
    {
        QStringList out;
        for (const TCharaItem* c : List)
            out << c->FileName();
        return out;
    }
    static QStringList CostumeNames(const TCharaPSDList& List)
    {
        QStringList out;
        for (const TCharaPSDItem* c : List)
            out << c->Name();
        return out;
    }
    static QStringList FaceNames(const TCharaFaceList& List)
    {
        QStringList out;
        for (const TCharaFaceItem* f : List)
            out << f->Name();
        return out;
    }
    // Each element as "caption: name: its parts".
    static QStringList ElementSummary(const TPSDElementList& List)
    {
        QStringList out;
        for (const TPSDElementItem* e : List) {
            QStringList parts;
            for (const TPSDElementPart* p : *e->Parts())
                parts << p->Name();
            out << e->Caption() + u": "_s + e->Name() + u": "_s + parts.join(u", "_s);
        }
        return out;
    }
    // What a fresh read of each file gives.
    static QStringList SavedCharas(const QString& File)
    {
        TCharaList list;
        list.SetFilename(File);
        list.LoadFromFile();
        return CharaFileNames(list);
    }
    static QStringList SavedFaces(const QString& File)
    {
        TCharaFaceList list;
        list.SetFilename(File);
        list.LoadFromFile();
        return FaceNames(list);
    }
    static QStringList SavedCostumes(const QString& File)
    {
        TCharaPSDList list;
        list.SetFileName(File);
        list.LoadFromFile();
        return CostumeNames(list);
    }
    static QStringList SavedElements(const QString& File)
    {
        TPSDElementList list;
        list.SetFileName(File);
        list.LoadFromFile();
        return ElementSummary(list);
    }
    // The message told the file and the copy of it kept aside, which still
    // holds Bytes.
    static void ExpectKeptAsideAndTold(const QString& File, const QByteArray& Bytes, const QString& Message)
    {
        const QStringList kept = test_support::KeptAsideCopies(File);
        ASSERT_EQ(kept.size(), 1) << File.toStdString();
        EXPECT_EQ(ReadFile(kept[0]), Bytes);
        EXPECT_TRUE(Message.contains(u"「%1」"_s.arg(File))) << Message.toStdString();
        EXPECT_TRUE(Message.contains(QFileInfo(kept[0]).fileName())) << Message.toStdString();
    }
};

} // namespace

// The character list: read whole, the first character opens and a drop adds
// a third; or kept aside and told, the window starts without characters and
// the drop writes a list of its own.
TEST_P(HandWrittenCharaFilesTest, TheCharacterListIsReadWholeOrKeptAsideAndTold)
{
    const TFileForm& form = GetParam();
    const QString a = WritePicture(TwoElements, u"a.psd"_s);
    const QString b = WritePicture(TwoElements, u"b.psd"_s);
    const QString c = WritePicture(TwoElements, u"c.psd"_s);
    ListCharas({a, b});
    const QString list = GetAppFilePath(u"PSD"_s, u"PSDList.Ini"_s);
    const QByteArray bytes = form.Make(ReadFile(list));
    WriteBytes(list, bytes);

    TTestDialogRunner runner;
    TFormChara* w = Open<TFormChara>();
    if (form.Read) {
        EXPECT_EQ(CharaFileNames(*w->Charas()), QStringList({a, b}));
        EXPECT_EQ(w->PsdImage()->FileName(), a);
        EXPECT_EQ(runner.Messages, QStringList());
        EXPECT_EQ(ReadFile(list), bytes);
        EXPECT_TRUE(test_support::KeptAsideCopies(list).isEmpty());
    } else {
        EXPECT_EQ(w->Charas()->Count(), 0);
        ASSERT_EQ(runner.Messages.size(), 1) << runner.Messages.join(u"\n---\n"_s).toStdString();
        ExpectKeptAsideAndTold(list, bytes, runner.Messages[0]);
        EXPECT_FALSE(QFileInfo::exists(list));
    }

    DropFiles(w, {c});
    Close(w);
    EXPECT_EQ(SavedCharas(list), form.Read ? QStringList({a, b, c}) : QStringList({c}));
    EXPECT_EQ(runner.Messages.size(), form.Read ? 0 : 1) << runner.Messages.join(u"\n---\n"_s).toStdString();
    if (!form.Read) {
        EXPECT_EQ(ReadFile(test_support::KeptAsideCopies(list).value(0)), bytes);
    }
}

// A character's faces, costumes and elements: read whole, nothing written at
// the start, and a face, a costume and an element's new caption add to
// what was read; or each kept aside and all told in one box, the window
// shows a new face and costume and the picture's elements (saved in the
// element file's place at once), and the changes are saved beside the kept
// files.
TEST_P(HandWrittenCharaFilesTest, ACharactersFilesAreReadWholeOrKeptAsideAndTold)
{
    const TFileForm& form = GetParam();
    const QString a = WritePicture(TwoElements, u"a.psd"_s);
    ListCharas({a});
    const QString faceFile = GetAppFilePath(u"Face"_s, u"a.Ini"_s);
    const QString costumeFile = GetAppFilePath(u"Chara"_s, u"a.Ini"_s);
    const QString elementFile = GetAppFilePath(u"Element"_s, u"a.Ini"_s);
    {
        TCharaFaceList faces;
        faces.SetFilename(faceFile);
        faces.AddNew()->SetName(u"笑顔"_s);
        faces.AddNew()->SetName(u"泣き"_s);
        faces.SaveToFile();
        TCharaPSDList costumes;
        costumes.SetFileName(costumeFile);
        costumes.AddNew()->SetName(u"制服"_s);
        costumes.AddNew()->SetName(u"私服"_s);
        costumes.SaveToFile();
        TPSDImageAviUtl2 picture;
        picture.LoadFromFile(a);
        TPSDElementList elements;
        elements.SetFileName(elementFile);
        elements.Assign(picture.Elements());
        ASSERT_EQ(elements.Count(), 2);
        elements.Items(0)->SetCaption(u"目"_s);
        elements.Items(1)->SetCaption(u"口"_s);
        elements.SaveToFile();
    }
    const QStringList canonicalElements = SavedElements(elementFile);
    ASSERT_EQ(canonicalElements, QStringList({u"目: eyes: *open, *shut"_s, u"口: mouth: *a, *n"_s}));
    QHash<QString, QByteArray> bytes;
    for (const QString& file : {faceFile, costumeFile, elementFile}) {
        bytes[file] = form.Make(ReadFile(file));
        WriteBytes(file, bytes[file]);
    }

    TTestDialogRunner runner;
    TFormChara* w = Open<TFormChara>();
    ASSERT_EQ(w->PsdImage()->FileName(), a);
    if (form.Read) {
        EXPECT_EQ(FaceNames(*w->Faces()), QStringList({u"笑顔"_s, u"泣き"_s}));
        EXPECT_EQ(CostumeNames(*w->CharaPSDs()), QStringList({u"制服"_s, u"私服"_s}));
        EXPECT_EQ(ElementSummary(*w->Elements()), canonicalElements);
        EXPECT_EQ(runner.Messages, QStringList());
        for (const QString& file : {faceFile, costumeFile, elementFile}) {
            EXPECT_EQ(ReadFile(file), bytes[file]) << file.toStdString();
            EXPECT_TRUE(test_support::KeptAsideCopies(file).isEmpty()) << file.toStdString();
        }
    } else {
        EXPECT_EQ(FaceNames(*w->Faces()), QStringList({u"新しい表情"_s}));
        EXPECT_EQ(CostumeNames(*w->CharaPSDs()), QStringList({NewCostumeCaption}));
        EXPECT_EQ(ElementSummary(*w->Elements()), QStringList({u"eyes: eyes: *open, *shut"_s, u"mouth: mouth: *a, *n"_s}));
        ASSERT_EQ(runner.Messages.size(), 1) << runner.Messages.join(u"\n---\n"_s).toStdString();
        for (const QString& file : {faceFile, costumeFile, elementFile})
            ExpectKeptAsideAndTold(file, bytes[file], runner.Messages[0]);
        // The picture's elements are saved in the element file's place.
        EXPECT_EQ(SavedElements(elementFile),
                  QStringList({u"eyes: eyes: *open, *shut"_s, u"mouth: mouth: *a, *n"_s}));
    }

    // 追加 on the costume page and on the face page.
    w->ToolButton1->click();
    QTest::mouseClick(w->FramePSD()->tsAdd, Qt::LeftButton);
    QApplication::processEvents();
    w->ToolButton2->click();
    QTest::mouseClick(w->FrameFace()->tsAdd, Qt::LeftButton);
    QApplication::processEvents();
    w->ToolButton1->click();
    // The first element renamed on the costume editor's lip-talk page.
    TFrameListViewCharaPSD* costumes = w->FramePSD();
    costumes->FListView->SetItemIndex(0);
    costumes->ListClick();
    costumes->ViewChange(true);
    QApplication::processEvents();
    TFrameCharaPSDEdit* editor = costumes->FFrameEdit;
    QTest::mouseClick(editor->ToolBar1->Buttons(1), Qt::LeftButton);
    auto* rows = editor->FFrameLipTalk->FFrameElement->FListBox;
    ASSERT_TRUE(rows->isVisible());
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->ItemRect(0).center());
    QTest::keyClick(rows, Qt::Key_F2);
    ASSERT_TRUE(rows->IsEditing());
    QTest::keyClicks(rows->EditBox(), "lids");
    QTest::keyClick(rows->EditBox(), Qt::Key_Return);
    QApplication::processEvents();
    Close(w);

    const QString newFace = u"新しい表情"_s;
    if (form.Read) {
        EXPECT_EQ(SavedFaces(faceFile), QStringList({u"笑顔"_s, u"泣き"_s, newFace}));
        const QStringList costumeNames = SavedCostumes(costumeFile);
        ASSERT_EQ(costumeNames.size(), 3);
        EXPECT_EQ(costumeNames.mid(0, 2), QStringList({u"制服"_s, u"私服"_s}));
        EXPECT_EQ(SavedElements(elementFile),
                  QStringList({u"lids: eyes: *open, *shut"_s, u"口: mouth: *a, *n"_s}));
        EXPECT_EQ(runner.Messages, QStringList());
    } else {
        EXPECT_EQ(SavedFaces(faceFile), QStringList({newFace, newFace}));
        EXPECT_EQ(SavedCostumes(costumeFile).size(), 2);
        EXPECT_EQ(SavedElements(elementFile),
                  QStringList({u"lids: eyes: *open, *shut"_s, u"mouth: mouth: *a, *n"_s}));
        EXPECT_EQ(runner.Messages.size(), 1) << runner.Messages.join(u"\n---\n"_s).toStdString();
        for (const QString& file : {faceFile, costumeFile, elementFile}) {
            const QStringList kept = test_support::KeptAsideCopies(file);
            ASSERT_EQ(kept.size(), 1) << file.toStdString();
            EXPECT_EQ(ReadFile(kept[0]), bytes[file]) << file.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, HandWrittenCharaFilesTest, ::testing::ValuesIn(Forms()), FormName);

namespace {

class CharaElementsOfAFirstOpenTest : public CharaWindowTest
{
};

} // namespace

// The elements a character's first opening takes from its picture are saved
// as every change is: on a data folder that cannot be written, one box over
// the window names the element file and why, the status line marks it as
// owed, and the next save that can be made writes it.
TEST_F(CharaElementsOfAFirstOpenTest, AFailedSaveIsToldOverTheWindowAndOwed)
{
    const QString a = WritePicture(TwoElements, u"a.psd"_s);
    const QString b = WritePicture(TwoElements, u"b.psd"_s);
    ListCharas({a, b});
    const QString file = GetAppFilePath(u"Element"_s, u"a.Ini"_s);
    TTestDialogRunner runner;
    TFormChara* w = nullptr;
    {
        const TInjectedWriteFailure denied(EACCES, GetAppFolderRoot());
        w = Open<TFormChara>();
        ASSERT_EQ(w->PsdImage()->FileName(), a);
        EXPECT_EQ(w->Elements()->Count(), 2);
        EXPECT_EQ(runner.Messages, QStringList{u"保存できませんでした。\n"_s + file + u"\n書き込む権限がありません"_s});
        EXPECT_TRUE(IsSaveOwed(file));
        EXPECT_EQ(Status(w->FrameList()), u"保存できませんでした: "_s + file + u"（書き込む権限がありません）"_s);
        EXPECT_FALSE(QFileInfo::exists(file));
    }
    ClickChara(w->FrameList(), 1);
    EXPECT_FALSE(IsSaveOwed(file));
    EXPECT_EQ(ElementSummaryOf(file), QStringList({u"eyes: *open, *shut"_s, u"mouth: *a, *n"_s}));
    EXPECT_EQ(Status(w->FrameList()), QString());
    Close(w);
    EXPECT_EQ(runner.Messages.size(), 1);
}
