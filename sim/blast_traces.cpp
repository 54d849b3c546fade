/*
 * Steps a shot or a thrown object along a straight line and reports the first obstacle. Both
 * public traces fill a Trace and hand it to trace_line, which at each point looks for Things and
 * scenery, then walls, then ground or built structure; that order decides which obstacle wins at a
 * point. The caller's end point is read as the goal and then overwritten with the stopping place.
 * What can be struck depends on the shooter's group and truces, looked up afresh for each point.
 */
#include "sim/blast_traces.h"

#include <algorithm>
#include <cstdint>

#include "shell/ground_height.h"
#include "shell/level_state.h"
#include "shell/map_grid.h"
#include "shell/square_root_angle.h"
#include "shell/thing_checks.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/building_collapse.h"
#include "sim/collision_vectors.h"
#include "sim/map_traces.h"
#include "sim/projectiles.h"
#include "sim/scenery_destruction.h"

namespace {

constexpr int32_t kNoShooterGroup = 99;
constexpr int32_t kOwnGroupLimit = 100;
constexpr uint16_t kBrokenGlass = 1008;
constexpr uint16_t kFirstGlass = 1005;
constexpr uint16_t kLastGlass = 1007;

struct Shooter {
    const Thing* thing;  // null: none
    int32_t group;
    uint32_t truce;
};

// Without a live shooter the group is 99 and the truce mask empty. A group beyond the groups table
// has no truces either, which keeps the lookup in bounds.
Shooter shooter_of(int32_t index) {
    const Thing* t = live_thing(index);
    if (t == nullptr) return {nullptr, kNoShooterGroup, 0};
    const int32_t g = t->effective_group;
    return {t, g, g < kGroupCount ? groups[g].truce_groups : 0u};
}

bool dy_within(int32_t dy, int32_t low, int32_t high) {
    return dy > low && dy < high;
}

// Whether the Thing would stop the shot, without the reach test.
bool thing_struck(const Thing& t, const Shooter& s, bool vehicles, int32_t dy) {
    if (s.group < kOwnGroupLimit && t.effective_group == s.group) return false;
    const bool destroyed = (t.flags & THING_FLAG_DESTROYED) != 0;
    if (is_person(t)) {
        if (&t == s.thing || t.state == ST_DEAD || t.state == ST_PERSON_BURNING || destroyed)
            return false;
        if (s.truce & (1u << (t.effective_group % 32))) return false;
        return dy_within(dy, -25, 25);
    }
    if (!vehicles) return false;
    if (t.type == THING_TYPE_VEHICLE) {
        const bool own_ride = s.thing != nullptr && s.thing->vehicle == t.index;
        // dy is the target's height less the shot's, so a vehicle is struck with its own y up to
        // 104 below the shot or 24 above it.
        return t.state != ST_DEAD && !own_ride && dy_within(dy, -105, 25);
    }
    if (t.type == THING_TYPE_BUILDING && t.subtype == BUILDING_GUN_TURRET)
        return !destroyed && dy_within(dy, -105, 25);
    if (t.type == THING_TYPE_MINE && t.subtype == kSentryGunKind)
        return !destroyed && t.state != ST_DEAD && dy_within(dy, -25, 25);
    return false;
}

bool scenery_struck(const SimpleThing& s, int32_t dy) {
    if (s.type != THING_TYPE_SCENERY) return false;
    return !(s.flags & THING_FLAG_DESTROYED) && s.frame != kBrokenGlass && dy_within(dy, -25, 25);
}

// Compares squares in 64 bits to avoid overflow. The radii add as squares, so 30 and 40 reach just
// under 50, not 70.
bool within_reach(int32_t dx, int32_t dz, int32_t radius, int32_t extra) {
    const int64_t d = int64_t{dx} * dx + int64_t{dz} * dz;
    return d < int64_t{radius} * radius + int64_t{extra} * extra;
}

struct Trace {
    int32_t sx, sy, sz;
    int32_t *ex, *ey, *ez;
    int32_t radius;
    int32_t shooter;
    int32_t window;  // height of the wall test above the cell's corner
    bool thrown;
};

}  // namespace

