#include "persistence/UnreadableFile.h"

#include "persistence/RenameNoReplace.h"
#include "persistence/WriteFailure.h"
#include "platform/DebugOutput.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A link, a pipe or a device node is moved as the name it is, never opened.
bool SomethingStandsAt(const QString& Path)
{
    return QFileInfo::exists(Path) || QFileInfo(Path).isSymLink();
}

QString KeyOf(const QString& FileName)
{
    return QDir::cleanPath(QFileInfo(FileName).absoluteFilePath());
}

struct TProblems
{
    QMutex Lock;
    QStringList Texts;
    int Dropped = 0;
    std::function<void()> Notice;
    QSet<QString> Refused; // files that could not be kept aside
};

TProblems& Problems()
{
    static TProblems problems;
    return problems;
}

// A window shows this many; the rest are counted.
constexpr int MaxPendingProblems = 20;

} // namespace

QString KeepUnreadableFile(const QString& FileName, const QString& Reason)
{
    if (FileName.isEmpty() || !SomethingStandsAt(FileName))
        return QString();
    // A folder is the user's, never moved; a save over it fails by itself.
    if (QFileInfo(FileName).isDir()) {
        if (!Reason.isEmpty())
            ReportFileProblem(Reason);
        return QString();
    }
    // Every save reads the file again and tries once more to keep it aside;
    // that it cannot be is told once.
    const bool toldRefused = SaveOverUnreadableRefused(FileName);
    const QString reason =
        Reason.isEmpty() ? QStringLiteral("「%1」を読み込めませんでした。").arg(FileName) : Reason;
    const QString kept = KeepBeside(FileName, FileName, QStringLiteral("unreadable"));
    if (!kept.isEmpty()) {
        if (toldRefused) {
            TProblems& problems = Problems();
            const QMutexLocker lock(&problems.Lock);
            problems.Refused.remove(KeyOf(FileName));
        }
        platform::OutputDebugString(QStringLiteral("unreadable file %1 kept as %2").arg(FileName, kept));
        ReportFileProblem(reason + QStringLiteral("\n元のファイルは「%1」として残しました。").arg(QFileInfo(kept).fileName()));
        return kept;
    }
    {
        TProblems& problems = Problems();
        const QMutexLocker lock(&problems.Lock);
        problems.Refused.insert(KeyOf(FileName));
    }
    platform::OutputDebugString(QStringLiteral("unreadable file %1 could not be kept aside").arg(FileName));
    if (toldRefused)
        return QString();
    ReportFileProblem(reason + QStringLiteral("\n別の名前で残すこともできなかったため、このファイルには保存しません。"));
    return QString();
}

bool SaveOverUnreadableRefused(const QString& FileName)
{
    TProblems& problems = Problems();
    const QMutexLocker lock(&problems.Lock);
    if (problems.Refused.isEmpty())
        return false;
    const QString key = KeyOf(FileName);
    if (!problems.Refused.contains(key))
        return false;
    // The user moved or deleted it: nothing is left to write over.
    if (!SomethingStandsAt(FileName)) {
        problems.Refused.remove(key);
        return false;
    }
    return true;
}

void ForgetRefusedFilesForTests()
{
    TProblems& problems = Problems();
    const QMutexLocker lock(&problems.Lock);
    problems.Refused.clear();
}

void ReportFileProblem(const QString& Text)
{
    platform::OutputDebugString(Text);
    std::function<void()> notice;
    {
        TProblems& problems = Problems();
        const QMutexLocker lock(&problems.Lock);
        if (problems.Texts.size() < MaxPendingProblems)
            problems.Texts.append(Text);
        else
            ++problems.Dropped;
        notice = problems.Notice;
    }
    if (notice)
        notice();
}

QStringList TakeFileProblems()
{
    TProblems& problems = Problems();
    const QMutexLocker lock(&problems.Lock);
    QStringList texts = std::move(problems.Texts);
    problems.Texts.clear();
    if (problems.Dropped > 0)
        texts.append(QStringLiteral("ほかに %1 件の問題がありました。").arg(problems.Dropped));
    problems.Dropped = 0;
    return texts;
}

void SetFileProblemNotice(std::function<void()> Notice)
{
    TProblems& problems = Problems();
    const QMutexLocker lock(&problems.Lock);
    problems.Notice = std::move(Notice);
}
