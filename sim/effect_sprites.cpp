/*
 * Makes the sprites of effects as SimpleThings. Each creator checks the map position, takes a
 * cleared record, fills in its look and only then links it to the mapwho list. The two animated
 * kinds share one helper, while the blast sprite sets its own flags and no animation.
 */
#include "sim/effect_sprites.h"

#include "shell/animation_tables.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/thing_pools.h"
#include "sim/effect_things.h"

namespace {

constexpr int16_t kSpriteRadius = 64;
constexpr uint32_t kSpriteFlags = 4;

// x and z are shifted to world units here, but y is stored as given, so each caller must bring it
// in world units.
int16_t make_sprite(uint8_t type, int32_t x, int32_t y, int32_t z, uint16_t animation,
                    int16_t timer) {
    const int16_t index = take_simple_thing(type, x << 8, y, z << 8);
    if (index == 0) return 0;
    SimpleThing* s = simple_thing_at(index);
    s->frame = anim_start(animation);
    s->anim_base = static_cast<uint16_t>(animation - 1);
    s->radius = kSpriteRadius;
    s->flags = kSpriteFlags;
    s->frame_timer = timer;
    // Linking comes last, when the position is already in the record.
    link_simple_thing_to_mapwho(index);
    return index;
}

}  // namespace

int16_t create_effect_sprite(int32_t x, int32_t y, int32_t z, uint16_t animation, int16_t timer) {
    // The check comes before a record is taken, so a refused position uses up nothing.
    if (!map_point_on_map(x, z)) return 0;
    return make_sprite(THING_TYPE_SCENERY, x, y, z, animation, timer);
}

int16_t spawn_blast_sprite(int32_t x, int32_t y, int32_t z) {
    if (!map_point_on_map(x, z)) return 0;
    const int16_t index = take_simple_thing(THING_TYPE_BLAST, x << 8, y << 8, z << 8);
    if (index == 0) return 0;
    SimpleThing* s = simple_thing_at(index);
    s->radius = kSpriteRadius;
    s->frame_timer = 0;
    s->flags = kBigBlastFlags;
    link_simple_thing_to_mapwho(index);
    return index;
}

int16_t spawn_effect_sprite(int32_t x, int32_t y, int32_t z, uint16_t animation, int16_t timer) {
    if (!map_point_on_map(x, z)) return 0;
    // y comes in map units here and is scaled before the call, unlike in create_effect_sprite.
    return make_sprite(THING_TYPE_EFFECT_SPRITE, x, y << 8, z, animation, timer);
}
