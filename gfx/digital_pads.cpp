/*
 * Decodes the serial frames of up to two digital pads by watching which port lines change, not
 * their levels. Each frame is a run of clock changes, a start marker and 14 data bits with
 * separators between the groups. PadLines supplies the changes, read_frame follows the frame's
 * layout, and find_frame repeats it until a frame is whole or the lines fall silent. Set-up probes
 * both pads through read_digital_pad, while polling goes through decode_digital_pad, which keeps
 * trying after a broken frame. Both put their result in the shared digital_pad_frame before
 * filling the slot.
 */
#include "gfx/digital_pads.h"

#include "platform/game_port.h"
#include "platform/interrupts.h"
#include "platform/ports.h"

DigitalPadFrame digital_pad_frame{};

namespace {

// A limit in port reads, not in time, so the real length of a time-out depends on how long a read
// takes.
constexpr int kWaitReads = 4095;
constexpr int kAttempts = 14;
constexpr int kStartClockChanges = 6;

// kRetry means the start marker was not followed by a clock change, kBroken that a separator
// between bit groups was missing, and kTimeOut that no line changed in time.
enum class Outcome { kBits, kRetry, kBroken, kTimeOut };

// Reads the port with interrupts disabled, as the frame's timing needs.
class PadLines {
  public:
    // Any pad number other than 2 selects the lines of pad 1.
    explicit PadLines(int32_t pad) : clock_(pad == 2 ? 0x40 : 0x10), data_(pad == 2 ? 0x80 : 0x20) {
        disable_interrupts();
        previous_ = read();
    }
    // Interrupts come back on whichever way the search returns. Copying is barred, as a destroyed
    // copy would enable them too early.
    ~PadLines() { enable_interrupts(); }
    PadLines(const PadLines&) = delete;
    PadLines& operator=(const PadLines&) = delete;

    // Waits for the lines to change; false on a time-out. Sets which lines changed.
    bool wait() {
        for (int i = 0; i < kWaitReads; ++i) {
            uint8_t now = read();
            if (now != previous_) {
                // For pad 1, going from 0x10 to 0x30 gives 0x20: data changed, clock did not. Both
                // bits are set when both lines moved between two reads.
                changed_ = now ^ previous_;
                previous_ = now;
                return true;
            }
        }
        return false;
    }
    bool clock_changed() const { return changed_ & clock_; }
    bool data_changed() const { return changed_ & data_; }

  private:
    uint8_t read() const { return port_in8(kGamePort) & (clock_ | data_); }
    uint8_t clock_, data_;
    uint8_t previous_ = 0;
    uint8_t changed_ = 0;
};

Outcome read_bit_group(PadLines& lines, int count, int32_t& bits) {
    for (int i = 0; i < count; ++i) {
        if (!lines.wait()) return Outcome::kTimeOut;
        // The first bit read ends up highest. A change that includes the data line is a 1, one of
        // the clock alone a 0, so data, clock, clock, data reads as 1001.
        bits = bits << 1 | (lines.data_changed() ? 1 : 0);
    }
    return Outcome::kBits;
}

// One attempt at a frame from its start marker.
Outcome read_frame(PadLines& lines, int32_t& bits) {
    int clock_run = 0;
    while (clock_run < kStartClockChanges) {
        if (!lines.wait()) return Outcome::kTimeOut;
        // The six clock changes must be consecutive; a change of the data line alone starts the
        // count again.
        clock_run = lines.clock_changed() ? clock_run + 1 : 0;
    }
    do {
        if (!lines.wait()) return Outcome::kTimeOut;
    } while (!lines.data_changed());
    if (!lines.wait()) return Outcome::kTimeOut;
    if (!lines.clock_changed()) return Outcome::kRetry;
    // Clearing here keeps bits of an earlier broken attempt out of this frame.
    bits = 0;
    Outcome outcome = read_bit_group(lines, 4, bits);
    // The groups of 4, 5 and 5 bits make 14. The change before each group of 5 must include the
    // data line and is not stored.
    for (int group = 0; group < 2 && outcome == Outcome::kBits; ++group) {
        if (!lines.wait()) return Outcome::kTimeOut;
        if (!lines.data_changed()) return Outcome::kBroken;
        outcome = read_bit_group(lines, 5, bits);
    }
    return outcome;
}

// Up to 14 attempts; a broken separator ends the search only when asked to.
Outcome find_frame(int32_t pad, bool stop_when_broken, int32_t& bits) {
    // The object lives through all attempts, so interrupts stay off for the whole search.
    PadLines lines(pad);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        Outcome outcome = read_frame(lines, bits);
        if (outcome == Outcome::kBroken && stop_when_broken) return outcome;
        if (outcome == Outcome::kBits || outcome == Outcome::kTimeOut) return outcome;
    }
    // Running out of attempts is reported like silent lines.
    return Outcome::kTimeOut;
}

