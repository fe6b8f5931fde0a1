#pragma once
// The icons of the part list, telling which eye state, talking mouth or sung
// vowel a part stands for. Drawn at the list's size; the list is emptied
// first.
#include "controls/ImageList.h"

// One icon per eye state: 0 none, 1 closed, 2 nearly closed, 3 half open,
// 4 nearly open, 5 open.
void FillEyeStateIcons(TImageList& List);
// One icon per talking mouth state, numbered as the eye states.
void FillTalkStateIcons(TImageList& List);
// One icon per sung vowel: 0 resting, then あ, い, う, え, お, ん.
void FillSongVowelIcons(TImageList& List);
