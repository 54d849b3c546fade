/*
 * Reads analogue sticks on the PC game port by timing: a write starts the lines, and the number of
 * reads until a line falls to 0 gives the position of its axis. stick_kind turns a kind number
 * into a StickKind record that steers both set-up and polling. setup_game_port_kind comes first,
 * since it fills the slot kind, capabilities and starting X and Y ranges that poll_game_port_slot
 * uses. The port counts and last_port_byte are shared by all slots and hold just the latest
 * timing.
 */
#include "gfx/game_port_sticks.h"

#include <algorithm>

#include "gfx/grip_pads.h"
#include "platform/game_port.h"
#include "platform/interrupts.h"
#include "platform/ports.h"

int32_t port_count_x = 0, port_count_y = 0, port_count_3 = 0, port_count_4 = 0;
uint8_t last_port_byte = 0;

namespace {

// Limits one timing, and so every count. A line still at 1 after this many reads counts as not
// answering.
constexpr int kTimingReads = 10000;

enum class ButtonRule { kNone, kLowTwo, kAllFour, kAllFourAndLines, kHatCombinations };
enum class HatRule { kNone, kFourthLine, kRangeOfLastTwo };

struct StickKind {
    uint8_t setup_lines = 0;
    uint8_t poll_lines = 0;
    int32_t button_count = 0;
    ButtonRule buttons = ButtonRule::kNone;
    HatRule hat = HatRule::kNone;
    int32_t capabilities = 0;
    int32_t fallback = 0;             // kind tried when the lines do not answer at set-up
    bool failure_stops_poll = false;  // a failed set-up sets last_kind to -1
    bool two_sticks = false;          // slot 0 from lines 0 and 1, slot 1 from lines 2 and 3
    uint8_t throttle_line = 2;        // the line read as the third axis, when the kind has one
};

// Kinds 8, 23 and 24 are read at each poll from the lines their set-up times.
constexpr StickKind kNoStick{};
constexpr StickKind kTwoAxes{.setup_lines = 0x3,
                             .poll_lines = 0x3,
                             .button_count = 4,
                             .buttons = ButtonRule::kLowTwo,
                             .capabilities = 0x70,
                             .failure_stops_poll = true};
constexpr StickKind kTwoAxesFour{.setup_lines = 0x3,
                                 .poll_lines = 0x3,
                                 .button_count = 4,
                                 .buttons = ButtonRule::kAllFour,
                                 .capabilities = 0x70,
                                 .failure_stops_poll = true};
constexpr StickKind kHatStickTwo{.setup_lines = 0xB,
                                 .poll_lines = 0xB,
                                 .button_count = 4,
                                 .buttons = ButtonRule::kLowTwo,
                                 .hat = HatRule::kFourthLine,
                                 .capabilities = 0x78,
                                 .fallback = 2};
constexpr StickKind kHatStick{.setup_lines = 0xB,
                              .poll_lines = 0xB,
                              .button_count = 4,
                              .buttons = ButtonRule::kAllFour,
                              .hat = HatRule::kFourthLine,
                              .capabilities = 0x78,
                              .fallback = 2};
constexpr StickKind kPlainHat{.setup_lines = 0xB,
                              .poll_lines = 0xB,
                              .button_count = 4,
                              .hat = HatRule::kFourthLine,
                              .capabilities = 0x78,
                              .fallback = 2};
constexpr StickKind kLineButtons{.setup_lines = 0xF,
                                 .poll_lines = 0xF,
                                 .button_count = 6,
                                 .buttons = ButtonRule::kAllFourAndLines,
                                 .hat = HatRule::kRangeOfLastTwo,
                                 .capabilities = 0x70,
                                 .fallback = 13};
constexpr StickKind kThreeLinesSetUp{.setup_lines = 0xB,
                                     .poll_lines = 0xF,
                                     .button_count = 4,
                                     .hat = HatRule::kRangeOfLastTwo,
                                     .capabilities = 0x78,
                                     .fallback = 13};
// This stick's throttle is wired to the fourth line, leaving the third one open.
constexpr StickKind kThrottleHat{.setup_lines = 0xB,
                                 .poll_lines = 0xB,
                                 .button_count = 4,
                                 .buttons = ButtonRule::kHatCombinations,
                                 .capabilities = 0xF8,
                                 .failure_stops_poll = true,
                                 .throttle_line = 3};
constexpr StickKind kThrottle{.setup_lines = 0x7,
                              .poll_lines = 0x7,
                              .button_count = 4,
                              .buttons = ButtonRule::kAllFour,
                              .capabilities = 0xF0,
                              .failure_stops_poll = true};
constexpr StickKind kTwoSticks{.setup_lines = 0xF,
                               .poll_lines = 0xF,
                               .button_count = 4,
                               .capabilities = 0x70,
                               .two_sticks = true};

const StickKind& stick_kind(int32_t kind) {
    switch (kind) {
        case 1:
        case 12:
            return kTwoAxes;
        case 2:
        case 5:
        case 13:
            return kTwoAxesFour;
        case 3:
            return kHatStickTwo;
        case 4:
        case 7:
            return kHatStick;
        case 8:
            return kPlainHat;
        case 9:
            return kLineButtons;
        case 14:
        case 15:
            return kThreeLinesSetUp;
        case 20:
            return kThrottleHat;
        case 21:
            return kThrottle;
        case 23:
        case 24:
            return kTwoSticks;
        default:
            return kNoStick;
    }
}

void clear_port_counts() {
    port_count_x = port_count_y = port_count_3 = port_count_4 = 0;
}

// Takes the counts as the stick at rest and estimates its travel: 600 gives centre 600, max 900
// and min 100. apply_axis_reading widens this later. AXIS_X and AXIS_Y must be 0 and 1, as they
// index counts.
void calibrate_stick(ControllerState* state, int32_t slot, int32_t count_x, int32_t count_y) {
    const int32_t counts[2] = {count_x, count_y};
    for (int axis = AXIS_X; axis <= AXIS_Y; ++axis) {
        int32_t c = counts[axis];
        state->axis_centre[axis][slot] = c;
        state->axis_max[axis][slot] = c + c / 2;
        state->axis_min[axis][slot] = c / 6;
    }
}

void set_up_slot(ControllerState* state, int32_t slot, int32_t kind, const StickKind& d) {
    state->button_count[slot] = d.button_count;
    state->capabilities[slot] = d.capabilities;
    state->slot_kind[slot] = kind;
    state->slot_active[slot] = 1;
}

// The hat of kinds 3, 4 and 7 is a fourth line whose time steps through its positions.
void read_line_hat(ControllerState* state, int32_t slot) {
    int32_t& range = state->hat_range[slot];
    // The longest time seen is the full scale, and at least 1 to avoid dividing by zero. With
    // range 800, a count of 250 gives position 2 and sets hat_x to 1, while 700 and up gives 7 or
    // 8 and sets nothing. Since no value is reset here, hat_x and hat_y need to be cleared before
    // the poll.
    range = std::max({range, port_count_4, 1});
    int32_t position = static_cast<int32_t>(int64_t{port_count_4} * 8 / range);
    if (position == 0) {
        state->hat_y[slot] = -1;
    } else if (position <= 2) {
        state->hat_x[slot] = 1;
    } else if (position <= 4) {
        state->hat_y[slot] = 1;
    } else if (position <= 6) {
        state->hat_x[slot] = -1;
    }
}

void read_buttons(ControllerState* state, int32_t slot, ButtonRule rule) {
    // A high half of 0xE becomes b = 1, the first button alone.
    int32_t b = ~(last_port_byte >> 4) & 0xF;  // the four button lines read 0 when held
    switch (rule) {
        case ButtonRule::kNone:
            return;
        case ButtonRule::kLowTwo:
            state->buttons[slot] = b & 3;
            return;
        case ButtonRule::kAllFour:
            state->buttons[slot] = b;
            return;
        case ButtonRule::kAllFourAndLines:
            state->buttons[slot] = b | (port_count_3 < state->hat_range[slot] ? 0x10 : 0) |
                                   (port_count_4 < state->hat_range[slot] ? 0x20 : 0);
            return;
        case ButtonRule::kHatCombinations:
            // A stick that sends its hat as button combinations, which then are no buttons.
            if (b == 15) {
                state->hat_y[slot] = -1;
            } else if (b == 11) {
                state->hat_x[slot] = 1;
            } else if (b == 7) {
                state->hat_y[slot] = 1;
            } else if (b == 3) {
                state->hat_x[slot] = -1;
            } else {
                state->buttons[slot] = b;
            }
            return;
    }
}

}  // namespace

