/*
 * Holds the non-template parts of the explorer's list views. ExplorerParentFolder derives the
 * folder above a path. SortExplorerEntries puts folders before files and orders names with
 * ExplorerNaturalLess, which compares digit runs by value and other runs without regard to case,
 * then breaks the remaining ties by plain string order. ExplorerEntryIcon keeps desktop icons in
 * one process-wide table keyed by extension (or folder) and size, guarded by a mutex;
 * FreeExplorerEntryIcons empties that table and ExplorerEntryIconBytes measures it. Each of the
 * three view classes installs its row list, a 24 x 24 report thumbnail and a drag source answered
 * by its DragRequest.
 */
#include "explorer/ExplorerListView.h"

#include "host/AliasBuilders.h"
#include "controls/FileIcons.h"

#include <QMutex>

void TExplorerListViewBase::DoZoomChange(int ZoomIndex)
{
    if (OnZoomChange)
        OnZoomChange(this, ZoomIndex);
}

void TExplorerListViewBase::DoFolderOpen(const QString& Folder)
{
    if (OnFolderOpen)
        OnFolderOpen(this, Folder);
}

QString ExplorerParentFolder(const QString& Folder)
{
    QString folder = Folder;
    // Example: "/a/b/" becomes "/a/b" and gives "/a"; "/a" gives "/"; "a", with no slash, gives an
    // empty text.
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    if (folder.isEmpty() || folder == QStringLiteral("/"))
        return QString();
    const qsizetype slash = folder.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : folder.left(slash);
}

namespace {

bool IsDigit(QChar C)
{
    return C >= u'0' && C <= u'9';
}

// Compares the digit runs A and B by their value: leading zeros do not
// count, so a longer run is larger; equal values compare 0.
int CompareDigitRuns(QStringView A, QStringView B)
{
    auto strip = [](QStringView V) {
        qsizetype i = 0;
        // Stops one short of the end so an all-zero run keeps one digit: "000" becomes "0" and
        // equals "0".
        while (i + 1 < V.size() && V[i] == u'0')
            ++i;
        return V.mid(i);
    };
    const QStringView a = strip(A);
    const QStringView b = strip(B);
    // Once the zeros are stripped, the longer run is the larger number: "10" against "9" gives 1.
    // Equal lengths compare digit by digit, which matches numeric order.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

// Natural order without the exact tie break: -1, 0 or 1.
int NaturalCompare(QStringView A, QStringView B)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < A.size() && j < B.size()) {
        if (IsDigit(A[i]) && IsDigit(B[j])) {
            qsizetype ie = i;
            while (ie < A.size() && IsDigit(A[ie]))
                ++ie;
            qsizetype je = j;
            while (je < B.size() && IsDigit(B[je]))
                ++je;
            if (const int c = CompareDigitRuns(A.mid(i, ie - i), B.mid(j, je - j)))
                return c;
            i = ie;
            j = je;
            continue;
        }
        // When only one side is at a digit, that side gets an empty run here, which compares below
        // any letters, so digits sort before letters.
        qsizetype ie = i;
        while (ie < A.size() && !IsDigit(A[ie]))
            ++ie;
        qsizetype je = j;
        while (je < B.size() && !IsDigit(B[je]))
            ++je;
        if (const int c = A.mid(i, ie - i).compare(B.mid(j, je - j), Qt::CaseInsensitive))
            return c < 0 ? -1 : 1;
        i = ie;
        j = je;
    }
    // A name that is a prefix of the other comes first: "a" before "a1".
    if (i < A.size())
        return 1;
    if (j < B.size())
        return -1;
    return 0;
}

} // namespace

bool ExplorerNaturalLess(const QString& A, const QString& B)
{
    if (const int c = NaturalCompare(A, B))
        return c < 0;
    // "a1" and "a01", "A" and "a": one order all the same, run after run.
    return A < B;
}

void SortExplorerEntries(QList<TFolderEntry>& Entries)
{
    std::stable_sort(Entries.begin(), Entries.end(), [](const TFolderEntry& A, const TFolderEntry& B) {
        // True only for the folder, so folders sort first; stable_sort keeps identical names in
        // their incoming order.
        if (A.IsDir != B.IsDir)
            return A.IsDir;
        return ExplorerNaturalLess(A.Name, B.Name);
    });
}

