/*
 * Composes animation frames from their sprite elements, either one by one at full size or scaled
 * together as one box. Plain frames draw the elements of choice 0, while person frames match each
 * element against the person's layer bytes. The scaled route first finds the box, then prepares
 * the scaler and remap_row, and only then draws, since the elements are placed relative to the
 * box's corner. Both routes leave the frame's smallest offsets in frame_offset_x and
 * frame_offset_y, and draw_flags is set for one element at a time and then cleared.
 */
#include "view/sprite_frames.h"

#include <algorithm>
#include <climits>

#include "gfx/screen_state.h"
#include "gfx/sprite_draw.h"
#include "gfx/sprite_scaled.h"
#include "shell/colour_tables.h"
#include "view/anim_frames.h"
#include "view/camera.h"

int32_t frame_offset_x = 0;
int32_t frame_offset_y = 0;

namespace {

constexpr int32_t kDarkestShade = 10, kBrightestShade = 48;
constexpr int32_t kLargestZoom = 4095;
constexpr uint16_t kElementDrawFlags = 0x07;
constexpr uint16_t kElementScaledFlags = 0x0F;

bool layer_choice_zero(const AnimElement& e) {
    return (e.flags >> 9) == 0;
}

const uint8_t* shade_row(int32_t shade) {
    // The mask keeps the row within 64 rows of 256 bytes, so 70 would read row 6.
    return shade_table + (shade & 63) * 256;
}

// Drawing flags are the element's own while it is drawn and none afterwards.
class ElementFlags {
  public:
    explicit ElementFlags(uint16_t flags) { draw_flags = flags; }
    ~ElementFlags() { draw_flags = 0; }
    ElementFlags(const ElementFlags&) = delete;
    ElementFlags& operator=(const ElementFlags&) = delete;
};

// Scales only for a zoom of 1 to 4095 other than full zoom; with any other value the elements are
// drawn at their own size.
void draw_frame(uint32_t frame, int32_t x, int32_t y, int32_t shade, int32_t z) {
    shade = std::clamp(shade, kDarkestShade, kBrightestShade);
    if (z != kFullZoom && z >= 1 && z <= kLargestZoom) {
        draw_sprite_frame_zoomed(frame, x, y, z, shade);
        return;
    }
    for_each_frame_element(frame, [&](const AnimElement& e) {
        const Sprite* sprite = anim_element_sprite(e);
        if (sprite == nullptr) return true;
        // Lowered before the choice test, so elements that are not drawn count towards the offsets
        // too. The shift rounds down: a stored -5 becomes -3.
        frame_offset_x = std::min<int32_t>(frame_offset_x, e.x >> 1);
        frame_offset_y = std::min<int32_t>(frame_offset_y, e.y >> 1);
        if (!layer_choice_zero(e)) return true;
        ElementFlags flags(e.flags & kElementDrawFlags);
        draw_sprite_remapped(x + (e.x >> 1), y + (e.y >> 1), sprite, shade_row(shade));
        return true;
    });
}

// Bits 4 to 8 hold the layer and bits 9 and up the choice: flags 0x0232 mean layer 3, choice 1,
// with 2 left in the low drawing bits.
uint32_t element_layer(const AnimElement& e) {
    return (e.flags >> 4) & 0x1F;
}
uint32_t element_choice(const AnimElement& e) {
    return e.flags >> 9;
}
// Whether the person's layer byte for the element's layer chooses it; layers beyond the five
// a person has choose choice 0.
bool layer_chosen(const uint8_t* layers, const AnimElement& e) {
    const uint32_t layer = element_layer(e);
    const uint32_t chosen = layer < kPersonLayers ? layers[layer] : 0;
    return element_choice(e) == chosen;
}

// Draws the chosen elements of a frame scaled as one box whose corner is the frame's smallest
// element offset (ox, oy), each with its own flags within mask; the offsets are kept for the
// pointer's tests.
template <class Chosen>
void draw_scaled_elements(uint32_t frame, int32_t ox, int32_t oy, uint16_t mask, Chosen chosen) {
    for_each_frame_element(frame, [&](const AnimElement& e) {
        const Sprite* sprite = anim_element_sprite(e);
        if (sprite == nullptr || !chosen(e)) return true;
        uint16_t flags = e.flags & mask;
        // An element without DRAW_GHOST gets DRAW_GHOST_REVERSED, so one of the two is set for
        // every scaled element.
        if (!(flags & DRAW_GHOST)) flags |= DRAW_GHOST_REVERSED;
        ElementFlags scoped(flags);
        draw_sprite_scaled((e.x >> 1) - ox, (e.y >> 1) - oy, sprite);
        return true;
    });
    // Set after the walk as plain values, replacing whatever the caller had put there.
    frame_offset_x = ox;
    frame_offset_y = oy;
}

constexpr int32_t kBrightestPersonShade = 60;
constexpr uint32_t kUnshadedLayer = 4;
constexpr int32_t kLargestScaledBox = 128;
constexpr int32_t kBackLitShade = 15;

}  // namespace

