// The alias objects over the real costume and face models: the costume as
// video, the face script, and the costume alias builder on its file and
// direct roads.
#include "CharaPictureFixture.h"
#include "character/CharaPSDItem.h"
#include "character/ListViewFaceParts.h"
#include "character/Startup.h"
#include "host/AliasBuilders.h"
#include "host/AliasFilters.h"
#include "support/AliasManagerFixture.h"
#include "support/SimHost.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The PSD picture as the builder reads it: its size and element count.
class TFakePSDImage : public IAliasPSDImage, public IAliasPSDElements
{
public:
    // These defaults appear as 1000_2000 in the ファイル entry the builder writes.
    qint32 W = 1000;
    qint32 H = 2000;
    qsizetype Count = 0;
    qint32 Width() const override { return W; }
    qint32 Height() const override { return H; }
    // One object serves as picture and element list; Elements is const but hands back a non-const
    // pointer, hence the cast.
    IAliasPSDElements* Elements() const override { return const_cast<TFakePSDImage*>(this); }
    qsizetype ElementCount() const override { return Count; }
};

// Collects the section headers of CRLF text, the lines beginning with '[', to count the sections
// written.
QStringList Headers(const QString& Text)
{
    QStringList headers;
    for (const QString& l : Text.split(u"\r\n"_s))
        if (l.startsWith(u'['))
            headers << l;
    return headers;
}

// mid(12) drops the 12 characters of "effect.name=".
QStringList EffectNames(const QString& Text)
{
    QStringList names;
    for (const QString& l : Text.split(u"\r\n"_s))
        if (l.startsWith(u"effect.name="_s))
            names << l.mid(12);
    return names;
}

class CostumeAliasTest : public AliasManagerTest
{
protected:
    // The character module starts after the base set-up and stops before the base teardown.
    void SetUp() override
    {
        AliasManagerTest::SetUp();
        CharacterStartup();
    }
    void TearDown() override
    {
        CharacterShutdown();
        AliasManagerTest::TearDown();
    }
};

} // namespace

// Each costume setting shows in the golden text: FX 10 and FY -5 give X=10.00 and Y=-5.00, eye 0
// set to 9 gives 無し=9, eyes 1 and 5 fill the states between, the anime's 3,1,4 with style 1 and
// interval 2 gives ループ and 2.00, and two elements give two 表情 sections.
TEST_F(CostumeAliasTest, CostumeAsVideoGoldenFile)
{
    TCharaPSDItem psd;
    TPSDConfigBase& b = *psd.Base();
    b.FPSDFile = u"C:/chara/chara.psd"_s;
    b.FX = 10;
    b.FY = -5;
    b.FInversion = 1;
    b.FEyeStyle = 1;
    b.FFaceStyle = 1;
    psd.EyeSyncBlink()->FEye0 = 9;
    psd.EyeSyncBlink()->SetEyes(1, 1);
    psd.EyeSyncBlink()->SetEyes(5, 5);
    psd.Dress()->FLayerStr = u"体=1"_s;
    TCharaPSDAnimeItem* anime = psd.Animes()->AddNew();
    anime->Patterns() << 3 << 1 << 4;
    anime->SetStyleInt(1);
    anime->SetInterval(2);
    // The pattern-less anime writes no section, so only one PSDAnime appears.
    psd.Animes()->AddNew(); // no patterns: no section
    TFakePSDImage picture;
    picture.Count = 2;

    TAliasManagerObjectPsd* o = AliasManager->AddPSD();
    o->SetPSDConfig(&psd);
    o->SetElements(&picture);
    AliasManager->SaveToAlias();
    const QByteArray golden = Crlf(R"(
[0]
layer=2
frame=30,110
[0.0]
effect.name=動画ファイル
再生位置=0.000,33333.300,再生範囲,0
再生速度=100.00
ファイル=C:/chara/chara.psd
トラック=0
ループ再生=0
音声付き=0
YUV=
[0.1]
effect.name=映像再生
X=10.00
Y=-5.00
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
合成モード=通常
音量=100.00
[0.2]
effect.name=Quillmar 目パチ
間隔（秒）=4.00
速度（秒）=0.25
無し=9
閉じ=1
ほぼ閉じ=1
半開き=5
ほぼ開き=5
開き=5
[0.3]
effect.name=Quillmar PSDAnime
種類=ループ
間隔（秒）=2.00
速度（秒）=0.50
データ=3,1,4
PSDファイル=C:/chara/chara.psd
[0.4]
effect.name=Quillmar 表情
表情=0,0,瞬間移動,0
[0.5]
effect.name=Quillmar 表情
表情=0,0,瞬間移動,0
[0.6]
effect.name=Quillmar PSD View
PSDファイル=
反転=左右反転
服装データ=体=1
)").toUtf8();
    EXPECT_EQ(SavedBytes(), golden);

    // Writing again neither re-appends the filters nor numbers on.
    AliasManager->SaveToAlias();
    EXPECT_EQ(SavedBytes(), golden);
    // 目パチ, PSDAnime, two 表情 and PSD View: five filters after two saves.
    EXPECT_EQ(o->Filters().size(), 5);

    // The filters follow the costume as it is when written.
    b.FEyeStyle = 0;
    b.FLipStyle = 1;
    EXPECT_EQ(EffectNames(AliasManager->SaveToText()).mid(2),
              (QStringList{u"Quillmar 口パク（トーク）"_s, u"Quillmar PSDAnime"_s, u"Quillmar 表情"_s,
                           u"Quillmar 表情"_s, u"Quillmar PSD View"_s}));
}

