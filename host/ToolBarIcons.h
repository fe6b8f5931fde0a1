#pragma once
// The eight 64 x 64 icons of the navigation window: 0 leave, 1 character,
// 2 face, 3 (unused), 4 dialogue, 5 explorer, 6 (unused), 7 music.
#include "controls/ImageList.h"

void FillToolBarIcons(TImageList& List);
