/*
 * Draws one line of text in a blue box, presents that frame, then polls the tick clock until 200
 * ticks have passed or Escape is down.
 */
#include "mission_ui/message_box.h"

#include "gfx/draw_primitives.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "gfx/present.h"
#include "gfx/screen_state.h"
#include "mission_ui/screen_text.h"
#include "platform/host.h"
#include "shell/colour_tables.h"
#include "shell/game_clock.h"

namespace {

constexpr uint32_t kShownTicks = 200;

void draw_message(const char* text) {
    draw_flags = 0;
    if (screen_mode == MODE_320_200_8)
        draw_box(30, 50, 250, 15, colour_blue);
    else
        draw_box(60, 100, 500, 30, colour_blue);
    draw_flags = 0;
    draw_screen_text(105, 102, text, colour_white);
    present_frame();
}

}  // namespace

uint32_t show_message_box(const char* text) {
    // Without a back buffer nothing is drawn, but the wait below still runs.
    if (back_buffer) draw_message(text);
    // Each clock read lets the platform take in input, so Escape is seen while waiting.
    const uint32_t start = get_ticks();
    uint32_t waited = 0;
    // Escape already down on entry skips the loop, and the result is 0.
    while (waited < kShownTicks && !key_table[KEY_ESC]) {
        idle_point();
        waited = get_ticks() - start;
    }
    return waited;
}
