// Gun turrets: a turret searches the cells round it for the nearest enemy, turns its head
// and barrels towards it and fires laser shots from its two barrels in turn.
#include <algorithm>
#include <cstdlib>

#include "shell/frame_state.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/matrices.h"
#include "shell/sine_table.h"
#include "shell/square_root_angle.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "sim/blast_traces.h"
#include "sim/building_behaviours.h"
#include "sim/building_fields.h"
#include "sim/cell_walk.h"
#include "sim/damage.h"
#include "sim/distances.h"
#include "sim/group_relations.h"
#include "sim/map_traces.h"
#include "sim/weapon_fire.h"

namespace {

// Drives a turret between searching and tracking, with the target index in PTARG as the link
// between the steps. While tracking, each turn aims, fires if the aim is close, the line is clear
// and the gun is reloaded, and only then turns the head, so a shot uses the heading it was aimed
// with. Aiming sets a yaw rate and the pitch; turn_gun_turret applies the rate and rebuilds the
// matrix. A shot does its damage on the turn it is fired and leaves a beam Thing behind.
constexpr int32_t kSearchTurns = 7, kTrackTurns = 31;
constexpr int32_t kSearchHalf = 8;
constexpr int16_t kReloadTurns = 8;
constexpr int32_t kBarrelOffset = 48;
constexpr int32_t kTurretMuzzleHeight = 40, kPersonChest = 20, kBeamAim = 10;
constexpr int32_t kLaserDamage = 400;  // the laser's row of the weapon table
constexpr int32_t kLongestLineOfFire = 3072;
constexpr int32_t kLineOfFireStep = 128;

// Angles run 2048 to the full turn. One correction is enough for the difference of two angles
// within a turn: 2000 - 40 = 1960 becomes -88, the short way round.
int32_t wrap_half_turn(int32_t a) {
    if (a > 1024) a -= 2048;
    if (a < -1024) a += 2048;
    return a;
}

// The mask must be a power of two less one. Adding the index spreads the searches of different
// turrets over the turns: with mask 7, turret 3 is due on turns 5, 13, 21.
bool time_to(const Thing& t, uint32_t mask) {
    return ((game_turn + static_cast<uint32_t>(t.index)) & mask) == 0;
}

Thing* target_of(const Thing& t) {
    return is_thing_index(static_cast<int32_t>(t.PTARG)) ? thing_at(static_cast<int32_t>(t.PTARG))
                                                         : nullptr;
}

// Leaves out cell 0 as well as everything past the far edge.
bool on_inner_map(int32_t cell) {
    return cell >= 1 && cell < kMapCells;
}

}  // namespace

// Scans 16 by 16 cells, from 8 before the turret's cell to 7 after it, and keeps the nearest
// living enemy; on a tie the first one found stays. PTARG is written even when nobody is found,
// which drops the old target.
int16_t find_turret_target(Thing* t) {
    const int32_t cx = t->x >> 16, cz = t->z >> 16;
    int16_t best = 0;
    int32_t best_distance = 0;
    for (int32_t z = cz - kSearchHalf; z < cz + kSearchHalf; ++z) {
        if (!on_inner_map(z)) continue;
        for (int32_t x = cx - kSearchHalf; x < cx + kSearchHalf; ++x) {
            if (!on_inner_map(x)) continue;
            for (int16_t index : things_on_cell(x, z)) {
                if (!is_thing_index(index)) continue;
                const Thing* p = thing_at(index);
                if (p->type != THING_TYPE_PERSON || (p->flags & THING_FLAG_DESTROYED)) continue;
                if (!is_enemy_of(t, p)) continue;
                const int32_t d = quick_distance((p->x - t->x) >> 8, (p->z - t->z) >> 8);
                if (best == 0 || d < best_distance) {
                    best = index;
                    best_distance = d;
                }
            }
        }
    }
    t->PTARG = static_cast<uint32_t>(best);
    return best;
}

