#include "mission_ui/pause_panel.h"

#include <algorithm>

#include "gfx/controllers.h"
#include "gfx/draw_primitives.h"
#include "gfx/game_sprite_banks.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/present.h"
#include "gfx/screen_state.h"
#include "gfx/sprite_draw.h"
#include "mission_ui/input_channels.h"
#include "mission_ui/mission_mouse.h"
#include "mission_ui/mission_ui_hooks.h"
#include "mission_ui/panel_drawing.h"
#include "shell/colour_tables.h"
#include "shell/configuration.h"
#include "shell/frame_state.h"
#include "shell/player_settings.h"

namespace {

constexpr int32_t kBarFirst = 103, kBarLast = 219, kBarSpan = 116;
constexpr int32_t kTestSample = 80;
constexpr int32_t kMusicFade = 100;  // milliseconds
// English draws the title and the effects label as pictures; the large screen's title is two
// pictures side by side, too wide for one sprite.
constexpr int32_t kTitleSprite = 102, kEffectsSprite = 103, kTitleTailSprite = 104;
constexpr int32_t kLeftArrowSprite = 100, kRightArrowSprite = 101;

struct Slider {
    uint16_t* volume;
    int32_t top;  // the slanted bar's first row
    void (*apply)(uint16_t volume);
};

void apply_sound(uint16_t v) {
    mission_ui_hooks.set_sound_master_volume(master_volume_of(v));
    if (!mission_ui_hooks.is_sample_playing(kTestSample))
        mission_ui_hooks.play_sample(kTestSample, 127, 64, 100, 0);
}
void apply_music(uint16_t v) {
    mission_ui_hooks.set_music_master_volume(master_volume_of(v));
}
void apply_cd(uint16_t v) {
    mission_ui_hooks.set_cd_volume(cd_master_volume_of(v));
}

const Slider kSliders[] = {
    {&sound_volume, 61, apply_sound},
    {&music_volume, 83, apply_music},
    {&cd_volume, 105, apply_cd},
};

bool high() {
    return screen_mode != MODE_320_200_8;
}
int32_t scale() {
    return high() ? 2 : 1;
}
// The pointer in 320 x 200 units.
int32_t px() {
    return high() ? pointer_x / 2 : pointer_x;
}
int32_t py() {
    return high() ? pointer_y / 2 : pointer_y;
}

bool one_colour_style() {
    return panel_style == 2 || panel_style == -3;
}
uint8_t frame_colour() {
    return one_colour_style() ? 40 : 20;
}
uint8_t caption_colour() {
    return one_colour_style() ? 35 : 15;
}

// A text in the game font at (x, y) of the screen: in one colour, or (-1) in the font's own.
void print(int32_t x, int32_t y, const char* text, int32_t colour) {
    const uint16_t flags = draw_flags;
    const uint8_t saved_colour = draw_colour;
    draw_flags = colour >= 0 ? DRAW_ONE_COLOUR : 0;
    if (colour >= 0) draw_colour = static_cast<uint8_t>(colour);
    mission_ui_hooks.draw_game_text(x, y, text);
    draw_flags = flags;
    draw_colour = saved_colour;
}

// A button's caption inside its box at (left, top): all white when lit, else as the labels
// are but in the given colour. On the large screen it keeps its size in the middle of the
// doubled box.
void draw_caption(int32_t left, int32_t top, const char* caption, bool lit, uint8_t colour) {
    const int32_t text_width = mission_ui_hooks.game_text_width(caption);
    const int32_t text_height = mission_ui_hooks.game_text_height();
    const int32_t x = high() ? 2 * left + text_width / 2 + 4 : left + 2;
    const int32_t y = high() ? 2 * top + text_height / 2 + 4 : top + 2;
    print(x, y, caption, lit ? colour_white : one_colour_style() ? colour : -1);
}

// The labels are in the caption colour in the one-colour styles, else in the font's.
int32_t label_colour() {
    return one_colour_style() ? caption_colour() : -1;
}

void box(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour) {
    fill_box(x * scale(), y * scale(), w * scale(), h * scale(), colour);
}
void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
    const int32_t s = scale();
    draw_line(x1 * s, y1 * s, x2 * s, y2 * s, colour);
}

// Centred on x; the text keeps its size on the large screen, only its place is doubled.
void text_centred(int32_t centre_x, int32_t y, const char* text) {
    const int32_t s = scale();
    print(centre_x * s - mission_ui_hooks.game_text_width(text) / 2, y * s, text, label_colour());
}

