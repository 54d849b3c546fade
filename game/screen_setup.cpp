/*
 * Sets the video mode with what hangs on it, and draws and asks the yes-or-no question. A mode
 * change waits for a page flip in progress, then gives the mouse pointer and the polygon drawing
 * their new surroundings. The question runs its own loop, which pumps the host's events itself and
 * returns only with an answer or a request to quit.
 */
#include "game/screen_setup.h"

#include <cstdio>

#include "audio/music_tracks.h"
#include "game/start_up.h"
#include "gfx/draw_primitives.h"
#include "gfx/game_sprite_banks.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/screen_modes.h"
#include "gfx/screen_state.h"
#include "gfx/small_font.h"
#include "mission_ui/screen_text.h"
#include "platform/host.h"
#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/texture_pages.h"
#include "view/raster_target.h"

uint16_t setup_width = 0;
uint16_t setup_height = 0;
int32_t flip_pending = 0;

namespace {

struct ModeSize {
    uint16_t mode, width, height;
};

// An unlisted mode becomes 320 x 200, and the mode returned changes with it, so callers must go on
// with the returned mode and not the one they asked for.
ModeSize mode_size(uint16_t mode) {
    switch (mode) {
        case MODE_640_480_8:
            return {MODE_640_480_8, 640, 480};
        case MODE_800_600_8:
            return {MODE_800_600_8, 800, 600};
        default:
            return {MODE_320_200_8, 320, 200};
    }
}

constexpr const char* kQuestion = "Confirm Critical Action Y/N?";

}  // namespace

void setup_screen_mode(uint16_t mode) {
    const ModeSize size = mode_size(mode);
    setup_width = size.width;
    setup_height = size.height;
    const uint16_t mode_before = screen_mode;
    // Without a back buffer there is no page to flip, and the wait below is left out.
    flip_pending = back_buffer != nullptr;
    if (flip_pending) start_page_flip();
    if (set_video_mode(size.mode, setup_width, setup_height, palette) != 1) {
        std::fprintf(stderr, "ERROR: Screen mode %u (%u x %u) could not be set.\n", size.mode,
                     setup_width, setup_height);
        quit_to_dos();
    }
    if (flip_pending) {
        while (is_page_flip_done() != 1) pump_point();
    }
    // 800 x 600 is never recorded in screen_mode: coming from 320 x 200, it stays MODE_320_200_8
    // while setup_width is 800.
    screen_mode = size.mode == MODE_800_600_8 ? mode_before : size.mode;
    init_mouse(bank_sprite(pointer_sprites, pointer_sprites_end, kGamePointer), kPointerRatio,
               kPointerRatio);
    set_poly_target(back_buffer, texture_pages[0], screen_width, screen_width, screen_height);
}

// Edges are drawn along the top and left only. DRAW_OUTLINE stays cleared on return.
void draw_framed_box(int32_t x, int32_t y, int32_t width, int32_t height, int32_t style) {
    draw_flags &= static_cast<uint16_t>(~DRAW_OUTLINE);
    const uint8_t box = style == 0 ? 16 : 14;
    const uint8_t edge = style == 0 ? 14 : 12;
    draw_box(x, y, width, height, box);
    draw_line(x, y, x + width - 2, y, edge);
    draw_line(x, y, x, y + height - 2, edge);
}

// The border itself is outside: left 10 and width 5 take x from 11 to 14, and a width of 1 holds
// no point. The sums are 32 bits wide, so 32000 + 1000 does not wrap.
int32_t point_in_rectangle(int16_t x, int16_t y, int16_t left, int16_t top, int16_t width,
                           int16_t height) {
    const int32_t right = int32_t{left} + width;
    const int32_t bottom = int32_t{top} + height;
    return left < x && x < right && top < y && y < bottom ? 1 : 0;
}

namespace {

void draw_question_box() {
    const bool large = screen_mode == MODE_640_480_8;
    const int32_t x = large ? 200 : 100, y = large ? 210 : 85;
    const int32_t width = large ? 240 : 120, height = large ? 60 : 30;
    draw_framed_box(x, y, width, height, 0);
    // In the middle of its box and in white: the black box would swallow a dark colour.
    int32_t text_width = 0;
    for (const char* p = kQuestion; *p; ++p)
        text_width += small_font_width(static_cast<uint8_t>(*p));
    const int32_t scale = large ? 1 : 2;  // the text's place is given on the 640 x 480 scale
    // On the small screen a text 100 wide starts at 100 + (120 - 100) / 2 = 110, given as 220.
    draw_screen_text((x + (width - text_width) / 2) * scale,
                     (y + (height - kSmallFontLineHeight) / 2) * scale, kQuestion, colour_white);
}

}  // namespace

int32_t confirm_critical_action() {
    set_music_layer(2, 4);
    set_music_tempo(110, 1000);
    draw_question_box();
    // Forgets earlier presses, so that a Y typed before the question was shown cannot confirm it.
    key_table[KEY_Y] = 0;
    key_table[KEY_N] = 0;
    present_frame();
    host_hold_pointer(false);
    // The keyboard handler fills key_table when the host's events are pumped; each round is
    // a held frame, so that a maintainer's script can answer.
    int32_t answer = -1;
    // Y is looked at first, so it wins when both keys are down. A request to quit counts as no:
    // the action is not carried out, and quit_game is set for the caller's loops.
    while (answer < 0) {
        pump_point();
        host_held_frame();
        host_pace_turn();
        if (key_table[KEY_Y]) {
            answer = 1;
        } else if (key_table[KEY_N]) {
            answer = 0;
        } else if (host_quit_requested()) {
            quit_game = 1;
            answer = 0;
        }
    }
    // Uses up the answering key, so that code reading key_table afterwards does not take it for a
    // new press.
    key_table[answer ? KEY_Y : KEY_N] = 0;
    set_music_layer(1, 1);
    reset_music_tempo();
    return answer;
}
