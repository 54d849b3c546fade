// The VGA input status register (port 0x3DA): bit 3 shows the vertical retrace, which comes
// 70 times a second of the game's clock (platform/clock.h).
//
// Each retrace is shown to the first read of the port at or after its start, and only to
// that read: a busy wait therefore ends at the next retrace even when the host was away
// while it happened, and a fade that waits once per step takes one retrace per step, as on
// the hardware where writing the colours outlasts the retrace pulse.
#pragma once

#include <cstdint>

inline constexpr uint16_t kInputStatusPort = 0x3DA;
inline constexpr uint8_t kInputStatusRetrace = 0x08;
inline constexpr uint8_t kInputStatusBlank = 0x01;
inline constexpr uint32_t kRetracesPerSecond = 70;

// Forgets the retraces seen so far: the next one shown is the first to start after now.
void vga_input_status_reset();
uint8_t vga_input_status_read();

// The number of the retrace in progress or last begun at the given clock time: retrace k
// begins at k / 70 of a second.
uint64_t retrace_number_at(uint64_t clock_us);