TEST_F(CostumeAliasTest, FilterAddedByTheCallerStaysBeforeTheCostumeFilters)
{
    TCharaPSDItem psd;
    TAliasManagerObjectPsd* o = AliasManager->AddPSD();
    o->SetPSDConfig(&psd);
    // The lip filter the caller adds must come before the PSD View filter the object adds itself.
    o->AddLipSyncSong()->SetLipSyncSong(psd.LipSyncSong());
    AliasManager->SaveToText();
    // The second save is the one checked, so an earlier save must not add its filters twice.
    const QString text = AliasManager->SaveToText();
    EXPECT_EQ(EffectNames(text),
              (QStringList{u"動画ファイル"_s, u"映像再生"_s, u"Quillmar 口パク（ソング）"_s, u"Quillmar PSD View"_s}));
}

TEST_F(CostumeAliasTest, FaceGoldenFileFromTheFacePartsList)
{
    // A face of the face list, copied into the object as its caller does.
    TListViewFaceParts face;
    TListViewFacePart* eye = face.AddNew();
    eye->FElement = u"目"_s;
    eye->FPart = u"閉じ"_s;
    // A part with a quoted element name and no part: the golden text shows the quotes escaped with
    // a backslash and an empty Part.
    face.AddNew()->FElement = u"口\"a\""_s;

    TAliasManagerScriptFace* f = AliasManager->AddFace();
    auto* parts = dynamic_cast<TListViewFaceParts*>(f->Faces());
    ASSERT_NE(parts, nullptr) << "the character module's list";
    EXPECT_EQ(parts->Count(), 0) << "created empty";
    parts->Assign(&face);
    AliasManager->SaveToAlias();
    const QByteArray golden = Crlf(R"(
[0]
layer=2
frame=30,110
[0.0]
effect.name=表情設定@Quillmar_Script
表情=[0]\nElement=目\nPart=閉じ\n[1]\nElement=口\"a\"\nPart=\n
)").toUtf8();
    EXPECT_EQ(SavedBytes(), golden);

    // FaceStr reads the list text and writing it reloads the pairs.
    TAliasManagerScriptFace* g = AliasManager->AddFace();
    g->SetFaceStr(f->FaceStr());
    EXPECT_EQ(dynamic_cast<TListViewFaceParts*>(g->Faces())->Count(), 2);
    EXPECT_EQ(g->FaceStr(), f->FaceStr());
}

