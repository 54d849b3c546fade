/*
 * Turns one chosen controller kind into slots of a ControllerState and refreshes their readings on
 * each poll. Set-up wipes the record, then marks the slots that answered as active and gives each
 * its kind; polling walks the active slots and hands each to the reader for that kind. The
 * record's last_kind links the two halves: -1 there makes polling fail at once, until another
 * set-up clears it. The GRIP and Spaceball flags are filled by init_controllers and undone by
 * shutdown_controllers. The arithmetic that scales raw readings into deflections and directions is
 * here too.
 */
#include "gfx/controllers.h"

#include <cstring>

#include "gfx/digital_pads.h"
#include "gfx/external_controller.h"
#include "gfx/game_port_sticks.h"
#include "gfx/grip_pads.h"
#include "gfx/spaceball.h"
#include "gfx/vfx1.h"
#include "platform/spaceball_kit.h"

ControllerState controller_state{};

namespace {

constexpr int32_t kFirstKind = 1, kLastKind = 24;
// These lie inside the range 1 to 24, yet set-up accepts them without opening anything.
constexpr int32_t kNoDeviceKinds[] = {10, 16};
constexpr int32_t kDigitalPads = 6, kFallbackForPads = 9;
constexpr int32_t kPuck = 11, kPuckToo = 22, kExternal = 17, kGrip = 18, kSpaceball = 19;
// Paired with a starting maximum of 0, this gives an axis without calibration an inverted range,
// minimum above maximum.
constexpr int32_t kUncalibratedMin = 65536;

bool is_no_device_kind(int32_t kind) {
    for (int32_t k : kNoDeviceKinds)
        if (k == kind) return true;
    return kind < kFirstKind || kind > kLastKind;
}

void clear_for_set_up(ControllerState* state) {
    // The wipe must come first: it would set the minimums written by reset_slot_calibration back
    // to 0.
    std::memset(state, 0, sizeof *state);
    reset_slot_calibration(state, 0);
    state->slot_count = 1;
    port_count_x = port_count_y = port_count_3 = port_count_4 = 0;
}

int32_t fail_and_stop_polling(ControllerState* state) {
    state->last_kind = -1;
    return -1;
}

int32_t set_up_puck(ControllerState* state, int32_t kind) {
    if (!open_vfx1()) return fail_and_stop_polling(state);
    // The puck gets fixed ranges here in place of the inverted ones; its centres stay at 0 from
    // the wipe.
    const int32_t ranges[3][2] = {{-32766, 32767}, {-12743, 12743}, {-12743, 12743}};
    for (int axis = 0; axis < 3; ++axis) {
        state->axis_min[axis][0] = ranges[axis][0];
        state->axis_max[axis][0] = ranges[axis][1];
    }
    state->capabilities[0] = 0x8F0;
    state->slot_kind[0] = kind;
    state->slot_active[0] = 1;
    return kind;
}

// The kind set up, or -1.
int32_t set_up_kind(ControllerState* state, int32_t kind) {
    if (is_game_port_kind(kind)) return setup_game_port_kind(state, kind);
    switch (kind) {
        case kDigitalPads:
            if (refresh_grip_status() == 1) return -1;
            if (setup_digital_pads(state) == 1) return kind;
            // With no digital pad answering, kind 9 is tried instead, and last_kind then takes the
            // value this call returns, not 6.
            return setup_game_port_kind(state, kFallbackForPads);
        case kPuck:
        case kPuckToo:
            return set_up_puck(state, kind);
        case kExternal:
            if (open_external_driver() < 0) return fail_and_stop_polling(state);
            state->slot_kind[0] = kind;
            state->slot_active[0] = 1;
            return kind;
        case kGrip:
            return setup_grip_pads(state) == 1 ? kind : fail_and_stop_polling(state);
        case kSpaceball:
            if (setup_spaceball_slot(state, 0) != 1) return fail_and_stop_polling(state);
            state->slot_kind[0] = kind;
            return kind;
        default:
            return -1;
    }
}

void clear_readings(ControllerState* state) {
    // Axis 2 is left out and keeps its last value. When a puck read fails, X and Y therefore drop
    // to 0 while Z holds.
    constexpr int kClearedAxes[] = {0, 1, 3, 4};
    for (int slot = 0; slot < kControllerSlots; ++slot) {
        state->buttons[slot] = state->hat_x[slot] = state->hat_y[slot] = 0;
        for (int axis : kClearedAxes)
            state->axis_value[axis][slot] = state->axis_direction[axis][slot] = 0;
    }
    port_count_x = port_count_y = port_count_3 = port_count_4 = 0;
}

void read_puck(ControllerState* state, int32_t slot) {
    if (!read_vfx1_state()) return;
    apply_axis_reading(state, AXIS_X, slot, vfx1_puck.x);
    apply_axis_reading(state, AXIS_Y, slot, vfx1_puck.y);
    apply_axis_reading(state, AXIS_Z, slot, vfx1_puck.z);
}

}  // namespace

