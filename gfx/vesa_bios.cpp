#include "gfx/vesa_bios.h"

#include <cstring>

#include "gfx/screen_state.h"
#include "platform/address_space.h"
#include "platform/dpmi_real_mode.h"
#include "platform/file_fields.h"
#include "platform/interrupts.h"
#include "platform/video_bios.h"

namespace {

constexpr uint32_t kInfoBlockBytes = 256;
// A mode list longer than any controller's is taken as unterminated.
constexpr int kMaxListedModes = 1024;

// Fills vbe_info_buffer through the real-mode interrupt; false when the buffer is not in
// conventional memory, where the real-mode BIOS could reach it.
bool real_mode_vbe_call(uint16_t function, uint16_t cx) {
    uint32_t linear = ptr_to_linear(vbe_info_buffer);
    if (linear == 0 || linear > 0x100000 - kInfoBlockBytes) return false;
    RealModeRegisters block{};
    block.eax = function;
    block.ebx = 0x0101;
    block.ecx = cx;
    block.es = block.ds = static_cast<uint16_t>(linear >> 4);
    block.edi = linear & 0xF;
    simulate_real_mode_interrupt(kVideoBiosInterrupt, block);
    return true;
}

void video_interrupt(uint32_t eax, uint32_t ebx, uint32_t edx) {
    CpuRegisters regs;
    regs.eax = eax;
    regs.ebx = ebx;
    regs.edx = edx;
    call_interrupt(kVideoBiosInterrupt, regs);
}

}  // namespace

int32_t get_vesa_info() {
    if (!real_mode_vbe_call(0x4F00, 0)) return -1;
    return std::memcmp(vbe_info_buffer, "VESA", 4) == 0 ? 1 : -1;
}

int32_t is_vesa_mode_listed(int32_t mode_number) {
    if (get_vesa_info() != 1) return 0;
    uint32_t offset = file_u16(vbe_info_buffer + 14);
    uint32_t segment = file_u16(vbe_info_buffer + 16);
    uint32_t entry = segment * 16 + offset;
    for (int i = 0; i < kMaxListedModes; ++i, entry += 2) {
        const uint8_t* p = linear_range_to_ptr(entry, 2);
        if (!p) return 0;
        uint16_t listed = file_u16(p);
        if (listed == 0xFFFF) return 0;
        if (listed == mode_number) return 1;
    }
    return 0;
}

int32_t set_vesa_mode(int32_t mode_number) {
    video_interrupt(0x4F02, static_cast<uint32_t>(mode_number), 0);
    // A mode set puts the window back at the start of video memory.
    current_bank = 0;
    get_vesa_mode_info(mode_number);
    return 1;
}

int32_t get_vesa_mode_info(int32_t mode_number) {
    if (!real_mode_vbe_call(0x4F01, static_cast<uint16_t>(mode_number))) return 1;
    bank_granularity = file_u16(vbe_info_buffer + 4);
    mode_bytes_per_line = file_u16(vbe_info_buffer + 16);
    mode_x_resolution = file_u16(vbe_info_buffer + 18);
    mode_y_resolution = file_u16(vbe_info_buffer + 20);
    return 1;
}

int32_t set_vesa_bank(uint16_t bank) {
    if (bank == current_bank) return 1;
    // A controller that reports no granularity moves its window in whole 64 KB steps.
    uint32_t granularity = bank_granularity != 0 ? bank_granularity : 64;
    uint32_t position = bank * 64u / granularity;
    video_interrupt(0x4F05, 0, position);
    video_interrupt(0x4F05, 1, position);
    current_bank = bank;
    return 1;
}
