/*
 * Finds a driver behind the mouse interrupt and reads puck and tracker records from it. open_vfx1
 * allocates a block of DOS memory, looks for the function group that answers, fetches the device
 * table with function 3, marks entries and hands the table back with function 4. The same walk
 * over the table works out where each kind of record lies in the data of function 5, which
 * read_vfx1_state fetches. Data passes both ways through that one block, so a read needs a
 * successful open_vfx1 first.
 */
#include "gfx/vfx1.h"

#include <algorithm>
#include <cstring>

#include "platform/address_space.h"
#include "platform/dpmi.h"
#include "platform/dpmi_real_mode.h"
#include "platform/environment.h"
#include "platform/file_fields.h"
#include "platform/mouse_driver.h"

uint8_t vfx1_function_group = 0;
uint8_t vfx1_device_table[kVfx1TableSize];
Vfx1Puck vfx1_puck{};
Vfx1Tracker vfx1_tracker{};
uint8_t vfx1_puck_present = 0, vfx1_tracker_present = 0;
uint16_t vip_index_port = 0x300, vip_data_port = 0x301;

namespace {

constexpr uint8_t kFirstGroup = 0x60, kLastGroup = 0x70;
constexpr int kMostRecords = 6;
constexpr uint8_t kEntryEnd = 0, kEntryDevice = 2, kEntryPuckRecord = 6, kEntryTrackerRecord = 7;
constexpr size_t kDeviceNameAt = 34;
constexpr char kPuckName[] = "VFX1 CyberPuck";

uint16_t block_segment = 0, block_selector = 0;
uint32_t block_count = 0;  // bytes of the table as the driver gave it

// Where the first input record of each kind starts in the data of function 5, which holds
// the records in the order of their table entries; -1 when the table has none.
int32_t puck_data_at = -1, tracker_data_at = -1;

uint8_t* transfer_block() {
    return linear_range_to_ptr(uint32_t{block_segment} * 16, 256);
}

RealModeRegisters driver_call(uint8_t function) {
    RealModeRegisters regs{};
    // Group 0x60 and function 3 make 0x6003.
    regs.eax = static_cast<uint32_t>(vfx1_function_group << 8 | function);
    regs.es = block_segment;
    simulate_real_mode_interrupt(kMouseInterrupt, regs);
    return regs;
}

bool allocate_transfer_block() {
    CpuRegisters regs;
    // DPMI function 0x0100 allocates DOS memory, which real-mode code can address. It returns the
    // real-mode segment in ax and a selector in dx; freeing takes the selector, so both are kept.
    regs.eax = 0x0100;
    regs.ebx = 16;
    call_interrupt(kDpmiInterrupt, regs);
    if (regs.carry) return false;
    block_segment = static_cast<uint16_t>(regs.eax);
    block_selector = static_cast<uint16_t>(regs.edx);
    return true;
}

void free_transfer_block() {
    if (!block_selector) return;
    CpuRegisters regs;
    regs.eax = 0x0101;
    regs.edx = block_selector;
    call_interrupt(kDpmiInterrupt, regs);
    block_segment = block_selector = 0;
}

int32_t give_up() {
    free_transfer_block();
    return 0;
}

uint16_t parse_hex(const char* text) {
    uint32_t value = 0;
    for (; *text; ++text) {
        char c = *text;
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        // Reading stops at the first character that is no hex digit, so 300h gives 0x300; of more
        // than four digits the last four count.
        if (digit < 0) break;
        value = (value << 4 | static_cast<uint32_t>(digit)) & 0xFFFF;
    }
    return static_cast<uint16_t>(value);
}

bool probe_function_group() {
    for (int g = kFirstGroup; g <= kLastGroup; ++g) {
        // Set before the call because driver_call reads it; the group that answers stays set for
        // later calls. Group 0x60 must answer 0x7F60.
        vfx1_function_group = static_cast<uint8_t>(g);
        if ((driver_call(0x7F).eax & 0xFFFF) == 0x7F00u + g) return true;
    }
    return false;
}

void mark_entry(size_t at, size_t length, std::initializer_list<size_t> bytes) {
    for (size_t b : bytes)
        if (b < length) vfx1_device_table[at + b] |= 0x80;
}

bool names_puck(size_t at, size_t length) {
    if (length <= kDeviceNameAt) return false;
    const char* name = reinterpret_cast<const char*>(vfx1_device_table + at + kDeviceNameAt);
    size_t room = length - kDeviceNameAt;
    // The name needs its terminator inside the entry, or strcmp would read on past it. With 14
    // characters, a match takes an entry of at least 34 + 14 + 1 = 49 bytes.
    return strnlen(name, room) < room && std::strcmp(name, kPuckName) == 0;
}

// Walks the entries by their length bytes; an entry of length 0 or one reaching past the
// table ends the walk, so a damaged table can neither loop nor lead writes astray.
void walk_device_table(int& puck_records, int& tracker_records) {
    size_t puck_entries[kMostRecords], tracker_entries[kMostRecords], lengths[kVfx1TableSize];
    bool is_puck = false;
    uint32_t data_at = 0;
    size_t at = 0;
    while (at + 2 <= block_count) {
        size_t length = vfx1_device_table[at];
        uint8_t type = vfx1_device_table[at + 1];
        if (type == kEntryEnd || length < 2 || at + length > block_count) break;
        lengths[at] = length;
        if (type == kEntryDevice && names_puck(at, length)) is_puck = true;
        // A puck record takes 6 bytes of input data and a tracker record 7, so one tracker entry
        // ahead of the first puck entry puts puck_data_at at 7. Records past kMostRecords are not
        // kept for marking but still move data_at.
        if (type == kEntryPuckRecord) {
            if (puck_records < kMostRecords) puck_entries[puck_records++] = at;
            if (puck_data_at < 0) puck_data_at = static_cast<int32_t>(data_at);
            data_at += 6;
        } else if (type == kEntryTrackerRecord) {
            if (tracker_records < kMostRecords) tracker_entries[tracker_records++] = at;
            if (tracker_data_at < 0) tracker_data_at = static_cast<int32_t>(data_at);
            data_at += 7;
        }
        at += length;
    }
    // Marking waits for the end of the walk because the entry with the name may come after the
    // records.
    if (!is_puck) return;
    for (int i = 0; i < puck_records; ++i)
        mark_entry(puck_entries[i], lengths[puck_entries[i]], {14, 22, 30});
    for (int i = 0; i < tracker_records; ++i)
        mark_entry(tracker_entries[i], lengths[tracker_entries[i]], {14, 22, 30, 33});
}

}  // namespace

