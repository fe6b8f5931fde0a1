#include "persistence/AppFolder.h"

#include "persistence/RegularFileRead.h"
#include "persistence/TextAutoDetect.h"
#include "persistence/TextFile.h"
#include "platform/DebugOutput.h"
#include "platform/KnownFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString gAppFolderRoot;
bool gAppFolderRefused = false;
// The missing folder the user did not want replaced: not asked again until
// the modules shut down (the start-up reads the data folder more than once).
QString gRefusedFolder;
std::function<bool(const QString&)> gAppFolderQuestion;

// The remembered lines "<FolderName>=<path>" (names hold no "=": they are
// the deliverables' own).
QStringList RecordLines()
{
    QByteArray bytes;
    QString error;
    if (ReadSettingsFileBytes(AppFolderRecordFile(), bytes, error))
        return SplitTextLines(DecodeMarkedUtf8(bytes));
    if (!error.isEmpty())
        platform::OutputDebugString(QStringLiteral("data folder record: ") + error);
    return {};
}

QString RememberedRoot(const QString& FolderName)
{
    const QString key = FolderName + u'=';
    for (const QString& line : RecordLines())
        if (line.startsWith(key) && line.size() > key.size())
            return line.mid(key.size());
    return QString();
}

void RememberRoot(const QString& FolderName, const QString& Root)
{
    const QString key = FolderName + u'=';
    QStringList lines;
    for (const QString& line : RecordLines())
        if (!line.isEmpty() && !line.startsWith(key))
            lines.append(line);
    lines.append(key + Root);
    try {
        QDir().mkpath(QFileInfo(AppFolderRecordFile()).absolutePath());
        SaveStringsUtf8Bom(lines, AppFolderRecordFile());
    } catch (const std::exception& e) {
        // Only a memory aid: the next start finds the folder as before.
        platform::OutputDebugString(QStringLiteral("data folder record: ") + QString::fromUtf8(e.what()));
    }
}

// Blanks and control characters (everything up to U+0020) off both ends.
QString TrimNameControls(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

bool HoldsForbiddenPathCharacter(const QString& name)
{
    return name.contains(QChar(u'\0'));
}

QString EnvOr(const char* variable, QString (*fallback)())
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? fallback() : value;
}

// The folder for one base, created when missing; empty when it cannot be had.
QString TryCandidate(const QString& base, const QString& folderName)
{
    if (base.isEmpty() || HoldsForbiddenPathCharacter(folderName) || HoldsForbiddenPathCharacter(base))
        return QString();
    QString candidate = QFileInfo(base).absoluteFilePath();
    if (!candidate.endsWith(u'/'))
        candidate += u'/';
    candidate += folderName;
    if (!candidate.endsWith(u'/'))
        candidate += u'/';
    const QFileInfo info(candidate);
    if (info.isDir() || QDir().mkpath(candidate))
        return candidate;
    return QString();
}

} // namespace

void SetAppFolderRoot(const QString& FolderName)
{
    gAppFolderRoot.clear();
    gAppFolderRefused = false;
    if (TrimNameControls(FolderName).isEmpty() || HoldsForbiddenPathCharacter(FolderName))
        return;
    const QString remembered = RememberedRoot(FolderName);
    if (!remembered.isEmpty()) {
        if (QFileInfo(remembered).isDir()) {
            gAppFolderRoot = remembered.endsWith(u'/') ? remembered : remembered + u'/';
            return;
        }
        // Its disk may be away: a folder made now would hide it once the
        // disk is back.
        if (gRefusedFolder == remembered || !gAppFolderQuestion || !gAppFolderQuestion(remembered)) {
            gRefusedFolder = remembered;
            platform::OutputDebugString(QStringLiteral("data folder %1 is gone; none made").arg(remembered));
            gAppFolderRefused = true;
            return;
        }
    }
    const QString bases[] = {
        platform::DocumentsFolder(),
        EnvOr("LOCALAPPDATA", &platform::LocalAppDataFolder),
        EnvOr("ProgramData", &platform::CommonAppDataFolder),
        platform::TempFolder(),
    };
    for (const QString& base : bases) {
        const QString root = TryCandidate(base, FolderName);
        if (!root.isEmpty()) {
            gAppFolderRoot = root;
            if (root != remembered)
                RememberRoot(FolderName, root);
            return;
        }
    }
}

void FixAppFolderRoot()
{
    // Fixed once, at the start: a window opened later neither asks about a
    // data folder that went meanwhile nor makes it again; its saves fail
    // and the next start asks. (A root another record names, another
    // user's configuration, is chosen anew.)
    const QString name = QStringLiteral("Quillmar");
    if (!gAppFolderRoot.isEmpty()) {
        QString remembered = RememberedRoot(name);
        if (!remembered.endsWith(u'/'))
            remembered += u'/';
        if (remembered == gAppFolderRoot)
            return;
    }
    SetAppFolderRoot(name);
}

QString GetAppSubFolder(const QString& SubFolderName)
{
    if (gAppFolderRoot.isEmpty())
        return QString();
    if (TrimNameControls(SubFolderName).isEmpty())
        return gAppFolderRoot;
    if (HoldsForbiddenPathCharacter(SubFolderName))
        return gAppFolderRoot;
    QString name = SubFolderName;
    name.replace(u'\\', u'/');
    while (name.endsWith(u'/'))
        name.chop(1);
    while (name.startsWith(u'/'))
        name.remove(0, 1);
    if (name.isEmpty())
        return gAppFolderRoot;
    // Only folders below the root: a "." or ".." level could name the root
    // itself or climb out of it, so such a name is refused like one with a
    // forbidden character (the root is answered and nothing is created).
    for (const QString& level : name.split(u'/'))
        if (level == QLatin1String(".") || level == QLatin1String(".."))
            return gAppFolderRoot;
    const QString path = gAppFolderRoot + name + u'/';
    if (!QFileInfo(path).isDir())
        MakeFolderPath(path); // the outcome is the caller's to find out
    return path;
}

bool MakeFolderPath(const QString& Folder)
{
    if (Folder.isEmpty())
        return false;
    const QString folder = QDir::cleanPath(QFileInfo(Folder).absoluteFilePath());
    if (QFileInfo(folder).isDir())
        return true;
    if (!gAppFolderRoot.isEmpty()) {
        const QString root = QDir::cleanPath(gAppFolderRoot);
        // The data folder's disk may be away: a folder made in its place
        // would hide it once the disk is back.
        if ((folder == root || folder.startsWith(root + u'/')) && !QFileInfo(root).isDir())
            return false;
    }
    return QDir().mkpath(folder);
}

QString GetAppFilePath(const QString& SubFolderName, const QString& FileName)
{
    const QString folder = GetAppSubFolder(SubFolderName);
    return folder.isEmpty() ? QString() : folder + FileName;
}

QString GetAppFolderRoot()
{
    return gAppFolderRoot;
}

void ClearAppFolderRoot()
{
    gAppFolderRoot.clear();
    gAppFolderRefused = false;
    gRefusedFolder.clear();
}

void SetAppFolderQuestion(std::function<bool(const QString& MissingFolder)> Ask)
{
    gAppFolderQuestion = std::move(Ask);
}

bool AppFolderRefused()
{
    return gAppFolderRefused;
}

QString AppFolderRecordFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Quillmar/DataFolder.ini");
}
