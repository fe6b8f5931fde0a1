#pragma once
// Where a preview window opens. A preview shows what a tool window edits, so
// it keeps clear of that window: beside it where the screen has room, else
// where the user last put it.
//
// Every rectangle here is a window frame, title bar and borders included:
// under a window manager a window's frame is larger than its client area,
// and only frames that do not meet leave each other's controls in sight.
#include "platform/Monitors.h"

#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

class QWidget;
class TRTTIFormBounds;

struct TPreviewPlacing
{
    // The frame of the window the preview belongs to.
    QRect Window;
    // The frame size of the preview.
    QSize Size;
    // The smallest frame size the preview may be given to fit beside the
    // window; empty: never smaller than Size.
    QSize Smallest;
    // The frames of that window's other previews on screen.
    std::vector<QRect> Others;
    // The frame where the user last put the preview, when one is stored.
    std::optional<QRect> Saved;
};

// The preview's frame, first of:
// - the saved place (moved into the work area it lies on) when it keeps
//   clear of the window: the user put it there;
// - beside the window, wholly inside the work area of the window's monitor
//   and clear of the window and the other previews: right of the window,
//   left of it, then right and left of each other preview, the top edge
//   level with the window's and below the other previews in the way, moved
//   up (and in) where the room below runs out;
// - beside the window as above, made as narrow (and low) as the room right
//   or left of the window asks, the wider room first, where that leaves
//   the preview at least Smallest;
// - the saved place;
// - nothing saved: right or left of the window moved into the work area,
//   whichever covers less of the window (below the other previews as far
//   as the work area lets it).
QRect PreviewFrame(const TPreviewPlacing& Placing, const platform::TMonitorList& Monitors);

// Places Preview as it is shown: reads Bound's window file (the preview's
// size, its state, and where the user last put it) and moves the preview's
// frame to PreviewFrame's place beside the window it belongs to, its
// parent's top-level window; the preview may be made smaller to fit there,
// down to half its size (never below what its layout needs). A preview without such a window, or whose
// window is hidden, takes the stored place (centred on the primary monitor
// without a file). Until the platform knows the preview's own frame (a
// window not yet mapped by the window manager), the frame of the window it
// belongs to stands for it: the same window manager draws both.
void PlacePreview(QWidget* Preview, TRTTIFormBounds& Bound);