void draw_person_frame(const uint8_t* layers, uint32_t frame, int32_t x, int32_t y, int32_t shade,
                       int32_t direction) {
    // The addition comes before the clamp, so 50 becomes 65 and is then held at 60.
    if (layers[kUnshadedLayer] > 0 && direction >= 2 && direction <= 6) shade += kBackLitShade;
    shade = std::clamp(shade, kDarkestShade, kBrightestPersonShade);
    if (zoom != kFullZoom && zoom >= 1 && zoom <= kLargestZoom) {
        draw_person_frame_zoomed(layers, frame, x, y, shade);
        return;
    }
    for_each_frame_element(frame, [&](const AnimElement& e) {
        const Sprite* sprite = anim_element_sprite(e);
        // Here, unlike in draw_frame, only the elements chosen for this person affect the offsets.
        if (sprite == nullptr || !layer_chosen(layers, e)) return true;
        frame_offset_x = std::min<int32_t>(frame_offset_x, e.x >> 1);
        frame_offset_y = std::min<int32_t>(frame_offset_y, e.y >> 1);
        ElementFlags flags(e.flags & kElementDrawFlags);
        if (element_layer(e) == kUnshadedLayer) {
            draw_sprite(x + (e.x >> 1), y + (e.y >> 1), sprite);
        } else {
            draw_sprite_remapped(x + (e.x >> 1), y + (e.y >> 1), sprite, shade_row(shade));
        }
        return true;
    });
}

// Walks the frame twice: once to measure the box of the chosen elements, once to draw them. On an
// early return nothing is drawn and the frame offsets keep their values.
void draw_person_frame_zoomed(const uint8_t* layers, uint32_t frame, int32_t x, int32_t y,
                              int32_t shade) {
    AnimFrame f;
    if (!read_anim_frame(frame, f)) return;
    int32_t ox = INT32_MAX, oy = INT32_MAX, ex = INT32_MIN, ey = INT32_MIN;
    for_each_frame_element(frame, [&](const AnimElement& e) {
        const Sprite* sprite = anim_element_sprite(e);
        if (sprite == nullptr || !layer_chosen(layers, e)) return true;
        ox = std::min<int32_t>(ox, e.x >> 1);
        oy = std::min<int32_t>(oy, e.y >> 1);
        ex = std::max<int32_t>(ex, (e.x >> 1) + sprite->width);
        ey = std::max<int32_t>(ey, (e.y >> 1) + sprite->height);
        return true;
    });
    // No element was chosen. Leaving here also keeps the subtractions below from overflowing on
    // the starting values.
    if (ox == INT32_MAX) return;
    const int32_t w = ex - ox, h = ey - oy;
    if (w <= 0 || h <= 0 || w > kLargestScaledBox || h > kLargestScaledBox) return;
    // Frame sizes are stored doubled like the offsets, so the shift by 9 is 8 for the zoom and 1
    // for the halving. At zoom 128 a width of 4 gives 1, and the figure is not drawn.
    if (((zoom * f.width) >> 9) <= 1 || ((zoom * f.height) >> 9) <= 1) return;
    // The box's corner is scaled about the origin: at zoom 128 an ox of -10 puts it 5 pixels left
    // of x, and a box 20 wide is drawn 10 wide.
    prepare_sprite_scale(x + ((ox * zoom) >> 8), y + ((oy * zoom) >> 8), w, h, (w * zoom) >> 8,
                         (h * zoom) >> 8);
    remap_row = shade_row(shade);
    draw_scaled_elements(frame, ox, oy, kElementDrawFlags,
                         [&](const AnimElement& e) { return layer_chosen(layers, e); });
}

void draw_sprite_frame(uint32_t frame, int32_t x, int32_t y, int32_t shade) {
    draw_frame(frame, x, y, shade, zoom);
}

void draw_sprite_frame_scaled(uint32_t frame, int32_t x, int32_t y, int32_t shade, int32_t scale) {
    // The two scales multiply, so zoom 512 with scale 128 gives 256 and takes the full-size route.
    draw_frame(frame, x, y, shade, static_cast<int16_t>((zoom * scale) >> 8));
}

void draw_sprite_frame_zoomed(uint32_t frame, int32_t x, int32_t y, int32_t z, int32_t shade) {
    AnimFrame f;
    if (!read_anim_frame(frame, f)) return;
    int32_t ox = INT32_MAX, oy = INT32_MAX;
    // Measures all elements, drawn or not, because the box size below comes from the frame's own
    // width and height and not from the elements chosen.
    for_each_frame_element(frame, [&](const AnimElement& e) {
        ox = std::min<int32_t>(ox, e.x >> 1);
        oy = std::min<int32_t>(oy, e.y >> 1);
        return true;
    });
    if (ox == INT32_MAX) return;
    const int32_t w = (z * f.width) >> 9, h = (z * f.height) >> 9;
    if (w <= 1 || h <= 1) return;
    // A stored width of 40 is a source box of 20 pixels; at z = 128 it is drawn 10 wide.
    prepare_sprite_scale(x + ((z * ox) >> 8), y + ((z * oy) >> 8), f.width >> 1, f.height >> 1, w,
                         h);
    remap_row = shade_row(shade);
    draw_scaled_elements(frame, ox, oy, kElementScaledFlags, layer_choice_zero);
}
