/*
 * Keeps the per-frame draw pools and turns them into a picture. Emitters fill a pool record and
 * call queue_draw_entry, which links an entry into a chain per depth bucket; render_draw_list
 * walks the buckets from far to near, hands each entry's record index to the renderer of its kind,
 * and then empties the pools. The chains hold indices into draw_list, so the bucket heads and
 * draw_list_count have to be reset together.
 */
#include "view/draw_list.h"

#include <cstring>
#include <iterator>

#include "platform/ports.h"
#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/world_objects.h"
#include "view/debris_drawing.h"
#include "view/face_renderers.h"
#include "view/ground_tiles.h"
#include "view/sprite_frames.h"
#include "view/sprite_renderers.h"
#include "view/thing_drawing.h"

// The newest entry of each bucket, 0 when the bucket is empty; this is why entry 0 of draw_list is
// never handed out.
uint16_t depth_buckets[kDepthBuckets] = {};
uint16_t draw_list_count = 1;
uint16_t sort_sprite_count = 0;
uint16_t sort_line_count = 0;
uint16_t screen_point_count = 0;
uint16_t floor_tile_count = 1;
uint16_t special_face_count = 1;
uint16_t special_quad_count = 1;
QuadTexture temporary_textures[kTemporaryTextures] = {};
uint16_t temporary_texture_next = 0;

namespace {

constexpr uint16_t kDacWriteIndexPort = 0x3C8;
constexpr uint16_t kDacDataPort = 0x3C9;

using Renderer = void (*)(uint16_t index);

void render_sprite_frame_entry(uint16_t index) {
    // The frame, place and scale come from the pool record; an index past the pool's room, which
    // is 0 while the array has no place, draws nothing.
    if (index >= sort_sprite_capacity()) return;
    const SortSprite& s = sort_sprites[index];
    draw_sprite_frame_scaled(s.frame, s.x, s.y, s.shade, s.extra);
}

// The renderer of each kind; kinds without one draw nothing.
constexpr Renderer kRenderers[] = {
    nullptr,                     // 0
    render_face,                 // 1 DRAW_FACE
    nullptr,                     // 2
    render_sprite_item,          // 3 DRAW_OBJECT_SPRITE
    render_ground_tile,          // 4 DRAW_GROUND_TILE
    render_debris,               // 5 DRAW_DEBRIS
    render_ground_tile_flipped,  // 6 DRAW_GROUND_TILE_FLIPPED
    render_moving_face,          // 7 DRAW_MOVING_FACE
    nullptr,                     // 8
    render_quad,                 // 9 DRAW_QUAD
    render_face,                 // 10
    render_line,                 // 11 DRAW_LINE
    render_effect_polygon,       // 12 DRAW_EFFECT_QUAD
    render_person_sprite,        // 13 DRAW_PERSON
    render_billboard,            // 14 DRAW_BILLBOARD
    render_sprite_frame_entry,   // 15 DRAW_SPRITE_FRAME
    render_moving_quad,          // 16 DRAW_MOVING_QUAD
    render_reflect_face,         // 17 DRAW_REFLECT_FACE
    render_reflect_quad,         // 18 DRAW_REFLECT_QUAD
    render_person_shadow,        // 19 DRAW_PERSON_SHADOW
    render_explosion_fragment,   // 20 DRAW_EXPLOSION_POLYGON
    render_explosion_particle,   // 21 DRAW_EXPLOSION_SPRITE
    render_health_bar,           // 22 DRAW_HEALTH_BAR
    render_see_through_quad,     // 23 DRAW_SEE_THROUGH_QUAD
    render_see_through_face,     // 24 DRAW_SEE_THROUGH_FACE
    render_chain_sprite,         // 25 DRAW_CHAIN_SPRITE
};
// An entry's kind is used directly as the table index, so the rows must keep the order of the
// DrawKind values; a kind of 26 or more is skipped.
constexpr int32_t kRendererKinds = static_cast<int32_t>(std::size(kRenderers));

void draw_weather(int32_t bucket) {
    if (weather == WEATHER_RAIN) draw_rain(bucket);
    if (weather == WEATHER_SNOW) draw_snow(bucket);
}

void render_bucket(uint16_t head) {
    int32_t drawn = 0;
    // Three things end the walk: the 0 that closes a chain, an index past the entries queued this
    // frame, and the entry limit, which stops a chain that loops back on itself.
    for (uint16_t e = head; e != 0 && e < draw_list_count && drawn < kMaxEntriesPerBucket;
         ++drawn) {
        // A copy, so that the link followed afterwards is the one read before the renderer ran.
        const DrawListEntry entry = draw_list[e];
        if (entry.kind < kRendererKinds && kRenderers[entry.kind] != nullptr)
            kRenderers[entry.kind](entry.index);
        e = entry.next;
    }
}

void clear_palette_colour_zero() {
    // The DAC steps through red, green and blue by itself after the index is written, so three
    // zeros make colour 0 black.
    port_out8(kDacWriteIndexPort, 0);
    for (int component = 0; component < 3; ++component) port_out8(kDacDataPort, 0);
}

// The element count an array was laid out with, or 0 while it has no place.
uint32_t room_of(const void* array, LevelArrayId id) {
    return array ? level_array_capacity(id) : 0;
}

}  // namespace