// Counts, for each line in the mask, the reads that find its bit still 1, and stops once all have
// fallen. Other lines stay at 0. On -1 the partial counts remain.
int32_t time_game_port(uint8_t lines) {
    clear_port_counts();
    int32_t* counts[4] = {&port_count_x, &port_count_y, &port_count_3, &port_count_4};
    // An interrupt inside the loop would let the lines run on unread and make the counts too
    // small.
    disable_interrupts();
    port_out8(kGamePort, 0);
    uint8_t value = 0;
    bool ended = false;
    for (int i = 0; i < kTimingReads && !ended; ++i) {
        value = port_in8(kGamePort);
        ended = (value & lines) == 0;
        for (int line = 0; line < 4; ++line)
            if (value & lines & (1 << line)) ++*counts[line];
    }
    enable_interrupts();
    last_port_byte = value;
    return ended ? 1 : -1;
}

// Each kind listed in stick_kind times at least two lines at set-up and kNoStick none, so a
// non-zero mask marks the kinds handled here.
bool is_game_port_kind(int32_t kind) {
    return stick_kind(kind).setup_lines != 0;
}

int32_t setup_game_port_kind(ControllerState* state, int32_t kind) {
    // The GRIP adapter drives the port itself while its pads are there.
    if (refresh_grip_status() == 1) return -1;
    const StickKind& d = stick_kind(kind);
    if (time_game_port(d.setup_lines) < 0) {
        clear_port_counts();
        if (d.fallback) return setup_game_port_kind(state, d.fallback);
        if (d.failure_stops_poll) state->last_kind = -1;
        return -1;
    }
    calibrate_stick(state, 0, port_count_x, port_count_y);
    set_up_slot(state, 0, kind, d);
    if (d.two_sticks) {
        calibrate_stick(state, 1, port_count_3, port_count_4);
        set_up_slot(state, 1, kind, d);
        state->slot_count = 2;
    }
    return kind;
}

