// Starting a fire: its SimpleThing, its sound and the flames of its kind.
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/thing_pools.h"
#include "sim/effect_things.h"
#include "sim/fire_flames.h"
#include "sim/sim_hooks.h"

namespace {

constexpr uint16_t kFireSample = 16;
constexpr uint8_t kGroundGone = 0x80;
constexpr uint8_t kLowNibble = 0x0F;

// Looked up by mode less 6, so the rows must stay in unbroken mode order.
constexpr FlameKind kScorchFlames[] = {
    {6, 100, 31, kLowFlameAnimation, {CountRule::kPlus, 43, 15}, {CountRule::kMinus, 43, 3}},
    {7, 30, 127, kLowFlameAnimation, {CountRule::kPlus, 43, 15}, {CountRule::kMinus, 43, 3}},
    {8, 100, 127, kHighFlameAnimation, {CountRule::kPlus, 53, 15}, {CountRule::kMinus, 53, 3}},
    {9, 30, 255, kHighFlameAnimation, {CountRule::kPlus, 53, 15}, {CountRule::kMinus, 53, 3}},
};
constexpr FlameKind kColumnFlame = {
    10, 30, 31, kLowFlameAnimation, {CountRule::kPlus, 53, 15}, {CountRule::kFixed, 2, 0}};
constexpr FlameKind cone_flame(uint8_t countdown) {
    return {21,
            30,
            31,
            kLowFlameAnimation,
            {CountRule::kPlus, 53, 15},
            {CountRule::kFixed, countdown, 0}};
}

// The 3 x 3 block round a scorch: the fire's cell loses its top bit, each neighbour on the
// map shows the direction it lies in (1 + 2 x d in the high half of its second flags).
void stamp_scorch(int32_t cx, int32_t cz) {
    // The position in this list is the direction number. Entry 2, the cell at z - 1, is stored as
    // 5 in the high half, or 0x50.
    constexpr int32_t kDirections[8][2] = {{1, 0},  {1, -1}, {0, -1}, {-1, -1},
                                           {-1, 0}, {-1, 1}, {0, 1},  {1, 1}};
    map_cell(cx, cz).cell_flags2 &= static_cast<uint8_t>(~kGroundGone);
    for (int32_t d = 0; d < 8; ++d) {
        const int32_t nx = cx + kDirections[d][0], nz = cz + kDirections[d][1];
        // Only the neighbours need this test; the middle cell is on the map because start_fire has
        // checked the position.
        if (nx < 0 || nx >= kMapCells || nz < 0 || nz >= kMapCells) continue;
        MapCell& cell = map_cell(nx, nz);
        // Keeping just the low half drops an older direction, so where two scorches overlap the
        // later one shows.
        cell.cell_flags2 =
            static_cast<uint8_t>((cell.cell_flags2 & kLowNibble) | ((1 + 2 * d) << 4));
    }
}

}  // namespace

// There is no range check: a mode outside 6 to 9 would read past the table.
const FlameKind& scorch_flame(uint8_t mode) {
    return kScorchFlames[mode - kScorchFlames[0].mode];
}

// The map, pool and kind tests come before the SimpleThing is taken, so a refused fire leaves
// nothing to give back. One free flame is enough to pass; make_flame silently drops those that no
// longer fit.
void start_fire(int32_t x, int32_t y, int32_t z, int32_t kind) {
    if (!world_position_on_map(x, z) || free_flame_head == 0) return;
    if (kind < 2 || kind > 5) return;
    const int16_t index = take_simple_thing(THING_TYPE_FLAME, x, y, z);
    if (index == 0) return;
    SimpleThing& fire = *simple_thing_at(index);
    sim_hooks.play_sound_at(index, kFireSample, 127, 64, 100, kSoundLoopsForever, kPlayNew);
    // World units become map units by a shift of 8 and cells by a shift of 16: x = 0x28000 is map
    // unit 640 in cell 2. The height is in flame heights already and is passed on unshifted.
    const int32_t mx = x >> 8, mz = z >> 8;
    switch (kind) {
        case 2:
            make_flame(fire, kColumnFlame, mx, y, mz);
            break;
        case 3:
            stamp_scorch(x >> 16, z >> 16);
            // Three flames of each of the four kinds, twelve in all, share the fire's point and
            // differ by their spread and their drawn counts.
            for (const FlameKind& kind : kScorchFlames)
                for (int k = 0; k < 3; ++k) make_flame(fire, kind, mx, y, mz);
            break;
        case 4:
            // The two cones differ only in their first countdown, so the second starts to climb
            // six turns after the first.
            make_flame(fire, cone_flame(6), mx, y, mz);
            make_flame(fire, cone_flame(12), mx, y, mz);
            break;
        // Only kind 5 gets here, as the range test above has refused the rest.
        default:
            make_flame(fire, cone_flame(12), mx, y, mz);
            break;
    }
    link_simple_thing_to_mapwho(index);
}
