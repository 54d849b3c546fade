/*
 * Links stations at the ends of lines to the nearest track building and puts trains on the lines
 * that were linked. Linking finds two platform quads on the track building's object and stores
 * them on both buildings; only stations holding both quads can receive a train. It therefore has
 * to run before trains are created. Trains are then made one station at a time, with the running
 * count of trains deciding which station comes next.
 */
#include "sim/train_stations.h"

#include "shell/level_arrays.h"
#include "shell/matrices.h"
#include "shell/prototype_objects.h"
#include "shell/surface_normals.h"
#include "shell/thing_creators.h"
#include "shell/thing_flags.h"
#include "shell/used_things.h"
#include "shell/world_objects.h"
#include "shell/world_state.h"
#include "sim/building_fields.h"
#include "sim/vehicle_cells.h"
#include "sim/vehicle_fields.h"
#include "sim/walk_faces.h"

// Also the number of suitable stations that the search for the next one passes over.
uint16_t train_count = 0;

namespace {

constexpr uint8_t kPlatformFlag = 0x04;
constexpr int32_t kTrackSearch = 15;
constexpr int16_t kCarriageHealth = 30000;
constexpr uint16_t kCarriageHealthBar = 2000;
constexpr int16_t kCarriageSpeed = 1024;
constexpr uint8_t kFrontModel = 4, kCarriageModel = 5;

bool is_building(const Thing& t, uint8_t kind) {
    return t.type == THING_TYPE_BUILDING && t.subtype == kind;
}

void set_platform(Thing& building, int16_t boarding, int16_t exit) {
    set_station_boarding_quad(building, boarding);
    set_station_exit_quad(building, exit);
}

// The carriage's own world object: a copy of the model's prototype, lit from its faces.
uint16_t carriage_object(int32_t x, int32_t z, uint8_t model) {
    // The two marks enclose the normals added while the object was created, which tells them apart
    // from those computed afterwards; taking either mark later would blur that.
    const uint16_t normals_before = next_normal;
    const uint16_t object =
        create_world_object(static_cast<uint16_t>(x), static_cast<uint16_t>(z),
                            -static_cast<int32_t>(vehicle_prototype_base + model), 0);
    if (object != 0) {
        const uint16_t normals_built = next_normal;
        compute_vertex_normals(object);
        drop_build_normals(normals_before, normals_built, object);
    }
    return object;
}

// Turns a record made as a scenery building into a vehicle, so fields that mean something else to
// a vehicle must all be set here.
void make_carriage(Thing& c, const Thing& station, int32_t x, int32_t z, uint8_t model) {
    c.vx = c.vy = c.vz = 0;
    set_pitch(c, 0);
    set_heading(c, 0);
    set_roll(c, 0);
    c.x = x * 256;
    c.z = z * 256;
    // Carriage heights are an eighth of building heights: 8960 / 256 * 32 = 1120, the same scale
    // the running code compares on.
    c.y = (station.y / 256) * 32;
    c.type = THING_TYPE_VEHICLE;
    c.subtype = VEHICLE_TRAIN_CARRIAGE;
    c.anim_base = model;
    c.radius = static_cast<int16_t>(object_radius(static_cast<uint16_t>(c.first_command)));
    c.health = kCarriageHealth;
    c.max_health = kCarriageHealthBar;
    set_target_speed(c, kCarriageSpeed);
    c.speed = kCarriageSpeed;
    // The station has no previous link, so a forward run starts here and follows the next links.
    set_track_building(c, station.index);
    c.state = ST_V_TRAIN_RUN;
    set_node_flags(c, 0);
    set_car_flags(c, 0);
    // Takes a matrix of its own; the caller has already checked that one is left.
    c.comcur = next_rotation_matrix++;
    matrix_identity(rotation_matrices[c.comcur]);
    c.weapon_energy_max = 0;
    // The record may have served before: the new carriage carries nobody and has no route.
    c.vehicle = 0;
    c.route = 0;
    c.leader = c.think_period = 0;
    set_boarding_quad(c, 0);
    set_exit_quad(c, 0);
    set_crash_countdown(c, 0);
}

// The leader field holds the carriage in front and think_period the one behind, 0 at either end. A
// carriage that could not be made breaks the chain: for 12, 13, 0, 14 both 13 and 14 get a 0
// towards the gap.
void chain_carriages(const int16_t (&c)[kTrainCarriages]) {
    for (int32_t k = 0; k < kTrainCarriages; ++k) {
        if (c[k] == 0) continue;
        Thing& t = *thing_at(c[k]);
        t.leader = k > 0 ? c[k - 1] : 0;
        t.think_period = k + 1 < kTrainCarriages ? c[k + 1] : 0;
    }
}

}  // namespace

void init_stations() {
    train_count = 0;
    link_stations_to_tracks();
}

