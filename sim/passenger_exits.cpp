/*
 * Gets people out of vehicles and puts them back on the ground. unload_passengers waits until the
 * vehicle is in a state that allows it, looks for a free point around it with find_exit, moves the
 * person there with step_out and, for a destroyed vehicle, lets leave_wreck settle the harm.
 * leave_vehicle_chain is the short way, with no search for a point. Both work on the passenger
 * chain, which starts at the vehicle's own `vehicle` field and runs through next_passenger. Thing
 * positions carry 8 fraction bits below the map unit, while offsets are in whole map units.
 */
#include "sim/passenger_exits.h"

#include <algorithm>

#include "nav/route_store.h"
#include "shell/ground_height.h"
#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/players.h"
#include "shell/sine_table.h"
#include "shell/square_root_angle.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/command_opcodes.h"
#include "sim/distances.h"
#include "sim/gas_effects.h"
#include "sim/map_traces.h"
#include "sim/person_checks.h"
#include "sim/person_collision.h"
#include "sim/person_death.h"
#include "sim/person_states.h"
#include "sim/sim_hooks.h"
#include "sim/vehicle_cells.h"
#include "sim/vehicle_fields.h"

namespace {

// Added to the vehicle's heading and tried in this order, so the earlier ones are preferred. The
// last five are the first five plus 1024.
constexpr int32_t kExitAngles[] = {256, 436, 616, 796, 976, 1280, 1460, 1640, 1820, 2000};
constexpr int32_t kFlyerTooHigh = 3500;
constexpr int32_t kMostCornerRise = 13;
constexpr uint8_t kCellBarred = 0x01;
constexpr uint8_t kCellSteepOk = 0x02;
constexpr uint8_t kCellBarred2 = 0x04;
constexpr uint32_t kPassesThroughPeople = 0x00000010;
constexpr int16_t kWreckExitDamage = 800;
constexpr uint8_t kEmptyVehicleGroup = 99;
constexpr int16_t kExitAnimTimer = 48;

struct Offset {
    int32_t dx = 0, dz = 0;
};

int16_t corner(int32_t cx, int32_t cz) {
    // A cell stores one corner's height, so its other corners come from the neighbouring cells. At
    // the far edges of the map the last cell's height stands in for the neighbour that does not
    // exist.
    return map_cell(std::min(cx, kMapCells - 1), std::min(cz, kMapCells - 1)).corner_height;
}

bool cell_walkable(int32_t cx, int32_t cz) {
    const MapCell& cell = map_cell(cx, cz);
    if (cell.cell_flags & (kCellBarred | kCellBarred2)) return false;
    const int16_t h[4] = {corner(cx, cz), corner(cx + 1, cz), corner(cx, cz + 1),
                          corner(cx + 1, cz + 1)};
    const auto [low, high] = std::minmax_element(h, h + 4);
    // A difference of 12 between the lowest and highest corner passes and 13 does not, unless the
    // cell is marked kCellSteepOk. The two barring flags above win over that mark.
    return *high - *low < kMostCornerRise || (cell.cell_flags & kCellSteepOk);
}

// The walk out to the point is not blocked anywhere, 3 units above the ground.
bool walk_out_clear(const Thing& p, const Offset& o) {
    const uint32_t root = compute_square_root(static_cast<uint32_t>(o.dx * o.dx + o.dz * o.dz));
    // One sample for each full 64 units of the way: a length of 200 gives n = 3, with samples at
    // the start, one third and two thirds. The end point is not sampled here.
    const int32_t n = root > 63 ? static_cast<int32_t>(root / 64) : 1;
    const int32_t x0 = p.x >> 8, z0 = p.z >> 8;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t x = x0 + o.dx * k / n, z = z0 + o.dz * k / n;
        if (point_blocked(x, (ground_height_at(x, z) >> 8) + 3, z) != 0) return false;
    }
    return true;
}

// Nothing else stands where the person would: the vehicle it leaves aside.
bool point_free(const Thing& p, const Thing& vehicle, int32_t x, int32_t z) {
    bool free = true;
    const auto clear_of = [&](int32_t ox, int32_t oz, int32_t radius) {
        // Touching counts as occupied, since a distance equal to the two radii together already
        // fails. The person itself is left out below, as it would otherwise be measured against
        // its own position.
        if (quick_distance((ox >> 8) - x, (oz >> 8) - z) <= radius + p.radius) free = false;
        return free;
    };
    for_each_object_on_cells(
        x >> 8, z >> 8, x >> 8, z >> 8, 0,
        [&](Thing* t) { return t == &vehicle || t == &p || clear_of(t->x, t->z, t->radius); },
        [&](SimpleThing* s) { return clear_of(s->x, s->z, s->radius); });
    return free;
}

