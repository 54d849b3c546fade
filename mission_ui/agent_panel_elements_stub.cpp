// Stand-in until the agent panel is built: the panel has no elements to click.
#include "mission_ui/agent_panel_elements.h"

const PanelElement* panel_elements() {
    return nullptr;
}
int32_t panel_element_count() {
    return 0;
}
