#include "explorer/AliasFolderText.h"
#include "explorer/FormExplorer.h"
#include "explorer/ExplorerSettingsClasses.h"
#include "persistence/TextFile.h"
#include "support/SettingsClassCheck.h"
#include "support/ToolWindowCheck.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

class ExplorerWindowTest : public TempHomeTest
{
};

TEST_F(ExplorerWindowTest, ExplorerWindowKeepsExplorerWindowIni)
{
    CheckToolWindowLifecycle<TFormExplorer>(*this, ExplorerOpen,
                                            {"Quillmar Explorer", QSize(399, 441), true, "Explorer", "ExplorerWindow.ini",
                                             "PictureZoomIndex=2\r\n"});
}

TEST(ExplorerSettingsClasses, EveryRegisteredClassPublishesItsOwnProperties)
{
    RegisterExplorerSettingsClasses();
    ExpectRegisteredSettingsClassesPublishTheirProperties();
}

TEST_F(ExplorerWindowTest, CopiedObjectTextGoesToANewFileInTheAliasFolder)
{
    SetAppFolderRoot("Quillmar");
    const QDir alias(HomePath("Documents/Quillmar/Alias"));
    struct Case { const char* why; QString text; QByteArray bytes; };
    const Case cases[] = {
        {"a lone LF", "a\nb", "a\r\nb\r\n"},
        {"mixed line ends", "x\r\ny\rz", "x\r\ny\r\nz\r\n"},
        {"a final line break adds no empty line", "[0]\r\nlayer=1\r\n", "[0]\r\nlayer=1\r\n"},
        {"UTF-8 without byte-order mark", "effect.name=テキスト", "effect.name=\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88\r\n"},
        {"empty text", "", ""},
    };
    const QRegularExpression name("^\\d{17}\\.object$");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QString before = QDateTime::currentDateTime().toString("yyyyMMddhhmmsszzz");
        SaveObjectTextToAliasFolder(c.text);
        const QString after = QDateTime::currentDateTime().toString("yyyyMMddhhmmsszzz");
        const QStringList files = alias.entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(name.match(files[0]).hasMatch()) << files[0].toStdString();
        EXPECT_GE(files[0].left(17), before);
        EXPECT_LE(files[0].left(17), after);
        EXPECT_EQ(ReadFile(alias.filePath(files[0])), c.bytes);
        QFile::remove(alias.filePath(files[0]));
    }
}

TEST_F(ExplorerWindowTest, QuickCopiesNeverOverwriteEachOther)
{
    SetAppFolderRoot("Quillmar");
    const QDir alias(HomePath("Documents/Quillmar/Alias"));
    for (int i = 0; i < 20; ++i)
        SaveObjectTextToAliasFolder(QString::number(i));
    const QStringList files = alias.entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 20);
    QStringList texts;
    for (const QString& f : files)
        texts << QString::fromUtf8(ReadFile(alias.filePath(f))).trimmed();
    texts.sort();
    QStringList expected;
    for (int i = 0; i < 20; ++i)
        expected << QString::number(i);
    expected.sort();
    EXPECT_EQ(texts, expected);
}

TEST_F(ExplorerWindowTest, CopiedObjectTextThatCannotBeWrittenRaises)
{
    SetAppFolderRoot("Quillmar");
    // A file where the folder should be.
    WriteFile("Documents/Quillmar/Alias", "not a folder");
    EXPECT_THROW(SaveObjectTextToAliasFolder("a"), EFCreateError);
}

TEST_F(ExplorerWindowTest, CopiedObjectTextWithoutDataFolderIsRefusedAndWritesNothing)
{
    ClearAppFolderRoot();
    const QString old = QDir::currentPath();
    QDir().mkpath(HomePath("cwd"));
    QDir::setCurrent(HomePath("cwd"));
    try {
        SaveObjectTextToAliasFolder("a");
        ADD_FAILURE() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_STREQ(e.what(), "Cannot create file \"\". No file name was given.");
    }
    const QStringList written = QDir(HomePath("cwd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QDir::setCurrent(old);
    EXPECT_EQ(written, QStringList());
}
