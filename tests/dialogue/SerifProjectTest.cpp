// The dialogue project list: its place in the data folder and what a copy of
// a project takes along.
#include "dialogue/SerifProjectList.h"
#include "persistence/AppFolder.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Each test runs under a temporary home with the app folder root set to "Quillmar", so the project
// list resolves to Documents/Quillmar/Serif below that home, as the first checks show.
class SerifProjects : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        SetAppFolderRoot(u"Quillmar"_s);
    }
    void TearDown() override
    {
        // Teardown undoes the root before the base fixture's teardown, in the reverse order of
        // SetUp.
        ClearAppFolderRoot();
        TempHomeTest::TearDown();
    }
};

TEST_F(SerifProjects, CopyTakesCastWatchersAndSettingsButNoScenesNorVoices)
{
    TSerifProjectList list;
    EXPECT_EQ(list.ProjectFolder(), HomePath(u"Documents/Quillmar/Serif/"_s));
    EXPECT_EQ(list.Filename(), HomePath(u"Documents/Quillmar/Serif/SerifProject.Ini"_s));

    TSerifProjectItem* from = list.ProjectAdd();
    from->SetProjectName(u"元"_s);
    const QString source = list.GetAbsoluteFolderByIndex(0);
    ASSERT_TRUE(QFileInfo(source).isDir());
    const QString rel = u"Documents/Quillmar/Serif/"_s + from->FolderName() + u'/';
    // Each of the six files holds "from " and its own name, so a copied file shows by its content
    // which source it came from.
    for (const char* name : {"Charas.ini", "Watchers.ini", "Config.ini", "Scene.ini", "001.wav", "001.txt"})
        WriteFile(rel + QString::fromLatin1(name), QByteArray("from ") + name);

    TSerifProjectItem* to = list.ProjectAdd();
    const QString target = list.GetAbsoluteFolderByIndex(1);
    // The target folder is made again when it went missing; an older file
    // there is replaced.
    ASSERT_TRUE(QDir(target).removeRecursively());
    // The first argument is the target index and the second the source: project 1 receives copies
    // of project 0's files.
    EXPECT_TRUE(list.ProjectCopy(1, 0));
    ASSERT_TRUE(QFileInfo(target).isDir());
    // Only three of the six files arrive: Scene.ini and the .wav and .txt files stay behind, and
    // the names come sorted.
    EXPECT_EQ(QDir(target).entryList(QDir::Files, QDir::Name),
              (QStringList{u"Charas.ini"_s, u"Config.ini"_s, u"Watchers.ini"_s}));
    EXPECT_EQ(ReadFile(target + u"/Charas.ini"_s), "from Charas.ini");
    EXPECT_EQ(ReadFile(target + u"/Config.ini"_s), "from Config.ini");

    // The target's Config.ini is given different content, so the second copy must replace it.
    WriteFile(u"Documents/Quillmar/Serif/"_s + to->FolderName() + u"/Config.ini"_s, "older");
    QFile::remove(source + u"/Watchers.ini"_s);
    EXPECT_TRUE(list.ProjectCopy(1, 0)) << "a missing source file is skipped";
    EXPECT_EQ(ReadFile(target + u"/Config.ini"_s), "from Config.ini");

    // With two projects listed, index 2 is out of range and throws instead of returning false.
    EXPECT_THROW(list.ProjectCopy(2, 0), EArgumentOutOfRangeException);
}

TEST_F(SerifProjects, CopyProjectFileNeedsAllThreeArgumentsAndAnExistingSource)
{
    const QString src = HomePath(u"src"_s);
    // This folder is two levels deep and does not exist yet, so the final case must create it.
    const QString dst = HomePath(u"dst/deep"_s);
    WriteFile(u"src/Charas.ini"_s, "cast");
    struct Case
    {
        const char* name;
        QString target, source, file;
        bool copied;
    };
    // Only the last case can copy, so none of the earlier cases may leave a file in the target
    // folder.
    const Case cases[] = {
        {"no target", QString(), src, u"Charas.ini"_s, false},
        {"no source", dst, QString(), u"Charas.ini"_s, false},
        {"no name", dst, src, QString(), false},
        {"source folder missing", dst, HomePath(u"none"_s), u"Charas.ini"_s, false},
        {"source file missing", dst, src, u"Config.ini"_s, false},
        {"copied, target made", dst, src, u"Charas.ini"_s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CopyProjectFile(c.target, c.source, c.file), c.copied);
    }
    EXPECT_EQ(ReadFile(dst + u"/Charas.ini"_s), "cast");
    EXPECT_EQ(QDir(dst).entryList(QDir::Files), QStringList{u"Charas.ini"_s}) << "no temporary file left";
}