int32_t poll_game_port_slot(ControllerState* state, int32_t slot) {
    int32_t kind = state->slot_kind[slot];
    const StickKind& d = stick_kind(kind);
    // A time-out leaves the slot's state as it was; kinds 20 and 21 report it as 0, the others as
    // -1.
    if (time_game_port(d.poll_lines) < 0) return kind == 20 || kind == 21 ? 0 : -1;
    if (d.hat == HatRule::kFourthLine) read_line_hat(state, slot);
    // Must come before read_buttons, which compares the last two counts with this value for kind
    // 9.
    if (d.hat == HatRule::kRangeOfLastTwo)
        state->hat_range[slot] = (port_count_3 + port_count_4) / 4;
    read_buttons(state, slot, d.buttons);
    bool second_stick = d.two_sticks && slot == 1;
    apply_axis_reading(state, AXIS_X, slot, second_stick ? port_count_3 : port_count_x);
    apply_axis_reading(state, AXIS_Y, slot, second_stick ? port_count_4 : port_count_y);
    if (state->capabilities[slot] & kCapabilityThirdAxis)
        apply_axis_reading(state, AXIS_Z, slot, d.throttle_line == 3 ? port_count_4 : port_count_3);
    return 1;
}

// Widens the range to take in the reading first, so that both helpers get a reading between min
// and max. The centre becomes the middle of the range, replacing the rest position from set-up:
// with 100 to 900, a reading of 950 gives max 950 and centre 525.
void apply_axis_reading(ControllerState* state, int32_t axis, int32_t slot, int32_t reading) {
    int32_t& min = state->axis_min[axis][slot];
    int32_t& max = state->axis_max[axis][slot];
    if (reading < min) {
        min = reading;
    } else if (reading > max) {
        max = reading;
    }
    int32_t centre = min + (max - min) / 2;
    state->axis_centre[axis][slot] = centre;
    state->axis_direction[axis][slot] = axis_direction_of(reading, centre, min, max);
    state->axis_value[axis][slot] = normalise_axis(reading, centre, min, max);
}
