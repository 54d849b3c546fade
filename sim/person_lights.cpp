/*
 * Works out how a person is lit, in two independent passes that write to the Thing. One blends the
 * light levels of the map cells around the person into a single byte. The other walks the light
 * chain of the person's cell, keeps the strongest entry and stores its direction and distance as
 * two bytes. Light records are read by byte offset, with index 0 meaning none.
 */
#include "sim/person_lights.h"

#include <cstring>

#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/thing_flags.h"
#include "shell/thing_records.h"

#include "shell/square_root_angle.h"

namespace {

// The view's light records, read where the cell's light chain leads.
constexpr uint32_t kQuickLightBytes = 6, kFullLightBytes = 32;
// Bounds the walk, so a chain that loops back on itself still ends.
constexpr int32_t kLightsLooked = 400;

// Does no range check: the caller must have tested `record` against the array's capacity.
uint16_t read_u16(const void* base, uint32_t record, uint32_t size, uint32_t offset) {
    uint16_t v;
    std::memcpy(&v, static_cast<const uint8_t*>(base) + record * size + offset, sizeof v);
    return v;
}

struct Light {
    int32_t intensity, x, z;
};

// On false, `out` is left untouched.
bool full_light(uint32_t index, Light& out) {
    if (full_lights == nullptr || index == 0 ||
        index >= level_array_capacity(LEVEL_ARRAY_FULL_LIGHTS))
        return false;
    out.intensity = static_cast<int16_t>(read_u16(full_lights, index, kFullLightBytes, 0));
    out.x = static_cast<int16_t>(read_u16(full_lights, index, kFullLightBytes, 8));
    out.z = static_cast<int16_t>(read_u16(full_lights, index, kFullLightBytes, 12));
    return true;
}

void set_light_direction(const Light& light, Thing* person, int slot) {
    // The shift brings the person's position to the units of the light records.
    const int32_t dx = light.x - (person->x >> 8), dz = light.z - (person->z >> 8);
    const int32_t angle = compute_angle(dx, -dz);
    const auto squared = static_cast<uint32_t>(int64_t{dx} * dx + int64_t{dz} * dz);
    // Adding 4 rounds to the nearest eighth: 100 gives 13, and 2044 gives 256, which wraps to 0 in
    // the byte.
    person->light_bytes[2 * slot] = static_cast<uint8_t>((angle + 4) / 8);
    person->light_bytes[2 * slot + 1] = static_cast<uint8_t>(compute_square_root(squared) / 8);
}

}  // namespace

void compute_person_light(Thing* person) {
    if (!world_position_on_map(person->x, person->z)) return;
    const int32_t cx = person->x >> 16, cz = person->z >> 16;
    // On the last row or column the cell stands in for its missing neighbour.
    const int32_t nx = cx + 1 < kMapCells ? cx + 1 : cx, nz = cz + 1 < kMapCells ? cz + 1 : cz;
    const int32_t l00 = map_cell(cx, cz).light, l10 = map_cell(nx, cz).light;
    const int32_t l01 = map_cell(cx, nz).light, l11 = map_cell(nx, nz).light;
    const int32_t fx = (person->x >> 8) & 255, fz = (person->z >> 8) & 255;
    // Each half of the cell, split along its diagonal, blends its own three corners. With l00 =
    // 10, l10 = 20, l01 = 30, fx = 128 and fz = 64, the result is 10 + 5 + 5 = 20.
    const int32_t light =
        fx + fz < 256 ? l00 + (((l10 - l00) * fx) >> 8) + (((l01 - l00) * fz) >> 8)
                      : l11 + (((l10 - l11) * (256 - fz)) >> 8) + (((l01 - l11) * (256 - fx)) >> 8);
    person->glow = static_cast<uint8_t>(light);
}

void find_person_light(Thing* person) {
    if (person->flags & THING_FLAG_DESTROYED) return;
    std::memset(person->light_bytes, 0, sizeof person->light_bytes);
    if (!world_position_on_map(person->x, person->z) || quick_lights == nullptr) return;
    const uint32_t room = level_array_capacity(LEVEL_ARRAY_QUICK_LIGHTS);
    int64_t best = 0;
    Light strongest{};
    bool found = false;
    uint32_t q = static_cast<uint16_t>(map_cell(person->x >> 16, person->z >> 16).light_chain);
    for (int32_t looked = 0; q != 0 && q < room && looked < kLightsLooked; ++looked) {
        Light light;
        const uint16_t weight = read_u16(quick_lights, q, kQuickLightBytes, 0);
        if (full_light(read_u16(quick_lights, q, kQuickLightBytes, 2), light)) {
            const int64_t strength = int64_t{weight} * light.intensity;
            // `found` lets the first valid light win even at zero or negative strength; on a tie
            // the earlier one stays.
            if (!found || strength > best) {
                best = strength;
                strongest = light;
                found = true;
            }
        }
        q = read_u16(quick_lights, q, kQuickLightBytes, 4);
    }
    if (found) set_light_direction(strongest, person, 0);
}
