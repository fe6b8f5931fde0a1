#include "persistence/AppFolder.h"

#include "platform/KnownFolders.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString gAppFolderRoot;

// Blanks and control characters (everything up to U+0020) off both ends.
QString TrimControls(const QString& s)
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
    if (TrimControls(FolderName).isEmpty())
        return;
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
            return;
        }
    }
}

void FixAppFolderRoot()
{
    SetAppFolderRoot(QStringLiteral("Quillmar"));
}

QString GetAppSubFolder(const QString& SubFolderName)
{
    if (gAppFolderRoot.isEmpty())
        return QString();
    if (TrimControls(SubFolderName).isEmpty())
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
        QDir().mkpath(path); // the outcome is the caller's to find out
    return path;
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
}
