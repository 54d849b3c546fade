#include "sim/weapon_throw.h"

#include <algorithm>
#include <cstdlib>

#include "shell/animation_tables.h"
#include "shell/ground_height.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/thing_creators.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "sim/distances.h"
#include "sim/person_weapon_use.h"
#include "sim/projectile_fields.h"
#include "sim/projectiles.h"
#include "sim/weapon_aim.h"
#include "sim/weapon_table.h"

namespace {

constexpr int32_t kShortestFlight = 10;
constexpr int32_t kLongestFlight = 30;
// Every so many map units of throw keep the object a turn longer in the air.
constexpr int32_t kLengthPerTurn = 128;
// As big as the weapon lying on the ground.
constexpr int16_t kThrownRadius = 30;
constexpr int32_t kLastMapUnit = kMapCells * 256 - 1;

int32_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    if (a % b != 0 && (a < 0) != (b < 0)) --q;
    return static_cast<int32_t>(q);
}

int32_t nearest_div(int32_t a, int32_t b) {
    return floor_div(2 * int64_t{a} + b, 2 * int64_t{b});
}

// The turn after the last one aloft finds the object one map unit under the ground.
int32_t landing_height(int32_t x, int32_t z) {
    return ((ground_height_at(x, z) >> 8) - 1) * 256;
}

int32_t on_map(int32_t v) {
    return std::clamp(v, 0, kLastMapUnit);
}

}  // namespace

uint8_t thrown_landing_kind(uint32_t weapon) {
    switch (weapon) {
        case WEAPON_NUCLEAR_GRENADE:
            return kLandsAsGrenade;
        case WEAPON_CRAZY_GAS:
            return kLandsAsCrazyGas;
        case WEAPON_KNOCKOUT_GAS:
            return kLandsAsKnockoutGas;
        default:
            return 0;
    }
}

int32_t throw_flight_turns(int32_t length) {
    return std::clamp(kShortestFlight + length / kLengthPerTurn, kShortestFlight, kLongestFlight);
}

ThrowPath plan_throw(int32_t hand_x, int32_t hand_y, int32_t hand_z, int32_t x, int32_t z) {
    const int32_t dx = x - (hand_x >> 8), dz = z - (hand_z >> 8);
    ThrowPath path{};
    path.turns = throw_flight_turns(octagonal_distance(std::abs(dx), std::abs(dz)));
    const int32_t n = path.turns;
    path.vx = nearest_div(dx, n);
    path.vz = nearest_div(dz, n);
    // Starting a rounding's worth from the hand brings it down on the very point.
    path.x = std::clamp((x - n * path.vx) * 256, 0, kMapWorldSize - 1);
    path.z = std::clamp((z - n * path.vz) * 256, 0, kMapWorldSize - 1);
    path.y = hand_y;
    // After n turns the height is y + n vy - g n (n - 1) / 2.
    const int64_t fall = int64_t{kThrownGravity} * n * (n - 1) / 2;
    path.vy = floor_div(int64_t{landing_height(x, z)} - hand_y + fall, n);
    return path;
}

int16_t throw_weapon(Thing* thrower) {
    Thing& p = *thrower;
    const uint8_t lands_as = thrown_landing_kind(p.current_weapon);
    if (lands_as == 0) return 0;
    ShotLine line;
    if (!aim_shot(p, weapon_def(p.current_weapon).range, true, line)) return 0;
    int32_t ax = line.ax, ay = line.ay, az = line.az;
    pull_within_reach(p, ax, ay, az);
    const int16_t index = allocate_thing();
    if (index == 0) return 0;
    const ThrowPath path = plan_throw(line.mx, line.my, line.mz, on_map(ax), on_map(az));
    Thing& t = *thing_at(index);
    t.index = index;
    t.type = THING_TYPE_THROWN;
    t.subtype = lands_as;
    t.state = 0;
    t.x = path.x, t.y = path.y, t.z = path.z;
    t.vx = path.vx, t.vy = path.vy, t.vz = path.vz;
    t.frame_timer = t.frame_period = static_cast<int16_t>(path.turns);
    t.radius = kThrownRadius;
    t.facing = p.facing;
    // In the air it looks as it does lying on the ground.
    t.anim_base = item_anim_base(p.current_weapon);
    t.frame = anim_start(t.anim_base + 1u);
    projectile_fields::owner_of(t) = p.index;
    link_thing_to_mapwho(index);
    return index;
}
