// Double sliding doors: two pairs of leaves slide apart when a car asks and close again
// after it; the second pair follows the first three turns later.
#include <cstring>

#include "shell/level_arrays.h"
#include "shell/world_objects.h"
#include "shell/world_store_records.h"
#include "sim/building_behaviours.h"
#include "sim/building_fields.h"

namespace {

// Runs each door as a small state machine on its Thing: at rest it waits for a request bit, then
// opens or closes, and rests again once both pairs have reached their end. Each moving turn takes
// both pairs through move_pair, which counts down a delay, or shifts the leaves' points in the
// shared object tables and then advances the pair's position. start has to set the delays and
// velocities before the first such turn. Positions carry over a reversal, so they keep matching
// how far the points have been moved.
constexpr int16_t kDoorOpenPosition = -500;
constexpr int16_t kPairDelay = 3;
constexpr int16_t kLeafSpeed = 50;
constexpr size_t kDepthWord = 2;  // of a WorldObject's view bytes
constexpr uint32_t kSlidingDoorBits =
    kSlidingDoorOpenRequest | kSlidingDoorCloseRequest | kSlidingDoorOpen | kSlidingDoorClosed;
constexpr uint32_t kSide1Points[] = {0, 3, 4, 7, 9};
constexpr uint32_t kSide0Points[] = {1, 2, 5, 6, 8};

// Index 0 means no object and next_object is one past the last, so a bad index makes set_depth and
// slide_door_leaves do nothing.
WorldObject* object_or_null(int32_t object) {
    if (objects == nullptr || object <= 0 || object >= next_object) return nullptr;
    return &objects[object];
}

void set_depth(int32_t object, int32_t depth) {
    if (WorldObject* o = object_or_null(object)) {
        const auto word = static_cast<int16_t>(depth);
        std::memcpy(o->view_bytes + kDepthWord, &word, sizeof word);
    }
}

// The door's own bits give way to `bits`; destroyed and the other flags stay.
void set_door_flags(Thing& d, uint32_t bits) {
    d.flags = (d.flags & ~kSlidingDoorBits) | bits;
}

// Lets move_pair serve both pairs through their own accessors. The leaves are the objects 1 and 3,
// or 2 and 4, after the door's first one, and the two pairs have their sides swapped.
struct Pair {
    int32_t first, second;  // objects
    int32_t first_side, second_side;
    int16_t (*delay)(const Thing&);
    void (*set_delay)(Thing&, int16_t);
    int16_t (*position)(const Thing&);
    void (*set_position)(Thing&, int16_t);
    int16_t (*velocity)(const Thing&);
};

Pair pair_1(int32_t o) {
    return {o + 1,
            o + 3,
            1,
            0,
            door_delay_1,
            set_door_delay_1,
            door_position_1,
            set_door_position_1,
            door_velocity_1};
}
Pair pair_2(int32_t o) {
    return {o + 2,
            o + 4,
            0,
            1,
            door_delay_2,
            set_door_delay_2,
            door_position_2,
            set_door_position_2,
            door_velocity_2};
}

// One turn of a pair: opening moves the first leaf by -step, closing by +step.
void move_pair(Thing& d, const Pair& p, bool opening) {
    if (p.delay(d) != 0) {
        p.set_delay(d, static_cast<int16_t>(p.delay(d) - 1));
        return;
    }
    const int32_t sign = opening ? -1 : 1;
    const int32_t base = door_base_depth(d);
    const int16_t pos = p.position(d);
    const bool moving = opening ? pos > kDoorOpenPosition : pos < 0;
    // A pair that has arrived takes its final depth while the other catches up: the base when
    // open, base + 500 when closed.
    if (!moving) {
        const int32_t depth = opening ? base : base - kDoorOpenPosition;
        set_depth(p.first, depth);
        set_depth(p.second, depth);
        return;
    }
    const int32_t sx = door_step_x(d) * sign, sz = door_step_z(d) * sign;
    slide_door_leaves(static_cast<uint16_t>(p.first), sx, sz, p.first_side);
    slide_door_leaves(static_cast<uint16_t>(p.second), -sx, -sz, p.second_side);
    // The depth uses the position before this turn's step: with base 100, position 0 gives 600 and
    // position -450 gives 150.
    set_depth(p.first, pos + base - kDoorOpenPosition);
    set_depth(p.second, pos + base - kDoorOpenPosition);
    p.set_position(d, static_cast<int16_t>(pos + p.velocity(d)));
}

// Clearing the door bits uses up the request and drops the open or closed mark. The positions are
// left alone, so a half-closed door reopens from where it is. The velocity's sign must agree with
// the state: negative opens, positive closes.
void start(Thing& d, uint16_t state, int16_t delay_1, int16_t delay_2, int16_t velocity) {
    d.state = state;
    set_door_flags(d, 0);
    set_door_delay_1(d, delay_1);
    set_door_delay_2(d, delay_2);
    set_door_velocity_1(d, velocity);
    set_door_velocity_2(d, velocity);
}

// Pair 2 leads. From fully closed it takes ten steps of 50 on turns 1 to 10; pair 1 waits three
// turns and moves on turns 4 to 13.
void start_opening(Thing& d) {
    start(d, kSlidingDoorOpening, kPairDelay, 0, -kLeafSpeed);
}

}  // namespace

