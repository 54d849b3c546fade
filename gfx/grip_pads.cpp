/*
 * Checks a GRIP library image, copies its code into a DOS memory block, gives that block a code
 * descriptor through DPMI and then far-calls into it. Loading comes first, as grip_call takes its
 * target from the table the loader patches. Initialising asks the library whether pads answer,
 * setup_grip_pads then fills the controller slots, and read_grip_pads updates them on each poll.
 */
#include "gfx/grip_pads.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/address_space.h"
#include "platform/dpmi.h"
#include "platform/dpmi_descriptors.h"
#include "platform/environment.h"
#include "platform/far_calls.h"
#include "platform/file_fields.h"
#include "shell/file_services.h"
#include "shell/game_clock.h"
#include "shell/memory_manager.h"

uint8_t grip_library_loaded = 0;
uint8_t grip_initialised = 0;
int32_t grip_status = -1;
int32_t grip_last_check = 0, grip_now = 0;
int32_t grip_loaded = 0;
uint16_t grip_code_selector = 0, grip_memory_selector = 0;
uint8_t grip_call_table[14];

namespace {

constexpr uint32_t kStatusInterval = 300;  // hundredths of a second
// The loader writes the call table's first 14 bytes and the code's bytes 16 to 23: an image
// must hold at least that much code.
constexpr uint32_t kLeastCodeBytes = 24;
constexpr int32_t kGripPads = 4;

// Lengths are stored as hexadecimal digits, one in the low four bits of each byte.
uint32_t read_nibbles(const uint8_t* p, int count) {
    // The first digit is the most significant: low nibbles 0, 0, 1, 2 give 0x12, or 18.
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 4 | (p[i] & 0xF);
    return value;
}

CpuRegisters dpmi(uint16_t function, uint32_t bx = 0, uint32_t cx = 0, uint32_t dx = 0) {
    CpuRegisters regs;
    regs.eax = function;
    regs.ebx = bx;
    regs.ecx = cx;
    regs.edx = dx;
    call_interrupt(kDpmiInterrupt, regs);
    return regs;
}

// The target is the offset at byte 8 and the selector at byte 12 of grip_call_table, so
// load_grip_library must have filled the table first.
CpuRegisters grip_call(uint16_t function, uint8_t bh = 0, uint8_t bl = 0, uint8_t ch = 0,
                       uint8_t cl = 0) {
    CpuRegisters regs;
    regs.eax = function;
    regs.ebx = static_cast<uint32_t>(bh << 8 | bl);
    regs.ecx = static_cast<uint32_t>(ch << 8 | cl);
    far_call(file_u16(grip_call_table + 12), file_u32(grip_call_table + 8), regs);
    return regs;
}

uint16_t ax_of(const CpuRegisters& regs) {
    return static_cast<uint16_t>(regs.eax);
}

// Lengths are in 16-byte paragraphs: header 2 and code 0x10 put 256 bytes of code at byte 32, so
// the image needs at least 288. The outputs count only when the result is true.
bool image_is_sound(const uint8_t* image, uint32_t size, uint32_t& code_start,
                    uint32_t& code_bytes) {
    if (!image || size < 16 || image[0] != 'D' || image[1] != 'B') return false;
    uint32_t header = read_nibbles(image + 2, 4);
    uint32_t code = read_nibbles(image + 6, 4);
    if (size < (header + code) * 16) return false;
    code_start = header * 16;
    code_bytes = code * 16;
    if (code_bytes < kLeastCodeBytes) return false;
    uint8_t check = static_cast<uint8_t>(read_nibbles(image + 10, 2));
    uint8_t sum = 0;
    // The XOR covers the code bytes and not the header.
    for (uint32_t i = 0; i < code_bytes; ++i) sum ^= image[code_start + i];
    return sum == check;
}

// A zero argument means there is nothing of that sort to free. The descriptor goes first, so that
// it does not outlive the block it maps.
void free_library_memory(uint16_t descriptor, uint16_t block) {
    if (descriptor) dpmi(0x0001, descriptor);
    if (block) dpmi(0x0101, 0, 0, block);
}

// A code descriptor over the block with the rights of the program's own code; 0 on failure.
uint16_t make_code_descriptor(uint32_t base, uint32_t code_bytes) {
    CpuRegisters regs = dpmi(0x0000, 0, 1);
    if (regs.carry) return 0;
    uint16_t selector = ax_of(regs);
    // A limit is the last valid offset: 4096 bytes give 0x0FFF.
    uint32_t limit = code_bytes - 1;
    // Stops at the first service that fails; the new descriptor is then freed so that it does not
    // leak.
    bool failed = dpmi(0x0007, selector, base >> 16, base & 0xFFFF).carry ||
                  dpmi(0x0008, selector, limit >> 16, limit & 0xFFFF).carry ||
                  dpmi(0x0009, selector, kProgramCodeRights).carry;
    if (failed) {
        dpmi(0x0001, selector);
        return 0;
    }
    return selector;
}

std::string library_path_in(const std::string& directory) {
    std::string path = directory;
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    return path + "GRIP.GLL";
}

// The first directory of a ';'-separated list holding the library, or "".
std::string search_directories(const char* list) {
    if (!list) return "";
    std::string rest = list;
    while (!rest.empty()) {
        size_t end = rest.find(';');
        std::string directory = rest.substr(0, end);
        // Empty parts are stepped over: "A;;B" tries A, then B.
        rest = end == std::string::npos ? "" : rest.substr(end + 1);
        if (directory.empty() || directory.size() > 128) continue;
        std::string path = library_path_in(directory);
        if (check_file_access(path.c_str()) == 1) return path;
    }
    return "";
}

bool load_library_file(const char* path) {
    int32_t handle = open_plain_file(path, 2);
    if (handle == kNoFile) return false;
    bool loaded = false;
    // The offset reached at the end of the file is its size; a second seek rewinds before the
    // read.
    int32_t size = seek_file(handle, 0, 2);
    if (size >= 16 && size <= static_cast<int32_t>(kGripLibraryLargest) &&
        seek_file(handle, 0, 0) == 0) {
        auto* image = static_cast<uint8_t*>(allocate_memory(static_cast<uint32_t>(size)));
        if (image) {
            if (read_file(handle, image, static_cast<uint32_t>(size)) == size)
                loaded = load_grip_library(image, static_cast<uint32_t>(size)) == 1;
            // The loader copies what it keeps, so the image can go whether or not it loaded.
            free_memory(image);
        }
    }
    close_file(handle);
    return loaded;
}

}  // namespace

