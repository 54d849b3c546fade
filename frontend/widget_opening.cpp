// The opening animation: two translucent lines converge from the focal point onto the
// widget's corners, then its outline is traced, top and bottom first, then the sides, each
// growing end led by a 15-pixel beam from the focal point and a flare.
#include <algorithm>

#include "frontend/front_end_hooks.h"
#include "frontend/front_end_resources.h"
#include "frontend/front_end_samples.h"
#include "frontend/menu_draw_list.h"
#include "frontend/widget_types.h"
#include "gfx/screen_state.h"
#include "view/triangle_raster.h"

namespace {

constexpr int32_t kTopBottomEnd = 48;
constexpr uint16_t kOtherTracingSample = 4;
constexpr uint32_t kFlareOfFrameColour = 11;
constexpr uint32_t kOtherFlare = 12;

// Two translucent lines from the focal point, reaching the corners at e = 24.
void converge(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t e, uint8_t colour) {
    const int32_t end_ax = kFocalX + e * (ax - kFocalX) / kConvergeEnd;
    const int32_t end_ay = kFocalY + e * (ay - kFocalY) / kConvergeEnd;
    const int32_t end_bx = kFocalX + e * (bx - kFocalX) / kConvergeEnd;
    const int32_t end_by = kFocalY + e * (by - kFocalY) / kConvergeEnd;
    draw_flags = DRAW_GHOST;
    add_menu_draw_line(kFocalX, kFocalY, end_ax, end_ay, colour);
    add_menu_draw_line(kFocalX, kFocalY, end_bx, end_by, colour);
    draw_flags = 0;
    add_flare(end_ax - 1, end_ay - 1, colour);
    add_flare(end_bx - 1, end_by - 1, colour);
}

}  // namespace

void add_flare(int32_t x, int32_t y, uint8_t colour) {
    const uint32_t record = colour == kFrameColour ? kFlareOfFrameColour : kOtherFlare;
    add_menu_draw_sprite(x, y, front_end_sprite(FRONT_POINTER_BANK, record));
}

// Sample 4 covers it too. Starting it only when it is not playing keeps the channels free
// for the hover and click sounds.
void play_tracing_sound() {
    if (front_end_hooks.is_sample_playing(0, kOtherTracingSample) ||
        front_end_hooks.is_sample_playing(0, kTracingSample))
        return;
    play_front_end_sample(kTracingSample, kSamplePlayNew);
}

uint8_t draw_opening_frame(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t e, uint8_t colour) {
    const int32_t m = w - 1, o = h - 1;
    if (e <= kConvergeEnd) {
        converge(x, y, x + m, y + o, e, colour);
        return WIDGET_OPENING;
    }
    play_tracing_sound();
    poly_colour = colour;
    if (e <= kTopBottomEnd) {
        const int32_t t = m * (e - kConvergeEnd) / kConvergeEnd;
        const int32_t top = x + t, bottom = x + m - t;
        add_menu_draw_triangle(top, y, std::max(top - kBeamLength, x), y);
        add_menu_draw_line(x, y, top, y, colour);
        add_menu_draw_triangle(bottom, y + o, std::min(bottom + kBeamLength, x + m), y + o);
        add_menu_draw_line(bottom, y + o, x + m, y + o, colour);
        add_flare(top - 1, y - 1, colour);
        add_flare(bottom - 1, y + o - 1, colour);
        return WIDGET_OPENING;
    }
    const int32_t t = o * (e - kTopBottomEnd) / kConvergeEnd;
    const int32_t right = y + t, left = y + o - t;
    add_menu_draw_triangle(x + m, right, x + m, std::max(right - kBeamLength, y));
    add_menu_draw_line(x + m, y, x + m, right, colour);
    add_menu_draw_triangle(x, left, x, std::min(left + kBeamLength, y + o));
    add_menu_draw_line(x, left, x, y + o, colour);
    add_flare(x - 1, left - 1, colour);
    add_flare(x + w - 2, right - 1, colour);
    add_menu_draw_line(x, y, x + m, y, colour);
    add_menu_draw_line(x, y + o, x + m, y + o, colour);
    return WIDGET_TRACING;
}
