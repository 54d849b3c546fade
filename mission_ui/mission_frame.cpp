/*
 * Runs the local player's share of one mission frame and takes the mission to its end.
 * update_mission_frame either plays a recording back or reads the keys, then asks the hooks how
 * the mission stands; that status decides the log entry, the banner and the countdown, and a
 * countdown that reaches zero hands over to end_mission. The steps pass keys to each other through
 * key_table: a step that uses a key clears it, and the banner can set one for the next frame.
 * Orders go into the local packet, which is recorded last.
 */
#include "mission_ui/mission_frame.h"

#include <cstdio>

#include "gfx/colour_tables_load.h"
#include "gfx/font_case.h"
#include "gfx/game_sprite_banks.h"
#include "gfx/keyboard.h"
#include "gfx/screen_state.h"
#include "gfx/sprite.h"
#include "gfx/sprite_draw.h"
#include "mission_ui/command_slots.h"
#include "mission_ui/input_channels.h"
#include "mission_ui/mission_agents.h"
#include "mission_ui/mission_camera.h"
#include "mission_ui/mission_keys.h"
#include "mission_ui/mission_level_start.h"
#include "mission_ui/mission_mouse.h"
#include "mission_ui/mission_ui_hooks.h"
#include "mission_ui/panel_blitters.h"
#include "mission_ui/scanner.h"
#include "shell/colour_tables.h"
#include "shell/configuration.h"
#include "shell/digest_log.h"
#include "shell/frame_state.h"
#include "shell/game_clock.h"
#include "shell/players.h"
#include "shell/sine_table.h"
#include "shell/start_up_settings.h"
#include "sim/person_orders.h"
#include "view/camera.h"
#include "view/camera_position.h"

int16_t mission_status = 0;
uint8_t forced_mission_result = 0;
int16_t end_countdown = 0;

