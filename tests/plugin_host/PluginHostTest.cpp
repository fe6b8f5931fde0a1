// The plug-in as the host meets it: the library loaded by path, its four
// entry points looked up by name, the simulated host's table handed over,
// and the editor window's buttons pressed with the mouse. Checks the host's
// calls, the windows that open, and the files the コピー button writes; and
// that after RegisterPlugin nothing calls through the host's table.
#include "HostChild.h"

#include "plugin/EditorCommandEvent.h"
#include "support/FileDrop.h"
#include "support/LockHolder.h"
#include "support/QtPrinters.h"
#include "support/SimHost.h"
#include "support/TempHome.h"
#include "support/TestChild.h"
#include "support/Watchdog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>

#include <memory>
#include <vector>

namespace {

using TInitializePlugin = uint32_t (*)(uint32_t);
using TRegisterPlugin = void (*)(HostTable*);
using TUninitializePlugin = void (*)();
using TInitializeLogger = void (*)(void*);

// What the host table does once RegisterPlugin has returned: any call is a
// fault.
void LateSetPluginInformation(const char16_t*)
{
    ADD_FAILURE() << "set_plugin_information called after RegisterPlugin";
}
void LateRegisterWindowClient(const char16_t*, HostWindowHandle)
{
    ADD_FAILURE() << "register_window_client called after RegisterPlugin";
}
HostEditHandle* LateCreateEditHandle()
{
    ADD_FAILURE() << "create_edit_handle called after RegisterPlugin";
    return nullptr;
}
void LateRegisterEditMenu(const char16_t*, EditSectionCallback)
{
    ADD_FAILURE() << "register_edit_menu called after RegisterPlugin";
}

QList<QWidget*> WindowsOf(const char* ClassName)
{
    QList<QWidget*> list;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qstrcmp(w->metaObject()->className(), ClassName) == 0)
            list.append(w);
    return list;
}

// The events the host's message loop would deliver next, deferred deletes
// included.
void RunHostLoop()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

struct TToolButton
{
    QString Caption;
    const char* ClassName;
    QString Title;
};

const std::vector<TToolButton> ToolButtons = {
    {"立ち絵", "TFormChara", "Quillmar 立ち絵編集"},        {"表情", "TFormCharaFace", "Quillmar 表情編集"},
    {"セリフ", "TFormSerif", "Quillmar セリフ編集"},         {"Explorer", "TFormExplorer", "Quillmar Explorer"},
    {"音楽", "TFormMusic", "Quillmar 音楽ツール"},
};

class PluginHostTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        // The data folder is chosen when the library loads, so the home
        // folder is in place first.
        TempHomeTest::SetUp();
        ASSERT_EQ(QCoreApplication::instance(), nullptr);
        Library = dlopen(QUILLMAR_EXTENSION_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(Library, nullptr) << dlerror();
        InitializePlugin = reinterpret_cast<TInitializePlugin>(dlsym(Library, "InitializePlugin"));
        RegisterPlugin = reinterpret_cast<TRegisterPlugin>(dlsym(Library, "RegisterPlugin"));
        UninitializePlugin = reinterpret_cast<TUninitializePlugin>(dlsym(Library, "UninitializePlugin"));
        InitializeLogger = reinterpret_cast<TInitializeLogger>(dlsym(Library, "InitializeLogger"));
        ASSERT_NE(InitializePlugin, nullptr);
        ASSERT_NE(RegisterPlugin, nullptr);
        ASSERT_NE(UninitializePlugin, nullptr);
        ASSERT_NE(InitializeLogger, nullptr);
        Host = std::make_unique<TSimHost>();
    }

    void TearDown() override
    {
        if (Library) {
            if (!Uninitialized)
                UninitializePlugin();
            dlclose(Library);
        }
        Host.reset();
        TempHomeTest::TearDown();
    }

    // The host's start. Afterwards every member of the table fails the test
    // when called, and the host's log starts empty.
    void Start()
    {
        InitializeLogger(nullptr);
        ASSERT_EQ(InitializePlugin(2003900), 0xFFFFFFFFu);
        RegisterPlugin(Host->Table());
        HostTable* table = Host->Table();
        table->set_plugin_information = &LateSetPluginInformation;
        table->register_window_client = &LateRegisterWindowClient;
        table->create_edit_handle = &LateCreateEditHandle;
        table->register_edit_menu = &LateRegisterEditMenu;
        Host->Log.clear();
        // The host shows its window client at a size of its choosing.
        Editor = QWidget::find(WId(Host->WindowClient));
        ASSERT_NE(Editor, nullptr);
        Editor->resize(560, 50);
        Editor->show();
    }

    void Stop()
    {
        UninitializePlugin();
        Uninitialized = true;
    }

    QPushButton* Button(const QString& Caption) const
    {
        for (QPushButton* b : Editor->findChildren<QPushButton*>())
            if (b->text() == Caption)
                return b;
        ADD_FAILURE() << "no button " << Caption.toStdString();
        return nullptr;
    }

    void Press(const QString& Caption)
    {
        QPushButton* button = Button(Caption);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        RunHostLoop();
    }

    QString AliasFolder() const { return HomePath("Documents/Quillmar/Alias"); }
    QStringList AliasFiles() const { return QDir(AliasFolder()).entryList(QDir::Files, QDir::Name); }

    void* Library = nullptr;
    TInitializePlugin InitializePlugin = nullptr;
    TRegisterPlugin RegisterPlugin = nullptr;
    TUninitializePlugin UninitializePlugin = nullptr;
    TInitializeLogger InitializeLogger = nullptr;
    std::unique_ptr<TSimHost> Host;
    QPointer<QWidget> Editor;
    bool Uninitialized = false;
};

TEST_F(PluginHostTest, InitializePluginAnswersAllBitsSet)
{
    for (uint32_t version : {0u, 2003900u, 0xFFFFFFFFu})
        EXPECT_EQ(InitializePlugin(version), 0xFFFFFFFFu) << version;
    // No window yet, so no application object yet.
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_TRUE(Host->Log.isEmpty());
}

