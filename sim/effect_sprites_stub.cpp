// Stand-in until the effect code is built: the sprite is made as scenery needs it, with the
// look its creator gives every effect sprite.
#include "sim/effect_sprites.h"

#include "shell/services/animation_tables.h"
#include "shell/services/mapwho.h"
#include "shell/services/thing_pools.h"

int16_t create_effect_sprite(int32_t x, int32_t y, int32_t z, uint16_t animation, int16_t extra) {
    if (x < 0 || x > 0x7FFF || z < 0 || z > 0x7FFF) return 0;
    const int16_t index = allocate_simple_thing();
    if (index == 0) return 0;
    SimpleThing* s = simple_thing_at(index);
    s->x = x << 8;
    s->y = y;
    s->z = z << 8;
    s->type = THING_TYPE_SCENERY;
    s->frame = anim_start(animation);
    s->anim_base = static_cast<uint16_t>(animation - 1);
    s->radius = 64;
    s->flags = 4;
    s->frame_timer = extra;
    link_simple_thing_to_mapwho(index);
    return index;
}