namespace {

constexpr int32_t kFadeTurns = 30;
constexpr int32_t kQuitDarkening = 32;
constexpr int32_t kTextMission = 638;
constexpr int32_t kTextTime = 639;
constexpr size_t kBannerBytes = 256;

char banner[kBannerBytes] = {};
bool end_logged = false;  // the digest log has the end of the mission started last

// An end goes into the digest log once, in the frame it is decided; every start of a mission,
// a restart too, has its own.
void log_end_once() {
    if (mission_status == 0 || end_logged) return;
    end_logged = true;
    log_mission_end(current_mission, mission_status > 0, game_turn);
}

// Each format takes three texts and three numbers in the same order, since format_end_banner
// passes one argument list to whichever comes back. The first letter decides, except that s needs
// the second one too.
const char* time_format(const char* language) {
    switch (language[0]) {
        case 'f':
            return "%s %s %s Heure %02d:%02d:%02d";
        case 'g':
            return "%s %s %s Zeit %02d:%02d:%02d";
        case 'i':
            return "%s %s %s Tempo %02d:%02d:%02d";
        case 's':
            return language[1] == 'p' ? "%s %s %s Tiempo %02d:%02d:%02d"
                                      : "%s %s %s Tid %02d:%02d:%02d";
        default:
            // English, and for a language with no format of its own.
            return "%s %s %s Time %02d:%02d:%02d";
    }
}

// The banner's glyphs are the game font's, whatever font the front end left current.
const Sprite* glyph_of(char c) {
    // Blanks and control characters have no glyph. Character 33 is sprite 2 of the bank, so A,
    // code 65, is sprite 34.
    const uint8_t shown = upcase_font_char(static_cast<uint8_t>(c));
    return shown > 32 ? bank_sprite(font_sprites, font_sprites_end, shown - 31u) : nullptr;
}

// The text in a colour wave running along it, wrapped at word ends, with a shadow.
void draw_banner_text(const char* text) {
    const bool high = screen_mode != MODE_320_200_8;
    const int32_t scale = high ? 2 : 1;
    const int32_t left = high ? 22 : 11, step = high ? 12 : 6, blank = high ? 8 : 4;
    const int32_t margin = high ? 16 : 8;
    int32_t x = left, top = high ? 51 : 25;
    for (int32_t i = 0; text[i] != 0; ++i) {
        if (text[i] == ' ') {
            // The word after the blank is measured before it is placed, and a line break swallows
            // the blank. At 320 pixels the limit is 312: from x 290 a word 22 wide wraps and one
            // 21 wide stays. A word is not split, however long.
            const int32_t width = measure_word_width(text + i + 1);
            if (x + scale * width >= screen_width - margin) {
                x = left;
                top += step;
            } else {
                x += blank;
            }
            continue;
        }
        const Sprite* g = glyph_of(text[i]);
        if (g == nullptr) continue;
        // The phase repeats after 16 characters and moves on by one each turn, so a letter takes
        // the shade its right neighbour had the turn before. The result picks a row of 256 entries
        // in the shade table.
        const int32_t row = 40 - (sine_table[((i + game_turn) & 15) * 128] >> 13);
        const uint8_t colour = shade_table[row * 256 + scanner_ground_colour];
        if (high) {
            // The shadow goes first, one pixel right and down, so that the letter covers it.
            draw_sprite_double_one_colour(g, x + 1, top + 1, colour_black);
            draw_sprite_double_one_colour(g, x, top, colour);
        } else {
            draw_sprite_one_colour(x + 1, top + 1, g, colour_black);
            draw_sprite_one_colour(x, top, g, colour);
        }
        x += scale * g->width;
    }
}

void take_banner_keys() {
    const bool esc = key_table[KEY_ESC] && !(shift_state & SHIFT_STATE_SHIFT);
    if (!key_table[KEY_ENTER] && !key_table[KEY_SPACE] && !esc) return;
    if (mission_status == -1 && !key_table[KEY_ESC]) {
        key_table[KEY_R] = 1;  // the mission keys restart it next frame
    } else {
        key_table[KEY_ESC] = 0;
        // count_down_to_end runs later in the same frame and takes this 1 to zero, so the mission
        // ends at once.
        end_countdown = 1;
    }
    key_table[KEY_SPACE] = 0;
    key_table[KEY_ENTER] = 0;
}

void count_down_to_end(bool banner_ran) {
    // A delay of 0 from the hook starts nothing, and the hook is asked again on the next banner
    // frame.
    if (end_countdown == 0 && banner_ran)
        end_countdown = static_cast<int16_t>(mission_ui_hooks.mission_end_delay());
    if (end_countdown == 0) return;
    if (end_countdown < kFadeTurns) load_palette(-2);
    if (--end_countdown != 0) return;
    mission_ui_hooks.restore_3d_store();
    if (skip_menus) quit_game = 1;
    mission_ui_hooks.end_mission();
}

void quit_from_pause_panel() {
    if (skip_menus) {
        quit_game = 1;
        return;
    }
    mission_ui_hooks.restore_3d_store();
    // A completed mission stays completed when the player leaves it; one still running counts as
    // failed.
    if (mission_status != 1) mission_status = -1;
    mission_ui_hooks.end_mission();
}

void quit_order() {
    key_table[KEY_ESC] = 0;
    load_palette(-kQuitDarkening);
    // quit_keys runs after the frame's other orders are written, so quitting replaces the order in
    // slot 0.
    local_command_packet().slots[0].order = ORDER_PLAYER_QUIT;
}

void quit_keys() {
    if (!key_table[KEY_ESC] || !(network_game || (cheat_flags & CHEAT_FLAG_DEVELOPER_KEYS))) return;
    if (shift_state == SHIFT_STATE_CTRL && !network_game) {
        key_table[KEY_ESC] = 0;
        quit_game = 1;
    } else if (shift_state == SHIFT_STATE_SHIFT) {
        key_table[KEY_ESC] = 0;
        if (network_game || mission_ui_hooks.confirm_critical_action()) quit_order();
    }
}

void play_back_frame() {
    if (!network_game) mission_ui_hooks.play_back_local_packet();
    if (key_table[KEY_ESC] && shift_state == SHIFT_STATE_SHIFT) {
        key_table[KEY_ESC] = 0;
        if (mission_ui_hooks.confirm_critical_action()) {
            quit_game = 1;
            local_command_packet().slots[0].order = ORDER_PLAYER_QUIT;
        }
    }
    update_camera_follow();
    handle_camera_keys();
    constexpr uint16_t kAgentKeys[] = {KEY_1, KEY_2, KEY_3, KEY_4};
    const Player& local = local_player_record();
    for (int32_t n = 0; n < kAgentSlots; ++n) {
        if (!key_table[kAgentKeys[n]] || !is_thing_index(local.agents[n])) continue;
        const Thing* t = thing_at(local.agents[n]);
        // Position and target are set together, so no distance is left between them. The agent is
        // not selected, since that would need an order and the orders come from the recording.
        camera_x = camera_target_x = t->x >> 8;
        camera_z = camera_target_z = t->z >> 8;
    }
    mission_status = static_cast<int16_t>(mission_ui_hooks.update_mission_status(0));
}

void developer_result_keys() {
    if (!(cheat_flags & CHEAT_FLAG_DEVELOPER_KEYS) || shift_state != SHIFT_STATE_ALT) return;
    if (key_table[KEY_C]) {
        key_table[KEY_C] = 0;
        forced_mission_result = 1;
    }
    if (key_table[KEY_F]) {
        key_table[KEY_F] = 0;
        // The unsigned byte holds 255 here; a reader gets -1 back by casting to int8_t.
        forced_mission_result = static_cast<uint8_t>(-1);
    }
}

}  // namespace

