#pragma once
// Grid rows that several music pages share.
#include "controls/ListViewRTTI.h"

#include <QString>

// A drop-down row whose value is the index of the chosen entry, with the
// entries Prefix + First .. Prefix + Last; in the sky-blue of the music
// pages.
TListViewRowItem* AddMusicChoiceRow(TListViewRTTI* Grid, const QString& PName, const QString& Caption,
                                    const QString& Hint, const QString& Prefix, int First, int Last);

// The row of a TrackIndex property: "トラック", entries "トラック 0" to
// "トラック 99".
TListViewRowItem* AddMusicTrackRow(TListViewRTTI* Grid);
