/*
 * Watches folders and hands over files that have stopped changing. Each TSerifWatcherItem queues
 * the paths its TFolderWatch reports in FChangeOrder, takes a first look at each and restarts the
 * single-shot FTimer. When the timer fires, DoTimer checks the queue against a new folder
 * snapshot, logs each unusable path once, passes the settled paths to OnDetectedFiles and requeues
 * what is still being written or was handed back. FLooks and FSince carry per-path state between
 * ticks, and the wait flags behind WaitReason are updated after each report and tick.
 * TSerifWatcherList starts its items with their events forwarded under ListSender.
 */
#include "dialogue/SerifWatcherList.h"

#include "host/SoundDuration.h"
#include "platform/DebugOutput.h"
#include "platform/Numeric.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

TSerifWatcherItem::TSerifWatcherItem(QObject* parent)
    : TRTTIPersistentIni(parent), FWatch(std::make_unique<TFolderWatch>()), FTimer(new QTimer(this)),
      FRetryTimer(new QTimer(this))
{
    // Only added and updated paths are used; deletions are ignored.
    FWatch->OnFileChange = [this](QObject*, const QStringList& AddFiles, const QStringList& DelFiles,
                                  const QStringList& UpdateFiles) { DoFileChange(AddFiles, DelFiles, UpdateFiles); };
    FTimer->setSingleShot(true);
    QObject::connect(FTimer, &QTimer::timeout, this, [this] { DoTimer(); });
    // Both timers run the same pass: FTimer after the settle wait that follows the last report,
    // FRetryTimer RetryInterval after a tick that left files waiting.
    FRetryTimer->setSingleShot(true);
    FRetryTimer->setInterval(RetryInterval);
    QObject::connect(FRetryTimer, &QTimer::timeout, this, [this] { DoTimer(); });
}

TSerifWatcherItem::~TSerifWatcherItem()
{
    // Stops the watch first, since its OnFileChange callback captures this.
    FWatch->Stop();
}

int TSerifWatcherItem::SettleInterval() const
{
    // Negative, zero or not a number: no wait.
    return std::max(0, platform::RoundSaturated(FDelaySec * 1000));
}

