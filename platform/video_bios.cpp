/*
 * Answers interrupt 10h calls, choosing the function by AH and the VESA ones by the whole of AX,
 * and returns results in the registers or the caller's buffer. Setting a mode records its number
 * here and gives video memory the matching geometry, so the two must change together. Window calls
 * are passed on to video memory. The controller information points into a small ROM area that this
 * code fills itself.
 */
#include "platform/video_bios.h"

#include <cstring>

#include "platform/address_space.h"
#include "platform/video_memory.h"

namespace {

constexpr uint16_t kTextMode = 0x03;
constexpr uint16_t kMode320x200 = 0x13;
constexpr uint16_t kBiosNoClear = 0x80;
constexpr uint16_t kVesaNoClear = 0x8000;
constexpr uint16_t kVesaLinear = 0x4000;
constexpr uint16_t kVbeVersion = 0x0102;
constexpr uint16_t kGranularityKb = 64;
constexpr uint32_t kRomOemOffset = 0x00;
constexpr uint32_t kRomModeListOffset = 0x20;
constexpr char kOemName[] = "Emulated SVGA";

struct ExtendedMode {
    uint16_t number;
    int32_t width, height;
};
constexpr ExtendedMode kExtendedModes[] = {{0x100, 640, 400}, {0x101, 640, 480}};

// Below 0x100 for a BIOS mode. Setting a VESA mode changes only this, so bios_mode_byte keeps the
// last BIOS mode set.
uint16_t current_mode = kTextMode;
uint8_t bios_mode_byte = kTextMode;  // what function 0Fh reports

uint16_t ax(const CpuRegisters& r) {
    return static_cast<uint16_t>(r.eax & 0xFFFF);
}
void set_ax(CpuRegisters& r, uint16_t v) {
    r.eax = (r.eax & 0xFFFF0000u) | v;
}

// Stores the low byte first, whatever the host's byte order, and at any alignment: 0x0102 becomes
// 02 01.
void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    put16(p, static_cast<uint16_t>(v));
    put16(p + 2, static_cast<uint16_t>(v >> 16));
}

const ExtendedMode* find_extended_mode(uint16_t number) {
    for (const ExtendedMode& m : kExtendedModes)
        if (m.number == number) return &m;
    return nullptr;
}

// The caller's 256-byte buffer at ES:DI, or null when it is not all inside the space.
uint8_t* caller_buffer(const CpuRegisters& r) {
    uint32_t linear = static_cast<uint32_t>(r.es) * 16 + (r.edi & 0xFFFF);
    return linear_range_to_ptr(linear, 256);
}

void write_rom() {
    uint8_t* rom = linear_range_to_ptr(kVideoRomBase, 0x100);
    if (!rom) return;
    // The name takes 14 bytes with its zero, so it ends before the mode list at 0x20.
    std::memcpy(rom + kRomOemOffset, kOemName, sizeof kOemName);
    uint8_t* list = rom + kRomModeListOffset;
    for (const ExtendedMode& m : kExtendedModes) {
        put16(list, m.number);
        list += 2;
    }
    // The list has no count; this value marks its end for the reader.
    put16(list, 0xFFFF);
}

void controller_info(CpuRegisters& r) {
    uint8_t* block = caller_buffer(r);
    if (!block) return set_ax(r, kVbeFailed);
    // Written anew at each call, so the pointers given out below lead to intact data even if that
    // memory has been changed since the reset.
    write_rom();
    std::memset(block, 0, 256);
    std::memcpy(block, "VESA", 4);
    put16(block + 4, kVbeVersion);
    const uint16_t rom_segment = kVideoRomBase / 16;
    // Real-mode pointers are stored offset first, then segment; the segment here is 0xC0000 / 16 =
    // 0xC000.
    put16(block + 6, kRomOemOffset);
    put16(block + 8, rom_segment);
    put32(block + 10, 0);  // capabilities: a fixed six-bit DAC
    put16(block + 14, kRomModeListOffset);
    put16(block + 16, rom_segment);
    // Memory size in units of 64 KB.
    put16(block + 18, kVideoMemoryBytes / 0x10000);
    set_ax(r, kVbeSuccess);
}