int32_t open_vfx1() {
    vfx1_puck = {};
    vfx1_tracker = {};
    vfx1_puck_present = vfx1_tracker_present = 0;
    puck_data_at = tracker_data_at = -1;
    // A block kept from an earlier open is freed before a new one replaces it.
    free_transfer_block();
    if (!allocate_transfer_block()) return 0;
    const char* port = machine_environment("VIPPORT");
    if (!port) {
        vip_index_port = 0x300;
        vip_data_port = 0x301;
        return give_up();
    }
    vip_index_port = parse_hex(port);
    vip_data_port = static_cast<uint16_t>(vip_index_port + 1);
    if (!probe_function_group()) return give_up();

    RealModeRegisters regs = driver_call(3);
    uint8_t* block = transfer_block();
    if ((regs.eax & 0xFFFF) != 0 || !block) return give_up();
    block_count = std::min<uint32_t>(regs.ecx & 0xFFFF, kVfx1TableSize);
    std::memcpy(vfx1_device_table, block, kVfx1TableSize);

    int puck_records = 0, tracker_records = 0;
    walk_device_table(puck_records, tracker_records);
    // The driver is handed nothing but the block, so the marked table must be in it before
    // function 4.
    std::memcpy(block, vfx1_device_table, kVfx1TableSize);
    if ((driver_call(4).eax & 0xFFFF) != 0) return give_up();
    // Set only after function 4 succeeds, so a failed open leaves both at 0.
    vfx1_puck_present = puck_records > 0;
    vfx1_tracker_present = tracker_records > 0;
    return 1;
}

int32_t read_vfx1_state() {
    RealModeRegisters regs = driver_call(5);
    uint8_t* block = transfer_block();
    if ((regs.eax & 0xFFFF) != 0 || !block) return 0;
    uint8_t data[kVfx1TableSize];
    uint32_t count = std::min<uint32_t>(regs.ecx & 0xFFFF, kVfx1TableSize);
    std::memcpy(data, block, kVfx1TableSize);
    // A record not wholly inside the returned data leaves the old values in place, and the call
    // still returns 1. At offset 7, a puck record needs a count of at least 13.
    if (vfx1_puck_present && puck_data_at >= 0 &&
        static_cast<uint32_t>(puck_data_at) + 6 <= count) {
        const uint8_t* p = data + puck_data_at;
        vfx1_puck = {file_i16(p), file_i16(p + 2), file_i16(p + 4)};
    }
    if (vfx1_tracker_present && tracker_data_at >= 0 &&
        static_cast<uint32_t>(tracker_data_at) + 7 <= count) {
        const uint8_t* p = data + tracker_data_at;
        vfx1_tracker = {{file_i16(p), file_i16(p + 2), file_i16(p + 4)}, p[6]};
    }
    return 1;
}
