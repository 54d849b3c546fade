/*
 * Drives train carriages through a cycle of states: running, arriving, boarding and running again
 * the other way. A carriage at the end of the line turns round by itself, while one that has a
 * leader copies its speed, keeps its distance and reverses after it. Forward and backward running
 * share one routine, in which the sense of travel decides the leader, the links followed and
 * several signs. The platform quads come from the track building at the end of the line and are
 * handed from carriage to carriage.
 */
#include "sim/train_runs.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "shell/level_arrays.h"
#include "shell/map_sections.h"
#include "shell/random.h"
#include "shell/square_root_angle.h"
#include "shell/thing_pools.h"
#include "shell/world_objects.h"
#include "shell/world_store_records.h"
#include "sim/building_fields.h"
#include "sim/passengers.h"
#include "sim/sim_hooks.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_moves.h"
#include "sim/vehicle_steering.h"
#include "sim/walk_faces.h"

namespace {

constexpr int32_t kTrainSpeed = 1350;
constexpr int32_t kSpacingStep = 200;
constexpr int32_t kTrackLevel = 3840;
// Squared map units: a building counts as reached within 512.
constexpr int64_t kNearTrack = 0x40000;
// Also squared: 128 map units.
constexpr int64_t kPitchDistance = 0x4000;
constexpr int32_t kMostPitch = 100;
constexpr int32_t kStopAndTurn = 100;
constexpr int32_t kSmallTurn = 50;
constexpr int32_t kBackwardTurn = 480;
constexpr int32_t kStepsBack = 5;
constexpr uint16_t kSampleArrival = 225, kSampleDeparture = 97, kSampleReverse = 98;
constexpr int32_t kMostBoardings = kThingRecords;

bool runs(int32_t carriage) {
    const Thing* t = thing_or_null(carriage);
    return t != nullptr && t->state == ST_V_TRAIN_RUN;
}

bool reversed(const Thing& t) {
    return (t.flags & kVehicleReverse) != 0;
}

void set_reversed(Thing& t, bool on) {
    if (on) {
        t.flags |= kVehicleReverse;
    } else {
        t.flags &= ~kVehicleReverse;
    }
}

void play_at(const Thing& c, uint16_t sample) {
    sim_hooks.play_sound_at(c.index, sample, 127, 64, 100, 0, kPlayNew);
}

// Five buildings on from T along its previous (or next) links, stopping at the last one when
// the line ends sooner, so the train keeps a building to run to.
int16_t steps_along(int16_t from, bool backwards) {
    int16_t at = from;
    for (int32_t k = 0; k < kStepsBack; ++k) {
        const Thing* t = thing_or_null(at);
        if (t == nullptr) break;
        const int16_t next = backwards ? chain_prev(*t) : chain_next(*t);
        if (!is_thing_index(next)) break;
        at = next;
    }
    return at;
}

// The two directions a carriage runs in differ in a few signs and in which links they follow.
struct Direction {
    bool backward;
    int32_t speed;
    int32_t spacing_step;
};

// The sound depends on the boarding quad the carriage had before, so the test must come before the
// overwrite.
void take_leaders_quads(Thing& c, const Thing& leader) {
    if (boarding_quad(c) != 0) play_at(c, kSampleReverse);
    set_boarding_quad(c, boarding_quad(leader));
    set_exit_quad(c, exit_quad(leader));
}

// The distances are measured to the track building held on entry. Pitch and steering go on using
// them, and the old direction, even when the carriage moves on to another building or reverses
// during the call.
void run_train(Thing& c, const Direction& dir) {
    Thing* track = thing_or_null(track_building(c));
    int32_t dx = 0, dz = 0, dy = 0;
    int64_t d2 = 0;
    if (track != nullptr) {
        dx = track->x / 256 - (c.x >> 8);
        dz = track->z / 256 - (c.z >> 8);
        // Building heights are on a scale eight times that of carriages. A track at 8960 gives
        // 12800 / 8 / 64 = 25, a carriage at 1280 gives 20, and dy is 5.
        dy = (track->y + kTrackLevel) / 8 / 64 - c.y / 64;
        d2 = int64_t{dx} * dx + int64_t{dz} * dz;
    }
    set_target_speed(c, static_cast<int16_t>(dir.speed));
    const Thing* leader = thing_or_null(dir.backward ? next_carriage(c) : previous_carriage(c));
    if (leader != nullptr) {
        // Followers take over the leader's target speed, so a stop spreads down the train.
        set_target_speed(c, target_speed(*leader));
        // The leader has turned round, so this carriage flips too, aims up to five buildings back
        // the way it came and waits in the reversed state.
        if (reversed(*leader) != reversed(c)) {
            set_reversed(c, !dir.backward);
            set_track_building(c, steps_along(track_building(c), !dir.backward));
            c.state = ST_V_TRAIN_REVERSED;
            take_leaders_quads(c, *leader);
            set_target_speed(c, 0);
        } else {
            keep_carriage_spacing(&c, leader, dir.spacing_step);
        }
    }
    // The state test protects the track building chosen in the reversal above, which the step to
    // the next building would otherwise overwrite.
    if (c.state != ST_V_TRAIN_REVERSED && track != nullptr && d2 < kNearTrack) {
        const int16_t onward = dir.backward ? chain_prev(*track) : chain_next(*track);
        // A link of 0 is the end of the line. The carriage is first told to stop, and it turns
        // round only in a call that finds its speed at 0.
        if (onward != 0) {
            set_track_building(c, onward);
        } else if (c.speed == 0) {
            set_reversed(c, !dir.backward);
            set_track_building(c, steps_along(track->index, !dir.backward));
            c.state = ST_V_TRAIN_ARRIVED;
            // These were stored on the track building when its station was linked to it.
            set_boarding_quad(c, station_boarding_quad(*track));
            set_exit_quad(c, station_exit_quad(*track));
            set_target_speed(c, 0);
        } else {
            set_target_speed(c, 0);
        }
    }
    // Close to the building a small height difference would look like a steep slope, so the last
    // pitch is kept there.
    if (d2 > kPitchDistance) {
        int32_t p =
            std::clamp(angle_of_squares(int64_t{dy} * dy, d2) - 1024, -kMostPitch, kMostPitch);
        // Squaring dy lost its sign, which is put back here, the other way round for a carriage
        // running backward.
        if (dir.backward ? dy > 0 : dy < 0) p = -p;
        set_pitch(c, static_cast<int16_t>(p));
    }
    int32_t aim = compute_angle(dx, dz);
    // A carriage running backward keeps its tail to the target, so the aim is turned by half a
    // circle: 1500 becomes 2524 and wraps to 476.
    if (dir.backward) aim = (aim + 1024) & 2047;
    const int32_t diff = half_turn_2048(heading(c) - aim);
    // More than about 18 degrees off, the carriage halts; this comes first because the steering
    // takes the speed into account.
    if (std::abs(diff) > kStopAndTurn) c.speed = 0;
    int32_t turn = steer_towards(diff, c.speed, steer(c));
    // Backward, an error of 50 or more gets a fixed turn against its sign: -60 gives 480.
    if (dir.backward && std::abs(diff) >= kSmallTurn)
        turn = diff < 0 ? kBackwardTurn : -kBackwardTurn;
    set_steer(c, static_cast<int16_t>(turn));
}

// The quads to search for people waiting: the quads next to the boarding quad, each followed
// by the quads next to it, and last the boarding quad itself.
template <class Visit>
bool for_each_platform_quad(int32_t boarding, Visit visit) {
    // Returns false only when the visitor asked to stop; a quad out of range or without a walk
    // header just has no neighbours.
    const auto neighbours = [](int32_t quad, auto each) {
        if (quad <= 0 || quad >= next_object_face4) return true;
        const int32_t header = object_faces4[quad].walk_header;
        if (header <= 0 || header >= next_walk_header) return true;
        const WalkHeader& h = walk_headers[header];
        for (uint32_t k = 0; k < h.count && h.first_item + k < next_walk_item; ++k) {
            const int16_t item = static_cast<int16_t>(walk_items[h.first_item + k]);
            // Only negative items refer to quads: -37 stands for quad 37.
            if (item < 0 && !each(-int32_t{item})) return false;
        }
        return true;
    };
    // Quads can come up more than once, as a neighbour's neighbours may include the boarding quad
    // or one another.
    const bool went_on = neighbours(boarding, [&](int32_t q) {
        if (!visit(q)) return false;
        return neighbours(q, visit);
    });
    return went_on && visit(boarding);
}

int16_t next_waiting_person(int32_t boarding) {
    int16_t found = 0;
    for_each_platform_quad(boarding, [&](int32_t q) {
        found = find_waiting_passenger(q);
        return found == 0;
    });
    return found;
}

}  // namespace

