// Stand-in until the agent panel is built: the choice is only kept.
#include "mission_ui/agent_panel.h"

namespace {
PanelResolution panel_resolution = PANEL_LOW_RESOLUTION;
}

void select_panel_elements(PanelResolution resolution) {
    panel_resolution = resolution;
}