bool good_exit(Thing& p, const Thing& vehicle, const Offset& o) {
    const int32_t x = (p.x >> 8) + o.dx, z = (p.z >> 8) + o.dz;
    // This must come first: it keeps the cell indices below within 0 to 127, as 0x7FFF >> 8 is
    // 127.
    if (x < 0 || x > 0x7FFF || z < 0 || z > 0x7FFF) return false;
    if (!cell_walkable(x >> 8, z >> 8)) return false;
    if (!check_straight_path(&p, o.dx, o.dz)) return false;
    if (!walk_out_clear(p, o)) return false;
    return point_free(p, vehicle, x, z);
}

bool flyer_too_high(const Thing& v) {
    return v.subtype == VEHICLE_FLYER && v.y - ground_height_at(v.x >> 8, v.z >> 8) > kFlyerTooHigh;
}

// The first good exit point beside the vehicle. `tried` tells whether any angle was tried,
// and `o` then holds the last one's offset when none was good.
bool find_exit(Thing& p, const Thing& v, Offset& o, bool& tried) {
    // A flyer too high above the ground leaves with `tried` false and `o` untouched, which lets
    // the caller tell it from a vehicle hemmed in on all sides.
    tried = false;
    if (flyer_too_high(v)) return false;
    for (int32_t relative : kExitAngles) {
        const int32_t a = heading(v) + relative;
        // The shift by 16 takes out the sine's scale, so the point lies about one vehicle radius
        // from the person's position. The 64-bit product keeps the multiplication from
        // overflowing.
        o = {static_cast<int32_t>((int64_t{v.radius} * sine_of(a)) >> 16),
             static_cast<int32_t>((-int64_t{v.radius} * cosine_of(a)) >> 16)};
        tried = true;
        if (good_exit(p, v, o)) return true;
    }
    return false;
}

void take_out_of_chain(Thing& vehicle, const Thing& person) {
    // `link` points at the field that names the next passenger, so the head of the chain and its
    // middle are handled alike. Taking the second of three out writes the third's index into the
    // first. A person not in the chain changes nothing, and the cap ends a chain that loops.
    int16_t* link = &vehicle.vehicle;
    for (int32_t n = 0; n < kMaxExitChain && is_thing_index(*link); ++n) {
        Thing& passenger = *thing_at(*link);
        if (&passenger == &person) {
            *link = passenger.next_passenger;
            return;
        }
        link = &passenger.next_passenger;
    }
}

Thing* vehicle_of(const Thing& person) {
    if (!is_thing_index(person.vehicle)) return nullptr;
    Thing* v = thing_at(person.vehicle);
    return v->type == THING_TYPE_VEHICLE || v->type == THING_TYPE_DESTROYED_VEHICLE ? v : nullptr;
}

// A person about to walk on to the next point of its script leaves close to the vehicle.
bool walks_on_next(const Thing& p) {
    // Index 0 means no command, and both the current and the next index are checked against
    // command_count before the array is read.
    if (p.first_command == 0 || commands == nullptr) return false;
    if (p.comcur == 0 || p.comcur >= command_count) return false;
    const uint16_t next = commands[p.comcur].next;
    if (next == 0 || next >= command_count) return false;
    const uint8_t op = commands[next].opcode;
    return op == COM_GO_TO_POINT || op == COM_GOTOPOINT_FACE || op == COM_RUN_TO_POINT;
}

// The state from before the call is handed in because it is overwritten with ST_NONE here, yet the
// formation test at the end still needs it.
void step_out(Thing& p, Thing& v, Offset o, uint16_t state_before) {
    p.flags &= ~(THING_FLAG_IN_VEHICLE | THING_FLAG_HIDDEN | THING_FLAG_CARRIED);
    take_out_of_chain(v, p);
    p.state = ST_NONE;
    // An offset of 200 becomes 50. The shorter point itself has not been through good_exit.
    if (walks_on_next(p)) o = {o.dx / 4, o.dz / 4};
    const int32_t old_x = p.x, old_z = p.z;
    p.x += o.dx * 256;
    p.z += o.dz * 256;
    // An offset that leads off the map is dropped, and the person stays where the vehicle is.
    if (!cell_on_map(p.x >> 16, p.z >> 16)) {
        p.x = old_x;
        p.z = old_z;
    }
    p.y = ground_height_at(p.x >> 8, p.z >> 8);
    p.flags |= THING_FLAG_LOST | kPassesThroughPeople;
    // Linked only after the position is final, since the map's lists go by where a Thing stands.
    if (!(p.flags2 & THING_FLAG2_OFF_MAPWHO)) link_thing_to_mapwho(p.index);
    p.frame_timer = p.frame_period = kExitAnimTimer;
    // The chain has just lost this person, so an empty head means that the last passenger is out.
    if (v.vehicle == 0) v.effective_group = kEmptyVehicleGroup;
    free_route(p);
    if ((p.flags & THING_FLAG_PLAYER_AGENT) && state_before == ST_PROTECT_PERSON &&
        is_thing_index(p.leader))
        p.near_distance = formation_distance(thing_at(p.leader)->comcur & 3, p.comcur & 3);
}

