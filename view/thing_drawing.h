// Drawing the things of the world: the scene walk hands every Thing and SimpleThing of a
// visited cell, and every building reached through a cell, to draw_thing.
#pragma once

#include <cstdint>

inline constexpr int32_t kNotAThing = -9999;

// Queues what stands for the thing; returns the next index of its mapwho list, or kNotAThing
// for an index outside both pools.
int32_t draw_thing(int32_t thing);

// Renderers of the draw list for explosions and fires.
void render_explosion_fragment(uint16_t fragment);  // DRAW_EXPLOSION_POLYGON
void render_explosion_particle(uint16_t particle);  // DRAW_EXPLOSION_SPRITE
void render_chain_sprite(uint16_t flame);           // DRAW_CHAIN_SPRITE

// Spare world objects lent to projectiles this frame.
extern uint16_t projectile_object_count;
