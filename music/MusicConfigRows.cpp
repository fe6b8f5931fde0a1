/*
 * Builds the grid rows shared by the music pages: a sky-blue combo-box caption row whose entry
 * list is cleared and refilled with numbered entries, and the track row built on top of it.
 */
#include "music/MusicConfigRows.h"

#include "controls/ListViewEditPlugin.h"
#include "platform/SystemColors.h"

TListViewRowItem* AddMusicChoiceRow(TListViewRTTI* Grid, const QString& PName, const QString& Caption,
                                    const QString& Hint, const QString& Prefix, int First, int Last)
{
    TListViewRowItem* row = Grid->AddCaption(PName, Caption, Hint, platform::clSkyBlue, GEditIdComboBox);
    row->Strings().Clear();
    // Both bounds are included, so 0 to 99 gives 100 entries; a First above Last leaves the list
    // empty.
    for (int i = First; i <= Last; ++i)
        row->Strings().Add(Prefix + QString::number(i));
    return row;
}

TListViewRowItem* AddMusicTrackRow(TListViewRTTI* Grid)
{
    return AddMusicChoiceRow(Grid, QStringLiteral("TrackIndex"), QStringLiteral("トラック"),
                             QStringLiteral("同期トラックを設定"), QStringLiteral("トラック "), 0, 99);
}
