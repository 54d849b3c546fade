// The agent panel's clickable elements as the mission mouse tests them: kind, agent and
// rectangle on the 640-wide scale, in the table of the current resolution.
#pragma once

#include <cstdint>

enum PanelElementKind : uint8_t {
    PANEL_AGENT_SLOT = 1,
    PANEL_MOOD_BAR = 2,
    PANEL_WEAPON_BOX = 5,
    PANEL_MEDIKIT = 6,
    PANEL_SHIELD_BUTTON = 8,
    PANEL_SCANNER_FRAME = 10,
};

struct PanelElement {
    int16_t x, y, width, height;
    uint8_t kind;
    uint8_t agent;
};

// The current table and its length.
const PanelElement* panel_elements();
int32_t panel_element_count();
