// The display side of the emulated machine: the VGA DAC (ports 0x3C6 to 0x3C9), the input
// status register with its vertical retrace (0x3DA), and the video BIOS with the VESA
// extensions over 1 MB of video memory seen through the 64 KB window at 0xA0000.
//
// Start-up installs them once the address space exists; hosts and tests read the picture
// through the calls below.
#pragma once

#include <cstdint>

#include "platform/video_memory.h"

// Claims the ports, answers interrupt 10h and puts every device in its power-on state.
void install_video_devices();
void remove_video_devices();

// The picture on the screen: its geometry, the pixels (from the start of video memory, the
// window's bytes folded in) and the DAC's registers and mask that colour them.
struct VideoPicture {
    uint16_t mode;  // BIOS mode number below 100h, else the VESA mode
    VideoGeometry geometry;
    const uint8_t* pixels;
};
VideoPicture video_picture();
void video_dac_colours(uint8_t out[768]);
uint8_t video_dac_mask();
// The 32-bit colour (0xAARRGGBB) a DAC register shows, each 6-bit component widened to 8.
uint32_t video_dac_argb(const uint8_t rgb[3]);