void run_train_state(Thing* carriage) {
    Thing& c = *carriage;
    switch (c.state) {
        case ST_V_TRAIN_RUN:
            // Without a track building the carriage is not steered, but it still moves and carries
            // its passengers.
            if (track_building(c) != 0) {
                if (reversed(c)) {
                    run_train_backward(&c);
                } else {
                    run_train_forward(&c);
                }
            }
            carry_passengers(&c);
            move_ground_vehicle(&c);
            break;
        case ST_V_TRAIN_ARRIVED:
            // Arrival lasts a single turn; the dwell timer has to be set here because boarding
            // counts it down from the first turn.
            unload_to_platform(&c);
            c.state = ST_V_TRAIN_BOARDING;
            set_dwell_timer(c, kDwellTurns);
            // Picks one of four samples, 225 to 228.
            play_at(c, static_cast<uint16_t>(kSampleArrival + game_random() % 4));
            break;
        case ST_V_TRAIN_BOARDING:
            board_waiting_passengers(&c);
            carry_passengers(&c);
            break;
        case ST_V_TRAIN_REVERSED:
            unload_to_platform(&c);
            // It runs again once a neighbour does, so the turn passes down the train.
            if (runs(next_carriage(c)) || runs(previous_carriage(c))) c.state = ST_V_TRAIN_RUN;
            carry_passengers(&c);
            break;
        default:
            break;
    }
}

