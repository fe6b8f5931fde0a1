/*
 * Gives each test a fresh temporary home and points the home, XDG and temp variables at it,
 * unsetting the rest. SetEnv records each variable's previous value before changing it, and
 * TearDown restores those records newest first, then deletes the folder by raw path bytes. Home,
 * HomePath and WriteFile dereference the folder, so they hold only between SetUp and TearDown.
 */
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Removes the tree at Path by the bytes of its names: Qt's own removal
// does not see names that are not UTF-8, and leaves read-only folders.
void RemoveTree(const QByteArray& Path)
{
    struct stat st {};
    // lstat does not follow symbolic links, so a link in the tree is unlinked itself, never its
    // target.
    if (::lstat(Path.constData(), &st) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlink(Path.constData());
        return;
    }
    ::chmod(Path.constData(), (st.st_mode & 07777) | S_IRWXU);
    // With owner read, write and search added just before, even a read-only folder can be listed
    // and emptied.
    if (DIR* dir = ::opendir(Path.constData())) {
        QList<QByteArray> names;
        while (const dirent* d = ::readdir(dir)) {
            const QByteArray name(d->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(dir);
        for (const QByteArray& name : names)
            RemoveTree(Path + '/' + name);
    }
    ::rmdir(Path.constData());
}

} // namespace

void TempHomeTest::SetUp()
{
    FDir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(FDir->isValid());
    const QString home = FDir->path();
    QDir(home).mkpath("tmp");
    SetEnv("HOME", home.toLocal8Bit());
    SetEnv("XDG_CONFIG_HOME", (home + "/.config").toLocal8Bit());
    SetEnv("XDG_DATA_HOME", (home + "/.local/share").toLocal8Bit());
    SetEnv("XDG_CACHE_HOME", (home + "/.cache").toLocal8Bit());
    SetEnv("XDG_STATE_HOME", (home + "/.local/state").toLocal8Bit());
    SetEnv("XDG_DOCUMENTS_DIR", QByteArray());
    SetEnv("TMPDIR", (home + "/tmp").toLocal8Bit());
    SetEnv("LOCALAPPDATA", QByteArray());
    SetEnv("ProgramData", QByteArray());
}

void TempHomeTest::TearDown()
{
    // Newest first, so a variable set twice ends with the value it had before its first SetEnv.
    for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
        if (it->second)
            qputenv(it->first.constData(), *it->second);
        else
            qunsetenv(it->first.constData());
    }
    FSaved.clear();
    if (FDir)
        RemoveTree(QFile::encodeName(FDir->path()));
    FDir.reset();
}

QString TempHomeTest::Home() const { return FDir->path(); }

QString TempHomeTest::HomePath(const QString& relative) const
{
    return FDir->path() + "/" + relative;
}

void TempHomeTest::SetEnv(const char* name, const QByteArray& value)
{
    std::optional<QByteArray> old;
    // An unset variable is saved as an empty optional, so TearDown unsets it rather than setting
    // it to an empty value.
    if (qEnvironmentVariableIsSet(name))
        old = qgetenv(name);
    FSaved.append({QByteArray(name), old});
    // A null array unsets, as SetUp does for the documents and Windows-style variables; an empty
    // but non-null one sets an empty value.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

QString TempHomeTest::WriteFile(const QString& relative, const QByteArray& bytes) const
{
    const QString path = HomePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write fixture " << path.toStdString();
    return path;
}

QByteArray TempHomeTest::ReadFile(const QString& path)
{
    QFile f(path);
    // An unreadable file answers the same empty bytes as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
