// The renderers of sprites, shadows, lines and bars: each draws the pool record an entry of
// the draw list names.
#pragma once

#include <cstdint>

// The animation whose sprites keep their frame; the shade that leaves a sprite's colours.
inline constexpr uint16_t kFixedFrameAnimation = 1066;
inline constexpr int32_t kUnshaded = 32;

void render_sprite_item(uint16_t sprite);    // DRAW_OBJECT_SPRITE, a sort_sprites record
void render_person_sprite(uint16_t sprite);  // DRAW_PERSON
void render_person_shadow(uint16_t sprite);  // DRAW_PERSON_SHADOW
void render_health_bar(uint16_t sprite);     // DRAW_HEALTH_BAR
void render_line(uint16_t line);             // DRAW_LINE, a sort_lines record

struct Thing;
// The bar of a thing's health above it (vehicles and turrets).
void draw_health_bar(const Thing& thing);
// The ground shadow under a vehicle, one bucket behind its body's.
void draw_vehicle_shadow(const Thing& vehicle, int32_t bucket);