int32_t load_grip_library(const uint8_t* image, uint32_t size) {
    uint32_t code_start = 0, code_bytes = 0;
    if (grip_loaded || !image_is_sound(image, size, code_start, code_bytes)) return 0;
    // The service takes paragraphs and returns a real-mode segment in AX and the block's selector
    // in DX; segment 0x2000 means linear 0x20000.
    CpuRegisters regs = dpmi(0x0100, code_bytes / 16);
    if (regs.carry) return 0;
    uint32_t base = uint32_t{ax_of(regs)} * 16;
    uint16_t block = static_cast<uint16_t>(regs.edx);
    uint8_t* code = linear_range_to_ptr(base, code_bytes);
    uint16_t selector = code ? make_code_descriptor(base, code_bytes) : 0;
    if (!selector) {
        free_library_memory(0, block);
        return 0;
    }
    std::memcpy(code, image + code_start, code_bytes);
    std::memcpy(grip_call_table, code, sizeof grip_call_table);
    // The table is a private copy, so these writes leave the code's own first bytes alone;
    // grip_call uses the selector at 12.
    set_file_u16(grip_call_table + 2, 0);
    set_file_u16(grip_call_table + 6, selector);
    set_file_u16(grip_call_table + 12, selector);
    set_file_u16(code + 16, 0);
    set_file_u16(code + 18, 0);
    set_file_u16(code + 20, block);
    set_file_u16(code + 22, 0);
    grip_code_selector = selector;
    grip_memory_selector = block;
    // AX 0 from the start call is a refusal, and the descriptor and block are released again.
    if (ax_of(grip_call(GRIP_START)) == 0) {
        free_library_memory(selector, block);
        grip_code_selector = grip_memory_selector = 0;
        return 0;
    }
    grip_loaded = 1;
    return 1;
}

int32_t unload_grip_library() {
    if (!grip_loaded) return 0;
    // Must run while the descriptor and block still exist, since it executes in them.
    grip_call(GRIP_STOP);
    bool descriptor_freed = !dpmi(0x0001, grip_code_selector).carry;
    bool block_freed = !dpmi(0x0101, 0, 0, grip_memory_selector).carry;
    if (!descriptor_freed || !block_freed) return 0;
    grip_code_selector = grip_memory_selector = 0;
    grip_loaded = 0;
    return 1;
}

