#pragma once
// The pictures of the history frame: its tool-bar icons and the style icons
// drawn in front of each history entry.
#include "controls/ImageList.h"

// The tool-bar icons, in button order: 0 open, 1 delete, 2 up, 3 down, then
// the style buttons 4 normal, 5 picture, 6 sound, 7 alias. Drawn at the
// list's size.
void FillExplorerHistToolIcons(TImageList& List);
// The style icons, index = style - 1: 0 picture, 1 sound, 2 alias. Drawn at
// the list's size.
void FillExplorerStyleIcons(TImageList& List);