// Screen pixels, in the whole-screen window; returns the sprite's width, 0 when it is missing.
int32_t picture(int32_t n, int32_t x, int32_t y) {
    const Sprite* s = panel_sprite(n);
    if (!s) return 0;
    draw_sprite(x - draw_window.x, y - draw_window.y, s);
    return s->width;
}

void draw_title_and_effects_label() {
    if (language_code[0] != 'e') {
        text_centred(161, 31, mission_ui_hooks.language_text(606));
        text_centred(103, 123, mission_ui_hooks.language_text(470));
        return;
    }
    if (!high()) {
        picture(kTitleSprite, 89, 31);
        picture(kEffectsSprite, 83, 120);
        return;
    }
    const int32_t width = picture(kTitleSprite, 178, 62);
    picture(kTitleTailSprite, 178 + width, 62);
    picture(kEffectsSprite, 166, 240);
}

void draw_backdrop() {
    const uint8_t b = frame_colour();
    draw_flags = DRAW_GHOST;
    box(43, 27, 208, 97, b);
    box(251, 52, 25, 72, b);
    box(68, 124, 208, 25, b);
    const int32_t s = scale();
    fill_triangle(251 * s, 27 * s, 276 * s, 52 * s, 251 * s, 52 * s, b);
    fill_triangle(44 * s, 124 * s, 68 * s, 124 * s, 68 * s, 148 * s, b);
    draw_flags = 0;
    line(43, 27, 251, 27, b);
    line(43, 27, 43, 123, b);
    line(276, 52, 276, 148, b);
    line(68, 148, 276, 148, b);
    line(251, 27, 276, 52, b);
    line(44, 124, 68, 148, b);
    text_centred(161, 44, mission_ui_hooks.mission_name());
    text_centred(161, 54, mission_ui_hooks.language_text(419));
    text_centred(161, 76, mission_ui_hooks.language_text(420));
    text_centred(161, 98, mission_ui_hooks.language_text(516));
    draw_title_and_effects_label();
}

// One row of a slanted bar; on the large screen two rows, the lower one a pixel further left
// so that the slant stays smooth.
void slanted_row(int32_t x1, int32_t x2, int32_t y, uint8_t colour) {
    if (!high()) {
        draw_line(x1, y, x2, y, colour);
        return;
    }
    draw_line(2 * x1, 2 * y, 2 * x2, 2 * y, colour);
    draw_line(2 * x1 - 1, 2 * y + 1, 2 * x2 - 1, 2 * y + 1, colour);
}

void draw_slider_bar(const Slider& s) {
    const uint8_t w = caption_colour();
    for (int32_t k = 0; k <= 8; ++k) slanted_row(102 - k, 221 - k, s.top + k, w);
}

// Drawn after the frame's input, so that the line shows the volume the player has just set.
void draw_level_line(const Slider& s) {
    const int32_t v = *s.volume;
    if (v == 0) return;
    for (int32_t k = 0; k <= 6; ++k)
        slanted_row(103 - k, 103 - k + v * kBarSpan / kVolumeLargest, s.top + 1 + k, colour_white);
}

bool inside(int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    return px() >= x0 && px() <= x1 && py() >= y0 && py() <= y1;
}

void set_volume(const Slider& s, int32_t v) {
    *s.volume = static_cast<uint16_t>(std::clamp<int32_t>(v, 0, kVolumeLargest));
    s.apply(*s.volume);
}

// An arrow picture at (x, y) in 320 x 200 units: all white while the pointer is over it.
void draw_arrow(int32_t n, int32_t x, int32_t y, bool lit) {
    const Sprite* sprite = panel_sprite(n);
    if (!sprite) return;
    const int32_t sx = x * scale() - draw_window.x, sy = y * scale() - draw_window.y;
    if (lit)
        draw_sprite_one_colour(sx, sy, sprite, colour_white);
    else
        draw_sprite(sx, sy, sprite);
}

// The arrows step the volume every frame they are held; a press on the bar sets it there.
void slider_input(const Slider& s) {
    const int32_t top = s.top;
    const bool over_left = inside(88, 92, top + 1, top + 9);
    const bool over_right = inside(222, 226, top - 1, top + 7);
    draw_arrow(kLeftArrowSprite, 88, top - 1, over_left);
    draw_arrow(kRightArrowSprite, 215, top - 1, over_right);
    if (!left_button) return;
    if (over_left || over_right) {
        left_pressed = 0;
        set_volume(s, *s.volume + (over_right ? 1 : -1));
        return;
    }
    const int32_t first_row = top + 1;
    if (py() < first_row || py() > first_row + 6) return;
    const int32_t v = slider_volume_at(px() + (py() - first_row));
    if (v >= 0) set_volume(s, v);
}

