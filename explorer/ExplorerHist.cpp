/*
 * Keeps the explorer's folder history and guesses each folder's style from the extensions of the
 * names in it. ExplorerFileKindStyle maps one name's lower-cased extension to a style, and
 * GuessExplorerFolderStyle folds those styles over a folder's names. AddHist moves or inserts a
 * folder at the top with a fresh guess, then drops entries whose folder is no longer a directory
 * and trims the tail to MaxHist. Lookup and the merge key both compare folders after TrimControls,
 * so they agree on which entries are the same.
 */
#include "explorer/ExplorerHist.h"

#include "explorer/ExplorerFileItem.h"
#include "persistence/FolderList.h"
#include "persistence/TextFile.h"

#include <QFileInfo>

namespace {

QString ExtensionOf(const QString& Name)
{
    const qsizetype dot = Name.lastIndexOf(u'.');
    // The extension runs from the last dot on: "a.tar.GZ" gives ".gz", and a name with no dot
    // gives an empty text.
    return dot < 0 ? QString() : Name.mid(dot).toLower();
}

} // namespace

int ExplorerFileKindStyle(const QString& Name)
{
    static const QStringList Alias = {QStringLiteral(".object")};
    static const QStringList Picture = {QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                        QStringLiteral(".bmp"), QStringLiteral(".gif"), QStringLiteral(".webp"),
                                        QStringLiteral(".tga")};
    static const QStringList Sound = {QStringLiteral(".wav"), QStringLiteral(".mp3"), QStringLiteral(".ogg"),
                                      QStringLiteral(".flac"), QStringLiteral(".aac"), QStringLiteral(".m4a")};
    const QString ext = ExtensionOf(Name);
    if (ext.isEmpty())
        return ExplorerStyleNormal;
    if (Alias.contains(ext))
        return ExplorerStyleAlias;
    if (Picture.contains(ext))
        return ExplorerStylePicture;
    if (Sound.contains(ext))
        return ExplorerStyleSound;
    return ExplorerStyleNormal;
}

int GuessExplorerFolderStyle(const QString& Folder)
{
    int found = ExplorerStyleNormal;
    // Names only: a folder of many files is looked through without a look
    // at each file.
    for (const QString& name : ListFolderNames(Folder)) {
        // Example: "a.png", "notes", "b.jpg" gives picture; "a.png", "b.wav" returns 0 as soon as
        // "b.wav" is reached.
        const int style = ExplorerFileKindStyle(name);
        if (style == ExplorerStyleNormal)
            continue; // names without a kind never change the result
        if (found == ExplorerStyleNormal)
            found = style;
        else if (found != style)
            return ExplorerStyleNormal; // two kinds
    }
    return found;
}

TExplorerHistItem* TExplorerHistList::AddHist(const QString& FolderName)
{
    // An entry for the same folder is removed first, so each folder appears once, and now at index
    // 0.
    const int old = IndexOfFolderName(FolderName);
    if (old >= 0)
        Delete(old);
    TExplorerHistItem* item = InsertNew(0);
    item->FFolderName = FolderName;
    item->FName = ExplorerLastPathPart(FolderName);
    item->FStyle = GuessExplorerFolderStyle(FolderName);
    // The new entry is at index 0 throughout: only a missing folder removes
    // it, the cut to ten entries never reaches it.
    bool kept = true;
    // Walks from the end so that Delete(i) shifts only entries already visited; index 0 is looked
    // at last.
    for (int i = Count() - 1; i >= 0; --i) {
        if (QFileInfo(Items(i)->FFolderName).isDir())
            continue;
        // Only deleting index 0, the new entry, makes kept false.
        kept = kept && i != 0;
        Delete(i);
    }
    while (Count() > MaxHist)
        Delete(Count() - 1);
    // The new entry's pointer is answered only if that entry was not deleted.
    return kept ? item : nullptr;
}

void TExplorerHistList::DeleteHist(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    Delete(Index);
}

int TExplorerHistList::IndexOfFolderName(const QString& FolderName) const
{
    const QString wanted = TrimControls(FolderName);
    for (int i = 0; i < Count(); ++i)
        if (TrimControls(Items(i)->FFolderName) == wanted)
            return i;
    return -1;
}

QString TExplorerHistList::MergeKey(const TExplorerHistItem* Item) const
{
    return TrimControls(Item->FFolderName);
}

int TExplorerHistList::IndexOfStyle(int Style) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->FStyle == Style)
            return i;
    return -1;
}