TEST_F(PluginHostTest, RegisterPluginCallsTheHostInOrderAndMakesTheApplicationObject)
{
    ASSERT_EQ(InitializePlugin(0), 0xFFFFFFFFu);
    RegisterPlugin(Host->Table());
    EXPECT_EQ(Host->Log, QStringList({
                             "set_plugin_information(\"Quillmar 拡張エディタ\")",
                             "register_window_client(\"Quillmar\", window)",
                             "set_plugin_information(\"Quillmar 拡張プラグイン AviUtl2 Beta29\")",
                             "register_edit_menu(\"Quillmar\")",
                             "create_edit_handle()",
                         }));
    EXPECT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    EXPECT_NE(Host->EditMenuCallback, nullptr);

    // The window client is the editor window, hidden until the host shows it.
    QWidget* editor = QWidget::find(WId(Host->WindowClient));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Quillmar");
    EXPECT_FALSE(editor->isVisible());
    QStringList captions;
    for (QPushButton* b : editor->findChildren<QPushButton*>())
        captions << b->text();
    EXPECT_EQ(captions, QStringList({"立ち絵", "表情", "セリフ", "Explorer", "音楽", "コピー"}));

    // Everything of the plug-in goes with UninitializePlugin, its
    // application object included.
    Stop();
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

TEST_F(PluginHostTest, ButtonsOpenEachToolWindowOnceAndAnewAfterItClosed)
{
    Start();
    for (const TToolButton& b : ToolButtons) {
        SCOPED_TRACE(b.ClassName);
        Press(b.Caption);
        QList<QWidget*> windows = WindowsOf(b.ClassName);
        ASSERT_EQ(windows.size(), 1);
        QPointer<QWidget> first = windows[0];
        EXPECT_TRUE(first->isVisible());
        EXPECT_EQ(first->windowTitle(), b.Title);

        // Pressed again: the same window comes forward.
        Press(b.Caption);
        EXPECT_EQ(WindowsOf(b.ClassName), QList<QWidget*>{first.data()});

        // Closed by the user, it frees itself; the button makes a new one.
        first->close();
        RunHostLoop();
        ASSERT_TRUE(first.isNull());
        Press(b.Caption);
        windows = WindowsOf(b.ClassName);
        ASSERT_EQ(windows.size(), 1);
        EXPECT_TRUE(windows[0]->isVisible());
    }
    EXPECT_TRUE(Host->Log.isEmpty());
}

TEST_F(PluginHostTest, CommandIdsWithoutAButtonDoNothing)
{
    Start();
    const int windows = QApplication::topLevelWidgets().size();
    for (uintptr_t wparam : {uintptr_t(0), uintptr_t(1000), uintptr_t(1007), uintptr_t(0x10000 + 1000)}) {
        TEditorCommandEvent command(wparam);
        EXPECT_TRUE(QCoreApplication::sendEvent(Editor, &command)) << wparam;
    }
    RunHostLoop();
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    EXPECT_TRUE(AliasFiles().isEmpty());
    EXPECT_TRUE(Host->Log.isEmpty());
}

TEST_F(PluginHostTest, TheEditMenuOpensTheNavigationWindow)
{
    Start();
    Host->NoSection = true;
    ASSERT_TRUE(Host->ClickEditMenu());
    EXPECT_TRUE(WindowsOf("TFormToolBar").isEmpty());

    Host->NoSection = false;
    ASSERT_TRUE(Host->ClickEditMenu());
    ASSERT_TRUE(Host->ClickEditMenu());
    const QList<QWidget*> bars = WindowsOf("TFormToolBar");
    ASSERT_EQ(bars.size(), 1);
    EXPECT_TRUE(bars[0]->isVisible());
    EXPECT_EQ(bars[0]->windowTitle(), "Quillmar");
    EXPECT_FALSE(bars[0]->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
    EXPECT_NE(bars[0]->minimumSize(), bars[0]->maximumSize());
}

// The plug-in maps the font names while it is being loaded, before there is
// an application object and before its own globals are built; once it has
// made the application object, its windows draw the Windows design fonts
// with the Japanese font as the desktop program does, Qt's own dialogs speak
// Japanese, and the navigation window's captions fit it in that font.
TEST_F(PluginHostTest, TheWindowsGetTheJapaneseFontAndJapaneseDialogs)
{
    Start();
    for (const char* name : {"MS UI Gothic", "Segoe UI", "ＭＳ ゴシック"})
        EXPECT_EQ(QFont::substitutes(QString::fromUtf8(name)), QStringList{"ipagothic"}) << name;
    // The file dialog's buttons and its own texts.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"キャンセル");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), u"アドレス:");
    ASSERT_TRUE(Host->ClickEditMenu());
    const QList<QWidget*> bars = WindowsOf("TFormToolBar");
    ASSERT_EQ(bars.size(), 1);
    QWidget* nav = bars[0];
    ASSERT_TRUE(QTest::qWaitForWindowExposed(nav));
    int captions = 0;
    for (QLabel* label : nav->findChildren<QLabel*>()) {
        if (label->text().isEmpty() || !label->isVisible() || label->window() != nav)
            continue;
        ++captions;
        EXPECT_EQ(QFontInfo(label->font()).family(), "IPAGothic") << label->text().toStdString();
        const QRect inNav(label->mapTo(nav, QPoint(0, 0)), label->size());
        EXPECT_TRUE(nav->rect().contains(inNav)) << label->text().toStdString() << " ends at " << inNav.right() << " in " << nav->width();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << label->text().toStdString();
    }
    EXPECT_GT(captions, 0);
}

TEST_F(PluginHostTest, TheCopyButtonWritesTheFocusedObjectAsANewObjectFile)
{
    Start();
    Press("コピー");
    EXPECT_TRUE(AliasFiles().isEmpty());
    EXPECT_EQ(Host->Log, QStringList({"call_edit_section", "get_focus_object()"}));

    Host->Log.clear();
    Host->Focus = Host->AddObject(3, 10, 40, "[Object]\r\nlayer=3\r\n[Object.0]\r\neffect.name=テキスト\r\n"
                                             "text=「はい」\\n\\\"次\\\"\r\n");
    Press("コピー");
    EXPECT_EQ(Host->Log, QStringList({"call_edit_section", "get_focus_object()", "call_edit_section",
                                      "get_object_alias(#1)"}));
    const QStringList files = AliasFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression("^[0-9]{17}\\.object$").match(files[0]).hasMatch()) << files[0].toStdString();
    EXPECT_EQ(ReadFile(AliasFolder() + "/" + files[0]),
              QString("[Object]\r\nlayer=3\r\n[Object.0]\r\neffect.name=テキスト\r\ntext=「はい」\r\n\"次\"\r\n").toUtf8());
}

TEST_F(PluginHostTest, TheDialogueWindowComesBackFromTheTrayAndClosesWithThePlugin)
{
    Start();
    Press("セリフ");
    QPointer<QWidget> serif = WindowsOf("TFormSerif").value(0);
    ASSERT_TRUE(serif);
    serif->hide();
    Press("セリフ");
    EXPECT_EQ(WindowsOf("TFormSerif"), QList<QWidget*>{serif.data()});
    EXPECT_TRUE(serif->isVisible());

    const QString windowFile = HomePath("Documents/Quillmar/Serif/SerifWindow.ini");
    EXPECT_FALSE(QFileInfo::exists(windowFile));
    Stop();
    // Closed for good: its close handler saved its place.
    EXPECT_TRUE(serif.isNull());
    EXPECT_TRUE(QFileInfo::exists(windowFile));
}

// The message boxes the library shows, read and answered as a user would
// (the library's dialogs are its own: the test sees them as windows).
class TMessageBoxReader : public QObject
{
public:
    TMessageBoxReader() { qApp->installEventFilter(this); }
    QStringList Messages;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(Watched)) {
                Messages << box->text();
                QMetaObject::invokeMethod(box, [box] { box->done(QMessageBox::Ok); }, Qt::QueuedConnection);
            }
        return false;
    }
};

