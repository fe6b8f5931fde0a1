#include "dialogue/SerifWatcherList.h"

#include "platform/DebugOutput.h"
#include "platform/Numeric.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

#include <algorithm>

TSerifWatcherItem::TSerifWatcherItem(QObject* parent)
    : TRTTIPersistentIni(parent), FWatch(std::make_unique<TFolderWatch>()), FTimer(new QTimer(this))
{
    FWatch->OnFileChange = [this](QObject*, const QStringList& AddFiles, const QStringList& DelFiles,
                                  const QStringList& UpdateFiles) { DoFileChange(AddFiles, DelFiles, UpdateFiles); };
    FTimer->setSingleShot(true);
    QObject::connect(FTimer, &QTimer::timeout, this, [this] { DoTimer(); });
}

TSerifWatcherItem::~TSerifWatcherItem()
{
    FWatch->Stop();
}

int TSerifWatcherItem::SettleInterval() const
{
    // Negative, zero or not a number: no wait.
    return std::max(0, platform::RoundSaturated(FDelaySec * 1000));
}

void TSerifWatcherItem::Start()
{
    FErrLine = -2;
    FTimer->setInterval(SettleInterval());
    FWatch->SetFolderPath(FFolder);
    FWatch->SetFirstScanDone(true);
    FWatch->Start();
}

void TSerifWatcherItem::Stop()
{
    FWatch->Stop();
    FTimer->stop();
    FChangeOrder.clear();
}

void TSerifWatcherItem::DoFileChange(const QStringList& AddFiles, const QStringList&, const QStringList& UpdateFiles)
{
    FTimer->start();
    for (const QStringList* list : {&AddFiles, &UpdateFiles})
        for (const QString& path : *list) {
            FChangeOrder.removeAll(path);
            FChangeOrder.append(path);
        }
    if ((!AddFiles.isEmpty() || !UpdateFiles.isEmpty()) && OnWaitFiles)
        OnWaitFiles(this);
}

void TSerifWatcherItem::DoTimer()
{
    FTimer->stop();
    FFileAfters = TakeFolderSnapshot(FFolder, QStringList());
    const QStringList order = FChangeOrder;
    FChangeOrder.clear();
    QStringList files;
    for (const QString& path : order)
        if (FFileAfters.contains(path))
            files.append(path);
    int errLine = int(order.size());
    if (OnDetectedFiles)
        OnDetectedFiles(this, files, errLine);
    // What the handler left waits, first, for the next batch; paths reported
    // while it ran follow.
    QStringList next = files;
    for (const QString& path : std::as_const(FChangeOrder))
        if (!next.contains(path))
            next.append(path);
    FChangeOrder = next;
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
        if (!project.isEmpty() && !item->FFolder.isEmpty() && CanonicalFolder(item->FFolder) == project) {
            platform::OutputDebugString(QStringLiteral("Watch skipped: \"%1\" is the project folder").arg(item->FFolder));
            continue;
        }
        item->Start();
    }
}

void TSerifWatcherList::Stop()
{
    FIsStartd = false;
    for (TSerifWatcherItem* item : *this)
        item->Stop();
}
