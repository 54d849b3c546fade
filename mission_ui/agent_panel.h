// The agent panel of the mission screen.
#pragma once

#include <cstdint>

enum PanelResolution : uint8_t {
    PANEL_LOW_RESOLUTION = 0,   // 320 x 200
    PANEL_HIGH_RESOLUTION = 1,  // 640 x 480
};

// Makes the panel's element table the one of the resolution.
void select_panel_elements(PanelResolution resolution);