void link_stations_to_tracks() {
    if (my_big_map == nullptr) return;
    for (int32_t cx = 0; cx < kMapCells; ++cx) {
        for (int32_t cz = 0; cz < kMapCells; ++cz) {
            for_each_thing_on_cells(cx, cz, cx, cz, 0, [](Thing* t) {
                // Only stations in use at an end of a chain qualify, with no next or no previous
                // link.
                if (is_building(*t, BUILDING_STATION) && !(t->flags & kStationUnused) &&
                    (chain_next(*t) == 0 || chain_prev(*t) == 0)) {
                    // Clears old quads first, so a station whose link fails is passed over when
                    // trains are placed.
                    set_platform(*t, 0, 0);
                    link_station_to_track(t);
                }
                return true;
            });
        }
    }
}

// Returns 1 only when the whole link is made. If no second quad turns up, the boarding quad stays
// stored but the exit quad does not, and that station gets no train.
int32_t link_station_to_track(Thing* station) {
    Thing& s = *station;
    const int16_t t = find_nearest_track(s.x / 256, s.z / 256);
    if (t == 0) return 0;
    Thing& track = *thing_at(t);
    // The platform quads belong to the track building's object, not to the station's.
    const uint16_t object = static_cast<uint16_t>(track.first_command);
    const uint16_t boarding = find_object_quad(object, kPlatformFlag, kPlatformKey, 0);
    if (boarding == 0) return 0;
    set_station_boarding_quad(s, static_cast<int16_t>(boarding));
    set_station_boarding_quad(track, static_cast<int16_t>(boarding));
    const uint16_t exit = find_object_quad(object, kPlatformFlag, kPlatformKey, boarding);
    if (exit == 0) return 0;
    set_station_exit_quad(s, static_cast<int16_t>(exit));
    set_station_exit_quad(track, static_cast<int16_t>(exit));
    set_track_station(track, s.index);
    return 1;
}

// Takes map units and searches 30 by 30 cells: x = 5200 lies in cell 20, so cells 5 to 34 are
// covered. On equal distance the first one found stays, and 0 means there is no track in the area.
int16_t find_nearest_track(int32_t x, int32_t z) {
    int16_t best = 0;
    int64_t best_d = 0;
    const int32_t cx = x / 256, cz = z / 256;
    for_each_thing_on_cells(cx - kTrackSearch, cz - kTrackSearch, cx + kTrackSearch - 1,
                            cz + kTrackSearch - 1, 1, [&](Thing* t) {
                                if (!is_building(*t, BUILDING_TRACK)) return true;
                                const int64_t dx = t->x / 256 - x, dz = t->z / 256 - z;
                                const int64_t d = dx * dx + dz * dz;
                                if (best == 0 || d < best_d) best = t->index, best_d = d;
                                return true;
                            });
    return best;
}

// Returns the suitable station after the first train_count ones, so a count of 2 gives the third,
// or null when they run out. Until the count changes, repeated calls find the same station.
Thing* find_train_station() {
    Thing* found = nullptr;
    int32_t counted = 0, walked = 0;
    for_each_used_thing([&](Thing* t, int32_t) {
        if (walked++ >= things_in_use) return false;
        if (!is_building(*t, BUILDING_STATION) || chain_prev(*t) != 0 ||
            (t->flags & kStationUnused) || station_boarding_quad(*t) == 0 ||
            station_exit_quad(*t) == 0)
            return true;
        if (++counted > train_count) {
            found = t;
            return false;
        }
        return true;
    });
    return found;
}

// The offsets are map units from the station. Returns 0 when no station, matrix or Thing is left.
int16_t create_train_carriage(int32_t dx, int32_t dz, uint8_t model) {
    Thing* s = find_train_station();
    // The rotation matrix after the last in use is the 3D view's.
    if (s == nullptr || next_rotation_matrix + 1 >= kRotationMatrixCapacity) return 0;
    const int32_t x = s->x / 256 + dx, z = s->z / 256 + dz;
    const uint16_t object = carriage_object(x, z, model);
    const int16_t c = create_scenery_building(x, z, object, 0);
    if (c == 0) return 0;
    make_carriage(*thing_at(c), *s, x, z, model);
    return c;
}

void create_trains() {
    for (int32_t made = 0; made < kMaxTrains && find_train_station() != nullptr; ++made) {
        const int16_t carriages[kTrainCarriages] = {
            create_train_carriage(0, 0, kFrontModel),
            create_train_carriage(0, kCarriageSpacing, kCarriageModel),
            create_train_carriage(0, 2 * kCarriageSpacing, kCarriageModel),
            create_train_carriage(0, 3 * kCarriageSpacing, kCarriageModel)};
        chain_carriages(carriages);
        // Raised only after all four carriages, which look the station up one by one; raised
        // earlier, the rest would go to the next station. It also rises when a carriage could not
        // be made, so the loop moves on.
        ++train_count;
    }
}

void register_train_world_state() {
    register_world_variable("train_count", &train_count, sizeof train_count);
}