// Searches the nine cells round the point and returns the first match in cell and list order,
// which need not be the nearest.
int32_t find_hit_thing(int32_t x, int32_t y, int32_t z, int32_t extra_radius, int32_t shooter,
                       bool vehicles, int32_t skip) {
    const Shooter s = shooter_of(shooter);
    const int32_t mx = x >> 8, my = y >> 8, mz = z >> 8;
    const int32_t cx = x >> 16, cz = z >> 16;
    for (int32_t ox = -1; ox <= 1; ++ox) {
        for (int32_t oz = -1; oz <= 1; ++oz) {
            const int32_t gx = cx + ox, gz = cz + oz;
            if (gx < 0 || gx >= kMapCells || gz < 0 || gz >= kMapCells) continue;
            int32_t i = map_cell(gx, gz).mapwho_head;
            for (int32_t n = 0; n < kMapwhoWalkLimit && i != 0; ++n) {
                int32_t next;
                bool struck;
                if (is_thing_index(i)) {
                    const Thing& t = *thing_at(i);
                    next = t.mapwho_next;
                    struck = thing_struck(t, s, vehicles, (t.y >> 8) - my) &&
                             within_reach((t.x >> 8) - mx, (t.z >> 8) - mz, t.radius, extra_radius);
                } else if (is_simple_thing_index(i)) {
                    SimpleThing& st = *simple_thing_at(i);
                    // Read before destroy_scenery below, which may change the object's list links.
                    next = st.mapwho_next;
                    struck =
                        scenery_struck(st, (st.y >> 8) - my) &&
                        within_reach((st.x >> 8) - mx, (st.z >> 8) - mz, st.radius, extra_radius);
                    // Glass breaks once the skip count is used up, and the search goes on past it;
                    // before that it uses up a skip like other targets.
                    if (struck && skip == 0 && st.anim_base >= kFirstGlass &&
                        st.anim_base <= kLastGlass) {
                        destroy_scenery(static_cast<int16_t>(i));
                        struck = false;
                    }
                } else {
                    break;
                }
                if (struck && skip-- == 0) return i;
                i = next;
            }
        }
    }
    return 0;
}

namespace {

int32_t trace_line(const Trace& t, ShotStop& stop) {
    int32_t &ex = *t.ex, &ey = *t.ey, &ez = *t.ez;
    const int32_t dx = ex - t.sx, dy = ey - t.sy, dz = ez - t.sz;
    // Height weighs 128 times in the square, so steep lines get finer steps: 1280 along x gives 10
    // steps of 128, while 100 straight up gives a root of 1131 and 8 steps of 12.
    const int64_t sq = int64_t{dx} * dx + int64_t{dz} * dz + 128 * int64_t{dy} * dy;
    const uint32_t root =
        compute_square_root(static_cast<uint32_t>(std::min<int64_t>(sq, UINT32_MAX)));
    int32_t steps = static_cast<int32_t>(root / 128);
    // Lines with a root below 128 would otherwise divide by zero.
    if (steps < 1) steps = 1;
    const int32_t stx = dx / steps, sty = dy / steps, stz = dz / steps;
    const int32_t gx = ex, gy = ey, gz = ez;
    int32_t px = t.sx, py = t.sy, pz = t.sz;
    if (!map_point_on_map(px, pz)) {
        ex = px - stx, ey = py - sty, ez = pz - stz;
        return 0;
    }
    // The last wall link crossed without stopping the trace. Once set it stays set: a shot then
    // ignores built structure, and a thrown object reports structure as this link, negated,
    // instead of as ground.
    int32_t passable = 0;
    for (int32_t n = 0; n <= steps; ++n) {
        // Written before the tests, so that whichever one returns leaves the end point where the
        // trace stopped.
        ex = px, ey = py, ez = pz;
        const int32_t hit = find_hit_thing(px << 8, py << 8, pz << 8, t.radius, t.shooter, true, 0);
        if (hit != 0) {
            stop = SHOT_STOP_THING;
            // Scenery -5 becomes 0x40000005; staying positive keeps it apart from walls, which are
            // returned as negative links.
            return hit > 0 ? hit : (-hit) | kHitSimpleThingBit;
        }
        const MapCell& cell = map_cell(px >> 8, pz >> 8);
        const bool in_window = py > cell.corner_height && py < cell.corner_height + t.window &&
                               cell.col_vect_head != 0;
        if (in_window) {
            // The crossing is sought on the whole line from start to goal, not on the current
            // step, which is why gx and gz were saved.
            const int32_t link = find_wall_crossing(t.sx, t.sz, gx, gz, px >> 8, pz >> 8);
            if (link > 0) {
                stop = SHOT_STOP_WALL;
                return -link;
            }
            if (link < 0) passable = -link;
        }
        if (t.thrown) {
            if (py < ground_height_at(px, pz) / 256) return kHitGround;
            if ((!in_window || passable != 0) && point_blocked(px, py, pz) != 0)
                return passable != 0 ? -passable : kHitGround;
        } else if (!in_window && passable == 0 && point_blocked(px, py, pz) != 0) {
            stop = SHOT_STOP_GROUND;
            return kShotHitGround;
        }
        px += stx, py += sty, pz += stz;
        if (!map_point_on_map(px, pz)) return 0;
    }
    // Whole-number steps can fall short: 1000 in 7 steps of 142 ends at 994, so the exact goal is
    // put back.
    ex = gx, ey = gy, ez = gz;
    return 0;
}

}  // namespace

int32_t trace_shot(int32_t sx, int32_t sy, int32_t sz, int32_t& ex, int32_t& ey, int32_t& ez,
                   int32_t extra_radius, int32_t shooter, ShotStop& stop) {
    stop = SHOT_STOP_NONE;
    return trace_line({sx, sy, sz, &ex, &ey, &ez, extra_radius, shooter, 32, false}, stop);
}

int32_t trace_throw(int32_t sx, int32_t sy, int32_t sz, int32_t& ex, int32_t& ey, int32_t& ez,
                    int32_t radius, int32_t owner) {
    ShotStop unused = SHOT_STOP_NONE;
    return trace_line({sx, sy, sz, &ex, &ey, &ez, radius, owner, 30, true}, unused);
}
