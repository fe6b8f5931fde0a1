#pragma once
// Drives the lip-sync page's settings grid as a user does (the grid
// helpers serve the other music pages too).
#include "music/FrameMusicLipSync.h"
#include "support/GridInput.h"

// Picks entry Index ("トラック <Index>") of the track row's drop-down.
inline void ChooseLipSyncTrack(TFrameMusicLipSync* Page, int Index)
{
    ChooseGridRowChoice(Page->FPaneConfig->ListView(), 0, Index);
}
