// Stand-in until thing drawing is built: only buildings are drawn; the walk goes on along
// every cell's list.
#include "view/thing_drawing.h"

#include "shell/services/thing_pools.h"
#include "view/building_drawing.h"

uint16_t projectile_object_count = 0;

int32_t draw_thing(int32_t thing) {
    if (is_thing_index(thing)) {
        Thing* t = thing_at(thing);
        if (t->type == THING_TYPE_BUILDING) draw_building(t);
        return t->mapwho_next;
    }
    if (is_simple_thing_index(thing)) return simple_thing_at(thing)->mapwho_next;
    return kNotAThing;
}

void render_explosion_fragment(uint16_t) {}
void render_explosion_particle(uint16_t) {}
void render_chain_sprite(uint16_t) {}
