// The agent panel of the mission screen: each agent's slot across the top with its gauges,
// weapon and medikit, the selected agent's energy column and the weapon strip, menu or list,
// the protector icons, the scanner and the ticker. The mission mouse uses its element table
// and the weapon it reports under the pointer.
#pragma once

#include <cstdint>

enum PanelResolution : uint8_t {
    PANEL_LOW_RESOLUTION = 0,   // 320 x 200
    PANEL_HIGH_RESOLUTION = 1,  // 640 x 480
};

enum PanelElementKind : uint8_t {
    PANEL_AGENT_SLOT = 1,
    PANEL_MOOD_BAR = 2,
    PANEL_WEAPON_BOX = 5,
    PANEL_MEDIKIT = 6,
    PANEL_SHIELD_BUTTON = 8,
    PANEL_SCANNER_FRAME = 10,
};

// One fixed part of the panel, on a 640-wide scale (a 640 x 400 one for the small screen,
// halved when drawn). A table ends with a record whose y is negative.
struct PanelElement {
    int16_t x, y;
    int16_t sprite;                   // in people_sprites; 0 draws nothing
    int16_t half_width, half_height;  // of the hit rectangle; both 0: the sprite's size
    uint8_t agent;
    uint8_t kind;  // PanelElementKind
};

// The table of the current resolution.
extern PanelElement* panel_elements;

// Makes the panel's element table the one of the resolution.
void select_panel_elements(PanelResolution resolution);
// How many people sprites the panel draws from at the most, on either screen: a bank with
// fewer would leave parts of it blank.
uint32_t panel_sprites_needed();

// The whole panel, every mission frame, last of the overlays.
void draw_agent_panel();
// The weapon strip and menu (translucent styles) or list (opaque styles): 1 when an entry of
// the menu or list lay under the pointer, whose weapon is then the current channel's menu
// weapon.
int32_t draw_weapon_panel();
// The weapon of the menu, list or strip entry under the pointer (0: none) for the active input
// channel: the panel's drawing stores it every frame and the mouse code of the next frame acts
// on it.
uint8_t& panel_menu_weapon();
void draw_protector_icons();
void draw_weapon_count_squares(int32_t x, int32_t y, int32_t slot, uint8_t weapon);
void draw_count_squares(int32_t x, int32_t y, int32_t count);

// The element whose hit rectangle holds the point (640 scale; on the small screen the caller
// doubles the pointer first), or null.
const PanelElement* panel_element_at(int32_t x, int32_t y);
// Whether the element's hit rectangle holds the point (640 scale), and the current table's length.
bool panel_element_hit(const PanelElement& e, int32_t x, int32_t y);
int32_t panel_element_count();

// The agent the panel shows as selected: the first channel's, or the focused channel's.
int32_t panel_selected_agent();

// Gauges; they take the small screen's scale unless said (doubled on the large screen).
void draw_slanted_bar(int32_t x, int32_t y, int32_t width, int32_t rows, int32_t value,
                      int32_t maximum, uint8_t colour, bool textured);
void draw_shield_strip(int32_t x, int32_t y, int32_t length, int32_t rows);
void draw_energy_column(int32_t x, int32_t y, int32_t columns, int32_t height, int32_t value,
                        int32_t maximum, uint8_t colour);
void draw_mood_bar(int32_t x, int32_t y, int32_t width, int32_t rows, int32_t mood);
void draw_mood_reserve_ticks(int32_t x, int32_t y, int32_t width, int32_t rows, int32_t reserve,
                             int32_t maximum);
// On the 640 scale.
void draw_energy_needle(int32_t x, int32_t y, int32_t value, int32_t maximum);
