/*
 * Finds where a shot starts and what it is aimed at. aim_shot places the muzzle, gives up if that
 * is off the map, then takes the first that applies: held point, live target, straight ahead.
 */
#include "sim/weapon_aim.h"

#include "shell/map_grid.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "sim/projectiles.h"

namespace {

constexpr int32_t kMuzzleHeightFine = 5120;
constexpr int32_t kTargetHeight = 10;

}  // namespace

bool is_fixed_gun(const Thing& shooter) {
    return shooter.type == THING_TYPE_MINE && shooter.subtype == kSentryGunKind;
}

int32_t live_target(const Thing& shooter) {
    const int32_t t = static_cast<int32_t>(shooter.PTARG);
    return live_thing(t) != nullptr ? t : 0;
}

bool aim_shot(Thing& s, int32_t range_cells, bool ahead_allowed, ShotLine& line) {
    const int32_t f = s.facing & 7;
    line = {};
    line.mx = s.x, line.mz = s.z, line.my = s.y + kMuzzleHeightFine;
    // Facing 2 adds 256 * 128 = 32768 to x, half a cell; facing 1 adds 181 * 128 = 23168 to both
    // axes.
    if (!is_fixed_gun(s)) {
        line.mx += kFacingX[f] * 128;
        line.mz += kFacingZ[f] * 128;
    }
    if (line.mx < 0 || line.mx >= kMapWorldSize || line.mz < 0 || line.mz >= kMapWorldSize)
        return false;
    // Tested after the map check, so a muzzle off the map leaves the held point unspent.
    if (s.flags & THING_FLAG_SAP) {
        s.flags &= ~THING_FLAG_SAP;
        line.ax = s.vx, line.ay = s.vy, line.az = s.vz;
        line.at_point = true;
        return true;
    }
    if (const int32_t t = live_target(s); t != 0) {
        const Thing& target = *thing_at(t);
        line.ax = target.x >> 8, line.ay = (target.y >> 8) + kTargetHeight;
        line.az = target.z >> 8;
        line.target = t;
        return true;
    }
    if (!ahead_allowed) return false;
    // Facing 2 with a range of 6 aims 1536 map units along x.
    line.ax = (line.mx >> 8) + kFacingX[f] * range_cells;
    line.ay = line.my >> 8;
    line.az = (line.mz >> 8) + kFacingZ[f] * range_cells;
    return true;
}
