#pragma once
// TCharaListView: the costumes of the open character as thumbnails, each
// drawn with the character's picture showing the costume's layers. The
// shortcuts act only inside the plug-in; in the desktop program the costume
// frame's own keys serve.
#include "character/CharaPSDList.h"
#include "character/PSDThumbnailListView.h"

class TCharaListView : public TPSDEditableListView<TCharaPSDItem>
{
public:
    explicit TCharaListView(QWidget* AOwner = nullptr);

    TCharaPSDList* CharaPSDs() const { return FCharaPSDs; }
    // Shows one row per costume, drawn from PSDFileName when it exists (read
    // when a row first needs it).
    void ShowList(const QString& PSDFileName, TCharaPSDList* CharaPSDs);
    // Saves the costume file; a failure stays owed and is shown once.
    void Save() override;

protected:
    QString RowText(int Index) const override;
    // The costume's full name, so that names with "." or "\" are shown whole.
    void DoGetDisplayText(int Index, int Column, QString& Text) override;
    // The picture file name followed by the costume's layer string (and its
    // flip when mirrored), which the picture takes on.
    QString PrepareKey(int Index) override;
    // The costume's layers, mirrored by its flip.
    TPSDImageView RowView(int Index) override;
    // The costume's 反転 setting, as the host mirrors the costume.
    qint32 RowFlip(int Index) const override;
    bool ShortcutsActive() const override;

private:
    TCharaPSDList* FCharaPSDs = nullptr;
};