// Returns 1 when the turret points closely enough to fire. The reload count goes down before the
// target is looked up, and only on turns when the turret is tracking.
int32_t aim_gun_turret(Thing* t) {
    if (turret_reload(*t) != 0) set_turret_reload(*t, static_cast<int16_t>(turret_reload(*t) - 1));
    const Thing* target = target_of(*t);
    if (target == nullptr) return 0;
    const int32_t dx = (target->x - t->x) >> 8, dz = (target->z - t->z) >> 8;
    const int32_t diff = wrap_half_turn(turret_heading(*t) - compute_angle(dx, dz));
    // A negative difference means the heading must grow. With heading 100 and target bearing 250
    // the difference is -150, the rate becomes 256, and the head turns 256 / 8 = 32 to 132.
    if (diff <= -20) {
        set_turret_yaw_rate(*t, 256);
    } else if (diff >= 20) {
        set_turret_yaw_rate(*t, -256);
    } else if (diff != 0) {
        set_turret_yaw_rate(*t, 0);
    }
    // More than about a sixth of a half turn off, the barrels keep their pitch and no shot is
    // allowed.
    if (diff <= -200 || diff >= 200) return 0;
    const int32_t dy = target->y / 4096 - t->y / 32;
    // Summed in 64 bits and capped, because compute_angle is given a 32-bit value.
    const int64_t flat = int64_t{dx} * dx + int64_t{dz} * dz;
    const int32_t p =
        compute_angle(dy * dy, static_cast<int32_t>(std::min<int64_t>(flat, INT32_MAX))) - 1024;
    const int32_t pd = wrap_half_turn(turret_pitch(*t) - p);
    // Halves the remaining pitch error each turn: from 100 towards 40 it goes to 70, then 55. The
    // mask stores a negative pitch as its value plus 2048, which turn_gun_turret undoes.
    set_turret_pitch(*t, static_cast<int16_t>((turret_pitch(*t) - pd / 2) & 2047));
    return std::abs(pd) < 200 ? 1 : 0;
}

void turn_gun_turret(Thing* t) {
    set_turret_heading(*t,
                       static_cast<int16_t>((turret_heading(*t) + turret_yaw_rate(*t) / 8) & 2047));
    if (turret_pitch(*t) > 1024)
        set_turret_pitch(*t, static_cast<int16_t>(turret_pitch(*t) - 2048));
    // The heading and pitch are already updated by now, so a turret without a matrix slot still
    // aims and fires.
    if (t->comcur >= kRotationMatrixCapacity) return;
    RotationMatrix& m = rotation_matrices[t->comcur];
    rotation_matrix(0, -turret_heading(*t), 0, m);
    turn_matrix(m, 0, -turret_pitch(*t), 0);
}

// Returns 1 only for a line between 128 and 3072 long with no blocked sample, so it sets the
// turret's shortest and longest range too.
int32_t is_line_of_fire_clear(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2,
                              int32_t z2) {
    int32_t d[3] = {std::abs(x2 - x1), std::abs(y2 - y1), std::abs(z2 - z1)};
    std::sort(d, d + 3, [](int32_t a, int32_t b) { return a > b; });
    const int32_t rest = d[1] + d[2];
    // Estimates the length without a square root, as 15/16 of the longest side plus 3/8 of the
    // other two: sides 800, 600 and 0 give 800 - 50 + 300 - 75 = 975, against a true 1000.
    const int32_t length = d[0] - d[0] / 16 + rest / 2 - rest / 8;
    if (length > kLongestLineOfFire) return 0;
    const int32_t steps = length / kLineOfFireStep;
    if (steps == 0) return 0;
    // Samples start at the muzzle and stop one step short of the far end, so the target's own spot
    // is not tested. A length of 975 gives 7 samples.
    for (int32_t i = 0; i < steps; ++i) {
        const int32_t x = x1 + (x2 - x1) * i / steps;
        const int32_t y = y1 + (y2 - y1) * i / steps;
        const int32_t z = z1 + (z2 - z1) * i / steps;
        if (point_blocked(x, y, z) != 0) return 0;
    }
    return 1;
}