void unpack(int32_t bits, DigitalPadFrame* buffer) {
    // Bits 0x2105 unpack to directions 8, extra buttons 1 and buttons 5.
    buffer->directions = static_cast<int16_t>(bits >> 10 & 0xF);
    buffer->extra_buttons = static_cast<int16_t>(bits >> 8 & 3);
    buffer->buttons = static_cast<int16_t>(bits & 0xFF);
}

}  // namespace

int32_t read_digital_pad(DigitalPadFrame* buffer, int32_t pad) {
    int32_t bits = 0;
    switch (find_frame(pad, true, bits)) {
        case Outcome::kBits:
            // A null buffer is allowed here and only tests whether a frame arrives.
            if (buffer) unpack(bits, buffer);
            return kPadFrameComplete;
        case Outcome::kBroken:
            return kPadFrameBroken;
        default:
            return kPadTimeOut;
    }
}

int32_t read_digital_pad_bits(int32_t pad) {
    int32_t bits = 0;
    // Fourteen bits shifted by one reach at most 32766, so a frame is never negative and cannot be
    // taken for the time-out's -1.
    return find_frame(pad, false, bits) == Outcome::kBits ? bits << 1 : kPadTimeOut;
}

int32_t decode_digital_pad(DigitalPadFrame* buffer, int32_t pad) {
    int32_t shifted = read_digital_pad_bits(pad);
    if (shifted < 0) return -1;
    unpack(shifted >> 1, buffer);
    return 0;
}

int32_t setup_digital_pads(ControllerState* state) {
    bool found = false;
    for (int32_t pad = 1; pad <= 2; ++pad) {
        // Either pad alone is enough; one that does not answer leaves its slot inactive.
        if (read_digital_pad(&digital_pad_frame, pad) != kPadFrameComplete) continue;
        int32_t slot = pad - 1;
        state->capabilities[slot] = 0x70;
        state->button_count[slot] = 10;
        state->slot_kind[slot] = 6;
        state->slot_active[slot] = 1;
        // The count is already 1 from the clearing in init_controller_device, so only pad 2 adds
        // to it.
        if (pad == 2) ++state->slot_count;
        found = true;
    }
    return found ? 1 : -1;
}

void read_digital_pad_slot(ControllerState* state, int32_t slot, int32_t pad) {
    // After a failed read the slot keeps the zeros poll_controllers put there, so the pad appears
    // centred with no button pressed.
    if (decode_digital_pad(&digital_pad_frame, pad) < 0) return;
    int32_t directions = digital_pad_frame.directions;
    auto set_axis = [&](int32_t axis, int32_t direction) {
        state->axis_direction[axis][slot] = direction;
        state->axis_value[axis][slot] = direction * kAxisFullDeflection;
    };
    // Up wins over down, and left over right, if both bits are set.
    set_axis(AXIS_Y, directions & 8 ? -1 : directions & 4 ? 1 : 0);
    set_axis(AXIS_X, directions & 2 ? -1 : directions & 1 ? 1 : 0);
    int32_t buttons = digital_pad_frame.buttons & 0xFF;
    // The extra buttons go above the eight plain ones in swapped order: bit 0 becomes 0x200 and
    // bit 1 becomes 0x100. Buttons 5 with extra bit 0 give 0x205.
    if (digital_pad_frame.extra_buttons & 1) {
        buttons |= 0x200;
        state->slot_extra[slot] |= 1 << 4;
    }
    if (digital_pad_frame.extra_buttons & 2) {
        buttons |= 0x100;
        state->slot_extra[slot] |= 1 << 1;
    }
    state->buttons[slot] = buttons;
}
