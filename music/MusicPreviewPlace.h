#pragma once
// Where a preview window of the music tool appears the first time, before
// it has a place of its own stored: beside the window its page lives in, and
// never on top of another preview already shown there.
class QWidget;

// Marks Form as a preview window, so that the placing of the others keeps
// clear of it.
void MarkMusicPreview(QWidget* Form);
// Moves Preview beside the window its owner lives in (its parent's
// top-level window), top edges aligned, below every other marked preview
// shown there: to the right, or to the left where only that side lies on
// the screen. Nothing for a preview without an owner widget.
void PlaceMusicPreviewBeside(QWidget* Preview);