// Moves along one axis only: dz counts only when dx is 0. Points past the object's own last point
// or the end of the point table are skipped, so an object with fewer points is still handled.
void slide_door_leaves(uint16_t object, int32_t dx, int32_t dz, int32_t side) {
    const WorldObject* o = object_or_null(object);
    if (o == nullptr) return;
    for (uint32_t k : side == 1 ? kSide1Points : kSide0Points) {
        const uint32_t point = o->first_point + k;
        if (point > o->last_point || point >= next_object_point) continue;
        ObjectPoint& p = object_points[point];
        if (dx != 0) {
            p.x = static_cast<int16_t>(p.x + dx);
        } else {
            p.z = static_cast<int16_t>(p.z + dz);
        }
    }
}

void update_sliding_door(Thing* d) {
    const int32_t o = d->first_command;
    switch (d->state) {
        case kSlidingDoorOpening:
            move_pair(*d, pair_1(o), true);
            move_pair(*d, pair_2(o), true);
            if (door_position_1(*d) <= kDoorOpenPosition &&
                door_position_2(*d) <= kDoorOpenPosition) {
                // This also wipes a close request that came in while the door was opening; it has
                // to be made again once the door is at rest.
                set_door_flags(*d, kSlidingDoorOpen);
                d->state = kSlidingDoorAtRest;
            }
            return;
        case kSlidingDoorClosing:
            if (d->flags & kSlidingDoorOpenRequest) {
                start_opening(*d);
                return;
            }
            move_pair(*d, pair_1(o), false);
            move_pair(*d, pair_2(o), false);
            if (door_position_1(*d) >= 0 && door_position_2(*d) >= 0) {
                set_door_position_1(*d, 0);
                set_door_position_2(*d, 0);
                for (int32_t k = 1; k <= 4; ++k)
                    set_depth(o + k, door_base_depth(*d) - kDoorOpenPosition);
                set_door_flags(*d, kSlidingDoorClosed);
                d->state = kSlidingDoorAtRest;
            }
            return;
        case kSlidingDoorAtRest:
            // Opening wins when both requests are set. On a door that is already open both
            // positions are at -500, so the next turn brings it back to rest without waiting out
            // the delay.
            if (d->flags & kSlidingDoorOpenRequest) {
                start_opening(*d);
            } else if (d->flags & kSlidingDoorCloseRequest) {
                start(*d, kSlidingDoorClosing, 0, kPairDelay, kLeafSpeed);
            }
            return;
        default:
            return;
    }
}
