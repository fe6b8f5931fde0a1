#pragma once
// The automatic name of a costume or face: the layers it switches on that
// the PSD file itself hides, in tree order, their marker characters left
// off. Empty when the picture shows exactly the file's visible layers.
#include <QString>

class TPSDImage;
class TPsdFileTrees;

// Name without the run of marker characters ("*", "!", "#", "@", "+", "-"
// and blanks) at its start, trimmed.
QString StripLayerMarks(const QString& Name);
// Appends to Text, depth first in tree order, each node before its children,
// the stripped name of every node whose layer the file hides and that is
// shown now, one blank between names. A node without a layer is skipped
// together with its children.
void CollectSwitchedOnLayerNames(const TPsdFileTrees& List, QString& Text);
// The names of Image's whole tree; empty for no picture.
QString GetSwitchedOnLayerNames(TPSDImage* Image);
// The automatic name of a costume or face shown in Image: its switched-on
// layers, or WhenNone when it shows only what the file shows, so that its
// row never goes blank.
QString SwitchedOnLayersName(TPSDImage* Image, const QString& WhenNone);
