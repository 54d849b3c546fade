/*
 * Connects the video parts to the machine's ports and interrupt, and gives out their state for
 * display. Installing resets the parts before it connects them; removing only disconnects them, so
 * their state remains.
 */
#include "platform/video_devices.h"

#include "platform/ports.h"
#include "platform/vga_dac.h"
#include "platform/vga_input_status.h"
#include "platform/video_bios.h"

void install_video_devices() {
    vga_dac_reset();
    vga_input_status_reset();
    video_bios_reset();
    claim_ports(kDacPixelMaskPort, kDacDataPort, vga_dac_read, vga_dac_write);
    // Writes to the status port are claimed as well, and ignored.
    claim_ports(
        kInputStatusPort, kInputStatusPort, [](uint16_t) { return vga_input_status_read(); },
        [](uint16_t, uint8_t) {});
    set_interrupt_service(kVideoBiosInterrupt, video_bios_service);
}

void remove_video_devices() {
    release_ports(kDacPixelMaskPort, kDacDataPort);
    release_ports(kInputStatusPort, kInputStatusPort);
    set_interrupt_service(kVideoBiosInterrupt, nullptr);
}

VideoPicture video_picture() {
    return {video_bios_mode(), video_memory_geometry(), video_memory_contents()};
}

void video_dac_colours(uint8_t out[768]) {
    vga_dac_registers(out);
}

uint8_t video_dac_mask() {
    return vga_dac_pixel_mask();
}

uint32_t video_dac_argb(const uint8_t rgb[3]) {
    // Repeating the top two bits at the bottom stretches 0 to 63 over the full 0 to 255: 63
    // becomes 252 + 3 = 255, and 32 becomes 130.
    auto widen = [](uint8_t v) -> uint32_t {
        v &= 0x3F;
        return static_cast<uint32_t>((v << 2) | (v >> 4));
    };
    return 0xFF000000u | (widen(rgb[0]) << 16) | (widen(rgb[1]) << 8) | widen(rgb[2]);
}
