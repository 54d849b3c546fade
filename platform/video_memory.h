// The display adapter's own memory and the 64 KB window onto it at linear 0xA0000. The
// window is part of the address space: the game writes there as it would to the hardware,
// and the adapter folds the window's bytes back into its memory whenever the window moves
// to another bank or someone looks at the picture.
#pragma once

#include <cstdint>

inline constexpr uint32_t kVideoMemoryBytes = 1024 * 1024;
inline constexpr uint32_t kVideoBankBytes = 0x10000;

// What the adapter shows: a text mode (no picture here) or a 256-colour graphics mode whose
// pixels run from the start of video memory, `pitch` bytes a row.
struct VideoGeometry {
    bool graphics;
    int32_t width, height, pitch;
};

// Clears video memory (unless keep_contents) and shows its first bank in the window.
void video_memory_reset(const VideoGeometry& geometry, bool keep_contents);
VideoGeometry video_memory_geometry();

// Moves the window to the bank at byte `offset` of video memory (a multiple of 64 KB within
// it); false when there is no such bank.
bool video_memory_move_window(uint32_t offset);
uint32_t video_memory_window_offset();

// The whole of video memory as the screen would show it now.
const uint8_t* video_memory_contents();
