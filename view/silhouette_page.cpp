/*
 * Builds a texture page of single-shade person silhouettes, using the back buffer as the drawing
 * surface. For each animation set, four directions of three frames are measured, packed into a 256
 * x 256 square, drawn, and recorded in silhouette_rects, once as drawn and once mirrored.
 * PageScreen changes the screen settings meanwhile and restores them afterwards, but the back
 * buffer's old pixels are lost.
 */
#include "view/silhouette_page.h"

#include <algorithm>
#include <cstring>

#include "gfx/screen_block_copy.h"
#include "gfx/screen_state.h"
#include "shell/animation_tables.h"
#include "shell/sine_table.h"
#include "shell/texture_pages.h"
#include "view/anim_frames.h"
#include "view/camera.h"
#include "view/sprite_frames.h"

SilhouetteRects silhouette_rects = {};
// The first animation of each set; the directions 0 to 3 are added to it.
const uint16_t silhouette_animations[kSilhouetteSets] = {1,   33,  113, 241, 273, 161, 193,
                                                         721, 753, 321, 401, 433, 33};
int8_t direction_bytes[256][2] = {};

namespace {

constexpr int32_t kPageSide = 256;
constexpr int32_t kRowLimit = 255;  // a row of frames is at most this wide
constexpr int32_t kSilhouetteShade = 10;
constexpr int32_t kNoBound = 32000;

// Where the packer puts the next frame.
struct Packer {
    int32_t x = 0, row = 0, row_height = 0;

    // The top-left corner for a box of w x h, or false when the page has no room left.
    bool place(int32_t w, int32_t h, int32_t& at_x, int32_t& at_y) {
        if (w < 1 || h < 1 || w > kPageSide) return false;
        if (x + w > kRowLimit) {
            x = 0;
            row += row_height;
            row_height = 0;
        }
        if (row + h > kPageSide) return false;
        row_height = std::max(row_height, h);
        at_x = x;
        at_y = row;
        x += w;
        return true;
    }
};

void record(int set, int direction, int frame_pair, int32_t ua, int32_t va, int32_t ub,
            int32_t vb) {
    for (int f = 2 * frame_pair; f < 2 * frame_pair + 2; ++f) {
        // Each set has 8 directions of 6 frames, and a pair fills two neighbouring entries: set 2,
        // direction 3, pair 1 gives 96 + 18 + 2 = 116, then 117.
        const int at = set * 48 + direction * 6 + f;
        silhouette_rects.ua[at] = static_cast<uint8_t>(ua);
        silhouette_rects.va[at] = static_cast<uint8_t>(va);
        silhouette_rects.ub[at] = static_cast<uint8_t>(ub);
        silhouette_rects.vb[at] = static_cast<uint8_t>(vb);
    }
}

// Directions 1 to 3 are mirrored as 7 to 5, direction 0 as 4.
int mirror_of(int direction) {
    // Direction 0 needs its own case: 8 - 0 would index the next set's entries.
    return direction == 0 ? 4 : 8 - direction;
}

void pack_frame(Packer& packer, uint32_t frame, int set, int direction, int frame_pair) {
    FrameBounds b;
    int32_t x = 0, y = 0;
    if (!measure_frame_bounds(frame, b) ||
        !packer.place(b.max_x - b.min_x + 1, b.max_y - b.min_y + 1, x, y)) {
        // An empty frame, or one without room, gets an all-zero rectangle in both directions, so
        // no entry keeps old values.
        record(set, direction, frame_pair, 0, 0, 0, 0);
        record(set, mirror_of(direction), frame_pair, 0, 0, 0, 0);
        return;
    }
    draw_sprite_frame(frame, x - b.min_x, y - b.min_y, kSilhouetteShade);
    const int32_t ub = x + b.max_x - b.min_x, vb = y + b.max_y - b.min_y;
    record(set, direction, frame_pair, x, y, ub, vb);
    // Swapping the left and right u mirrors the picture without drawing it again.
    record(set, mirror_of(direction), frame_pair, ub, y, x, vb);
}

// The frame after the next one, or the frame itself at the end of the table.
uint32_t frame_after_next(uint32_t frame) {
    AnimFrame f;
    // Each packed frame serves two frame entries, so the walk advances two links. If the second
    // cannot be read, it stops at the first.
    if (!read_anim_frame(frame, f)) return frame;
    const uint32_t next = f.next;
    return read_anim_frame(next, f) ? f.next : next;
}

void fill_direction_bytes() {
    for (int i = 0; i < 256; ++i) {
        // The 256 entries span a full turn of 2048. A sine of 65536 gives 128, which the clamp
        // lowers to 127 to fit a signed byte.
        direction_bytes[i][0] = static_cast<int8_t>(std::clamp(sine_of(8 * i) >> 9, -128, 127));
        direction_bytes[i][1] = static_cast<int8_t>(std::clamp(cosine_of(8 * i) >> 9, -128, 127));
    }
}

// The screen is 256 rows high while the page is drawn.
class PageScreen {
  public:
    PageScreen() : height_(screen_height), buffer_height_(buffer_height), window_(draw_window) {
        screen_height = buffer_height = kPageSide;
        draw_window.height = kPageSide;
        // Needs a back buffer of at least 256 rows of screen_width bytes.
        std::memset(back_buffer, 0, static_cast<size_t>(kPageSide) * screen_width);
    }
    ~PageScreen() {
        screen_height = height_;
        buffer_height = buffer_height_;
        draw_window = window_;
    }
    PageScreen(const PageScreen&) = delete;
    PageScreen& operator=(const PageScreen&) = delete;

  private:
    int32_t height_, buffer_height_;
    DrawWindow window_;
};

}  // namespace

bool measure_frame_bounds(uint32_t frame, FrameBounds& b) {
    // The bounds start reversed so that the first element replaces all four; they stay reversed
    // when false is returned.
    b = FrameBounds{kNoBound, -kNoBound, kNoBound, -kNoBound};
    bool any = false;
    for_each_frame_element(frame, [&](const AnimElement& e) {
        const Sprite* sprite = anim_element_sprite(e);
        if (sprite == nullptr || (e.flags >> 9) != 0) return true;
        const int32_t x = e.x >> 1, y = e.y >> 1;
        // This is one past the sprite's last column, so the packed box is one column wider than
        // the sprites, and likewise one row higher.
        b.max_x = std::max(b.max_x, x + sprite->width);
        b.min_x = std::min(b.min_x, x);
        b.max_y = std::max(b.max_y, y + sprite->height);
        b.min_y = std::min(b.min_y, y);
        any = true;
        return true;
    });
    return any;
}

void build_person_texture_page() {
    zoom = kFullZoom;
    fill_direction_bytes();
    // The zoom and direction bytes above are set even when the page cannot be built.
    if (back_buffer == nullptr || screen_width < kPageSide ||
        texture_pages[texture_page_max] == nullptr)
        return;
    PageScreen page;
    Packer packer;
    // Sets are packed from the last down, so the low-numbered ones are the first to run short of
    // room.
    for (int set = kSilhouetteSets - 1; set >= 0; --set) {
        for (int direction = 0; direction < 4; ++direction) {
            uint32_t frame = anim_start(silhouette_animations[set] + direction);
            for (int pair = 0; pair < 3; ++pair) {
                pack_frame(packer, frame, set, direction, pair);
                frame = frame_after_next(frame);
            }
        }
    }
    // The copy must happen before page goes out of scope and restores the screen height.
    copy_screen_block(texture_pages[texture_page_max]);
}
