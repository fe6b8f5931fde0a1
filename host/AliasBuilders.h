#pragma once
// Complete hand-overs of one tool item through the global alias builder:
// an explorer sound row, an explorer picture row, a character costume. Each
// replaces whatever the builder held; the item must stay alive until the
// routine returns.
#include "host/AliasModels.h"

#include <QString>

// A sound object of the sound's length on layer 0 from frame 0, with its
// fade positions; answers the alias file written.
QString MakeSoundAlias(IAliasSoundItem* Item);
// A picture object of three seconds on layer 0 from frame 0; answers the
// alias file written.
QString MakePictureAlias(IAliasPictureItem* Item);
// A virtual base object of the picture's size carrying the costume's
// filters, the PSD view last. Direct sends the text to the host at frames 0
// to 150 on a layer of the host's choice, writes no file and answers an
// empty text; otherwise answers the alias file written.
QString MakePSDAlias(const QString& FileName, IAliasPSDImage* PSD, IAliasPSDItem* Item, bool Direct);