int32_t init_controller_device(ControllerState* state, int32_t kind) {
    clear_for_set_up(state);
    // No slot becomes active for these kinds, so later polls succeed and find nothing to read.
    if (is_no_device_kind(kind)) {
        state->last_kind = kind;
        return 1;
    }
    int32_t set_up = set_up_kind(state, kind);
    if (set_up < 0) return -1;
    state->last_kind = set_up;
    return 1;
}

int32_t poll_controllers(ControllerState* state) {
    if (state->last_kind == -1) return -1;
    clear_readings(state);
    bool grip_read = false;
    int32_t grip_result = 1;
    for (int32_t slot = 0; slot < kControllerSlots; ++slot) {
        if (!state->slot_active[slot]) continue;
        int32_t kind = state->slot_kind[slot];
        if (is_game_port_kind(kind)) {
            // A failure ends the poll here, and the slots after this one keep their cleared
            // readings.
            if (poll_game_port_slot(state, slot) < 0) return -1;
            continue;
        }
        switch (kind) {
            case kDigitalPads:
                // Set-up gave pad 1 slot 0 and pad 2 slot 1; each slot reads its own pad.
                read_digital_pad_slot(state, slot, slot + 1);
                break;
            case kGrip:
                // One call serves every GRIP slot, so it runs once per poll; its failure is
                // reported only after the remaining slots have been read.
                if (!grip_read) grip_result = read_grip_pads(state);
                grip_read = true;
                break;
            case kPuck:
            case kPuckToo:
                read_puck(state, slot);
                break;
            case kSpaceball:
                read_spaceball_slot(state, slot);
                break;
            case kExternal:
                read_external_driver(state);
                // The record is also the image an outside driver writes, so last_kind is set again
                // after the read, and no other slot is polled.
                state->last_kind = kExternal;
                return 1;
            default:
                break;
        }
    }
    return grip_read && grip_result < 0 ? -1 : 1;
}

int32_t normalise_axis(int32_t value, int32_t centre, int32_t min, int32_t max) {
    // Sums are 64-bit because a distance above 65538 times 32767 no longer fits in 32 bits.
    int64_t d = int64_t{value} - centre;
    if (d < 0) {
        int64_t half = int64_t{min} - centre;
        // With centre 400 and minimum 0, half is -400 and the dead zone 50. A value of 100 gives d
        // = -300 + 50 = -250 and span -300, hence -27305. Taking the eighth off twice puts full
        // deflection an eighth before the end, at 50; anything beyond is cut to -32767.
        d -= half >> 3;
        if (d > 0) return 0;
        int64_t span = half - 2 * (half >> 3);
        // An end equal to the centre makes the span 0, which must not reach the division.
        if (span == 0) span = 1;
        int64_t result = d * -kAxisFullDeflection / span;
        return static_cast<int32_t>(result < -kAxisFullDeflection ? -kAxisFullDeflection : result);
    }
    int64_t half = int64_t{max} - centre;
    // The same on the upper side: with centre 400 and maximum 1200, a value of 1000 gives d = 600
    // - 100 = 500 and span 600, hence 27305.
    d -= half >> 3;
    if (d < 0) return 0;
    int64_t span = half - 2 * (half >> 3);
    if (span == 0) span = 1;
    int64_t result = d * kAxisFullDeflection / span;
    return static_cast<int32_t>(result > kAxisFullDeflection ? kAxisFullDeflection : result);
}

int32_t axis_direction_of(int32_t value, int32_t centre, int32_t min, int32_t max) {
    // With centre 400, minimum 0 and maximum 1200, values below 200 give -1 and values above 1000
    // give 1; 200 and 1000 themselves give 0.
    if (value < min + centre / 2) return -1;
    if (value > max - centre / 2) return 1;
    return 0;
}

void reset_slot_calibration(ControllerState* state, int32_t slot) {
    // The centres are not touched; in set-up they are 0 from the wipe before this call.
    for (int axis = 0; axis < kControllerAxes; ++axis) {
        state->axis_min[axis][slot] = kUncalibratedMin;
        state->axis_max[axis][slot] = 0;
    }
    state->hat_range[slot] = 0;
}

int32_t init_controllers() {
    // The flags let a second call look only for what was not found before. Finding neither kit
    // still counts as success.
    if (!grip_library_loaded && find_and_load_grip_library()) grip_library_loaded = 1;
    if (!spaceball_present && spaceball_kit_detect() != 0) spaceball_present = 1;
    return 1;
}

int32_t shutdown_controllers() {
    if (grip_loaded) {
        // GRIP has to be shut down while its library is still loaded.
        if (grip_initialised) shutdown_grip();
        unload_grip_library();
    }
    grip_library_loaded = grip_initialised = 0;
    if (spaceball_present) close_spaceball();
    spaceball_present = 0;
    return 1;
}
