// Characters and their per-character files, and faces.
#include "CharaPictureFixture.h"
#include "character/CharaFaceList.h"
#include "character/CharaList.h"
#include "character/CharaPSDList.h"
#include "persistence/AppFolder.h"
#include "persistence/RTTIPersistent.h"
#include "support/ListTurnedToText.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Each test runs with the app data folder root fixed by SetUp and cleared again by TearDown. Files
// written under "Documents/Quillmar/" in the temporary home show up in DataFiles as paths relative
// to that root.
class CharaListTest : public CharaPictureTest
{
protected:
    void SetUp() override
    {
        CharaPictureTest::SetUp();
        FixAppFolderRoot();
    }
    void TearDown() override
    {
        // The root is cleared before the base teardown runs, which reverses the order SetUp used.
        ClearAppFolderRoot();
        CharaPictureTest::TearDown();
    }
    static QString DataFile(const QString& Folder, const QString& Name)
    {
        // Expected paths are built with the same GetAppFilePath the code under test uses, so they
        // compare equal whatever the root is.
        return GetAppFilePath(Folder, Name);
    }
    // Every file below the data folder, relative to it.
    static QStringList DataFiles()
    {
        // Sorted so that comparisons do not depend on the order QDirIterator visits folders;
        // entries look like "Chara/Alice.Ini".
        QStringList files;
        const QDir root(GetAppFolderRoot());
        QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << root.relativeFilePath(it.next());
        files.sort();
        return files;
    }
    TCharaItem* AddChara(TCharaList& List, const QString& FileName)
    {
        // Only the file name is set; the name and thumbnail fields keep their defaults.
        TCharaItem* c = List.AddNew();
        c->SetFileName(FileName);
        return c;
    }
};

// Alice is listed at 0 and 2 and IndexOfFileName gives 2, so the last match wins. The lower-case
// "/a/alice.psd" gives -1, so the match is case-sensitive. With three items, PSDs(3) is one past
// the end and throws.
TEST_F(CharaListTest, IndexOfFileNameAndBaseNames)
{
    TCharaList list;
    AddChara(list, u"/a/Alice.psd"_s);
    AddChara(list, u"/b/Bob.psd"_s);
    AddChara(list, u"/a/Alice.psd"_s);
    EXPECT_EQ(list.IndexOfFileName(u"/a/Alice.psd"_s), 2);
    EXPECT_EQ(list.IndexOfFileName(u"/b/Bob.psd"_s), 1);
    EXPECT_EQ(list.IndexOfFileName(u"/a/alice.psd"_s), -1);
    EXPECT_EQ(list.PSDs(1)->FileName(), u"/b/Bob.psd"_s);
    EXPECT_THROW(list.PSDs(3), EArgumentOutOfRangeException);

    // The base name drops the folder and only the last extension: "/x/Alice.winter.psd" gives
    // "Alice.winter", "/x/.psd" gives an empty base, and in "/x/y.z/w" the dot in the folder does
    // not count.
    const struct
    {
        QString FileName, Base;
    } bases[] = {{u"/x/Alice.winter.psd"_s, u"Alice.winter"_s}, {u"a"_s, u"a"_s}, {QString(), QString()},
                 {u"/x/.psd"_s, QString()}, {u"/x/y.z/w"_s, u"w"_s}};
    for (const auto& b : bases) {
        TCharaItem c;
        c.SetFileName(b.FileName);
        EXPECT_EQ(c.BaseName(), b.Base) << b.FileName.toStdString();
        // Even an empty base maps to a file in the sub folder, named ".Ini".
        EXPECT_EQ(c.CharaFilePath(u"Chara"_s), DataFile(u"Chara"_s, b.Base + u".Ini"_s));
    }
}

// The expected bytes show the list format: a UTF-8 byte order mark, CRLF line ends, sections named
// by index, and ThumbnailX/ThumbnailY written as 0 when they were never set.
TEST_F(CharaListTest, ListFileRoundTrip)
{
    TCharaList list;
    list.SetFilename(DataFile(u"PSD"_s, u"PSDList.Ini"_s));
    QDir().mkpath(GetAppSubFolder(u"PSD"_s));
    TCharaItem* c = AddChara(list, u"/a/Alice.psd"_s);
    c->SetName(u"Alice"_s);
    c->SetThumbnailScale(64);
    list.SaveToFile();
    EXPECT_EQ(ReadFile(list.Filename()),
              QByteArray("\xEF\xBB\xBF[0]\r\nFileName=/a/Alice.psd\r\nName=Alice\r\nThumbnailX=0\r\nThumbnailY=0\r\n"
                         "ThumbnailScale=64\r\n"));
    TCharaList back;
    back.SetFilename(list.Filename());
    back.LoadFromFile();
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.PSDs(0)->Name(), u"Alice"_s);
    EXPECT_EQ(back.PSDs(0)->ThumbnailScale(), 64);
}

