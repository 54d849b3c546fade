/*
 * Keeps video memory in a backing store and copies one bank at a time to and from the window.
 * Window writes reach the store only at a fold. A fold must therefore come before window_offset
 * changes, or the bytes land in the wrong bank.
 */
#include "platform/video_memory.h"

#include <cstring>
#include <vector>

#include "platform/address_space.h"

namespace {

std::vector<uint8_t> memory(kVideoMemoryBytes);
uint32_t window_offset = 0;
VideoGeometry geometry = {false, 80, 25, 160};

// The window's host bytes, or null while there is no address space to hold it.
uint8_t* window() {
    return linear_range_to_ptr(kVideoWindowBase, kVideoWindowSize);
}

void fold_window() {
    if (uint8_t* w = window()) std::memcpy(memory.data() + window_offset, w, kVideoBankBytes);
}

void show_window() {
    if (uint8_t* w = window()) std::memcpy(w, memory.data() + window_offset, kVideoBankBytes);
}

}  // namespace

void video_memory_reset(const VideoGeometry& new_geometry, bool keep_contents) {
    // With keep_contents, this saves the latest window writes before bank 0 replaces them.
    fold_window();
    if (!keep_contents) std::fill(memory.begin(), memory.end(), 0);
    window_offset = 0;
    geometry = new_geometry;
    show_window();
}

VideoGeometry video_memory_geometry() {
    return geometry;
}

bool video_memory_move_window(uint32_t offset) {
    // The last bank starts at 0xF0000; 0x100000 is also a multiple but fails the second test.
    if (offset % kVideoBankBytes != 0 || offset > kVideoMemoryBytes - kVideoBankBytes) return false;
    if (offset == window_offset) return true;
    fold_window();
    window_offset = offset;
    show_window();
    return true;
}

uint32_t video_memory_window_offset() {
    return window_offset;
}

const uint8_t* video_memory_contents() {
    // Later window writes show through the returned pointer only after another fold.
    fold_window();
    return memory.data();
}
