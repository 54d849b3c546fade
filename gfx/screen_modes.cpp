/*
 * Changes the video mode and keeps the shared screen state in step with it. A request is checked
 * against the mode table, which is probed on first use, and against the buffer limits; only then
 * is the pointer taken down and the BIOS or VESA mode set. Sizes, drawing windows and the optional
 * palette follow. restore_video_mode goes back to the BIOS mode saved along the way.
 */
#include "gfx/screen_modes.h"

#include "gfx/draw_window.h"
#include "gfx/mouse_pointer.h"
#include "gfx/palette.h"
#include "gfx/screen_state.h"
#include "gfx/text.h"
#include "gfx/vesa_bios.h"
#include "platform/address_space.h"
#include "platform/interrupts.h"
#include "platform/video_bios.h"

namespace {

constexpr int32_t kFirstVesaMode = 0x100;

uint32_t bios_video_call(uint32_t eax) {
    CpuRegisters regs;
    regs.eax = eax;
    call_interrupt(kVideoBiosInterrupt, regs);
    return regs.eax;
}

// The back buffer holds kBackBufferBytes, and a mode without banks shows one 64 KB window.
bool buffer_fits(const ScreenModeInfo& row, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return false;
    int64_t bytes = int64_t{width} * height;
    if (bytes > kBackBufferBytes) return false;
    // Without banks 320 x 200 fits with 64000 bytes, while 320 x 240 needs 76800 and is refused.
    return row.mode_number >= kFirstVesaMode || bytes <= int64_t{kVideoWindowSize};
}

}  // namespace

int32_t set_screen_mode(int32_t mode, int32_t width, int32_t height, const uint8_t* palette) {
    return set_video_mode(mode, width, height, palette);
}

int32_t set_video_mode(int32_t mode, int32_t width, int32_t height, const uint8_t* palette) {
    // This also range-checks mode before it indexes the table below.
    if (is_screen_mode_available(mode) == 0) return -1;
    const ScreenModeInfo& row = screen_modes[mode];
    if (!buffer_fits(row, width, height)) return -1;
    suspend_mouse();
    // Function 0x0F returns the current mode in AL. Once a nonzero mode is held it is kept, so
    // later changes do not replace it with one of the game's own.
    if (saved_bios_mode == 0) saved_bios_mode = bios_video_call(0x0F00) & 0xFF;
    if (row.mode_number >= kFirstVesaMode) {
        banked_video = 1;
        set_vesa_mode(row.mode_number);
    } else {
        banked_video = 0;
        // A number below 0x100 leaves AH at 0, the BIOS function that sets the mode in AL.
        bios_video_call(static_cast<uint32_t>(row.mode_number));
    }
    physical_screen = linear_to_ptr(kVideoWindowBase);
    screen_width = row.width;
    screen_height = row.height;
    buffer_width = width;
    buffer_height = height;
    screen_mode = static_cast<uint16_t>(mode);
    draw_flags = 0;
    draw_colour = 0;
    set_draw_window(0, 0, row.width, row.height);
    set_text_window(0, 0, row.width, row.height);
    if (palette) set_palette(palette);
    screen_mode_set = 1;
    return 1;
}

int32_t restore_video_mode() {
    if (screen_mode_set == 0) return -1;
    suspend_mouse();
    bios_video_call(saved_bios_mode);
    screen_mode_set = 0;
    return 1;
}

int32_t is_screen_mode_available(int32_t mode) {
    if (mode < 0 || mode >= kScreenModeRows) return 0;
    if (screen_modes_probed == 0) {
        check_vesa_modes();
        screen_modes_probed = 1;
    }
    return screen_modes[mode].mode_number == 0 ? 0 : screen_modes[mode].available;
}

int32_t check_vesa_modes() {
    get_vesa_info();
    // Row 0 has width 0 too, so starting there would end the loop at once.
    for (int row = 1; row < kScreenModeRows && screen_modes[row].width != 0; ++row) {
        if (screen_modes[row].mode_number >= kFirstVesaMode)
            screen_modes[row].available = is_vesa_mode_listed(screen_modes[row].mode_number);
    }
    // The loop passes over BIOS modes, so this one is marked by hand.
    screen_modes[MODE_320_200_8].available = 1;
    return 1;
}
