/*
 * Shapes reach the screen in two ways: the slot frame and the parallelograms are queued on the
 * menu draw list, while the noise box and the film blits copy rows straight into the back buffer
 * through one clipped copy. A single random line, built at the first noise box and kept, supplies
 * all the noise.
 */
#include "frontend/front_end_shapes.h"

#include <algorithm>
#include <cstring>

#include "frontend/menu_draw_list.h"
#include "gfx/screen_state.h"
#include "shell/random.h"
#include "shell/texture_pages.h"

namespace {

constexpr int32_t kNoiseLine = 640;
constexpr uint8_t kNoiseColour = 247;
constexpr uint8_t kSlotColour = 243;

uint8_t noise_line[kNoiseLine];
bool noise_built = false;

void build_noise_line() {
    for (uint8_t& pixel : noise_line) pixel = game_random() % 9 > 4 ? kNoiseColour : 0;
    noise_built = true;
}

// Copies rows of `width` bytes into the back buffer at (x, y), clipped to it.
void blit_rows(const uint8_t* source, int32_t pitch, int32_t width, int32_t height, int32_t x,
               int32_t y) {
    if (!back_buffer || !source) return;
    // With x = -10 and a width of 200, x0 is 0, x1 is at most 190 and the copy starts 10 bytes
    // into the source row.
    const int32_t x0 = std::max(x, 0), x1 = std::min(x + width, buffer_width);
    for (int32_t row = 0; row < height; ++row) {
        const int32_t dy = y + row;
        // A box wholly off one side has x0 >= x1, which would otherwise reach memcpy as a huge
        // unsigned length.
        if (dy < 0 || dy >= buffer_height || x0 >= x1) continue;
        std::memcpy(back_buffer + static_cast<size_t>(dy) * buffer_width + x0,
                    source + static_cast<size_t>(row) * pitch + (x0 - x),
                    static_cast<size_t>(x1 - x0));
    }
}

}  // namespace

void draw_slot_frame(int32_t x, int32_t y) {
    const uint16_t flags = draw_flags;
    draw_flags = DRAW_GHOST;
    // The three boxes stack without overlapping (rows 0-14, 15-26 and 27-41), and the two
    // triangles fill the slanted corners beside them.
    add_menu_draw_box(x, y, 154, 15, kSlotColour);
    add_menu_draw_box(x + 27, y + 15, 127, 12, kSlotColour);
    add_menu_draw_box(x + 27, y + 27, 154, 15, kSlotColour);
    add_menu_draw_shape(x + 1, y + 15, x + 27, y + 15, x + 27, y + 41, kSlotColour);
    add_menu_draw_shape(x + 154, y, x + 181, y + 27, x + 154, y + 27, kSlotColour);
    draw_flags = flags;
}

void draw_parallelogram(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour) {
    // The line's end is inclusive, so a width of 0 would put it one pixel left of its start.
    if (w == 0) return;
    for (int32_t i = 0; i < h; ++i) add_menu_draw_line(x - i, y + i, x - i + w - 1, y + i, colour);
}

void draw_noise_box(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!noise_built) build_noise_line();
    const int32_t span = std::min(w - 2, kNoiseLine);
    if (span <= 0) return;
    // A box as wide as the line always starts at its beginning.
    const int32_t starts = kNoiseLine - w;
    for (int32_t row = 1; row <= h - 2; ++row) {
        // For w = 100 the start is 0 to 539 and 98 bytes are read, ending at 637 at most, inside
        // the line.
        const int32_t start = starts > 0 ? game_random() % starts : 0;
        blit_rows(noise_line + start, kNoiseLine, std::min(span, kNoiseLine - start), 1, x + 1,
                  y + row);
    }
}

void blit_equipment_animation() {
    blit_rows(texture_pages[kAnimationPage], 200, 200, 140, 429, 157);
}

void blit_net_animation() {
    blit_rows(texture_pages[kAnimationPage], 320, 320, 198, 8, 73);
}
