#pragma once
// TCharaPSDListView: the characters as thumbnails with their names beside,
// each drawn from its own PSD file (loaded only when its thumbnail is not cached). The
// hint names the file. Characters are added by dropping PSD files or folders;
// the Delete key removes the selected character from the list and leaves its
// files alone.
#include "character/CharaList.h"
#include "character/PSDThumbnailListView.h"

class TCharaPSDListView : public TPSDItemListView<TCharaItem>
{
public:
    explicit TCharaPSDListView(QWidget* AOwner = nullptr);

    TCharaList* Charas() const { return FCharas; }
    void ShowList(TCharaList* Charas);

    // With a character selected: drops its thumbnails at every size and
    // draws every row again; nothing without a selection.
    void Refresh();

    // Appends a character for every ".psd" file among FileNames and below
    // the folders among them that is not listed under the same path yet,
    // then saves the list (also when nothing was added). True when at least
    // one was added.
    bool DropANMFiles(const QStringList& FileNames);

    // Saves the character list; a failure is marked on the window's status
    // line and stays owed.
    void Save() override;

protected:
    // The character's name in full, so that characters can be told apart
    // (the row cuts it at the column's width).
    void DoGetDisplayText(int Index, int Column, QString& Text) override;
    void DoGetHint(int Index, QString& AHint) override;
    // The character's file name.
    QString PrepareKey(int Index) override;
    // Loads the character's file; false when it is missing or unreadable.
    bool PreparePicture(int Index) override;

private:
    TCharaList* FCharas = nullptr;
};