// Only the group "eyes" holds "*" layers, so it becomes the one element, with parts "*open"
// (shown) and "*shut" (hidden). "face" and "body" give no element.
const QList<TLayerNode> Alice = {G(u"face"_s, {G(u"eyes"_s, {L(u"*open"_s), L(u"*shut"_s, false)})}), L(u"body"_s)};

TEST_F(CharaListTest, LoadingACharactersData)
{
    const QString psd = WritePicture(Alice, u"pics/Alice.psd"_s);
    TCharaItem chara;
    chara.SetFileName(psd);
    TPSDImageAviUtl2 picture;
    picture.LoadFromFile(psd);

    // Costumes and faces as stored.
    TCharaPSDList costumes;
    // The costume and face files are saved first, so the loads below read real files from the data
    // folder.
    costumes.SetFileName(DataFile(u"Chara"_s, u"Alice.Ini"_s));
    costumes.AddNew()->SetName(u"制服"_s);
    costumes.SaveToFile();
    TCharaFaceList faces;
    faces.SetFilename(DataFile(u"Face"_s, u"Alice.Ini"_s));
    faces.AddNew()->SetName(u"笑顔"_s);
    faces.SaveToFile();

    TCharaPSDList c;
    TCharaFaceList f;
    TPSDElementList e;
    // Loading twice into the same lists still gives one item each, so a load replaces the list's
    // contents rather than appending to them.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        chara.LoadCharaPSD(&c);
        chara.LoadCharaFace(&f);
        EXPECT_TRUE(chara.LoadCharaElements(&e, &picture)) << "the picture's elements are to be saved";
        ASSERT_EQ(c.Count(), 1);
        EXPECT_EQ(c.PSDs(0)->Name(), u"制服"_s);
        EXPECT_EQ(c.FileName(), costumes.FileName());
        ASSERT_EQ(f.Count(), 1);
        EXPECT_EQ(f.Faces(0)->Name(), u"笑顔"_s);
        EXPECT_EQ(f.Filename(), faces.Filename());
        // Derived from the picture; the window saves them (through its
        // owed saves), not the read.
        EXPECT_EQ(Elements(e), QStringList({u"eyes: *open, *shut"_s}));
        EXPECT_EQ(e.FileName(), DataFile(u"Element"_s, u"Alice.Ini"_s));
        EXPECT_FALSE(QFileInfo::exists(e.FileName()));
    }

    // An element file of its own wins over the picture, and nothing is to
    // be saved.
    e.Items(0)->SetCaption(u"目"_s);
    e.SaveToFile();
    EXPECT_FALSE(chara.LoadCharaElements(&e, &picture));
    EXPECT_EQ(e.Items(0)->Caption(), u"目"_s);

    // Deleting removes exactly the four files (a dress file too).
    WriteFile(u"Documents/Quillmar/Dress/Alice.Ini"_s, "x");
    WriteFile(u"Documents/Quillmar/Chara/Alicia.Ini"_s, "x");
    EXPECT_EQ(DataFiles(), QStringList({u"Chara/Alice.Ini"_s, u"Chara/Alicia.Ini"_s, u"Dress/Alice.Ini"_s,
                                        u"Element/Alice.Ini"_s, u"Face/Alice.Ini"_s}));
    chara.DeleteFileData();
    EXPECT_EQ(DataFiles(), QStringList({u"Chara/Alicia.Ini"_s}));
    // Deleting the data never touches the PSD picture itself.
    EXPECT_TRUE(QFileInfo::exists(psd));
    chara.DeleteFileData(); // nothing left to delete
    // With the files gone, both loads give empty lists rather than the previous contents.
    chara.LoadCharaPSD(&c);
    chara.LoadCharaFace(&f);
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(f.Count(), 0);
}

