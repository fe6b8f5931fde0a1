#pragma once
// TCharaPSDListView: the characters as thumbnails with their names beside,
// each drawn from its own PSD file (loaded only when its thumbnail is not cached). The
// hint names the file. Characters are added by dropping PSD files or folders;
// the Delete key removes the selected character from the list and leaves its
// files alone. A character whose file the list found it cannot read (at its
// drop, or drawing its row) shows UnreadableRowText in its picture's place,
// and its hint says why.
#include "character/CharaList.h"
#include "character/PSDThumbnailListView.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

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
    // then saves the list (also when nothing was added). Each of those files
    // (listed before or not) is read as opening its character would read it:
    // Unreadable, when given, gets a line for each that cannot be read and
    // for each thing named like a picture that is none (which becomes no
    // character), naming it and saying why, in the user's words. First,
    // when given, gets the picture this read made of the list's first
    // character's file when it read without fault (the character a drop on
    // the window opens), so that opening it takes that picture's bytes
    // instead of reading the file again. True when at least one character
    // was added.
    bool DropANMFiles(const QStringList& FileNames, QStringList* Unreadable = nullptr,
                      std::unique_ptr<TPSDImageAviUtl2>* First = nullptr);
    // Why the file of row Index could not be read when the list last read it
    // (at its drop, or drawing its row); empty when it could.
    QString UnreadableWhy(int Index) const;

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
    // The row's thumbnail, or UnreadableRowText where its file cannot be read.
    void DoGetDisplayBitmap(int Index, TBitmapEx* Bitmap) override;

private:
    // Keeps why Path could not be read (an empty Why: it could).
    void NoteReadable(const QString& Path, const QString& Why);

    TCharaList* FCharas = nullptr;
    // Why each file that could not be read could not, by its path.
    QHash<QString, QString> FUnreadable;
};

// What a character's row shows in its picture's place while its file cannot
// be read.
inline const QString UnreadableRowText = QStringLiteral("読み込めません");
