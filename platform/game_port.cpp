#include "platform/game_port.h"

#include <array>
#include <deque>

#include "platform/clock.h"
#include "platform/ports.h"

namespace {

constexpr uint32_t kShortestTime = 20, kLongestTime = 300;  // microseconds
// How long after a firing the button lines read as buttons rather than a pad's clock.
constexpr uint64_t kButtonWindow = 20000;

struct AxisLine {
    bool connected = false;
    uint32_t time = 0;
};

// The changes of one frame: six clock changes, a data change, a clock change, four bits, a
// data change, five bits, a data change, five bits. A bit of 1 changes the data line.
struct DigitalPad {
    bool connected = false;
    std::vector<bool> changes_data;   // per change: data line (true) or clock line
    std::vector<bool> waiting_frame;  // a new state, sent from the next frame on
    size_t next = 0;
    uint8_t lines = 0;  // bit 0 clock, bit 1 data, as they stand
};

std::array<AxisLine, 4> axes;
std::array<DigitalPad, 2> pads;
uint8_t buttons_held = 0;
std::deque<uint8_t> scripted;
bool fired = false;
uint64_t fire_time = 0;
uint64_t reads_since_fire = 0;
uint32_t reads = 0, writes = 0;

std::vector<bool> frame_changes(uint16_t bits) {
    std::vector<bool> changes(6, false);
    changes.push_back(true);
    changes.push_back(false);
    for (int i = 0; i < 14; ++i) {
        if (i == 4 || i == 9) changes.push_back(true);
        changes.push_back((bits >> (13 - i)) & 1);
    }
    return changes;
}

uint64_t since_fire() {
    uint64_t by_clock = clock_microseconds() - fire_time;
    return by_clock > reads_since_fire ? by_clock : reads_since_fire;
}

uint8_t next_pad_lines(DigitalPad& pad) {
    bool data = pad.changes_data[pad.next];
    pad.next = (pad.next + 1) % pad.changes_data.size();
    if (pad.next == 0 && !pad.waiting_frame.empty()) {
        pad.changes_data = std::move(pad.waiting_frame);
        pad.waiting_frame.clear();
    }
    pad.lines ^= data ? 2 : 1;
    return pad.lines;
}

uint8_t read_port(uint16_t) {
    ++reads;
    if (!scripted.empty()) {
        uint8_t value = scripted.front();
        scripted.pop_front();
        return value;
    }
    ++reads_since_fire;
    uint64_t elapsed = fired ? since_fire() : ~0ull;
    uint8_t value = 0;
    for (int line = 0; line < 4; ++line) {
        const AxisLine& a = axes[line];
        if (!a.connected || elapsed <= a.time) value |= static_cast<uint8_t>(1 << line);
    }
    value |= static_cast<uint8_t>((~buttons_held & 0xF) << 4);
    bool as_buttons = fired && elapsed < kButtonWindow;
    for (int p = 0; p < 2; ++p) {
        if (!pads[p].connected || as_buttons) continue;
        int shift = 4 + 2 * p;
        value = static_cast<uint8_t>((value & ~(3 << shift)) | next_pad_lines(pads[p]) << shift);
    }
    return value;
}

void write_port(uint16_t, uint8_t) {
    ++writes;
    fired = true;
    fire_time = clock_microseconds();
    reads_since_fire = 0;
}

}  // namespace

void game_port_attach() {
    axes = {};
    pads = {};
    buttons_held = 0;
    scripted.clear();
    fired = false;
    reads = writes = 0;
    claim_ports(kGamePort, kGamePort, read_port, write_port);
}

uint32_t game_port_axis_time_for(int32_t position) {
    if (position < -32768) position = -32768;
    if (position > 32767) position = 32767;
    return kShortestTime + static_cast<uint32_t>((position + 32768) *
                                                 int64_t{kLongestTime - kShortestTime} / 65535);
}

void game_port_set_axis(int line, int32_t position) {
    game_port_set_axis_time(line, game_port_axis_time_for(position));
}

void game_port_set_axis_time(int line, uint32_t microseconds) {
    if (line < 0 || line > 3) return;
    axes[line] = {true, microseconds};
}

void game_port_disconnect_axis(int line) {
    if (line >= 0 && line <= 3) axes[line] = {};
}

void game_port_set_buttons(uint8_t held) {
    buttons_held = held & 0xF;
}

void game_port_connect_digital_pad(int pad, uint16_t bits) {
    if (pad < 1 || pad > 2) return;
    DigitalPad& p = pads[pad - 1];
    std::vector<bool> changes = frame_changes(bits);
    if (p.connected) {
        // A frame under way is finished first, so a reader never sees half of each.
        p.waiting_frame = changes == p.changes_data ? std::vector<bool>{} : std::move(changes);
        return;
    }
    p.connected = true;
    p.changes_data = std::move(changes);
    p.next = 0;
}

void game_port_disconnect_digital_pad(int pad) {
    if (pad >= 1 && pad <= 2) pads[pad - 1] = {};
}

void game_port_script_reads(std::vector<uint8_t> values) {
    scripted.assign(values.begin(), values.end());
}

uint32_t game_port_read_count() {
    return reads;
}
uint32_t game_port_write_count() {
    return writes;
}
