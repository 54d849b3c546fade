// Stand-in until the explosion and fire records are in the world: nothing is queued or drawn.
#include "view/explosion_drawing.h"
#include "view/thing_drawing.h"

void draw_explosion(const SimpleThing&) {}
void draw_particle_chain(const SimpleThing&) {}
void render_explosion_fragment(uint16_t) {}
void render_explosion_particle(uint16_t) {}
void render_chain_sprite(uint16_t) {}
