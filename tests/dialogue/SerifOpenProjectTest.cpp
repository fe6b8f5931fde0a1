// The dialogue project's lock and the saves of its files, without a window:
// a project is written only by the one that holds its lock; another
// holder (a second one in this program, another program) makes it
// read-only; a lock file that cannot be made leaves it waiting, its saves
// owed, until the lock is had; letting go frees the lock for the next.
#include "dialogue/SerifCharaList.h"
#include "dialogue/SerifConfigItem.h"
#include "dialogue/SerifOpenProject.h"
#include "dialogue/SerifSceneList.h"
#include "dialogue/SerifWatcherList.h"
#include "support/LockHolder.h"
#include "support/OtherUser.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <sys/stat.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class SerifOpenProjectTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        FFolder = HomePath(u"Project/"_s);
        ASSERT_TRUE(QDir().mkpath(FFolder));
        FCharas.SetFilename(FFolder + u"Charas.ini"_s);
        FCharas.AddChara(u"春野"_s);
    }
    void TearDown() override
    {
        ForgetOwedSaves();
        TempHomeTest::TearDown();
    }

public:
    QString LockFile() const { return FFolder + u"Serif.lock"_s; }
    QString CharasFile() const { return FFolder + u"Charas.ini"_s; }
    // The cast as saved.
    int SavedCast() const
    {
        TSerifCharaList saved;
        saved.SetFilename(CharasFile());
        saved.LoadFromFile();
        return saved.Count();
    }
    // A project with the fixture's cast as its document.
    std::unique_ptr<TSerifOpenProject> Project()
    {
        auto project = std::make_unique<TSerifOpenProject>();
        project->SetDocuments(nullptr, &FCharas, nullptr, nullptr);
        return project;
    }
    // The Japanese reason of a save that Save raised, empty when it wrote.
    static QString Refusal(const std::function<void()>& Save)
    {
        try {
            Save();
        } catch (const EFWriteError& e) {
            return e.FileName() + u"|"_s + e.UserReason();
        }
        return QString();
    }

    QString FFolder;
    TSerifCharaList FCharas;
};

} // namespace

// Opened, the project holds its lock: its files are written, a second take
// of the lock file fails while it holds it, and letting go (Release, another
// project opened, or the project freed) frees it.
TEST_F(SerifOpenProjectTest, HoldsItsLockWhileOpenAndLetsGoOfIt)
{
    const std::vector<std::pair<const char*, std::function<void(std::unique_ptr<TSerifOpenProject>&)>>> letGo = {
        {"Release", [](auto& Project) { Project->Release(); }},
        {"another project", [&](auto& Project) {
             ASSERT_TRUE(QDir().mkpath(HomePath(u"Other"_s)));
             Project->Open(HomePath(u"Other/"_s));
             ASSERT_TRUE(Project->Held());
         }},
        {"freed", [](auto& Project) { Project.reset(); }},
    };
    for (const auto& [name, leave] : letGo) {
        SCOPED_TRACE(name);
        auto project = Project();
        project->Open(FFolder);
        ASSERT_TRUE(project->Held());
        EXPECT_FALSE(project->ReadOnly());
        EXPECT_TRUE(project->LockProblem().isEmpty());
        EXPECT_EQ(project->Lock()->Path(), LockFile());
        EXPECT_FALSE(project->RetryTimer()->isActive());
        EXPECT_NO_THROW(project->RequireLock());
        {
            platform::TFileLock other(LockFile());
            EXPECT_FALSE(other.TryLock());
            EXPECT_EQ(other.State(), platform::TFileLock::TState::HeldElsewhere);
        }
        EXPECT_TRUE(project->SaveCharas());
        EXPECT_EQ(SavedCast(), 1);

        leave(project);
        platform::TFileLock other(LockFile());
        EXPECT_TRUE(other.TryLock()) << "the lock was not let go";
        if (project) {
            EXPECT_NE(project->Lock() ? project->Lock()->Path() : QString(), LockFile());
        }
    }
}