void run_train_forward(Thing* carriage) {
    run_train(*carriage, {false, kTrainSpeed, kSpacingStep});
}

void run_train_backward(Thing* carriage) {
    run_train(*carriage, {true, -kTrainSpeed, -kSpacingStep});
}

// The wanted distance is about one and a half times both radii plus 64. Two radii of 128 give 193
// + 193 + 64 = 450, squared 202500; within 256 of that the speed is left alone, which keeps it
// from swinging every turn. Running backward the step is negative, so catching up makes the speed
// more negative.
void keep_carriage_spacing(Thing* carriage, const Thing* leader, int32_t step) {
    Thing& c = *carriage;
    const int64_t want = 386 * leader->radius / 256 + 386 * c.radius / 256 + 64;
    const int64_t dx = (leader->x >> 8) - (c.x >> 8), dz = (leader->z >> 8) - (c.z >> 8);
    const int64_t d2 = dx * dx + dz * dz;
    if (d2 > want * want + 256) c.speed = static_cast<int16_t>(c.speed + step);
    if (d2 < want * want - 256) c.speed = static_cast<int16_t>(c.speed - step);
}

// Takes on everyone the search finds in one turn, and each boarding sets the wait back to 100. The
// decrement follows in the same turn, so the carriage leaves 99 turns after the last boarding.
// Without a boarding quad nobody gets on, but the timer still runs out.
void board_waiting_passengers(Thing* carriage) {
    Thing& c = *carriage;
    for (int32_t n = 0; n < kMostBoardings && boarding_quad(c) != 0; ++n) {
        const int16_t person = next_waiting_person(boarding_quad(c));
        if (person == 0) break;
        board_train(&c, thing_at(person));
        set_dwell_timer(c, kDwellTurns);
    }
    set_dwell_timer(c, static_cast<int16_t>(dwell_timer(c) - 1));
    if (dwell_timer(c) <= 0) {
        c.state = ST_V_TRAIN_RUN;
        play_at(c, kSampleDeparture);
    }
}