// A costume or element file that another program (a sync tool) turned into
// text is no list: opening the character keeps the text aside and tells the
// user, and the elements the picture gives again are to be saved in its
// place, the text staying beside it. Blank lines are an empty list, kept
// where they are.
TEST_F(CharaListTest, ACharactersFileOfTextIsKeptAsideAndTold)
{
    const QString psd = WritePicture(Alice, u"pics/Alice.psd"_s);
    TCharaItem chara;
    chara.SetFileName(psd);
    TPSDImageAviUtl2 picture;
    picture.LoadFromFile(psd);
    struct TCase
    {
        const char* Folder;
        QByteArray Bytes;
        bool Kept;
    };
    // Sync-tool text in either folder is set aside and reported. A byte order mark with blank
    // lines, or a lone CRLF, reads as an empty list with nothing set aside and nothing reported.
    for (const TCase& c : {TCase{"Element", test_support::SyncToolText, true},
                           TCase{"Chara", test_support::SyncToolText, true},
                           TCase{"Element", "\xEF\xBB\xBF\r\n\r\n", false},
                           TCase{"Chara", "\r\n", false}}) {
        SCOPED_TRACE(std::string(c.Folder) + (c.Kept ? " text" : " blank"));
        const QString file = DataFile(QString::fromLatin1(c.Folder), u"Alice.Ini"_s);
        // Copies left by the previous case are removed so that exactly one new copy can be
        // counted.
        for (const QString& kept : test_support::KeptAsideCopies(file))
            QFile::remove(kept);
        WriteFile(u"Documents/Quillmar/"_s + QString::fromLatin1(c.Folder) + u"/Alice.Ini"_s, c.Bytes);
        // Earlier problems are drained so that only this load's reports are checked.
        TakeFileProblems();
        TCharaPSDList costumes;
        TPSDElementList elements;
        chara.LoadCharaPSD(&costumes);
        // The elements are still to be saved: the picture gives them again in place of the text.
        EXPECT_TRUE(chara.LoadCharaElements(&elements, &picture));
        EXPECT_EQ(costumes.Count(), 0);
        EXPECT_EQ(Elements(elements), QStringList({u"eyes: *open, *shut"_s}));
        const QStringList kept = test_support::KeptAsideCopies(file);
        if (!c.Kept) {
            EXPECT_TRUE(kept.isEmpty());
            EXPECT_TRUE(TakeFileProblems().isEmpty());
            continue;
        }
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(ReadFile(kept[0]), c.Bytes);
        const QStringList told = TakeFileProblems();
        ASSERT_FALSE(told.isEmpty());
        EXPECT_TRUE(told[0].startsWith(NotItemListText(file))) << told[0].toStdString();
    }
}

// The loaded picture is Alice's while the character is Bob's, so no elements are taken and no
// element file is made.
TEST_F(CharaListTest, ElementsAreTakenOnlyFromThisCharactersPicture)
{
    const QString alice = WritePicture(Alice, u"pics/Alice.psd"_s);
    const QString bob = WritePicture({G(u"mouth"_s, {L(u"*a"_s), L(u"*i"_s)})}, u"pics/Bob.psd"_s);
    const QString plain = WritePicture({L(u"only"_s)}, u"pics/Plain.psd"_s);
    TPSDImageAviUtl2 picture;
    picture.LoadFromFile(alice);
    TCharaItem chara;
    chara.SetFileName(bob);
    TPSDElementList e;
    EXPECT_FALSE(chara.LoadCharaElements(&e, &picture));
    EXPECT_EQ(e.Count(), 0);
    EXPECT_FALSE(QFileInfo::exists(DataFile(u"Element"_s, u"Bob.Ini"_s)));

    // A failed load of this character's own file is no picture of it either.
    QFile::remove(bob);
    // "8BPS" alone is only a header, so the load throws. The picture then holds nothing of Bob and
    // still yields no elements.
    WriteFile(u"pics/Bob.psd"_s, "8BPS");
    EXPECT_THROW(picture.LoadFromFile(bob), EPsdFileError);
    EXPECT_FALSE(chara.LoadCharaElements(&e, &picture));
    EXPECT_FALSE(QFileInfo::exists(DataFile(u"Element"_s, u"Bob.Ini"_s)));

    // A picture without elements of this character: an element file without
    // elements is to be saved, as the window saves it.
    picture.LoadFromFile(plain);
    chara.SetFileName(plain);
    EXPECT_TRUE(chara.LoadCharaElements(&e, &picture));
    EXPECT_EQ(e.Count(), 0);
    e.SaveToFile();
    EXPECT_EQ(ReadFile(DataFile(u"Element"_s, u"Plain.Ini"_s)), QByteArray("\xEF\xBB\xBF"));
}