// Another holder of the lock (a second project of this program, another
// program) makes the project read-only: every save is refused, told once
// per save and writes nothing, owes nothing; a document's own save raises
// naming the lock file. It stays read-only when the holder lets go; opening
// it again takes the lock.
TEST_F(SerifOpenProjectTest, AnotherHolderMakesItReadOnly)
{
    const std::vector<std::pair<const char*, std::function<std::function<void()>()>>> holders = {
        {"a second project in this program",
         [&]() -> std::function<void()> {
             auto first = std::shared_ptr<TSerifOpenProject>(Project());
             first->Open(FFolder);
             EXPECT_TRUE(first->Held());
             return [first] { first->Release(); };
         }},
        {"another program",
         [&]() -> std::function<void()> {
             auto holder = std::make_shared<TLockHolder>(LockFile());
             EXPECT_TRUE(holder->Held());
             return [holder] { holder->Kill(); };
         }},
    };
    for (const auto& [name, hold] : holders) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(QFile::remove(CharasFile()) || !QFile::exists(CharasFile()));
        const std::function<void()> letGo = hold();
        auto project = Project();
        int refused = 0;
        project->OnRefused = [&] { ++refused; };
        project->Open(FFolder);
        EXPECT_TRUE(project->ReadOnly());
        EXPECT_FALSE(project->Held());
        EXPECT_TRUE(project->LockProblem().isEmpty());
        EXPECT_FALSE(project->RetryTimer()->isActive());

        EXPECT_FALSE(project->SaveCharas());
        EXPECT_EQ(refused, 1);
        EXPECT_FALSE(QFile::exists(CharasFile()));
        EXPECT_FALSE(IsSaveOwed(CharasFile()));
        const QString elsewhere = LockFile() + u"|このプロジェクトは別のウィンドウで開かれています"_s;
        EXPECT_EQ(Refusal([&] { project->Document(FCharas).Save(); }), elsewhere);
        EXPECT_EQ(Refusal([&] { project->RequireLock(); }), elsewhere);
        EXPECT_FALSE(QFile::exists(CharasFile()));

        letGo();
        EXPECT_FALSE(project->TakeLock()) << "a read-only project took the lock behind the user's back";
        EXPECT_TRUE(project->ReadOnly());
        project->Open(FFolder);
        EXPECT_TRUE(project->Held());
        EXPECT_FALSE(project->ReadOnly());
        EXPECT_TRUE(project->SaveCharas());
        EXPECT_EQ(SavedCast(), 1);
    }
}

// A lock file that cannot be made (a folder in its place, a project folder
// this user may not write) leaves the project waiting: it says why, a save
// is owed and only marked on the status line, and the lock is tried again;
// once the lock can be made the retry takes it and what was owed is written
// after the event that found it.
TEST_F(SerifOpenProjectTest, ALockFileThatCannotBeMadeWaitsAndIsTakenOnceItCan)
{
    struct TCase
    {
        const char* Name;
        std::function<bool()> Block;
        std::function<bool()> Unblock;
        QString Reason;
    };
    const QByteArray folder = QFile::encodeName(FFolder);
    const std::vector<TCase> cases = {
        {"a folder in its place", [&] { return QDir().mkdir(LockFile()); }, [&] { return QDir().rmdir(LockFile()); },
         u"その名前のものがファイルではありません（リンク、パイプまたはフォルダ）"_s},
        {"a read-only project folder", [&] { return ::chmod(folder.constData(), 0555) == 0; },
         [&] { return ::chmod(folder.constData(), 0755) == 0; }, QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.Reason.isEmpty() || !test_support::RunningAsSuperUser()) {
            ASSERT_TRUE(QFile::remove(CharasFile()) || !QFile::exists(CharasFile()));
            ASSERT_TRUE(c.Block());
            auto unblock = qScopeGuard([&] { c.Unblock(); });
            auto project = Project();
            int waiting = 0;
            int taken = 0;
            QList<TOwedNotice> notices;
            project->OnWaiting = [&] { ++waiting; };
            project->OnLockTaken = [&] { ++taken; };
            project->Saver = [&](const QString& File, const TOwedDocument& Document, TOwedNotice Notice) {
                notices << Notice;
                return SaveOrOweDocument(nullptr, File, Document, Notice);
            };
            project->Open(FFolder);
            EXPECT_FALSE(project->Held());
            EXPECT_FALSE(project->ReadOnly());
            EXPECT_EQ(waiting, 1);
            EXPECT_TRUE(project->RetryTimer()->isActive());
            EXPECT_TRUE(project->LockProblem().startsWith(u"保存できませんでした: "_s + LockFile()))
                << qPrintable(project->LockProblem());
            if (!c.Reason.isEmpty()) {
                EXPECT_EQ(project->LockFailure().UserReason(), c.Reason);
            }

            // A save meanwhile tries the lock, writes nothing and is owed.
            EXPECT_FALSE(project->SaveCharas());
            EXPECT_EQ(notices, QList<TOwedNotice>{TOwedNotice::StatusLine});
            EXPECT_FALSE(QFile::exists(CharasFile()));
            EXPECT_TRUE(IsSaveOwed(CharasFile()));
            EXPECT_EQ(Refusal([&] { project->RequireLock(); }).section(u'|', 0, 0), LockFile());
            QMetaObject::invokeMethod(project->RetryTimer(), "timeout");
            EXPECT_FALSE(project->Held());
            EXPECT_EQ(taken, 0);

            ASSERT_TRUE(c.Unblock());
            unblock.dismiss();
            QMetaObject::invokeMethod(project->RetryTimer(), "timeout");
            EXPECT_TRUE(project->Held());
            EXPECT_TRUE(project->LockProblem().isEmpty());
            EXPECT_FALSE(project->RetryTimer()->isActive());
            EXPECT_EQ(taken, 1);
            // Not within the take that found the lock.
            EXPECT_FALSE(QFile::exists(CharasFile()));
            QCoreApplication::processEvents();
            EXPECT_EQ(SavedCast(), 1);
            EXPECT_FALSE(IsSaveOwed(CharasFile()));
            EXPECT_EQ(notices.size(), 2);
            EXPECT_EQ(notices.last(), TOwedNotice::Message);
        }
    }
}

