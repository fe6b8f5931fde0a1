#pragma once
// The costumes of one character, kept in the character's costume file: a
// section text nested three levels deep, one "[i]" section per costume, its
// parts as "{Root}", "{Base}", ... sections, and the animations as "<j>"
// sections inside "{Anime}".
#include "character/CharaPSDItem.h"
#include "persistence/RTTIPersistentIniList.h"

class TCharaPSDList : public TRTTIPersistentIniList<TCharaPSDItem>
{
public:
    // The costume file (the generic list's Filename stays unused).
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }
    // The costume at Index; an index outside the list raises the list's
    // range error.
    TCharaPSDItem* PSDs(int Index) const { return Items(Index); }

    // Appends the costumes of the file (the list is not cleared): the
    // sections "0", "1", ... up to the first missing number. A missing file
    // changes nothing.
    void LoadFromFile() override;
    // Writes every costume to the file; nothing while the list has no file.
    void SaveToFile() override;

private:
    QString FFileName;
};
