/*
 * Sets the process up once for the fuzz targets and gives them file helpers and checks. Initialize
 * makes a temporary directory the home and points the home, XDG and temp variables into it,
 * unsetting the Windows-style ones. It forces the offscreen platform unless one was chosen,
 * silences messages, creates the application and requires the data-folder root to lie below that
 * home; Home and DataFolder give useful paths only after it. SnapshotTree turns a folder into a
 * map from relative path to kind and content hash, and RequireSameTree compares a later snapshot
 * with an earlier one, aborting with a list of differences through Require.
 */
#include "fuzz/support/FuzzSupport.h"

#include "persistence/AppFolder.h"
#include "platform/DebugOutput.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {

namespace {

// Non-null once Initialize has run; the exit handler resets it, which removes the temporary
// directory.
std::unique_ptr<QTemporaryDir> gHome;
int gArgc = 1;
char gArg0[] = "fuzz";
char* gArgv[] = {gArg0, nullptr};

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void SetEnv(const char* Name, const QString& Value)
{
    // A null QString removes the variable instead of setting it empty, so code that falls back
    // when it is missing does so.
    if (Value.isNull())
        qunsetenv(Name);
    else
        qputenv(Name, Value.toLocal8Bit());
}

} // namespace

void Initialize(int*, char***, TMakeApplication Make)
{
    if (gHome)
        return;
    gHome = std::make_unique<QTemporaryDir>();
    Require(gHome->isValid(), "cannot create the temporary home");
    const QString home = gHome->path();
    QDir(home).mkpath(QStringLiteral("tmp"));
    SetEnv("HOME", home);
    SetEnv("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    SetEnv("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    SetEnv("XDG_CACHE_HOME", home + QStringLiteral("/.cache"));
    SetEnv("XDG_STATE_HOME", home + QStringLiteral("/.local/state"));
    SetEnv("XDG_DOCUMENTS_DIR", QString());
    SetEnv("TMPDIR", home + QStringLiteral("/tmp"));
    SetEnv("LOCALAPPDATA", QString());
    SetEnv("ProgramData", QString());
    // Set only when unset or empty, so a platform chosen from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Diagnostics of the readers are expected for broken input; printing
    // them would only slow the run down.
    qInstallMessageHandler(Quiet);
    platform::SetDebugOutputSink([](const QString&) {});
    // The application lives until the process ends (its arguments must too).
    if (Make)
        Make(gArgc, gArgv);
    else
        new QGuiApplication(gArgc, gArgv);
    SetAppFolderRoot(QStringLiteral("Quillmar"));
    // The trailing slash makes a root equal to the home, or a sibling such as "<home>x/...", fail
    // the check.
    Require(!GetAppFolderRoot().isEmpty() && GetAppFolderRoot().startsWith(home + u'/'),
            "the data folder is not below the temporary home");
    std::atexit([] { gHome.reset(); });
}

QString Home()
{
    return gHome ? gHome->path() : QString();
}

QString DataFolder()
{
    return GetAppFolderRoot();
}

void ResetFolder(const QString& Folder)
{
    QDir dir(Folder);
    // removeRecursively deletes links themselves, never what they point at.
    if (dir.exists())
        dir.removeRecursively();
    Require(QDir().mkpath(Folder), QStringLiteral("cannot create ") + Folder);
}

void WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile file(Path);
    // A short write counts as a failure just like a failed open.
    Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(Bytes) == Bytes.size(),
            QStringLiteral("cannot write ") + Path);
}

QString WriteInputFile(const QString& Folder, const QString& Name, const QByteArray& Bytes)
{
    ResetFolder(Folder);
    const QString path = Folder + u'/' + Name;
    WriteFile(path, Bytes);
    return path;
}

QByteArray ReadFile(const QString& Path)
{
    QFile file(Path);
    Require(file.open(QIODevice::ReadOnly), QStringLiteral("cannot read ") + Path);
    return file.readAll();
}

TTreeState SnapshotTree(const QString& Root, const QStringList& Skip)
{
    TTreeState state;
    const QDir root(Root);
    // Hidden and system entries are included so dot files and broken links are seen; without
    // FollowSymlinks, links are recorded but not descended into.
    QDirIterator it(Root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = root.relativeFilePath(path);
        bool skipped = false;
        for (const QString& s : Skip)
            skipped = skipped || rel == s || rel.startsWith(s + u'/');
        if (skipped)
            continue;
        const QFileInfo info(path);
        QByteArray value;
        // Links are tested first so a link to a folder or file is recorded by its target text;
        // files are recorded by the SHA-1 of their bytes, or as "unreadable".
        if (info.isSymLink()) {
            value = "link " + info.symLinkTarget().toUtf8();
        } else if (info.isDir()) {
            value = "folder";
        } else {
            QFile file(path);
            value = "file ";
            if (file.open(QIODevice::ReadOnly))
                value += QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
            else
                value += "unreadable";
        }
        state.insert(rel, value);
    }
    return state;
}

void RequireSameTree(const TTreeState& Before, const QString& Root, const QStringList& Skip, const char* What)
{
    const TTreeState after = SnapshotTree(Root, Skip);
    if (after == Before)
        return;
    // Lists each deleted, changed and created path; the Require at the end always aborts.
    QString report = QStringLiteral("%1: files outside the allowed folders changed below %2:").arg(What, Root);
    for (auto it = Before.begin(); it != Before.end(); ++it) {
        if (!after.contains(it.key()))
            report += QStringLiteral("\n  deleted ") + it.key();
        else if (after.value(it.key()) != it.value())
            report += QStringLiteral("\n  changed ") + it.key();
    }
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!Before.contains(it.key()))
            report += QStringLiteral("\n  created ") + it.key();
    Require(false, report);
}

namespace {

QStringList DataFolderSkip()
{
    QString rel = QDir(Home()).relativeFilePath(DataFolder());
    // Skip entries are compared without a final slash, so any slash kept from DataFolder is
    // chopped: home "/h" and data folder "/h/Docs/App/" give "Docs/App".
    while (rel.endsWith(u'/'))
        rel.chop(1);
    return {rel};
}

} // namespace

TTreeState SnapshotOutsideDataFolder()
{
    return SnapshotTree(Home(), DataFolderSkip());
}

void RequireNothingOutsideDataFolder(const TTreeState& Before, const char* What)
{
    RequireSameTree(Before, Home(), DataFolderSkip(), What);
}

void Require(bool Condition, const char* What)
{
    if (Condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", What);
    // Flushed so the message is written before abort ends the process.
    std::fflush(stderr);
    std::abort();
}

void Require(bool Condition, const QString& What)
{
    if (!Condition)
        Require(false, What.toLocal8Bit().constData());
}

} // namespace fuzz