uint32_t draw_list_capacity() {
    return room_of(draw_list, LEVEL_ARRAY_DRAW_LIST);
}
uint32_t sort_sprite_capacity() {
    return room_of(sort_sprites, LEVEL_ARRAY_SORT_SPRITES);
}
const SortSprite* sprite_record(uint16_t index) {
    return index < sort_sprite_count && index < sort_sprite_capacity() ? &sort_sprites[index]
                                                                       : nullptr;
}
uint32_t sort_line_capacity() {
    return room_of(sort_lines, LEVEL_ARRAY_SORT_LINES);
}
uint32_t screen_point_capacity() {
    return room_of(screen_point_pool, LEVEL_ARRAY_SCREEN_POINT_POOL);
}
uint32_t floor_tile_capacity() {
    return room_of(floor_tiles, LEVEL_ARRAY_FLOOR_TILES);
}
uint32_t special_face_capacity() {
    return room_of(special_object_faces, LEVEL_ARRAY_SPECIAL_OBJECT_FACES);
}
uint32_t special_quad_capacity() {
    return room_of(special_object_faces4, LEVEL_ARRAY_SPECIAL_OBJECT_FACES4);
}

QuadTexture* take_temporary_texture(uint16_t& index) {
    // When the records run out, index is left unset, so callers must test the pointer first.
    // Record 0 is a valid one here, unlike in the draw list.
    if (temporary_texture_next >= kTemporaryTextures) return nullptr;
    index = temporary_texture_next++;
    return &temporary_textures[index];
}

bool queue_draw_entry(uint8_t kind, uint16_t index, int32_t bucket) {
    // The bucket is checked here too, since it indexes depth_buckets directly.
    if (draw_list_count >= draw_list_capacity() || bucket < 0 || bucket >= kDepthBuckets)
        return false;
    // The new entry points at the old head and then becomes the head. If entries 5 and 9 go into
    // an empty bucket, the head is 9, 9 leads to 5, and 5 leads to 0, so 9 is drawn first.
    draw_list[draw_list_count] = DrawListEntry{kind, index, depth_buckets[bucket]};
    depth_buckets[bucket] = draw_list_count++;
    return true;
}

void render_draw_list() {
    for (int32_t b = kFarthestBucket; b >= 0; --b) {
        const uint16_t head = depth_buckets[b];
        // The head is taken out before anything is drawn, which leaves the bucket empty for the
        // next frame.
        depth_buckets[b] = 0;
        // Weather goes in before the bucket's own entries, so these cover it. The first such
        // bucket is 9992, the last is 0.
        if (b % kWeatherBucketStep == 0) draw_weather(b);
        render_bucket(head);
    }
    clear_palette_colour_zero();
    reset_draw_pools();
}

void reset_draw_pools() {
    // Empty already after a render pass; a frame that queued and did not draw must not leave
    // its chains behind for the next frame to follow into reused entries.
    if (draw_list_count > 1) std::memset(depth_buckets, 0, sizeof depth_buckets);
    screen_point_count = 0;
    draw_list_count = 1;
    sort_sprite_count = 0;
    sort_line_count = 0;
    special_face_count = 1;
    special_quad_count = 1;
    temporary_texture_next = 0;
    projectile_object_count = 0;
}
