/*
 * Feeds a six-axis Spaceball into one slot of a ControllerState: set-up marks the slot active with
 * a fixed 0 to 1024 range on each axis, and every read shifts the kit's values into that same
 * range before normalising them.
 */
#include "gfx/spaceball.h"

#include "platform/spaceball_kit.h"

uint8_t spaceball_present = 0;

namespace {

constexpr int32_t kSpaceballAxes = 6;
constexpr int32_t kRangeMin = 0, kRangeMax = 1024, kRangeCentre = 512;
// The kit's six values in order fill these axes.
constexpr int32_t kAxisOfValue[kSpaceballAxes] = {0, 1, 2, 5, 3, 4};

}  // namespace

int32_t setup_spaceball_slot(ControllerState* state, int32_t slot) {
    if (!spaceball_present) return -1;
    state->slot_active[slot] = 1;
    state->button_count[slot] = 6;
    state->capabilities[slot] = 0x7F0;
    for (int32_t axis = 0; axis < kSpaceballAxes; ++axis) {
        state->axis_min[axis][slot] = kRangeMin;
        state->axis_max[axis][slot] = kRangeMax;
        state->axis_centre[axis][slot] = kRangeCentre;
    }
    return 1;
}

int32_t read_spaceball_slot(ControllerState* state, int32_t slot) {
    SpaceballReading reading{};
    // A failed read returns before anything is stored, so the slot keeps its previous values.
    if (!spaceball_kit_read(reading)) return -1;
    for (int32_t i = 0; i < kSpaceballAxes; ++i) {
        int32_t axis = kAxisOfValue[i];
        // Raw values are signed about zero: 0 becomes the centre 512, and -512 to 512 covers the
        // whole range 0 to 1024.
        int32_t value = reading.values[i] + kRangeCentre;
        state->axis_direction[axis][slot] =
            axis_direction_of(value, kRangeCentre, kRangeMin, kRangeMax);
        state->axis_value[axis][slot] = normalise_axis(value, kRangeCentre, kRangeMin, kRangeMax);
    }
    state->buttons[slot] = reading.buttons;
    return 1;
}

int32_t close_spaceball() {
    return spaceball_kit_close() ? 1 : -1;
}
