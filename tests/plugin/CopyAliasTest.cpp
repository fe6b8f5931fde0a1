// The コピー button: the focused object's alias text, unescaped, as a new
// ".object" file in the data folder's "Alias" folder (UTF-8 without
// byte-order mark, CR LF after every line, named from the local time); no
// file without a focused object or without a host; a write failure stays
// inside the editor window.
#include "PluginFixture.h"

#include "plugin/CopyAlias.h"
#include "plugin/ToolForms.h"
#include "support/DebugCapture.h"
#include "support/FileSizeLimit.h"
#include "support/TestDialogRunner.h"

#include <QDir>
#include <QPushButton>
#include <QRegularExpression>

namespace {

class CopyAliasTest : public PluginTest
{
protected:
    QString AliasFolder() const { return HomePath("Documents/Quillmar/Alias"); }
    QStringList AliasFiles() const { return QDir(AliasFolder()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(CopyAliasTest, WritesTheFocusedObjectsTextUnescaped)
{
    Register();
    Host->AddObject(1, 0, 10, "[Object]\r\nlayer=1\r\n");
    // In the host's text a value's line break is backslash + n, its quote
    // backslash + quote and its backslash two backslashes.
    Host->Focus = Host->AddObject(2, 0, 99,
                                  "[Object]\r\nlayer=2\r\n[Object.0]\r\neffect.name=テキスト\r\n"
                                  "text=say \\\"hi\\\"\\nC:\\\\new\r\nlast");
    EditorWindow()->Button(1006)->click();

    EXPECT_EQ(Host->Log, QStringList({"call_edit_section", "get_focus_object()", "call_edit_section",
                                      "get_object_alias(#2)"}));
    const QStringList files = AliasFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression("^[0-9]{17}\\.object$").match(files[0]).hasMatch()) << files[0].toStdString();
    EXPECT_EQ(ReadFile(AliasFolder() + "/" + files[0]),
              QByteArray("[Object]\r\nlayer=2\r\n[Object.0]\r\neffect.name=\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88\r\n"
                         "text=say \"hi\"\r\nC:\\new\r\nlast\r\n"));
}

TEST_F(CopyAliasTest, AnObjectWithoutTextGivesAnEmptyFile)
{
    Register();
    Host->Focus = Host->AddObject(1, 0, 10, "");
    ASSERT_TRUE(Command(1006));
    const QStringList files = AliasFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QFileInfo(AliasFolder() + "/" + files[0]).exists());
    EXPECT_EQ(ReadFile(AliasFolder() + "/" + files[0]), QByteArray());
}

TEST_F(CopyAliasTest, NothingWithoutAFocusedObjectOrWithoutAHost)
{
    // Not registered: there is no edit handle, so the host is not asked.
    ASSERT_EQ(InitializePlugin(0), 0xFFFFFFFFu);
    Host->Focus = Host->AddObject(1, 0, 10, "[Object]\r\n");
    CopyFocusedObjectAlias();
    EXPECT_TRUE(Host->Log.isEmpty());
    EXPECT_TRUE(AliasFiles().isEmpty());

    RegisterPlugin(Host->Table());
    Host->Log.clear();
    Host->Focus = nullptr;
    ASSERT_TRUE(Command(1006));
    EXPECT_EQ(Host->Log, QStringList({"call_edit_section", "get_focus_object()"}));
    EXPECT_TRUE(AliasFiles().isEmpty());
}

TEST_F(CopyAliasTest, AFileThatCannotBeWrittenIsReportedInsideTheWindow)
{
    Register();
    // A file where the folder should be.
    WriteFile("Documents/Quillmar/Alias", "not a folder");
    Host->Focus = Host->AddObject(1, 0, 10, "[Object]\r\n");
    TDebugOutputCapture debug;
    TTestDialogRunner runner;
    const QStringList& shown = runner.Messages;
    EXPECT_TRUE(Command(1006));
    ASSERT_GE(debug.Lines.size(), 1);
    EXPECT_TRUE(debug.Lines[0].startsWith("EditorWindowProc exception: command 1006: Cannot create file"))
        << debug.Lines[0].toStdString();
    // The user who pressed コピー is told which file and why.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("保存できませんでした。\n" + AliasFolder() + "/"))
        << shown[0].toStdString();
}

// The same on a full disk: the copy is not written, and the window says so.
TEST_F(CopyAliasTest, ACopyOnAFullDiskIsShownToTheUser)
{
    Register();
    Host->Focus = Host->AddObject(1, 0, 10, "[Object]\r\ntext=" + QString(200, u'x') + "\r\n");
    TTestDialogRunner runner;
    const QStringList& shown = runner.Messages;
    {
        const TFileSizeLimit full;
        ASSERT_TRUE(full.Active());
        EditorWindow()->Button(1006)->click();
    }
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("保存できませんでした。\n" + AliasFolder() + "/")) << shown[0].toStdString();
    EXPECT_TRUE(AliasFiles().isEmpty());
}

} // namespace
