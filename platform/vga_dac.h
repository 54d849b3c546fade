// The VGA digital-to-analogue converter: 256 colour registers of three 6-bit components,
// reached through the pixel mask (0x3C6), read index (0x3C7), write index (0x3C8) and data
// (0x3C9) ports. Installed with the other video devices (platform/video_devices.h).
#pragma once

#include <cstdint>

inline constexpr uint16_t kDacPixelMaskPort = 0x3C6;
inline constexpr uint16_t kDacReadIndexPort = 0x3C7;  // read: the DAC state
inline constexpr uint16_t kDacWriteIndexPort = 0x3C8;
inline constexpr uint16_t kDacDataPort = 0x3C9;

// All colour registers black, mask 0xFF, both indices at 0.
void vga_dac_reset();
// The port side, as the device answers it. A test that watches the ports claims them
// itself and forwards here.
uint8_t vga_dac_read(uint16_t port);
void vga_dac_write(uint16_t port, uint8_t value);

// What the screen shows: the registers as 256 x (red, green, blue), 0 to 63, and the mask
// applied to every pixel before it picks a register.
void vga_dac_registers(uint8_t out[768]);
uint8_t vga_dac_pixel_mask();
