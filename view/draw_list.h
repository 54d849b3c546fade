// The draw list: emitters never draw, they fill a record of a per-frame pool and hang an entry
// naming it into one of 10000 depth buckets; the render pass then empties the buckets from
// the farthest (9999) to the nearest (0), newest entry of a bucket first, and calls the
// renderer of each entry's kind.
#pragma once

#include <cstdint>

#include "shell/world_store_records.h"
#include "view/draw_records.h"

enum DrawKind : uint8_t {
    DRAW_NOTHING = 0,
    DRAW_FACE = 1,
    DRAW_OBJECT_SPRITE = 3,
    DRAW_GROUND_TILE = 4,
    DRAW_DEBRIS = 5,
    DRAW_GROUND_TILE_FLIPPED = 6,
    DRAW_MOVING_FACE = 7,
    DRAW_QUAD = 9,
    DRAW_FACE_TOO = 10,  // drawn as DRAW_FACE; nothing queues it
    DRAW_LINE = 11,
    DRAW_EFFECT_QUAD = 12,
    DRAW_PERSON = 13,
    DRAW_BILLBOARD = 14,
    DRAW_SPRITE_FRAME = 15,
    DRAW_MOVING_QUAD = 16,
    DRAW_REFLECT_FACE = 17,
    DRAW_REFLECT_QUAD = 18,
    DRAW_PERSON_SHADOW = 19,
    DRAW_EXPLOSION_POLYGON = 20,
    DRAW_EXPLOSION_SPRITE = 21,
    DRAW_HEALTH_BAR = 22,
    DRAW_SEE_THROUGH_QUAD = 23,
    DRAW_SEE_THROUGH_FACE = 24,
    DRAW_CHAIN_SPRITE = 25,
};

inline constexpr int32_t kDepthBuckets = 10000;
inline constexpr int32_t kFarthestBucket = kDepthBuckets - 1;
inline constexpr int32_t kBucketDepthOffset = 5000;  // bucket = view depth + 5000
inline constexpr int32_t kMaxEntriesPerBucket = 2000;
inline constexpr int32_t kWeatherBucketStep = 8;

extern uint16_t depth_buckets[kDepthBuckets];

// Records used this frame; the draw list, floor tiles and special faces and quads start at 1
// (record 0 is never used), the others at 0.
extern uint16_t draw_list_count;
extern uint16_t sort_sprite_count;
extern uint16_t sort_line_count;
extern uint16_t screen_point_count;
extern uint16_t floor_tile_count;
extern uint16_t special_face_count;
extern uint16_t special_quad_count;
// Texture records that shadows and glows make for one frame: the view keeps them itself, so
// that drawing leaves the level's own records as they are. The next free one this frame.
inline constexpr uint16_t kTemporaryTextures = 1400;
extern QuadTexture temporary_textures[kTemporaryTextures];
extern uint16_t temporary_texture_next;
// The next temporary texture record and its index, or null when all are taken this frame.
QuadTexture* take_temporary_texture(uint16_t& index);

// The pools' room: the element counts their level arrays were laid out with (0 while none is).
uint32_t draw_list_capacity();
uint32_t sort_sprite_capacity();
// A sort_sprites record of this frame, or null past them.
const SortSprite* sprite_record(uint16_t index);
uint32_t sort_line_capacity();
uint32_t screen_point_capacity();
uint32_t floor_tile_capacity();
uint32_t special_face_capacity();
uint32_t special_quad_capacity();

// Most emitters queue an entry only while the draw list has one spare entry beyond it.
inline bool draw_list_has_room() {
    return draw_list_count + 1 < static_cast<int64_t>(draw_list_capacity());
}

// Hangs an entry of kind naming record index into bucket (already clamped to 0 .. 9999); the
// emitter has checked its room. False, queuing nothing, when the draw list is full.
bool queue_draw_entry(uint8_t kind, uint16_t index, int32_t bucket);

// Draws every bucket from the farthest to the nearest, with the weather between every eighth,
// sets palette colour 0 to black and empties the pools.
void render_draw_list();
// Empties the pools and the draw list for the next frame (the floor tiles are the scene walk's).
void reset_draw_pools();