bool pause_button_held() {
    const uint16_t mask = pad_assignments[ACTION_PAUSE + 1];
    return mask != 0 && (controller_state.buttons[0] & mask) == mask;
}

bool pause_held() {
    return action_key_down(ACTION_PAUSE) || pause_button_held();
}

void pump() {
    mission_ui_hooks.pump_modal_frame();
    poll_controllers(&controller_state);
}

void open_panel() {
    mission_ui_hooks.mute_world_sounds();
    mission_ui_hooks.update_danger_music(2);
    clear_action_key(ACTION_PAUSE);
    while (pause_button_held() && !quit_game) pump();
    set_mouse_pointer_shape(kPointerShapeKeys);
    draw_backdrop();
    present_frame();
    if (!mission_ui_hooks.danger_music_on()) mission_ui_hooks.set_music_volume(kMusicFade, 127);
}

// 1 Continue, 2 Quit, 0 neither.
int32_t panel_pass() {
    pump();
    mission_ui_hooks.play_mission_cd_track();
    // The backdrop was laid once at the opening: blending it again every pass would soon
    // hide the mission behind it.
    for (const Slider& s : kSliders) draw_slider_bar(s);
    for (const Slider& s : kSliders) slider_input(s);
    for (const Slider& s : kSliders) draw_level_line(s);
    const uint8_t b = frame_colour(), w = caption_colour();
    if (draw_pause_button(180, 120, mission_ui_hooks.language_text(477), b, w,
                          low_effect_detail == 1)) {
        low_effect_detail = 1;
        mission_ui_hooks.set_effect_detail(effect_level_of_setting(low_effect_detail));
    }
    if (draw_pause_button(220, 120, mission_ui_hooks.language_text(475), b, w,
                          low_effect_detail == 0)) {
        low_effect_detail = 0;
        mission_ui_hooks.set_effect_detail(effect_level_of_setting(low_effect_detail));
    }
    const bool go_on = draw_pause_button(140, 134, mission_ui_hooks.language_text(455), b, w, 0);
    if (draw_pause_button(197, 134, mission_ui_hooks.language_text(445), b, w, 0)) return 2;
    draw_flags = 0;
    mission_ui_hooks.pin_playing_samples();
    present_frame();
    return go_on ? 1 : 0;
}

}  // namespace

int32_t slider_volume_at(int32_t u) {
    if (u < kBarFirst || u > kBarLast) return -1;
    return (u - kBarFirst) * kVolumeLargest / kBarSpan;
}

int32_t draw_pause_button(int32_t centre_x, int32_t top, const char* caption, uint8_t backdrop,
                          uint8_t caption_colour, int32_t selected) {
    const int32_t text_width = mission_ui_hooks.game_text_width(caption);
    const int32_t text_height = mission_ui_hooks.game_text_height();
    const int32_t width = text_width + 4, height = text_height + 4;
    const int32_t left = centre_x - width / 2;
    draw_flags = DRAW_GHOST;
    box(left - 1, top - 1, width + 2, height + 2, backdrop);
    draw_flags = 0;
    const bool over = px() >= left && px() < left + width && py() >= top && py() < top + height;
    const bool lit = selected != 0 || over;
    const int32_t s = scale();
    draw_flags = DRAW_OUTLINE;
    draw_box(left * s, top * s, width * s, height * s, lit ? colour_white : caption_colour);
    draw_flags = 0;
    draw_caption(left, top, caption, lit, caption_colour);
    if (!lit || !left_pressed) return 0;
    if (over) left_pressed = 0;
    const int32_t x = high() ? pointer_press_x / 2 : pointer_press_x;
    const int32_t y = high() ? pointer_press_y / 2 : pointer_press_y;
    return x >= left && x < left + width && y >= top && y < top + height ? 1 : 0;
}

int32_t show_pause_panel() {
    open_panel();
    int32_t result = 0;
    while (!quit_game && !pause_held()) {
        result = panel_pass();
        if (result != 0) break;
    }
    if (result == 2) {
        present_frame();
        mission_ui_hooks.set_music_volume(kMusicFade, 0);
        mission_ui_hooks.stop_all_samples();
        mission_ui_hooks.stop_cd_audio();
        return 1;
    }
    while (pause_held() && !quit_game) {
        pump();
        mission_ui_hooks.play_mission_cd_track();
        present_frame();
    }
    left_pressed = right_pressed = 0;
    if (!mission_ui_hooks.danger_music_on()) mission_ui_hooks.set_music_volume(kMusicFade, 0);
    return 0;
}
