/*
 * Flies vehicles turn by turn: the routines change the height directly and steer through the steer
 * and target speed words, while the state word decides which routine takes over next. A flyer with
 * a route climbs to its cruising height, passes its way points and then hovers; traffic instead
 * leaves for the map edge and comes in again on a new route. Landing ends in the parked state. A
 * flyer sent straight to a point uses fly_to_point and descend_to_park, with its pitch following
 * the ground ahead.
 */
#include "sim/vehicle_flyers.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "nav/corner_offsets.h"
#include "nav/route_requests.h"
#include "nav/route_store.h"
#include "shell/ground_height.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/random.h"
#include "shell/square_root_angle.h"
#include "sim/map_traces.h"
#include "sim/passengers.h"
#include "sim/vehicle_cells.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_orders.h"
#include "sim/vehicle_steering.h"

// Height steps for bobbing, read by bob_step. The first 33 entries are a lead-in played once; the
// 26 before the end mark repeat. Those 26 add up to 0 (113 up, 113 down), so a bobbing flyer does
// not drift away from its height. A changed table must keep that sum and agree with kBobLoop.
const int8_t bob_table[kBobTableSize] = {
    0,  0,  0,  0, 0, 0,  0,  0,  0,  0,   0,   -1,  0,   1,   0,   -1,  -3, -1, 0,  1,
    3,  4,  3,  1, 0, -2, -5, -7, -8, -7,  -5,  -2,  0,   2,   5,   8,   10, 12, 13, 13,
    13, 12, 10, 8, 5, 2,  -2, -5, -8, -10, -12, -13, -13, -13, -12, -10, -8, -5, -2, 99,
};

namespace {

constexpr int32_t kCruiseBase = 0x32000;
constexpr int32_t kStackStep = 0x1A000;
constexpr int32_t kParkedFloat = 3000;
constexpr int32_t kBobLoop = 26;
constexpr int32_t kHoverBand = 0x6000;
constexpr int32_t kCruiseReached = 4000;
constexpr int32_t kAlignedTurn = 15;
// Squared map units, as squared_to_way_point returns them: 0x40000 is 512 units, or two cells.
constexpr int64_t kFlyerWayPointReached = 0x40000;
constexpr int32_t kEdgeTries = 32;
constexpr int32_t kLandingFloat = 0x5DC0;
constexpr int32_t kFlyClearance = 0x19000;
constexpr int32_t kDescendStep = 0x800;
constexpr int64_t kFlyArrived = 0x8000;

// Next entry of the bob table, the loop going round.
int32_t bob_step(Thing& v) {
    uint16_t counter = bob_counter(v);
    // An index outside the table starts the lead-in again, which also keeps the read after the
    // increment within the table.
    if (counter >= kBobTableSize - 1) counter = 0;
    const int32_t bob = bob_table[counter];
    ++counter;
    // Reaching the end mark at entry 59 leads back to 33, the start of the repeating part.
    if (bob_table[counter] == kBobTableEnd) counter = static_cast<uint16_t>(counter - kBobLoop);
    set_bob_counter(v, counter);
    return bob;
}

int32_t ground_under(const Thing& v) {
    return ground_height_at(v.x >> 8, v.z >> 8);
}

int64_t squared_to_way_point(const Thing& v) {
    const int64_t dx = way_point_x(v) - (v.x >> 8), dz = way_point_z(v) - (v.z >> 8);
    return dx * dx + dz * dz;
}

int32_t angle_to_way_point(const Thing& v) {
    return compute_angle(way_point_x(v) - (v.x >> 8), way_point_z(v) - (v.z >> 8));
}

// Turns towards the way point; within 15 it points there at once.
void turn_to_way_point(Thing& v) {
    const int32_t angle = angle_to_way_point(v);
    const int32_t diff = half_turn_2047(angle - heading(v));
    if (std::abs(diff) < kAlignedTurn) {
        set_steer(v, 0);
        set_heading(v, static_cast<int16_t>(angle & 2047));
    } else {
        // The extra 10 keeps the steer word at 25 or more in size while the flyer is still
        // turning, so a small steer means it is aligned.
        set_steer(v, static_cast<int16_t>(diff > 0 ? diff + 10 : diff - 10));
    }
}

// Moves value towards goal by at most step and never past it: 500 towards 2300 by 1000 gives 1500,
// then 2300.
int32_t toward(int32_t value, int32_t goal, int32_t step) {
    if (value < goal) return std::min(value + step, goal);
    if (value > goal) return std::max(value - step, goal);
    return value;
}

void head_for_nearest_edge(Thing& v) {
    // World units to the four edges of a map 128 cells wide; on a tie the earlier entry wins.
    const int32_t distances[4] = {v.x, 0x800000 - v.x, v.z, 0x800000 - v.z};
    const int32_t nearest =
        static_cast<int32_t>(std::min_element(distances, distances + 4) - distances);
    switch (nearest) {
        case 0:
            // Only the coordinate across the edge is set. The other keeps the last way point's
            // value, which the flyer has just reached, so it leaves nearly straight.
            v.goal_x = 1;
            break;
        case 1:
            v.goal_x = 0x7E00;
            break;
        case 2:
            v.goal_z = 1;
            break;
        default:
            v.goal_z = 0x7E00;
            break;
    }
    v.state = ST_V_FLY_TO_EDGE;
}

void start_hovering(Thing& v) {
    v.route = 0;
    v.state = ST_V_HOVER;
    set_vertical_speed(v, 0);
    set_target_speed(v, 0);
    set_steer(v, 0);
    set_bob_counter(v, 0);
}

}  // namespace

