#include "dialogue/SerifWatcherList.h"

#include "host/SoundDuration.h"
#include "platform/DebugOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

TSerifWatcherItem::TSerifWatcherItem(QObject* parent)
    : TRTTIPersistentIni(parent), FWatch(std::make_unique<TFolderWatch>()), FTimer(new QTimer(this)),
      FRetryTimer(new QTimer(this))
{
    FWatch->OnFileChange = [this](QObject*, const QStringList& AddFiles, const QStringList& DelFiles,
                                  const QStringList& UpdateFiles) { DoFileChange(AddFiles, DelFiles, UpdateFiles); };
    FTimer->setSingleShot(true);
    QObject::connect(FTimer, &QTimer::timeout, this, [this] { DoTimer(); });
    FRetryTimer->setSingleShot(true);
    FRetryTimer->setInterval(RetryInterval);
    QObject::connect(FRetryTimer, &QTimer::timeout, this, [this] { DoTimer(); });
}

TSerifWatcherItem::~TSerifWatcherItem()
{
    FWatch->Stop();
}

int TSerifWatcherItem::SettleInterval() const
{
    const double ms = FDelaySec * 1000;
    if (!(ms > 0)) // negative, zero or not a number
        return 0;
    if (ms >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(std::nearbyint(ms));
}

namespace {

TSerifFileLook LookAt(const QString& Path)
{
    const QFileInfo info(Path);
    return {info.size(), info.lastModified()};
}

bool IsWavePath(const QString& Path)
{
    return Path.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive);
}

bool IsTextPath(const QString& Path)
{
    return Path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive);
}

// Whether Files holds a text and a voice file of the same base name: a pair
// the handler had both halves of and still handed back.
bool HoldsWholePair(const QStringList& Files)
{
    QSet<QString> texts;
    for (const QString& path : Files)
        if (IsTextPath(path))
            texts.insert(path.chopped(4));
    for (const QString& path : Files)
        if (IsWavePath(path) && texts.contains(path.chopped(4)))
            return true;
    return false;
}

} // namespace

TSerifWaitReason TSerifWatcherItem::WaitReason() const
{
    if (FFolderMissing)
        return TSerifWaitReason::swrFolderMissing;
    if (FCopyRefused)
        return TSerifWaitReason::swrCopyRefused;
    if (FWriting)
        return TSerifWaitReason::swrWriting;
    return TSerifWaitReason::swrNone;
}

void TSerifWatcherItem::SetWaitState(bool Writing, bool CopyRefused, bool FolderMissing)
{
    const TSerifWaitReason before = WaitReason();
    FWriting = Writing;
    FCopyRefused = CopyRefused;
    FFolderMissing = FolderMissing;
    if (WaitReason() != before && OnWaitReason)
        OnWaitReason(this);
}

bool TSerifWatcherItem::Settled(const QString& Path)
{
    const TSerifFileLook now = LookAt(Path);
    const auto previous = FLooks.constFind(Path);
    const bool same = previous != FLooks.cend() && previous.value() == now;
    FLooks.insert(Path, now);
    return same && (!IsWavePath(Path) || IsWaveComplete(Path));
}

void TSerifWatcherItem::Start()
{
    FErrLine = -2;
    FWriting = FCopyRefused = FFolderMissing = false;
    FTimer->setInterval(SettleInterval());
    FWatch->SetFolderPath(FFolder);
    FWatch->SetFirstScanDone(true);
    FWatch->Start();
}

void TSerifWatcherItem::Stop()
{
    FWatch->Stop();
    FTimer->stop();
    FRetryTimer->stop();
    FChangeOrder.clear();
    FLooks.clear();
    FWriting = FCopyRefused = FFolderMissing = false;
}

