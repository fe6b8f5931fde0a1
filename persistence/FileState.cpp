#include "persistence/FileState.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <mutex>

namespace {

std::mutex GWrittenLock;
QHash<QString, QByteArray> GWritten;

thread_local TFileReadWatch* GReadWatch = nullptr;
thread_local TReplaceCheck* GReplaceCheck = nullptr;

} // namespace

QString FileStateKey(const QString& File)
{
    if (File.isEmpty())
        return QString();
    return QDir::cleanPath(QFileInfo(File).absoluteFilePath());
}

QByteArray FileStateOfBytes(const QByteArray& Bytes)
{
    return "sha256:" + QCryptographicHash::hash(Bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray LastWrittenFileState(const QString& File)
{
    const std::lock_guard lock(GWrittenLock);
    return GWritten.value(FileStateKey(File));
}

void NoteFileWritten(const QString& File, const QByteArray& State)
{
    const std::lock_guard lock(GWrittenLock);
    GWritten.insert(FileStateKey(File), State);
}

TFileReadWatch::TFileReadWatch(const QString& File) : FFile(FileStateKey(File)), FOuter(GReadWatch)
{
    GReadWatch = this;
}

TFileReadWatch::~TFileReadWatch()
{
    GReadWatch = FOuter;
}

namespace {

// The watches of FileName on this thread (the innermost first).
template <class Fn>
void ForEachWatchOf(const QString& FileName, Fn&& Each)
{
    if (!GReadWatch || FileName.isEmpty())
        return;
    const QString key = FileStateKey(FileName);
    for (TFileReadWatch* watch = GReadWatch; watch; watch = watch->Outer())
        if (watch->File() == key)
            Each(*watch);
}

} // namespace

void TFileReadWatch::NoteBytes(const QString& FileName, const QByteArray& Bytes)
{
    QByteArray state;
    ForEachWatchOf(FileName, [&](TFileReadWatch& Watch) {
        if (state.isEmpty())
            state = FileStateOfBytes(Bytes);
        Watch.FState = state;
    });
}

void TFileReadWatch::NoteState(const QString& FileName, const QByteArray& State)
{
    ForEachWatchOf(FileName, [&](TFileReadWatch& Watch) { Watch.FState = State; });
}

TReplaceCheck::TReplaceCheck(const QString& File, std::function<bool(const QByteArray&)> MayReplace,
                             const QString& Previous, const QByteArray& PreviousState)
    : FFile(FileStateKey(File)), FMayReplace(std::move(MayReplace)), FPrevious(Previous),
      FPreviousState(PreviousState), FOuter(GReplaceCheck)
{
    GReplaceCheck = this;
}

TReplaceCheck::~TReplaceCheck()
{
    GReplaceCheck = FOuter;
}

TReplaceCheck* TReplaceCheck::For(const QString& FileName)
{
    if (!GReplaceCheck || FileName.isEmpty())
        return nullptr;
    const QString key = FileStateKey(FileName);
    for (TReplaceCheck* check = GReplaceCheck; check; check = check->FOuter)
        if (check->FFile == key)
            return check;
    return nullptr;
}

void TReplaceCheck::Done(const QByteArray& Written, const QString& KeptAs, const QByteArray& Found)
{
    FWritten = Written;
    FKeptAs = KeptAs;
    FFound = Found;
}