bool find_and_load_grip_library() {
    std::string path = search_directories(machine_environment("GRIP"));
    if (path.empty()) path = search_directories(machine_environment("PATH"));
    if (path.empty()) path = "C:\\GRIP\\GRIP.GLL";
    return load_library_file(path.c_str());
}

int32_t init_grip_pads() {
    grip_now = static_cast<int32_t>(get_ticks());
    grip_last_check = grip_now;
    // Without a library the answer is -1 and no call is made. The time stamp above restarts the
    // interval whatever the outcome.
    grip_status = grip_loaded && ax_of(grip_call(GRIP_INITIALISE)) != 0 ? 1 : -1;
    grip_initialised = 1;
    return grip_status;
}

int32_t refresh_grip_status() {
    if (!grip_loaded) return -1;
    // The first query initialises the pads, so that it answers from the library.
    if (!grip_initialised) return init_grip_pads();
    grip_now = static_cast<int32_t>(get_ticks());
    // Viewed as unsigned, a clock that went back gives a huge gap and so a new query: 500 after
    // 1000 is -500.
    if (static_cast<uint32_t>(grip_now - grip_last_check) <= kStatusInterval) return grip_status;
    return init_grip_pads();
}

// Leaves the library loaded, so it has to come before unload_grip_library; after a successful
// unload it does nothing.
void shutdown_grip() {
    if (grip_loaded) grip_call(GRIP_SHUT_DOWN);
}

int32_t setup_grip_pads(ControllerState* state) {
    if (refresh_grip_status() != 1) return -1;
    state->slot_count = 0;
    // Pads count from 1 and slots from 0. slot_count is the number of pads answering: pads 1 and 3
    // fill slots 0 and 2 with a count of 2.
    for (int32_t pad = 1; pad <= kGripPads; ++pad) {
        uint8_t p = static_cast<uint8_t>(pad);
        if (!(grip_call(GRIP_PAD_STATUS, p).eax & 0x02)) continue;
        int32_t slot = pad - 1;
        ++state->slot_count;
        state->button_count[slot] = (grip_call(GRIP_BUTTON_COUNT, p, 1).eax & 0xFF) + 1;
        state->capabilities[slot] = 0x70;
        state->slot_active[slot] = 1;
        state->slot_kind[slot] = 18;
    }
    return state->slot_count ? 1 : -1;
}

// Needs a successful setup_grip_pads first, as it calls the library without testing grip_loaded. A
// pad that stops answering loses its capabilities but keeps its last axes and buttons.
int32_t read_grip_pads(ControllerState* state) {
    grip_call(GRIP_REFRESH);
    for (int32_t pad = 1; pad <= kGripPads; ++pad) {
        uint8_t p = static_cast<uint8_t>(pad);
        int32_t slot = pad - 1;
        if (!(grip_call(GRIP_PAD_STATUS, p).eax & 0x02)) {
            state->capabilities[slot] = 0;
            continue;
        }
        state->slot_active[slot] = 1;
        // Values 0, 1, 2 become -1, 0, 1 for x and 1, 0, -1 for y; the clamp holds anything
        // larger.
        int32_t x = std::clamp(ax_of(grip_call(GRIP_AXIS, p, 2, 0)) - 1, -1, 1);
        int32_t y = std::clamp(1 - ax_of(grip_call(GRIP_AXIS, p, 2, 1)), -1, 1);
        int32_t b = ax_of(grip_call(GRIP_BUTTONS, p, 1, 0, 9));
        state->axis_direction[AXIS_X][slot] = x;
        state->axis_direction[AXIS_Y][slot] = y;
        state->axis_value[AXIS_X][slot] = x * kAxisFullDeflection;
        state->axis_value[AXIS_Y][slot] = y * kAxisFullDeflection;
        // Bits 0 and 1 move to 0x80 and 0x40 and the rest shift down by two: 0x0D becomes 0x83.
        state->buttons[slot] = b >> 2 | (b & 1 ? 0x80 : 0) | (b & 2 ? 0x40 : 0);
        state->capabilities[slot] = 0x70;
    }
    return state->slot_count ? 1 : -1;
}
