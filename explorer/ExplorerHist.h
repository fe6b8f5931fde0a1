#pragma once
// The explorer's folder history: the folders the user has opened, newest
// first, each with the style its file pane shows it in. A folder entering the
// history gets its style guessed from the kinds of the names in it.
#include "persistence/RTTIPersistent.h"
#include "persistence/MergedIniList.h"

#include <QString>

// Explorer styles, shared by the history, the style buttons, the file pane
// and its views.
constexpr int ExplorerStyleNormal = 0;
constexpr int ExplorerStylePicture = 1;
constexpr int ExplorerStyleSound = 2;
constexpr int ExplorerStyleAlias = 3;

// The style that names of Name's kind give: alias 3, picture 1, sound 2; 0
// when its extension (from the last dot on, lower-cased) is empty or in none
// of the kind tables.
int ExplorerFileKindStyle(const QString& Name);

// The style of a folder from the kinds of every name in it (files and
// sub-folders, hidden ones too): the kind's style when names of exactly one
// kind are present, else 0. A folder that cannot be listed gives 0.
int GuessExplorerFolderStyle(const QString& Folder);

class TExplorerHistItem : public TRTTIPersistentIni
{
    Q_OBJECT
    // The folder exactly as it was passed in.
    Q_PROPERTY(QString FolderName MEMBER FFolderName)
    // The shown name, at first the last part of the folder path.
    Q_PROPERTY(QString Name MEMBER FName)
    Q_PROPERTY(int Style MEMBER FStyle)
public:
    explicit TExplorerHistItem(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    QString FFolderName;
    QString FName;
    int FStyle = ExplorerStyleNormal;
};

// Saved merged with what another program saved, an entry known by its folder
// as IndexOfFolderName compares it (persistence/MergedIniList.h). The cut to
// ten entries is AddHist's, of this program's entries: a merged file may hold
// more, and the next program that reads it cuts it at its next AddHist.
class TExplorerHistList : public TMergedIniList<TExplorerHistItem>
{
public:
    // Most entries kept by AddHist.
    static constexpr int MaxHist = 10;

    // Puts the folder at the top with a freshly guessed style and drops
    // entries whose folder is gone and the oldest beyond ten. Answers the
    // new entry, or nullptr when the folder does not exist (then it is not
    // kept). Does not save: the caller saves once it has set the entry up.
    TExplorerHistItem* AddHist(const QString& FolderName);
    // Removes the entry at Index; an index outside the list is ignored. Does
    // not save.
    void DeleteHist(int Index);
    // The first entry whose FolderName equals FolderName once both are
    // trimmed of blanks and control characters. Letter case counts: two
    // folders differing only in case are two folders here. -1 when none.
    int IndexOfFolderName(const QString& FolderName) const;
    // The first entry of that style; -1 when none.
    int IndexOfStyle(int Style) const;
    // The entry at Index; an index out of range raises the list's range error.
    TExplorerHistItem* Hists(int Index) const { return Items(Index); }

protected:
    QString MergeKey(const TExplorerHistItem* Item) const override;
};