// Another program takes the project while this one waits for room: the
// project turns read-only, stops trying, and is told so once, after the
// take that found it.
TEST_F(SerifOpenProjectTest, AProjectTakenElsewhereWhileItWaitsTurnsReadOnly)
{
    ASSERT_TRUE(QDir().mkdir(LockFile()));
    auto project = Project();
    int elsewhere = 0;
    project->OnTakenElsewhere = [&] { ++elsewhere; };
    project->Open(FFolder);
    ASSERT_FALSE(project->LockProblem().isEmpty());

    ASSERT_TRUE(QDir().rmdir(LockFile()));
    TLockHolder holder(LockFile());
    ASSERT_TRUE(holder.Held());
    EXPECT_FALSE(project->TakeLock());
    EXPECT_TRUE(project->ReadOnly());
    EXPECT_TRUE(project->LockProblem().isEmpty());
    EXPECT_FALSE(project->RetryTimer()->isActive());
    EXPECT_EQ(elsewhere, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(elsewhere, 1);
}

// A copy kept for a project the window has left is written under that
// project's lock: taken for the save when nobody holds it, at once while a
// project of this program holds it, never while another program does.
TEST_F(SerifOpenProjectTest, ACopyKeptForALeftProjectIsWrittenOnlyUnderItsLock)
{
    auto project = Project();
    project->Open(FFolder);
    const TOwedCopy copy = project->Document(FCharas).Copy();
    project->Release();

    {
        TLockHolder holder(LockFile());
        ASSERT_TRUE(holder.Held());
        EXPECT_EQ(Refusal(copy.Save), LockFile() + u"|このプロジェクトは別のウィンドウで開かれています"_s);
        EXPECT_FALSE(QFile::exists(CharasFile()));
    }
    {
        auto holder = Project();
        holder->Open(FFolder);
        ASSERT_TRUE(holder->Held());
        EXPECT_EQ(Refusal(copy.Save), QString());
        EXPECT_EQ(SavedCast(), 1);
        EXPECT_TRUE(holder->Held());
    }
    ASSERT_TRUE(QFile::remove(CharasFile()));
    EXPECT_EQ(Refusal(copy.Save), QString());
    EXPECT_EQ(SavedCast(), 1);
    // Taken for the save only.
    platform::TFileLock after(LockFile());
    EXPECT_TRUE(after.TryLock());
}
