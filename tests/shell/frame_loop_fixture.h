// A frame loop whose calls into other subsystems are recorded, on the virtual clock, with a
// ground texture page and colour tables of its own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "call_log.h"
#include "game/frame_loop.h"
#include "gfx/controllers.h"
#include "gfx/keyboard.h"
#include "gfx/palette.h"
#include "gfx/screen_modes.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/player_settings.h"
#include "shell/players.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"
#include "shell/texture_pages.h"
#include "sim/area_destruction.h"

// Tests derived from this fixture set the game's globals, run passes and then read call_log(). The
// entries of frame_loop_calls are replaced by lambdas that do nothing but note a line, so the log
// shows which calls were made, in what order and, for most of those that take arguments, with
// which values.
class FrameLoopTest : public ::testing::Test {
  protected:
    // What the fixture replaces is saved once, before the test: starting afresh inside a test
    // must not save the test's own values in place of the real ones.
    FrameLoopTest()
        : saved_calls_(frame_loop_calls),
          saved_page_(texture_pages[0]),
          saved_tables_(shade_table, shade_table + sizeof(ColourTables)),
          saved_palette_(palette) {}

    void SetUp() override { start_afresh(); }

    // The recorded calls, the clock, the settings, the page, the tables and the palette as at
    // the start of a test.
    void start_afresh() {
        // The whole table is assigned anew, so an entry that a test has swapped for a lambda of
        // its own records plainly again after the next start_afresh().
        frame_loop_calls = {
            .pin_playing_samples = [] { note_call("pin_playing_samples"); },
            .setup_screen_mode =
                [](uint16_t mode) { note_call("setup_screen_mode " + std::to_string(mode)); },
            .poll_bios_keyboard = [] { note_call("poll_bios_keyboard"); },
            .play_cd_track =
                [](uint8_t track) { note_call("play_cd_track " + std::to_string(track)); },
            .draw_mission_view = [] { note_call("draw_mission_view"); },
            .draw_fly_over_view = [] { note_call("draw_fly_over_view"); },
            .run_bonus_game = [] { note_call("run_bonus_game"); },
            .run_front_end = [] { note_call("run_front_end"); },
            .render_idle_screen = [] { note_call("render_idle_screen"); },
            .update_mission_frame = [] { note_call("update_mission_frame"); },
            .set_palette = [](const uint8_t*) { note_call("set_palette"); },
            .update_world = [] { note_call("update_world"); },
            .apply_command_packets = [] { note_call("apply_command_packets"); },
            .poll_controllers = [](ControllerState*) { note_call("poll_controllers"); },
            .present_frame = [] { note_call("present_frame"); },
            .present_and_clear =
                [](uint8_t colour) { note_call("present_and_clear " + std::to_string(colour)); },
            .devastate_area =
                [](int32_t x, int32_t z) {
                    note_call("devastate_area " + std::to_string(x) + " " + std::to_string(z));
                },
            .create_explosion =
                [](int32_t x, int32_t y, int32_t z, uint16_t type) {
                    note_call("create_explosion " + std::to_string(x) + " " + std::to_string(y) +
                              " " + std::to_string(z) + " " + std::to_string(type));
                },
            .stop_recording = [] { note_call("stop_recording"); },
            .fade_palette =
                [](const uint8_t* target, uint8_t steps, int32_t mode) {
                    // A null target is noted as "black" and a set one as "palette", since a
                    // pointer value would differ from run to run. Null with 16 steps and mode 1
                    // gives "fade_palette black 16 1".
                    note_call(std::string("fade_palette ") + (target ? "palette" : "black") + " " +
                              std::to_string(steps) + " " + std::to_string(mode));
                },
        };
        call_log().clear();
        clock_use_virtual(true);
        host_clear_quit_request();
        std::fill(std::begin(key_table), std::end(key_table), 0);
        use_bios_keyboard = 0;
        reset_start_up_settings();
        screen_mode = 1;
        // The front end is the starting state, so a test about the world or a mission has to set
        // display_state itself.
        display_state = DISPLAY_STATE_FRONT_END;
        game_turn = 0;
        // The game speed test expects to find this 50 untouched until a whole second has been
        // measured.
        game_speed = 50;
        turns_per_second = 0;
        last_timing_second = 0;
        turn_at_last_second = 0;
        quit_game = 0;
        previous_game_flags = 0;
        flash_counter = 0;
        weather = WEATHER_NONE;
        level_running = 0;
        network_game = 0;
        local_player = 0;
        players[0] = {};
        controller_state = {};
        cd_music_track = 7;
        devastation_countdown = 0;
        // A fixed seed makes the random draws repeatable, so a test can replay them with
        // ReferenceRandom.
        random_seed = 0x12345678;

        page_.resize(65536);
        // The byte wraps at 256: index 37 gives 259, stored as 3. As 7 is odd, each run of 256
        // bytes holds all 256 values.
        for (size_t i = 0; i < page_.size(); ++i) page_[i] = static_cast<uint8_t>(i * 7);
        shades_.resize(64 * 256);
        // Row 0 leaves a colour as it is and the other rows change it: colour 5 in row 2 becomes 5
        // ^ 2 = 7.
        for (size_t i = 0; i < shades_.size(); ++i)
            shades_[i] = static_cast<uint8_t>((i & 255) ^ (i >> 8));
        // Seen through: always the colour laid over.
        translucent_.resize(256 * 256);
        // The high byte of the index is the result, so index 0x0342 gives 3 whatever the low byte
        // is.
        for (size_t i = 0; i < translucent_.size(); ++i)
            translucent_[i] = static_cast<uint8_t>(i >> 8);
        // The game now points into page_. Resizing to the same length on a later start_afresh()
        // keeps the buffer, and TearDown() puts the old pointer back before the vector is
        // destroyed.
        texture_pages[0] = page_.data();
        std::copy(shades_.begin(), shades_.end(), shade_table);
        std::copy(translucent_.begin(), translucent_.end(), translucency_table);
        palette = palette_colours_;
    }

    // The tables go back as one run of sizeof(ColourTables) bytes from shade_table, the same run
    // the constructor saved.
    void TearDown() override {
        frame_loop_calls = saved_calls_;
        texture_pages[0] = saved_page_;
        std::copy(saved_tables_.begin(), saved_tables_.end(), shade_table);
        palette = saved_palette_;
        clock_use_virtual(false);
        host_clear_quit_request();
    }

    static void run_passes(int passes) {
        for (int i = 0; i < passes; ++i) run_game_pass();
    }

    // Counts by prefix, so "present" takes in both present_frame and present_and_clear, and
    // "setup_screen_mode 1" would also match mode 13.
    static int count_calls(const std::string& prefix) {
        return static_cast<int>(
            std::count_if(call_log().begin(), call_log().end(),
                          [&](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
    }

    // The seed after the given number of draws from the current one.
    static uint32_t seed_after(uint32_t seed, int draws) {
        // The draws are made on a separate generator, so the game's own random_seed does not move.
        // With no draws the seed comes back unchanged.
        ReferenceRandom reference{seed};
        for (int i = 0; i < draws; ++i) reference.next();
        return reference.seed;
    }

    std::vector<uint8_t> page_, shades_, translucent_;
    uint8_t palette_colours_[768] = {};

  private:
    // Filled in the constructor and written back in TearDown(), so the values a test works with do
    // not reach the next one.
    FrameLoopCalls saved_calls_;
    uint8_t* saved_page_;
    std::vector<uint8_t> saved_tables_;
    uint8_t* saved_palette_;
};