int32_t measure_word_width(const char* text) {
    int32_t width = 0;
    for (; *text != 0 && *text != ' '; ++text)
        if (const Sprite* g = glyph_of(*text)) width += g->width;
    return width;
}

void format_end_banner(char* out, size_t size, int32_t status, uint32_t seconds,
                       const char* language) {
    const char* mission = mission_ui_hooks.language_text(kTextMission);
    const char* result = mission_ui_hooks.language_text(635 + status);
    if (mission_ui_hooks.failed_objective_index() != 0) {
        std::snprintf(out, size, "%s %s: %s ", mission, result, mission_ui_hooks.ticker_text());
        return;
    }
    // The hours are not wrapped at 24, and 3725 seconds read 01:02:05.
    std::snprintf(out, size, time_format(language), mission, result,
                  mission_ui_hooks.language_text(kTextTime), static_cast<int>(seconds / 3600),
                  static_cast<int>((seconds / 60) % 60), static_cast<int>(seconds % 60));
}

void run_end_banner() {
    // The division takes 100 ticks to the second, and the unsigned subtraction keeps the
    // difference right across a wrap of the counter.
    const uint32_t seconds = (get_ticks() - static_cast<uint32_t>(mission_start_ticks)) / 100;
    format_end_banner(banner, sizeof banner, mission_status, seconds, language_code);
    draw_banner_text(banner);
    take_banner_keys();
}

void forget_logged_mission_end() {
    end_logged = false;
}

void update_mission_frame() {
    handle_view_mode_keys();
    if (replay_mode == REPLAY_PLAY_BACK) {
        play_back_frame();
        return;
    }
    uint8_t r = 0;
    bool banner_ran = false;
    if (in_mission_display()) {
        r = handle_mission_keys();
        developer_result_keys();
        mission_status = static_cast<int16_t>(mission_ui_hooks.update_mission_status(0));
        log_end_once();
        if (mission_status != 0 && !network_game) {
            run_end_banner();
            banner_ran = true;
        }
    }
    count_down_to_end(banner_ran);
    if (r == kMissionKeysQuit) quit_from_pause_panel();
    // With one channel, an order written by a key stands for this frame and the channel pass is
    // left out. With several channels the pass runs regardless, so a key pressed for one does not
    // stop the others.
    if (r == 0 || extra_channels() != 0) run_channel_orders();
    // Mode 17 is the chat entry, where Esc belongs to the line being typed. Leaving here also
    // passes the recording by, which costs nothing: chat opens in network games, and those are not
    // recorded below.
    if (local_player_record().panel_mode[current_agent & 3] == 17) return;
    quit_keys();
    if (replay_mode == REPLAY_RECORD && !network_game) mission_ui_hooks.record_local_packet();
}
