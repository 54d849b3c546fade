/*
 * Keeps two kinds of short-lived light: FullLights placed in the world and listed in
 * dynamic_lights until remove_dynamic_lights takes them away, and glows summed into
 * view_light_map, which leave the world untouched. The map is laid out in rows of cells_x()
 * entries around the camera, so adding, reading and clearing must happen with the same view size.
 */
#include "view/light_dynamic.h"

#include <algorithm>
#include <cstring>

#include "shell/players.h"
#include "shell/start_up_settings.h"
#include "view/camera.h"
#include "view/light_placing.h"

DynamicLight dynamic_lights[kDynamicLightSlots] = {};
uint16_t dynamic_light_count = 1;

namespace {

constexpr int32_t kViewLightEntries = (kMaxViewCells + 1) * kMaxViewCells;
constexpr int32_t kViewLightCells = 5;  // a glow covers 5 x 5 cells
constexpr int32_t kViewLightScale = 1088608;
constexpr int32_t kBrightestGlow = 32;

int16_t view_light_map[kViewLightEntries] = {};

int32_t cells_x() {
    return std::min<int32_t>(view_cells_x, kMaxViewCells);
}
int32_t cells_z() {
    return std::min<int32_t>(view_cells_z, kMaxViewCells);
}

// Strictly inside the drawn area around the camera.
bool inside_drawn_area(int32_t x, int32_t z) {
    const int32_t half_x = int32_t{view_cells_x} * 128, half_z = int32_t{view_cells_z} * 128;
    return x > camera_x - half_x && x < camera_x + half_x && z > camera_z - half_z &&
           z < camera_z + half_z;
}

bool key_listed(int16_t key) {
    for (int32_t i = 1; i < dynamic_light_count; ++i)
        if (dynamic_lights[i].key == key) return true;
    return false;
}

}  // namespace

void add_dynamic_light(int16_t x, int16_t y, int16_t z, int16_t intensity, int16_t key) {
    if (key != 0 && key_listed(key)) return;
    if (!inside_drawn_area(x, z)) return;
    // The slot is checked before placing, because a light without an entry could not be taken away
    // later.
    if (dynamic_light_count >= kDynamicLightSlots) return;
    if (!(game_flags & GAME_FLAG_DYNAMIC_LIGHTS) || network_game) return;
    const uint16_t light = place_light(x, y, z, intensity);
    if (light == 0) return;
    dynamic_lights[dynamic_light_count++] = DynamicLight{light, x, y, z, key};
}

void remove_dynamic_lights() {
    PlacedLight placed[kDynamicLightSlots];
    size_t count = 0;
    for (int32_t i = 1; i < dynamic_light_count; ++i) {
        const DynamicLight& d = dynamic_lights[i];
        placed[count++] = PlacedLight{d.light, d.x, d.z};
    }
    // Lights are placed at the end of full_lights and removal lowers its count by the number
    // given, so these must still be the last ones there.
    remove_lights(std::span<const PlacedLight>(placed, count));
    dynamic_light_count = 1;
}

void forget_dynamic_lights() {
    dynamic_light_count = 1;
}

void add_view_light(int16_t x, int16_t z, uint16_t strength) {
    // The 5 x 5 corners start two cells back: a point in cell 10 reaches 8 to 12. A point in the
    // first two rows or columns gives no glow.
    const int32_t cx = (x >> 8) - 2, cz = (z >> 8) - 2;
    if (cx < 0 || cx >= 128 || cz < 0 || cz >= 128 || !inside_drawn_area(x, z)) return;
    for (int32_t j = 0; j < kViewLightCells; ++j) {
        for (int32_t i = 0; i < kViewLightCells; ++i) {
            const int32_t x1 = cx + i, z1 = cz + j;
            if (x1 >= 128 || z1 >= 128) continue;
            const int32_t column = x1 - (camera_x >> 8) + view_cells_x / 2;
            const int32_t row = z1 - (camera_z >> 8) + view_cells_z / 2;
            if (column < 1 || column >= cells_x() || row < 1 || row >= cells_z()) continue;
            const int32_t ddx = x1 * 256 - x, ddz = z1 * 256 - z;
            const int32_t d2 = ddx * ddx + ddz * ddz;
            // The glow falls with the square of the distance: strength 32 gives 16 at 256 units
            // and 4 at 512, capped at 32 close by. The product can pass 32 bits, hence the wide
            // type.
            const int64_t v = d2 == 0 ? kBrightestGlow : kViewLightScale / d2;
            const auto glow =
                static_cast<int32_t>(std::min<int64_t>((v * strength) >> 5, kBrightestGlow));
            int16_t& entry = view_light_map[row * cells_x() + column];
            entry = static_cast<int16_t>(entry + glow);
        }
    }
}

int32_t view_light_at(int32_t entry) {
    return entry >= 0 && entry < kViewLightEntries ? view_light_map[entry] : 0;
}

void clear_view_light_map() {
    // Glows are written below row cells_z(), so the rows cleared here cover them.
    const int32_t used = std::min(kViewLightEntries, (cells_z() + 1) * cells_x());
    std::fill(view_light_map, view_light_map + used, int16_t{0});
}
