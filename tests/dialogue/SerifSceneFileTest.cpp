// The scene file "Scene.ini": the nested form written and read, the old flat
// form read, and long scenes kept whole.
#include "dialogue/SerifSceneList.h"
#include "support/TempHome.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A golden file written with plain line feeds, as the UTF-8 bytes with
// byte-order mark and CR LF it stands for.
QByteArray Golden(const char* Text)
{
    // The text is copied into a new array, and one leading line feed is dropped so that a raw
    // string can start on the line after its opening quote, as kTwoScenes does.
    QByteArray s(Text);
    if (s.startsWith('\n'))
        s.remove(0, 1);
    // Each "\n" becomes "\r\n" and the byte-order mark goes in front, so "\n[Root]\n" becomes the
    // mark followed by "[Root]\r\n"; files written this way can be compared byte for byte with
    // what SaveToFile writes.
    return "\xEF\xBB\xBF" + s.replace("\n", "\r\n");
}

// The nested form of two scenes as a reader gets it back after a save: the
// first scene has one line with every field set, the second none.
const char* const kTwoScenes = R"(
[Root]
[0]
{Root}
Name=第一
MsgsStr=
{0}
FileNameWave=001_春野.wav
FileNameText=001_春野.txt
Chara=春野
Voice=おはよう&n&aございます&c皆さん
Index=1
Emotion=喜び
WaveLength=1.25
IsOutput=True
IsFind=True
Layer=3
FrameStart=101
SceneId=0
[1]
{Root}
Name=second
MsgsStr=
)";

// Each test works on the single file proj/Scene.ini under the temporary home that TempHomeTest
// provides.
class SerifSceneFile : public TempHomeTest
{
public:
    QString SceneFile() const { return HomePath(u"proj/Scene.ini"_s); }
    // A list over the scene file, read.
    std::unique_ptr<TSerifSceneList> Load() const
    {
        // A new list is built on every call, so nothing from an earlier load or save carries over;
        // the filename must be set before LoadFromFile, which reads from it.
        auto list = std::make_unique<TSerifSceneList>();
        list->SetFilename(SceneFile());
        list->LoadFromFile();
        return list;
    }
    // Takes text with plain line feeds and stores it in the same form that Golden builds.
    void Write(const char* Text) const { WriteFile(u"proj/Scene.ini"_s, Golden(Text)); }
};

} // namespace

TEST_F(SerifSceneFile, NestedFileReadAndSavedAgainKeepsItsBytes)
{
    // Written with a stale MsgsStr copy that the nested reader ignores.
    QByteArray input = Golden(kTwoScenes);
    // Only the second scene's MsgsStr follows "Name=second", so only that one is replaced; the
    // line it packs, with Chara "ghost", must not appear after loading.
    input.replace("Name=second\r\nMsgsStr=\r\n", "Name=second\r\nMsgsStr=[0]&n&aChara&eghost&n&a\r\n");
    WriteFile(u"proj/Scene.ini"_s, input);

    auto list = Load();
    // A list read from the nested form reports Version 1; the flat-form test below expects 0.
    EXPECT_EQ(list->Version(), 1);
    ASSERT_EQ(list->Count(), 2);
    const TSerifSceneItem* first = list->GetScenes(0);
    EXPECT_EQ(first->Version(), 1);
    EXPECT_EQ(first->FName, u"第一"_s);
    ASSERT_EQ(first->Msgs()->Count(), 1);
    const TSerifSceneMsgItem* line = first->Msgs()->GetMsgs(0);
    // In the file "&n&a" stands for CR LF and "&c" for a comma, so the Voice value comes back with
    // both restored.
    EXPECT_EQ(line->FVoice, u"おはよう\r\nございます,皆さん"_s);
    EXPECT_EQ(line->FWaveLength, 1.25);
    EXPECT_TRUE(line->FIsOutput);
    EXPECT_EQ(line->FFrameStart, 101);
    // Scene 1 has no "{n}" sections, so it has no lines even though its MsgsStr held one.
    EXPECT_EQ(list->GetScenes(1)->Msgs()->Count(), 0) << "the MsgsStr copy is ignored";

    // The second scene has no lines, so it is written with an empty MsgsStr and the stale copy
    // disappears, leaving the file equal to kTwoScenes.
    list->SaveToFile();
    EXPECT_EQ(ReadFile(SceneFile()), Golden(kTwoScenes));
}

