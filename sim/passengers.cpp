/*
 * Moves passengers along with their vehicle and handles getting on and off trains.
 * find_waiting_passenger picks a person standing on a platform quad, board_train puts it in the
 * carriage's chain, carry_passengers keeps the chain's people at the vehicle's position, and
 * unload_to_platform empties the chain again. The chain starts at the vehicle's `vehicle` field
 * and runs through next_passenger. A person's object_face holds the negated number of the quad it
 * stands on, which ties the setting down to the later search.
 */
#include "sim/passengers.h"

#include "shell/level_arrays.h"
#include "shell/mapwho.h"
#include "shell/random.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "shell/world_objects.h"
#include "shell/world_store_records.h"
#include "sim/thing_lists.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_steering.h"
#include "sim/walk_faces.h"

namespace {

// A person waiting for a train whose ride is over (its wait ends on its next turn).
constexpr uint8_t kTrainRideOver = 25;

bool rides_train(int32_t index) {
    if (!is_thing_index(index)) return false;
    const Thing& p = *thing_at(index);
    if (!(p.flags & THING_FLAG_IN_VEHICLE) || !is_thing_index(p.vehicle)) return false;
    const Thing& v = *thing_at(p.vehicle);
    return v.type == THING_TYPE_VEHICLE && v.subtype == VEHICLE_TRAIN_CARRIAGE;
}

bool asked_to_board(int32_t index) {
    return is_thing_index(index) && (thing_at(index)->flags3 & kAskedToBoard);
}

bool may_board(const Thing& p) {
    // The order matters. A persuaded person follows its leader and boards only once that leader is
    // on a train. An agent boards when asked, or while protecting a leader who was asked or
    // already rides. Other people board unless kDoesNotBoard is set.
    if (p.flags & THING_FLAG_PERSUADED) return rides_train(p.leader);
    if (p.flags & THING_FLAG_PLAYER_AGENT) {
        if (p.flags3 & kAskedToBoard) return true;
        return p.state == ST_PROTECT_PERSON && (asked_to_board(p.leader) || rides_train(p.leader));
    }
    return !(p.flags3 & kDoesNotBoard);
}

bool valid_quad(int32_t quad) {
    return object_faces4 != nullptr && quad > 0 && quad < next_object_face4;
}

}  // namespace

void carry_passengers(Thing* vehicle) {
    Thing& v = *vehicle;
    // Cleared first and set again by any squad member found below, so the flag drops once the last
    // one has left.
    v.flags2 &= ~kVehicleCarriesSquadMember;
    const int32_t height = v.subtype == VEHICLE_FLYER ? from_eighths(v.y) : v.y;
    int32_t p = v.vehicle;
    for (int32_t n = 0; n < kMaxPassengerChain && is_thing_index(p); ++n) {
        Thing& passenger = *thing_at(p);
        passenger.x = v.x;
        passenger.z = v.z;
        passenger.y = height;
        if (passenger.flags & THING_FLAG_SQUAD_MEMBER) v.flags2 |= kVehicleCarriesSquadMember;
        p = passenger.next_passenger;
    }
}

int16_t find_waiting_passenger(int32_t quad) {
    int32_t p = thing_lists[kPersonList];
    for (int32_t n = 0; n < kMaxPeopleWalked && is_thing_index(p); ++n) {
        const Thing& person = *thing_at(p);
        // The first match in list order is returned, and 0 when nobody waits. The quad must be
        // above 0: with 0 the test would match people who stand on no quad.
        if (person.object_face == -quad && !(person.flags & THING_FLAG_IN_VEHICLE) &&
            may_board(person))
            return static_cast<int16_t>(p);
        p = person.type_list_next;
    }
    return 0;
}

void board_train(Thing* carriage, Thing* person) {
    Thing& v = *carriage;
    Thing& p = *person;
    // The person goes in at the head, so the old head must be saved in next_passenger before it is
    // overwritten. The last to board is the first to be set down.
    p.next_passenger = v.vehicle;
    v.vehicle = p.index;
    p.object_face = 0;
    p.flags3 &= static_cast<uint8_t>(~kAskedToBoard);
    // The train carries the person: it takes no steps of its own until it is set down.
    p.flags |= THING_FLAG_IN_VEHICLE | THING_FLAG_HIDDEN | THING_FLAG_CARRIED;
    unlink_thing_from_mapwho(&p);
    p.vehicle = v.index;
    p.x = v.x;
    p.z = v.z;
    p.y = v.y / 8;
}

int32_t unload_to_platform(Thing* carriage) {
    Thing& v = *carriage;
    const int32_t quad = exit_quad(v);
    for (int32_t n = 0; n < kMaxPassengerChain && is_thing_index(v.vehicle); ++n) {
        Thing& p = *thing_at(v.vehicle);
        p.flags &= ~(THING_FLAG_HIDDEN | THING_FLAG_IN_VEHICLE | THING_FLAG_CARRIED);
        // The head moves on before the person is placed, so the loop always works on the head and
        // ends when the chain is empty or the cap is reached.
        v.vehicle = p.next_passenger;
        if (valid_quad(quad)) {
            int32_t x = 0, z = 0;
            random_point_on_quad(quad, x, z);
            p.x = x * 256;
            p.z = z * 256;
            p.object_face = static_cast<int16_t>(-quad);
            test_point_on_face4(&p, p.x, p.z, quad);
        } else {
            // A carriage that never reached a platform sets its people down where it stands.
            p.x = v.x;
            p.z = v.z;
            p.object_face = 0;
        }
        p.flags |= THING_FLAG_LOST;
        link_thing_to_mapwho(p.index);
        // Keeps ordinary people, who now stand on the quad again, from being picked by may_board
        // for the same train.
        p.flags3 |= kDoesNotBoard;
        if (p.state == ST_WAIT_TRAIN) p.sub_state = kTrainRideOver;
    }
    return 0;
}

void random_point_on_quad(int32_t quad, int32_t& x, int32_t& z) {
    // Each call takes two numbers from the game's random sequence, x's first; changing their count
    // or order shifts all later draws. The quad must have passed valid_quad, as nothing is checked
    // here.
    const int32_t a = game_random() & 15;
    const int32_t b = game_random() & 15;
    const ObjectFace4& q = object_faces4[quad];
    const ObjectPoint& p0 = object_points[q.points[0]];
    const ObjectPoint& p1 = object_points[q.points[1]];
    const ObjectPoint& p2 = object_points[q.points[2]];
    const WorldObject& o = objects[q.object];
    // The weights a and 16 - a add up to 16. With p0.x 0, p1.x 160, p2.x 0, a = 4 and the object
    // at 1000, x is 160 * 4 / 16 + 1000 = 1040.
    x = static_cast<int16_t>(p0.x + ((p1.x - p0.x) * a + (p2.x - p0.x) * (16 - a)) / 16 + o.x);
    z = static_cast<int16_t>(p0.z + ((p1.z - p0.z) * b + (p2.z - p0.z) * (16 - b)) / 16 + o.z);
}
