/*
 * Copies the back buffer to video memory, either through one fixed window or bank by bank,
 * optionally filling the buffer behind the copy. The public copy calls share one routine, which
 * brackets its work with the mouse pointer's hide and restore calls. The page-flip hooks report
 * completion at once, so present_frame adds no wait of its own.
 */
#include "gfx/present.h"

#include <cstring>

#include "gfx/mouse_pointer.h"
#include "gfx/screen_state.h"
#include "gfx/vesa_bios.h"
#include "platform/address_space.h"
#include "platform/ports.h"

namespace {

constexpr uint16_t kInputStatusPort = 0x3DA;
constexpr uint8_t kVerticalRetrace = 0x08;
constexpr uint32_t kBankBytes = 0x10000;

// Copies the buffer to the screen, whole 32-bit words as the hardware takes them, and
// leaves each copied run filled with fill_colour when one is given.
int32_t present_copy(bool clear, uint8_t fill_colour) {
    // Refused before the pointer is touched, so hide_pointer_in_buffer is not left without its
    // restore.
    if (!back_buffer || !physical_screen || buffer_width <= 0 || buffer_height <= 0) return -1;
    hide_pointer_in_buffer();
    uint64_t area = uint64_t(buffer_width) * uint64_t(buffer_height);
    uint32_t remaining = static_cast<uint32_t>(area < kBackBufferBytes ? area : kBackBufferBytes);
    uint8_t* source = back_buffer;
    if (!banked_video) {
        uint32_t bytes = (remaining < kVideoWindowSize ? remaining : kVideoWindowSize) & ~3u;
        std::memcpy(physical_screen, source, bytes);
        if (clear) std::memset(source, fill_colour, bytes);
    } else {
        uint16_t bank = 0;
        while (remaining != 0) {
            uint32_t chunk = remaining >= kBankBytes ? kBankBytes : remaining;
            // Every bank appears at the same address, so it must be selected before its copy. A
            // 640 x 480 buffer of 307200 bytes takes four full banks and a fifth chunk of 45056.
            set_vesa_bank(bank++);
            std::memcpy(physical_screen, source, chunk & ~3u);
            if (clear) std::memset(source, fill_colour, chunk & ~3u);
            remaining -= chunk;
            source += kBankBytes;
        }
    }
    restore_pointer_in_buffer();
    return 1;
}

}  // namespace

int32_t present_frame() {
    if (back_buffer) start_page_flip();
    int32_t result = copy_back_buffer_to_screen();
    if (back_buffer) {
        while (is_page_flip_done() != 1) {
        }
    }
    return result;
}

int32_t copy_back_buffer_to_screen() {
    return present_copy(false, 0);
}

int32_t present_and_clear(uint8_t colour) {
    return present_copy(true, colour);
}

int32_t start_page_flip() {
    return 1;
}

int32_t is_page_flip_done() {
    return 1;
}

int32_t wait_vertical_retrace() {
    // Returns at once when the retrace is already under way.
    while ((port_in8(kInputStatusPort) & kVerticalRetrace) == 0) {
    }
    return 1;
}