// Per-character files follow the base name only, so pictures in different folders with the same
// base name share their files.
TEST_F(CharaListTest, SameBaseNameSharesTheFiles)
{
    TCharaItem a, b;
    a.SetFileName(u"/one/Alice.psd"_s);
    b.SetFileName(u"/two/Alice.psd"_s);
    EXPECT_EQ(a.CharaFilePath(u"Face"_s), b.CharaFilePath(u"Face"_s));
}

// ---------------------------------------------------------------------------
// Faces

TEST_F(CharaListTest, Faces)
{
    // A new face has the default name "新しい表情", no pairs and an empty FaceStr.
    TCharaFaceItem face;
    EXPECT_EQ(face.Name(), u"新しい表情"_s);
    EXPECT_EQ(face.Faces()->Count(), 0);
    EXPECT_EQ(face.FaceStr(), QString());

    TCharaFaceList list;
    list.SetFilename(DataFile(u"Face"_s, u"Alice.Ini"_s));
    TCharaFaceItem* smile = list.AddNew();
    smile->SetName(u"笑顔"_s);
    for (const auto& [element, part] : {std::pair{u"目"_s, u"*open"_s}, {u"口"_s, QString()}, {u"眉=x"_s, u"a,b"_s}}) {
        TListViewFacePart* p = smile->Faces()->AddNew();
        p->FElement = element;
        p->FPart = part;
    }
    // This second face has no pairs and must load back with zero pairs.
    list.AddNew(); // no pairs
    list.SaveToFile();
    const QString text = QString::fromUtf8(ReadFile(list.Filename()));
    // The pair list is stored inside the single FaceStr value as escaped section text of its own.
    EXPECT_TRUE(text.startsWith(u"[0]\r\nFaceStr=[0]&n&aElement&e目&n&aPart&e*open&n&a"_s)) << text.toStdString();

    TCharaFaceList back;
    back.SetFilename(list.Filename());
    back.LoadFromFile();
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Faces(0)->Name(), u"笑顔"_s);
    ASSERT_EQ(back.Faces(0)->Faces()->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.Faces(0)->Faces()->Items(i)->FElement, smile->Faces()->Items(i)->FElement);
        EXPECT_EQ(back.Faces(0)->Faces()->Items(i)->FPart, smile->Faces()->Items(i)->FPart);
    }
    EXPECT_EQ(back.Faces(1)->Faces()->Count(), 0);
    EXPECT_THROW(back.Faces(2), EArgumentOutOfRangeException);

    // IndexOfElement ignores case ("Eyes" is found by "eyes"), unlike IndexOfFileName.
    EXPECT_EQ(smile->Faces()->IndexOfElement(u"口"_s), 1);
    smile->Faces()->Items(0)->FElement = u"Eyes"_s;
    EXPECT_EQ(smile->Faces()->IndexOfElement(u"eyes"_s), 0);
    EXPECT_EQ(smile->Faces()->IndexOfElement(u"nose"_s), -1);

    // A copy carries the pairs.
    TCharaFaceItem copy;
    // Assign copies the pairs into the copy's own list, not a shared pointer.
    copy.Assign(smile);
    EXPECT_EQ(copy.FaceStr(), smile->FaceStr());
    EXPECT_NE(copy.Faces(), smile->Faces());
}

TEST_F(CharaListTest, FaceAppliedToThePicture)
{
    TPSDImageAviUtl2 picture;
    LoadPicture(picture, {G(u"A"_s, {L(u"*x"_s), L(u"*y"_s, false), L(u"*z"_s, false)}),
                          G(u"B"_s, {L(u"*p"_s), L(u"*q"_s, false)})});
    TListViewFaceParts pairs;
    for (const auto& [element, part] : {std::pair{u"A"_s, u"*x"_s}, {u"B"_s, QString()}, {u"A"_s, u"*Y"_s}}) {
        TListViewFacePart* p = pairs.AddNew();
        p->FElement = element;
        p->FPart = part;
    }
    pairs.ElementToPSD(&picture);
    // The pair B with an empty part leaves B's shown layer "*p" as it was. For A, the later pair
    // "*Y" wins over "*x" and matches "*y" without regard to case, so "*x" is hidden. The result
    // is listed in the flat list's order, with B first.
    EXPECT_EQ(Shown(picture), QStringList({u"B/*p"_s, u"B"_s, u"A/*y"_s, u"A"_s}));
    // Called with no picture; the test expects it to return without failing.
    pairs.ElementToPSD(nullptr);
}

} // namespace