void mode_info(CpuRegisters& r) {
    // The top two bits are flags, not part of the number: 0x4101 looks up mode 0x101.
    const ExtendedMode* mode = find_extended_mode(static_cast<uint16_t>(r.ecx & 0x3FFF));
    uint8_t* block = caller_buffer(r);
    // Both checks come before the first write, so a failed call leaves the buffer as it was.
    if (!mode || !block) return set_ax(r, kVbeFailed);
    std::memset(block, 0, 256);
    put16(block + 0, 0x001B);  // supported, extended information, BIOS output, colour, graphics
    block[2] = 0x07;           // window A: present, readable, writable
    block[3] = 0x00;           // no window B
    put16(block + 4, kGranularityKb);
    put16(block + 6, kVideoBankBytes / 1024);
    put16(block + 8, kVideoWindowBase / 16);
    // Bytes per line, then pixels per line: equal, because a pixel takes one byte.
    put16(block + 16, static_cast<uint16_t>(mode->width));
    put16(block + 18, static_cast<uint16_t>(mode->width));
    put16(block + 20, static_cast<uint16_t>(mode->height));
    block[22] = 8;   // character cell width
    block[23] = 16;  // and height
    block[24] = 1;   // planes
    block[25] = 8;   // bits per pixel
    block[26] = 1;   // banks
    block[27] = 4;   // packed pixels
    // Pictures that fit in memory beyond the first. With 1 MB, 640 x 480 would fit three times and
    // give 2.
    block[29] = static_cast<uint8_t>(kVideoMemoryBytes / (mode->width * mode->height) - 1);
    block[30] = 1;
    set_ax(r, kVbeSuccess);
}

void set_extended_mode(CpuRegisters& r) {
    uint16_t bx = static_cast<uint16_t>(r.ebx & 0xFFFF);
    const ExtendedMode* mode = find_extended_mode(bx & 0x3FFF);
    // Pixels are reached only through the window, so a request for a linear frame buffer fails.
    // BIOS mode numbers fail too, as they are not in the table; in both cases the current mode
    // stays.
    if (!mode || (bx & kVesaLinear)) return set_ax(r, kVbeFailed);
    current_mode = mode->number;
    video_memory_reset({true, mode->width, mode->height, mode->width}, (bx & kVesaNoClear) != 0);
    set_ax(r, kVbeSuccess);
}

void window_control(CpuRegisters& r) {
    uint8_t bh = static_cast<uint8_t>((r.ebx >> 8) & 0xFF);
    uint8_t bl = static_cast<uint8_t>(r.ebx & 0xFF);
    // Windows can be moved only in a VESA mode, and only window A (BL 0) exists. BH 0 sets the
    // position, 1 asks for it.
    if (current_mode < 0x100 || bl != 0 || bh > 1) return set_ax(r, kVbeFailed);
    if (bh == 1) {
        r.edx = (r.edx & 0xFFFF0000u) | (video_memory_window_offset() / (kGranularityKb * 1024));
        return set_ax(r, kVbeSuccess);
    }
    // DX counts granules: 2 gives 2 * 64 * 1024 = 131072. Even 0xFFFF gives a product that fits in
    // 32 bits, so a position too high cannot wrap round to a low one.
    uint32_t offset = (r.edx & 0xFFFF) * kGranularityKb * 1024u;
    set_ax(r, video_memory_move_window(offset) ? kVbeSuccess : kVbeFailed);
}

void vesa_function(CpuRegisters& r) {
    switch (ax(r)) {
        case 0x4F00:
            return controller_info(r);
        case 0x4F01:
            return mode_info(r);
        case 0x4F02:
            return set_extended_mode(r);
        case 0x4F03:
            r.ebx = (r.ebx & 0xFFFF0000u) | current_mode;
            return set_ax(r, kVbeSuccess);
        case 0x4F05:
            return window_control(r);
        default:
            return set_ax(r, kVbeFailed);
    }
}

void set_bios_mode(CpuRegisters& r) {
    uint8_t al = static_cast<uint8_t>(r.eax & 0xFF);
    // Bit 7 asks to keep the memory: AL 0x93 is mode 0x13 without clearing.
    uint8_t number = al & 0x7F;
    bool keep = (al & kBiosNoClear) != 0;
    if (number == kTextMode) {
        // A text line takes 160 bytes, two for each of 80 cells.
        video_memory_reset({false, 80, 25, 160}, keep);
    } else if (number == kMode320x200) {
        video_memory_reset({true, 320, 200, 320}, keep);
    } else {
        return;  // a mode this adapter lacks: the BIOS ignores the call
    }
    current_mode = number;
    bios_mode_byte = number;
}

void get_bios_mode(CpuRegisters& r) {
    uint8_t columns = current_mode == kMode320x200 ? 40 : 80;
    // AH gets the columns and AL the mode, so mode 0x13 returns 0x2813.
    r.eax = (r.eax & 0xFFFF0000u) | (columns << 8) | bios_mode_byte;
    r.ebx &= 0xFFFF00FFu;  // active page 0
}

}  // namespace

void video_bios_reset() {
    current_mode = kTextMode;
    bios_mode_byte = kTextMode;
    video_memory_reset({false, 80, 25, 160}, false);
    write_rom();
}

void video_bios_service(CpuRegisters& regs) {
    uint8_t ah = static_cast<uint8_t>((regs.eax >> 8) & 0xFF);
    switch (ah) {
        case 0x00:
            return set_bios_mode(regs);
        case 0x0F:
            return get_bios_mode(regs);
        case 0x4F:
            return vesa_function(regs);
        // Other functions return with the registers unchanged.
        default:
            return;
    }
}

uint16_t video_bios_mode() {
    return current_mode;
}
