// Checks animation tables made from arbitrary bytes as start-up does, then walks every frame's
// chain as the view does. Input: a frame count and an element count (16 bits each), then triples
// (offset low, offset high, value) that set bytes of tables that hold together to begin with:
// every animation the game names starts at a frame, every frame goes on to the next and begins
// with an element of its own. Each table is an allocation of its exact size, so that a read past
// one is caught.
#include <cstring>
#include <vector>

#include "shell/animation_tables.h"
#include "view/anim_frames.h"

namespace {

constexpr uint32_t kMostFrames = 2048;
constexpr uint32_t kMostElements = 4096;

void set_u16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const uint32_t frames = 1 + (data[0] | data[1] << 8) % kMostFrames;
    const uint32_t elements = (data[2] | data[3] << 8) % kMostElements;
    std::vector<uint8_t> bytes(size_t{kAnimStartsNamed} * 2 + frames * kAnimFrameBytes +
                               size_t{elements} * kAnimElementBytes);
    uint8_t* const starts = bytes.data();
    uint8_t* const frame_bytes = starts + kAnimStartsNamed * 2;
    uint8_t* const element_bytes = frame_bytes + frames * kAnimFrameBytes;
    for (uint32_t a = 0; a < kAnimStartsNamed; ++a) set_u16(starts + 2 * a, a % frames);
    for (uint32_t f = 0; f < frames; ++f) {
        set_u16(frame_bytes + f * kAnimFrameBytes, elements > 1 ? 1 + f % (elements - 1) : 0);
        set_u16(frame_bytes + f * kAnimFrameBytes + kAnimFrameNext, (f + 1) % frames);
    }
    for (size_t at = 4; at + 3 <= size; at += 3)
        bytes[(data[at] | data[at + 1] << 8) % bytes.size()] = data[at + 2];

    // The tables apart, each exactly its size.
    std::vector<uint16_t> start_table(kAnimStartsNamed);
    std::memcpy(start_table.data(), starts, kAnimStartsNamed * 2);
    std::vector<uint8_t> frame_table(frame_bytes, element_bytes);
    std::vector<uint8_t> element_table(element_bytes, bytes.data() + bytes.size());
    anim_starts = start_table.data();
    anim_starts_end = start_table.data() + start_table.size();
    anim_frames = frame_table.data();
    anim_frames_end = frame_table.data() + frame_table.size();
    anim_elements = element_table.empty() ? nullptr : element_table.data();
    anim_elements_end = anim_elements ? anim_elements + element_table.size() : nullptr;

    const bool whole = check_animation_tables().fault == AnimTableFault::kNone;
    anim_sprites_named();
    // Tables the check lets through hold every chain inside them.
    for (uint32_t f = 0; whole && f < frames; ++f) {
        AnimFrame frame{};
        read_anim_frame(f, frame);
        if (frame.next >= frames || (frame.first_element != 0 && frame.first_element >= elements))
            __builtin_trap();
        for_each_frame_element(f, [elements](const AnimElement& e) {
            if (e.next >= elements) __builtin_trap();
            return true;
        });
    }
    anim_starts = anim_starts_end = nullptr;
    anim_frames = anim_frames_end = nullptr;
    anim_elements = anim_elements_end = nullptr;
    return 0;
}