TEST_F(CostumeAliasTest, CostumeBuilderFileRoadGoldenFile)
{
    TCharaPSDItem psd;
    TPSDConfigBase& b = *psd.Base();
    b.FPSDFile = u"C:/chara/chara.psd"_s;
    b.FEyeStyle = 1;
    b.FLipStyle = 1;
    b.FSongStyle = 1;
    b.FFaceStyle = 1;
    TCharaPSDAnimeItem* anime = psd.Animes()->AddNew();
    anime->Patterns() << 2;
    anime->SetStyleInt(5);
    TFakePSDImage picture;
    picture.Count = 4;
    // The object added here is gone after the build, leaving one object.
    AliasManager->AddAudio(); // replaced

    // The file road writes Temp.object under the app folder and returns its path; PSD View gets
    // the path passed in while PSDAnime keeps the configured file.
    const QString file = MakePSDAlias(u"/data/chara.psd"_s, &picture, &psd, false);
    EXPECT_EQ(file, GetAppFolderRoot() + u"Temp/Temp.object"_s);
    EXPECT_EQ(ReadFile(file), Crlf(R"(
[0]
layer=2
frame=30,110
[0.0]
effect.name=動画ファイル
再生位置=0.000,33333.300,再生範囲,0
再生速度=100.00
ファイル=chara:1000_2000_9999_0_0.quillmarbase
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
閉じ=0
ほぼ閉じ=0
半開き=0
ほぼ開き=0
開き=0
[0.3]
effect.name=Quillmar 口パク（トーク）
参照レイヤー=0
速度（秒）=0.50
無し=0
閉じ=0
ほぼ閉じ=0
半開き=0
ほぼ開き=0
開き=0
[0.4]
effect.name=Quillmar 口パク（ソング）
参照レイヤー=0
速度（秒）=0.50
通常=0
あ=0
い=0
う=0
え=0
お=0
ん=0
[0.5]
effect.name=Quillmar PSDAnime
種類=
間隔（秒）=4.00
速度（秒）=0.50
データ=2
PSDファイル=C:/chara/chara.psd
[0.6]
effect.name=Quillmar 表情
表情=0,0,瞬間移動,0
[0.7]
effect.name=Quillmar 表情
表情=0,0,瞬間移動,0
[0.8]
effect.name=Quillmar 表情
表情=0,0,瞬間移動,0
[0.9]
effect.name=Quillmar 表情
表情=0,0,瞬間移動,0
[0.10]
effect.name=Quillmar PSD View
PSDファイル=/data/chara.psd
反転=標準
服装データ=
)").toUtf8());
    // Anime style 5 gives an empty 種類 and the 4.00 interval, and four elements give four 表情
    // sections.
    EXPECT_EQ(AliasManager->Count(), 1);
}

// With every style off and a pattern-less anime, only the three effects remain; the ファイル name
// comes from "a.psd" without its extension.
TEST_F(CostumeAliasTest, CostumeWithoutStylesGetsThePsdViewAlone)
{
    TCharaPSDItem psd;
    psd.Animes()->AddNew(); // no patterns
    TFakePSDImage picture;
    picture.Count = 3;
    MakePSDAlias(u"a.psd"_s, &picture, &psd, false);
    const QString text = QString::fromUtf8(SavedBytes());
    EXPECT_EQ(Headers(text), (QStringList{u"[0]"_s, u"[0.0]"_s, u"[0.1]"_s, u"[0.2]"_s}));
    EXPECT_EQ(EffectNames(text).last(), u"Quillmar PSD View"_s);
    EXPECT_TRUE(text.contains(u"ファイル=a:1000_2000_9999_0_0.quillmarbase\r\n"_s));
}

TEST_F(CostumeAliasTest, CostumeBuilderDirectRoadSendsToTheHostAndWritesNoFile)
{
    TEditSimHost host;
    TCharaPSDItem psd;
    psd.Base()->FFaceStyle = 1;
    TFakePSDImage picture;
    picture.Count = 1;

    // The direct road returns an empty path and hands the text to the host as one object on layer
    // -1, frames 0 to 150.
    EXPECT_EQ(MakePSDAlias(u"/data/chara.psd"_s, &picture, &psd, true), QString());
    EXPECT_FALSE(QFileInfo::exists(AliasManager->FileName())) << "no file written";
    ASSERT_EQ(host.ObjectCount(), 1);
    const TSimHost::TObject* o = host.Object(host.HandleOf(1));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Layer, -1);
    EXPECT_EQ(o->Start, 0);
    EXPECT_EQ(o->End, 150);
    EXPECT_EQ(o->Alias, AliasManager->Strings().SaveToText());
    EXPECT_EQ(EffectNames(o->Alias),
              (QStringList{u"動画ファイル"_s, u"映像再生"_s, u"Quillmar 表情"_s, u"Quillmar PSD View"_s}));
    EXPECT_TRUE(o->Alias.startsWith(u"[0]\r\nlayer=2\r\nframe=30,110\r\n"_s));
    EXPECT_TRUE(o->Alias.contains(u"PSDファイル=/data/chara.psd\r\n"_s));

    // Without a host nothing is sent, and still no file is written.
    EditHandle = nullptr;
    EXPECT_EQ(MakePSDAlias(u"/data/chara.psd"_s, &picture, &psd, true), QString());
    EXPECT_EQ(host.ObjectCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(AliasManager->FileName()));
}

TEST_F(CostumeAliasTest, CostumeBuilderKeepsTheObjectName)
{
    TCharaPSDItem psd;
    TFakePSDImage picture;
    AliasManager->SetObjectName(u"A"_s);
    MakePSDAlias(u"a.psd"_s, &picture, &psd, false);
    // The object name set beforehand replaces 0 in the section headers.
    EXPECT_TRUE(SavedBytes().startsWith("[A]\r\n[A.0]\r\n"));
}

TEST_F(CostumeAliasTest, CostumeBuilderTakesTheRealPicture)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"chara.psd"_s);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Two elements, eyes and mouth, inside one group; the picture's own size then appears in
        // the ファイル entry.
        f.write(PictureBytes({G(u"face"_s, {G(u"eyes"_s, {L(u"*open"_s), L(u"*shut"_s)}), G(u"mouth"_s, {L(u"*a"_s)})})}));
    }
    TPSDImageAviUtl2 picture;
    picture.LoadFromFile(file);
    ASSERT_EQ(picture.Elements()->Count(), 2);
    TCharaPSDItem psd;
    // Face style 1 adds one 表情 filter per element, two here.
    psd.Base()->FFaceStyle = 1;
    MakePSDAlias(file, &picture, &psd, false);
    const QString text = QString::fromUtf8(SavedBytes());
    EXPECT_TRUE(text.contains(u"ファイル=chara:32_16_9999_0_0.quillmarbase\r\n"_s)) << text.toStdString();
    EXPECT_EQ(EffectNames(text),
              (QStringList{u"動画ファイル"_s, u"映像再生"_s, u"Quillmar 表情"_s, u"Quillmar 表情"_s, u"Quillmar PSD View"_s}));
}