namespace {

TSerifFileLook LookAt(const QString& Path)
{
    const QFileInfo info(Path);
    return {info.size(), info.lastModified()};
}

qint64 SteadyMilliseconds()
{
    // A steady clock, so changes of the wall clock neither shorten nor stretch the placeholder
    // wait.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Why Path cannot be handed over and never will be as it stands, or empty
// when it is a regular file or simply gone.
QString SkipReason(const QString& Path)
{
    switch (platform::FileKindOf(Path)) {
    case platform::TFileKind::Regular:
        return QString();
    case platform::TFileKind::Missing:
        // Listed by the folder but not found under its name: a name that
        // is not valid in the system's encoding cannot be opened as read.
        return Path.contains(QChar::ReplacementCharacter) ? QStringLiteral("名前が読めません") : QString();
    case platform::TFileKind::LinkLoop:
        return QStringLiteral("リンクが循環しています");
    case platform::TFileKind::NotRegular:
        return QStringLiteral("通常のファイルではありません");
    case platform::TFileKind::Unreadable:
        break;
    }
    return QStringLiteral("読めません");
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
    // Example: writing ends while the copy is still refused; the reason stays the same and
    // OnWaitReason does not fire.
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
    // Unchanged means equal to the look stored by the last report or tick; the new look is stored
    // either way.
    const bool same = previous != FLooks.cend() && previous.value() == now;
    FLooks.insert(Path, now);
    // FSince restarts at every change, so the placeholder wait counts from the last change.
    if (!same || !FSince.contains(Path))
        FSince.insert(Path, SteadyMilliseconds());
    if (!same || platform::HeldOpenForWriting(Path))
        return false;
    if (!IsWavePath(Path))
        return true;
    switch (GetWaveWholeness(Path)) {
    case TWaveWholeness::Incomplete:
        return false;
    case TWaveWholeness::Placeholder:
        return SteadyMilliseconds() - FSince.value(Path) >= PlaceholderSettle;
    case TWaveWholeness::Whole:
        break;
    }
    return true;
}

void TSerifWatcherItem::Start()
{
    // -2 lies below any errLine of 0 or more, so the first tick that keeps one schedules another.
    FErrLine = -2;
    FWriting = FCopyRefused = FFolderMissing = false;
    // The interval is read only here: a new FDelaySec applies from the next Start.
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
    FSince.clear();
    FSkipped.clear();
    FWriting = FCopyRefused = FFolderMissing = false;
}

void TSerifWatcherItem::DoFileChange(const QStringList& AddFiles, const QStringList&, const QStringList& UpdateFiles)
{
    FTimer->start();
    for (const QStringList* list : {&AddFiles, &UpdateFiles})
        for (const QString& path : *list) {
            // A path reported again moves to the end: reports of a, b, then a queue b, a.
            FChangeOrder.removeAll(path);
            FChangeOrder.append(path);
            // The first look: the tick takes the file when it is unchanged.
            FLooks.insert(path, LookAt(path));
            FSince.insert(path, SteadyMilliseconds());
        }
    // Only the folder-missing state comes from the watch; the other flags keep what the last tick
    // found.
    SetWaitState(FWriting, FCopyRefused, FWatch->FolderMissing());
    if ((!AddFiles.isEmpty() || !UpdateFiles.isEmpty()) && OnWaitFiles)
        OnWaitFiles(this);
}

void TSerifWatcherItem::DoTimer()
{
    FTimer->stop();
    FRetryTimer->stop();
    FFileAfters = TakeFolderSnapshot(FFolder, QStringList());
    // Emptied before the handler runs, so paths reported during OnDetectedFiles collect afresh and
    // are merged below.
    const QStringList order = FChangeOrder;
    FChangeOrder.clear();
    QStringList files;
    QStringList writing;
    bool skipped = false;
    for (const QString& path : order) {
        if (!FFileAfters.contains(path))
            continue;
        const QString why = SkipReason(path);
        if (!why.isEmpty()) {
            const QString said = QStringLiteral("%1（%2）").arg(path.mid(path.lastIndexOf(u'/') + 1), why);
            // Each name and reason is logged once until Stop; skipped paths leave the queue.
            if (!FSkipped.contains(said)) {
                FSkipped.append(said);
                platform::OutputDebugString(QStringLiteral("Skipped \"%1\": %2").arg(path, why));
                skipped = true;
            }
            continue;
        }
        (Settled(path) ? files : writing).append(path);
    }
    int errLine = int(order.size());
    if (OnDetectedFiles)
        OnDetectedFiles(this, files, errLine);
    // Taken after the handler: a text and voice pair it left in Files marks the copy refused.
    const bool refused = HoldsWholePair(files);
    // What is still being written and what the handler left wait, first and
    // in their order, for the next batch; paths reported while it ran follow.
    QStringList next;
    // Example: queue a, b, c with b still being written, c left by the handler and d reported
    // meanwhile gives b, c, d.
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
    // Looks and start times are kept only for paths still queued.
    for (auto it = FLooks.begin(); it != FLooks.end();)
        it = FChangeOrder.contains(it.key()) ? std::next(it) : FLooks.erase(it);
    for (auto it = FSince.begin(); it != FSince.end();)
        it = FChangeOrder.contains(it.key()) ? std::next(it) : FSince.erase(it);
    // A writer that finishes or a project folder that is writable again may
    // raise no report of the watched folder: look again after a while.
    if (!writing.isEmpty() || refused)
        FRetryTimer->start();
    SetWaitState(!writing.isEmpty(), refused, FFolderMissing);
    // A new skip fires OnWaitReason even when the reason stayed, so Skipped can be shown again.
    if (skipped && OnWaitReason)
        OnWaitReason(this);
    // FTimer restarts only when errLine grows past the last one, and -1 resets that floor; a
    // handler keeping 3 schedules one more tick, a later 3 none.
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
    // canonicalFilePath is empty for a path that does not exist; a link to the project folder
    // resolves to it and so matches.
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
        // Handlers are wired again at every Start and forward ListSender, not the item, as sender.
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
        // An item watching the project file's own folder keeps its handlers but is not started; an
        // empty folder is never compared.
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

QStringList TSerifWatcherList::Skipped() const
{
    QStringList names;
    if (FIsStartd)
        for (const TSerifWatcherItem* item : *this)
            names += item->Skipped();
    return names;
}

void TSerifWatcherList::Stop()
{
    // Cleared first, so that WaitReason and Skipped answer empty from now on; every item is
    // stopped, those left unstarted too.
    FIsStartd = false;
    for (TSerifWatcherItem* item : *this)
        item->Stop();
}