// Out of a wreck: hurt by the fall, or dead when there was no way out.
void leave_wreck(Thing& p, const Thing& v, bool exit_found) {
    // The position is tested before its cell is read; off the map counts as barred.
    const bool barred =
        !world_position_on_map(p.x, p.z) || (map_cell_at(p.x, p.z).cell_flags & kCellBarred);
    if (exit_found && !barred) {
        // A health of 1000 drops to 200 and the person survives, knocked out unless it is a
        // player's agent. A health of 800 drops to 0 and the person dies.
        p.health = static_cast<int16_t>(p.health - kWreckExitDamage);
        if (p.health > 0) {
            if (!(p.flags & THING_FLAG_PLAYER_AGENT)) knock_out(&p);
        } else {
            kill_person(&p, kFallDeath);
        }
        return;
    }
    kill_person(&p, kFallDeath);
    const int32_t killer = destroyer(v);
    if (network_game && is_thing_index(killer) &&
        (thing_at(killer)->flags & THING_FLAG_PLAYER_AGENT) && (p.flags & THING_FLAG_PLAYER_AGENT))
        sim_hooks.count_player_kill(player_of(*thing_at(killer)), player_of(p));
}

}  // namespace

int32_t check_straight_path(Thing* person, int32_t dx, int32_t dz) {
    // A distance of 200 gives n = 4 and five tests, both ends included. The step is rounded
    // towards zero, so the last test may fall a few units short: 130 in 3 steps of 43 ends at 129.
    const int32_t n = octagonal_distance(std::abs(dx), std::abs(dz)) / 64 + 1;
    const int32_t sx = dx / n, sz = dz / n;
    int32_t x = person->x >> 8, z = person->z >> 8;
    for (int32_t k = 0; k <= n; ++k) {
        if (check_cell_col_vects(person, dx * 256, dz * 256, x >> 8, z >> 8) != 0) return 0;
        x += sx;
        z += sz;
    }
    return 1;
}

void leave_vehicle_chain(Thing* person) {
    Thing& p = *person;
    // This must run before `vehicle` is cleared below, because vehicle_of finds the chain through
    // that field.
    if (Thing* v = vehicle_of(p)) take_out_of_chain(*v, p);
    p.flags &= ~(THING_FLAG_IN_VEHICLE | THING_FLAG_CARRIED);
    p.vehicle = 0;
    p.y = ground_height_at(p.x >> 8, p.z >> 8);
    link_thing_to_mapwho(p.index);
}

int32_t unload_passengers(Thing* person, Thing* vehicle) {
    Thing& p = *person;
    Thing& v = *vehicle;
    switch (v.state) {
        case ST_V_PARKED:
        case ST_V_AT_STOP_NODE:
        case ST_DEAD:
            break;
        case ST_V_STOPPING:
        case ST_V_PARKING:
        case ST_V_UNPARKING:
        case ST_V_LEAVE_STOP_NODE:
            return 1;
        default:
            // A moving vehicle is told to stop and the person waits; the caller has to call again
            // until a state above lets the exit go ahead.
            v.state = ST_V_STOP;
            return 1;
    }
    if (!(p.flags & THING_FLAG_IN_VEHICLE)) return 2;
    Offset o;
    bool tried = false;
    const bool found = find_exit(p, v, o, tried);
    // With no good point the person stays aboard a vehicle that still stands, so 0 alone does not
    // prove that it got out; THING_FLAG_IN_VEHICLE tells.
    if (!found && v.state != ST_DEAD) return 0;
    // From a wreck the person always comes out. If angles were tried, the last one's offset is
    // used although it was not good; if none was, the person drops straight down.
    if (!found && !tried) o = {};
    step_out(p, v, o, p.state);
    if (v.flags & THING_FLAG_DESTROYED) leave_wreck(p, v, found);
    return 0;
}