// The host unloads the plug-in while the explorer window is open and its
// history waits for a lock another program keeps for good: the unload does
// not wait for it (it returns while the lock is still held) and names the
// history as not saved in one message.
TEST_F(PluginHostTest, TheUnloadNamesWhatAnOpenWindowCouldNotSaveWithoutWaitingForALock)
{
    Start();
    Press("Explorer");
    QPointer<QWidget> explorer = WindowsOf("TFormExplorer").value(0);
    ASSERT_TRUE(explorer);
    const QString history = HomePath("Documents/Quillmar/Explorer/ExplorerHist.Ini");
    const QString folder = HomePath("Shots/Kept");
    ASSERT_TRUE(QDir().mkpath(folder));
    TLockHolder holder(history + ".lock");
    ASSERT_TRUE(holder.Held());
    // Kept apart from the application object, which the unload frees.
    TMessageBoxReader reader;
    EXPECT_TRUE(DropFilesOn(explorer, {folder}));
    RunHostLoop();
    EXPECT_TRUE(reader.Messages.isEmpty()) << qPrintable(reader.Messages.join('|'));
    Stop();
    const QStringList told = reader.Messages;
    EXPECT_TRUE(explorer.isNull());
    EXPECT_TRUE(holder.Held()) << "the unload waited for the lock";
    ASSERT_EQ(told.size(), 1) << qPrintable(told.join('|'));
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("保存できませんでした。\n") + history + QStringLiteral("\nほかのプログラムが保存中です。しばらく待つか、そのプログラムを閉じてください"))) << qPrintable(told[0]);
    EXPECT_TRUE(told[0].endsWith(QStringLiteral("\n終了するため、これらの変更は保存されていません。"))) << qPrintable(told[0]);
    EXPECT_FALSE(QString::fromUtf8(ReadFile(history)).contains(folder));
}

// Writes the text of every message box the process shows to File, a line
// each, and answers the box. Never freed: it must see the boxes shown while
// the process ends.
class TBoxRecorder : public QObject
{
public:
    explicit TBoxRecorder(const QString& File) : FFile(File) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(Watched)) {
                QFile file(FFile);
                if (file.open(QIODevice::Append))
                    file.write(box->text().toUtf8() + '\n');
                QMetaObject::invokeMethod(box, [box] { box->done(QMessageBox::Ok); }, Qt::QueuedConnection);
            }
        return false;
    }