void TSerifWatcherItem::DoFileChange(const QStringList& AddFiles, const QStringList&, const QStringList& UpdateFiles)
{
    FTimer->start();
    for (const QStringList* list : {&AddFiles, &UpdateFiles})
        for (const QString& path : *list) {
            FChangeOrder.removeAll(path);
            FChangeOrder.append(path);
            // The first look: the tick takes the file when it is unchanged.
            FLooks.insert(path, LookAt(path));
        }
    SetWaitState(FWriting, FCopyRefused, FWatch->FolderMissing());
    if ((!AddFiles.isEmpty() || !UpdateFiles.isEmpty()) && OnWaitFiles)
        OnWaitFiles(this);
}

void TSerifWatcherItem::DoTimer()
{
    FTimer->stop();
    FRetryTimer->stop();
    FFileAfters = TakeFolderSnapshot(FFolder, QStringList());
    const QStringList order = FChangeOrder;
    FChangeOrder.clear();
    QStringList files;
    QStringList writing;
    for (const QString& path : order) {
        if (!FFileAfters.contains(path))
            continue;
        (Settled(path) ? files : writing).append(path);
    }
    int errLine = int(order.size());
    if (OnDetectedFiles)
        OnDetectedFiles(this, files, errLine);
    const bool refused = HoldsWholePair(files);
    // What is still being written and what the handler left wait, first and
    // in their order, for the next batch; paths reported while it ran follow.
    QStringList next;
    for (const QString& path : order)
        if (writing.contains(path) || files.contains(path))
            next.append(path);
    for (const QString& path : std::as_const(files))
        if (!next.contains(path))
            next.append(path);
    for (const QString& path : std::as_const(FChangeOrder))
        if (!next.contains(path))
            next.append(path);
    FChangeOrder = next;
    for (auto it = FLooks.begin(); it != FLooks.end();)
        it = FChangeOrder.contains(it.key()) ? std::next(it) : FLooks.erase(it);
    // A writer that finishes or a project folder that is writable again may
    // raise no report of the watched folder: look again after a while.
    if (!writing.isEmpty() || refused)
        FRetryTimer->start();
    SetWaitState(!writing.isEmpty(), refused, FFolderMissing);
    if (errLine == -1) {
        FErrLine = -2;
    } else if (errLine > FErrLine) {
        FErrLine = errLine;
        FTimer->start();
    }
}

namespace {

// The canonical form of a folder (links resolved), or the cleaned path when
// it does not exist.
QString CanonicalFolder(const QString& Folder)
{
    const QString canonical = QFileInfo(Folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(Folder) : canonical;
}

} // namespace

void TSerifWatcherList::Start()
{
    FIsStartd = true;
    const QString project =
        Filename().isEmpty() ? QString() : CanonicalFolder(QFileInfo(Filename()).absolutePath());
    for (TSerifWatcherItem* item : *this) {
        item->OnDetectedFiles = [this](QObject*, QStringList& Files, int& ErrLine) {
            if (OnDetectedFiles)
                OnDetectedFiles(ListSender, Files, ErrLine);
        };
        item->OnWaitFiles = [this](QObject*) {
            if (OnWaitFiles)
                OnWaitFiles(ListSender);
        };
        item->OnWaitReason = [this](QObject*) {
            if (OnWaitReason)
                OnWaitReason(ListSender);
        };
        if (!project.isEmpty() && !item->FFolder.isEmpty() && CanonicalFolder(item->FFolder) == project) {
            platform::OutputDebugString(QStringLiteral("Watch skipped: \"%1\" is the project folder").arg(item->FFolder));
            continue;
        }
        item->Start();
    }
}

TSerifWaitReason TSerifWatcherList::WaitReason() const
{
    TSerifWaitReason reason = TSerifWaitReason::swrNone;
    if (FIsStartd)
        for (const TSerifWatcherItem* item : *this)
            reason = std::max(reason, item->WaitReason());
    return reason;
}

void TSerifWatcherList::Stop()
{
    FIsStartd = false;
    for (TSerifWatcherItem* item : *this)
        item->Stop();
}