TEST_F(SerifSceneFile, ScenesMadeInMemoryAlsoCarryTheirLinesInMsgsStr)
{
    TSerifSceneList list;
    list.SetFilename(SceneFile());
    TSerifSceneItem* a = list.AddNew();
    a->FName = u"A"_s;
    TSerifSceneMsgItem* line = a->Msgs()->AddNew();
    line->FFileNameWave = u"a.wav"_s;
    line->FChara = u"春野"_s;
    line->FVoice = u"x\r\ny"_s;
    line->FWaveLength = 2;
    list.AddNew()->FName = u"B"_s;
    // A scene made in memory has never been loaded and reports Version 0.
    EXPECT_EQ(a->Version(), 0);

    // A file with other content is already present, which shows that SaveToFile replaces the file
    // rather than appending to it.
    WriteFile(u"proj/Scene.ini"_s, "old");
    list.SaveToFile();
    // MsgsStr joins each field as "Key&eValue" followed by "&n&a". The Voice "x\r\ny" is first
    // escaped to "x&n&ay", and then each of its ampersands is doubled again inside MsgsStr, giving
    // "x&&n&&ay".
    EXPECT_EQ(ReadFile(SceneFile()), Golden(R"(
[Root]
[0]
{Root}
Name=A
MsgsStr=[0]&n&aFileNameWave&ea.wav&n&aFileNameText&e&n&aChara&e春野&n&aVoice&ex&&n&&ay&n&aIndex&e0&n&aEmotion&e&n&aWaveLength&e2&n&aIsOutput&eFalse&n&aIsFind&eFalse&n&aLayer&e0&n&aFrameStart&e0&n&aSceneId&e0&n&a
{0}
FileNameWave=a.wav
FileNameText=
Chara=春野
Voice=x&n&ay
Index=0
Emotion=
WaveLength=2
IsOutput=False
IsFind=False
Layer=0
FrameStart=0
SceneId=0
[1]
{Root}
Name=B
MsgsStr=
)"));

    // Read back: the lines come from their sections, once.
    auto back = Load();
    // One line and not two: the loaded list takes the line from its "{0}" section and ignores the
    // packed copy in MsgsStr.
    ASSERT_EQ(back->Count(), 2);
    ASSERT_EQ(back->GetScenes(0)->Msgs()->Count(), 1);
    EXPECT_EQ(back->GetScenes(0)->Msgs()->GetMsgs(0)->FVoice, u"x\r\ny"_s);
    EXPECT_EQ(back->GetScenes(1)->Msgs()->Count(), 0);
}

TEST_F(SerifSceneFile, NestedReaderFollowsTheNumbersUpToTheFirstGap)
{
    struct Case
    {
        const char* name;
        const char* text;
        QStringList scenes;      // names
        QList<int> lineCounts;   // per scene
    };
    const Case cases[] = {
        {"ROOT in capitals is the nested form", "\n[ROOT]\n[0]\n{root}\nName=a\n{0}\nChara=x\n", {u"a"_s}, {1}},
        {"scenes 0, 1 and 3 give two", "\n[Root]\n[0]\n{Root}\nName=a\n[1]\n{Root}\nName=b\n[3]\n{Root}\nName=d\n",
         {u"a"_s, u"b"_s}, {0, 0}},
        {"lines 0 and 2 give one", "\n[Root]\n[0]\n{Root}\nName=a\n{0}\nChara=x\n{2}\nChara=z\n", {u"a"_s}, {1}},
        {"a scene without {Root} has defaults", "\n[Root]\n[0]\n{0}\nChara=x\n", {QString()}, {1}},
        {"no scene 0, no scenes", "\n[Root]\n[1]\n{Root}\nName=b\n", {}, {}},
    };
    // Write replaces the file and Load builds a new list for each case, so no case sees scenes
    // from another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.text);
        auto list = Load();
        // Version is 1 even in the last case, which yields no scenes at all.
        EXPECT_EQ(list->Version(), 1);
        QStringList names;
        QList<int> counts;
        for (const TSerifSceneItem* scene : *list) {
            names << scene->FName;
            counts << scene->Msgs()->Count();
        }
        EXPECT_EQ(names, c.scenes);
        EXPECT_EQ(counts, c.lineCounts);
    }
}

