#pragma once
// Start-up and shut-down of the control kit: the cell-editor registry is
// filled in a fixed order (built-in editors 0 to 7, dialog editors 8 to 11,
// and in the plug-in the folder chooser 12); shut-down runs in reverse and
// frees the registry last.
enum class TControlsDeliverable { Desktop, Plugin };

void ControlsStartup(TControlsDeliverable Deliverable);
void ControlsShutdown();
