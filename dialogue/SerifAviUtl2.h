#pragma once
// Placing dialogue lines in the host: every line becomes an audio object
// that plays its voice file and a dialogue text object that carries its
// words, built in the shared alias builder and either inserted at the host's
// cursor or saved as the alias file of a drag. Also the display object that
// shows the words of one dialogue layer, and the text of lines already
// placed.
#include "dialogue/SerifCharaList.h"
#include "dialogue/SerifConfigItem.h"
#include "dialogue/SerifSceneMsgList.h"

#include <QString>

// The dialogue text script and its item.
inline const QString kSerifInputEffect = QStringLiteral("セリフ入力@Quillmar_Script");
inline const QString kSerifInputItem = QStringLiteral("セリフ");

// Places Lines one after another from the frame after the host's cursor:
// before each line SecStart, after it SecEnd (both rounded up to whole
// frames) plus one frame. A line whose speaker has no cast entry in Charas is
// skipped. ProjectFolder ends with "/".
//
// With Direct the objects are created in the host at the lowest layer used;
// the answer is empty. Only when the host answers a new object are the lines
// marked placed (their Layer and FrameStart, SceneId 0, IsOutput) and does the
// cursor move to where the next line would start; a refusal (or no host, as
// in the desktop program) marks nothing and leaves the cursor. When no line
// has a cast entry the host is not called and the cursor stays.
//
// Without Direct the alias file "Temp.object" is saved for a drag and its
// path answered; no line is marked, since nothing is placed yet. Raises
// EFCreateError when that file cannot be written.
QString SendSerifToAviUtl2(const QString& ProjectFolder, const TSerifSceneMsgListEx* Lines,
                           const TSerifCharaList* Charas, const TSerifConfigItem* Config, bool Direct);

// The audio object of one line (only from within SendSerifToAviUtl2).
void AddSerifAudio(const QString& ProjectFolder, TSerifSceneMsgItem* Line, const TSerifCharaItem* Chara, int Start,
                   int Length, int Group);
// The text object of one line; its place is written back into the line once
// the host has taken the objects (only from within SendSerifToAviUtl2).
void AddSerifInput(TSerifSceneMsgItem* Line, const TSerifCharaItem* Chara, int Start, int Length, int Group);
// Keeps the lower of Layer and the lowest layer of the placement so far.
void UpdateSerifMinLayer(int Layer);

// Saves an alias file holding one display object of five seconds for the
// dialogue layer LayerView and answers its path. Raises EFCreateError when it
// cannot be written.
QString BuildSerifViewAlias(int LayerView);

// True when the host has an object at the line's Layer and FrameStart.
bool SerifObjectExists(const TSerifSceneMsgItem* Line);
// Writes Text into the dialogue text item of the host object at (Layer,
// Frame); false when there is no object or the host refused the value.
bool SetSerifObjectText(int Layer, int Frame, const QString& Text);
// The dialogue text item of the host object at (Layer, Frame); empty when
// there is no such object, no such item or no host.
QString GetSerifObjectText(int Layer, int Frame);
