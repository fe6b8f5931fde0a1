#pragma once
// The one ordered list of the libraries' start-up and shut-down functions,
// called by both deliverables: global singletons come up in this order and go
// down in the reverse one. A tool that gets start-up work adds its row here.
#include "controls/Startup.h"

// Starts every library in order; Deliverable picks the control kit's editors.
void ModulesStartup(TControlsDeliverable Deliverable);
// Shuts every library down in the reverse order.
void ModulesShutdown();