namespace {

// Painting asks for every visible row and folder tile on each repaint: the
// desktop is asked once per kind of entry and size. Every zoom step keeps
// icons of its own size, up to 256 x 256, so the icons are given back with
// the tools' other kept memory.
struct TEntryIcons
{
    QMutex Lock;
    QHash<QString, QImage> Icons;
};

TEntryIcons& EntryIcons()
{
    static TEntryIcons icons;
    return icons;
}

} // namespace

QImage ExplorerEntryIcon(const QString& Path, int Size)
{
    const QFileInfo info(Path);
    const bool folder = info.isDir();
    // A suffix never holds a slash, so "/" marks folders without clashing with any extension;
    // "Song.MP3" at 48 gives the key "mp3|48".
    const QString kind = folder ? QStringLiteral("/") : info.suffix().toLower();
    const QString key = kind + u'|' + QString::number(Size);
    TEntryIcons& icons = EntryIcons();
    // The lock covers both the lookup and the desktop call, so a second caller for the same key
    // waits and then finds the stored icon.
    QMutexLocker guard(&icons.Lock);
    const auto it = icons.Icons.constFind(key);
    if (it != icons.Icons.cend())
        return it.value();
    const QImage icon = GetFileIconImage(Path, folder, Size);
    icons.Icons.insert(key, icon);
    return icon;
}

void FreeExplorerEntryIcons()
{
    TEntryIcons& icons = EntryIcons();
    QHash<QString, QImage> freed;
    {
        QMutexLocker guard(&icons.Lock);
        // Swapped out under the lock; the images are released when freed goes out of scope, after
        // the lock is let go.
        freed.swap(icons.Icons);
    }
}

qint64 ExplorerEntryIconBytes()
{
    TEntryIcons& icons = EntryIcons();
    QMutexLocker guard(&icons.Lock);
    qint64 bytes = 0;
    for (const QImage& icon : std::as_const(icons.Icons))
        bytes += icon.sizeInBytes();
    return bytes;
}


TExplorerListViewNormal::TExplorerListViewNormal(QWidget* AOwner) : TExplorerListView(AOwner)
{
    SetFiles(std::make_unique<TExplorerFileNormalList>());
    SetThumbnailSize(TViewStyle::vsReport, 24, 24, false);
    FDrag = AttachExplorerDrag(this, &TExplorerListViewNormal::DragRequest);
}

TExplorerListViewNormal::~TExplorerListViewNormal()
{
    // FDrag is made by AttachExplorerDrag in the constructor and deleted here.
    delete FDrag;
}

void TExplorerListViewNormal::DragRequest(QStringList& FileNames)
{
    const int i = ItemIndex();
    // With no selected row, or one past the rows, FileNames is left as the drag gave it.
    if (i < 0 || i >= FFiles->Count())
        return;
    FileNames.clear();
    FileNames.append(Files(i)->FFileName);
}

TExplorerListViewSound::TExplorerListViewSound(QWidget* AOwner) : TExplorerListView(AOwner)
{
    SetFiles(std::make_unique<TExplorerFileSoundList>());
    SetThumbnailSize(TViewStyle::vsReport, 24, 24, false);
    FDrag = AttachExplorerDrag(this, &TExplorerListViewSound::DragRequest);
}

TExplorerListViewSound::~TExplorerListViewSound()
{
    delete FDrag;
}

void TExplorerListViewSound::DragRequest(QStringList& FileNames)
{
    const int i = ItemIndex();
    if (i < 0 || i >= FFiles->Count())
        return;
    FileNames.clear();
    // Sound views offer what MakeSoundAlias builds from the row, not the row's own file.
    FileNames.append(MakeSoundAlias(Files(i)));
}

TExplorerListViewAlias::TExplorerListViewAlias(QWidget* AOwner) : TExplorerListView(AOwner)
{
    SetFiles(std::make_unique<TExplorerFileAliasList>());
    SetThumbnailSize(TViewStyle::vsReport, 24, 24, false);
    FDrag = AttachExplorerDrag(this, &TExplorerListViewAlias::DragRequest);
}

TExplorerListViewAlias::~TExplorerListViewAlias()
{
    delete FDrag;
}

void TExplorerListViewAlias::DragRequest(QStringList& FileNames)
{
    const int i = ItemIndex();
    if (i < 0 || i >= FFiles->Count())
        return;
    FileNames.clear();
    FileNames.append(Files(i)->FFileName);
}