int32_t flyer_cruise_height(const Thing* flyer) {
    const Thing& v = *flyer;
    int32_t h = kCruiseBase;
    const int32_t cx = v.x >> 16, cz = v.z >> 16;
    if (world_position_on_map(v.x, v.z)) {
        const MapCell& cell = map_cell(cx, cz);
        if (!(cell.column & kCellColumnMask) && !(cell.cell_flags & kCellNoHover))
            h += cell.corner_height * 2048;
    }
    for_each_thing_on_cells(cx - 2, cz - 2, cx + 2, cz + 2, 1, [&](Thing* t) {
        // Each flyer of lower index within two cells adds one step, so neighbours settle at
        // different heights: with two of them the height rises by 2 * 106496. The flyer's own
        // index never counts.
        if (t->type == THING_TYPE_VEHICLE && t->subtype == VEHICLE_FLYER && t->index < v.index)
            h += kStackStep;
        return true;
    });
    return h;
}

void bob_idle_flyer(Thing* flyer) {
    Thing& v = *flyer;
    // Counter 0 means newly parked: the height is taken from the ground once, and later turns only
    // add bob steps to it.
    if (bob_counter(v) == 0) {
        v.y = ground_under(v) + kParkedFloat;
        set_bob_counter(v, 1);
        return;
    }
    v.y += bob_step(v) * 16;
}

void hover_flyer(Thing* flyer) {
    Thing& v = *flyer;
    set_target_speed(v, 0);
    set_steer(v, 0);
    const int32_t h = flyer_cruise_height(&v);
    // Inside the band the flyer only bobs; outside it closes an eighth of the gap each turn. A
    // stack step is larger than the band, so a neighbour coming or going always makes it move.
    if (std::abs(v.y - h) < kHoverBand) {
        v.y += bob_step(v) * 128;
    } else {
        v.y += (h - v.y) / 8;
    }
}

void climb_flyer(Thing* flyer) {
    Thing& v = *flyer;
    const int32_t h = flyer_cruise_height(&v);
    // It starts turning only above half its cruising height, so the first part of the climb is
    // straight up.
    if (h / 2 < v.y) turn_to_way_point(v);
    // A flyer sent on from above its cruising height (hovering among others, or re-sent while
    // it climbs) comes down to it: climbing on at the least rate it would never get there.
    const int32_t climb = v.y <= h ? std::clamp((h - v.y) / 8, 1000, 10000)
                                   : std::clamp((h - v.y) / 8, -10000, -1000);
    // The rate changes by at most 1000 a turn, so the climb builds up and eases off smoothly.
    set_vertical_speed(v, toward(vertical_speed(v), climb, 1000));
    v.y += vertical_speed(v);
    if (std::abs(h - v.y) < kCruiseReached) {
        v.state = v.state == ST_V_CLIMB_TRAFFIC ? ST_V_FLY_TRAFFIC : ST_V_FLY_ROUTE;
        set_steer(v, 0);
        return;
    }
    const bool ready = v.y > h - h / 16 && steer(v) < kAlignedTurn;
    set_target_speed(v, ready ? 1000 : 0);
}