TEST_F(SerifSceneFile, OldFlatFileIsReadThenSavedNestedAndReadBackOnce)
{
    // Two scenes of the flat form: "[n]" blocks whose MsgsStr holds the lines.
    Write("\n[0]\nName=one\nMsgsStr=[0]&n&aChara&eA&n&aVoice&ehi&n&a[1]&n&aChara&eB&n&a\n"
          "[1]\nName=two\nMsgsStr=[0]&n&aChara&eC&n&a\n");
    auto list = Load();
    // The list and each of its scenes report Version 0 when the file has no root section.
    EXPECT_EQ(list->Version(), 0);
    ASSERT_EQ(list->Count(), 2);
    for (const TSerifSceneItem* scene : *list)
        EXPECT_EQ(scene->Version(), 0);
    ASSERT_EQ(list->GetScenes(0)->Msgs()->Count(), 2);
    EXPECT_EQ(list->GetScenes(0)->Msgs()->GetMsgs(0)->FVoice, u"hi"_s);
    EXPECT_EQ(list->GetScenes(1)->Msgs()->GetMsgs(0)->FChara, u"C"_s);

    list->SaveToFile();
    const QByteArray saved = ReadFile(SceneFile());
    EXPECT_TRUE(saved.startsWith(Golden("\n[Root]\n[0]\n{Root}\nName=one\nMsgsStr=[0]&n&aFileNameWave&e&n&a"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains("{1}\r\nFileNameWave=\r\nFileNameText=\r\nChara=B\r\n"));

    // Reading the saved file back gives Version 1 and the lines A, B and C in order, each once.
    auto back = Load();
    EXPECT_EQ(back->Version(), 1);
    ASSERT_EQ(back->Count(), 2);
    QStringList charas;
    for (const TSerifSceneItem* scene : *back)
        for (const TSerifSceneMsgItem* line : *scene->Msgs())
            charas << line->FChara;
    EXPECT_EQ(charas, (QStringList{u"A"_s, u"B"_s, u"C"_s}));
}

TEST_F(SerifSceneFile, MissingFileGivesNoScenesAndLoadReplacesScenes)
{
    TSerifSceneList list;
    list.SetFilename(SceneFile());
    // With no file on disk, LoadFromFile still empties the list, so the "stale" scene is removed.
    list.AddNew()->FName = u"stale"_s;
    list.LoadFromFile();
    EXPECT_EQ(list.Count(), 0);

    Write("\n[Root]\n[0]\n{Root}\nName=a\n");
    // The extra scene added before this load is dropped, which shows that a load replaces the
    // list's scenes instead of adding to them.
    list.AddNew();
    list.LoadFromFile();
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetScenes(0)->FName, u"a"_s);
    // GetScenes checks its index and throws past the end instead of returning null.
    EXPECT_THROW(list.GetScenes(1), EArgumentOutOfRangeException);
}

TEST_F(SerifSceneFile, TenThousandLinesAndScenesComeBackWhole)
{
    WriteFile(u"proj/Scene.ini"_s, "old");
    TSerifSceneList list;
    list.SetFilename(SceneFile());
    TSerifSceneItem* scene = list.AddNew();
    // Scene 0 gets lines indexed 0 to 9999, and scenes "1" to "9999" follow, for 10000 scenes in
    // all.
    for (int i = 0; i < 10000; ++i)
        scene->Msgs()->AddNew()->FIndex = i;
    for (int i = 1; i < 10000; ++i)
        list.AddNew()->FName = QString::number(i);
    list.SaveToFile();

    auto back = Load();
    ASSERT_EQ(back->Count(), 10000);
    EXPECT_EQ(back->GetScenes(9999)->FName, u"9999"_s);
    const TSerifSceneMsgList* lines = back->GetScenes(0)->Msgs();
    ASSERT_EQ(lines->Count(), 10000);
    // Checking the last two indexes shows that no line was lost or shifted at the end of a long
    // scene.
    EXPECT_EQ(lines->GetMsgs(9998)->FIndex, 9998);
    EXPECT_EQ(lines->GetMsgs(9999)->FIndex, 9999);
}