private:
    QString FFile;
};

QString BoxesFile()
{
    return QDir::homePath() + "/boxes.txt";
}

QString HistoryFile()
{
    return QDir::homePath() + "/Documents/Quillmar/Explorer/ExplorerHist.Ini";
}

// The child of the test below: a host that loads the plug-in, opens the
// explorer from the editor window and drops Folder on it while the test
// holds the history's lock, so that the history is owed. When the test
// says to go on, the host ends its process without UninitializePlugin.
int HostExitChild(const QString& Folder)
{
    void* library = dlopen(QUILLMAR_EXTENSION_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return 40;
    auto initialize = reinterpret_cast<TInitializePlugin>(dlsym(library, "InitializePlugin"));
    auto registerPlugin = reinterpret_cast<TRegisterPlugin>(dlsym(library, "RegisterPlugin"));
    if (!initialize || !registerPlugin || initialize(2003900) != 0xFFFFFFFFu)
        return 41;
    TSimHost host;
    registerPlugin(host.Table());
    QWidget* editor = QWidget::find(WId(host.WindowClient));
    if (!editor)
        return 42;
    editor->show();
    new TBoxRecorder(BoxesFile());
    for (QPushButton* b : editor->findChildren<QPushButton*>())
        if (b->text() == "Explorer")
            QTest::mouseClick(b, Qt::LeftButton);
    RunHostLoop();
    QWidget* explorer = WindowsOf("TFormExplorer").value(0);
    if (!explorer || !DropFilesOn(explorer, {Folder}))
        return 43;
    RunHostLoop();
    test_child::TellTestReady();
    test_child::WaitForTest();
    std::exit(0);
}

// A host that ends its process without unloading the plug-in, while the
// explorer's history is owed (its lock was held by another program): once
// the lock is free, the history is written as the process ends; while it is
// still held, the end neither waits for it nor shows a box. No box either
// way: the process is going, and no one would answer it.
TEST_F(PluginHostTest, AHostThatExitsWithoutTheUnloadStillGetsWhatIsOwedWrittenWithoutABox)
{
    const QString history = HistoryFile();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(history).path()));
    for (const bool letGo : {true, false}) {
        SCOPED_TRACE(letGo ? "the lock is let go before the exit" : "the lock is still held");
        const QString folder = HomePath(letGo ? "Shots/Free" : "Shots/Held");
        ASSERT_TRUE(QDir().mkpath(folder));
        TLockHolder holder(history + ".lock");
        ASSERT_TRUE(holder.Held());
        const TWatchdog watchdog(CurrentTestName(), std::chrono::seconds(90));
        test_child::TTestChild child({HostChildOption, folder}, HomePath("stderr.txt"));
        ASSERT_TRUE(child.Started());
        ASSERT_TRUE(child.WaitReady()) << ReadFile(HomePath("stderr.txt")).toStdString();
        EXPECT_FALSE(QString::fromUtf8(ReadFile(history)).contains(folder));
        if (letGo)
            holder.Kill();
        child.GoOn();
        child.Wait();
        EXPECT_EQ(child.ExitCode(), 0) << "ended by signal " << child.EndSignal() << "\n"
                                       << ReadFile(HomePath("stderr.txt")).toStdString();
        EXPECT_EQ(QString::fromUtf8(ReadFile(history)).contains(folder), letGo);
        EXPECT_EQ(QString::fromUtf8(ReadFile(BoxesFile())), QString());
        EXPECT_EQ(holder.Held(), !letGo);
    }
}

TEST_F(PluginHostTest, AHostThatEndsWithoutUninitializePluginEndsCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The library is still loaded as the process ends, with its windows
    // open and the application object it made.
    EXPECT_EXIT(
        {
            Start();
            Press("立ち絵");
            Host->ClickEditMenu();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

int RunHostChild(int argc, char** argv)
{
    return argc >= 3 ? HostExitChild(QString::fromLocal8Bit(argv[2])) : 44;
}