void cruise_flyer(Thing* flyer) {
    Thing& v = *flyer;
    const int32_t h = flyer_cruise_height(&v);
    // Climbs faster than it sinks: 16000 too low gains 4000 in a turn, 16000 too high loses 1000.
    v.y += v.y < h ? (h - v.y) >> 2 : (h - v.y) >> 4;
    turn_to_way_point(v);
    if (squared_to_way_point(v) < kFlyerWayPointReached) {
        // The edge trip is tested first because it begins when the route has run out, so
        // advance_route must not be asked then.
        if (v.state == ST_V_FLY_TO_EDGE) {
            reenter_flyer_at_edge(&v);
        } else if (advance_route(v) == 0) {
            take_route_way_point(v);
        } else if (v.state == ST_V_FLY_TRAFFIC) {
            head_for_nearest_edge(v);
        } else {
            start_hovering(v);
        }
    }
    // Slows down in turns: a steer of 100 gives 1600, straight flight 2000.
    set_target_speed(v, static_cast<int16_t>(2000 - 4 * std::abs(steer(v))));
}

int32_t reenter_flyer_at_edge(Thing* flyer) {
    Thing& v = *flyer;
    for (int32_t attempt = 0; attempt < kEdgeTries; ++attempt) {
        const int32_t r = game_random();
        // One random number gives everything: a is the cell along the entry edge, b the cell along
        // the opposite edge, and the two spare bits choose the edge.
        const int32_t a = r & 127, b = (r >> 8) & 127;
        int32_t enter_x, enter_z, target_x, target_z;
        if ((r & 0x80) && (r & 0x8000)) {
            enter_x = 3, enter_z = a, target_x = 125 * 256, target_z = b * 256;
        } else if (r & 0x80) {
            enter_x = 125, enter_z = a, target_x = 3 * 256, target_z = b * 256;
        } else if (r & 0x8000) {
            enter_x = a, enter_z = 3, target_x = b * 256, target_z = 125 * 256;
        } else {
            enter_x = a, enter_z = 125, target_x = b * 256, target_z = 3 * 256;
        }
        // A flyer on the map's first row or column would count as off the map and be
        // destroyed on its next turn, so it comes in one unit inside.
        const int32_t entry_x = std::max(enter_x * 65536, 1);
        const int32_t entry_z = std::max(enter_z * 65536, 1);
        const int32_t old_x = v.x, old_z = v.z;
        // The entry point is put in only while the route is requested. The old position goes back
        // before move_thing, which then makes the real move, and a failed try leaves the flyer
        // where it was.
        v.x = entry_x;
        v.z = entry_z;
        const int32_t routed = route_flying_vehicle(v, target_x, target_z);
        v.x = old_x;
        v.z = old_z;
        if (routed <= 0) continue;
        move_thing(&v, entry_x, v.y, entry_z);
        take_route_way_point(v);
        v.state = ST_V_FLY_TRAFFIC;
        set_vertical_speed(v, 0);
        // Faces the first way point from the entry cell, so it must come after
        // take_route_way_point.
        set_heading(v, static_cast<int16_t>(compute_angle(way_point_x(v) - enter_x * 256,
                                                          way_point_z(v) - enter_z * 256) &
                                            2047));
        return 1;
    }
    // After 32 failed tries the flyer hovers where it is.
    v.state = ST_V_HOVER;
    return 0;
}

void land_flyer(Thing* flyer) {
    Thing& v = *flyer;
    set_target_speed(v, 0);
    const int32_t g = to_eighths(ground_under(v)) + kLandingFloat;
    // Sinks at an eighth of the remaining height, 40000 giving 5000, but by no less than 500, so
    // that it does pass below g and park.
    const int32_t sink = std::clamp((g - v.y) / 8, -10000, -500);
    set_vertical_speed(v, toward(vertical_speed(v), sink, 1500));
    v.y += vertical_speed(v);
    int32_t turn = steer(v) - steer(v) / 8;
    // Below 8 the division by 8 gives 0 and the turn would never die out.
    if (std::abs(turn) < 8) turn = 0;
    set_steer(v, static_cast<int16_t>(turn));
    if (v.y < g) {
        v.state = ST_V_PARKED;
        // Makes bob_idle_flyer set the resting height afresh.
        set_bob_counter(v, 0);
    }
}

// Returns 1 only when a landing begins; a flyer already landing, or over a cell that is not free
// and flat, is left as it is.
int32_t land_flyer_for_exit(Thing* flyer) {
    Thing& v = *flyer;
    if (v.state == ST_V_LANDING) return 0;
    if (!is_cell_free_and_flat(v.x, v.z)) return 0;
    free_route(v);
    v.state = ST_V_LANDING;
    set_vertical_speed(v, 0);
    return 1;
}

