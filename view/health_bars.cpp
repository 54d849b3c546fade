// The bar of a vehicle's or turret's health, drawn below it.
#include <algorithm>

#include "gfx/draw_primitives.h"
#include "shell/level_arrays.h"
#include "shell/player_settings.h"
#include "shell/thing_pools.h"
#include "view/camera.h"
#include "view/draw_list.h"
#include "view/projection.h"
#include "view/sprite_renderers.h"

namespace {

constexpr int32_t kBarBelow = 20;
constexpr int8_t kAlternativePanel = -3;
constexpr uint8_t kFrameColour = 19, kFillColour = 15;
constexpr uint8_t kAlternativeFrame = 42, kAlternativeFill = 33;

}  // namespace

// Queues the bar's place and the thing's index; the health itself is read when render_health_bar
// draws the entry.
void draw_health_bar(const Thing& t) {
    ProjectedPoint p{};
    p.X = (t.x >> 8) - camera_x;
    p.Y = projection_height(t.y >> 5, CameraHeightRule::kNineTimes);
    p.Z = (t.z >> 8) - camera_z;
    project_point(&p);
    // Taking two radii off the depth sorts the bar nearer than the thing's centre.
    const int32_t depth = p.Z - 2 * t.radius;
    // Both stores need room before anything is written, since a sprite taken here needs a draw
    // entry to be shown.
    if (sort_sprite_count + int64_t{1} >= sort_sprite_capacity() ||
        draw_list_count >= draw_list_capacity())
        return;
    SortSprite& s = sort_sprites[sort_sprite_count];
    s = SortSprite{};
    s.x = static_cast<int16_t>(p.sx);
    s.y = static_cast<int16_t>(p.sy + kBarBelow);
    // The stored depth is held to the range of 16 bits; the bucket below uses the full value.
    s.depth = static_cast<int16_t>(std::clamp(depth, -32768, 32767));
    s.thing = t.index;
    queue_draw_entry(DRAW_HEALTH_BAR, sort_sprite_count++,
                     depth_bucket(depth, kBucketDepthOffset, 1, kFarthestBucket));
}

void render_health_bar(uint16_t index) {
    if (index >= sort_sprite_count || index >= sort_sprite_capacity()) return;
    const SortSprite& s = sort_sprites[index];
    if (!is_thing_index(s.thing)) return;
    const Thing& t = *thing_at(s.thing);
    // At zoom 256 the bar is 40 wide; health 150 of 200 fills 150 * 40 / 200 = 30, inside a frame
    // of 44 by 6. A maximum of 0 counts as 1 to keep the division valid.
    const int32_t w = zoom * 40 >> 8;
    const int32_t most = t.max_health != 0 ? t.max_health : 1;
    const int32_t fill = t.health * w / most;
    const bool alternative = panel_style == kAlternativePanel;
    draw_box(s.x - (w >> 1), s.y, w + 4, 6, alternative ? kAlternativeFrame : kFrameColour);
    draw_box(s.x - (w >> 1) + 2, s.y + 1, fill, 4, alternative ? kAlternativeFill : kFillColour);
}
