/*
 * Turns things placed relative to the camera into sort records, queued for drawing by depth. The
 * emitters share one path: project the point, adjust its depth, check that there is room, fill the
 * next free SortSprite and queue its index in a depth bucket. Smaller depths are nearer, so a bias
 * or offset is subtracted to bring a sprite forward. The record count moves on only when the entry
 * is queued, so a record has to be queued before the next one is begun.
 */
#include "view/sprite_emitters.h"

#include <algorithm>

#include "shell/animation_numbers.h"
#include "shell/animation_tables.h"
#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/start_up_settings.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "view/draw_list.h"
#include "view/ground_pass.h"
#include "view/projection.h"
#include "view/scene_walk.h"
#include "view/sprite_renderers.h"
#include "view/thing_fields.h"

const uint8_t person_shade_offsets[16] = {0, 10, 5, 10, 7, 7, 8, 10, 10, 10, 5, 7, 5, 7, 7, 0};

namespace {

constexpr int32_t kOnTopDepth = -10000;
constexpr int32_t kOnTopShift = 1000000;
constexpr int32_t kShadowNearer = 200;
constexpr int32_t kSpriteFrameNearer = 100;
constexpr uint8_t kNoShadowKind = 7;

struct SpritePoint {
    int32_t x, y, depth;
};

// A sprite's point from (dx, y, dz), y in map units; things bob on the swaying map.
SpritePoint project_sprite(int32_t dx, int32_t y, int32_t dz) {
    if (map_number == kBobbingMap) y += sway_table[game_turn & 31] >> 3;
    ProjectedPoint p{};
    p.X = dx;
    p.Y = projection_height(8 * y, CameraHeightRule::kPlain);
    p.Z = dz;
    project_point(&p);
    return {p.sx, p.sy, p.Z};
}

int32_t sprite_bucket(int32_t depth) {
    return depth_bucket(depth, kBucketDepthOffset, 0, kFarthestBucket);
}

// The test is strict: with room for 1000 sprites and 2 spare, the last count that passes is 997.
bool sprites_left(uint32_t spare_sprites, uint32_t spare_entries) {
    return sort_sprite_count + spare_sprites < sort_sprite_capacity() &&
           draw_list_count + spare_entries < draw_list_capacity();
}

// Fills the slot at sort_sprite_count without claiming it; the caller does that by raising the
// count. The slot is reset first so that nothing of an earlier sprite shows in fields the caller
// leaves alone.
SortSprite& add_sprite(const SpritePoint& p, int32_t depth) {
    SortSprite& s = sort_sprites[sort_sprite_count];
    s = SortSprite{};
    s.x = static_cast<int16_t>(p.x);
    s.y = static_cast<int16_t>(p.y);
    // Depths such as -1000000 do not fit in 16 bits and are held at -32768 rather than wrapping to
    // a far one.
    s.depth = static_cast<int16_t>(std::clamp(depth, INT16_MIN + 0, INT16_MAX + 0));
    return s;
}

bool drawn_on_top(const Thing& t) {
    return (t.flags2 & THING_FLAG2_ON_STRUCTURE) != 0;
}

}  // namespace

// Keeps the frame's offset within its animation and moves it to the animation of the direction
// seen. With facing 2 and view_direction8 3, d is 7, so the third frame of base + 3 becomes the
// third frame of base + 8.
uint16_t person_view_frame(const Thing& p) {
    const uint32_t base = p.anim_base;
    if (thing_fields::person_anim_kind(p) == thing_fields::kDeathAnimation) {
        // Death animations are chosen among twelve directions: facing 3 becomes 9 >> 1 = 4, and
        // with view_direction12 at 1 the result is 3. Adding 12 keeps the remainder from going
        // negative.
        const int32_t d = ((p.facing * 3 >> 1) + 12 - view_direction12) % 12;
        return static_cast<uint16_t>(p.frame - anim_start(base + p.facing + 1) +
                                     anim_start(base + d + 1));
    }
    if (base == animation_base_of(kBodyHitAnimation)) return p.frame;
    const int32_t d = (p.facing + 8 - view_direction8) & 7;
    return static_cast<uint16_t>(p.frame - anim_start(base + p.facing + 1) +
                                 anim_start(base + d + 1));
}

void draw_person(Thing* person, int32_t dx, int32_t y, int32_t dz, uint16_t frame, int32_t bias,
                 int32_t shade) {
    const Thing& t = *person;
    shade += person_shade_offsets[t.subtype & 15];
    const SpritePoint p = project_sprite(dx, y, dz);
    int32_t depth = p.depth - bias;
    const bool on_top = drawn_on_top(t);
    // During a mission a person on a structure moves forward by a fixed amount and keeps its order
    // among others there; elsewhere all such people get one depth.
    if (on_top && display_state == DISPLAY_STATE_MISSION) {
        if (t.flags & THING_FLAG_DESTROYED) return;
        depth -= kOnTopShift;
    } else if (on_top) {
        depth = kOnTopDepth;
    }
    // Asks for room for figure and shadow together, before either is queued.
    if (!sprites_left(2, 2)) return;
    SortSprite& s = add_sprite(p, depth);
    s.frame = frame;
    s.thing = t.index;
    s.shade = static_cast<uint8_t>(shade);
    s.direction = static_cast<uint8_t>((t.facing + 8 - view_direction8) & 7);
    const int32_t bucket = sprite_bucket(depth);
    queue_draw_entry(DRAW_PERSON, sort_sprite_count++, bucket);
    if (on_top || thing_fields::person_walk_face(t) != 0 || t.subtype == kNoShadowKind) return;
    // The shadow is drawn after the figure, over its feet.
    SortSprite& shadow = add_sprite(p, depth);
    // The shadow's record needs only the place and the person; its renderer works out the picture
    // from the person.
    shadow.thing = t.index;
    // A bucket of 1500 gives 1300, and one of 150 is held at 0.
    queue_draw_entry(DRAW_PERSON_SHADOW, sort_sprite_count++, std::max(0, bucket - kShadowNearer));
}

void draw_object_sprite(int32_t dx, int32_t y, int32_t dz, uint16_t frame, int32_t bias,
                        int32_t shade, int32_t thing) {
    const SpritePoint p = project_sprite(dx, y, dz);
    int32_t depth = p.depth - bias;
    // The index is looked up only when it is above 0 and no mission is being shown.
    if (display_state != DISPLAY_STATE_MISSION && thing > 0 && drawn_on_top(*thing_at(thing)))
        depth = kOnTopDepth;
    if (!sprites_left(1, 0)) return;
    SortSprite& s = add_sprite(p, depth);
    s.frame = frame;
    s.thing = thing;
    s.shade = static_cast<uint8_t>(shade);
    queue_draw_entry(DRAW_OBJECT_SPRITE, sort_sprite_count++, sprite_bucket(depth));
}

void draw_sprite_frame_at(int32_t dx, int32_t y, int32_t dz, uint16_t frame, int32_t bias,
                          int32_t shade, uint16_t extra) {
    const SpritePoint p = project_sprite(dx, y, dz);
    // Puts the frame 100 units in front of an object sprite with the same place and bias.
    const int32_t depth = p.depth - bias - kSpriteFrameNearer;
    if (!sprites_left(1, 0)) return;
    SortSprite& s = add_sprite(p, depth);
    s.frame = frame;
    s.shade = static_cast<uint8_t>(shade);
    s.extra = extra;
    queue_draw_entry(DRAW_SPRITE_FRAME, sort_sprite_count++, sprite_bucket(depth));
}