void fly_to_point(Thing* vehicle) {
    Thing& v = *vehicle;
    follow_terrain_ahead(&v);
    carry_passengers(&v);
    const int64_t d2 = squared_to_way_point(v);
    if (d2 < kFlyArrived) v.sub_state = kModeDescend;
    const int32_t diff = half_turn_2048(heading(v) - angle_to_way_point(v));
    // The limits are squared map units: full speed beyond 8 cells, medium beyond 4, slow nearer.
    set_target_speed(v, d2 > 0x400000 ? 1512 : d2 > 0x100000 ? 1024 : 512);
    // diff is heading minus angle, so the steer has the opposite sign: 30 off gives -60, and 50 or
    // more gives the full 512.
    if (diff < 0) set_steer(v, static_cast<int16_t>(diff > -50 ? -2 * diff : 512));
    if (diff > 0) set_steer(v, static_cast<int16_t>(diff < 50 ? -2 * diff : -512));
}

void descend_to_park(Thing* vehicle) {
    Thing& v = *vehicle;
    carry_passengers(&v);
    if (to_eighths(ground_under(v)) < v.y) {
        v.y -= kDescendStep;
        v.speed = 0;
    } else {
        v.state = ST_V_PARKED;
    }
    // Levels the nose by 20 a turn and stops within 20 of level: 50 becomes 30, then 10.
    if (pitch(v) > 20) set_pitch(v, static_cast<int16_t>(pitch(v) - 20));
    if (pitch(v) < -20) set_pitch(v, static_cast<int16_t>(pitch(v) + 20));
}

int32_t follow_terrain_ahead(Thing* vehicle) {
    Thing& v = *vehicle;
    const int64_t vx = v.vx, vz = v.vz;
    const int32_t d =
        static_cast<int32_t>(square_root_wide(static_cast<uint64_t>(vx * vx + vz * vz)));
    // A standing vehicle has no direction to look in; this also avoids dividing by 0.
    if (d == 0) return 0;
    const int32_t sx = static_cast<int32_t>(vx * 256 / d), sz = static_cast<int32_t>(vz * 256 / d);
    int32_t highest = std::numeric_limits<int32_t>::min(), at = 0;
    for (int32_t k = 0; k < 5; ++k) {
        const int32_t g = ground_height_at((v.x >> 8) + k * sx, (v.z >> 8) + k * sz);
        // Samples lie 0 to 4 cells ahead; of equal heights the farthest wins, which gives the
        // gentler slope.
        if (g >= highest) highest = g, at = k;
    }
    const int32_t dy = (to_eighths(highest) + kFlyClearance - v.y) / 8;
    const int32_t a =
        std::clamp(angle_of_squares(int64_t{dy} * dy, int64_t{at} * at * 65536) - 1024, -160, 160);
    // Squaring lost the sign of dy, so it is put back here. One turn changes the pitch by at most
    // 80, and the total stays within 140.
    const int32_t turned = dy >= 0 ? pitch(v) + a / 2 : pitch(v) - a / 2;
    set_pitch(v, static_cast<int16_t>(std::clamp(turned, -140, 140)));
    return highest;
}

int32_t column_height_at(int32_t x, int32_t z, int32_t limit) {
    const int32_t ground = to_eighths(ground_height_at(x, z));
    int32_t result = ground;
    if (x < 0 || z < 0 || x > 0x7FFF || z > 0x7FFF || col_columns == nullptr) return result;
    const uint16_t column = map_cell(x >> 8, z >> 8).column & kCellColumnMask;
    if (column == 0) return result;
    // Each cell has four masks, one for each quarter, numbered 0, 1, 2, 3 around it from the low
    // x, low z corner.
    const int32_t quadrant = (x & 0x80) ? ((z & 0x80) ? 2 : 1) : ((z & 0x80) ? 3 : 0);
    const uint32_t mask = col_columns[column].masks[quadrant];
    // Bit k stands for k half cells above the ground, and the highest set bit not above limit
    // wins: bits 0 and 3 give ground + 98304, or just ground when limit is lower than that.
    for (int32_t k = 0; k < 32 && ground + k * 0x8000 <= to_eighths(limit); ++k) {
        if (mask & (1u << k)) result = ground + k * 0x8000;
    }
    return result;
}
