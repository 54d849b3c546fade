// What the panel's drawing files share: the screen's scale, the panel's sprites and the two
// ways a panel sprite is drawn.
#pragma once

#include <cstdint>

#include "gfx/sprite.h"

struct Thing;

// A 640-scale position on the screen.
int32_t panel_scaled(int32_t v);
const Sprite* panel_sprite(int32_t n);
// Translucent in style -1 (lifted by panel_brightness), plain in the others; screen pixels.
void draw_panel_style_sprite(int32_t n, int32_t x, int32_t y);
// Translucent and brighter in style -1, else through a dark row of the shade table.
void draw_highlighted_sprite(int32_t n, int32_t x, int32_t y);
// The Thing of an agent reference, null when it is none.
Thing* panel_agent(int32_t index);
// Whether the slot's weapon is reloading and this is an even turn, when it is not shown.
bool reload_blinks_off(int32_t slot, uint8_t weapon);
// The agent protects someone: in the protect state, or about to resume it.
bool agent_protects(const Thing& t);