// Without a target or a free record no shot appears, though the caller has already started the
// reload and switched barrels.
void fire_gun_turret(Thing* t, int32_t shot_kind) {
    const Thing* target = target_of(*t);
    if (target == nullptr) return;
    const int16_t si = allocate_thing();
    if (si == 0) return;
    Thing* s = thing_at(si);
    const int32_t heading = turret_heading(*t);
    const int32_t angle =
        (turret_barrel(*t) == 1 ? heading + kBarrelOffset : heading - kBarrelOffset) & 2047;
    s->index = si;
    // Sine and cosine of 65536 equal one cell, so the muzzle lies one and a half cells out, 48
    // angle units to one side of the heading. Heading 0 points towards lower z.
    s->x = t->x + sine_of(angle) * 3 / 2;
    s->y = t->y;
    s->z = t->z - cosine_of(angle) * 3 / 2;
    s->facing = static_cast<uint8_t>(heading & 0xFF);
    // For a beam the velocity fields hold its end point, in 1/256 cell units, not a speed.
    s->vx = target->x >> 8;
    s->vy = (target->y >> 8) + kBeamAim;
    s->vz = target->z >> 8;
    s->radius = kBeamRadius;
    s->leader = t->index;
    const int32_t sx = s->x >> 8, sy = s->y >> 8, sz = s->z >> 8;
    const int32_t r = trace_throw(sx, sy, sz, s->vx, s->vy, s->vz, s->radius, t->index);
    const int32_t k = std::clamp(shot_kind, 5, 15);
    // Kinds are held to 5 to 15, giving 400 to 4400. Kind 7 does 400 * 3 = 1200, and twice that to
    // a wall; even the largest doubled value, 8800, fits in 16 bits.
    const int32_t damage = kLaserDamage * (k - 4);
    const int32_t dx = s->vx - sx, dy = s->vy - sy, dz = s->vz - sz;
    const auto amount = static_cast<int16_t>(damage);
    // One trace result stands for several kinds of hit. Scenery is tested first so that its values
    // are not taken for a Thing or a wall; 0 and a ground hit do no damage.
    if (const int32_t scenery = hit_simple_thing(r); scenery != 0) {
        damage_thing(scenery, amount, dx, dy, dz, t->index, DAMAGE_LASER);
    } else if (r > 0 && r != kHitGround) {
        damage_thing(r, amount, dx, dy, dz, t->index, DAMAGE_LASER);
    } else if (r < 0) {
        damage_wall(-r, static_cast<int16_t>(2 * damage));
    }
    s->frame_timer = static_cast<int16_t>(k);
    s->weapon_timer = static_cast<int16_t>(k);
    s->flags = kBeamFlags;
    link_thing_to_mapwho(si);
    s->type = THING_TYPE_LASER_BEAM;
}

void update_gun_turret(Thing* t) {
    if (turret_countdown(*t) != 0)
        set_turret_countdown(*t, static_cast<int16_t>(turret_countdown(*t) - 1));
    // This overrides whatever state the turret had, so one that has no target yet starts searching
    // by itself.
    if (target_of(*t) == nullptr) t->state = kTurretSearching;
    if (t->state == kTurretSearching) {
        if (time_to(*t, kSearchTurns) && find_turret_target(t) != 0) t->state = kTurretTracking;
        return;
    }
    if (t->state != kTurretTracking) return;
    // Looks again every 32 turns, so a nearer enemy can replace the present target. When none is
    // left, the aim below fails and the turret stops tracking from the next turn.
    if (time_to(*t, kTrackTurns) && find_turret_target(t) == 0) t->state = kTurretSearching;
    const int32_t aimed = aim_gun_turret(t);
    const Thing* target = target_of(*t);
    if (aimed && target != nullptr) {
        const int32_t chest = target->type == THING_TYPE_PERSON ? kPersonChest : 0;
        if (is_line_of_fire_clear(t->x >> 8, (t->y >> 8) + kTurretMuzzleHeight, t->z >> 8,
                                  target->x >> 8, (target->y >> 8) + chest, target->z >> 8) &&
            turret_reload(*t) == 0) {
            // The count is lowered at the start of each later aim, so steady fire gives one shot
            // every 8 turns, from alternate barrels.
            set_turret_reload(*t, kReloadTurns);
            set_turret_barrel(*t, static_cast<uint8_t>(turret_barrel(*t) ^ 1));
            fire_gun_turret(t, 7);
        }
    }
    turn_gun_turret(t);
}
